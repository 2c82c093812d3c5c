// The pressed drop-down button of a fixed cell in its two parts, the comment marker's colours,
// and the soft looks' window border under a styled and a classic platform look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include "stringgrid/ProGrid.h"
#include "stringgrid/paint/ProXPVS.h"

using namespace stringgrid;

namespace {

struct HeaderGrid {
  HeaderGrid() {
    g.SetColCount(5);
    g.SetDefaultColWidth(90);
    g.resize(520, 320);
    g.HoverFixedCells = hfAll;
    g.ControlLook.FixedDropDownButton = true;
    TControlLook& cl = g.ControlLook;
    cl.FixedGradientHoverFrom = cl.FixedGradientHoverTo = 0x00FF00;  // green
    cl.FixedGradientHoverBorder = 0xFF0000;                           // blue
    cl.FixedGradientDownFrom = cl.FixedGradientDownTo = 0x0000FF;    // red
    cl.FixedGradientDownBorder = 0x00FFFF;                            // yellow
    g.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&g));
    QApplication::setActiveWindow(&g);
  }
  QWidget* vp() { return g.viewport(); }
  QImage Shot() {
    vp()->repaint();
    return vp()->grab().toImage();
  }
  void Move(const QPoint& p) {
    QMouseEvent e(QEvent::MouseMove, p, vp()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp(), &e);
  }
  TProStringGrid g;
};

}  // namespace

TEST(FixedDropDownLook, PressShowsThePressedPartDownAndTheOtherHovered) {
  HeaderGrid s;
  const QRect r = s.g.UnclippedCellRect(2, 0);
  const QPoint onButton(r.right() - 6, r.center().y()), onText(r.left() + 20, r.center().y());
  const QColor green(0, 255, 0), red(255, 0, 0), blue(0, 0, 255), yellow(255, 255, 0);
  // Inside each part, away from the arrow and the frames.
  const QPoint buttonIn(r.right() - 5, r.bottom() - 3), restIn(r.left() + 4, r.bottom() - 3);
  s.Move(onText);
  ASSERT_EQ(s.g.HoverCell(), QPoint(2, 0));
  // Hovered: one fill, the separating line in the hover border, the arrow at the top.
  QImage img = s.Shot();
  EXPECT_EQ(img.pixelColor(buttonIn), green);
  EXPECT_EQ(img.pixelColor(restIn), green);
  EXPECT_EQ(img.pixelColor(r.right() - 15, r.center().y()), blue);
  EXPECT_EQ(img.pixelColor(r.right() - 7, r.top() + 9), QColor(Qt::black));

  struct Case {
    QPoint press;
    QColor button, buttonFrame, rest, restFrame;
  } cases[] = {
      {onButton, red, yellow, green, blue},
      {onText, green, blue, red, yellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press.x());
    s.Move(c.press);
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, c.press);
    img = s.Shot();
    EXPECT_EQ(img.pixelColor(buttonIn), c.button);
    EXPECT_EQ(img.pixelColor(r.right(), r.bottom() - 3), c.buttonFrame);
    EXPECT_EQ(img.pixelColor(r.right() - 8, r.bottom()), c.buttonFrame);
    EXPECT_EQ(img.pixelColor(restIn), c.rest);
    EXPECT_EQ(img.pixelColor(r.left(), r.bottom() - 3), c.restFrame);
    EXPECT_EQ(img.pixelColor(r.left() + 30, r.top()), c.restFrame);
    // The line between the parts is in the down border while the cell is held.
    EXPECT_EQ(img.pixelColor(r.right() - 15, r.center().y()), yellow);
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, c.press);
  }
  EXPECT_EQ(s.Shot().pixelColor(restIn), green);

  // Mirror colours split each part into an upper and a lower half.
  TControlLook& cl = s.g.ControlLook;
  cl.FixedGradientDownMirrorFrom = cl.FixedGradientDownMirrorTo = 0xFF00FF;    // magenta
  cl.FixedGradientHoverMirrorFrom = cl.FixedGradientHoverMirrorTo = 0xFFFF00;  // cyan
  s.Move(onButton);
  QTest::mousePress(s.vp(), Qt::LeftButton, {}, onButton);
  img = s.Shot();
  EXPECT_EQ(img.pixelColor(buttonIn), QColor(255, 0, 255));
  EXPECT_EQ(img.pixelColor(buttonIn.x(), r.top() + 3), red);
  EXPECT_EQ(img.pixelColor(restIn), QColor(0, 255, 255));
  EXPECT_EQ(img.pixelColor(restIn.x(), r.top() + 3), green);
  QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, onButton);
}

TEST(FixedDropDownLook, CommentMarkerTakesItsOwnOrTheLooksColour) {
  TProStringGrid g;
  g.resize(400, 200);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  g.ControlLook.CommentColor = clNone;
  g.AddComment(2, 1, QStringLiteral("无色"));
  g.ControlLook.CommentColor = 0x00FF00;
  g.AddComment(2, 2, QStringLiteral("绿"));
  g.AddComment(2, 3, QStringLiteral("自己的颜色"));
  g.GetCellGraphic(2, 3)->CellAngle = 0xFF0000;
  auto marker = [&](int row) {
    g.viewport()->repaint();
    const QImage img = g.viewport()->grab().toImage();
    const QRect r = g.UnclippedCellRect(2, row);
    return img.pixelColor(r.right() - 3, r.top() + 2);
  };
  // A marker without a colour of its own takes the look's; own colours stay.
  EXPECT_EQ(marker(1), QColor(0, 255, 0));
  EXPECT_EQ(marker(2), QColor(0, 255, 0));
  EXPECT_EQ(marker(3), QColor(0, 0, 255));
  // Without a look colour no marker shows at all.
  g.ControlLook.CommentColor = clNone;
  EXPECT_EQ(marker(2), ToQColor(g.Color()));
  EXPECT_EQ(marker(3), ToQColor(g.Color()));
  // The marker is the corner triangle: its top edge runs from 7 to 2 pixels left of the edge.
  g.ControlLook.CommentColor = 0x00FF00;
  g.viewport()->repaint();
  const QImage img = g.viewport()->grab().toImage();
  const QRect r = g.UnclippedCellRect(2, 2);
  EXPECT_EQ(img.pixelColor(r.right() - 6, r.top() + 1), QColor(0, 255, 0));
  EXPECT_NE(img.pixelColor(r.right() - 6, r.top() + 4), QColor(0, 255, 0));
  EXPECT_EQ(img.pixelColor(r.right() - 2, r.top() + 6), QColor(0, 255, 0));
  EXPECT_NE(img.pixelColor(r.right(), r.top() + 3), QColor(0, 255, 0));
}

TEST(FixedDropDownLook, FlatBorderIsGreyUnderTheClassicPlatformLook) {
  const QString styleName = QApplication::style()->name();
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* g = new TProStringGrid;
  layout->addWidget(g);
  form.resize(300, 200);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  g->SetLook(glSoft);
  struct Case {
    const char* style;
    QColor border;
  } cases[] = {{"Fusion", ToQColor(0xB99D7F)}, {"Windows", QColor(0x80, 0x80, 0x80)}};
  // The flat look draws no border at all.
  g->Flat = true;
  QImage flat(g->size(), QImage::Format_RGB32);
  flat.fill(Qt::black);
  g->DrawFlatBorder(&flat);
  EXPECT_EQ(flat.pixelColor(g->width() / 2, 0), QColor(Qt::black));
  g->Flat = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    QApplication::setStyle(QStyleFactory::create(c.style));
    g->repaint();
    const int edge = g->frameWidth() - 1;
    // Painting the frame draws the border.
    const QImage img = g->grab().toImage();
    EXPECT_EQ(img.pixelColor(edge, g->height() / 2), c.border);
    EXPECT_EQ(img.pixelColor(g->width() - 1 - edge, g->height() / 3), c.border);
    // Drawn on a device of its own: the outline and, outside it, the parent's colour.
    QImage own(g->size(), QImage::Format_RGB32);
    own.fill(Qt::black);
    g->DrawFlatBorder(&own);
    EXPECT_EQ(own.pixelColor(g->width() / 2, edge), c.border);
    EXPECT_EQ(own.pixelColor(g->width() / 2, g->height() / 2), QColor(Qt::black));
    if (edge > 0) EXPECT_EQ(own.pixelColor(0, g->height() / 2), form.palette().color(form.backgroundRole()));
  }
  QApplication::setStyle(QStyleFactory::create(styleName));
}
