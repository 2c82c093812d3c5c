// The audio-visual items list, its add/edit dialog and the type tree.
#include <QFile>

#include "../CatalogueFixture.h"
#include "catalogue/av/AddAvItem.h"
#include "catalogue/av/CatalogueAv.h"
#include "catalogue/av/AvItemList.h"
#include "catalogue/av/AvTypeTree.h"
#include "platform/base/ProgramDir.h"
#include "platform/text/Gbk.h"
#include "support/Engines.h"
#include "support/Drive.h"
#include "support/RowKeys.h"

using namespace platform::ui;
using namespace catalogue::av;

class AvCatalogueTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Application::Instance().CreateForm<shell::Tfrmlogin>();
    shell::frmlogin->OneToOneMode = 1;
    CreateLongLivedForms(&db());
    Exec("insert into [音像制品] ([编号],[名称],[分类号],[分类名称],[主演],[价格],[总数量],[剩余数量],"
         "[在馆状态],[路径],[图片],[借出次数]) values "
         "('A1','钢琴曲','01','音乐','李','20',3,2,'在馆','a.txt','a.jpg',5),"
         "('A2','交响乐','011','古典','王','30',1,1,'在馆',null,null,0),"
         "('A3','电影','02','影视',null,'40',1,0,'借出',null,null,0),"
         "('',   '无号','1', '音乐',null,'1',1,1,'在馆',null,null,0)");
  }
  QStringList Listed() {
    QStringList out;
    auto& q = frmYinXiang->ADOQuery1;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("编号")->AsString();
    return out;
  }
  // Scripts the code/name dialog once.
  void ExpectClass(const QString& caption, const QString& code, const QString& name) {
    boxes.ExpectModal("TfrmAddYxType", [=](TForm& f) {
      auto& d = static_cast<TfrmAddYxType&>(f);
      EXPECT_EQ(d.Caption(), caption);
      test_support::Fill(d.Edit1, code);
      test_support::Fill(d.Edit2, name);
      test_support::Click(d.BitBtn1);
      return mrOk;
    });
  }
};

TEST_P(AvCatalogueTest, TypeEditorAddsDeletesWholeSubtreesAndRewritesTheCache) {
  Exec("delete from [音像制品类型]");
  TfrmYinXiangType* tree = frmYinXiangType;
  tree->Show();
  ExpectClass("增加下级类型", "9", "其他");
  test_support::Click(tree->Button3);  // nothing selected: a top type
  EXPECT_EQ(Values("select [父号] from [音像制品类型] where [分类号]='9'"), QStringList{"0"});
  ExpectClass("增加下级类型", "91", "杂项");
  test_support::Click(tree->Button3);
  ExpectClass("增加下级类型", "911", "零件");
  test_support::Click(tree->Button3);
  ExpectClass("增加同级类型", "912", "工具");
  test_support::Click(tree->Button2);
  ExpectClass("增加同级类型", "8", "留下");
  tree->TreeView1->SetSelected(tree->TreeView1->TopItem(0));
  test_support::Click(tree->Button2);
  EXPECT_EQ(Values("select count(*) from [音像制品类型]"), QStringList{"5"});

  // Blank texts are said, and the dialog stays with them until it is cancelled: nothing changes.
  boxes.ExpectModal("TfrmAddYxType", [this](TForm& f) {
    auto& d = static_cast<TfrmAddYxType&>(f);
    EXPECT_EQ(d.Caption(), "修改当前类型");
    test_support::Fill(d.Edit1, " ");
    test_support::Fill(d.Edit2, " ");
    boxes.Expect(RequestKind::Message, "分类号和分类名必须填写！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    EXPECT_TRUE(d.isVisible());
    test_support::Click(d.BitBtn2);
    return mrCancel;
  });
  test_support::Click(tree->Button4);
  EXPECT_EQ(tree->TreeView1->Selected()->Text(), "8*留下");

  tree->TreeView1->SetSelected(tree->TreeView1->TopItem(0));
  boxes.Expect(RequestKind::Message, "是否确定删除当前类别？子类别也将随之删除！", Answer::Button(mrYes));
  test_support::Click(tree->Button5);
  EXPECT_EQ(Values("select [分类号] from [音像制品类型]"), QStringList{"8"});
  tree->Close();
  QFile file(platform::ProgramPath("excel/treeyx.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(platform::text::FromGbk(file.readAll()), "8*留下\r\n");
}

TEST_P(AvCatalogueTest, ListFiltersAndModes) {
  frmYinXiang->SetManagementMode(true);
  frmYinXiang->Show();
  EXPECT_TRUE(frmYinXiang->DBGridGx1->Columns()->ColumnAt(1)->Visible());
  EXPECT_EQ(Listed(), (QStringList{"", "A1", "A2", "A3"}));
  // The cache was written from the table at the first show.
  EXPECT_TRUE(QFile::exists(platform::ProgramPath("excel/treeyx.txt")));

  Exec("insert into [音像制品类型] ([父号],[分类号],[分类名称]) values (0,'01','唱片')");
  test_support::ClickItem(frmYinXiang->TreeView1, frmYinXiang->TreeView1->AddChild(nullptr, "01*唱片"));
  EXPECT_EQ(Listed(), (QStringList{"A1", "A2"}));

  test_support::Click(frmYinXiang->SpeedButton1);  // an empty box matches the empty number
  EXPECT_EQ(Listed(), QStringList{""});
  test_support::Fill(frmYinXiang->Edit2, "乐'");
  test_support::Click(frmYinXiang->SpeedButton2);  // a quote in the text is only text
  EXPECT_TRUE(Listed().isEmpty());
  test_support::Fill(frmYinXiang->Edit2, "乐");
  test_support::Click(frmYinXiang->SpeedButton2);
  EXPECT_EQ(Listed(), (QStringList{"A2"}));

  test_support::Click(frmYinXiang->ToolButton14);
  EXPECT_FALSE(frmYinXiang->Panel3->isVisible());
  test_support::Click(frmYinXiang->ToolButton14);
  EXPECT_TRUE(frmYinXiang->Panel3->isVisible());
  EXPECT_EQ(frmYinXiang->ToolButton14->Caption(), "隐藏类型树");

  // Query mode: the editing buttons are hidden.
  frmYinXiang->Hide();
  shell::frmlogin->OneToOneMode = 0;
  frmYinXiang->SetManagementMode(false);
  frmYinXiang->Show();
  EXPECT_FALSE(frmYinXiang->DBGridGx1->Columns()->ColumnAt(1)->Visible());
  EXPECT_FALSE(frmYinXiang->ToolButton1->isVisible());
  EXPECT_FALSE(frmYinXiang->ToolButton3->isVisible());
  EXPECT_FALSE(frmYinXiang->ToolButton13->isVisible());

  // Back in management mode the marked rows are listed and deleted.
  frmYinXiang->Hide();
  frmYinXiang->SetManagementMode(true);
  frmYinXiang->Show();
  Exec("update [音像制品] set [选中]=" + db().BoolLiteral(true) + " where [编号] in ('A1','A3')");
  test_support::Choose(frmYinXiang->N8);
  EXPECT_EQ(Listed(), (QStringList{"A1", "A3"}));
  Exec("insert into [音像借阅清单] ([读者索引],[音像索引],[借阅日期]) select 'R1',[ID],'2024-05-01' from [音像制品] "
       "where [编号]='A3'");
  boxes.Expect(RequestKind::Message, "是否确定批量删除所选中的记录？", Answer::Button(idYes));
  test_support::Click(frmYinXiang->ToolButton13);
  EXPECT_EQ(Listed(), (QStringList{"", "A2"}));
  // A3 was out: its loan went into the return history with it.
  EXPECT_EQ(Value("select count(*) from [音像借阅清单]"), "0");
  EXPECT_EQ(Values("select [读者索引]||'|'||[借出天数] from [音像归还清单]"), QStringList{"R1|19"});
}

// Items are added and deleted only through the window's buttons (a loan or a withdrawal record
// goes with a delete): the grid's own keys neither delete nor add one.
TEST_P(AvCatalogueTest, GridKeysNeitherDeleteNorAddItems) {
  frmYinXiang->SetManagementMode(true);
  frmYinXiang->Show();
  test_support::EachRowKey(frmYinXiang->DBGridGx1, [&](const test_support::RowKey&) {
    EXPECT_EQ(Values("select [编号] from [音像制品] order by [ID]"), (QStringList{"A1", "A2", "A3", ""}));
    EXPECT_EQ(Listed(), (QStringList{"", "A1", "A2", "A3"}));
  });
}

// A number typed with blanks around it is stored without them, as the desks look it up.
TEST_P(AvCatalogueTest, ATypedNumberIsStoredWithoutItsBlanks) {
  frmYinXiang->SetManagementMode(true);
  frmYinXiang->Show();
  ASSERT_TRUE(frmYinXiang->ADOQuery1.Locate("编号", "A2"));
  boxes.ExpectModal("TfrmAddYx", [this](TForm& f) {
    auto& d = static_cast<TfrmAddYx&>(f);
    test_support::Fill(d.DBEdit1, "  A9 ");
    boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmYinXiang->ToolButton3);
  EXPECT_EQ(Values("select [名称] from [音像制品] where [编号]='A9'"), QStringList{"交响乐"});
}

TEST_P(AvCatalogueTest, SaveSequenceOfTheItemForm) {
  frmYinXiang->SetManagementMode(true);
  frmYinXiang->Show();
  // Add: a missing number is refused, then a save that goes on with fresh defaults, then one
  // that copies the saved item.
  boxes.ExpectModal("TfrmAddYx", [this](TForm& f) {
    auto& d = static_cast<TfrmAddYx&>(f);
    auto& q = frmYinXiang->ADOQuery1;
    EXPECT_EQ(d.Caption(), "添加");
    boxes.Expect(RequestKind::Message, "请输入编号！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    q.FieldByName("编号")->SetAsString("B1");
    boxes.Expect(RequestKind::Message, "请输入名称！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    q.FieldByName("名称")->SetAsString("民歌");
    q.FieldByName("主演")->SetAsString("张");
    q.FieldByName("总数量")->SetAsInteger(4);
    q.FieldByName("图片")->SetAsString("b.jpg");
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idYes));
    test_support::Click(d.BitBtn1);
    EXPECT_EQ(q.FieldByName("编号")->AsString() + "|" + q.FieldByName("在馆状态")->AsString() + "|" +
                  q.FieldByName("总数量")->AsString() + "|" + q.FieldByName("剩余数量")->AsString() +
                  "|" + q.FieldByName("入库时间")->AsString(),
              "|在馆|1|1|2024-05-20");
    // Copy ticked: no question, the saved item's columns but neither number nor picture.
    q.FieldByName("编号")->SetAsString("B2");
    q.FieldByName("名称")->SetAsString("民歌二");
    q.FieldByName("主演")->SetAsString("赵");
    q.FieldByName("图片")->SetAsString("c.jpg");
    d.CheckBox2->SetChecked(true);
    test_support::Click(d.BitBtn1);
    EXPECT_EQ(q.FieldByName("编号")->AsString() + "|" + q.FieldByName("名称")->AsString() + "|" +
                  q.FieldByName("主演")->AsString() + "|" + q.FieldByName("图片")->AsString(),
              "|民歌二|赵|");
    test_support::Click(d.BitBtn2);
    return mrCancel;
  });
  test_support::Click(frmYinXiang->ToolButton1);
  EXPECT_EQ(Values("select [编号]||'|'||[名称]||'|'||[总数量]||'|'||[图片] from [音像制品] where "
                   "[编号] like 'B%' order by [编号]"),
            (QStringList{"B1|民歌|4|b.jpg", "B2|民歌二|1|c.jpg"}));
  EXPECT_TRUE(frmAddYx->CheckBox2->Checked());

  // Edit mode never asks to go on.
  ASSERT_TRUE(frmYinXiang->ADOQuery1.Locate("编号", "A2"));
  boxes.ExpectModal("TfrmAddYx", [this](TForm& f) {
    auto& d = static_cast<TfrmAddYx&>(f);
    EXPECT_EQ(d.Caption(), "修改");
    frmYinXiang->ADOQuery1.FieldByName("名称")->SetAsString("交响曲");
    boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmYinXiang->ToolButton3);
  EXPECT_EQ(Value("select [名称] from [音像制品] where [编号]='A2'"), "交响曲");
}

TEST_P(AvCatalogueTest, TypePickerFillsCodeAndName) {
  frmYinXiang->SetManagementMode(true);
  frmYinXiang->Show();
  boxes.ExpectModal("TfrmAddYx", [this](TForm& f) {
    auto& d = static_cast<TfrmAddYx&>(f);
    boxes.ExpectModal("TfrmYinXiangType", [](TForm& t) {
      auto& tree = static_cast<TfrmYinXiangType&>(t);
      EXPECT_FALSE(tree.Confirmed);
      tree.show();
      test_support::DoubleClickItem(tree.TreeView1, tree.TreeView1->TopItem(1));
      EXPECT_TRUE(tree.Confirmed);
      return mrOk;
    });
    test_support::Click(d.SpeedButton1);
    auto& q = frmYinXiang->ADOQuery1;
    EXPECT_EQ(q.FieldByName("分类号")->AsString() + "|" + q.FieldByName("分类名称")->AsString(),
              "2|影视");
    test_support::Click(d.BitBtn2);
    return mrCancel;
  });
  test_support::Click(frmYinXiang->ToolButton1);
  EXPECT_EQ(Values("select count(*) from [音像制品]"), QStringList{"4"});
}

// A type picked and then its code typed over is saved with the typed code's name.
TEST_P(AvCatalogueTest, ATypeCodeTypedOverIsSavedWithItsOwnName) {
  Exec("insert into [音像制品类型] ([父号],[分类号],[分类名称]) values (0,'77','唱片')");
  frmYinXiang->SetManagementMode(true);
  frmYinXiang->Show();
  ASSERT_TRUE(frmYinXiang->ADOQuery1.Locate("编号", "A2"));
  boxes.ExpectModal("TfrmAddYx", [this](TForm& f) {
    auto& d = static_cast<TfrmAddYx&>(f);
    boxes.ExpectModal("TfrmYinXiangType", [](TForm& t) {
      auto& tree = static_cast<TfrmYinXiangType&>(t);
      tree.show();
      test_support::DoubleClickItem(tree.TreeView1, tree.TreeView1->TopItem(1));
      return mrOk;
    });
    test_support::Click(d.SpeedButton1);
    EXPECT_EQ(d.DBEdit7->Text(), "影视");
    test_support::Fill(d.DBEdit6, "77");
    test_support::Click(d.DBEdit2);
    boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmYinXiang->ToolButton3);
  EXPECT_EQ(seen.Rows("select [分类号],[分类名称] from [音像制品] where [编号]='A2'"), QStringList{"77|唱片"});
}

// Created with only the data module (no list window): the dialog opens, has nothing to edit and
// says so; its buttons neither crash nor touch the database.
class AvItemFormAloneTest : public test_support::OnEngines<CatalogueTest> {};

TEST_P(AvItemFormAloneTest, OpensSafelyWithoutItsList) {
  ASSERT_EQ(frmYinXiang, nullptr);
  auto* d = Application::Instance().CreateForm<TfrmAddYx>(&db());
  d->SetCaption("添加");
  boxes.Expect(RequestKind::Message, "没有可编辑的记录。", Answer::Button(idOK));
  d->Show();
  EXPECT_FALSE(d->BitBtn1->Enabled());
  test_support::Click(d->BitBtn1);
  d->PageControl1->SetActivePage(d->TabSheet2);
  test_support::Click(d->SpeedButton7);
  test_support::Click(d->BitBtn2);
  EXPECT_EQ(Values("select count(*) from [音像制品]"), QStringList{"0"});
}

BOTH_ENGINES(AvCatalogueTest);
BOTH_ENGINES(AvItemFormAloneTest);

// 删除 of one item: a loan made at another desk while its question is open is not ended unasked;
// the item stays lent and nothing is owed. Asked again with no new loan, the item goes.
TEST_P(AvCatalogueTest, DeleteRefusesALoanMadeWhileItsQuestionIsOpen) {
  frmYinXiang->SetManagementMode(true);
  frmYinXiang->Show();
  test_support::Click(frmYinXiang->ToolButton6);
  ASSERT_TRUE(frmYinXiang->ADOQuery1.Locate("编号", "A2"));
  boxes.Expect(RequestKind::Message, [&](const Request& r) {
    EXPECT_EQ(r.text, "是否确定删除：《交响乐》？");
    platform::db::Connection desk;
    EXPECT_TRUE(test_support::OpenSecond(desk, db())) << desk.LastError().toStdString();
    desk.BeginTrans();
    desk.Execute("insert into [音像借阅清单] ([读者索引],[音像索引],[借阅日期],[应还日期]) "
                 "select 'R1',[ID],'2024-05-20','2024-06-19' from [音像制品] where [编号]='A2'");
    desk.Execute("update [音像制品] set [在馆状态]='借出',[剩余数量]=0 where [编号]='A2'");
    desk.CommitTrans();
    return Answer::Button(idYes);
  });
  boxes.Expect(RequestKind::Message, "本次操作没有保存：此音像已经被借出，请重新查询！", Answer::Button(idOK));
  test_support::Click(frmYinXiang->ToolButton12);
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(Values("select [在馆状态] from [音像制品] where [编号]='A2'"), QStringList{"借出"});
  EXPECT_EQ(Value("select count(*) from [音像借阅清单]"), "1");
  EXPECT_EQ(Value("select count(*) from [音像归还清单]"), "0");

  // Asked again, the question covers the loan: the item goes and its loan is closed with it.
  test_support::Click(frmYinXiang->ToolButton6);
  ASSERT_TRUE(frmYinXiang->ADOQuery1.Locate("编号", "A2"));
  // (An audio-visual loan owes nothing when it ends, so no word of a charge follows.)
  boxes.Expect(RequestKind::Message, "是否确定删除：《交响乐》？", Answer::Button(idYes));
  test_support::Click(frmYinXiang->ToolButton12);
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(Value("select count(*) from [音像制品] where [编号]='A2'"), "0");
  EXPECT_EQ(Value("select count(*) from [音像借阅清单]"), "0");
  EXPECT_EQ(Value("select count(*) from [音像归还清单]"), "1");
  EXPECT_EQ(Listed(), (QStringList{"", "A1", "A3"}));
}
