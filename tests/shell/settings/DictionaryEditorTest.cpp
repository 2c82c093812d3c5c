// The data dictionary: lists by tree node, typed values kept when the list changes, blanks.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "SettingsFixture.h"
#include "shell/settings/DictionaryEditor.h"
#include "support/GridTyping.h"
#include "support/Drive.h"
#include "support/Consistency.h"
#include "support/Engines.h"
#include "support/PasteRoads.h"

using namespace platform::ui;
using platform::db::DataSetState;
using shell::settings::TfrmSetZd;

namespace {
constexpr const char* kDictItem = "N134";
constexpr const char* kDictForm = "TfrmSetZd";

TTreeNode* Node(TfrmSetZd& f, const QString& text) {
  for (TTreeNode* node : f.TreeView1->AllNodes())
    if (node->Text() == text) return node;
  return nullptr;
}
void Choose(TfrmSetZd& f, const QString& text) { f.TreeView1->SetSelected(Node(f, text)); }
// Replaces the cell's value by typing, as the operator does.
void Type(TfrmSetZd& f, const QString& value) {
  grid::TDBGridGx* g = f.DBGrid1;
  if (!(g->InplaceEditor() && g->InplaceEditor()->isVisible())) test_support::GridKey(g, Qt::Key_F2);
  test_support::GridKey(g, Qt::Key_Home);
  test_support::GridKey(g, Qt::Key_End, Qt::ShiftModifier);
  test_support::GridKey(g, Qt::Key_Backspace);
  test_support::GridType(g, value);
}
}  // namespace

class SetZdTest : public test_support::OnEngines<SettingsTest> {};

TEST_P(SetZdTest, DictionaryTreeOpensEachListAndTheRootEmptiesTheGrid) {
  Open<TfrmSetZd>(kDictItem, kDictForm, {}, [](TfrmSetZd& f) {
    ASSERT_EQ(f.TreeView1->TopCount(), 1);
    TTreeNode* root = f.TreeView1->TopItem(0);
    EXPECT_EQ(root->Text(), "设置数据字典");
    ASSERT_EQ(root->Count(), 9);
    EXPECT_EQ(root->Item(8)->Text(), "密级");
    EXPECT_TRUE(root->Expanded());
    Choose(f, "印刷版面");
    ASSERT_TRUE(f.ADOQuery1.Active());
    EXPECT_EQ(f.ADOQuery1.RecordCount(), 3);
    Choose(f, "设置数据字典");
    EXPECT_FALSE(f.ADOQuery1.Active());
    test_support::Click(f.SpeedButton1);  // nothing to add to
    EXPECT_FALSE(f.ADOQuery1.Active());
  });
}

TEST_P(SetZdTest, DictionaryKeepsATypedValueWhenAnotherListOpens) {
  Open<TfrmSetZd>(kDictItem, kDictForm, {}, [](TfrmSetZd& f) {
    Choose(f, "馆藏地");
    test_support::Click(f.SpeedButton1);
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Insert);
    Type(f, "三馆");
    Choose(f, "密级");
    EXPECT_EQ(f.ADOQuery1.RecordCount(), 3);
    // A blank new row holds nothing: it goes without a message.
    test_support::Click(f.SpeedButton1);
    Choose(f, "区域类型");
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Browse);
  });
  EXPECT_EQ(Value("select count(*) from [馆藏地] where [馆藏地]='三馆'"), "1");
  EXPECT_EQ(Value("select count(*) from [密级]"), "3");
  // The window shows again on the list it had.
  Open<TfrmSetZd>(kDictItem, kDictForm, {}, [](TfrmSetZd& f) {
    EXPECT_TRUE(f.ADOQuery1.Active());
    EXPECT_EQ(f.TreeView1->Selected()->Text(), "区域类型");
  });
}

TEST_P(SetZdTest, DictionaryRefusesABlankValueAndKeepsItsRowForCorrecting) {
  Open<TfrmSetZd>(kDictItem, kDictForm, {{"项目名称不能为空！", idOK}, {"项目名称不能为空！", idOK}}, [](TfrmSetZd& f) {
    Choose(f, "书籍开本");
    test_support::Click(f.SpeedButton1);
    Type(f, "  ");
    test_support::Click(f.SpeedButton2);
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Insert);
    Type(f, "小32开");
    test_support::Click(f.SpeedButton2);
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Browse);
    // Blanking a stored value is refused even when the list changes; the grid stays on it.
    f.ADOQuery1.First();
    f.ADOQuery1.Edit();
    Type(f, "");
    Choose(f, "密级");
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Edit);
    EXPECT_EQ(f.TreeView1->Selected()->Text(), "书籍开本");
    f.ADOQuery1.Cancel();
  });
  EXPECT_EQ(Value("select count(*) from [书籍开本]"), "7");
  EXPECT_EQ(Value("select count(*) from [书籍开本] where [书籍开本]='16开'"), "1");
}

TEST_P(SetZdTest, DictionaryDeletesAfterConfirmingAndEnterAddsARow) {
  Open<TfrmSetZd>(kDictItem, kDictForm, {{"是否确定删除当前记录？", idNo}, {"是否确定删除当前记录？", idYes}},
                  [](TfrmSetZd& f) {
                    Choose(f, "商品类型");
                    f.ADOQuery1.Last();
                    test_support::Click(f.SpeedButton3);
                    test_support::Click(f.SpeedButton3);
                    EXPECT_EQ(f.ADOQuery1.RecordCount(), 4);
                    f.DBGrid1->SetFocus();
                    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
                    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Insert);
                    Type(f, "蓝光");
                    test_support::Click(f.SpeedButton4);  // the close posts it
                  });
  EXPECT_EQ(Value("select count(*) from [商品类型] where [商品类型]='光盘'"), "0");
  EXPECT_EQ(Value("select count(*) from [商品类型] where [商品类型]='蓝光'"), "1");
}

// Chinese typed with an input method and a character beyond the basic plane (common in names)
// are stored whole: typed on the new row's closed cell, added to a stored value, composed into a
// new row opened with F2.
TEST_P(SetZdTest, DictionaryStoresComposedTextAndRareCharactersWhole) {
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // 𠮷
  Exec("insert into [馆藏地]([馆藏地]) values ('书abc')");
  Open<TfrmSetZd>(kDictItem, kDictForm, {}, [&](TfrmSetZd& f) {
    grid::TDBGridGx* g = f.DBGrid1;
    Choose(f, "馆藏地");
    test_support::Click(f.SpeedButton1);
    test_support::GridType(g, ji + "祥书库");
    test_support::Click(f.SpeedButton2);
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Browse);
    ASSERT_TRUE(f.ADOQuery1.Locate("馆藏地", "书abc", {}));
    test_support::GridKey(g, Qt::Key_F2);
    test_support::GridKey(g, Qt::Key_End);
    test_support::GridType(g, ji);
    test_support::Click(f.SpeedButton2);
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Browse);
    test_support::Click(f.SpeedButton1);
    test_support::GridKey(g, Qt::Key_F2);
    test_support::GridCompose(g, "吉祥馆");
    test_support::Click(f.SpeedButton2);
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Browse);
  });
  test_support::SecondLook seen{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  const QStringList halls = seen.Column("select [馆藏地] from [馆藏地]");
  EXPECT_TRUE(halls.contains(ji + "祥书库")) << halls.join(',').toStdString();
  EXPECT_TRUE(halls.contains("书abc" + ji)) << halls.join(',').toStdString();
  EXPECT_TRUE(halls.contains("吉祥馆")) << halls.join(',').toStdString();
  EXPECT_FALSE(halls.contains("书abc"));
}

// A composition begun over the editor's selected text and withdrawn leaves the value as it was,
// whether the row is left by Up or by a click on another row; a committed one takes the
// selection's place. The editor comes to 阅览室 with its text selected by Down from 二楼书库.
TEST_P(SetZdTest, DictionaryKeepsAValueWhoseCompositionIsWithdrawn) {
  struct Case {
    const char* how;
    QString commit;
    bool click;
    QString stored;
  } cases[] = {
      {"withdrawn, Up", {}, false, "阅览室"},
      {"withdrawn, click", {}, true, "阅览室"},
      {"committed, Up", "书库", false, "书库"},
  };
  test_support::SecondLook seen{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Exec("update [存放位置] set [存放位置]='阅览室' where [存放位置] in ('书库', '')");
    Open<TfrmSetZd>(kDictItem, kDictForm, {}, [&](TfrmSetZd& f) {
      grid::TDBGridGx* g = f.DBGrid1;
      Choose(f, "存放位置");
      test_support::GridClickField(g, "存放位置", 1);
      test_support::GridKey(g, Qt::Key_F2);
      test_support::GridKey(g, Qt::Key_Down);
      auto* editor = qobject_cast<QLineEdit*>(test_support::GridKeyTarget(g));
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(editor->selectedText(), "阅览室");
      QInputMethodEvent preedit(QStringLiteral("yue"), {});
      QApplication::sendEvent(editor, &preedit);
      QInputMethodEvent end;
      end.setCommitString(c.commit);
      QApplication::sendEvent(editor, &end);
      if (c.click) test_support::GridClickField(g, "存放位置", 3);
      else test_support::GridKey(g, Qt::Key_Up);
      EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Browse);
    });
    const QStringList places = seen.Column("select [存放位置] from [存放位置]");
    EXPECT_TRUE(places.contains(c.stored)) << places.join(',').toStdString();
    EXPECT_FALSE(places.contains("")) << places.join(',').toStdString();
    EXPECT_TRUE(places.contains("二楼书库")) << places.join(',').toStdString();
    seen.Reset();
  }
}

// A paste at the value's limit (50) keeps a character beyond the basic plane whole, by every road
// a user pastes: what does not fit is left out, never half of it.
TEST_P(SetZdTest, DictionaryPasteAtTheLimitKeepsRareCharactersWhole) {
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // 𠮷
  const QString three(47, QChar(0x4E09));                    // 三
  test_support::SecondLook seen{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  for (const auto road : {test_support::PasteRoad::Keys, test_support::PasteRoad::Menu,
                          test_support::PasteRoad::MiddleButton}) {
    if (!test_support::RoadAvailable(road)) continue;
    SCOPED_TRACE(test_support::RoadName(road));
    Exec("delete from [存放位置]");
    Open<TfrmSetZd>(kDictItem, kDictForm, {}, [&](TfrmSetZd& f) {
      grid::TDBGridGx* g = f.DBGrid1;
      Choose(f, "存放位置");
      test_support::Click(f.SpeedButton1);
      test_support::GridType(g, three);
      auto* editor = qobject_cast<QLineEdit*>(test_support::GridKeyTarget(g));
      ASSERT_NE(editor, nullptr);
      ASSERT_TRUE(test_support::PasteBy(road, editor, ji + ji));
      QTRY_VERIFY(editor->text().size() > three.size());
      test_support::Click(f.SpeedButton2);
      EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Browse);
    });
    const QStringList places = seen.Column("select [存放位置] from [存放位置]");
    EXPECT_EQ(places, QStringList{three + ji}) << places.join(',').right(3).toStdString();
    seen.Reset();
  }
}

// The operator clicks another node with the mouse: the refused row, its list and the tree's
// highlight all stay where the row is.
TEST_P(SetZdTest, DictionaryKeepsARowTheDatabaseRefusesWhenAnotherListIsChosen) {
  const bool server = GetParam() == test_support::Engine::Server;
  if (server) {
    Exec("create function refuse_hall() returns trigger language plpgsql as $$ begin "
         "if new.\"馆藏地\"='三馆' then raise exception '馆名已停用'; end if; return new; end $$");
    Exec("create trigger refuse_hall before insert on \"馆藏地\" for each row execute function refuse_hall()");
  } else {
    Exec("create trigger refuse_hall before insert on [馆藏地] when new.[馆藏地]='三馆' "
         "begin select raise(abort, '馆名已停用'); end");
  }
  Open<TfrmSetZd>(kDictItem, kDictForm, {{"馆名已停用", idOK}}, [this, server](TfrmSetZd& f) {
    Choose(f, "馆藏地");
    test_support::Click(f.SpeedButton1);
    Type(f, "三馆");
    const QRect other = f.TreeView1->visualItemRect(Node(f, "密级"));
    QTest::mouseClick(f.TreeView1->viewport(), Qt::LeftButton, {}, other.center());
    QApplication::processEvents();
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Insert);
    EXPECT_EQ(f.TreeView1->Selected()->Text(), "馆藏地");
    ASSERT_EQ(f.TreeView1->selectedItems().size(), 1);
    EXPECT_EQ(f.TreeView1->selectedItems().front()->text(0), "馆藏地");
    EXPECT_EQ(f.ADOQuery1.Fields().front()->AsString(), "三馆");
    // Once the cause is gone the same row saves.
    Exec(server ? "drop trigger refuse_hall on \"馆藏地\"" : "drop trigger refuse_hall");
    test_support::Click(f.SpeedButton2);
    EXPECT_EQ(f.ADOQuery1.State(), DataSetState::Browse);
  });
  EXPECT_EQ(Value("select count(*) from [馆藏地] where [馆藏地]='三馆'"), "1");
}

BOTH_ENGINES(SetZdTest);
