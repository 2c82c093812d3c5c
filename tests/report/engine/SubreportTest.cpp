// Subreports side by side and the band under them.
#include "EngineFixture.h"

using namespace report;

TEST_F(EngineTest, TwoSubreportsSideBySideContinueTogether) {
  TemplateBuilder b(rep);
  TrpPage& main = b.AddPage();
  b.AddBand(main, ReportTitle, 20, 60);
  b.AddMemo(main, QRect(40, 22, 300, 20), {"标题"});
  // SubPage counts template pages from 0: main is 0, so the pages added in the loop further down
  // become 1 for the left list and 2 for the right.
  b.Add<TrpSubReportView>(main, QRect(40, 50, 300, 20)).SubPage = 1;
  b.Add<TrpSubReportView>(main, QRect(400, 50, 300, 20)).SubPage = 2;
  b.AddBand(main, ReportSummary, 120, 30);
  b.AddMemo(main, QRect(40, 122, 300, 20), {"下面"});
  b.AddBand(main, PageHeader, 200, 30);
  b.AddMemo(main, QRect(40, 202, 300, 20), {"页眉[PAGE#]"});
  // The band's data set is given as a plain number, which sets how many rows it prints. The
  // unequal counts, 60 and 40, make the right list end first.
  for (auto [count, text] : {std::pair{"60", "左"}, std::pair{"40", "右"}}) {
    TrpPage& sub = b.AddPage();
    b.AddBand(sub, MasterData, 20, 30, count);
    b.AddMemo(sub, QRect(0, 22, 200, 20), {QString(text) + "[LINE#]"});
  }
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  int count = rep.PreparedPages().Count();
  ASSERT_GE(count, 2);
  QStringList left, right;
  int lastLeftPage = -1, lastRightPage = -1, summaryPage = -1, summaryTop = 0, lowest = 0;
  for (int i = 0; i < count; ++i) {
    TrpPage* p = rep.PreparedPages().ObjectsToPage(i);
    for (int j = 0; j < p->Count(); ++j) {
      TrpView* v = p->At(j);
      QString t = v->Memo.join("");
      EXPECT_LE(v->Top + v->Height, p->PrintAreaBottom()) << t.toStdString();
      if (t.startsWith("左")) {
        left << t;
        // 350 lies between the subreport boxes at 40 and 400, so the check tells the columns apart
        // although both lists place their memo at 0 on their own page.
        EXPECT_LT(v->Left, 350);
        lastLeftPage = i;
        // Overwritten by each left row, so after the loops it holds the bottom of the last one
        // met, which the summary has to clear.
        lowest = v->Top + v->Height;
      } else if (t.startsWith("右")) {
        right << t;
        EXPECT_GE(v->Left, 350);
        lastRightPage = i;
      } else if (t == "下面") {
        summaryPage = i;
        summaryTop = v->Top;
      }
    }
    if (i > 0) EXPECT_TRUE(PageTexts(i).contains(QString("页眉%1").arg(i + 1))) << i;
  }
  QStringList wantLeft, wantRight;
  for (int i = 1; i <= 60; ++i) wantLeft << QString("左%1").arg(i);
  for (int i = 1; i <= 40; ++i) wantRight << QString("右%1").arg(i);
  EXPECT_EQ(left, wantLeft);
  EXPECT_EQ(right, wantRight);
  // Both started on the first page and went on together; the summary follows the longer one.
  EXPECT_TRUE(PageTexts(0).contains("左1") && PageTexts(0).contains("右1"));
  QString second = PageTexts(1).join(" ");
  // Finding both characters on the second page shows that neither list waited for the other to
  // finish.
  EXPECT_TRUE(second.contains("左") && second.contains("右")) << second.toStdString();
  EXPECT_GT(lastLeftPage, 0);
  EXPECT_LE(lastRightPage, lastLeftPage);
  // This has to hold for the next check to mean anything, since tops can only be compared on the
  // same page.
  EXPECT_EQ(summaryPage, lastLeftPage);
  EXPECT_GE(summaryTop, lowest);
}

// Expects depth-first order: 外1, then 内1 to 内50, then 外2 and its own 50 rows, 153 texts in all.
TEST_F(EngineTest, ASubreportInsideASubreportGoesOnOverPageEnds) {
  TemplateBuilder b(rep);
  TrpPage& main = b.AddPage();
  b.AddBand(main, ReportTitle, 20, 40);
  b.Add<TrpSubReportView>(main, QRect(40, 30, 300, 20)).SubPage = 1;
  // Each of three outer rows shows an inner list of 50 rows, longer than a page.
  TrpPage& outer = b.AddPage();
  b.AddBand(outer, MasterData, 20, 50, "3");
  b.AddMemo(outer, QRect(0, 22, 200, 20), {"外[LINE#]"});
  b.Add<TrpSubReportView>(outer, QRect(20, 44, 200, 20)).SubPage = 2;
  TrpPage& inner = b.AddPage();
  b.AddBand(inner, MasterData, 20, 24, "50");
  b.AddMemo(inner, QRect(0, 22, 200, 20), {"内[LINE#]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  QStringList seen, want;
  for (int o = 1; o <= 3; ++o) {
    want << QString("外%1").arg(o);
    for (int i = 1; i <= 50; ++i) want << QString("内%1").arg(i);
  }
  for (int i = 0; i < rep.PreparedPages().Count(); ++i) {
    TrpPage* p = rep.PreparedPages().ObjectsToPage(i);
    QList<QPair<int, QString>> rows;
    for (int j = 0; j < p->Count(); ++j) {
      TrpView* v = p->At(j);
      const QString t = v->Memo.join("");
      if (!t.startsWith("外") && !t.startsWith("内")) continue;
      EXPECT_LE(v->Top + v->Height, p->PrintAreaBottom()) << t.toStdString();
      rows << qMakePair(v->Top, t);
    }
    // Objects need not be stored from top to bottom, so they are sorted by position to give
    // reading order. Sorting is done page by page because Top starts again on each page, and a
    // stable sort keeps stored order for equal tops.
    std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& r : rows) seen << r.second;
  }
  EXPECT_EQ(seen, want);
  EXPECT_GE(rep.PreparedPages().Count(), 3);
}

// A loop has to be refused as a whole: BuildReport returns false, no prepared page remains and
// exactly one message is given.
TEST_F(EngineTest, SubreportsThatShowEachOtherFailTheBuildNamingTheLoop) {
  // Each case: for each template page, the pages its subreports show; the loop the message names.
  struct Case {
    // Targets count pages from 0 while the message counts from 1. In the third case page 0 shows 1
    // and 2 through S1 and S2, page 2 shows 3 through S3 and page 3 shows 2 through S4. The loop
    // is therefore 第3页 to 第4页 and back, without the page that leads into it.
    std::vector<std::vector<int>> shows;
    const char* loop;
  } cases[] = {
      {{{1}, {0}}, "第1页 S1 → 第2页 S2 → 第1页"},
      {{{1}, {2}, {1}}, "第2页 S2 → 第3页 S3 → 第2页"},
      {{{1, 2}, {}, {3}, {2}}, "第3页 S3 → 第4页 S4 → 第3页"},
  };
  for (const Case& c : cases) {
    rep.Clear();
    // Messages from the previous case would otherwise break the count of one checked below.
    errors.clear();
    TemplateBuilder b(rep);
    int named = 0;
    std::vector<TrpPage*> pages;
    for (size_t i = 0; i < c.shows.size(); ++i) pages.push_back(&b.AddPage());
    for (size_t i = 0; i < c.shows.size(); ++i) {
      b.AddBand(*pages[i], MasterData, 20, 60, "2");
      b.AddMemo(*pages[i], QRect(0, 22, 200, 20), {"行[LINE#]"});
      for (int target : c.shows[i]) {
        auto& s = b.Add<TrpSubReportView>(*pages[i], QRect(0, 44, 200, 20));
        s.SubPage = target;
        // Numbering runs on across pages, so a subreport's name follows from its place in the
        // whole table, not on its page.
        s.Name = QString("S%1").arg(++named);
      }
    }
    EXPECT_FALSE(engine::BuildReport(rep)) << c.loop;
    EXPECT_EQ(rep.PreparedPages().Count(), 0) << c.loop;
    // Stops the test here when there is no message, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1) << c.loop;
    EXPECT_TRUE(errors[0].contains("子报表互相引用")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.loop))) << errors[0].toStdString();
  }
}
