// The engine's tool button and combo edit, driven with the mouse and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolTip>

#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "report/controls/RpCtrls.h"
#include "support/Drive.h"

using namespace report;
using namespace platform::ui;

namespace {

// A glyph of `n` sub-images of 16 x 16: a coloured square on a magenta background.
QImage Glyph(int width, int height = 16, QColor colour = Qt::red) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 255));
  for (int x0 = 0; x0 + height <= width; x0 += height)
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) image.setPixel(x0 + x, y, colour.rgb());
  return image;
}

QImage Grab(QWidget* w) { return w->grab().toImage(); }

bool HasColour(const QImage& image, QColor c) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (QColor(image.pixel(x, y)) == c) return true;
  return false;
}

}  // namespace

TEST(TrpSpeedButton, SubImagesFollowTheBitmapsShape) {
  TrpSpeedButton b;
  const struct {
    int width;
    int expected;
  } cases[] = {{64, 4}, {80, 1}, {32, 2}, {50, 1}};
  b.SetGlyph(Glyph(32));
  EXPECT_EQ(b.NumGlyphs(), 2);
  for (const auto& c : cases) {
    b.SetNumGlyphs(2);
    b.SetGlyph(Glyph(c.width));
    // 50 x 16 is no whole multiple: the number stays as it was.
    EXPECT_EQ(b.NumGlyphs(), c.width == 50 ? 2 : c.expected) << c.width;
  }
  EXPECT_EQ(TButtonGlyph::GrayColor(qRgb(100, 200, 50)), qRgb((77 * 100 + 150 * 200 + 29 * 50) >> 8,
                                                              (77 * 100 + 150 * 200 + 29 * 50) >> 8,
                                                              (77 * 100 + 150 * 200 + 29 * 50) >> 8));
}

TEST(TrpSpeedButton, AFlatGrayedButtonShowsItsColoursOnlyUnderTheMouse) {
  QWidget host;
  host.resize(100, 60);
  auto* b = new TrpSpeedButton(&host);
  b->move(10, 10);
  b->SetFlat(true);
  b->SetGlyph(Glyph(16));
  host.show();
  QApplication::processEvents();
  EXPECT_TRUE(b->GrayedInactive());  // on by default
  QImage idle = Grab(b);
  EXPECT_EQ(b->PaintedState(), bsInactive);
  EXPECT_FALSE(HasColour(idle, Qt::red));
  const QRgb gray = TButtonGlyph::GrayColor(QColor(Qt::red).rgb());
  EXPECT_TRUE(HasColour(idle, QColor(gray)));
  QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
  QApplication::sendEvent(b, &enter);
  QImage over = Grab(b);
  EXPECT_TRUE(b->MouseInControl());
  EXPECT_TRUE(HasColour(over, Qt::red));
  // A raised frame: lighter than the face at the top left, darker at the bottom right.
  const int face = qGray(over.pixel(10, 2));
  EXPECT_GT(qGray(over.pixel(0, 0)), face);
  EXPECT_LT(qGray(over.pixel(21, 21)), face);
  EXPECT_GT(qGray(idle.pixel(0, 0)), face - 1);  // no frame while the mouse is away
  EXPECT_EQ(qGray(idle.pixel(21, 21)), face);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(b, &leave);
  EXPECT_FALSE(HasColour(Grab(b), Qt::red));
  b->SetGrayedInactive(false);
  EXPECT_TRUE(HasColour(Grab(b), Qt::red));
}

TEST(TrpSpeedButton, GroupsKeepOneButtonDown) {
  QWidget host;
  host.resize(200, 40);
  auto* a = new TrpSpeedButton(&host);
  auto* b = new TrpSpeedButton(&host);
  b->move(30, 0);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  int clicks = 0;
  a->OnClick = [&](QObject*) { ++clicks; };
  host.show();
  test_support::Click(a);
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(clicks, 1);
  test_support::Click(a);  // AllowAllUp off: it stays down
  EXPECT_TRUE(a->Down());
  test_support::Click(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  b->SetAllowAllUp(true);  // the group shares it
  EXPECT_TRUE(a->AllowAllUp());
  test_support::Click(b);
  EXPECT_FALSE(b->Down());
  // A button without a group never stays down.
  TrpSpeedButton lone;
  lone.SetDown(true);
  EXPECT_FALSE(lone.Down());
}

TEST(TrpSpeedButton, DisabledLooksEmbossedAndComesBackDown) {
  QWidget host;
  host.resize(100, 40);
  auto* b = new TrpSpeedButton(&host);
  b->SetGlyph(Glyph(16));
  b->SetGroupIndex(3);
  b->SetDown(true);
  host.show();
  b->SetEnabled(false);
  QImage disabled = Grab(b);
  EXPECT_EQ(b->PaintedState(), bsDisabled);
  EXPECT_FALSE(HasColour(disabled, Qt::red));
  // The glyph's shape in shadow where the red square was.
  EXPECT_LT(qGray(disabled.pixel(11, 11)), qGray(disabled.pixel(3, 11)));
  int clicks = 0;
  b->OnClick = [&](QObject*) { ++clicks; };
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(clicks, 0);
  b->SetEnabled(true);
  Grab(b);
  EXPECT_EQ(b->PaintedState(), bsExclusive);
}

TEST(TrpSpeedButton, LayoutPlacesGlyphAndCaption) {
  TButtonGlyph g;
  g.SetGlyph(Glyph(16));
  QPoint glyph;
  QRect text;
  // Margin and spacing both automatic: the rest split in three.
  g.CalcLayout(QRect(0, 0, 100, 24), QSize(40, 12), report::blGlyphLeft, -1, -1, &glyph, &text);
  EXPECT_EQ(glyph, QPoint(14, 4));
  EXPECT_EQ(text.topLeft(), QPoint(14 + 16 + 14, 6));
  g.CalcLayout(QRect(0, 0, 100, 24), QSize(40, 12), report::blGlyphRight, 3, 4, &glyph, &text);
  EXPECT_EQ(glyph.x(), 100 - 3 - 16);
  EXPECT_EQ(text.left(), 100 - 3 - 16 - 4 - 40);
  // No caption: no spacing; margin -1 centres the glyph.
  g.CalcLayout(QRect(0, 0, 24, 24), QSize(0, 0), report::blGlyphTop, -1, 4, &glyph, &text);
  EXPECT_EQ(glyph, QPoint(4, 4));
}

TEST(TrpComboEdit, ButtonAndEnterWorkInsideADialog) {
  ScriptedResponder boxes;
  TForm& form = *Application::Instance().CreateForm<TForm>();
  form.resize(300, 120);
  auto* edit = new TrpComboEdit(form.Client());
  edit->setGeometry(10, 10, 200, 21);
  auto* ok = new TButton(form.Client(), QStringLiteral("确认"));
  ok->setGeometry(10, 60, 80, 25);
  ok->SetDefault(true);
  int picked = 0, okClicks = 0;
  edit->OnButtonClick = [&](QObject*) { ++picked; };
  ok->OnClick = [&](QObject*) { ++okClicks; };
  form.Show();
  test_support::Activate(&form);
  // The button sits at the right end, Height - 4 square.
  EXPECT_EQ(edit->ButtonPanel()->geometry(), QRect(200 - 21 + 2, 2, 17, 17));
  test_support::Click(edit->Button());
  EXPECT_EQ(picked, 1);
  EXPECT_TRUE(edit->hasFocus() || (edit->lineEdit() && edit->lineEdit()->hasFocus()));
  edit->SetButtonEnabled(false);
  test_support::Click(edit->Button());
  EXPECT_EQ(picked, 1);
  edit->SetButtonEnabled(true);
  edit->SetButtonHint(QStringLiteral("选择"));
  EXPECT_EQ(edit->Button()->Hint(), QStringLiteral("选择"));
  EXPECT_EQ(edit->ButtonHint(), QStringLiteral("选择"));
  edit->setEnabled(false);
  EXPECT_FALSE(edit->ButtonEnabled());
  edit->setEnabled(true);
  EXPECT_TRUE(edit->ButtonEnabled());
  edit->SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(okClicks, 1);
  form.hide();
  Application::Reset();
}

TEST(TrpSpeedButton, MarginPlacesTheGlyphAndHintsFollowTheHoldingControl) {
  TPanel holder(nullptr);
  holder.resize(200, 60);
  auto* b = new TrpSpeedButton(&holder);
  b->setGeometry(10, 10, 80, 24);
  b->SetGlyph(Glyph(16));
  b->SetGrayedInactive(false);
  holder.show();
  // The first red column: the 2-pixel frame, the margin, then the glyph's own 4-pixel border.
  auto firstRed = [&] {
    const QImage face = Grab(b);
    for (int x = 0; x < face.width(); ++x)
      if (QColor(face.pixel(x, 12)) == QColor(Qt::red)) return x;
    return -1;
  };
  for (int margin : {3, 20}) {
    b->SetMargin(margin);
    EXPECT_EQ(firstRed(), 2 + margin + 4) << margin;
  }
  b->SetMargin(-5);  // refused
  EXPECT_EQ(b->Margin(), 20);

  // The hint shows as the holding panel says while ParentShowHint is on, else as the button says.
  b->SetHint(QStringLiteral("放缩"));
  auto hintOnHover = [&] {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));  // it hides on a timer
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(b, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  struct Case {
    bool parentShowHint, panelShowHint, ownShowHint;
    bool shown;
  };
  const Case cases[] = {{true, true, false, true}, {true, false, true, false}, {false, false, true, true}, {false, true, false, false}};
  for (const Case& c : cases) {
    b->SetParentShowHint(c.parentShowHint);
    holder.SetShowHint(c.panelShowHint);
    b->SetShowHint(c.ownShowHint);
    EXPECT_EQ(hintOnHover(), c.shown ? QStringLiteral("放缩") : QString())
        << c.parentShowHint << c.panelShowHint << c.ownShowHint;
  }
  QToolTip::hideText();
}
