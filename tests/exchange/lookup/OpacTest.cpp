/*
 * Checks the OPAC look-up of the add-book window, first its page-reading functions and then the
 * whole path from typed ISBN to filled record. A search page leads to the addresses of record
 * views, each view becomes one record, a single record is copied at once and several go through
 * the picker. OpacLookupTest replaces the OPAC with a local server and presets base and session,
 * which are set by free functions and so must be cleared again in TearDown. Answers arrive through
 * the event loop, so tests start a search and then wait for its effect.
 */
#include <QTest>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include "../../platform/web/LocalServer.h"
#include "OpacPages.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/CatalogueFixture.h"
#include "exchange/lookup/AddBookLookup.h"
#include "exchange/lookup/OpacLookup.h"
#include "exchange/lookup/SelWebBook.h"
#include "exchange/marc/UMarc.h"
#include "platform/db/Field.h"
#include "shell/ProgressWindow.h"
#include "support/ProgramFolder.h"
#include "support/Drive.h"

using namespace catalogue;
using namespace exchange::lookup;
using namespace platform::ui;
using testing_web::HttpAnswer;
using testing_web::HttpRequestSeen;

namespace {

using opac_pages::FieldWithTag;
using opac_pages::Fixture;

TEST(OpacPages, SearchPagesLeadToTheirMarcViews) {
  const QString base = "http://opac.test";
  const QString list = QString::fromUtf8(Fixture("opac_result_list.html")).replace("{BASE}", base);
  const QString prefix = base + "/F/SESSION42?func=full-set-set_body&set_number=000123&set_entry=";
  EXPECT_EQ(OpacRecordLinks(list, base, "S1"),
            QStringList({prefix + "000001&format=001", prefix + "000002&format=001", prefix + "000003&format=001"}));
  // This page gives only a set number, so the address is built with the session passed in, S1. The
  // links from the list above keep the page's own SESSION42.
  EXPECT_EQ(OpacRecordLinks(QString::fromUtf8(Fixture("opac_single_hit.html")), base, "S1"),
            QStringList({base + "/F/S1?func=full-set-set_body&set_number=000456&set_entry=000001&format=001"}));
  const struct {
    QString page;
    const char* why;
  } misses[] = {
      {"<p>数据库里没有这条请求记录</p>", "the catalogue says it has none"},
      {QString(list).replace("of 3 (", "of 1 ("), "a list of one hit"},
      {QString(list).replace("of 3 (", "of many ("), "a count that is no number"},
      {"<p>no set number here</p>", "a single answer without a set number"},
  };
  for (const auto& m : misses) EXPECT_TRUE(OpacRecordLinks(m.page, base, "S1").isEmpty()) << m.why;
  // An empty session leaves "/F/?" in the address, and the number's x is sent as a capital.
  EXPECT_EQ(OpacSearchUrl(base, "", "isb", "7-111-x"),
            base + "/F/?func=find-b&find_code=isb&request=7-111-X&local_base=NLC01");
}

TEST(OpacPages, MarcViewBecomesARecord) {
  const QString text = OpacRecordFromPage(QString::fromUtf8(Fixture("opac_marc_view.html")));
  // kNoMarc is what a refused page returns, so nothing below would mean anything if it came back
  // here.
  ASSERT_NE(text, kNoMarc);
  ASSERT_FALSE(text.contains('\n'));
  exchange::marc::TMarc marc;
  marc.SetMarc(text);
  EXPECT_TRUE(marc.Faults().empty());
  EXPECT_EQ(marc.GetSubfield("200", 'a').value(0), "数据库原理");
  EXPECT_EQ(marc.GetSubfield("200", 'e').value(0), "It's about data");  // the entity survives
  // value(0) gives an empty string when the list is empty, so a missing subfield compares equal to
  // "".
  EXPECT_EQ(marc.GetSubfield("200", 'b').value(0), "");                 // 200$b is dropped
  EXPECT_EQ(marc.GetSubfield("690", 'a').value(0), "TP311.13");
  EXPECT_EQ(FieldWithTag(marc, "090"), nullptr);
  EXPECT_EQ(FieldWithTag(marc, "801"), nullptr);  // lines stop above 800
  const struct {
    const char* tag;
    char ind1, ind2;
  } indicators[] = {{"200", '1', ' '}, {"101", '0', ' '}, {"701", ' ', '0'}, {"210", ' ', ' '}};
  // FieldWithTag returns the first field with the tag, or null, so the pointer is checked before
  // its indicators are read.
  for (const auto& c : indicators) {
    const exchange::marc::TField* f = FieldWithTag(marc, c.tag);
    ASSERT_NE(f, nullptr) << c.tag;
    EXPECT_EQ(f->Ind1(), QChar(c.ind1)) << c.tag;
    EXPECT_EQ(f->Ind2(), QChar(c.ind2)) << c.tag;
  }

  const QString page = QString::fromUtf8(Fixture("opac_marc_view.html"));
  QString shortRecord = page;
  // Cuts out whole table rows, from the tag cell to the end of the line, for six tags. What is
  // left still has its leader and must be refused for its size alone.
  shortRecord.remove(QRegularExpression("<tr><td>(330|606|105|106|102|225)[^\n]*\n"));
  const struct {
    QString page;
    const char* why;
  } refused[] = {
      {"<p>LDR-----</p><p>200 |ax</p>", "too few lines"},
      {QString(page).replace("<td>LDR", "<td>XDR"), "no leader line"},
      {shortRecord, "too short and too few fields"},
      {"", "empty page"},
  };
  for (const auto& r : refused) EXPECT_EQ(OpacRecordFromPage(r.page), kNoMarc) << r.why;
}

// The id is the part between "/F/" and the question mark. A ":80" after the base is accepted, and
// an address on another host gives an empty id.
TEST(OpacPages, SessionIdComesFromTheFirstAddress) {
  const QString base = "http://opac.test";
  const struct {
    const char* html;
    const char* id;
  } cases[] = {
      {R"(<a href="http://opac.test:80/F/ABC123-0001?func=file&file_name=find-b">go</a>)", "ABC123-0001"},
      {R"(<a href="http://opac.test/F/XYZ?func=x">go</a>)", "XYZ"},
      {R"(<a href="http://elsewhere/F/XYZ?func=x">go</a>)", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OpacSessionFromPage(c.html, base), QString(c.id)) << c.html;
}

// The add-book window with the OPAC source chosen; a local server stands in for the OPAC.
class OpacLookupTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    catalogue::CreateLongLivedForms(&db());
    exchange::lookup::CreateLongLivedForms();
    InstallLookups();
    // A number that has no page here falls through to the 404 at the end, as does the record view
    // named by brokenEntry.
    server.SetHandler([this](const HttpRequestSeen& r) -> HttpAnswer {
      const QByteArray html = "text/html; charset=utf-8";
      if (r.target == "/F/")
        return {200, html, "<a href=\"" + server.Url("").toUtf8() + ":80/F/SESSION42?func=file\">OPAC</a>"};
      if (r.target.contains("func=find-b") && r.target.contains("request=9787111123453"))
        return {200, html, Fixture("opac_single_hit.html")};
      if (r.target.contains("func=find-b") && r.target.contains("request=9787000000002"))
        return {200, html, Fixture("opac_result_list.html").replace("{BASE}", server.Url("").toUtf8())};
      if (r.target.contains("format=001") && !r.target.contains("set_entry=" + brokenEntry))
        return {200, html, Fixture("opac_marc_view.html")};
      return {404, "text/plain", "no"};
    });
    SetOpacBase(server.Url(""));
    // Set before RadioButton3 is ticked, because ticking it without a session makes the window
    // fetch one.
    SetGT_Session("SESSION42");
    frmbook->Show();
    frmbook->ADOQuery1.Append();
    form = frmAddBook;
    ASSERT_NE(form, nullptr);
    form->RadioButton3->SetChecked(true);
  }
  void TearDown() override {
    // The look-up is stopped first, since it works on the row cancelled next and on the base and
    // session cleared after that.
    StopOpac();
    frmbook->ADOQuery1.Cancel();
    SetOpacBase({});
    SetGT_Session({});
    CatalogueTest::TearDown();
  }
  QString Field(const char* name) { return frmbook->ADOQuery1.FieldByName(QString::fromUtf8(name))->AsString(); }
  // Returns quietly after ten seconds even if the condition never came true, so each caller checks
  // the result itself afterwards.
  void WaitUntil(const std::function<bool()>& done) {
    for (QDeadlineTimer until(10000); !done() && !until.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Calls the button's handler directly. The search has only been started when this returns.
  void Search(const QString& isbn) {
    form->Edit2->setText(isbn);
    SpeedButton8Click(*form);
  }

  testing_web::LocalServer server;
  QByteArray brokenEntry = "none";
  TfrmAddBook* form = nullptr;
};

TEST_F(OpacLookupTest, ChoosingTheSourceFetchesASession) {
  SetGT_Session({});
  EXPECT_TRUE(form->RadioButton3->isEnabled());
  // SetUp has already ticked RadioButton3, so another source must be chosen first for the next
  // line to be a change.
  form->RadioButton6->SetChecked(true);
  form->RadioButton3->SetChecked(true);  // the click
  WaitUntil([] { return !GT_Session().isEmpty(); });
  EXPECT_EQ(GT_Session(), "SESSION42");
}

TEST_F(OpacLookupTest, SingleHitIsCopiedWithoutThePicker) {
  Search(" 9787111123453 ");
  WaitUntil([&] { return !Field("书籍名称").isEmpty(); });
  bool asked = false;
  // Other requests follow the search, so the whole list is looked through for the exact address.
  // It also shows that the blanks round the typed number are not sent.
  for (const HttpRequestSeen& r : server.Seen())
    asked |= r.target == "/F/SESSION42?func=find-b&find_code=isb&request=9787111123453&local_base=NLC01";
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Field("书籍名称").startsWith("数据库原理"));
  EXPECT_EQ(Field("标准ISBN"), "9787111123453");
  EXPECT_EQ(Field("出版社名"), "机械工业出版社");
  EXPECT_EQ(Field("中图分类"), "TP311.13");
  EXPECT_TRUE(Field("索书号").startsWith("TP311.13/"));
  // A copied hit empties the ISBN box, whereas a miss leaves the number in it.
  EXPECT_EQ(form->Edit2->Text(), "");
  EXPECT_EQ(shell::frmDaoChu, nullptr);
}

TEST_F(OpacLookupTest, SeveralHitsGoThroughThePicker) {
  int shown = 0;
  boxes.ExpectModal("TfrmSelWebBook", [&](TForm& f) {
    auto& picker = static_cast<TfrmSelWebBook&>(f);
    shown = picker.RowCount();
    // Index 2 is the third row. The three views are fetched in list order before the picker opens,
    // so the last request seen is the one for entry 000003.
    picker.ListView1->SetItemIndex(2);
    test_support::Click(picker.SpeedButton5);
    return mrOk;
  });
  Search("9787000000002");
  WaitUntil([&] { return shown > 0 && !Field("书籍名称").isEmpty(); });
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(server.Seen().last().target.endsWith("set_entry=000003&format=001"));
  EXPECT_EQ(Field("出版社名"), "机械工业出版社");
  EXPECT_EQ(Field("书籍价格"), "35");  // the record's "CNY35.00", kept by the picker's row
}

TEST_F(OpacLookupTest, MissesAndFailedViewsAreReportedAndLeaveTheRecord) {
  const struct {
    const char* isbn;
    QByteArray broken;
    const char* why;
  } cases[] = {
      {"9787999999999", "none", "the search page fails"},
      {"9787000000002", "000002", "the second of three views fails"},
  };
  // The message is queued before each search, and Pending falling to 0 shows that it came up. In
  // the second case two of three views would succeed, yet one failure makes the whole look-up a
  // miss and the picker is not shown.
  for (const auto& c : cases) {
    brokenEntry = c.broken;
    boxes.Expect(RequestKind::Message, "未找到匹配记录！请尝试连接其他服务器！", Answer::Button(idOK));
    Search(c.isbn);
    WaitUntil([&] { return boxes.Pending() == 0; });
    EXPECT_EQ(boxes.Pending(), 0) << c.why;
    EXPECT_EQ(Field("书籍名称"), "") << c.why;
    EXPECT_EQ(form->Edit2->Text(), c.isbn) << c.why;
  }
}

TEST_F(OpacLookupTest, HidingTheWindowStopsTheLookUp) {
  // Without an answer the look-up is still waiting when the window is hidden. The progress
  // window's pointer turns null only once events have run, hence the wait.
  server.SetSilent(true);
  form->Show();
  Search("9787111123453");
  form->Hide();
  EXPECT_TRUE(QTest::qWaitFor([] { return shell::frmDaoChu == nullptr; }));
  EXPECT_EQ(Field("书籍名称"), "");
}

}  // namespace
