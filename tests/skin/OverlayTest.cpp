// Parts laid over controls under a skin: the skinned scroll bars over a scrolling control's own
// and over a scroll bar standing alone (they show the bar's state and scroll it when clicked),
// the corner square between two bars, and the up-down buttons of a spin box.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "SkinnedFormFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "skin/SkinBars.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinOverlays.h"
#include "skin/SkinWindow.h"

using namespace skin;
using namespace platform::ui;

namespace {

// Drives skinned overlays through a real form. Each test puts its controls on the form, switches
// the skin on, and checks colours in grabbed images against those the engine reports; most also
// look up the painter attached to a control and send the mouse to its overlay. The control under
// the overlay keeps the actual value, so a click counts as working only when that value changes.
// Several tests end by switching the skin off and checking that the skinned look goes.
class SkinOverlayTest : public skintest::SkinnedFormTest {
 protected:
  SkinOverlayTest() : SkinnedFormTest(2, 260) {}
  // Null means either that no painter serves the control or that the one found is of another
  // class, so callers assert on the result. The form must already have a skin window, because the
  // lookup is dereferenced at once.
  template <class Painter>
  Painter* PainterOf(QWidget* control) {
    for (TskSkinControl* p : engine->FindSkinWindow(form)->Painters)
      if (p->Control() == control) return dynamic_cast<Painter*>(p);
    return nullptr;
  }
  // Where a real scroll bar lies in the overlay's parent.
  static QRect Under(QScrollBar* bar, QWidget* overlay) {
    // mapTo needs the overlay's parent to be an ancestor of the bar. The result is then in the
    // same coordinates as the overlay's geometry() and can be compared directly.
    return QRect(bar->mapTo(overlay->parentWidget(), QPoint(0, 0)), bar->size());
  }
  QColor Track() const { return engine->GetSkinColor(SKIN2_SCROLLBARCOLOR); }
};

QString Lines(int n, int width) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QString(width, QChar(u'书'));
  return out.join('\n');
}

}  // namespace

TEST_F(SkinOverlayTest, AMemosVerticalBarIsOverlaidShowsItsStateAndScrollsItWhenClicked) {
  auto* memo = new TMemo(form);
  memo->SetBounds(10, 10, 220, 150);
  memo->setPlainText(Lines(80, 3));
  SkinOn();
  auto* painter = PainterOf<TskSkinScrollWinControl>(memo);
  ASSERT_NE(painter, nullptr);
  TskSkinInternalScrollBar* vert = painter->VertBar;
  ASSERT_NE(vert, nullptr);
  ASSERT_NE(painter->HorzBar, nullptr);
  QScrollBar* real = memo->verticalScrollBar();
  EXPECT_TRUE(vert->isVisible());
  EXPECT_EQ(vert->geometry(), Under(real, vert));
  EXPECT_FALSE(painter->HorzBar->isVisible()) << "lines wrap: no horizontal bar";
  // What shows over the bar is the skin's picture: the track colour above the down arrow.
  const QImage shot = Grab(vert->parentWidget());
  // The arrow is taken to be as tall as the bar is wide. On a bar 17 wide and 146 high it starts
  // at y 129, so y 126 is still track, and the thumb is far off at the top.
  const QPoint track = vert->geometry().topLeft() + QPoint(vert->width() / 2, vert->height() - vert->width() - 3);
  EXPECT_EQ(shot.pixelColor(track), Track());
  EXPECT_EQ(shot.pixelColor(track), vert->Image.pixelColor(track - vert->geometry().topLeft()));

  // A click on the skinned down arrow scrolls the memo; the picture follows the thumb.
  const QImage top = vert->Image;
  // The copy taken above keeps the old pixels, since QImage shares its data only until one side is
  // painted on.
  QTest::mouseClick(vert, Qt::LeftButton, {}, QPoint(vert->width() / 2, vert->height() - 3));
  EXPECT_GT(real->value(), 0);
  EXPECT_NE(vert->Image, top);
  // Paging: a click low on the track.
  const int afterArrow = real->value();
  // The value is read again first, so that only this click's movement is measured against a page.
  QTest::mouseClick(vert, Qt::LeftButton, {}, QPoint(vert->width() / 2, vert->height() - vert->width() - 4));
  EXPECT_GE(real->value(), afterArrow + real->pageStep());

  // A disabled memo's bar shows arrows and track but no thumb.
  memo->setEnabled(false);
  const int x = vert->width() / 2;
  // Walks the middle column between the arrows, where a thumb would break the track colour. With a
  // 17 by 146 bar it checks rows 18 to 127.
  for (int y = vert->width() + 1; y < vert->height() - vert->width() - 1; ++y)
    ASSERT_EQ(vert->Image.pixelColor(x, y), Track()) << y;
  memo->setEnabled(true);

  // Without skinned scroll bars, or without the skin, the memo's own bar shows.
  engine->DrawScrollBar = false;
  // Setting the flag is followed by a real change of size, because Qt sends no resize event for a
  // size the widget already has. Hence 221 here and 220 on the way back.
  memo->resize(221, 150);
  EXPECT_FALSE(vert->isVisible());
  engine->DrawScrollBar = true;
  memo->resize(220, 150);
  EXPECT_TRUE(vert->isVisible());
  engine->SetActive(false);
  EXPECT_FALSE(vert->isVisible());
}

TEST_F(SkinOverlayTest, BothBarsOverlaidWithTheCornerBetweenThemInTheFormColour) {
  auto* memo = new TMemo(form);
  memo->SetBounds(10, 10, 220, 150);
  // Without wrapping, lines of 60 wide characters overrun the 220-pixel memo, which brings up the
  // horizontal bar as well.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setPlainText(Lines(80, 60));
  auto* edit = new TEdit(form);
  edit->SetBounds(10, 180, 120, 24);
  SkinOn();
  auto* painter = PainterOf<TskSkinScrollWinControl>(memo);
  ASSERT_NE(painter, nullptr);
  ASSERT_TRUE(painter->VertBar && painter->HorzBar);
  EXPECT_TRUE(painter->VertBar->isVisible());
  EXPECT_TRUE(painter->HorzBar->isVisible());
  EXPECT_EQ(painter->HorzBar->geometry(), Under(memo->horizontalScrollBar(), painter->HorzBar));
  const QRect v = painter->VertBar->geometry(), h = painter->HorzBar->geometry();
  // Takes x from the vertical bar and y from the horizontal one, a point that neither covers. Both
  // rectangles must share one parent for this to hold, and the memo must lie inside that parent.
  const QPoint corner = memo->mapFrom(painter->VertBar->parentWidget(), QPoint(v.center().x(), h.center().y()));
  EXPECT_EQ(Grab(memo).pixelColor(corner), engine->GetFormColor());
  // A one-line edit gets its border and no overlays.
  auto* editPainter = PainterOf<TskSkinScrollWinControl>(edit);
  ASSERT_NE(editPainter, nullptr);
  EXPECT_EQ(editPainter->VertBar, nullptr);
  EXPECT_EQ(editPainter->HorzBar, nullptr);
}

TEST_F(SkinOverlayTest, AScrollBarStandingAloneIsOverlaidAndPagesWhenItsTrackIsClicked) {
  auto* bar = new QScrollBar(Qt::Horizontal, form->Client());
  bar->setGeometry(10, 200, 200, 17);
  bar->setRange(0, 100);
  bar->setPageStep(10);
  SkinOn();
  auto* painter = PainterOf<TskSkinScrollBar>(bar);
  ASSERT_NE(painter, nullptr);
  TskSkinInternalScrollBar2* overlay = painter->Overlay;
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->geometry(), bar->geometry());
  const QImage before = Grab(overlay);
  // x is 170 on this 200-pixel bar: right of the thumb, which rests at value 0, and short of the
  // right arrow. The click below uses the same point, so it pages from 0 to 10.
  EXPECT_EQ(before.pixelColor(overlay->width() - 30, 8), Track());
  QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(overlay->width() - 30, 8));
  EXPECT_EQ(bar->value(), 10);
  EXPECT_NE(Grab(overlay), before) << "the thumb moved on the overlay";
  engine->SetActive(false);
  EXPECT_FALSE(overlay->isVisible());
}

TEST_F(SkinOverlayTest, ASpinBoxsButtonsShowTheHalfPressedAndStillStepIt) {
  auto* spin = new QSpinBox(form->Client());
  spin->setGeometry(10, 10, 80, 26);
  spin->setRange(0, 10);
  spin->setValue(5);
  SkinOn();
  auto* painter = PainterOf<TskSkinUpDown>(spin);
  ASSERT_NE(painter, nullptr);
  const QRect up = painter->FirstHalf(), down = painter->SecondHalf();
  ASSERT_FALSE(up.isEmpty());
  ASSERT_FALSE(down.isEmpty());
  const QColor border = engine->GetSkinColor(SKIN2_TOOLBARBORDERCOLOR);
  const QColor pressed = engine->GetSkinColor(SKIN2_TOOLBARDOWNCOLOR);
  // One pixel in from the corner, to read the fill and not the border line.
  const QPoint inDown = down.topLeft() + QPoint(1, 1);
  QImage shot = Grab(spin);
  EXPECT_EQ(shot.pixelColor(up.topLeft()), border);
  EXPECT_EQ(shot.pixelColor(inDown), engine->GetFormColor());
  // Press and release are sent separately so that the pressed look can be grabbed in between. Both
  // go to the spin box itself, which must still step from 5 to 4.
  QTest::mousePress(spin, Qt::LeftButton, {}, down.center());
  EXPECT_EQ(painter->PressedHalf, 1);
  EXPECT_EQ(Grab(spin).pixelColor(inDown), pressed);
  QTest::mouseRelease(spin, Qt::LeftButton, {}, down.center());
  EXPECT_EQ(painter->PressedHalf, 0);
  EXPECT_EQ(spin->value(), 4);
  EXPECT_EQ(Grab(spin).pixelColor(inDown), engine->GetFormColor());
}

TEST_F(SkinOverlayTest, TheListsOfCombosOfOursAndOfForeignDialogsDropFramedInTheBorderColour) {
  auto* combo = new TComboBox(form);
  combo->SetBounds(10, 10, 150, 24);
  combo->addItems({QStringLiteral("中文图书"), QStringLiteral("期刊"), QStringLiteral("音像")});
  SkinOn();
  QDialog dialog;
  auto* foreign = new QComboBox(&dialog);
  foreign->addItems({QStringLiteral("A"), QStringLiteral("B")});
  // The dialog is shown after the skin is on and is never handed to the engine by the test, yet
  // its list must be framed too.
  dialog.show();
  QCoreApplication::processEvents();
  const QColor border = engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR);
  for (QComboBox* c : {static_cast<QComboBox*>(combo), foreign}) {
    c->showPopup();
    QCoreApplication::processEvents();
    // The view sits inside a separate popup window, and the frame is looked for at that window's
    // edge.
    QWidget* list = c->view()->window();
    ASSERT_TRUE(list->isVisible());
    const QImage shot = Grab(list);
    EXPECT_EQ(shot.pixelColor(0, 0), border);
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() / 2), border);
    c->hidePopup();
  }
  engine->SetActive(false);
  combo->showPopup();
  QCoreApplication::processEvents();
  // The border colour was read while the skin was on, so this shows that the same combo's list no
  // longer carries the frame.
  EXPECT_NE(Grab(combo->view()->window()).pixelColor(0, 0), border);
  combo->hidePopup();
}
