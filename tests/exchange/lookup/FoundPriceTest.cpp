// 新增书籍 → 搜ISBN on the remote catalogue, on both engines: the price box shows the price the
// record gives, read as every road reads one, and the save stores what the box shows.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../../platform/web/LocalServer.h"
#include "catalogue/AddBookFixture.h"
#include "exchange/lookup/AddBookLookup.h"
#include "support/Drive.h"

using namespace catalogue;
using namespace platform::ui;

namespace {

// Takes a price from the remote record through the look-up and the price box to the saved book.
// The remote table starts empty, and each case adds its own record just before its search.
class FoundPriceTest : public AddBookFixture {
 protected:
  void SetUp() override {
    AddBookFixture::SetUp();
    exchange::lookup::CreateLongLivedForms();
    exchange::lookup::InstallLookups();
    ASSERT_TRUE(dir.isValid());
    shell::dm->RemoteSettings = {};
    shell::dm->RemoteSettings.file = dir.filePath("remote.db");
    platform::db::Connection remote;
    ASSERT_TRUE(remote.Open(shell::dm->RemoteSettings));
    remote.Execute(
        "create table bookinfo (id integer, IsbnNo text, ISBN text, Title text, OtherTitle text, Fjtitle text, "
        "Fctitle text, Author text, PubPlace text, Publisher text, Pubdate text, Price text, Page text, "
        "BindingMode text, ClassCode text, Size text, SeriesName text, Abstract text, Keywords text, Language text)");
  }
  void TearDown() override {
    // The base address set by the API test outlives it, so it is reset here for whichever test
    // comes next.
    exchange::lookup::SetBookApiBase({});
    AddBookFixture::TearDown();
  }
  // A remote record of the ISBN with the price text.
  void Catalogued(const QString& isbn, const QString& price) {
    platform::db::Connection remote;
    ASSERT_TRUE(remote.Open(shell::dm->RemoteSettings));
    remote.Execute("insert into bookinfo (id,IsbnNo,Title,Price,ClassCode) values (1,?,?,?,'I247')",
                   {isbn, QStringLiteral("书") + isbn.right(2), price});
  }

  QTemporaryDir dir;
};

TEST_P(FoundPriceTest, TheBoxShowsThePriceTheRecordGivesAndTheSaveStoresIt) {
  const QString left = "找到的价格“%1”中第一个数之后还有数字，书籍价格只取了第一个数%2，请核对。";
  const QString empty = "找到的价格“%1”：%2\n书籍价格已留空，请输入。";
  // The first number in the text is the price. In "CNY58(全2册)" that is 58, and the later digit 2
  // brings the message asking for a check. In "CNY1,280.00" the comma joins the digits into 1280,
  // and full-width digits count as digits. "CNY76.005" has three decimals and is refused, not
  // rounded, so the box stays empty.
  const struct {
    const char* price;
    const char* box;     // what the price box shows
    const char* stored;  // what the save stores
    QString word;        // what the look-up says
  } cases[] = {
      {"CNY58(全2册)", "￥58.00", "58", left.arg("CNY58(全2册)", "58.00")},
      {"128元(全2册)", "￥128.00", "128", left.arg("128元(全2册)", "128.00")},
      {"CNY1,280.00", "￥1,280.00", "1280", ""},
      {"CNY３８.００", "￥38.00", "38", ""},
      {"CNY45.00 (2006年第2版)", "￥45.00", "45", left.arg("CNY45.00 (2006年第2版)", "45.00")},
      {"CNY76.00(全2册)", "￥76.00", "76", left.arg("CNY76.00(全2册)", "76.00")},
      {"CNY25.50", "￥25.50", "25.5", ""},
      {"CNY76.005", "", "", empty.arg("CNY76.005", "书籍价格只能精确到分（最多两位小数），请重新输入！")},
      {"定价待定", "", "", empty.arg("定价待定", "书籍价格中没有数字！")},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    // Two digits padded with zero complete a 13-digit ISBN: n = 1 gives 9787000000001. The counter
    // goes up here, so the book number on the next line uses the same n.
    const QString isbn = QStringLiteral("97870000000%1").arg(++n, 2, 10, QLatin1Char('0'));
    const QString number = QStringLiteral("P%1").arg(n);
    Catalogued(isbn, QString::fromUtf8(c.price));
    TfrmAddBook* form = ShowNew();
    test_support::Fill(form->Edit2, isbn);
    // A box is queued only where the price needs a word. The plain prices must pass without one.
    if (!c.word.isEmpty()) boxes.Expect(RequestKind::Message, c.word, Answer::Button(idOK));
    test_support::Click(form->SpeedButton8);  // 搜ISBN
    EXPECT_EQ(form->DBEdit2->Text(), QStringLiteral("书") + isbn.right(2));
    EXPECT_EQ(form->DBEdit5->Text(), QString::fromUtf8(c.box));
    test_support::Fill(form->DBEdit1, number);
    // Answering No ends the adding, so the next case opens its own new record through ShowNew.
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
    test_support::Click(form->BitBtn1);
    // Read back from the database and not from the window: the box shows ￥25.50 while the stored
    // value reads 25.5.
    EXPECT_EQ(Values("select [书籍价格] from [书籍资料] where [书籍编号]=?", {number}), QStringList{c.stored});
  }
}

// 英文图书 → 搜ISBN on the book API: a price holding thousands separators reaches the price box
// whole, wherever the answer puts it, and a title still ends at its comma.
TEST_P(FoundPriceTest, TheBookApiPriceKeepsItsThousandsSeparators) {
  // The price stands in the middle of the first answer and at the very end of the second, where a
  // brace follows it and not another field. The first title also holds a comma, so cutting at
  // commas must stop the title at 红楼梦 and still leave 1,280.00 whole.
  const struct {
    const char* answer;
    const char* box;
    const char* stored;
    const char* memo;  // 备注信息: the price text and the catalogue
  } cases[] = {
      {R"({"title":"红楼梦,脂评本","price":"CNY1,280.00","pages":"320","catalog":"目录"})", "￥1,280.00", "1280",
       "CNY1,280.00 目录"},
      {R"({"title":"红楼梦","catalog":"目录","price":"CNY12,345.60"})", "￥12,345.60", "12345.6",
       "CNY12,345.60 目录"},
  };
  const char* answer = nullptr;
  testing_web::LocalServer server;
  // The handler holds a reference to the pointer, so the loop can change the answer between
  // searches without a new handler. One look-up sends separate requests for the title group, the
  // author and the summary, told apart by the fields in the address.
  server.SetHandler([&answer](const testing_web::HttpRequestSeen& r) -> testing_web::HttpAnswer {
    if (r.target.contains("fields=title")) return {200, "application/json", QByteArray(answer)};
    if (r.target.contains("fields=author")) return {200, "application/json", R"({"author":["曹雪芹"]})"};
    return {200, "application/json", R"({"summary":"小说"})"};
  });
  exchange::lookup::SetBookApiBase(server.Url(""));
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Has to be set before the click, since the server reads it when the request arrives.
    answer = c.answer;
    const QString number = QStringLiteral("A%1").arg(++n);
    TfrmAddBook* form = ShowNew();
    test_support::Click(form->RadioButton4);  // 英文图书
    test_support::Fill(form->Edit2, QStringLiteral("978711112345%1").arg(n));
    test_support::Click(form->SpeedButton8);  // 搜ISBN
    EXPECT_EQ(form->DBEdit2->Text(), "红楼梦");
    EXPECT_EQ(form->DBEdit5->Text(), QString::fromUtf8(c.box));
    test_support::Fill(form->DBEdit1, number);
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Value("select [书籍价格] from [书籍资料] where [书籍编号]=?", {number}), c.stored);
    // The memo keeps the price exactly as the answer wrote it, currency and commas included,
    // followed by a space and the catalogue text.
    EXPECT_EQ(Value("select [备注信息] from [书籍资料] where [书籍编号]=?", {number}), QString::fromUtf8(c.memo));
  }
}

// TEST_P only defines the tests. They run once they are instantiated, which happens here for both
// database engines.
BOTH_ENGINES(FoundPriceTest);

}  // namespace
