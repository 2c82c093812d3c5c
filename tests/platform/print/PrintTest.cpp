#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "platform/print/ChineseFont.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PdfSink.h"
#include "platform/print/PdfTextLayer.h"
#include "platform/print/RecordingSink.h"
#include "support/PdfText.h"

using namespace platform::print;

TEST(Paper, WindowsCodesMapToPageSizesAndBack) {
  struct Case { int code; int width; int height; };
  for (Case c : {Case{9, 2100, 2970}, Case{1, 2159, 2794}, Case{8, 2970, 4200}, Case{11, 1480, 2100},
                 Case{5, 2159, 3556}}) {
    QPageSize size = PageSizeOf(c.code, 0, 0);
    EXPECT_EQ(PaperCodeOf(size), c.code);
    int w = 0, h = 0;
    PaperSizeOf(size, &w, &h);
    EXPECT_NEAR(w, c.width, 1) << c.code;
    EXPECT_NEAR(h, c.height, 1) << c.code;
  }
  // A custom size keeps its own dimensions; an unknown code is custom too.
  for (int code : {kCustomPaper, 9999}) {
    QPageSize custom = PageSizeOf(code, 1000, 500);
    int w = 0, h = 0;
    PaperSizeOf(custom, &w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 500);
  }
}

TEST(Catalogue, SystemListMatchesTheInstalledPrintersAndTestsCanReplaceIt) {
  std::unique_ptr<PrinterCatalogue> system = MakeSystemCatalogue();
  EXPECT_EQ(system->PrinterNames(), QPrinterInfo::availablePrinterNames());
  if (system->PrinterNames().isEmpty()) {
    EXPECT_EQ(system->DefaultPrinterIndex(), -1);
    EXPECT_FALSE(system->CurrentSetup("nowhere").has_value());
  }

  FixedPrinter p;
  p.name = "Office";
  p.papers = {{9, "A4", 2100, 2970}};
  p.bins = {{1, "Upper"}};
  p.dpi = 300;
  p.offsetX = 50;
  p.offsetY = 60;
  SetCatalogue(std::make_unique<FixedCatalogue>(QList<FixedPrinter>{p}));
  EXPECT_EQ(Catalogue().PrinterNames(), QStringList{"Office"});
  EXPECT_EQ(Catalogue().DefaultPrinterIndex(), 0);

  // A listed paper takes its own size in the asked orientation; an unlisted one becomes custom;
  // an unknown bin is not taken.
  Catalogue().Apply("Office", PaperSetup{9, 0, 0, true, 7});
  EXPECT_EQ(*Catalogue().CurrentSetup("Office"), (PaperSetup{9, 2970, 2100, true, -1}));
  DeviceMetrics m = Catalogue().Metrics("Office");
  EXPECT_EQ(m.physicalWidth, 3508);
  EXPECT_EQ(m.printableWidth, 3508 - 100);
  Catalogue().Apply("Office", PaperSetup{8, 2970, 4200, false, 1});
  EXPECT_EQ(*Catalogue().CurrentSetup("Office"), (PaperSetup{256, 2970, 4200, false, 1}));
  SetCatalogue(nullptr);
}

namespace {

// Prints pages labelled "PA", "PB", ... into a sink.
void PrintLabelledPages(PrintSink& sink, int pages, int copies, bool collate) {
  ASSERT_TRUE(sink.BeginJob(PrintJob{"job", PaperSetup{}, copies, collate}));
  for (int i = 1; i <= pages; ++i) {
    if (i > 1) {
      ASSERT_TRUE(sink.NewPage());
    }
    QPainter* p = sink.Painter();
    ASSERT_NE(p, nullptr);
    QFont f("Noto Sans CJK SC");
    f.setPointSize(24);
    p->setFont(f);
    p->drawText(300, 600, QString("P") + QChar('A' + i - 1));
  }
  ASSERT_TRUE(sink.EndJob());
}

}  // namespace

TEST(RecordingSink, RecordsPageOrderWithCopiesAndCollation) {
  struct Case { bool collate; QList<int> order; };
  for (const Case& c : {Case{false, {0, 0, 0, 1, 1, 1}}, Case{true, {0, 1, 0, 1, 0, 1}}}) {
    RecordingSink sink(600);
    PrintLabelledPages(sink, 2, 3, c.collate);
    QList<int> order;
    for (const auto& s : sink.Sheets()) order << s.second;
    EXPECT_EQ(order, c.order) << c.collate;
    // Pages are recorded in device pixels of an A4 sheet at 600 dpi.
    EXPECT_EQ(sink.Jobs()[0].pages[0]->width(), 4961);
    EXPECT_EQ(sink.Jobs()[0].pages[0]->logicalDpiY(), 600);
  }

  RecordingSink aborted;
  ASSERT_TRUE(aborted.BeginJob(PrintJob{}));
  aborted.AbortJob();
  EXPECT_TRUE(aborted.Sheets().isEmpty());
  EXPECT_EQ(aborted.Painter(), nullptr);
}

TEST(RecordingSink, ReplayedPagesKeepTheirDevicePixelsOnAnyResolution) {
  RecordingSink sink(600);
  ASSERT_TRUE(sink.BeginJob(PrintJob{}));
  sink.Painter()->fillRect(200, 100, 400, 300, Qt::black);
  ASSERT_TRUE(sink.EndJob());
  for (int dpi : {96, 300, 600, 1200}) {
    QImage image(1000, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
      QPainter p(&image);
      ReplayPage(p, *sink.Jobs()[0].pages[0]);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
      }
    }
    EXPECT_EQ(ink, QRect(200, 100, 400, 300)) << dpi;
  }
}

TEST(PdfSink, WritesEverySheetInDeviceOrder) {
  QTemporaryDir dir;
  QString file = dir.filePath("out.pdf");
  PdfSink sink(file, 300);
  PrintLabelledPages(sink, 2, 2, true);
  QProcess text;
  text.start("pdftotext", {file, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  QStringList words = QString::fromUtf8(text.readAllStandardOutput()).split(QRegularExpression("\\s+"),
                                                                             Qt::SkipEmptyParts);
  EXPECT_EQ(words, (QStringList{"PA", "PB", "PA", "PB"}));

  // Text drawn at (300, 600) device pixels of a 300-dpi page starts one inch in: 72 points.
  QProcess boxes;
  boxes.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", file, "-"});
  ASSERT_TRUE(boxes.waitForFinished(20000));
  QRegularExpressionMatch m = QRegularExpression(R"re(xMin="([\d.]+)".*>PA<)re").match(
      QString::fromUtf8(boxes.readAllStandardOutput()));
  ASSERT_TRUE(m.hasMatch());
  EXPECT_NEAR(m.captured(1).toDouble(), 72, 3);
}

namespace {

// Lines as a library prints them: reader numbers and dates in a Chinese font (whose digits shaping
// replaces), a character beyond the basic plane, Latin, a bold title.
const QStringList kShownLines = {QStringLiteral("读者编号 R011 DZ0017 借书证"),
                                 QStringLiteral("张三 𠮷祥 Abc 2024-05-20 ￥13.00")};

void DrawShownLines(QPainter& p, int page) {
  QFont title(ChineseFamily());
  title.setPixelSize(60);
  title.setBold(true);
  p.setFont(title);
  p.drawText(300, 300, QStringLiteral("读者列表 第%1页").arg(page));
  QFont body(ChineseFamily());
  body.setPixelSize(50);
  p.setFont(body);
  for (int i = 0; i < kShownLines.size(); ++i) p.drawText(300, 500 + 100 * i, kShownLines[i]);
  p.drawLine(300, 800, 2000, 800);
}

QString ShownText(int page) {
  return testing_support::FoldedPdfText(QStringLiteral("读者列表 第%1页").arg(page) + kShownLines.join(QString()));
}

// A page (the first) drawn at 150 dpi.
QImage Paper(const QString& file, int page = 1) {
  QProcess draw;
  const QString n = QString::number(page);
  draw.start("pdftoppm", {"-r", "150", "-gray", "-f", n, "-l", n, "-singlefile", "-png", file, file});
  if (!draw.waitForFinished(60000)) return {};
  return QImage(file + ".png");
}

}  // namespace

// What a page shows, the PDF's text layer says too, in the file streamed and in the one written
// at the end of the job, on every page; the paper is what the toolkit's writer alone prints.
TEST(PdfSink, TheTextLayerHoldsEveryCharacterThePageShows) {
  for (PdfSink::Mode mode : {PdfSink::Streamed, PdfSink::Recorded}) {
    SCOPED_TRACE(mode == PdfSink::Streamed ? "streamed" : "recorded");
    QTemporaryDir dir;
    const QString file = dir.filePath("list.pdf");
    PdfSink sink(file, 300, mode);
    ASSERT_TRUE(sink.BeginJob(PrintJob{"读者列表", PaperSetup{}, 1, false}));
    DrawShownLines(*sink.Painter(), 1);
    ASSERT_TRUE(sink.NewPage());
    DrawShownLines(*sink.Painter(), 2);
    ASSERT_TRUE(sink.EndJob());
    const QStringList pages = testing_support::PdfPages(file);
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(testing_support::FoldedPdfText(pages[i]).toStdString(), ShownText(i + 1).toStdString());
  }

  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.pdf"), completed = dir.filePath("completed.pdf");
  {
    QPdfWriter writer(plain);
    writer.setResolution(300);
    const PaperSetup paper;
    writer.setPageLayout(QPageLayout(PageSizeOf(paper.paperCode, paper.width, paper.height), QPageLayout::Portrait,
                                     QMarginsF()));
    QPainter p(&writer);
    DrawShownLines(p, 1);
  }
  {
    PdfSink sink(completed, 300, PdfSink::Streamed);
    ASSERT_TRUE(sink.BeginJob(PrintJob{"读者列表", PaperSetup{}, 1, false}));
    DrawShownLines(*sink.Painter(), 1);
    ASSERT_TRUE(sink.EndJob());
  }
  const QImage before = Paper(plain), after = Paper(completed);
  ASSERT_FALSE(before.isNull());
  EXPECT_TRUE(before == after) << "the paper changed";
}

// Runs that do not pair up with the page's text objects, one glyph a character in the characters'
// order, add nothing: the file stands as the toolkit wrote it.
TEST(PdfTextLayer, RunsThatDoNotPairUpWithThePageAddNothing) {
  QTemporaryDir dir;
  const QString file = dir.filePath("plain.pdf");
  {
    QPdfWriter writer(file);
    QPainter p(&writer);
    p.setFont(QFont(ChineseFamily(), 12));
    p.drawText(100, 100, QStringLiteral("R011"));
  }
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray written = f.readAll();
  f.close();
  const QList<QStringList> cases[] = {
      {{QStringLiteral("R011"), QStringLiteral("R012")}},  // two runs, one text object
      {{QStringLiteral("1R01")}},                          // the glyphs in another order than the characters
      {{QStringLiteral("R01")}},                           // three characters, four glyphs
  };
  for (const auto& runs : cases) {
    SCOPED_TRACE(runs.front().join('|').toStdString());
    EXPECT_TRUE(TextLayerUpdate(written, runs).isEmpty());
  }
  const QByteArray update = TextLayerUpdate(written, {{QStringLiteral("R011")}});
  ASSERT_FALSE(update.isEmpty());
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write(update);
  f.close();
  EXPECT_EQ(testing_support::PdfText(file), QStringLiteral("R011"));
}

namespace {

// The text of each page as pdftotext reads it, only the spaces and line breaks taken out: no
// character folded into another.
QStringList RawPages(const QString& file) {
  QStringList pages = testing_support::PdfPages(file);
  for (QString& page : pages) page.remove(QRegularExpression(QStringLiteral("\\s+")));
  return pages;
}

}  // namespace

// The CJK font draws a radical and its ideograph with one glyph, and the writer's map names the
// radical: the text says what was drawn, the ideograph, and a character beyond the basic plane on
// the same line stays. Drawn both ways on one page, the glyph says each where it stands (the page
// printing as before); a bold line, a font of its own, too.
TEST(PdfSink, AGlyphOfTwoCharactersSaysTheOneDrawn) {
  const QStringList lines[] = {
      {QStringLiteral("骆驼祥子 日出 北京人 二 学生 部门 有效期至 女 龙须沟 小 水浒传 一 文 自 音 页"),
       QStringLiteral("自定义𠮷1 音像𠮷5 子夜")},
      {QStringLiteral("骆驼祥子 孑子"), QStringLiteral("⼦ 子 ⽇ 日 ⼈𠮷 人")},  // the radicals drawn too
  };
  auto draw = [&](QPainter& p, int page) {
    QFont body(ChineseFamily());
    body.setPixelSize(50);
    p.setFont(body);
    p.drawText(300, 300, lines[page][0]);
    body.setBold(true);
    p.setFont(body);
    p.drawText(300, 500, lines[page][1]);
  };
  QTemporaryDir dir;
  for (PdfSink::Mode mode : {PdfSink::Streamed, PdfSink::Recorded}) {
    SCOPED_TRACE(mode == PdfSink::Streamed ? "streamed" : "recorded");
    const QString file = dir.filePath(mode == PdfSink::Streamed ? "streamed.pdf" : "recorded.pdf");
    PdfSink sink(file, 300, mode);
    ASSERT_TRUE(sink.BeginJob(PrintJob{"书目", PaperSetup{}, 1, false}));
    for (int page = 0; page < 2; ++page) {
      if (page > 0) {
        ASSERT_TRUE(sink.NewPage());
      }
      draw(*sink.Painter(), page);
    }
    ASSERT_TRUE(sink.EndJob());
    QStringList shown;
    for (const QStringList& page : lines) shown << page.join(QString()).remove(QChar(' '));
    EXPECT_EQ(RawPages(file).join('|').toStdString(), shown.join('|').toStdString());
  }
  const QString plain = dir.filePath("plain.pdf");
  {
    QPdfWriter writer(plain);
    writer.setResolution(300);
    const PaperSetup paper;
    writer.setPageLayout(QPageLayout(PageSizeOf(paper.paperCode, paper.width, paper.height), QPageLayout::Portrait,
                                     QMarginsF()));
    QPainter p(&writer);
    draw(p, 0);
    writer.newPage();
    draw(p, 1);
  }
  const QImage before = Paper(plain, 2), after = Paper(dir.filePath("streamed.pdf"), 2);
  ASSERT_FALSE(before.isNull());
  EXPECT_TRUE(before == after) << "the paper changed";
}

// One page draws ideographs, the next the radicals the font draws with the same glyphs, and the
// writer's map names the radicals: the first page draws characters no font of its own names, and
// only that sends it to be read (no character beyond the basic plane, no glyph without a name).
TEST(PdfSink, APageOfIdeographsBesideAPageOfTheirRadicalsReadsAsEachWasDrawn) {
  const QString pages[] = {QStringLiteral("子夜 日出 北京人"), QStringLiteral("⼦ ⽇ ⼈")};
  QTemporaryDir dir;
  for (PdfSink::Mode mode : {PdfSink::Streamed, PdfSink::Recorded}) {
    SCOPED_TRACE(mode == PdfSink::Streamed ? "streamed" : "recorded");
    const QString file = dir.filePath(mode == PdfSink::Streamed ? "streamed.pdf" : "recorded.pdf");
    PdfSink sink(file, 300, mode);
    ASSERT_TRUE(sink.BeginJob(PrintJob{"书目", PaperSetup{}, 1, false}));
    for (int page = 0; page < 2; ++page) {
      if (page > 0) {
        ASSERT_TRUE(sink.NewPage());
      }
      QPainter& p = *sink.Painter();
      QFont body(ChineseFamily());
      body.setPixelSize(50);
      p.setFont(body);
      p.drawText(300, 300, pages[page]);
    }
    ASSERT_TRUE(sink.EndJob());
    EXPECT_EQ(RawPages(file).join('|').toStdString(), "子夜日出北京人|⼦⽇⼈");
  }
}

// A run may hold characters the writer draws nothing for (a value ending in a line break, a
// line break alone): the page's other glyphs still say the characters drawn with them.
TEST(PdfSink, ALineBreakInARunLeavesTheOtherCharactersTheirText) {
  QTemporaryDir dir;
  for (PdfSink::Mode mode : {PdfSink::Streamed, PdfSink::Recorded}) {
    SCOPED_TRACE(mode == PdfSink::Streamed ? "streamed" : "recorded");
    const QString file = dir.filePath("runs.pdf");
    PdfSink sink(file, 300, mode);
    ASSERT_TRUE(sink.BeginJob(PrintJob{"书目", PaperSetup{}, 1, false}));
    QPainter& p = *sink.Painter();
    QFont body(ChineseFamily());
    body.setPixelSize(50);
    p.setFont(body);
    p.drawText(300, 200, QStringLiteral("\n"));
    p.drawText(300, 600, QStringLiteral("骆驼祥子\r\n"));
    p.drawText(300, 800, QStringLiteral("日出𠮷\n"));
    ASSERT_TRUE(sink.EndJob());
    EXPECT_EQ(RawPages(file).join('|').toStdString(), "骆驼祥子日出𠮷");
  }
}

// A disk that fills up while the pages are written (a file size limit stands in for it): the
// print says it failed, and the file there before stays as it was, never half-written.
TEST(PdfSink, AFullDiskFailsThePrintAndKeepsTheFileThereBefore) {
  for (PdfSink::Mode mode : {PdfSink::Streamed, PdfSink::Recorded}) {
    SCOPED_TRACE(mode == PdfSink::Streamed ? "streamed" : "recorded");
    QTemporaryDir dir;
    const QString file = dir.filePath("list.pdf");
    {
      PdfSink before(file, 300, mode);
      PrintLabelledPages(before, 1, 1, false);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();

    auto* const handler = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, as on a full disk
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit full = old;
    full.rlim_cur = written.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    PdfSink sink(file, 300, mode);
    bool ok = sink.BeginJob(PrintJob{"读者列表", PaperSetup{}, 1, false});
    for (int page = 1; page <= 4 && ok; ++page) {
      if (page > 1) ok = sink.NewPage();
      DrawShownLines(*sink.Painter(), page);
    }
    ok = ok && sink.EndJob();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, handler);

    EXPECT_FALSE(ok);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == written) << "the file changed";
    f.close();
  }
}
