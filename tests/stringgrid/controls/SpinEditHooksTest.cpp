// The psgspin spin edit's and the edit-with-button's overridable steps, button layout and
// glyph counts, driven by typing, mouse presses on the buttons and resizing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "platform/ui/Controls.h"
#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/PsgSpin.h"
#include "support/Script.h"
#include "support/Timers.h"

using namespace stringgrid;

namespace spin_edit_hooks_test {

// Refuses the digit 7 on top of the edit's own rules and logs the button steps.
struct NoSevens : TPsgSpinEdit {
  using TPsgSpinEdit::TPsgSpinEdit;
  bool AcceptsChar(QChar c) const override { return c != '7' && TPsgSpinEdit::AcceptsChar(c); }
  void UpButtonClick(QObject* sender) override {
    log << (sender == Button() ? "up" : "up?");
    TPsgSpinEdit::UpButtonClick(sender);
  }
  void DownButtonClick(QObject* sender) override {
    log << (sender == Button() ? "down" : "down?");
    TPsgSpinEdit::DownButtonClick(sender);
  }
  QStringList log;
};

struct Form {
  Form() {
    form.resize(320, 140);
    other = new QLineEdit(&form);
    other->setGeometry(10, 100, 100, 24);
  }
  void Show() {
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  QWidget form;
  QLineEdit* other;
};

// A glyph of two images side by side: red, then green.
QPixmap RedThenGreen() {
  QImage img(10, 5, QImage::Format_ARGB32);
  img.fill(Qt::red);
  for (int x = 5; x < 10; ++x)
    for (int y = 0; y < 5; ++y) img.setPixelColor(x, y, Qt::green);
  return QPixmap::fromImage(img);
}

bool Shows(QWidget* w, QColor colour) {
  const QImage img = w->grab().toImage();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == colour) return true;
  return false;
}

}  // namespace spin_edit_hooks_test

using spin_edit_hooks_test::Form;
using spin_edit_hooks_test::NoSevens;
using spin_edit_hooks_test::Shows;

TEST(SpinEditHooks, AcceptsCharAndTheButtonClicksAreTheEditsOwnSteps) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  Form f;
  auto* spin = new NoSevens(&f.form);
  spin->setGeometry(10, 10, 120, 26);
  f.Show();
  spin->setFocus();
  spin->selectAll();
  QTest::keyClicks(spin, "17a3");
  EXPECT_EQ(spin->text(), "13");  // 7 refused by the override, 'a' by the edit itself

  // ButtonMouseDown hands the focus to the edit; the clicks reach the overridable steps.
  f.other->setFocus();
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_TRUE(spin->hasFocus());
  EXPECT_EQ(spin->Value(), 14);
  QTest::mouseClick(spin->DownButton(), Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseClick(spin->DownButton(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(spin->Value(), 12);
  EXPECT_EQ(spin->log, QStringList({"up", "down", "down"}));
  // A right-button click steps nothing.
  QTest::mouseClick(spin->UpButton(), Qt::RightButton, {}, QPoint(3, 3));
  EXPECT_EQ(spin->Value(), 12);
}

TEST(SpinEditHooks, HeldButtonRepeatsOnItsTTimerUntilReleased) {
  Form f;
  auto* spin = new TPsgSpinEdit(&f.form);
  spin->setGeometry(10, 10, 120, 26);
  spin->MaxValue = 1000;
  f.Show();
  TProTimerSpeedButton* up = spin->UpButton();
  // Each step, the first and the repeated ones, is a click of the TSpeedButton itself.
  platform::ui::TSpeedButton* speed = up;
  int speedClicks = 0;
  speed->OnClick = [&](QObject* sender) {
    EXPECT_EQ(sender, up);
    ++speedClicks;
  };
  QTest::mousePress(up, Qt::LeftButton, {}, QPoint(3, 3));
  platform::ui::TTimer* timer = up->RepeatTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->Enabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return spin->Value() >= 3; }, 3000));
  QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_FALSE(timer->Enabled());
  const int held = spin->Value();
  // A repeat left running (every 100 ms) would fall due, and fire, before this later timer.
  ASSERT_TRUE(test_support::LetTimersDue(250));
  EXPECT_EQ(spin->Value(), held);
  EXPECT_EQ(speedClicks, held);
  EXPECT_FALSE(up->hasFocus());
}

TEST(SpinEditHooks, TSpinDirectionLaysTheButtonsOutAndResizingRefitsThem) {
  struct Case {
    TSpinDirection direction;
    int pairWidth;
  };
  for (const Case c : {Case{spVertical, 15}, Case{spHorizontal, 20}}) {
    Form f;
    auto* spin = new TPsgSpinEdit(&f.form);
    spin->setGeometry(10, 10, 120, 26);
    spin->SetDirection(c.direction);
    f.Show();
    TPsgSpinButton* pair = spin->Button();
    EXPECT_EQ(pair->width(), c.pairWidth) << c.direction;
    // FitButtons: up above down, or down left of up.
    if (c.direction == spVertical) {
      EXPECT_LT(spin->UpButton()->y(), spin->DownButton()->y());
    } else {
      EXPECT_LT(spin->DownButton()->x(), spin->UpButton()->x());
    }
    // Clicking the up button steps up whichever way the pair lies.
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(spin->Value(), 1) << c.direction;
    // FitEditRect: after each resize the pair hugs the right edge and the text keeps clear.
    for (int width : {80, 200}) {
      spin->resize(width, 26);
      EXPECT_EQ(pair->geometry().right(), spin->width() - 2) << c.direction << " " << width;
      EXPECT_GE(spin->textMargins().right(), pair->width()) << c.direction << " " << width;
      EXPECT_EQ(pair->height(), spin->height() - 2);
    }
  }
}

TEST(SpinEditHooks, SpinFlatButtonsRaiseOnlyUnderTheMouse) {
  Form f;
  auto* spin = new TPsgSpinEdit(&f.form);
  spin->setGeometry(10, 10, 120, 30);
  f.Show();
  TProTimerSpeedButton* up = spin->UpButton();
  const QColor face = up->palette().button().color();
  EXPECT_NE(up->grab().toImage().pixelColor(1, 1), face);
  spin->SetSpinFlat(true);
  ASSERT_TRUE(spin->SpinFlat());
  EXPECT_TRUE(up->Flat && spin->DownButton()->Flat);
  EXPECT_EQ(up->grab().toImage().pixelColor(1, 1), face);
  QTest::mouseMove(up, QPoint(4, 4));
  QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), up->mapToGlobal(QPointF(4, 4)));
  QApplication::sendEvent(up, &enter);
  EXPECT_NE(up->grab().toImage().pixelColor(1, 1), face);
}

TEST(ButtonGlyphs, TNumGlyphsDrawsOnlyTheFirstImage) {
  Form f;
  auto* pair = new TPsgSpinButton(&f.form);
  pair->setGeometry(10, 10, 20, 30);
  auto* edit = new TPsgEditBtn(&f.form);
  edit->setGeometry(40, 10, 120, 26);
  edit->SetButtonWidth(20);
  f.Show();
  edit->SetGlyph(spin_edit_hooks_test::RedThenGreen());
  pair->SetUpGlyph(spin_edit_hooks_test::RedThenGreen());
  struct Case {
    TNumGlyphs set, got;
    bool green;  // the second image shows too
  };
  for (const Case c : {Case{1, 1, true}, Case{2, 2, false}, Case{9, 4, false}, Case{0, 1, true}}) {
    pair->SetUpNumGlyphs(c.set);
    edit->EditButton()->SetNumGlyphs(c.set);
    EXPECT_EQ(pair->UpNumGlyphs(), c.got);
    EXPECT_EQ(edit->EditButton()->NumGlyphs(), c.got);
    EXPECT_TRUE(Shows(pair->UpButton(), Qt::red)) << c.set;
    EXPECT_EQ(Shows(pair->UpButton(), Qt::green), c.green) << c.set;
    EXPECT_TRUE(Shows(edit->EditButton(), Qt::red)) << c.set;
    EXPECT_EQ(Shows(edit->EditButton(), Qt::green), c.green) << c.set;
  }
}

TEST(EditButtonHooks, TPsgEditButtonCreateButtonFitButtonAndButtonMouseUp) {
  Form f;
  auto* box = new TPsgEditButton(&f.form);
  box->setGeometry(10, 10, 20, 25);
  f.Show();
  // CreateButton made one speed button; FitButton keeps it filling the control at every size.
  ASSERT_NE(box->Button(), nullptr);
  EXPECT_EQ(box->findChildren<TProSpeedButton*>().size(), 1);
  for (QSize size : {QSize(20, 25), QSize(40, 18), QSize(12, 40)}) {
    box->resize(size);
    EXPECT_EQ(box->Button()->geometry(), box->rect()) << size.width() << "x" << size.height();
  }
  // ButtonMouseUp: a left release over the button is OnClick, then the focus goes on.
  int clicks = 0;
  box->OnClick = [&](TPsgEditButton* sender) {
    EXPECT_EQ(sender, box);
    ++clicks;
  };
  auto* target = new QLineEdit(&f.form);
  target->setGeometry(10, 60, 80, 24);
  target->show();
  box->FocusControl = target;
  f.other->setFocus();
  QTest::mouseClick(box->Button(), Qt::RightButton, {}, QPoint(3, 3));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(f.other->hasFocus());
  int speedClicks = 0;
  static_cast<platform::ui::TSpeedButton*>(box->Button())->OnClick = [&](QObject*) { ++speedClicks; };
  QTest::mouseClick(box->Button(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(speedClicks, 1);
  EXPECT_TRUE(target->hasFocus());
  // Released away from the button: no click.
  QTest::mousePress(box->Button(), Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseRelease(box->Button(), Qt::LeftButton, {}, QPoint(box->width() + 20, 3));
  EXPECT_EQ(clicks, 1);
}

TEST(EditButtonHooks, FitEditRectKeepsTheTextClearOfTheButtonAndTheUnitArea) {
  Form f;
  auto* plain = new TPsgEditBtn(&f.form);
  plain->setGeometry(10, 10, 150, 26);
  auto* unit = new TPsgUnitEditBtn(&f.form);
  unit->setGeometry(10, 50, 150, 26);
  f.Show();
  for (int width : {100, 220}) {
    for (TPsgEditBtn* e : {static_cast<TPsgEditBtn*>(plain), static_cast<TPsgEditBtn*>(unit)}) {
      e->resize(width, 26);
      TPsgEditButton* b = e->EditButton();
      EXPECT_EQ(b->geometry().right(), e->width() - 2) << width;
      EXPECT_GE(e->textMargins().right(), b->width()) << width;
    }
    // The unit area lies between the text and the button.
    EXPECT_GE(unit->textMargins().right(), plain->textMargins().right() + unit->UnitSpace()) << width;
  }
  // Long text stops short of the button: its last character is not under the button.
  plain->setText(QString(60, QChar('W')));
  plain->setCursorPosition(0);
  const QImage img = plain->grab().toImage();
  const int buttonLeft = plain->EditButton()->x();
  EXPECT_EQ(img.pixelColor(buttonLeft - 2, plain->height() / 2), plain->palette().color(QPalette::Base));
}
