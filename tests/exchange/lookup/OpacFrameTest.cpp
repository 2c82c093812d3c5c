/*
 * Checks how OPAC pages are turned into records and links, and how TFrame_GT walks a list of book
 * numbers. The GtPages tests pass recorded pages, and altered copies of them, straight to the
 * reading functions. The GtWalkTest tests let the frame talk to a local server whose handler picks
 * a page by parts of the request. A walk advances only while events are processed, so a test sets
 * session, numbers and time-out first, starts the walk, pumps events and then compares the events
 * list that the frame's callbacks fill.
 */
#include <QTest>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include "../../platform/web/LocalServer.h"
#include "OpacPages.h"
#include "exchange/lookup/OpacFrame.h"
#include "exchange/marc/UMarc.h"
#include "platform/web/Html.h"
#include "support/ProgramFolder.h"

using namespace exchange::lookup;
using testing_web::HttpAnswer;
using testing_web::HttpRequestSeen;

namespace {

using opac_pages::FieldWithTag;
using opac_pages::Fixture;

TEST(GtPages, MarcViewTextBecomesARecord) {
  const QString view = platform::web::HtmlDocument(QString::fromUtf8(Fixture("opac_marc_view.html"))).BodyText();
  // Three further shapes of line: "_1" must give a blank first indicator and '1' as the second,
  // "__" two blanks, and "2001 " must split into tag 200 and first indicator '1'. They go in
  // before the 690 line, so the later title comes second in the list for 200$a.
  const QString extra = "702 _1 |a李四|4译\n702 __ |a赵五\n2001 |a另一题名|b电子资源\n";
  QString text = view;
  text.replace("690 |a", extra + "690 |a");
  exchange::marc::TMarc marc;
  marc.SetMarc(GtRecordFromText(text));
  ASSERT_FALSE(marc.Marc().isEmpty());
  EXPECT_TRUE(marc.Faults().empty());
  EXPECT_EQ(marc.GetSubfield("200", 'a'), QStringList({"数据库原理", "另一题名"}));
  EXPECT_EQ(marc.GetSubfield("200", 'b'), QStringList({"电子资源"}));  // only "专著" is dropped
  EXPECT_EQ(marc.GetSubfield("200", 'e').value(0), "It's about data");
  EXPECT_EQ(marc.GetSubfield("010", 'd').value(0), "CNY35.00");
  EXPECT_EQ(marc.GetSubfield("101", 'a').value(0), "chi");
  EXPECT_EQ(FieldWithTag(marc, "090"), nullptr);
  EXPECT_EQ(FieldWithTag(marc, "801"), nullptr);
  EXPECT_NE(marc.GetField("001").value(0), "012005000123");  // the page's 001 is not taken
  // The nth member counts repeats of one tag from zero, so {"702", 1} means the second 702 field.
  const struct {
    const char* tag;
    int nth;
    char ind1, ind2;
  } indicators[] = {{"101", 0, '0', ' '}, {"200", 0, '1', ' '}, {"701", 0, ' ', '0'},
                    {"702", 0, ' ', '1'}, {"702", 1, ' ', ' '}, {"210", 0, ' ', ' '}};
  for (const auto& c : indicators) {
    const exchange::marc::TField* f = nullptr;
    // The count in seen goes up only when the tag matches, because && stops before it otherwise.
    // For the second 702, the first match compares 0 with 1 and fails, and the next compares 1
    // with 1 and is taken.
    for (int i = 0, seen = 0; i < marc.FieldCount() && !f; ++i)
      if (marc.Fields().FieldAt(i)->Tag() == c.tag && seen++ == c.nth) f = marc.Fields().FieldAt(i);
    ASSERT_NE(f, nullptr) << c.tag;
    EXPECT_EQ(f->Ind1(), QChar(c.ind1)) << c.tag << c.nth;
    EXPECT_EQ(f->Ind2(), QChar(c.ind2)) << c.tag << c.nth;
  }
  // Text with a leader but no usable field gives an empty string, the same as no text at all.
  EXPECT_EQ(GtRecordFromText("LDR-----\n001x\n005y\n题名\n"), "");
  EXPECT_EQ(GtRecordFromText(""), "");
}

TEST(GtPages, ResultAndRecordPagesLeadToMarcViews) {
  const QString base = "http://opac.test";
  // The recorded page holds {BASE} where the server's address belongs. It must be filled in with
  // the base passed to the link functions, since links to another address are left out.
  const QString list = QString::fromUtf8(Fixture("gt_result_list.html")).replace("{BASE}", base);
  const QString html = platform::web::HtmlDocument(list).BodyHtml();
  const QString prefix = base + "/F/SESSION42?func=full-set-set&set_number=000123&set_entry=";
  EXPECT_EQ(GtRecordCount(html), 2);
  EXPECT_EQ(GtListLinks(html, base), QStringList({prefix + "000001&format=001", prefix + "000002&format=001"}));
  EXPECT_TRUE(GtListLinks(html, "http://elsewhere").isEmpty());  // links off the OPAC are not followed
  // A count of 1 gives no list links, and a count that is not a number is read as 0.
  EXPECT_TRUE(GtListLinks(QString(html).replace("/ 2 <", "/ 1 <"), base).isEmpty());
  EXPECT_EQ(GtRecordCount(QString(html).replace("/ 2 <", "/ many <")), 0);

  const QString single = QString::fromUtf8(Fixture("gt_single_record.html")).replace("{BASE}", base);
  EXPECT_EQ(GtMarcFormatLink(single, base),
            base + "/F/SESSION42?func=full-set-set&set_number=000456&set_entry=000001&format=001");
  EXPECT_EQ(GtMarcFormatLink("<p>no choice</p>", base), "");

  // A record page of a set: the count on the Layer1 line, the set link in the format choice.
  QString setPage = QString(10, '\n') +
                    "<DIV id=Layer1 style=\"Z-INDEX: 1; POSITION: absolute; TOP: 336px\">记录 1 / 3 </DIV>\n" +
                    single + "<IMG src=\"f-next-record.gif\">";
  // The "1 / 3" on the Layer1 line decides how many addresses are made: entries 000001 to 000003
  // of set 000456.
  const QString setPrefix = base + "/F/SESSION42?func=full-set-set&set_number=000456&set_entry=";
  EXPECT_EQ(GtSetLinks(setPage, base), QStringList({setPrefix + "000001&format=001", setPrefix + "000002&format=001",
                                                    setPrefix + "000003&format=001"}));
}

TEST(GtPages, NumbersAndFindCodes) {
  // Outer blanks are trimmed and x becomes X, but a number with an inner blank, slash or percent
  // sign is refused whole. "978 711" gives an empty string, not 978711.
  const struct {
    const char* given;
    const char* clean;
  } numbers[] = {{" 7-111-1234x ", "7-111-1234X"}, {"1234-567x", "1234-567X"}, {"978/../x", ""},
                 {"978 711", ""},                  {"978%2F", ""},              {"", ""}};
  for (const auto& n : numbers) EXPECT_EQ(GtCleanNumber(n.given), QString(n.clean)) << n.given;

  TFrame_GT frame;
  EXPECT_EQ(frame.FindCode(), "ISB");
  const struct {
    TWxlx wxlx;
    const char* code;
  } steps[] = {{TWxlx::CnMag, "ISS"}, {TWxlx::UsBook, "ISS"}, {TWxlx::Auto, "ISS"}, {TWxlx::CnBook, "ISB"}};
  // The steps run in this order on one frame, so the ISS expected for UsBook and Auto comes after
  // CnMag has already set it. The last step leaves ISB, which the search address below then
  // carries.
  for (const auto& s : steps) {
    frame.SetWxlx(s.wxlx);
    EXPECT_EQ(frame.FindCode(), QString(s.code));
  }
  frame.SetBase("http://opac.test");
  frame.SetGT_Session("S1");
  EXPECT_EQ(frame.SearchUrl(" 7-111-x "),
            "http://opac.test/F/S1?func=find-m&request=7-111-X&find_code=ISB&FIND_BASE=NLC01");
}

// A local server stands in for the OPAC.
class GtWalkTest : public testing::Test {
 protected:
  void SetUp() override {
    // The order of the tests matters: the two known numbers are answered before the general find-m
    // line, which says not found for any other number. The start page puts ":80" after the base,
    // and the session must still be read from it.
    server.SetHandler([this](const HttpRequestSeen& r) -> HttpAnswer {
      const QByteArray html = "text/html; charset=utf-8";
      const QByteArray base = server.Url("").toUtf8();
      if (r.target == "/F/") return {200, html, "<a href=\"" + base + ":80/F/SESSION42?func=file\">OPAC</a>"};
      if (r.target.contains("func=find-m") && r.target.contains("request=9787111123453"))
        return {200, html, Fixture("gt_single_record.html").replace("{BASE}", base)};
      if (r.target.contains("func=find-m") && r.target.contains("request=9787000000002"))
        return {200, html, Fixture("gt_result_list.html").replace("{BASE}", base)};
      if (r.target.contains("func=find-m")) return {200, html, Fixture("gt_not_found.html")};
      if (r.target.contains("format=001") && !r.target.contains("set_entry=" + emptyEntry))
        return {200, html, Fixture("opac_marc_view.html")};
      if (r.target.contains("format=001")) return {200, html, "<p>暂无记录</p>"};
      return {404, "text/plain", "no"};
    });
    frame.SetBase(server.Url(""));
    frame.OnGetSession = [this](QObject*) { events << "session " + frame.GT_Session(); };
    frame.OnDownSuccess = [this](QObject*, const QString& record) {
      exchange::marc::TMarc marc;
      marc.SetMarc(record);
      events << "record " + marc.GetSubfield("200", 'a').value(0);
    };
    frame.OnNotFound = [this](QObject*, const QString& isbn) { events << "not found " + isbn; };
    frame.OnDownComplete = [this](QObject*) { events << "complete"; };
  }
  // Pumps events in slices of up to 20 ms until "complete" is seen or ten seconds are over.
  // Running out of time is not reported here; the caller's comparison of events shows it.
  void WaitForEnd() {
    for (QDeadlineTimer until(10000); !events.contains("complete") && !until.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  int Requests(const QByteArray& part) const {
    int n = 0;
    for (const HttpRequestSeen& r : server.Seen()) n += r.target.contains(part);
    return n;
  }

  testing_web::LocalServer server;
  TFrame_GT frame;
  QStringList events;
  // No request asks for entry "none", so each record view is answered with a record until a test
  // names a real entry.
  QByteArray emptyEntry = "none";
};

TEST_F(GtWalkTest, ThreeNumbersGiveRecordsAMissAndTheEnd) {
  // One single hit, one list of two and one miss give three records and one "not found". The miss
  // arrives between the first record and the last two, so callbacks need not follow the order of
  // the numbers. The callback gets the number as typed, blanks included, while NotFoundIsbns holds
  // it trimmed with a capital X.
  frame.SetIsbns({"9787111123453", "9787000000002", " 978799999999x "});
  frame.OpenSession();
  WaitForEnd();
  EXPECT_EQ(events, QStringList({"session SESSION42", "record 数据库原理", "not found  978799999999x ",
                                 "record 数据库原理", "record 数据库原理", "complete"}));
  EXPECT_EQ(frame.NotFoundIsbns(), QStringList({"978799999999X"}));
  EXPECT_TRUE(frame.Isbns().isEmpty());
  EXPECT_EQ(Requests("/F/SESSION42?func=find-m&request=9787111123453&find_code=ISB&FIND_BASE=NLC01"), 1);
  EXPECT_EQ(Requests("set_number=000456&set_entry=000001&format=001"), 1);
}

TEST_F(GtWalkTest, ARecordLinkThatNeverGivesARecordIsRetriedAndLeftBehind) {
  // Entry 000002 now answers with a page that has no record. It is asked for three times in all,
  // then the walk goes on to completion without a "not found", as the number did give one record.
  emptyEntry = "000002";
  // With a session set by hand, the walk can start at SearchCurrentIsbn without OpenSession.
  frame.SetGT_Session("SESSION42");
  frame.SetIsbns({"9787000000002"});
  frame.SearchCurrentIsbn();
  WaitForEnd();
  EXPECT_EQ(events, QStringList({"record 数据库原理", "complete"}));
  EXPECT_EQ(Requests("set_entry=000002&format=001"), 3);
}

TEST_F(GtWalkTest, UnfitNumbersAreRefusedAndSilentPagesTimeOut) {
  server.SetSilent(true);
  // Two numbers are sent and each waits 300 ms, which stays well inside the ten seconds of
  // WaitForEnd.
  frame.SetTimeoutMs(300);
  frame.SetGT_Session("SESSION42");
  frame.SetIsbns({"978/../x", "9787111123453", "9787000000002"});
  frame.SearchCurrentIsbn();
  WaitForEnd();
  EXPECT_EQ(events, QStringList({"not found 978/../x", "not found 9787111123453", "not found 9787000000002",
                                 "complete"}));
  // The refused number is still listed in trimmed, upper-case form, not as the empty string
  // GtCleanNumber gives for it.
  EXPECT_EQ(frame.NotFoundIsbns(), QStringList({"978/../X", "9787111123453", "9787000000002"}));
  EXPECT_EQ(server.Seen().size(), 2);  // the unfit number is never sent; a time-out is not retried
}

TEST_F(GtWalkTest, SerialsAreSearchedByIssnAndTheirMissesReported) {
  frame.SetWxlx(TWxlx::CnMag);
  frame.SetGT_Session("SESSION42");
  frame.SetIsbns({"1234-567x"});
  frame.SearchCurrentIsbn();
  WaitForEnd();
  EXPECT_EQ(events, QStringList({"not found 1234-567x", "complete"}));
  EXPECT_EQ(Requests("request=1234-567X&find_code=ISS&FIND_BASE=NLC01"), 1);
}

TEST_F(GtWalkTest, StoppingAWalkEndsItWithoutCompletion) {
  server.SetSilent(true);
  frame.SetGT_Session("SESSION42");
  frame.SetIsbns({"9787111123453"});
  frame.SearchCurrentIsbn();
  // Waits until the request has reached the silent server, so that Stop meets a walk that is
  // really under way.
  for (QDeadlineTimer until(5000); server.Seen().isEmpty() && !until.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(frame.Walking());
  frame.Stop();
  // The walk may need the event loop to wind down, so its end is waited for. None of the callbacks
  // may have fired by then.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.Walking(); }));
  EXPECT_TRUE(events.isEmpty());
}

}  // namespace
