#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/CatalogueFixture.h"
#include "exchange/lookup/AddBookLookup.h"
#include "exchange/lookup/SelBookYc.h"
#include "platform/db/Field.h"

using namespace catalogue;
using namespace exchange::lookup;
using namespace platform::ui;

namespace {

// The add-book window over a new list row, with a file database standing in for the remote
// catalogue.
class AddBookLookupTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    catalogue::CreateLongLivedForms(&db());
    exchange::lookup::CreateLongLivedForms();
    InstallLookups();
    ASSERT_TRUE(dir.isValid());
    shell::dm->RemoteSettings = {};
    shell::dm->RemoteSettings.file = dir.filePath("remote.db");
    platform::db::Connection remote;
    ASSERT_TRUE(remote.Open(shell::dm->RemoteSettings));
    remote.Execute(
        "create table bookinfo (id integer, IsbnNo text, ISBN text, Title text, OtherTitle text, Fjtitle text, "
        "Fctitle text, Author text, PubPlace text, Publisher text, Pubdate text, Price text, Page text, "
        "BindingMode text, ClassCode text, Size text, SeriesName text, Abstract text, Keywords text, Language text)");
    remote.Execute(
        "insert into bookinfo (id,IsbnNo,Title,Author,Price,ClassCode) values "
        "(1,'9787111123453','数据库原理','王珊','CNY35.00','TP311'),"
        "(2,'9787111123453','数据库原理 第二版','王珊','n/a',''),"
        "(3,'9787000000002','算法引论','某人','12','O1')");
    remote.Close();
    frmbook->Show();
    frmbook->ADOQuery1.Append();
    form = frmAddBook;
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    frmbook->ADOQuery1.Cancel();
    CatalogueTest::TearDown();
  }
  QString Field(const char* name) { return frmbook->ADOQuery1.FieldByName(QString::fromUtf8(name))->AsString(); }

  QTemporaryDir dir;
  TfrmAddBook* form = nullptr;
};

TEST_F(AddBookLookupTest, ShortEntriesAreRefusedWithoutSearching) {
  const struct {
    QLineEdit* edit;
    const char* typed;
    const char* message;
  } cases[] = {{form->Edit2, "7111", "请输入13位ISBN号，不需要横线！"},
               {form->Edit12, "", "请输入书名！"},
               {form->Edit12, "书", "书名太短！"},
               {form->Edit12, "abc", "书名太短！"}};
  for (const auto& c : cases) {
    c.edit->setText(QString::fromUtf8(c.typed));
    boxes.Expect(RequestKind::Message, QString::fromUtf8(c.message), Answer::Button(idOK));
    if (c.edit == form->Edit2) SpeedButton8Click(*form);
    else SpeedButton16Click(*form);
  }
  EXPECT_EQ(Field("书籍名称"), "");
  EXPECT_FALSE(shell::dm->ADOConnection3.Connected());
}

TEST_F(AddBookLookupTest, RemoteIsbnHitsArePickedAndCopiedWithTheCallNumber) {
  form->Edit2->setText("978-7-111-12345-3");
  boxes.ExpectModal("TfrmSelBookYc", [](TForm& f) {
    auto& picker = static_cast<TfrmSelBookYc&>(f);
    EXPECT_EQ(picker.DataSource1.GetDataSet()->RecordCount(), 2);
    picker.DataSource1.GetDataSet()->Next();
    picker.SpeedButton1->click();
    return mrOk;
  });
  SpeedButton8Click(*form);
  EXPECT_EQ(Field("书籍名称"), "数据库原理 第二版");
  EXPECT_EQ(Field("书籍价格").toDouble(), 0.0);  // "n/a" holds no price
  EXPECT_TRUE(Field("索书号").startsWith("/"));
  EXPECT_EQ(form->Edit2->Text(), "");
}

TEST_F(AddBookLookupTest, CancelledPickerLeavesTheRecordAndTheEntry) {
  form->Edit2->setText("9787111123453");
  boxes.ExpectModal("TfrmSelBookYc", [](TForm& f) {
    static_cast<TfrmSelBookYc&>(f).SpeedButton2->click();
    return mrCancel;
  });
  SpeedButton8Click(*form);
  EXPECT_EQ(Field("书籍名称"), "");
  EXPECT_EQ(form->Edit2->Text(), "9787111123453");
}

TEST_F(AddBookLookupTest, TitleSearchCopiesASingleHitAndReportsAMiss) {
  form->Edit12->setText("算法");
  SpeedButton16Click(*form);
  EXPECT_EQ(Field("书籍名称"), "算法引论");
  EXPECT_EQ(Field("中图分类"), "O1");
  EXPECT_TRUE(Field("索书号").startsWith("O1/"));
  // Wildcards in the typed title are plain characters.
  form->Edit12->setText("%%%%");
  boxes.Expect(RequestKind::Message, "未找到匹配记录！", Answer::Button(idOK));
  SpeedButton16Click(*form);
}

TEST_F(AddBookLookupTest, OwnBookWithTheIsbnIsCopiedOnYes) {
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[标准ISBN],[索书号],[种次号]) values "
       "('A1','自有书','9787111123453','TP311/7','7')");
  form->Edit2->setText("9787111123453");
  boxes.Expect(RequestKind::Message, "检测到系统中已经存在相同的ISBN", Answer::Button(idYes));
  SpeedButton8Click(*form);
  EXPECT_EQ(Field("书籍名称"), "自有书");
  EXPECT_EQ(Field("索书号"), "TP311/7");
}

TEST_F(AddBookLookupTest, UnreachableRemoteCatalogueIsReported) {
  shell::dm->RemoteSettings.file = dir.filePath("missing/none.db");
  form->Edit2->setText("9787111123453");
  boxes.Expect(RequestKind::Message, "连接主服务器失败", Answer::Button(idOK));
  SpeedButton8Click(*form);
  EXPECT_EQ(Field("书籍名称"), "");
}

TEST_F(AddBookLookupTest, ButtonsAreLiveOnceTheLookupsAreInstalled) {
  EXPECT_TRUE(form->SpeedButton8->isEnabled());
  EXPECT_TRUE(form->SpeedButton16->isEnabled());
  EXPECT_TRUE(form->SpeedButton10->isEnabled());
  EXPECT_TRUE(form->SpeedButton19->isEnabled());
}

}  // namespace

#include "catalogue/periodicals/AddQikan.h"
#include "catalogue/periodicals/Periodicals.h"
#include "catalogue/periodicals/Qikan.h"

namespace {

using catalogue::periodicals::frmAddqikan;
using catalogue::periodicals::frmqiKan;

TEST_F(AddBookLookupTest, PeriodicalIssnIsNormalisedFoundAndCopied) {
  {
    platform::db::Connection remote;
    ASSERT_TRUE(remote.Open(shell::dm->RemoteSettings));
    remote.Execute("create table masterdbqk (ISSN text, 期刊名称 text, 主编信息 text, 出版社名 text, 出版地点 text, "
                   "期刊价格 numeric, 中图分类 text, 分类名称 text, 期刊开本 text, 期刊刊期 text, 所属语种 text, "
                   "内容附注 text, 统一刊号 text, 订购号 text, 地址 text)");
    remote.Execute("insert into masterdbqk (ISSN,期刊名称,期刊价格) values ('1002-8439','读者',8)");
  }
  catalogue::periodicals::CreateLongLivedForms(&db());
  InstallLookups();
  frmqiKan->Show();
  frmqiKan->ADOQuery1.Append();
  ASSERT_NE(frmAddqikan, nullptr);
  frmAddqikan->Edit2->setText("10028439");
  SpeedButton3Click(*frmAddqikan);
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("期刊名称")->AsString(), "读者");
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("标准ISSN")->AsString(), "1002-8439");
  frmAddqikan->Edit2->setText("1234-5678");
  boxes.Expect(RequestKind::Message, "未找到匹配记录！", Answer::Button(idOK));
  SpeedButton3Click(*frmAddqikan);
  frmqiKan->ADOQuery1.Cancel();
}

}  // namespace
