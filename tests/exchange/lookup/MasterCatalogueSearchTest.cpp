/*
 * Drives the master catalogue search of the two add windows, from the button to the copied record,
 * against a live database server. SetUp builds and fills both master tables on ADOConnection2,
 * switches UseMasterDb on and creates the forms. A search test then appends a row, shows the add
 * window, queues the modal search window's steps with ExpectModal and clicks SpeedButton13. Inside
 * those steps each message is queued before the click that raises it. The copied values are read
 * from the appended row, which is cancelled at the end.
 */
#include <gtest/gtest.h>

#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/CatalogueFixture.h"
#include "catalogue/periodicals/AddPeriodical.h"
#include "catalogue/periodicals/Periodicals.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "exchange/lookup/AddBookLookup.h"
#include "exchange/lookup/MasterCatalogueSearch.h"
#include "platform/db/Field.h"
#include "support/PgServer.h"
#include "support/Peers.h"
#include "support/Drive.h"

using namespace catalogue;
using namespace exchange::lookup;
using namespace platform::ui;
using testing_support::PgServer;

namespace {

// The add windows with the master catalogue switched on and held by a throwaway server.
class FindCqbTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    PgServer& server = PgServer::Shared();
    REQUIRE_PEER(server.ok(), server.error());
    platform::db::ConnectionSettings master;
    master.server = true;
    master.host = server.serverName();
    master.database = server.CreateDatabase();
    master.user = server.user();
    platform::db::Connection& c = shell::dm->ADOConnection2;
    ASSERT_TRUE(c.Open(master)) << c.LastError().toStdString();
    c.Execute(
        "create table masterdb (BarCode varchar(20), TitleFirst varchar(20), Title varchar(100), ISBN "
        "varchar(20), Author varchar(50), Price varchar(20), ClassCode varchar(20), Keywords varchar(50), "
        "Publisher varchar(50), PubPlace varchar(20), Pubdate varchar(20), Page varchar(20), Abstract text)");
    // The rows are chosen for the counts below: two barcodes contain 97871 and the third,
    // 9787000000001, does not. One title holds a quote, doubled here as SQL requires. The first
    // row has the price 35, which the copy must leave out.
    c.Execute(
        "insert into masterdb (BarCode,TitleFirst,Title,Author,ClassCode,Price) values "
        "('9787111123453','SJKYL','数据库原理','王珊','TP311','35'),"
        "('9787111999999','OR','O''Reilly 指南','某','',''),"
        "('9787000000001','SJJG','数据结构','严','TP3','')");
    c.Execute(
        "create table masterdbqk (ISSN varchar(20), 拼音 varchar(20), 期刊名称 varchar(100), 主编信息 "
        "varchar(100), 出版社名 varchar(100), 出版地点 varchar(50), 期刊价格 numeric(19,4), 中图分类 "
        "varchar(30), 分类名称 varchar(50), 期刊开本 varchar(20), 期刊刊期 varchar(20), 所属语种 "
        "varchar(20), 统一刊号 varchar(20), 订购号 varchar(20), 地址 varchar(100))");
    c.Execute("insert into masterdbqk (ISSN,拼音,期刊名称,期刊价格,统一刊号) values "
              "('1002-8439','DZ','读者',8,'62-1118')");
    // The last test sets this back to 0 after the forms exist but before they are shown, and still
    // expects the button hidden.
    shell::dm->UseMasterDb = 1;
    catalogue::CreateLongLivedForms(&db());
    catalogue::periodicals::CreateLongLivedForms(&db());
    exchange::lookup::CreateLongLivedForms();
    InstallLookups();
  }
  QString BookField(const char* name) { return frmbook->ADOQuery1.FieldByName(QString::fromUtf8(name))->AsString(); }
};

TEST_F(FindCqbTest, BookWindowSearchesByOneConditionAndCopiesTheChosenBook) {
  frmbook->Show();
  // The copy writes into the current row of this query, so a new row must be open before the
  // search window is used.
  frmbook->ADOQuery1.Append();
  frmAddBook->Show();
  ASSERT_TRUE(frmAddBook->SpeedButton13->isVisible());
  ASSERT_TRUE(frmAddBook->SpeedButton13->isEnabled());
  // Queued before the click on SpeedButton13, because the search window is modal and is worked
  // from this handler. Returning mrCancel does not undo the copy that BitBtn3 has already made.
  boxes.ExpectModal("TfrmFindCqbBook", [this](TForm& f) {
    auto& w = static_cast<TfrmFindCqbBook&>(f);
    // No condition and nothing searched before: a message, no statement.
    w.CheckBox1->SetChecked(false);
    boxes.Expect(RequestKind::Message, "请选择查询条件！", Answer::Button(idOK));
    test_support::Click(w.BitBtn1);
    EXPECT_FALSE(w.ADOQuery1.Active());

    w.CheckBox1->SetChecked(true);
    w.Edit3->setText("某");
    // Ticking a second condition unticks the first and selects the text already typed beside the
    // new one.
    w.CheckBox3->SetChecked(true);  // only one condition stays ticked
    EXPECT_FALSE(w.CheckBox1->Checked());
    EXPECT_EQ(w.Edit3->selectedText(), "某");
    // A quote in the typed text is plain text, not statement syntax.
    w.Edit3->setText("O'Reilly");
    // The stored title is longer than the typed text, "O'Reilly 指南", so an exact comparison would
    // find nothing. With CheckBox5 ticked, part of the title is enough and the count is 1.
    w.CheckBox5->SetChecked(true);
    boxes.Expect(RequestKind::Message, "共找到 1 条图书！", Answer::Button(idOK));
    test_support::Click(w.BitBtn1);

    // A contains-search for part of a barcode lists every book holding it.
    w.CheckBox1->SetChecked(true);
    w.Edit1->setText("97871");
    boxes.Expect(RequestKind::Message, "共找到 2 条图书！", Answer::Button(idOK));
    test_support::Click(w.BitBtn1);
    // The copy takes the row the cursor is on, so the cursor is set on the first of the two hits,
    // expected to be 9787111123453.
    w.ADOQuery1.First();
    test_support::Click(w.BitBtn3);
    return mrCancel;
  });
  test_support::Click(frmAddBook->SpeedButton13);
  EXPECT_EQ(BookField("书籍名称"), "数据库原理");
  EXPECT_EQ(BookField("标准ISBN"), "9787111123453");
  EXPECT_EQ(BookField("拼音"), "SJKYL");
  EXPECT_TRUE(BookField("索书号").startsWith("TP311/"));
  // The number after the slash depends on the library's own records, so it is compared with 种次号
  // instead of a fixed value.
  EXPECT_EQ(BookField("索书号"), "TP311/" + BookField("种次号"));
  EXPECT_TRUE(frmbook->ADOQuery1.FieldByName("书籍价格")->IsNull());
  frmbook->ADOQuery1.Cancel();
}

TEST_F(FindCqbTest, PeriodicalWindowCopiesTheFoundPeriodical) {
  using catalogue::periodicals::frmAddqikan;
  using catalogue::periodicals::frmqiKan;
  frmqiKan->Show();
  frmqiKan->ADOQuery1.Append();
  frmAddqikan->Show();
  ASSERT_TRUE(frmAddqikan->SpeedButton13->isEnabled());
  boxes.ExpectModal("TfrmFindCqbQikan", [this](TForm& f) {
    auto& w = static_cast<TfrmFindCqbQikan&>(f);
    w.show();
    boxes.Expect(RequestKind::Message, "共找到 1 条期刊！", Answer::Button(idOK));
    // The master table's ISSN column ends up in 标准ISSN of the periodical, as the checks after the
    // click show.
    test_support::Enter(w.Edit1, "1002-8439");
    test_support::Click(w.BitBtn3);
    return mrCancel;
  });
  test_support::Click(frmAddqikan->SpeedButton13);
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("期刊名称")->AsString(), "读者");
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("标准ISSN")->AsString(), "1002-8439");
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("统一刊号")->AsString(), "62-1118");
  frmqiKan->ADOQuery1.Cancel();
}

// A search the master catalogue's server cannot run is said in the system's words, the condition
// kept for the next search.
TEST_F(FindCqbTest, ASearchTheServerRefusesIsSaidInTheSystemsWords) {
  frmbook->Show();
  frmbook->ADOQuery1.Append();
  frmAddBook->Show();
  platform::db::Connection& master = shell::dm->ADOConnection2;
  boxes.ExpectModal("TfrmFindCqbBook", [&](TForm& f) {
    auto& w = static_cast<TfrmFindCqbBook&>(f);
    w.CheckBox1->SetChecked(true);
    w.Edit1->setText("9787111123453");
    // Renaming the table makes the next statement fail while the connection stays open. Renaming
    // it back lets the same untouched condition find its one book, so a failed search must not
    // spoil the next.
    master.Execute("alter table masterdb rename to masterdb_old");
    boxes.Expect(RequestKind::Message, "查询失败：数据库没有接受这次操作。", Answer::Button(idOK));
    test_support::Click(w.BitBtn1);
    EXPECT_EQ(w.Edit1->text(), "9787111123453");
    master.Execute("alter table masterdb_old rename to masterdb");
    boxes.Expect(RequestKind::Message, "共找到 1 条图书！", Answer::Button(idOK));
    test_support::Click(w.BitBtn1);
    return mrCancel;
  });
  test_support::Click(frmAddBook->SpeedButton13);
  frmbook->ADOQuery1.Cancel();
}

TEST_F(FindCqbTest, MasterButtonsStayHiddenWithoutTheMasterCatalogue) {
  // SetUp has already switched the flag on, so it has to be cleared here, before the add window is
  // shown.
  shell::dm->UseMasterDb = 0;
  frmbook->Show();
  frmbook->ADOQuery1.Append();
  frmAddBook->Show();
  EXPECT_FALSE(frmAddBook->SpeedButton13->isVisible());
  frmbook->ADOQuery1.Cancel();
}

}  // namespace
