// Templates that once brought the program down: they build to an end, with pages or a message.
#include <QImage>
#include <QPainter>
#include <QProcess>

#include "EngineFixture.h"
#include "platform/print/PdfSink.h"
#include "platform/print/RecordingSink.h"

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
      {"page header flag", btPageHeader, true, ""},
      {"page footer flag", btPageFooter, true, ""},
      {"column footer flag", btColumnFooter, true, ""},
      {"column header flag", btColumnHeader, true, ""},
      {"page header NEWPAGE", btPageHeader, false, "NEWPAGE"},
      {"page footer NEWPAGE", btPageFooter, false, "NEWPAGE"},
  };
  AddBooks(40);
  for (const BreakingBand& c : cases) {
    rep.Clear();
    errors.clear();
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    int top = c.type == btPageFooter ? 900 : 20;
    TrpBandView& band = b.AddBand(page, c.type, top, 40);
    band.Flags |= bfOnFirstPage | bfOnLastPage;
    if (c.flag) band.Flags |= bfFormNewPage;
    if (*c.script) band.Script = QStringList{c.script};
    b.AddMemo(page, QRect(40, top + 5, 200, 24), {"带区"});
    b.AddBand(page, btMasterData, 100, 60, "rpDBDataSet1");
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
  b.AddBand(page, btMasterData, 100, 60, "rpDBDataSet1").Script = QStringList{"SHOWBAND(Band1)"};
  b.AddMemo(page, QRect(40, 105, 300, 24), {"[书籍名称]"});
  EXPECT_FALSE(engine::BuildReport(rep));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("嵌套")) << errors[0].toStdString();
}

TEST_F(EngineTest, EmptyFontFamilyPrintsInTheDefaultFamily) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, btReportTitle, 20, 40);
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
  TrpBandView& data = b.AddBand(page, btMasterData, 80, 60, "1");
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
    b.AddBand(page, btReportTitle, 20, 40);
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
  b.AddBand(page, btMasterData, 100, 20, "rpDBDataSet1").Script = QStringList{"NEWCOLUMN"};
  b.AddMemo(page, QRect(40, 102, 5, 16), {"[书籍名称]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_EQ(rep.PreparedPages().Count(), 2);
}
