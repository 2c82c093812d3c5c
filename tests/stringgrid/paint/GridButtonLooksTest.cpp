// The grid button's colours per state, its glyphs and their layout, driven by the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "stringgrid/paint/ProGridButton.h"

using namespace stringgrid;

namespace {

QImage ButtonSolid(QColor c, int size = 8) {
  QImage i(size, size, QImage::Format_ARGB32);
  i.fill(c);
  return i;
}

void ButtonEnter(TProGridButton& b) {
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(&b, &enter);
}

void ButtonLeave(TProGridButton& b) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&b, &leave);
}

// The x of the first pixel of a colour along the middle line; -1 when none.
int ButtonFirstX(const QImage& img, QColor c) {
  for (int x = 0; x < img.width(); ++x)
    if (img.pixelColor(x, img.height() / 2) == c) return x;
  return -1;
}

int ButtonFirstY(const QImage& img, QColor c) {
  for (int y = 0; y < img.height(); ++y)
    if (img.pixelColor(img.width() / 2, y) == c) return y;
  return -1;
}

}  // namespace

// Hover, press and checked states each paint their own colours, glyphs and border; the mouse
// events fire on the way.
TEST(GridButtonLooks, StateColoursGlyphsAndMouseEvents) {
  QWidget parent;
  parent.resize(200, 60);
  TProGridButton b(&parent);
  b.setGeometry(10, 10, 80, 30);
  b.Color = 0xFFFFFF;
  b.ColorHot = b.ColorHotTo = 0x00FF00;          // green
  b.ColorDown = b.ColorDownTo = 0x0000FF;        // red
  b.BorderDownColor = 0x000000;
  b.ColorChecked = b.ColorCheckedTo = 0xFF0000;  // blue
  b.SetGlyph(ButtonSolid(Qt::yellow));
  b.GlyphHot = ButtonSolid(Qt::cyan);
  b.GlyphDown = ButtonSolid(Qt::magenta);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  auto face = [&] { return b.grab().toImage().pixelColor(b.width() - 6, b.height() - 6); };
  auto shows = [&](QColor c) {
    const QImage img = b.grab().toImage();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) == c) return true;
    return false;
  };
  EXPECT_EQ(face(), QColor(255, 255, 255));
  EXPECT_TRUE(shows(Qt::yellow));
  std::vector<QString> events;
  b.OnMouseEnter = [&](TProGridButton*) { events.push_back("enter"); };
  b.OnMouseLeave = [&](TProGridButton*) { events.push_back("leave"); };
  b.OnMouseDown = [&](TProGridButton*, QMouseEvent*) { events.push_back("down"); };
  b.OnMouseMove = [&](TProGridButton*, QMouseEvent*) { events.push_back("move"); };
  b.OnMouseUp = [&](TProGridButton*, QMouseEvent*) { events.push_back("up"); };
  b.OnDblClick = [&](TProGridButton*) { events.push_back("double"); };
  ButtonEnter(b);
  EXPECT_EQ(face(), QColor(0, 255, 0));
  EXPECT_TRUE(shows(Qt::cyan));
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(face(), QColor(255, 0, 0));
  EXPECT_TRUE(shows(Qt::magenta));
  EXPECT_EQ(b.grab().toImage().pixelColor(0, b.height() / 2), QColor(0, 0, 0));  // the down border
  QTest::mouseMove(&b, QPoint(6, 6));
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(6, 6));
  ButtonLeave(b);
  EXPECT_EQ(face(), QColor(255, 255, 255));
  const std::vector<QString> order = {"enter", "down", "move", "up"};
  ASSERT_GE(events.size(), order.size());
  EXPECT_TRUE(std::equal(order.begin(), order.end(), events.begin()));
  EXPECT_EQ(events.back(), "leave");
  // A check button that is down shows the checked colours.
  b.Style = tasCheck;
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
  ButtonLeave(b);
  EXPECT_TRUE(b.Down());
  EXPECT_EQ(face(), QColor(0, 0, 255));
  // A double click counts only on a button that is down.
  events.clear();
  QTest::mouseDClick(&b, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_NE(std::find(events.begin(), events.end(), "double"), events.end());
  b.SetDown(false);
  events.clear();
  QTest::mouseDClick(&b, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(std::find(events.begin(), events.end(), "double"), events.end());
}

// Glyph and caption placement by Layout, Margin and Spacing; ShowCaption, Shaded and Rounded.
TEST(GridButtonLooks, LayoutMarginSpacingCaptionShadeAndCorners) {
  QWidget parent;
  parent.resize(300, 120);
  TProGridButton b(&parent);
  b.setGeometry(0, 0, 120, 60);
  b.Color = 0xFFFFFF;
  b.SetCaption("OK");
  b.SetGlyph(ButtonSolid(Qt::red));
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  ButtonLeave(b);  // the pointer may start over the button
  struct Case {
    TButtonLayout layout;
    std::function<bool(const QImage&)> where;
  };
  const std::vector<Case> cases = {
      {blGlyphLeft, [](const QImage& i) { return ButtonFirstX(i, Qt::red) == 4; }},
      {blGlyphRight, [](const QImage& i) { return ButtonFirstX(i, Qt::red) == 120 - 4 - 8; }},
      {blGlyphTop, [](const QImage& i) { return ButtonFirstY(i, Qt::red) == 4; }},
      {blGlyphBottom, [](const QImage& i) { return ButtonFirstY(i, Qt::red) == 60 - 4 - 8; }},
  };
  b.SetMargin(4);
  for (const Case& c : cases) {
    b.Layout = c.layout;
    EXPECT_TRUE(c.where(b.grab().toImage())) << c.layout;
  }
  b.Layout = blGlyphLeft;
  b.SetMargin(5);
  EXPECT_EQ(ButtonFirstX(b.grab().toImage(), Qt::red), 5);
  b.SetMargin(30);
  EXPECT_EQ(ButtonFirstX(b.grab().toImage(), Qt::red), 30);
  // Spacing moves the caption away from the glyph.
  auto darkFrom = [&](int from) {
    const QImage img = b.grab().toImage();
    for (int x = from; x < img.width(); ++x)
      for (int y = 0; y < img.height(); ++y)
        if (img.pixelColor(x, y).lightness() < 100 && img.pixelColor(x, y) != QColor(Qt::red)) return x;
    return -1;
  };
  b.Spacing = 2;
  const int near = darkFrom(39);
  b.Spacing = 20;
  const int far = darkFrom(39);
  EXPECT_EQ(far - near, 18);
  b.ShowCaption = false;
  EXPECT_EQ(darkFrom(39), -1);
  b.ShowCaption = true;
  // The shade under the glyph shows while the pointer is over a shaded button.
  b.SetMargin(10);
  b.ColorHot = 0xFFFFFF;
  QImage keyed = ButtonSolid(Qt::red);
  for (int x = 0; x < 8; ++x) keyed.setPixelColor(x, 7, Qt::white);  // the bottom-left colour is see-through
  b.SetGlyph(keyed);
  ButtonEnter(b);
  const QImage shaded = b.grab().toImage();
  EXPECT_EQ(ButtonFirstX(shaded, Qt::red), 9);  // lifted one pixel
  EXPECT_EQ(shaded.pixelColor(18, b.height() / 2 + 2), QColor(0x80, 0x80, 0x80));
  b.SetShaded(false);
  EXPECT_EQ(ButtonFirstX(b.grab().toImage(), Qt::red), 10);
  EXPECT_FALSE(b.Shaded());
  ButtonLeave(b);
  // A rounded border leaves its corner pixel to the face.
  b.BorderColor = 0x000000;
  EXPECT_EQ(b.grab().toImage().pixelColor(1, 1), QColor(0, 0, 0));
  b.Rounded = true;
  EXPECT_NE(b.grab().toImage().pixelColor(1, 1), QColor(0, 0, 0));
}

// An action gives its caption and checked state; the theme adapts the colour preset.
TEST(GridButtonLooks, ActionAndTheme) {
  TProGridButton b;
  QAction action(QStringLiteral("打印"));
  action.setCheckable(true);
  b.SetAction(&action);
  EXPECT_EQ(b.Action(), &action);
  EXPECT_EQ(b.Caption(), "打印");
  bool triggered = false;
  QObject::connect(&action, &QAction::triggered, [&] { triggered = true; });
  b.resize(60, 23);
  b.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(triggered);
  // Without a themed desktop's colour scheme the first preset applies.
  EXPECT_EQ(XPColorScheme(), 0);
  EXPECT_FALSE(IsThemedWindows() && XPColorScheme() != 0);
  b.ColorHot = 0;
  b.AdaptToTheme();
  EXPECT_EQ(b.ColorHot, 0xEED2C1u);
}
