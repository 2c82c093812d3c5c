#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "stringgrid/PsgSpin.h"

using namespace stringgrid;

namespace {

QColor PixelAt(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

}  // namespace

TEST(TimerSpeedButton, HeldDownItClicksAgainUntilReleased) {
  TPsgSpinButton pair;
  pair.resize(15, 30);
  pair.show();
  int ups = 0;
  pair.OnUpClick = [&](TPsgSpinButton* sender) {
    EXPECT_EQ(sender, &pair);
    ++ups;
  };
  TProTimerSpeedButton* up = pair.UpButton();
  QTest::mousePress(up, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_NE(up->RepeatTimer(), nullptr);
  EXPECT_TRUE(up->RepeatTimer()->isActive());
  EXPECT_EQ(up->RepeatTimer()->interval(), 400);
  EXPECT_EQ(ups, 0);
  // The first repeat comes after the long wait, the next ones at the short interval.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ups >= 2; }, 3000));
  EXPECT_EQ(up->RepeatTimer()->interval(), 100);
  QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(up->RepeatTimer()->isActive());
  const int released = ups;
  QTest::qWait(250);
  EXPECT_EQ(ups, released);

  // A button that is no longer down does not repeat.
  up->TimerExpired();
  EXPECT_EQ(ups, released);
}

TEST(SpinButtonPair, LayoutKeysAndGlyphs) {
  TPsgSpinButton pair;
  pair.setFocusPolicy(Qt::StrongFocus);
  pair.resize(8, 30);
  pair.show();
  // Never narrower than the direction allows.
  EXPECT_EQ(pair.width(), 15);
  EXPECT_LT(pair.UpButton()->y(), pair.DownButton()->y());
  EXPECT_EQ(pair.DownButton()->y(), pair.UpButton()->height() - 1);
  pair.SetDirection(spHorizontal);
  EXPECT_EQ(pair.width(), 20);
  EXPECT_LT(pair.DownButton()->x(), pair.UpButton()->x());
  EXPECT_EQ(pair.UpButton()->Arrow, TProTimerSpeedButton::arRight);
  pair.resize(10, 30);
  EXPECT_EQ(pair.width(), 20);
  pair.SetDirection(spVertical);

  QStringList clicks;
  pair.OnUpClick = [&](TPsgSpinButton*) { clicks << "up"; };
  pair.OnDownClick = [&](TPsgSpinButton*) { clicks << "down"; };
  pair.setFocus();
  QTest::keyClick(&pair, Qt::Key_Down);
  QTest::keyClick(&pair, Qt::Key_Space);  // the down button is the focused one now
  QTest::keyClick(&pair, Qt::Key_Up);
  QTest::keyClick(&pair, Qt::Key_Space);
  EXPECT_EQ(clicks, QStringList({"down", "down", "up", "up"}));

  // The built-in arrow is black in the middle of the button; a glyph of one's own replaces it
  // and an empty one brings the arrow back.
  TProTimerSpeedButton* up = pair.UpButton();
  const QPoint middle(up->width() / 2, up->height() / 2);
  EXPECT_EQ(PixelAt(up, middle), QColor(Qt::black));
  QPixmap red(5, 5);
  red.fill(Qt::red);
  pair.SetUpGlyph(red);
  EXPECT_EQ(PixelAt(up, middle), QColor(Qt::red));
  pair.SetUpNumGlyphs(2);
  pair.SetUpGlyph(QPixmap());
  EXPECT_EQ(pair.UpNumGlyphs(), 1);
  EXPECT_EQ(PixelAt(up, middle), QColor(Qt::black));
}

TEST(SpinEdit, ButtonsStepFlatLooksAndLeastHeight) {
  QWidget form;
  form.resize(200, 80);
  auto* spin = new TPsgSpinEdit(&form);
  spin->setGeometry(10, 10, 120, 30);
  form.show();
  EXPECT_EQ(spin->text(), "0");
  // The pair sits inside the right edge and the text keeps clear of it.
  EXPECT_EQ(spin->Button()->geometry().right(), spin->width() - 2);
  EXPECT_GE(spin->textMargins().right(), spin->Button()->width());
  spin->SetValue(5);
  int ups = 0;
  spin->OnUpClick = [&](TPsgSpinEdit*) { ++ups; };
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(spin->Value(), 6);
  EXPECT_EQ(ups, 1);
  QTest::mouseClick(spin->DownButton(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(spin->Value(), 5);

  // A flat button shows no raised edge until the mouse is over it.
  TProTimerSpeedButton* b = spin->UpButton();
  const QColor raised = PixelAt(b, QPoint(1, 1));
  spin->SetSpinFlat(true);
  const QColor flat = PixelAt(b, QPoint(1, 1));
  EXPECT_NE(raised, flat);
  EXPECT_EQ(flat, b->palette().button().color());

  // Too low for its font: the edit grows to its least height.
  spin->resize(120, 4);
  EXPECT_EQ(spin->height(), spin->MinEditHeight());
}

TEST(SpinEdit, YearStepsKeepDayAndMonthAndALeapDayFallsBack) {
  TPsgSpinEdit spin;
  spin.SetSpinType(sptDate);
  spin.setText("2024-02-29");
  spin.setCursorPosition(1);  // in the year field
  spin.StepUp(false);
  EXPECT_EQ(spin.text(), "2025-02-28");
  spin.setText("2024-03-31");
  spin.setCursorPosition(9);  // in the day field
  spin.StepDown(false);
  EXPECT_EQ(spin.text(), "2024-03-30");
}
