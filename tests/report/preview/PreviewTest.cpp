/*
 * Checks the preview from plain page arithmetic up to painted pixels. The first test calls
 * LayoutPages without a widget; the others share a fixture that puts three prepared pages into a
 * report, attach it to a TrpPreview and read back layout, scroll bars, label and current page.
 * Keys, buttons and direct calls are checked against the same current page. The last zoom and its
 * mode are static, so they outlive a preview and are reset before each test.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <QImage>

#include "report/TemplateBuilder.h"
#include "report/controls/RpCtrls.h"
#include "report/preview/Preview.h"

using namespace report;

TEST(PreviewLayoutTest, ColumnsZoomAndPlacement) {
  const QList<QSize> three(3, QSize(100, 150));
  struct Case {
    const char* what;
    QList<QSize> pages;
    int current, mode;
    double zoom;
    QSize box;
    double wantZoom;
    int wantColumns;
    int firstLeft;
  };
  // Pages have 10 pixels around and between them. Whole page: height decides, (300 - 20) / 150,
  // and the 187 pixel wide page is centred at (400 - 187) / 2 = 106. Two pages: (400 - 3 * 10) /
  // (2 * 100). Percent at zoom 1: three pages need 10 + 3 * 110 = 340 pixels and a fourth 450, so
  // boxes of 400 and 350 both take three. Page width uses the current page, 380 / 200 = 1.9, then
  // centres the first page, now 190 wide, at 105.
  const Case cases[] = {
      {"whole page: one column, centred", three, 0, zmWholePage, 1, {400, 300}, 280 / 150.0, 1, 106},
      {"two pages: two columns", three, 0, zmTwoPages, 1, {400, 300}, 370 / 200.0, 2, 10},
      {"percent: as many as fit", QList<QSize>(4, QSize(100, 150)), 0, zmPercent, 1, {400, 300}, 1, 3, 10},
      {"percent: at least one, not centred when wider", three, 0, zmPercent, 1, {50, 300}, 1, 1, 10},
      {"percent: the last page that fits counts", three, 0, zmPercent, 1, {350, 300}, 1, 3, 10},
      {"single wide page centred", {QSize(300, 100), QSize(300, 100)}, 0, zmPercent, 1, {400, 300}, 1, 1, 50},
      {"page width from the current page", {QSize(100, 100), QSize(200, 100)}, 1, zmPageWidth, 1, {400, 300}, 1.9, 1, 105},
  };
  for (const Case& c : cases) {
    TrpPreviewLayout l = LayoutPages(c.pages, c.current, c.zoom, c.mode, c.box);
    EXPECT_DOUBLE_EQ(l.Zoom, c.wantZoom) << c.what;
    EXPECT_EQ(l.Columns, c.wantColumns) << c.what;
    // Has to end the test on a mismatch, as Rects[0] is read next.
    ASSERT_EQ(l.Rects.size(), c.pages.size()) << c.what;
    EXPECT_EQ(l.Rects[0].left(), c.firstLeft) << c.what;
  }
  // Rows below each other with 10 pixels between; scroll ranges reach past the last page.
  TrpPreviewLayout l = LayoutPages(three, 0, 1, zmPercent, {150, 200});
  // One column fits into 150 pixels, so the page is centred at (150 - 100) / 2 = 25; its top is 10
  // + 150 + 10 = 170.
  EXPECT_EQ(l.Rects[1], QRect(25, 170, 100, 150));
  EXPECT_EQ(l.VMax, 10 + 3 * 160 - 200);
  EXPECT_EQ(l.HMax, 0);
  EXPECT_TRUE(LayoutPages({}, 0, 1, zmPageWidth, {100, 100}).Rects.isEmpty());
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The zoom left by an earlier preview would otherwise decide where these tests start.
    TrpPreview::LastZoom = 1;
    TrpPreview::LastZoomMode = zmPercent;
    TemplateBuilder b(report);
    TrpPage& page = b.AddPage();
    for (int i = 1; i <= 3; ++i) report.PreparedPages().AddPage(page, i);
  }
  TrpReport report;
};

TEST_F(PreviewTest, PagesLabelAndKeys) {
  TrpPreview preview;
  preview.resize(600, 400);
  EXPECT_FALSE(preview.HandleKey(Qt::Key_Down, {}));  // nothing without pages
  EXPECT_EQ(preview.PageLabelText(), "");
  QList<int> changes;
  preview.OnPageChanged = [&](TrpPreview* sender, int n) {
    EXPECT_EQ(sender, &preview);
    changes << n;
  };
  preview.AttachReport(report);
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.PageLabelText(), "页 1/3");

  // Numbers outside 1 to 3 leave the current page alone.
  preview.ShowPage(4);
  preview.ShowPage(0);
  EXPECT_EQ(preview.CurrentPage(), 1);
  preview.NextPage();
  EXPECT_EQ(preview.CurrentPage(), 2);
  // The bar stops 10 pixels above the page, so the gap over it stays in view.
  EXPECT_EQ(preview.VScrollBar()->value(), preview.Layout().Rects[1].top() - 10);
  EXPECT_TRUE(preview.HandleKey(Qt::Key_End, Qt::ControlModifier));
  EXPECT_EQ(preview.PageLabelText(), "页 3/3");
  EXPECT_TRUE(preview.HandleKey(Qt::Key_PageUp, Qt::ControlModifier));
  EXPECT_EQ(preview.CurrentPage(), 2);
  // Home counts only together with Ctrl; alone it is left to the caller.
  EXPECT_FALSE(preview.HandleKey(Qt::Key_Home, {}));
  EXPECT_TRUE(preview.HandleKey(Qt::Key_X, Qt::ControlModifier));  // swallowed
  EXPECT_EQ(changes.last(), 2);

  // Scrolling to the top makes the first page current again.
  EXPECT_TRUE(preview.HandleKey(Qt::Key_Home, Qt::ControlModifier));
  EXPECT_EQ(preview.CurrentPage(), 1);

  // The zoom chosen here is where the next preview starts.
  preview.SetZoomPercent(50);
  EXPECT_EQ(preview.Layout().Zoom, 0.5);
  TrpPreview next;
  next.AttachReport(report);
  EXPECT_EQ(next.Zoom, 0.5);
  next.DetachReport();
  EXPECT_EQ(next.PageCount(), 0);
  EXPECT_EQ(next.PageLabelText(), "");
}

TEST_F(PreviewTest, PartsFollowThePreviewWhenItGrows) {
  TrpPreview preview;
  preview.resize(600, 400);
  preview.AttachReport(report);
  preview.show();
  // A maximised window grows its preview after the pages are laid out.
  preview.resize(1200, 800);
  auto* box = preview.findChild<TrpPBox*>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->geometry(), QRect(0, 0, 1200 - 16, 800 - 18));
  // The vertical bar runs down the right to the two page buttons; the page label and the
  // horizontal bar take the foot.
  auto at = [&](QWidget* w) { return QRect(w->mapTo(&preview, QPoint(0, 0)), w->size()); };
  EXPECT_EQ(at(preview.VScrollBar()), QRect(1200 - 16, 0, 16, 800 - 18 - 32 - 1));
  EXPECT_EQ(at(preview.findChild<TrpSpeedButton*>("PgUp")), QRect(1200 - 16, 800 - 18 - 32, 16, 16));
  EXPECT_EQ(at(preview.findChild<TrpSpeedButton*>("PgDown")), QRect(1200 - 16, 800 - 18 - 16, 16, 16));
  EXPECT_EQ(at(preview.HScrollBar()), QRect(80, 800 - 18, 1200 - 80 - 16, 18));
  EXPECT_EQ(at(preview.findChild<QLabel*>("Label1")).top(), 800 - 18 + 1);
}

TEST_F(PreviewTest, PageButtonsUnderTheBarTurnThePages) {
  TrpPreview preview;
  preview.resize(600, 400);
  preview.AttachReport(report);
  preview.show();
  auto* up = preview.findChild<TrpSpeedButton*>("PgUp");
  auto* down = preview.findChild<TrpSpeedButton*>("PgDown");
  ASSERT_TRUE(up && down);
  QList<int> pages;
  // The third click down finds the last page already current and stays on 3.
  for (TrpSpeedButton* b : {down, down, down, up}) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, 8));
    pages << preview.CurrentPage();
  }
  EXPECT_EQ(pages, (QList<int>{2, 3, 3, 2}));
  EXPECT_EQ(preview.PageLabelText(), "页 2/3");
  // The buttons show their arrows: the up arrow's dark rows widen downwards, the down arrow's upwards.
  auto darkRows = [](TrpSpeedButton* b) {
    const QImage face = b->grab().toImage();
    QList<int> widths;
    for (int y = 2; y < face.height() - 2; ++y) {
      int dark = 0;
      for (int x = 2; x < face.width() - 2; ++x) dark += qGray(face.pixel(x, y)) < 60;
      if (dark > 0) widths << dark;
    }
    return widths;
  };
  const QList<int> upRows = darkRows(up), downRows = darkRows(down);
  ASSERT_GE(upRows.size(), 3);
  ASSERT_GE(downRows.size(), 3);
  EXPECT_LT(upRows.first(), upRows.last());
  EXPECT_GT(downRows.first(), downRows.last());
}

TEST_F(PreviewTest, PaintsPagesOnGray) {
  TrpPreview preview;
  preview.resize(600, 400);
  preview.AttachReport(report);
  preview.ZoomWholePage();
  QImage image = preview.PageBox()->grab().toImage();
  QRect first = preview.Layout().Rects[0];
  // Lies within the 10 pixel margin, so it shows the background.
  EXPECT_EQ(image.pixel(3, 3), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixel(first.center()), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(first.topLeft()), qRgb(0, 0, 0));  // the page's border
  EXPECT_TRUE(report.PreparedPages().PageAt(0).PageVisible);
}
