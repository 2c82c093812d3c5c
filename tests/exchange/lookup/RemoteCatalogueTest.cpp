/*
 * Checks the look-ups in a remote catalogue and the copying of what they find into the library's
 * own record. SetUp fills a remote server database and opens a local file database, where books
 * stands on a newly appended row and target ties that row to a call-number function. A Find
 * function fills a query and returns an Outcome; a Copy function then writes the query's current
 * row into the target, and returns a text for the cataloguer when the price needs attention.
 * Records from the web go the same last step, and the number and statement helpers are checked
 * alone.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "exchange/lookup/BookApi.h"
#include "exchange/lookup/MasterCatalogue.h"
#include "exchange/lookup/RemoteCatalogue.h"
#include "exchange/lookup/WebRecordRow.h"
#include "exchange/marc/UMarc.h"
#include "platform/db/Field.h"
#include "support/PgServer.h"
#include "support/Peers.h"

using namespace exchange::lookup;
using namespace platform::db;
using testing_support::PgServer;

namespace {

class RemoteCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PgServer& server = PgServer::Shared();
    REQUIRE_PEER(server.ok(), server.error());
    remoteSettings.server = true;
    remoteSettings.host = server.serverName();
    // The settings are kept in a member, because TRemoteCatalogue takes them along with the
    // connection to open it again when it is closed.
    remoteSettings.database = server.CreateDatabase();
    remoteSettings.user = server.user();
    ASSERT_TRUE(remote.Open(remoteSettings)) << remote.LastError().toStdString();
    remote.Execute(
        "create table bookinfo (id integer, IsbnNo varchar(20), ISBN varchar(20), Title "
        "varchar(200), OtherTitle varchar(50), Fjtitle varchar(50), Fctitle varchar(50), Author "
        "varchar(100), PubPlace varchar(50), Publisher varchar(100), Pubdate varchar(20), Price "
        "varchar(30), Page varchar(20), BindingMode varchar(20), ClassCode varchar(30), Size "
        "varchar(20), SeriesName varchar(100), Abstract text, Keywords varchar(100), Language "
        "varchar(20))");
    remote.Execute(
        "create table masterdbqk (ISSN varchar(20) primary key, 期刊名称 varchar(100), 主编信息 "
        "varchar(100), 出版社名 varchar(100), 出版地点 varchar(50), 期刊价格 numeric(19,4), "
        "中图分类 varchar(30), 分类名称 varchar(50), 期刊开本 varchar(20), 期刊刊期 varchar(20), "
        "所属语种 varchar(20), 内容附注 text, 统一刊号 varchar(20), 订购号 varchar(20), 地址 "
        "varchar(100))");
    // Row 2 has a price without digits and an empty class code, and row 3 a title with both SQL
    // wildcards in it. Rows 1 and 2 share the title prefix 数据, which row 3 lacks.
    remote.Execute(
        "insert into bookinfo (id,IsbnNo,Title,Author,Publisher,PubPlace,Pubdate,Price,Page,"
        "ClassCode,Keywords,Fctitle) values (1,'9787111123453','数据库原理','王珊','机械工业出版社',"
        "'北京','2004','CNY35.00','380','TP311','数据库','2'), (2,'9787000000001','数据结构',"
        "'严蔚敏','清华大学出版社','北京','1997','n/a','300','','','1'), (3,'9787000000002',"
        "'50%_折扣','某人','某出版社','上海','2001','12','10','F7','商业','1')");

    ASSERT_TRUE(dir.isValid());
    ConnectionSettings local;
    local.file = dir.filePath("local.db");
    ASSERT_TRUE(library.Open(local));
    library.Execute(
        "create table 书籍资料 (ID integer primary key, 标准ISBN varchar(20), 书籍名称 "
        "varchar(200), 出版社名 varchar(100), 作者信息 varchar(100), 出版地点 varchar(50), 出版日期 "
        "varchar(20), 书籍价格 numeric(19,4), 书籍页码 varchar(20), 书籍开本 varchar(20), 所属语种 "
        "varchar(20), 所属丛书 varchar(100), 中图分类 varchar(30), 分类名称 varchar(50), 内容简介 "
        "text, 当前本数 integer, 索书号 varchar(50), 种次号 varchar(20), 书籍版次 varchar(20), "
        "印刷版面 varchar(20), 配送物品 varchar(50))");
    library.Execute(
        "create table 期刊资料 (ID integer primary key, 标准ISSN varchar(20), 期刊名称 varchar(100), "
        "主编信息 varchar(100), 出版社名 varchar(100), 出版地点 varchar(50), 期刊价格 "
        "numeric(19,4), 中图分类 varchar(30), 分类名称 varchar(50), 期刊开本 varchar(20), 期刊刊期 "
        "varchar(20), 所属语种 varchar(20), 统一刊号 varchar(20), 订购号 varchar(20), 地址 "
        "varchar(100), 备注信息 text, 期刊页数 varchar(20), 配送物品 varchar(50))");
    books.SetSQL("select * from 书籍资料");
    books.Open();
    books.Append();
    target.record = &books;
    target.getSsh = [](const QString& code) { return code.isEmpty() ? QString("9") : QString("3"); };
  }

  QString Book(const char* name) { return books.FieldByName(QString::fromUtf8(name))->AsString(); }

  Connection remote;
  ConnectionSettings remoteSettings;
  // Declared before library, so that the connection is destroyed first and the folder with its
  // database file is removed after it.
  QTemporaryDir dir;
  Connection library;
  // Holds the address of library, so it must come after it here and be destroyed before it.
  Query books{&library};
  TLookupTarget target;
};

}  // namespace

TEST_F(RemoteCatalogueTest, IsbnHitFillsTheBookAndItsCallNumber) {
  TRemoteCatalogue catalogue(remote, remoteSettings);
  Query found;
  // A hyphenated ISBN-10 is looked up as the 13-digit ISBN.
  ASSERT_EQ(FindBookinfoByIsbn(catalogue, found, " 7-111-12345-6 "), TRemoteCatalogue::Outcome::Rows);
  CopyBookinfoRow(found, target);
  EXPECT_EQ(Book("标准ISBN"), "9787111123453");
  EXPECT_EQ(Book("书籍名称"), "数据库原理");
  EXPECT_EQ(Book("作者信息"), "王珊");
  // The remote price is the text "CNY35.00"; the copy reads the number out of it.
  EXPECT_DOUBLE_EQ(books.FieldByName("书籍价格")->AsFloat(), 35.0);
  // 分类名称 is filled from the remote row's Keywords and 当前本数 from its Fctitle, here 数据库 and 2.
  EXPECT_EQ(Book("分类名称"), "数据库");
  EXPECT_EQ(Book("当前本数"), "2");
  // The class code, a slash and the number from getSsh: "TP311" gives "3", so TP311/3.
  EXPECT_EQ(Book("索书号"), "TP311/3");
  EXPECT_EQ(Book("种次号"), "3");
}

TEST_F(RemoteCatalogueTest, UnreadablePriceLeavesThePriceEmptyWithAWordAndEmptyClassGivesSlashCallNumber) {
  TRemoteCatalogue catalogue(remote, remoteSettings);
  Query found;
  ASSERT_EQ(FindBookinfoByIsbn(catalogue, found, "9787000000001"), TRemoteCatalogue::Outcome::Rows);
  // A price is put in beforehand to show that the copy clears the field rather than leaving it
  // alone.
  books.FieldByName("书籍价格")->SetAsString("9");
  EXPECT_EQ(CopyBookinfoRow(found, target), "找到的价格“n/a”：书籍价格中没有数字！\n书籍价格已留空，请输入。");
  EXPECT_TRUE(books.FieldByName("书籍价格")->IsNull());
  // The empty class code still goes to getSsh, which answers "9", and nothing stands before the
  // slash.
  EXPECT_EQ(Book("索书号"), "/9");
}

TEST_F(RemoteCatalogueTest, TitleSearchIsAPrefixMatchWithTypedTextBoundLiterally) {
  TRemoteCatalogue catalogue(remote, remoteSettings);
  Query found;
  EXPECT_EQ(FindBookinfoByTitle(catalogue, found, "数据"), TRemoteCatalogue::Outcome::Rows);
  EXPECT_EQ(found.RecordCount(), 2);
  // Quotes and wildcards are the cataloguer's text, not SQL.
  EXPECT_EQ(FindBookinfoByTitle(catalogue, found, "x' or '1'='1"), TRemoteCatalogue::Outcome::NoRows);
  // Taken as a wildcard, a percent sign would match all three titles. Taken as text it matches
  // none, because no title begins with it, while "50%_" finds the one title that begins with just
  // those characters.
  EXPECT_EQ(FindBookinfoByTitle(catalogue, found, "%"), TRemoteCatalogue::Outcome::NoRows);
  EXPECT_EQ(FindBookinfoByTitle(catalogue, found, "50%_"), TRemoteCatalogue::Outcome::Rows);
  EXPECT_EQ(found.RecordCount(), 1);
}

TEST_F(RemoteCatalogueTest, ClosedConnectionReconnectsAndADeadServerIsReportedOnce) {
  // Nothing opens the connection again here, so the look-up has to do it from the settings given
  // to TRemoteCatalogue.
  remote.Close();
  TRemoteCatalogue catalogue(remote, remoteSettings);
  Query found;
  EXPECT_EQ(FindBookinfoByIsbn(catalogue, found, "9787111123453"), TRemoteCatalogue::Outcome::Rows);
  EXPECT_TRUE(remote.Connected());

  ConnectionSettings dead = remoteSettings;
  dead.database = "no_such_database";
  // The connection must be closed first; while it is open, the wrong database name would not come
  // into play.
  remote.Close();
  TRemoteCatalogue unreachable(remote, dead);
  EXPECT_EQ(FindBookinfoByIsbn(unreachable, found, "9787111123453"),
            TRemoteCatalogue::Outcome::Unreachable);

  // A statement that fails on a live connection is tried once more, then given up.
  ASSERT_TRUE(remote.Open(remoteSettings));
  // The lost table has to give Unreachable and not NoRows, so that a failed statement is not
  // mistaken for a book the catalogue lacks.
  remote.Execute("drop table bookinfo");
  EXPECT_EQ(FindBookinfoByIsbn(catalogue, found, "9787111123453"),
            TRemoteCatalogue::Outcome::Unreachable);
}

TEST_F(RemoteCatalogueTest, PeriodicalUploadBindsQuotesAndStopsAtTheFirstFailure) {
  TWebRecordRow withQuote;
  withQuote.caption = " O'Brien 评论 ";
  // Columns are reached by index, such as wcNotes and wcIssn, so the list needs all wcCount
  // entries before one is set. The ISSN stays empty here, and the ISSN passed to UploadPeriodicals
  // is used for this row.
  withQuote.subItems = QStringList(wcCount, QString());
  withQuote.issnPrice = "CNY12.50";
  withQuote.subItems[wcNotes] = "it's monthly";
  TWebRecordRow second = withQuote;
  second.caption = "第二";
  second.issnPrice = "CNY8(全2册)";
  second.subItems[wcIssn] = "1002-8439";
  TWebRecordRow duplicate = second;  // same key: the insert fails
  TWebRecordRow after = second;
  // This row would be accepted on its own, but it comes after the duplicate. The upload stops
  // there, so the result is 2 and not 3.
  after.subItems[wcIssn] = "1111-2222";

  const int added =
      UploadPeriodicals(remote, {withQuote, second, duplicate, after}, " 1003-0220 ");
  EXPECT_EQ(added, 2);
  Query stored(&remote);
  // Sorting by ISSN fixes the order of the checks: 1002-8439 comes first, then 1003-0220, whose
  // caption was stored without its outer blanks.
  stored.SetSQL("select ISSN, 期刊名称, 期刊价格, 内容附注 from masterdbqk order by ISSN");
  stored.Open();
  ASSERT_EQ(stored.RecordCount(), 2);
  EXPECT_EQ(stored.FieldByName("ISSN")->AsString(), "1002-8439");
  // The source text is "CNY8(全2册)". Reading must end with the first number, or the 2 of the volume
  // count would be joined to the 8.
  EXPECT_DOUBLE_EQ(stored.FieldByName("期刊价格")->AsFloat(), 8);  // never 82
  stored.Next();
  EXPECT_EQ(stored.FieldByName("ISSN")->AsString(), "1003-0220");  // typed ISSN stands in
  EXPECT_EQ(stored.FieldByName("期刊名称")->AsString(), "O'Brien 评论");
  EXPECT_DOUBLE_EQ(stored.FieldByName("期刊价格")->AsFloat(), 12.5);
  EXPECT_EQ(stored.FieldByName("内容附注")->AsString(), "it's monthly");

  // The uploaded row is found again by ISSN and copied into the periodical.
  Query periodicals(&library);
  periodicals.SetSQL("select * from 期刊资料");
  periodicals.Open();
  periodicals.Append();
  // The call-number function is left empty, and copying a periodical has to work without one.
  TLookupTarget qk{&periodicals, {}};
  TRemoteCatalogue catalogue(remote, remoteSettings);
  Query found;
  ASSERT_EQ(FindMasterdbqkByIssn(catalogue, found, "1003-0220"), TRemoteCatalogue::Outcome::Rows);
  EXPECT_EQ(CopyMasterdbqkRow(found, qk), "");
  EXPECT_EQ(periodicals.FieldByName("标准ISSN")->AsString(), "1003-0220");
  EXPECT_EQ(periodicals.FieldByName("期刊价格")->AsMoney(), Money::FromInteger(125) * 0.1);
  EXPECT_EQ(periodicals.FieldByName("备注信息")->AsString(), "it's monthly");
  EXPECT_EQ(FindMasterdbqkByTitle(catalogue, found, "第"), TRemoteCatalogue::Outcome::Rows);
}

// The Z39.50, OPAC and book API roads: the picker shows the record's price text, and the copy reads
// it as the remote catalogue's is read, to the fen, never rounded to one decimal nor glued to later
// digits.
TEST_F(RemoteCatalogueTest, AWebRecordsPriceIsReadToTheFenWhenCopied) {
  exchange::marc::TMarc m;
  // The record is built in order: a subfield goes into the field added last, so each AddField
  // comes before its own subfields.
  m.NewRecord(exchange::marc::TMarcCategory::mcCNMarc);
  m.AddField("011");
  m.AddSubfield('a', "1002-8439");
  m.AddSubfield('d', "CNY12.55(合订本2册)");
  m.AddField("200", '1');
  m.AddSubfield('a', "读者");
  const TWebRecordRow row = MakeWebRecordRow(m);
  // The row shows only the number, but the message below quotes the whole price text, so the row
  // must carry both.
  EXPECT_EQ(row.Sub(wcIssnPrice), "12.55");
  Query periodicals(&library);
  periodicals.SetSQL("select * from 期刊资料");
  periodicals.Open();
  periodicals.Append();
  EXPECT_EQ(CopyWebRowToPeriodical(row, "", {&periodicals, {}}),
            "找到的价格“CNY12.55(合订本2册)”中第一个数之后还有数字，期刊价格只取了第一个数12.55，请核对。");
  // Money counts in ten-thousandths, so 12.55 is 125500 units. Rounding to one decimal would give
  // 126000 or 125000.
  EXPECT_EQ(periodicals.FieldByName("期刊价格")->AsMoney(), Money::FromUnits(125500));
  // Full-width digits are read like ordinary ones, and with no digits after the number there is
  // nothing to report, so the text is empty.
  EXPECT_EQ(CopyWebRowToBook(TWebRecordRow{"书", QStringList(wcCount), "CNY３８.００", ""}, target), "");
  EXPECT_EQ(books.FieldByName("书籍价格")->AsMoney(), Money::FromInteger(38));
  TBookApiAnswer answer;
  answer.price = "CNY58(全2册)";
  // The copy overwrites the 38 left by the step before. The later 2 is reported for checking but
  // does not change the price of 58.
  EXPECT_EQ(FillFromBookApi(answer, "", "", "9787000000001", target),
            "找到的价格“CNY58(全2册)”中第一个数之后还有数字，书籍价格只取了第一个数58.00，请核对。");
  EXPECT_EQ(books.FieldByName("书籍价格")->AsMoney(), Money::FromInteger(58));
}

// Eight bare digits get a hyphen after the fourth, so 10028439 becomes 1002-8439. An ISSN that
// already has its hyphen only loses its outer blanks.
TEST(IssnEntry, BarcodesAndBareDigitsBecomeHyphenatedIssns) {
  const std::pair<const char*, const char*> cases[] = {
      {"9771002843001", "1002-8430"},  // characters 4-7 and 8-11 of a barcode
      {"10028439", "1002-8439"},
      {" 1002-8439 ", "1002-8439"},
  };
  for (const auto& [typed, expected] : cases)
    EXPECT_EQ(NormalizeIssnEntry(typed), QString(expected)) << typed;
}

TEST(RemoteIsbnKey, HyphenatedIsbnsConvertOthersStayAsTyped) {
  // The ten-digit form drops its last digit, gets 978 in front and a new check digit: the weighted
  // sum of 978711112345 is 97, and 3 brings it to 100.
  EXPECT_EQ(RemoteIsbnKey("7-111-12345-6"), "9787111123453");
  EXPECT_EQ(RemoteIsbnKey("978-7-111-12345-3"), "9787111123453");
  // Too few digits for an ISBN, so the typed text comes back unchanged, hyphens included.
  EXPECT_EQ(RemoteIsbnKey("7-11-1"), "7-11-1");
  EXPECT_EQ(RemoteIsbnKey("x-xxx-xxxxx-x"), "x-xxx-xxxxx-x");  // not an ISBN: no exception
}

TEST_F(RemoteCatalogueTest, MasterCatalogueSearchBindsTheTypedTextAndCopiesTheChosenBook) {
  remote.Execute(
      "create table masterdb (BarCode varchar(20), TitleFirst varchar(20), Title varchar(100), "
      "ISBN varchar(20), Author varchar(50), Price varchar(20), ClassCode varchar(20), Keywords "
      "varchar(50), Publisher varchar(50), PubPlace varchar(20), Pubdate varchar(20), Page "
      "varchar(20), Abstract text)");
  remote.Execute(
      "insert into masterdb (BarCode,Title,Author,ClassCode,Price) values ('9787111123453',"
      "'数据库原理','王珊','TP311','35'), ('9787111999999','O''Reilly','某','',''), "
      "('9787000000001','数据结构','严','TP3','')");
  Query found(&remote);
  // Runs one search as the window would and returns the number of rows. The query is closed before
  // its text changes, and the parameters are set after the text and before Open. The box number
  // picks the column: 1 is the barcode and 3 the title.
  auto run = [&](int box, const QString& typed, bool contains) {
    const TMasterSearch s = MasterSearchStatement(MasterTable::Books, box, typed, contains);
    found.Close();
    found.SetSQL(s.sql);
    found.SetParams(s.params);
    found.Open();
    return found.RecordCount();
  };
  EXPECT_EQ(run(1, "97871", true), 2);
  // Without the contains flag the whole barcode must match, and no barcode is just 97871.
  EXPECT_EQ(run(1, "97871", false), 0);
  EXPECT_EQ(run(3, "O'Reilly", false), 1);
  EXPECT_EQ(run(3, "%", true), 0);
  // A box number without a column gives an empty statement, so a caller can tell that there is
  // nothing to run.
  EXPECT_TRUE(MasterSearchStatement(MasterTable::Books, 0, "x", false).sql.isEmpty());
  EXPECT_EQ(MasterColumn(MasterTable::Periodicals, 4), "统一刊号");

  // The last search found no rows, so the book is looked up again to give the copy a current row.
  ASSERT_EQ(run(1, "9787111123453", false), 1);
  CopyMasterBookRow(found, target);
  EXPECT_EQ(Book("书籍名称"), "数据库原理");
  // The master table's BarCode goes into 标准ISBN.
  EXPECT_EQ(Book("标准ISBN"), "9787111123453");
  EXPECT_EQ(Book("索书号"), "TP311/3");
  EXPECT_TRUE(books.FieldByName("书籍价格")->IsNull());  // the price is not copied
}
