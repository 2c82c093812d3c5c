// Export of prepared pages: text and Excel keep the rows and columns of a list, the web page
// keeps every object at its place.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QMap>
#include <QtEndian>
#include "platform/print/FixedCatalogue.h"
#include "platform/text/Gbk.h"
#include "report/EngineState.h"
#include "report/Printer.h"
#include "report/TemplateBuilder.h"
#include "report/engine/ReportBuild.h"
#include "report/export/ExportFilter.h"
#include "support/Pictures.h"

using namespace report;

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
    ResetEnginePrinter();
    SetErrorBoxHook([this](const QString& text, const QString&) { errors << text; });
    // A title, then 40 rows of two columns: two pages.
    TemplateBuilder b(report);
    TrpPage& page = b.AddPage();
    b.AddBand(page, PageHeader, 0, 40);
    b.AddMemo(page, QRect(10, 5, 100, 20), {"书名"});
    b.AddMemo(page, QRect(200, 5, 80, 20), {"价格"});
    b.AddLine(page, QRect(10, 30, 300, 0));
    b.AddBand(page, MasterData, 50, 30, "40");
    b.AddMemo(page, QRect(10, 55, 150, 20), {"第[LINE#]本"});
    b.AddMemo(page, QRect(200, 55, 80, 20), {"[LINE#]"});
    ASSERT_TRUE(engine::BuildReport(report)) << errors.join("\n").toStdString();
    ASSERT_EQ(report.PreparedPages().Count(), 2);
  }
  void TearDown() override {
    SetErrorBoxHook(nullptr);
    platform::print::SetCatalogue(nullptr);
    ResetEnginePrinter();
    ActiveReport = nullptr;
  }
  QByteArray Export(const QString& name) {
    const QString file = dir.filePath(name);
    TrpExportFilter* filter = ExportFilterFor(file);
    EXPECT_NE(filter, nullptr) << name.toStdString();
    if (!filter) return {};
    EXPECT_TRUE(ExportPrepared(report, *filter, file));
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

  QTemporaryDir dir;
  TrpReport report;
  QStringList errors;
};

TEST_F(ExportTest, TextKeepsRowsAndColumnsPageAfterPage) {
  const QStringList pages = platform::text::FromGbk(Export("list.txt")).split('\f');
  ASSERT_EQ(pages.size(), 2);
  const QStringList lines = pages[0].split("\r\n", Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8(" 书名"))) << lines[0].toStdString();
  EXPECT_EQ(lines[1].simplified(), QString::fromUtf8("第1本 1"));
  // The second column starts where the heading's does (wide characters take two columns).
  auto column = [](const QString& line, int index) {
    int w = 0;
    for (int i = 0; i < index; ++i) w += line[i].unicode() >= 0x1100 ? 2 : 1;
    return w;
  };
  EXPECT_EQ(column(lines[1], lines[1].lastIndexOf('1')), column(lines[0], lines[0].indexOf(QString::fromUtf8("价"))));
  EXPECT_TRUE(pages[1].contains(QString::fromUtf8("第40本")));
}

// A name with a character beyond GBK (common in personal names) stays in the prepared pages that
// are previewed and printed, and the text export writes it whole as the grid's does: GB18030,
// GBK's own bytes for everything GBK holds.
TEST_F(ExportTest, TextKeepsCharactersBeyondTheCodePage) {
  TrpReport names;
  TemplateBuilder b(names);
  TrpPage& page = b.AddPage();
  b.AddBand(page, PageHeader, 0, 40);
  b.AddMemo(page, QRect(10, 5, 200, 20), {QString::fromUtf8("𠮷野家的故事")});
  ASSERT_TRUE(engine::BuildReport(names)) << errors.join("\n").toStdString();
  ASSERT_TRUE(SaveOrExport(names, dir.filePath("names.txt"), 2));  // the first filter, text
  QFile f(dir.filePath("names.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(platform::text::FromGb18030(bytes).contains(QString::fromUtf8("𠮷野家的故事")));
  EXPECT_TRUE(bytes.contains(platform::text::ToGbk(QString::fromUtf8("野家的故事"))));
}

TEST_F(ExportTest, ExcelSheetHoldsTheCellsWithNumbersAsNumbers) {
  // The worksheet's cell records: labels (GBK text) and numbers, by row and column.
  const QByteArray xls = Export("list.xls");
  QMap<QPair<int, int>, QString> cells;
  QList<int> kinds;
  for (int at = 0; at + 4 <= xls.size();) {
    const int id = qFromLittleEndian<quint16>(xls.constData() + at);
    const int size = qFromLittleEndian<quint16>(xls.constData() + at + 2);
    const char* d = xls.constData() + at + 4;
    kinds << id;
    const QPair<int, int> rc(qFromLittleEndian<quint16>(d), qFromLittleEndian<quint16>(d + 2));
    if (id == 0x0204) cells[rc] = platform::text::FromGbk(QByteArray(d + 8, qFromLittleEndian<quint16>(d + 6)));
    if (id == 0x0203) cells[rc] = QString::number(qFromLittleEndian<double>(d + 6));
    at += 4 + size;
  }
  EXPECT_EQ(kinds.first(), 0x0809);
  EXPECT_EQ(kinds.last(), 0x000A);
  EXPECT_EQ(cells.value({0, 0}), QString::fromUtf8("书名"));
  EXPECT_EQ(cells.value({0, 1}), QString::fromUtf8("价格"));
  EXPECT_EQ(cells.value({1, 0}), QString::fromUtf8("第1本"));
  EXPECT_EQ(cells.value({1, 1}), "1");
  EXPECT_TRUE(kinds.contains(0x0203));  // the numbers as numbers
  // The second page follows after an empty row, with its heading again.
  const QList<QPair<int, int>> headings = cells.keys(QString::fromUtf8("书名"));
  ASSERT_EQ(headings.size(), 2);
  EXPECT_EQ(cells.value({headings[1].first - 1, 0}), QString());
  EXPECT_EQ(cells.values().count(QString::fromUtf8("第40本")), 1);
}

TEST_F(ExportTest, WebPagePlacesTextsAndDrawsOtherObjects) {
  const QString html = QString::fromUtf8(Export("list.htm"));
  test_support::KeepFile(dir.filePath("list.htm"));
  EXPECT_EQ(html.count("class=\"page\""), 2);
  EXPECT_TRUE(html.contains(QString::fromUtf8(">第1本</div>")));
  EXPECT_TRUE(html.contains(QString::fromUtf8("left:200px;top:23px;width:80px;height:20px;font-family:'Arial';font-size:10pt;\">价格</div>")));
  EXPECT_TRUE(html.contains("width:300px;height:0px;border-top:1px solid #000000"));  // the rule under the heading
}

TEST_F(ExportTest, SaveByExtensionAndUnwritableFile) {
  EXPECT_TRUE(SaveOrExport(report, dir.filePath("copy"), 1));
  EXPECT_TRUE(QFile::exists(dir.filePath("copy.rpp")));
  EXPECT_TRUE(SaveDialogFilter().contains("*.xls"));
  TrpExportFilter* text = ExportFilterFor("a.TXT");
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(ExportPrepared(report, *text, dir.filePath("missing/folder/a.txt")));
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(ExportTest, BeforeExportMayRenameOrStopAndAfterExportHearsTheName) {
  TrpExportFilter* text = ExportFilterFor("a.txt");
  ASSERT_NE(text, nullptr);
  QStringList heard;
  text->OnBeforeExport = [&](QString& name, bool& goOn) {
    goOn = !name.endsWith("stop.txt");
    name.replace("asked", "renamed");
  };
  text->OnAfterExport = [&](const QString& name) { heard << QFileInfo(name).fileName(); };
  EXPECT_TRUE(ExportPrepared(report, *text, dir.filePath("asked.txt")));
  EXPECT_TRUE(QFile::exists(dir.filePath("renamed.txt")));
  EXPECT_FALSE(QFile::exists(dir.filePath("asked.txt")));
  EXPECT_FALSE(ExportPrepared(report, *text, dir.filePath("stop.txt")));
  EXPECT_FALSE(QFile::exists(dir.filePath("stop.txt")));
  EXPECT_TRUE(errors.isEmpty()) << "a stopped export says nothing";
  EXPECT_EQ(heard, QStringList{"renamed.txt"}) << "only an export that went on is reported after";
  text->OnBeforeExport = nullptr;
  text->OnAfterExport = nullptr;
}

TEST_F(ExportTest, TextLinesGoWhereTheObjectDrawsThem) {
  // Right-aligned prices end at the same column whatever their length; a two-line text keeps its
  // second line on the next row, and a bottom-aligned text sits at its box's foot.
  report.Clear();
  TemplateBuilder b(report);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 0, 200, "1");
  b.AddMemo(page, QRect(10, 5, 300, 20), {"1.50"}).Alignment = rptaRight;
  b.AddMemo(page, QRect(10, 35, 300, 20), {"1234.50"}).Alignment = rptaRight;
  b.AddMemo(page, QRect(10, 65, 300, 40), {"上行", "下行"});
  b.AddMemo(page, QRect(400, 5, 100, 100), {"脚"}).Alignment = rptaDown;
  ASSERT_TRUE(engine::BuildReport(report)) << errors.join("\n").toStdString();
  const QStringList lines = platform::text::FromGbk(Export("aligned.txt")).split("\r\n", Qt::SkipEmptyParts);
  auto row = [&](const QString& text) {
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].contains(text)) return i;
    return -1;
  };
  auto end = [&](const QString& text) {
    const QString& line = lines.value(row(text));
    int w = 0;
    for (int i = 0; i < line.indexOf(text) + text.size(); ++i) w += line[i].unicode() >= 0x1100 ? 2 : 1;
    return w;
  };
  ASSERT_GE(row("1.50"), 0);
  ASSERT_GE(row("1234.50"), 0);
  EXPECT_EQ(end("1.50"), end("1234.50")) << lines.join("|").toStdString();
  EXPECT_GT(end("1.50"), 30);  // near the box's right edge (310 pixels), not at its left
  EXPECT_EQ(row("下行"), row("上行") + 1);
  EXPECT_GT(row("脚"), row("下行")) << lines.join("|").toStdString();
}
