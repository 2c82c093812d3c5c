/*
 * Runs whole report builds and checks what comes out, from the records through the prepared pages
 * to paper. Most tests add books, lay out bands and memos, call engine::BuildReport and then read
 * the prepared pages as texts, positions or raw streams. The printing tests pass those pages to
 * engine::PrintPrepared, either with a RecordingSink to count jobs and sheets or with a PdfSink
 * whose file pdftotext and pdfinfo read back, so both tools must be installed. The fixture shares
 * the report, the data and the error list. A build reads the template back, so references to its
 * pages and views must not be used afterwards.
 */
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "EngineFixture.h"
#include "platform/print/PdfSink.h"
#include "platform/print/RecordingSink.h"
#include "support/Pictures.h"

using namespace report;

namespace {

// Counts the data bands that fit on one page: the print area less the footer and 40 pixels above
// the rows, divided by the band height. Integer division drops a band that would fit only in part,
// and dataHeight must not be 0.
int RowsPerPage(const TrpPage& page, int dataHeight, int footerHeight) {
  return (page.PrintAreaBottom() - footerHeight - page.PrintAreaTop() - 40) / dataHeight;
}

}  // namespace

TEST_F(EngineTest, ListOfTwentyFiveBooksFillsPagesInOrderWithPageNumbers) {
  AddBooks(25);
  TrpPage& page = ListTemplate();
  int perPage = RowsPerPage(page, 60, 40);
  // Rounds the division up, so a partly filled last page counts: with 15 rows a page, (25 + 14) /
  // 15 gives 2.
  int expectedPages = (25 + perPage - 1) / perPage;
  // With a single page, the first and last page below would be the same one and the page break
  // would go untested.
  ASSERT_GT(expectedPages, 1);

  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  ASSERT_EQ(rep.PreparedPages().Count(), expectedPages);
  QStringList first = PageTexts(0);
  // The title must be the first object on the page, not merely present, so this also checks the
  // printing order.
  EXPECT_EQ(first.first(), "图书清单");
  EXPECT_TRUE(first.contains("书01"));
  EXPECT_TRUE(first.contains("10.50"));
  EXPECT_TRUE(first.contains("第1页"));
  QStringList last = PageTexts(expectedPages - 1);
  EXPECT_TRUE(last.contains("书25"));
  EXPECT_TRUE(last.contains("22.50"));
  EXPECT_TRUE(last.contains(QString("第%1页").arg(expectedPages)));
  // Every record printed exactly once, each below the previous one on its page.
  int books = 0;
  for (int i = 0; i < rep.PreparedPages().Count(); ++i) {
    TrpPage* p = rep.PreparedPages().ObjectsToPage(i);
    // Starts again on each page because tops are measured per page; -1 lets a row at the very top
    // pass the strict comparison.
    int lastTop = -1;
    for (int j = 0; j < p->Count(); ++j) {
      // Only the rows' names begin with 书. The title 图书清单 holds the character but does not start
      // with it, so it is not counted.
      if (!p->At(j)->Memo.join("").startsWith("书")) continue;
      ++books;
      EXPECT_GT(p->At(j)->Top, lastTop);
      EXPECT_LE(p->At(j)->Top + p->At(j)->Height, p->PrintAreaBottom());
      lastTop = p->At(j)->Top;
    }
  }
  EXPECT_EQ(books, 25);
  EXPECT_TRUE(errors.isEmpty());
}

// The handler alters a template object while the build runs. If that change stayed in the
// template, the second build would start from different objects than the first.
TEST_F(EngineTest, SecondBuildGivesTheSamePagesBecauseTheTemplateIsRestored) {
  AddBooks(5);
  ListTemplate();
  rep.OnBeforePrint = [](QStringList& lines, TrpView& view) {
    if (view.Name == "Memo1") view.Memo = QStringList{"changed"};  // a build-time change
  };
  ASSERT_TRUE(engine::BuildReport(rep));
  // Held by value, because the second build replaces the prepared pages it came from.
  QByteArray firstBuild = rep.PreparedPages().PageAt(0).PageStream;
  ASSERT_TRUE(engine::BuildReport(rep));
  EXPECT_EQ(rep.PreparedPages().PageAt(0).PageStream, firstBuild);
  // Looked up by name after the build, since the template's objects may have been replaced; the
  // handler's text must be gone.
  EXPECT_EQ(rep.ObjectByName("Memo1")->Memo, QStringList{"图书清单"});
}

TEST_F(EngineTest, BeforePrintLinesPrintAsTheyAreAndGetValueWins) {
  AddBooks(2);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 40, 30, "rpDBDataSet1");
  b.AddMemo(page, QRect(40, 42, 300, 24), {"[书籍名称]"}).Name = "Memo16";
  b.AddMemo(page, QRect(360, 42, 200, 24), {"[分类]"});
  rep.OnBeforePrint = [](QStringList& lines, TrpView& view) {
    // The replacement looks like an expression on purpose: if the engine expanded lines after the
    // handler, the brackets would not survive to the page.
    if (view.Name == "Memo16") lines = QStringList{"[不展开]"};
  };
  rep.OnGetValue = [](const QString& name, QVariant& value) {
    // 分类 is also a field of the data set (A and B in the group test), so 甲 on the page shows that
    // the handler takes precedence over the field.
    if (name == "分类") value = "甲";
  };
  ASSERT_TRUE(engine::BuildReport(rep));
  QStringList texts = PageTexts(0);
  // One for each of the two records, so neither handler's effect is limited to the first row.
  EXPECT_EQ(texts.count("[不展开]"), 2);
  EXPECT_EQ(texts.count("甲"), 2);
}

TEST_F(EngineTest, GroupFooterShowsTheLastRecordOfItsGroupAndItsSum) {
  AddBooks(6);  // A: books 1-3, B: books 4-6
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  // The group's condition: a change in its value from one record to the next closes one group and
  // opens another.
  b.AddBand(page, GroupHeader, 40, 30).FormatText = "[分类]";
  b.AddMemo(page, QRect(40, 42, 300, 24), {"组 [分类]"});
  b.AddBand(page, MasterData, 80, 30, "rpDBDataSet1");
  b.AddMemo(page, QRect(40, 82, 300, 24), {"[书籍名称]"});
  b.AddBand(page, GroupFooter, 120, 30);
  // The end of a group shows only once the next record has been reached, yet the footer must still
  // print 书03 and not 书04. The sum must also start again for each group: B gives 37.5, where a
  // running total would give 33 + 37.5 = 70.5.
  b.AddMemo(page, QRect(40, 122, 400, 24), {"末 [书籍名称] 合计 [SUM([书籍价格])]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  QStringList texts = PageTexts(0);
  QStringList expected = {"组 A", "书01", "书02", "书03", "末 书03 合计 33", "组 B", "书04", "书05", "书06",
                          "末 书06 合计 37.5"};
  // Compares the whole list, so the order of the bands and the absence of extra objects are
  // checked together.
  EXPECT_EQ(texts, expected);
}

TEST_F(EngineTest, PageFooterFlagsDecideFirstAndLastPage) {
  AddBooks(25);
  ListTemplate();
  auto* footer = static_cast<TrpBandView*>(rep.ObjectByName("Band3"));
  // Stops here if Band3 is another band, as clearing its flags would then prove nothing about page
  // footers.
  ASSERT_EQ(footer->BandType(), PageFooter);
  footer->Flags &= ~(bfOnFirstPage | bfOnLastPage);
  ASSERT_TRUE(engine::BuildReport(rep));
  int count = rep.PreparedPages().Count();
  // The first and last page must be different pages for the two flags to be seen apart.
  ASSERT_GE(count, 2);
  EXPECT_FALSE(PageTexts(0).contains("第1页"));
  EXPECT_FALSE(PageTexts(count - 1).contains(QString("第%1页").arg(count)));
}

TEST_F(EngineTest, ExpressionErrorFailsTheBuildWithOneMessageAndNoPages) {
  AddBooks(3);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 40, 30, "rpDBDataSet1");
  // Multiplying a text by a number fails when the memo is evaluated, that is, during the build and
  // not before it.
  b.AddMemo(page, QRect(40, 42, 300, 24), {"[1 + 'x' * 2]"});
  EXPECT_FALSE(engine::BuildReport(rep));
  EXPECT_EQ(rep.PreparedPages().Count(), 0);
  // Three records would each fail in the same way; one message shows that the build stops at the
  // first.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("计算时发生错误"));
  // The object that failed: its text and its name.
  EXPECT_TRUE(errors[0].contains("[1 + 'x' * 2]")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains("Memo1")) << errors[0].toStdString();
}

// On the second of two report pages, the page's script or an object's, one that cannot be compiled
// or one that fails as it runs: one message saying the page as the designer's tab names it (the
// subreport that prints it, else 页 and its number), the object, and no page.
TEST_F(EngineTest, AScriptOfTheSecondPageThatFailsSaysItsPageAsTheDesignerShowsIt) {
  AddBooks(30);
  // The first script has no value after := and cannot be compiled; the second compiles and fails
  // only when the multiplication runs.
  const QStringList unreadable{"begin X := ; end"}, failing{"begin X := 1 + 'x' * 2; end"};
  struct Case {
    bool bySubreport, object;
    QStringList script;
  } cases[] = {{false, false, unreadable}, {false, false, failing}, {false, true, unreadable},
               {false, true, failing},     {true, false, unreadable}, {true, true, unreadable},
               {true, true, failing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2 %3")
                     .arg(c.bySubreport ? "subreport's page" : "second page", c.object ? "object" : "page",
                          c.script.join(""))
                     .toStdString());
    // Each case builds its own template, and errors is emptied so that the count of one below
    // belongs to this case alone.
    rep.Clear();
    errors.clear();
    TrpPage& first = ListTemplate();
    TemplateBuilder b(rep);
    if (c.bySubreport) {
      b.AddBand(first, ReportTitle, 160, 30);
      // SubPage counts from 0, so 1 is the page added next; the subreport refers to it before it
      // exists.
      b.Add<TrpSubReportView>(first, QRect(40, 162, 300, 20)).SubPage = 1;
    }
    TrpPage& second = b.AddPage();
    b.AddBand(second, MasterData, 80, 60, "rpDBDataSet1");
    TrpView& memo = b.AddMemo(second, QRect(40, 85, 300, 24), {"二[书籍名称]"});
    (c.object ? memo.Script : second.Script) = c.script;
    const QString name = memo.Name;  // the build reads its template back
    // A page printed by a subreport goes by the subreport's name; otherwise its number counts from
    // 1.
    const QString page = c.bySubreport ? "SubReport1" : "页2";
    EXPECT_FALSE(engine::BuildReport(rep));
    EXPECT_EQ(rep.PreparedPages().Count(), 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("计算时发生错误")) << errors[0].toStdString();
    // The line end closes the match, so a longer name that merely begins like this one would not
    // pass.
    EXPECT_TRUE(errors[0].contains("页: " + page + "\r\n")) << errors[0].toStdString();
    // Checks both ways: an object's script must name the object, and a page's script must not name
    // one.
    EXPECT_EQ(errors[0].contains("对象: " + name), c.object) << errors[0].toStdString();
  }
}

TEST_F(EngineTest, PreparedFileKeepsPagesAndADamagedFileLosesNothingElse) {
  AddBooks(25);
  ListTemplate();
  ASSERT_TRUE(engine::BuildReport(rep));
  QString file = dir.filePath("list.rpp");
  ASSERT_TRUE(rep.SavePreparedFile(file));
  TrpReport other;
  ASSERT_TRUE(other.LoadPreparedFile(file));
  ASSERT_EQ(other.PreparedPages().Count(), rep.PreparedPages().Count());
  for (int i = 0; i < other.PreparedPages().Count(); ++i) {
    EXPECT_EQ(other.PreparedPages().PageAt(i).PageStream, rep.PreparedPages().PageAt(i).PageStream);
    // The paper is kept beside the stream, so equal streams alone would not show that it was
    // saved.
    EXPECT_EQ(other.PreparedPages().PageAt(i).PaperSize, 9);
  }

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  f.close();
  // Two kinds of damage: a real file that breaks off halfway, and below it a file that was never a
  // prepared report.
  QFile cut(dir.filePath("cut.rpp"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes.left(bytes.size() / 2));
  // Closing writes out what QFile still buffers; otherwise the load could find even less than the
  // intended half.
  cut.close();
  QFile text(dir.filePath("text.rpp"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a report\n");
  text.close();
  // A failed load keeps the pages already loaded, page by page.
  for (const QString& damaged : {cut.fileName(), text.fileName()}) {
    // Emptied for each file, so that each failed load must account for exactly one message.
    errors.clear();
    EXPECT_FALSE(other.LoadPreparedFile(damaged));
    ASSERT_EQ(other.PreparedPages().Count(), rep.PreparedPages().Count()) << damaged.toStdString();
    for (int i = 0; i < other.PreparedPages().Count(); ++i)
      EXPECT_EQ(other.PreparedPages().PageAt(i).PageStream, rep.PreparedPages().PageAt(i).PageStream);
    EXPECT_EQ(errors.size(), 1);
  }
}

// The second argument is the number of pages, which closes an open range: "4-" with 8 pages gives
// 4 to 8. A reversed range and an empty text both succeed with no pages, while a part that is not
// a number makes the whole list fail.
TEST(PageList, ParsesRangesOpenEndsAndBlanks) {
  struct Case {
    const char* text;
    QList<int> pages;
  } cases[] = {{"1,3,5-7", {1, 3, 5, 6, 7}}, {"4-", {4, 5, 6, 7, 8}}, {"7-5", {}},
               {" 2 , 4 ", {2, 4}},        {"", {}}};
  for (const Case& c : cases) {
    QList<int> pages;
    EXPECT_TRUE(ParsePageList(c.text, 8, &pages)) << c.text;
    EXPECT_EQ(pages, c.pages) << c.text;
  }
  QList<int> pages;
  EXPECT_FALSE(ParsePageList("1,x", 8, &pages));
}

TEST_F(EngineTest, PrintingHonoursPageListOddPagesAndCopies) {
  AddBooks(5);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  // A new page for each record makes page n hold book n, so page choices can be checked by simple
  // counts.
  b.AddBand(page, MasterData, 40, 30, "rpDBDataSet1").Flags |= bfFormNewPage;
  b.AddMemo(page, QRect(40, 42, 300, 24), {"[书籍名称]"});
  ASSERT_TRUE(engine::BuildReport(rep));
  ASSERT_EQ(rep.PreparedPages().Count(), 5);

  platform::print::RecordingSink odd;
  // After the page list come the number of copies, the choice of pages (0 all, 1 odd) and whether
  // to collate. Odd goes by the report's page number: 2-4 leaves page 3, whereas counting places
  // within the list would leave pages 2 and 4.
  ASSERT_TRUE(engine::PrintPrepared(rep, odd, "2-4", 1, 1, false));
  ASSERT_EQ(odd.Jobs().size(), 1u);
  EXPECT_EQ(odd.Jobs()[0].pages.size(), 1u);  // page 3 only

  platform::print::RecordingSink uncollated;
  // Uncollated copies are written out as pages, 2 x 3 = 6, so the job itself must ask for one copy
  // or the sheets would multiply again.
  ASSERT_TRUE(engine::PrintPrepared(rep, uncollated, "1-2", 3, 0, false));
  EXPECT_EQ(uncollated.Jobs()[0].pages.size(), 6u);
  EXPECT_EQ(uncollated.Jobs()[0].job.copies, 1);

  platform::print::RecordingSink collated;
  // Collated copies on one paper are left to the device: each page is sent once and the job asks
  // for three copies.
  ASSERT_TRUE(engine::PrintPrepared(rep, collated, "1-2", 3, 0, true));
  EXPECT_EQ(collated.Jobs()[0].pages.size(), 2u);
  EXPECT_EQ(collated.Jobs()[0].job.copies, 3);

  platform::print::RecordingSink bad;
  EXPECT_FALSE(engine::PrintPrepared(rep, bad, "1,a", 1, 0, false));
  // The list is checked before a job begins, so a bad one leaves nothing half printed.
  EXPECT_TRUE(bad.Jobs().empty());
}

// Collated copies of a report on two papers come copy by copy, each whole (1 2 3, 1 2 3), never
// ordered by paper; uncollated copies keep each page's copies together.
TEST_F(EngineTest, CollatedCopiesOfTwoPapersComeCopyByCopy) {
  AddBooks(3);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 40, 30, "rpDBDataSet1").Flags |= bfFormNewPage;
  b.AddMemo(page, QRect(40, 42, 300, 24), {"[书籍名称]"});
  ASSERT_TRUE(engine::BuildReport(rep));
  ASSERT_EQ(rep.PreparedPages().Count(), 3);
  rep.PreparedPages().PageAt(1).PaperSize = 11;  // page 2 on A5
  // Reads a PDF back as one text per page. pdftotext ends each page with a form feed, which is
  // where the output is split; pages without text are dropped. If the tool does not run, the list
  // is empty and the comparison fails.
  const auto texts = [&](const QString& file) {
    QProcess text;
    text.start("pdftotext", {file, "-"});
    text.waitForFinished(20000);
    QStringList out = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    for (QString& t : out) t = t.trimmed();
    out.removeAll(QString());
    return out;
  };
  const QString pdf = dir.filePath("copies.pdf");
  {
    // Both runs write to the same path, so each sink lives in its own block and is gone before the
    // file is read.
    platform::print::PdfSink sink(pdf, 150);
    ASSERT_TRUE(engine::PrintPrepared(rep, sink, QString(), 2, 0, true));
  }
  EXPECT_EQ(texts(pdf), (QStringList{"书01", "书02", "书03", "书01", "书02", "书03"}));
  {
    platform::print::PdfSink sink(pdf, 150);
    ASSERT_TRUE(engine::PrintPrepared(rep, sink, QString(), 2, 0, false));
  }
  EXPECT_EQ(texts(pdf), (QStringList{"书01", "书01", "书02", "书02", "书03", "书03"}));

  // A device that changes paper only between jobs gets one job per run of one paper, in copy
  // order, each asking for one copy.
  platform::print::RecordingSink device;
  // Two copies give the papers 9 11 9, 9 11 9. Page 3 of the first copy and page 1 of the second
  // share a paper and meet, so they form one job of two sheets: five jobs with 1, 1, 2, 1 and 1
  // sheets.
  ASSERT_TRUE(engine::PrintPrepared(rep, device, QString(), 2, 0, true));
  QList<int> papers, sheets;
  for (const auto& job : device.Jobs()) {
    // The copies are already written out as pages here, so a larger count would print them again.
    EXPECT_EQ(job.job.copies, 1);
    papers << job.job.paper.paperCode;
    sheets << static_cast<int>(job.pages.size());
  }
  EXPECT_EQ(papers, (QList<int>{9, 11, 9, 11, 9}));
  EXPECT_EQ(sheets, (QList<int>{1, 1, 2, 1, 1}));
}

TEST_F(EngineTest, PdfOfTheListReadsBackNamesPricesAndPageNumbers) {
  AddBooks(25);
  ListTemplate();
  ASSERT_TRUE(engine::BuildReport(rep));
  QString pdf = dir.filePath("list.pdf");
  platform::print::PdfSink sink(pdf, 300);
  ASSERT_TRUE(engine::PrintPrepared(rep, sink, QString(), 1, 0, true));
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  QString out = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* s : {"图书清单", "书01", "10.50", "书25", "22.50"})
    EXPECT_TRUE(out.contains(QString::fromUtf8(s))) << s << "\n" << out.toStdString();
  // The CJK font maps 页 to the same glyph as its radical form, which the extractor may return.
  for (int n : {1, 2}) EXPECT_TRUE(out.contains(QRegularExpression(QString("第%1[页⻚]").arg(n)))) << n;
  test_support::KeepFile(pdf, "book-list.pdf");
}

TEST_F(EngineTest, StreamedPdfHoldsTheChosenPagesOnTheirOwnPaper) {
  AddBooks(7);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 40, 30, "rpDBDataSet1").Flags |= bfFormNewPage;
  b.AddMemo(page, QRect(40, 42, 300, 24), {"[书籍名称]"});
  ASSERT_TRUE(engine::BuildReport(rep));
  ASSERT_EQ(rep.PreparedPages().Count(), 7);
  // Page 6 on A5 landscape: the streamed file changes paper inside the one job.
  rep.PreparedPages().PageAt(5).PaperSize = 11;
  // Set on the prepared page after the build, so only printing sees the change and the layout
  // stays as it was.
  rep.PreparedPages().PageAt(5).Orientation = 1;
  auto pages = [&](const QString& file) {
    QProcess text;
    text.start("pdftotext", {file, "-"});
    text.waitForFinished(20000);
    QStringList out = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    for (QString& s : out) s = s.trimmed();
    out.removeAll(QString());
    return out;
  };
  struct Case {
    const char* list;
    int choice;
    QStringList texts;
  } cases[] = {{"1,3,5-7", 0, {"书01", "书03", "书05", "书06", "书07"}}, {"", 1, {"书01", "书03", "书05", "书07"}}};
  // The second case has an empty list, which stands for all pages; the odd choice then leaves 1,
  // 3, 5 and 7.
  for (const Case& c : cases) {
    QString pdf = dir.filePath("chosen.pdf");
    platform::print::PdfSink sink(pdf, 150, platform::print::PdfSink::Streamed);
    ASSERT_TRUE(engine::PrintPrepared(rep, sink, c.list, 1, c.choice, true)) << c.list;
    EXPECT_EQ(pages(pdf), c.texts) << c.list;
    // Only the first case prints page 6, the one on the other paper; the odd choice skips it.
    if (c.choice != 0) continue;
    QProcess info;
    // The file numbers its own pages: from 1, 3, 5, 6, 7 the third is the report's page 5 and the
    // fourth its page 6. A5 landscape is as wide as A4 portrait, so only the heights, 842 and 420
    // points, tell them apart.
    info.start("pdfinfo", {"-f", "3", "-l", "4", pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    QString sizes = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(sizes.contains(QRegularExpression("Page +3 size: +595 x 842"))) << sizes.toStdString();
    EXPECT_TRUE(sizes.contains(QRegularExpression("Page +4 size: +595 x 420"))) << sizes.toStdString();
  }
}

// The script moves CURY before it asks for the page. The new page must keep that position instead
// of starting the band at its own top.
TEST_F(EngineTest, AScriptThatMovesCuryAndAsksForANewPageGoesOnThereOnTheNewPage) {
  AddBooks(3);
  TrpPage& page = ListTemplate();
  // The second record's band: to the place 300 and on a new page.
  for (int i = 0; i < page.Count(); ++i)
    if (auto* band = dynamic_cast<TrpBandView*>(page.At(i)); band && band->BandType() == MasterData)
      band->Script = QStringList{"if [LINE#] = 2 then", "begin", "CURY := 300;", "NEWPAGE;", "end"};
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  ASSERT_EQ(rep.PreparedPages().Count(), 2);
  TrpPage* second = rep.PreparedPages().ObjectsToPage(1);
  // Stays -1 if 书02 is not on the second page, which fails the comparison below.
  int top = -1;
  for (int j = 0; j < second->Count(); ++j)
    if (second->At(j)->Memo.join("").remove(QChar(1)) == "书02") top = second->At(j)->Top;
  EXPECT_EQ(top, 300 + 5);  // the band at 300, its text 5 pixels down
}

TEST_F(EngineTest, ADataSetPrintedFromItsCurrentRowIsBackThereAfterTheBuild) {
  AddBooks(5);
  ListTemplate();
  query.Open();
  // The query is opened and moved before the build, because rbCurrent takes the row it stands on
  // as the first to print.
  query.SetRecNo(3);
  rp.RangeBegin = report::script::rbCurrent;
  ASSERT_TRUE(report::engine::BuildReport(rep)) << errors.join("\n").toStdString();
  const QStringList texts = PageTexts(0);
  // 书02 shows that the rows before the current one are skipped; 书05 shows that the range still
  // runs to the end.
  EXPECT_FALSE(texts.contains("书02"));
  EXPECT_TRUE(texts.contains("书03"));
  EXPECT_TRUE(texts.contains("书05"));
  // The window that showed row 3 still shows it.
  EXPECT_EQ(query.RecNo(), 3);
}

TEST_F(EngineTest, EveryPageOfTwoColumnsStartsInItsFirstColumnAndKeepsItsRowsOnTheSheet) {
  // Enough rows to fill both columns over several pages, so the change from a full page to the
  // next is tested more than once.
  AddBooks(200);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  page.PageColumns = 2;
  page.PageColumnGap = 20;
  b.AddBand(page, MasterData, 80, 24, "rpDBDataSet1");
  b.AddMemo(page, QRect(40, 82, 120, 20), {"[书籍名称]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  ASSERT_GE(rep.PreparedPages().Count(), 3);
  const QString pdf = dir.filePath("columns.pdf");
  platform::print::PdfSink sink(pdf, 300);
  ASSERT_TRUE(engine::PrintPrepared(rep, sink, QString(), 1, 0, true));
  test_support::KeepFile(pdf, "two-columns.pdf");

  // Where each row landed: its page and the left edge of its text, from the printed file.
  QProcess text;
  text.start("pdftotext", {"-bbox", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString html = QString::fromUtf8(text.readAllStandardOutput());
  // Matches either a page tag, which fills only the first group, or a word, which fills the other
  // three: left edge, right edge and text. One pass thus meets the words right after the page they
  // belong to.
  static const QRegularExpression tag(
      R"re(<page width="([\d.]+)"|<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  QMap<QString, int> pageOf;
  QList<QSet<int>> columnsOf;  // the rows' left edges on each page, in points
  double width = 0;
  for (auto m = tag.globalMatch(html); m.hasNext();) {
    const auto w = m.next();
    if (!w.captured(1).isEmpty()) {
      // The width holds for the words that follow, until the next page tag.
      width = w.captured(1).toDouble();
      columnsOf.append(QSet<int>());
      continue;
    }
    const QString row = w.captured(4);
    if (!row.startsWith(u'书') || columnsOf.isEmpty()) continue;
    EXPECT_FALSE(pageOf.contains(row)) << row.toStdString() << " printed twice";
    // The size of columnsOf is the current page's number, counted from 1, because its entry was
    // added at the page tag.
    pageOf[row] = static_cast<int>(columnsOf.size());
    // Rounded to whole points, so tiny differences between rows of one column do not count as
    // further columns.
    columnsOf.last().insert(static_cast<int>(std::lround(w.captured(2).toDouble())));
    EXPECT_LE(w.captured(3).toDouble(), width) << row.toStdString() << " runs off the sheet";
  }
  EXPECT_EQ(pageOf.size(), 200) << "every row is on paper";
  ASSERT_GE(columnsOf.size(), 3);
  EXPECT_EQ(columnsOf[0].size(), 2);
  // The last page may fill only one column, so equal sets are not required: its edges must be
  // among the first page's, and the leftmost of those must be in use.
  for (int p = 1; p < columnsOf.size(); ++p) {
    EXPECT_TRUE(columnsOf[0].contains(columnsOf[p])) << "page " << p + 1 << " prints in the first page's columns";
    EXPECT_TRUE(columnsOf[p].contains(*std::min_element(columnsOf[0].begin(), columnsOf[0].end())))
        << "page " << p + 1 << " starts in its first column";
  }
  // Rows run down the first column, then the second, page after page.
  EXPECT_EQ(pageOf.value("书01"), 1);
  // With the first row on page 1 and the last on the final page, no trailing page is without rows.
  EXPECT_EQ(pageOf.value("书200"), static_cast<int>(columnsOf.size()));
}
