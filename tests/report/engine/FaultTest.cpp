// Templates that once brought the program down: they build to an end, with pages or a message.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include "support/ProgramFolder.h"
#include "EngineFixture.h"
#include "report/LangStrings.h"
#include "report/barcode/BarCodeView.h"
#include "platform/print/PdfSink.h"
#include "platform/print/RecordingSink.h"
#include "support/Pictures.h"

using namespace report;

namespace {

struct BreakingBand {
  const char* what;
  int type;
  bool flag;            // the "new page" flag
  const char* script;   // or a script that asks for a new page
};

}  // namespace

TEST_F(EngineTest, BandsPrintedWhilePageStartsNeverStartAnother) {
  const BreakingBand cases[] = {
      {"page header flag", PageHeader, true, ""},
      {"page footer flag", PageFooter, true, ""},
      {"column footer flag", ColumnFooter, true, ""},
      {"column header flag", ColumnHeader, true, ""},
      {"page header NEWPAGE", PageHeader, false, "NEWPAGE"},
      {"page footer NEWPAGE", PageFooter, false, "NEWPAGE"},
  };
  AddBooks(40);
  for (const BreakingBand& c : cases) {
    rep.Clear();
    errors.clear();
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    int top = c.type == PageFooter ? 900 : 20;
    TrpBandView& band = b.AddBand(page, c.type, top, 40);
    band.Flags |= bfOnFirstPage | bfOnLastPage;
    if (c.flag) band.Flags |= bfFormNewPage;
    if (*c.script) band.Script = QStringList{c.script};
    b.AddMemo(page, QRect(40, top + 5, 200, 24), {"带区"});
    b.AddBand(page, MasterData, 100, 60, "rpDBDataSet1");
    b.AddMemo(page, QRect(40, 105, 300, 24), {"[书籍名称]"});
    engine::BuildReport(rep);
    EXPECT_GT(rep.PreparedPages().Count(), 1) << c.what;
    EXPECT_LT(rep.PreparedPages().Count(), 40) << c.what;
  }
}

TEST_F(EngineTest, BandShowingItselfEndsTheBuildWithAMessage) {
  AddBooks(2);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 100, 60, "rpDBDataSet1").Script = QStringList{"SHOWBAND(Band1)"};
  b.AddMemo(page, QRect(40, 105, 300, 24), {"[书籍名称]"});
  EXPECT_FALSE(engine::BuildReport(rep));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("嵌套")) << errors[0].toStdString();
}

TEST_F(EngineTest, EmptyFontFamilyPrintsInTheDefaultFamily) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, ReportTitle, 20, 40);
  b.AddMemo(page, QRect(40, 25, 300, 24), {"空字体ABC"}).Font.name = QString();
  ASSERT_TRUE(engine::BuildReport(rep));
  platform::print::RecordingSink recorder;
  ASSERT_TRUE(engine::PrintPrepared(rep, recorder, QString(), 1, 0, true));
  QString pdf = dir.filePath("font.pdf");
  platform::print::PdfSink sink(pdf, 150);
  ASSERT_TRUE(engine::PrintPrepared(rep, sink, QString(), 1, 0, true));
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("ABC"));
}

TEST_F(EngineTest, DividedBandOnAPageWithoutRoomEndsTheBuild) {
  // A damaged page: a bottom margin that leaves no height and a column count of millions. Each column
  // break once started another column with no room, millions of them before the next page.
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  page.PageColumns = 16646144;
  page.Margins[3] = page.Geometry.DesignPageHeight;
  TrpBandView& data = b.AddBand(page, MasterData, 80, 60, "1");
  data.Flags |= bfStretched | bfBreaked;
  QStringList lines;
  for (int i = 1; i <= 50; ++i) lines << QString("第%1行").arg(i);
  b.AddMemo(page, QRect(40, 85, 300, 24), lines).Flags |= mfStretched | mfWordWrap;
  rep.OnProgress = [this](int pageNo) {  // bounds the run should the build not end by itself
    if (pageNo > 20) rep.TerminateRequested = true;
  };
  engine::BuildReport(rep);
  EXPECT_EQ(rep.PreparedPages().Count(), 1);  // not a page more for what can never be placed
}

TEST_F(EngineTest, RuledMemoOfADamagedSizeOrPlaceDrawsOnlyThePagesLines) {
  // A damaged prepared page: each of these once ruled hundreds of millions of lines.
  const struct {
    const char* what;
    int top, height;  // 0: as built
  } cases[] = {{"tall", 0, 1 << 28}, {"far above the page", -(1 << 29), (1 << 29) + 200}};
  for (const auto& c : cases) {
    rep.Clear();
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    b.AddBand(page, ReportTitle, 20, 40);
    TrpMemoView& memo = b.AddMemo(page, QRect(40, 25, 300, 24), {"横线"});
    memo.Flags |= mfUnderlines;
    memo.Font.size = 1;
    const int x = 40 * 210 / page.Geometry.DesignPageWidth + 5;  // before the build replaces `page`
    ASSERT_TRUE(engine::BuildReport(rep));
    TrpEMFPages& pages = rep.PreparedPages();
    TrpView* view = pages.ObjectsToPage(0)->At(0);
    if (c.top) view->Top = c.top;
    view->Height = c.height;

    QImage image(210, 297, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    pages.PageAt(0).PageVisible = true;
    pages.DrawPage(0, painter, image.rect());
    painter.end();
    int ruled = 0;
    for (int y = 0; y < image.height(); ++y) ruled += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ruled, 20) << c.what;  // ruled on down the page
  }
}

TEST_F(EngineTest, APageOfAThousandColumnsPrintsAHundred) {
  AddBooks(150);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  page.PageColumns = 1000;
  b.AddBand(page, MasterData, 100, 20, "rpDBDataSet1").Script = QStringList{"NEWCOLUMN"};
  b.AddMemo(page, QRect(40, 102, 5, 16), {"[书籍名称]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_EQ(rep.PreparedPages().Count(), 2);
}

TEST_F(EngineTest, AnErrorOfTheFirstOfTwoPassesIsShownOnceAndNothingIsPreviewed) {
  AddBooks(3);
  int previews = 0;
  engine::SetPreviewWindowHook([&](TrpReport&, const QString&) { ++previews; });
  for (bool failsInFinalPassOnly : {false, true}) {
    SCOPED_TRACE(failsInFinalPassOnly ? "final pass" : "first pass");
    rep.Clear();
    errors.clear();
    previews = 0;
    ListTemplate();
    rep.TwoPassBuild = true;
    // An undefined name in the data band's script: the first pass runs the scripts too.
    const QString script = failsInFinalPassOnly ? "if FINALPASS then X := NOSUCHNAME" : "X := NOSUCHNAME";
    for (int i = 0; i < rep.Pages().PageAt(0)->Count(); ++i)
      if (auto* band = dynamic_cast<TrpBandView*>(rep.Pages().PageAt(0)->At(i)); band && band->BandType() == MasterData)
        band->Script = QStringList{script};
    engine::RunAndPreview(rep);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(LoadLangString(55200))) << errors[0].toStdString();
    EXPECT_EQ(rep.PreparedPages().Count(), 0);
    EXPECT_EQ(previews, 0);
  }
  engine::SetPreviewWindowHook(nullptr);
}

TEST_F(EngineTest, CountOfABandThatDoesNotExistIsReportedAsAnError) {
  AddBooks(3);
  TrpPage& page = ListTemplate();
  TemplateBuilder b(rep);
  b.AddBand(page, ReportSummary, 700, 40);
  b.AddMemo(page, QRect(40, 705, 200, 24), {"共[COUNT(Band2)]本"});
  EXPECT_TRUE(engine::BuildReport(rep));  // Band2 is the master data band: counted
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_TRUE(PageTexts(0).contains("共3本")) << PageTexts(0).join("|").toStdString();
  TrpPage* again = rep.Pages().PageAt(0);  // the build read the template back
  again->At(again->Count() - 1)->Memo = QStringList{"共[COUNT(NoSuchBand)]本"};
  EXPECT_FALSE(engine::BuildReport(rep)) << PageTexts(0).join("|").toStdString();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("NoSuchBand")) << errors[0].toStdString();
}

TEST_F(EngineTest, ABarcodeOutsideAnyBandPrintsWithoutStoppingTheBuild) {
  AddBooks(2);
  RegisterBarCodeView();
  TrpPage& page = ListTemplate();
  TemplateBuilder b(rep);
  // Below the page footer: in no band. Its field has no data band to come from there.
  auto& bar = b.Add<TrpBarCodeView>(page, {40, 980, 200, 60});
  bar.Memo = QStringList{"[书籍名称]"};
  EXPECT_TRUE(engine::BuildReport(rep));
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  ASSERT_EQ(rep.PreparedPages().Count(), 1);
  EXPECT_TRUE(PageTexts(0).contains("书01"));
}

TEST_F(EngineTest, ACancelledPrintToPdfLeavesNoFileAndSaysSo) {
  AddBooks(60);
  ListTemplate(100);
  ASSERT_TRUE(engine::BuildReport(rep));
  ASSERT_GT(rep.PreparedPages().Count(), 5);
  QStringList infos;
  SetInfoBoxHook([&](const QString& text, const QString&) { infos << text; });
  for (auto mode : {platform::print::PdfSink::Streamed, platform::print::PdfSink::Recorded}) {
    SCOPED_TRACE(mode == platform::print::PdfSink::Streamed ? "streamed" : "recorded");
    infos.clear();
    const QString file = dir.filePath("cancelled.pdf");
    platform::print::PdfSink sink(file, 150, mode);
    rep.OnProgress = [&](int n) {
      if (n == 3) rep.TerminateRequested = true;  // the progress window's Cancel
    };
    EXPECT_FALSE(engine::PrintPrepared(rep, sink, QString(), 1, 0, true));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(infos, QStringList{engine::CancelledPrintText()});
    // Not cancelled, the same print writes the whole file.
    rep.OnProgress = nullptr;
    platform::print::PdfSink whole(file, 150, mode);
    EXPECT_TRUE(engine::PrintPrepared(rep, whole, QString(), 1, 0, true));
    EXPECT_TRUE(QFile::exists(file));
    QFile::remove(file);
  }
  SetInfoBoxHook(nullptr);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(EngineTest, TheShippedBookLabelsPrintBarsAReaderDecodes) {
  // The template as the designer previews it: no caller moves the bars off the cell frame.
  RegisterBarCodeView();
  conn.Execute("create table [书籍资料] (书籍编号 VARCHAR(20), 书籍名称 VARCHAR(50))");
  const QStringList numbers = {"B1", "C22", "E000000004", "T0012345"};
  for (const QString& n : numbers) conn.Execute("insert into [书籍资料] values (?, ?)", {n, "红楼梦"});
  query.SetSQL("select * from [书籍资料] order by 书籍编号");
  ASSERT_TRUE(rep.OpenTemplateFile(testing_support::SourceDir() + "/resources/report/bookCode.rpf"));
  rep.OnGetValue = [](const QString& name, QVariant& value) {
    if (name == QStringLiteral("图书馆名称")) value = QStringLiteral("城南图书馆");
  };
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("|").toStdString();
  const QString pdf = dir.filePath("labels.pdf");
  platform::print::PdfSink sink(pdf, 600, platform::print::PdfSink::Streamed);
  ASSERT_TRUE(engine::PrintPrepared(rep, sink, QString(), 1, 0, true));
  QProcess::execute("pdftoppm", {"-r", "300", "-gray", "-png", "-f", "1", "-l", "1", pdf, dir.filePath("labels")});
  const QString png = dir.filePath("labels-1.png");
  test_support::KeepFile(png, "labels.png");
  ASSERT_TRUE(QFile::exists(png));
  QProcess reader;
  reader.start("zbarimg", {"--quiet", "--raw", png});
  ASSERT_TRUE(reader.waitForFinished(30000));
  QStringList decoded = QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  decoded.sort();
  EXPECT_EQ(decoded, numbers);
}

// A data band naming a data source nothing answers to says which name it is; the band editors'
// "no source" values ("[无]", and "0" for a crossed band) are no name and no fault.
TEST_F(EngineTest, ADataBandNamingAnUnknownSourceSaysWhichName) {
  AddBooks(2);
  struct Case {
    const char* source;
    bool known;
  } cases[] = {{"rpDBDataSet9", false}, {"frmBooks.rpDBDataSet1x", false}, {"[无]", true}, {"0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    errors.clear();
    rep.Pages().Clear();
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    const QString band = b.AddBand(page, MasterData, 80, 30, QString::fromUtf8(c.source)).Name;
    b.AddMemo(page, QRect(40, 85, 300, 24), {"一行"});
    EXPECT_EQ(engine::BuildReport(rep), c.known);
    if (c.known) {
      EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
      continue;
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(LoadLangString(55439) + " \"" + QString::fromUtf8(c.source) + "\""))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(band)) << "the band is named";
  }
}
