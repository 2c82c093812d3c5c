// The classification tree editor, its cache file and the picker.
#include <QFile>

#include "CatalogueFixture.h"
#include "catalogue/BookType.h"
#include "catalogue/ClassTree.h"
#include "platform/text/Gbk.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace catalogue;

// Each test starts with an empty class table, drives the editor or the picker through its
// controls, then compares the rows, the tree captions and the cache file. A class travels from a
// [图书类型] row to a node captioned code*name and on to excel/tree.txt, which the picker loads in
// place of the table when the file exists. Dialogs open inside a button click, so their scripted
// answers have to be queued before it.
class ClassTreeTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  // The base set-up comes first because Exec and db() reach the database through the data module
  // it creates.
  void SetUp() override {
    CatalogueTest::SetUp();
    // Each test starts from its own classes and no cache.
    Exec("delete from [图书类型]");
    QFile::remove(folder.file("excel/tree.txt"));
    CreateLongLivedForms(&db());
  }
  // The new row's ID is read back as the highest one, which holds while IDs ascend and nobody else
  // inserts. A parent of 0 makes a top-level class.
  int AddRow(int parent, const QString& code, const QString& name) {
    Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (?,?,?)", {parent, code, name});
    return Value("select max(ID) from [图书类型]").toInt();
  }
  // The dialog answers with a code and a name (or is cancelled).
  void AnswerDialog(const QString& expectedCaption, const QString& code, const QString& name) {
    // The handler runs later, when the dialog opens, so it captures the texts by value; references
    // to a caller's temporaries would dangle by then.
    boxes.ExpectModal("TfrmAddBookType", [=](TForm& f) {
      auto& d = static_cast<TfrmAddBookType&>(f);
      EXPECT_EQ(d.Caption(), expectedCaption);
      test_support::Fill(d.Edit1, code);
      test_support::Fill(d.Edit2, name);
      test_support::Click(d.BitBtn1);
      return mrOk;
    });
  }
  // An absent file gives "<missing>", which keeps it distinct from an empty cache.
  QString Cache() {
    QFile f(folder.file("excel/tree.txt"));
    return f.open(QIODevice::ReadOnly) ? platform::text::FromGbk(f.readAll()) : "<missing>";
  }
  // The match is on the whole caption. A miss gives nullptr, which passed to SetSelected means no
  // selection, so a mistyped caption changes what the buttons act on.
  TTreeNode* Find(TTreeView* tree, const QString& caption) {
    for (TTreeNode* n : tree->AllNodes())
      if (n->Text() == caption) return n;
    return nullptr;
  }
};

TEST_P(ClassTreeTest, EditorAddsChildrenAndTopLevelSiblingsAsRows) {
  const int literature = AddRow(0, "I", "文学");
  frmbookType->Show();
  frmbookType->TreeView1->SetSelected(Find(frmbookType->TreeView1, "I*文学"));
  AnswerDialog("增加下级类型", "I2", "中国文学");
  test_support::Click(frmbookType->Button3);
  EXPECT_EQ(Value("select [父号] from [图书类型] where [分类号]='I2'"), QString::number(literature));
  TTreeNode* child = frmbookType->TreeView1->Selected();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Text(), "I2*中国文学");
  EXPECT_EQ(child->Parent()->Text(), "I*文学");

  // With no node selected, the sibling button adds at the top level, hence parent 0.
  frmbookType->TreeView1->SetSelected(nullptr);
  AnswerDialog("增加同级类型", "T", "工业技术");
  test_support::Click(frmbookType->Button2);
  EXPECT_EQ(Value("select [父号] from [图书类型] where [分类号]='T'"), "0");
}

TEST_P(ClassTreeTest, DeletingAClassRemovesEveryRowBelowItAndTheCacheFollowsAtClose) {
  const int t = AddRow(0, "T", "工业技术");
  const int tp = AddRow(t, "TP", "自动化技术");
  AddRow(tp, "TP3", "计算技术");
  AddRow(0, "I", "文学");
  frmbookType->Show();
  frmbookType->TreeView1->SetSelected(Find(frmbookType->TreeView1, "T*工业技术"));
  boxes.Expect(RequestKind::Message, "子类别也将随之删除", Answer::Button(mrYes));
  test_support::Click(frmbookType->Button5);
  // TP3 sits two levels below T, so removing only direct children would leave it behind.
  EXPECT_EQ(Values("select [分类号] from [图书类型]"), QStringList{"I"});
  frmbookType->Close();
  EXPECT_EQ(Cache(), "I*文学\r\n");
}

TEST_P(ClassTreeTest, RenamingChangesRowAndCaptionButNotTheBooks) {
  const int id = AddRow(0, "TP", "计算机");
  AddBook("B1", "书", "TP");
  frmbookType->Show();
  frmbookType->TreeView1->SetSelected(Find(frmbookType->TreeView1, "TP*计算机"));
  // The apostrophe would end an SQL literal early if the code were pasted in unescaped.
  AnswerDialog("修改当前类型", "TP'1", "计算技术");
  test_support::Click(frmbookType->Button4);
  EXPECT_EQ(Value("select [分类号] from [图书类型] where ID=?", {id}), "TP'1");
  EXPECT_EQ(frmbookType->TreeView1->Selected()->Text(), "TP'1*计算技术");
  EXPECT_EQ(Value("select [中图分类] from [书籍资料]"), "TP");
}

// A code or name left empty, or only blanks, is said, and the dialog stays with what was typed.
TEST_P(ClassTreeTest, DialogRefusesEmptyTextsWithoutConfirming) {
  // The last case is the ideographic space U+3000, a blank outside ASCII.
  const struct {
    const char* code;
    const char* name;
  } cases[] = {{"I", ""}, {"I", "  "}, {" ", "文学"}, {"I", "\u3000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + "|" + c.name);
    boxes.ExpectModal("TfrmAddBookType", [this, c](TForm& f) {
      auto& d = static_cast<TfrmAddBookType&>(f);
      test_support::Fill(d.Edit1, QString::fromUtf8(c.code));
      test_support::Fill(d.Edit2, QString::fromUtf8(c.name));
      // Queued from inside the handler, since the message appears while the dialog is still open.
      boxes.Expect(RequestKind::Message, "分类号和分类名必须填写！", Answer::Button(idOK));
      test_support::Click(d.BitBtn1);
      EXPECT_FALSE(d.Confirmed);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.Edit1->Text(), QString::fromUtf8(c.code));
      EXPECT_EQ(d.Edit2->Text(), QString::fromUtf8(c.name));
      test_support::Click(d.BitBtn2);
      return mrCancel;
    });
    frmbookType->Show();
    test_support::Click(frmbookType->Button2);
    EXPECT_EQ(Value("select count(*) from [图书类型]"), "0");
  }
}

TEST_P(ClassTreeTest, PickerBuildsTheMissingCacheAndLaterWindowsLoadIt) {
  const int t = AddRow(0, "T", "工业技术");
  AddRow(t, "TP", "自动化技术");
  frmbooktypesl->Show();
  // One tab stands for one level: T has none, its child TP has one.
  EXPECT_EQ(Cache(), "T*工业技术\r\n\tTP*自动化技术\r\n");
  frmbooktypesl->Close();
  // A row added behind the cache's back shows only after the editor has run once.
  AddRow(0, "I", "文学");
  frmbooktypesl->Show();
  // The table now holds three classes, but the tree shows the two cached ones.
  EXPECT_EQ(frmbooktypesl->TreeView1->AllNodes().size(), 2);
}

// A class named with a character beyond GBK reaches the cache and every tree loaded from it;
// the GBK characters of the file keep their GBK bytes.
TEST_P(ClassTreeTest, AClassNamedBeyondGbkKeepsItsNameInTheCachedTrees) {
  AddRow(0, "I", "文学");
  frmbookType->Show();
  frmbookType->TreeView1->SetSelected(Find(frmbookType->TreeView1, "I*文学"));
  AnswerDialog("增加下级类型", "I2", "𠮷家文学");
  test_support::Click(frmbookType->Button3);
  frmbookType->Close();
  QFile f(folder.file("excel/tree.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The comparison stops just before the character beyond GBK, leaving its stored form open.
  EXPECT_TRUE(f.readAll().startsWith(platform::text::ToGbk("I*文学\r\n\tI2*")));

  frmbooktypesl->Show();
  EXPECT_NE(Find(frmbooktypesl->TreeView1, "I2*𠮷家文学"), nullptr);
  frmbooktypesl->Close();
}

TEST_P(ClassTreeTest, DamagedCacheIsReportedAndRebuiltFromTheTable) {
  AddRow(0, "I", "文学");
  QFile f(folder.file("excel/tree.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // B has two tabs under a parent with none, so level 1 is skipped and the file cannot form a
  // tree.
  f.write(platform::text::ToGbk("A*甲\r\n\t\tB*乙\r\n"));
  f.close();
  boxes.Expect(RequestKind::Message, "Invalid level (2) for item \"B*乙\"", Answer::Button(idOK));
  frmbooktypesl->Show();
  EXPECT_EQ(Cache(), "I*文学\r\n");
}

TEST_P(ClassTreeTest, ClassFilterMatchesByPrefixOfCharacters) {
  EXPECT_EQ(ClassFilter("中图分类", "TP3"), " where left([中图分类],3)='TP3'");
  // Length counts characters, not bytes: 文学 gives 2, though it takes six bytes in UTF-8.
  EXPECT_EQ(ClassFilter("中图分类", "文学"), " where left([中图分类],2)='文学'");
  AddBook("B1", "a", "TP3");
  AddBook("B2", "b", "TP311");
  AddBook("B3", "c", "TP2");
  AddBook("B4", "d", "it's");
  // TP311 begins with TP3 and matches; TP2 differs in its third character.
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料]" + ClassFilter("中图分类", "TP3") + " order by ID"),
            (QStringList{"B1", "B2"}));
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料]" + ClassFilter("中图分类", "it's")),
            QStringList{"B4"});
}

// GoogleTest runs TEST_P bodies only for an instantiated suite.
BOTH_ENGINES(ClassTreeTest);
