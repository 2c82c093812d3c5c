// Page columns read back from the printed file: where each column's rows begin on the sheet.
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

#include "EngineFixture.h"
#include "platform/print/PdfSink.h"
#include "support/Pictures.h"

using namespace report;

namespace {

struct ColumnStartCase {
  const char* name;
  bool pageHeader;    // a page header band above the rows
  int topMargin;      // design pixels; 0: the printer's
  bool columnHeader;  // a column header band above each column
};

void PrintTo(const ColumnStartCase& c, std::ostream* os) { *os << c.name; }

// Every printed word of a PDF: its page (from 0), left edge and top, in points.
struct PrintedWord {
  int page;
  double x, y;
  QString text;
};

QList<PrintedWord> PrintedWords(const QString& pdf) {
  QProcess text;
  text.start("pdftotext", {"-bbox", pdf, "-"});
  text.waitForFinished(20000);
  const QString html = QString::fromUtf8(text.readAllStandardOutput());
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
  QList<PrintedWord> words;
  int page = -1;
  for (auto m = tag.globalMatch(html); m.hasNext();) {
    const auto w = m.next();
    if (w.captured(1).isEmpty()) {
      ++page;
      continue;
    }
    words.append({page, w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3)});
  }
  return words;
}

class ColumnStartTest : public EngineTest, public ::testing::WithParamInterface<ColumnStartCase> {};

}  // namespace

// A new column starts where the first column's rows started on that page: below the page
// header, the column header or the top margin, never at the sheet's edge.
TEST_P(ColumnStartTest, EveryColumnStartsWhereTheFirstColumnsRowsStarted) {
  const ColumnStartCase& c = GetParam();
  AddBooks(300);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  page.PageColumns = 3;
  page.PageColumnGap = 20;
  if (c.topMargin) page.Margins[1] = c.topMargin;
  if (c.pageHeader) {
    b.AddBand(page, PageHeader, 20, 60);
    b.AddMemo(page, QRect(40, 25, 300, 40), {"页眉"});
  }
  if (c.columnHeader) {
    b.AddBand(page, ColumnHeader, 90, 30);
    b.AddMemo(page, QRect(40, 92, 120, 24), {"栏头"});
  }
  b.AddBand(page, MasterData, 140, 24, "rpDBDataSet1");
  b.AddMemo(page, QRect(40, 142, 120, 20), {"[书籍名称]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  ASSERT_GE(rep.PreparedPages().Count(), 3);
  const QString pdf = dir.filePath("columns.pdf");
  platform::print::PdfSink sink(pdf, 300);
  ASSERT_TRUE(engine::PrintPrepared(rep, sink, QString(), 1, 0, true));
  test_support::KeepFile(pdf, QString("column-start-%1.pdf").arg(c.name));

  // Each page's columns (rows by their left edge) and the top of each column's first row.
  QList<QMap<long, double>> firstRowTop;
  double headerTop = 0;
  int rows = 0;
  for (const PrintedWord& w : PrintedWords(pdf)) {
    while (firstRowTop.size() <= w.page) firstRowTop.append(QMap<long, double>());
    if (w.text == "页眉" || w.text == "栏头") headerTop = std::max(headerTop, w.y);
    if (!w.text.startsWith(u'书')) continue;
    ++rows;
    QMap<long, double>& tops = firstRowTop[w.page];
    const long x = std::lround(w.x);
    tops[x] = tops.contains(x) ? std::min(tops[x], w.y) : w.y;
  }
  EXPECT_EQ(rows, 300) << "every row is on paper";
  ASSERT_FALSE(firstRowTop.isEmpty());
  ASSERT_EQ(firstRowTop[0].size(), 3) << "the first page fills its three columns";
  ASSERT_EQ(firstRowTop[1].size(), 3) << "so does the second";
  for (int p = 0; p < firstRowTop.size(); ++p) {
    const QMap<long, double>& tops = firstRowTop[p];
    if (tops.isEmpty()) continue;
    const double first = tops.first();
    EXPECT_GT(first, headerTop) << "page " << p + 1 << ": the rows start below the headers";
    if (c.topMargin) EXPECT_GT(first, c.topMargin * 72 / kDesignDpi - 1) << "page " << p + 1 << ": below the top margin";
    for (auto it = tops.begin(); it != tops.end(); ++it)
      EXPECT_NEAR(it.value(), first, 0.5) << "page " << p + 1 << ", column at x=" << it.key() << " pt";
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnStartTest,
                         ::testing::Values(ColumnStartCase{"PageHeader", true, 0, false},
                                           ColumnStartCase{"WideTopMargin", false, 150, false},
                                           ColumnStartCase{"HeaderAndMargin", true, 150, false},
                                           ColumnStartCase{"ColumnHeader", true, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });
