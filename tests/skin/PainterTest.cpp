// Control painters driven as a user drives them: push buttons that draw their pressed face and
// click on release over them, glyph buttons laid out by margin and spacing, speed buttons that
// keep their own face, the widgets of a foreign dialog filed by class and painted by the skin,
// and the class lists that decide what is skinned.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QCalendarWidget>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "SkinnedFormFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "skin/SkinBars.h"
#include "skin/SkinButtons.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinOverlays.h"
#include "skin/SkinItems.h"
#include "skin/SkinWindow.h"
#include "skin/SkinWndPainters.h"

using namespace skin;
using namespace platform::ui;

namespace {

// Puts controls on a form or a plain Qt dialog, switches the skin on, sends mouse, key and window
// events, and compares the grabbed pixels with colours and bitmaps read from the same engine. The
// tests reach into the painter objects through PainterOf to check the state behind a face, such as
// pressed, hot or pending. Controls are mostly made before SkinOn; those made after it test how
// the skin catches up. Several tests end by switching the engine off, to see that what the skin
// replaced is put back.
class SkinPainterTest : public skintest::SkinnedFormTest {
 protected:
  SkinPainterTest() : SkinnedFormTest(1, 240) {}
  // The window is a parameter because a dialog has a skin window of its own, apart from the
  // form's. Null means either that the window is not skinned or that the control was given no
  // painter.
  TskSkinControl* PainterOf(QWidget* window, QWidget* control) {
    TskSkinWindow* w = engine->FindSkinWindow(window);
    if (!w) return nullptr;
    for (TskSkinControl* p : w->Painters)
      if (p->Control() == control) return p;
    return nullptr;
  }
  // Column 2 of frame k of the skin's three-frame button strip drawn over a widget's size.
  QList<QRgb> ButtonFace(int k, QWidget* w) {
    // The picture has the widget's own size, so its column is as long as a grabbed one and the two
    // lists can be compared whole. Frames count from 1: the tests below expect 1 for the normal
    // face, 2 for hot and 3 for pressed.
    QImage face(w->size(), QImage::Format_RGB32);
    // The form colour goes down first, because the places where the button bitmap is transparent
    // let it show through.
    face.fill(engine->GetFormColor());
    QPainter p(&face);
    DrawNineGridBitmap(p, engine->GetSkinBitmap(SKIN2_BUTTON, 3, k), {0, 0, w->width(), w->height()},
                       engine->GetSkinBoolean(SKIN2_BUTTONTRANS), engine->TransparentColor());
    return Column(face, 2);
  }
  static QList<QRgb> Column(const QImage& i, int x) {
    QList<QRgb> out;
    for (int y = 0; y < i.height(); ++y) out << i.pixel(x, y);
    return out;
  }
  // Column 2 lies near the left edge, away from the middle of the button where a caption would be
  // drawn, so the list describes the face and not the text.
  static QList<QRgb> Edge(QWidget* w) { return Column(Grab(w), 2); }
};

}  // namespace

TEST_F(SkinPainterTest, PushButtonsShowTheirStateAndClickOnlyOnAReleaseOverThemOnAnActiveForm) {
  auto* button = new TButton(form);
  button->SetBounds(20, 20, 90, 30);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  SkinOn();
  // The form must really be active before the first press. On an inactive form a press brings no
  // click, as the later part of this test shows, so the counts would depend on timing.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  auto* painter = dynamic_cast<TskSkinButton*>(PainterOf(form, button));
  ASSERT_NE(painter, nullptr);
  // Guards the comparisons that follow: if the normal and pressed frames had the same column, a
  // button that never changed its face would pass them.
  ASSERT_NE(ButtonFace(1, button), ButtonFace(3, button));
  EXPECT_EQ(Edge(button), ButtonFace(1, button));

  const QPoint mid(45, 15);
  QTest::mousePress(button, Qt::LeftButton, {}, mid);
  EXPECT_TRUE(painter->Pressed());
  // The press arms the click and the release carries it out, which is why the count is still 0
  // here and 1 after the release.
  EXPECT_TRUE(painter->ClickPending);
  EXPECT_EQ(Edge(button), ButtonFace(3, button));
  EXPECT_EQ(clicks, 0);
  QTest::mouseRelease(button, Qt::LeftButton, {}, mid);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(painter->Pressed());

  // Released away from the button: no click.
  QTest::mousePress(button, Qt::LeftButton, {}, mid);
  // The button is 90 wide, so x = 200 lies well past its right edge. The event still goes to the
  // button, which has to compare the position with its own area.
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 15));
  EXPECT_EQ(clicks, 1);

  // Enter on the focused button clicks it at once; Space on its release.
  button->setFocus();
  QTest::keyPress(button, Qt::Key_Return);
  EXPECT_EQ(clicks, 2);
  QTest::keyPress(button, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
  // Space works like the mouse: the press sets KeyPending and leaves the count at 2, the key's
  // release raises it to 3. Enter needed no release to go from 1 to 2.
  EXPECT_TRUE(painter->KeyPending);
  QTest::keyRelease(button, Qt::Key_Space);
  EXPECT_EQ(clicks, 3);

  // On an inactive form the press only activates: no click.
  TForm* other = Application::Instance().CreateForm<TForm>();
  other->Show();
  other->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other));
  QTest::mouseClick(button, Qt::LeftButton, {}, mid);
  EXPECT_EQ(clicks, 3);

  // A released painter follows no more state.
  painter->Teardown();
  QTest::mousePress(button, Qt::LeftButton, {}, mid);
  // The painter object outlives its Teardown, so it can still be asked. It must stay unpressed
  // although the button itself has just received a press.
  EXPECT_FALSE(painter->Pressed());
  QTest::mouseRelease(button, Qt::LeftButton, {}, mid);
}

TEST_F(SkinPainterTest, AGlyphButtonLaysOutItsGlyphAndKeepsTheWorkedOutMarginAndSpacing) {
  auto* button = new TBitBtn(form, QStringLiteral("确定"));
  button->SetBounds(20, 20, 120, 34);
  QPixmap red(16, 16);
  red.fill(Qt::red);
  button->SetGlyph(QIcon(red));
  button->setIconSize(QSize(16, 16));
  // A value of -1 leaves both margin and spacing to be worked out from the button's width.
  button->setProperty("Margin", -1);
  button->setProperty("Spacing", -1);
  SkinOn();
  const QImage shot = Grab(button);
  const int tw = QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("确定"));
  // The width left over by glyph and caption is split in three: before the glyph, between glyph
  // and caption, and after the caption. With a caption 26 wide this is (120 - 16 - 26) / 3 = 26.
  // The width is measured in the button's own font, since the result depends on it.
  const int third = (120 - 16 - tw) / 3;
  EXPECT_EQ(ButtonMargin(button), third);
  EXPECT_EQ(ButtonSpacing(button), third);
  // Glyph left, centred across: x = margin, y = (34 - 16 + 1) / 2.
  EXPECT_EQ(shot.pixelColor(third + 8, 8 + 8), QColor(Qt::red));

  // Glyph at the top: centred along x, the margin from the top.
  button->SetLayout(blGlyphTop);
  // Both values must be set anew, because the earlier layout has left its worked-out third in them
  // and the button would go on using that.
  button->setProperty("Margin", 2);
  button->setProperty("Spacing", 1);
  const QImage top = Grab(button);
  // Across, (120 - 16 + 1) / 2 gives 52, so the glyph covers columns 52 to 67 and rows 2 to 17,
  // and the sample is taken at (60, 10).
  EXPECT_EQ(top.pixelColor((120 - 16 + 1) / 2 + 8, 2 + 8), QColor(Qt::red));

  // Disabled, the glyph is drawn greyed.
  button->setEnabled(false);
  EXPECT_NE(Grab(button).pixelColor((120 - 16 + 1) / 2 + 8, 2 + 8), QColor(Qt::red));
}

TEST_F(SkinPainterTest, ASpeedButtonDrawingItsOwnFaceGetsAButtonColouredFrame) {
  auto* own = new TSpeedButton(form, QStringLiteral("选择"));
  own->SetBounds(20, 20, 60, 24);
  own->SetTag(TskSkinSpeedButton::OwnFaceTag);
  auto* plain = new TSpeedButton(form, QStringLiteral("选择"));
  plain->SetBounds(100, 20, 60, 24);
  SkinOn();
  const QColor face = QApplication::palette().color(QPalette::Button);
  const QImage a = Grab(own), b = Grab(plain);
  // Row 12 is the middle of the 24-pixel height. The left column has the skin's border, the next
  // one the palette's button colour, and so do the top row inside and the last column, 59. The
  // untagged button must not show that colour at the same place.
  EXPECT_EQ(a.pixelColor(0, 12), engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
  EXPECT_EQ(a.pixelColor(1, 12), face);
  EXPECT_EQ(a.pixelColor(30, 1), face);
  EXPECT_EQ(a.pixelColor(59, 12), face);
  EXPECT_NE(b.pixelColor(1, 12), face);
}

TEST_F(SkinPainterTest, TheWidgetsOfAForeignDialogArePaintedByTheirClassKey) {
  SkinOn();
  // The dialog lives on the stack, so it and its child widgets are gone before the fixture tears
  // down the application.
  QDialog dialog;
  dialog.resize(320, 220);
  auto* button = new QPushButton(&dialog);
  button->setGeometry(10, 10, 90, 30);
  auto* check = new QCheckBox(QStringLiteral("只读"), &dialog);
  check->setGeometry(10, 50, 100, 22);
  check->setChecked(true);
  auto* radio = new QRadioButton(QStringLiteral("全部"), &dialog);
  radio->setGeometry(10, 80, 100, 22);
  auto* group = new QGroupBox(QStringLiteral("范围"), &dialog);
  group->setGeometry(150, 10, 150, 80);
  auto* combo = new QComboBox(&dialog);
  combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
  combo->setGeometry(10, 110, 120, 26);
  auto* tabs = new QTabBar(&dialog);
  tabs->addTab(QStringLiteral("常规"));
  tabs->addTab(QStringLiteral("高级"));
  tabs->setGeometry(10, 150, 200, 30);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  dialog.show();
  QCoreApplication::processEvents();
  TskSkinWindow* window = engine->FindSkinWindow(&dialog);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->ShowsAnimation);
  // The key names the kind of window and, for check boxes and radio buttons, a style after it,
  // since all three are buttons. The painter classes checked below follow from these keys. The
  // group box is left without a painter.
  EXPECT_EQ(WindowClassKey(button), QStringLiteral("BUTTON"));
  EXPECT_EQ(WindowClassKey(check), QStringLiteral("BUTTON_CHECKBOX"));
  EXPECT_EQ(WindowClassKey(radio), QStringLiteral("BUTTON_RADIOBUTTON"));
  EXPECT_EQ(PainterOf(&dialog, group), nullptr);
  EXPECT_NE(dynamic_cast<TskSkinWndCheckBox*>(PainterOf(&dialog, check)), nullptr);
  EXPECT_NE(dynamic_cast<TskSkinWndRadioButton*>(PainterOf(&dialog, radio)), nullptr);
  auto* tabPainter = dynamic_cast<TskSkinWndTabControl*>(PainterOf(&dialog, tabs));
  ASSERT_NE(tabPainter, nullptr);
  EXPECT_EQ(tabPainter->SavedItemHeight, tabs->tabRect(0).height());
  auto* buttonPainter = dynamic_cast<TskSkinWndButton*>(PainterOf(&dialog, button));
  ASSERT_NE(buttonPainter, nullptr);
  // The hover tick is what later clears the hot state, so without this timer the wait below could
  // not succeed. It exists because this dialog shows no animation.
  ASSERT_NE(buttonPainter->HoverTimer, nullptr);

  // The button: the skin's face, pressed and hot states, one click per press and release.
  EXPECT_EQ(Edge(button), ButtonFace(1, button));
  // The move is built by hand and sent straight to the button, so the hot state appears at once
  // and does not depend on where the real pointer is.
  QMouseEvent move(QEvent::MouseMove, QPointF(45, 15), button->mapToGlobal(QPointF(45, 15)),
                   Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(button, &move);
  EXPECT_TRUE(buttonPainter->Hot());
  EXPECT_EQ(Edge(button), ButtonFace(2, button));
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(45, 15));
  EXPECT_EQ(Edge(button), ButtonFace(3, button));
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(45, 15));
  EXPECT_EQ(clicks, 1);
  // The mouse gone elsewhere, the hover tick gives the normal face back.
  QCursor::setPos(dialog.mapToGlobal(QPoint(300, 200)));
  // The wait runs the event loop, which lets the hover timer fire. The pointer was put at (300,
  // 200), inside the 320 by 220 dialog but clear of its controls, so the tick finds it off the
  // button.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !buttonPainter->Hot(); }));
  EXPECT_TRUE(buttonPainter->PaintedOnce);

  // The check box shows the skin's checked box at its indicator.
  const QImage box = engine->GetSkinBitmap(SKIN2_CHECKBOX, 6, 1);
  const QImage checkShot = Grab(check);
  QStyleOptionButton opt;
  opt.initFrom(check);
  const QRect ind = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, check);
  // The box is centred in the style's indicator as if it were at least 13 high. With an indicator
  // 17 high and a box of 11, the top is (17 - 13) / 2 = 2 below the indicator's top.
  const int boxTop = ind.y() + (ind.height() - std::max(box.height(), 13)) / 2;
  EXPECT_EQ(checkShot.pixelColor(ind.x() + box.width() / 2, boxTop + box.height() / 2),
            box.pixelColor(box.width() / 2, box.height() / 2));

  // The combo box: the skin's border round it and its button in the control colour.
  const QImage comboShot = Grab(combo);
  EXPECT_EQ(comboShot.pixelColor(0, 13), engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
  // The combo box is 120 wide, so column 117 lies just inside its right border, on the drop
  // button, and row 4 is near its top, above the middle where an arrow would be.
  EXPECT_EQ(comboShot.pixelColor(117, 4), engine->GetSkinColor(SKIN2_CONTROLCOLOR));

  // The tabs: the skin's tab faces, the active one from the first frame.
  QImage expected(tabs->size(), QImage::Format_RGB32);
  expected.fill(engine->GetFormColor());
  {
    // The block ends the painter before the picture is read. The first tab is drawn as the active
    // one because a tab bar selects the first tab added to it.
    QPainter p(&expected);
    DrawTab(p, *engine, tabs->tabRect(0), true, QTabBar::RoundedNorth);
    DrawTab(p, *engine, tabs->tabRect(1), false, QTabBar::RoundedNorth);
  }
  const QImage tabShot = Grab(tabs);
  for (int i = 0; i < 2; ++i) {
    // Three pixels in from the bottom left corner is on the tab's face but clear of its caption.
    // The position is taken from each tab's own rectangle, as the widths depend on the font.
    const QPoint at = tabs->tabRect(i).bottomLeft() + QPoint(3, -3);
    EXPECT_EQ(tabShot.pixelColor(at), expected.pixelColor(at)) << i;
  }

  // A dialog showing progress marks its window; its buttons follow no hover.
  QDialog busy;
  new QProgressBar(&busy);
  auto* stop = new QPushButton(QStringLiteral("停止"), &busy);
  busy.show();
  QCoreApplication::processEvents();
  ASSERT_NE(engine->FindSkinWindow(&busy), nullptr);
  EXPECT_TRUE(engine->FindSkinWindow(&busy)->ShowsAnimation);
  auto* stopPainter = dynamic_cast<TskSkinWndButton*>(PainterOf(&busy, stop));
  ASSERT_NE(stopPainter, nullptr);
  EXPECT_EQ(stopPainter->HoverTimer, nullptr);
}

TEST_F(SkinPainterTest, TheClassListsDecideWhatIsSkinnedAndStartAfreshWithTheUnit) {
  auto* memo = new TMemo(form);
  memo->SetBounds(10, 10, 200, 100);
  SkinOn();
  const QColor border = engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR);
  EXPECT_EQ(Grab(memo).pixelColor(0, 50), border);
  // The name is given in lower case and still meets TMemo, so case does not matter. The border is
  // gone at the next grab without skinning the form again, so the list is consulted as the control
  // is painted.
  RegisterBorderExcludedClass(QStringLiteral("tmemo"));
  EXPECT_NE(Grab(memo).pixelColor(0, 50), border);

  // Without "TForm" among the form classes an activated form stays unskinned.
  SkinFormClasses().removeAll(QStringLiteral("TForm"));
  TForm* later = Application::Instance().CreateForm<TForm>();
  later->Show();
  // The activation is sent by hand, so the result does not wait on the window system. The same
  // event is sent again below, once TForm is back in the list.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(later, &activate);
  EXPECT_EQ(engine->FindSkinWindow(later), nullptr);

  // Closing the unit and then starting it puts the lists back to their defaults, in a fixed order
  // that the comparison checks too. The engine and the form's skin live on through it, so the memo
  // has its border again at the next grab.
  DoneSkinEngineUnit();
  InitSkinEngineUnit();
  EXPECT_EQ(SkinFormClasses(),
            QStringList({QStringLiteral("TSelectDirDlg"), QStringLiteral("TForm"), QStringLiteral("TfrmRegBrowser")}));
  EXPECT_FALSE(BorderExcludedClasses().contains(QStringLiteral("tmemo")));
  EXPECT_EQ(Grab(memo).pixelColor(0, 50), border);
  QApplication::sendEvent(later, &activate);
  EXPECT_NE(engine->FindSkinWindow(later), nullptr);
}

TEST_F(SkinPainterTest, ALabelMadeWhileSkinnedTakesTheFontColourAndLosesItWithTheSkin) {
  SkinOn();
  const QColor text = engine->GetSkinColor(SKIN2_CONTROLFONTCOLOR);
  // The form is hidden while the label is added, so that showing it again gives the skin an
  // occasion to find the new control.
  form->Hide();
  auto* label = new TLabel(form, QStringLiteral("读者证号"));
  form->Show();
  EXPECT_EQ(label->palette().color(QPalette::WindowText), text);
  engine->SetActive(false);
  EXPECT_NE(label->palette().color(QPalette::WindowText), text);
}

TEST_F(SkinPainterTest, TheFormsMenusAreDrawnByTheSkinExceptThoseOfAnExemptControl) {
  auto* menu = new QMenu(form);
  QMenu* sub = menu->addMenu(QStringLiteral("导出"));
  sub->addAction(QStringLiteral("Excel"));
  menu->addAction(QStringLiteral("刷新"));
  auto* exempt = new TPanel(form);
  // Tag 9999 on the panel exempts the menu it owns as well: that menu keeps a style other than the
  // engine's, while the form's menu and its sub-menu take it.
  exempt->SetTag(9999);
  auto* own = new QMenu(exempt);
  SkinOn();
  EXPECT_EQ(menu->style(), engine->Style());
  EXPECT_EQ(sub->style(), engine->Style());
  EXPECT_NE(own->style(), engine->Style());
  menu->popup(form->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::processEvents();
  const QImage shot = Grab(menu);
  // Entry 1 is the plain one. Entry 0 opens the sub-menu and has an arrow at its right end, just
  // where the colour is sampled.
  const QRect item = menu->actionGeometry(menu->actions().at(1));
  EXPECT_EQ(shot.pixelColor(item.right() - 4, item.center().y()), engine->GetSkinColor(SKIN2_MENUITEMCOLOR));
  menu->hide();
  engine->SetActive(false);
  EXPECT_NE(menu->style(), engine->Style());
  EXPECT_NE(sub->style(), engine->Style());
}

TEST_F(SkinPainterTest, ASubMenuAddedWhileSkinnedIsDrawnByTheSkinAndGetsItsOwnBackWhenRemoved) {
  auto* menu = new QMenu(form);
  menu->addAction(QStringLiteral("刷新"));
  SkinOn();
  // A menu the skin does not draw (yet) becomes a sub-menu of one it draws.
  QMenu late(QStringLiteral("导出"));
  late.addAction(QStringLiteral("Excel"));
  // A widget is polished once. Having this done now and then unhooking the menu makes sure that
  // the popup below does not owe its skin to a late polish, but to being added to a skinned menu.
  late.ensurePolished();
  engine->UnhookMenu(&late);
  QAction* item = menu->addMenu(&late);
  late.popup(form->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::processEvents();
  const QRect row = late.actionGeometry(late.actions().at(0));
  const QColor skinned = engine->GetSkinColor(SKIN2_MENUITEMCOLOR);
  EXPECT_EQ(Grab(&late).pixelColor(row.right() - 4, row.center().y()), skinned);
  late.hide();
  // Taking the entry out ends the tie to the skinned menu, so the next popup must be in the menu's
  // own look again.
  menu->removeAction(item);
  late.popup(form->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::processEvents();
  EXPECT_NE(Grab(&late).pixelColor(row.right() - 4, row.center().y()), skinned);
  late.hide();
  // A second engine on the engine's form is refused.
  EXPECT_THROW(new TskSkinEngine(login), Exception);
}

TEST_F(SkinPainterTest, AListViewsHeaderIsPaintedByTheSkinWithADoubleLineForAHiddenWidthColumn) {
  auto* list = new TListView(form);
  list->SetBounds(10, 10, 300, 150);
  list->setColumnCount(3);
  list->setHeaderLabels({QStringLiteral("条码号"), QString(), QStringLiteral("题名")});
  // With the last column stretched, the header would have no empty part to sample at x = 250.
  list->header()->setStretchLastSection(false);
  // The header holds section widths to its minimum size, so this must be 0 before column 1 can be
  // given a width of 0.
  list->header()->setMinimumSectionSize(0);
  list->setColumnWidth(0, 80);
  list->setColumnWidth(1, 0);
  list->setColumnWidth(2, 100);
  SkinOn();
  QWidget* header = list->header()->viewport();
  const QImage shot = Grab(header);
  const QColor form_ = engine->GetFormColor(), border = engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR);
  const int y = shot.height() / 2;
  EXPECT_EQ(shot.pixelColor(2, y), form_);
  // The columns cover 0 to 79, nothing, and 80 to 179. The first and the empty column both end at
  // 79, so the empty one's line is moved one pixel left to 78 and a double line shows.
  EXPECT_EQ(shot.pixelColor(79, y), border);   // the first column's right edge
  EXPECT_EQ(shot.pixelColor(78, y), border);   // and the second line of the empty column
  EXPECT_EQ(shot.pixelColor(179, y), border);
  EXPECT_EQ(shot.pixelColor(250, y), form_);   // beyond the last column
  EXPECT_EQ(shot.pixelColor(20, shot.height() - 1), border);
  // The line along the bottom runs under the columns and stops with them: it is there at x = 20
  // but not at 250, past the last column's end at 180.
  EXPECT_NE(shot.pixelColor(250, shot.height() - 1), border);
}

TEST_F(SkinPainterTest, AToolBarTakesTheSkinsBackgroundAndButtonLooksAndGetsItsOwnBack) {
  auto* bar = new QToolBar(form->Client());
  bar->setGeometry(0, 0, 300, 32);
  QPalette own = bar->palette();
  // Magenta stands out from the usual palette colours, so it can be recognised both in the
  // painter's saved colour and in the palette once the skin is off.
  own.setColor(QPalette::Window, Qt::magenta);
  bar->setPalette(own);
  QAction* save = bar->addAction(QStringLiteral("保存"));
  save->setCheckable(true);
  QAction* open = bar->addAction(QStringLiteral("打开"));
  auto* saveButton = qobject_cast<QToolButton*>(bar->widgetForAction(save));
  // Buttons of a tool bar normally have autoRaise on. Turning it off here makes the painter's
  // change visible and gives it something to put back.
  saveButton->setAutoRaise(false);
  SkinOn();
  auto* painter = dynamic_cast<TskSkinToolBar*>(PainterOf(form, bar));
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->SavedColor, QColor(Qt::magenta));
  EXPECT_FALSE(painter->SavedFlat);
  EXPECT_TRUE(saveButton->autoRaise());
  // The background: the skin's tool-bar picture or colours, as the painter draws it.
  QImage expected(bar->size(), QImage::Format_RGB32);
  {
    QPainter p(&expected);
    painter->CustomDraw(p, bar->rect());
  }
  const QImage shot = Grab(bar);
  // The sample is near the right end of the 300-pixel bar, past its two short buttons, where the
  // background shows. The expected picture comes from the painter itself, so this holds for a skin
  // with a bitmap as well as for one with colours.
  EXPECT_EQ(shot.pixelColor(290, 16), expected.pixelColor(290, 16));
  // A checked button shows the skin's "on" face.
  save->setChecked(true);
  const QImage checkedShot = Grab(saveButton);
  EXPECT_EQ(checkedShot.pixelColor(checkedShot.width() / 2, 2), engine->GetSkinColor(SKIN2_TOOLBARONCOLOR));
  EXPECT_EQ(checkedShot.pixelColor(0, checkedShot.height() / 2), engine->GetSkinColor(SKIN2_TOOLBARBORDERCOLOR));
  EXPECT_NE(Grab(bar->widgetForAction(open)).pixelColor(8, 2), engine->GetSkinColor(SKIN2_TOOLBARONCOLOR));
  engine->SetActive(false);
  EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(Qt::magenta));
  EXPECT_FALSE(saveButton->autoRaise());
}

TEST_F(SkinPainterTest, ADatePickersSkinnedDropButtonOpensItsCalendarATimePickerHasNone) {
  auto* date = new TDateTimePicker(form);
  date->SetBounds(10, 10, 140, 24);
  auto* time = new TDateTimePicker(form);
  time->SetKind(dtkTime);
  time->SetBounds(10, 50, 140, 24);
  SkinOn();
  auto* painter = dynamic_cast<TskSkinDateTimePicker*>(PainterOf(form, date));
  ASSERT_NE(painter, nullptr);
  ASSERT_NE(painter->DropButton, nullptr);
  EXPECT_TRUE(painter->DropButton->isVisible());
  // In Qt, right() is the last column inside a rectangle. For a picker 140 wide the button ends at
  // column 138 and leaves column 139 to the border.
  EXPECT_EQ(painter->DropButton->geometry().right(), date->width() - 2);
  const QImage shot = Grab(date);
  EXPECT_EQ(shot.pixelColor(date->width() - 5, 4), engine->GetSkinColor(SKIN2_CONTROLCOLOR));
  QTest::mouseClick(painter->DropButton, Qt::LeftButton, {}, QPoint(8, 11));
  auto* calendar = date->calendarWidget();
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(calendar->isVisible());
  // The calendar sits in a popup window of its own, so that window is hidden. Left open, it would
  // take the mouse input meant for the time picker.
  calendar->window()->hide();

  EXPECT_FALSE(painter->UpDown && painter->UpDown->isVisible());

  // A time picker steps: the skinned up-down lies over its own buttons and steps it.
  auto* timePainter = dynamic_cast<TskSkinDateTimePicker*>(PainterOf(form, time));
  ASSERT_NE(timePainter, nullptr);
  EXPECT_FALSE(timePainter->ShowsDropButton());
  EXPECT_FALSE(timePainter->DropButton && timePainter->DropButton->isVisible());
  TskSkinInternalUpDown* upDown = timePainter->UpDown;
  ASSERT_NE(upDown, nullptr);
  EXPECT_TRUE(upDown->isVisible());
  EXPECT_GE(upDown->geometry().right(), time->width() - 4);
  // Together the two limits put the up-down at the right end: its last column is 136 or beyond,
  // and it starts right of the middle, 70.
  EXPECT_GT(upDown->x(), time->width() / 2);
  const QImage face = Grab(upDown);
  EXPECT_EQ(face.pixelColor(0, 0), engine->GetSkinColor(SKIN2_TOOLBARBORDERCOLOR));
  EXPECT_EQ(face.pixelColor(2, 2), engine->GetFormColor());
  // At 10:30 neither hour nor minute is at its upper limit, so a step up gives a later time
  // whichever of them is selected, 11:30 or 10:31.
  time->SetTime(QTime(10, 30));
  const QTime before = time->Time();
  const QPoint upper(upDown->width() / 2, 2);
  QTest::mousePress(upDown, Qt::LeftButton, {}, upper);
  // PressedHalf is -1 while the upper half is held and 0 when neither is. The face under the
  // button changes with it.
  EXPECT_EQ(upDown->PressedHalf, -1);
  EXPECT_EQ(Grab(upDown).pixelColor(2, 2), engine->GetSkinColor(SKIN2_TOOLBARDOWNCOLOR));
  QTest::mouseRelease(upDown, Qt::LeftButton, {}, upper);
  EXPECT_EQ(upDown->PressedHalf, 0);
  EXPECT_GT(time->Time(), before);
  // Tag 9998: the picker keeps its own buttons.
  auto* own = new TDateTimePicker(form);
  own->SetKind(dtkTime);
  own->SetTag(9998);
  own->SetBounds(10, 90, 140, 24);
  // The form was skinned before this picker was made, so the picker is handed to the skin window
  // directly. It does get a painter, but one without an up-down of its own.
  engine->FindSkinWindow(form)->SkinControl(own);
  auto* ownPainter = dynamic_cast<TskSkinDateTimePicker*>(PainterOf(form, own));
  ASSERT_NE(ownPainter, nullptr);
  EXPECT_EQ(ownPainter->UpDown, nullptr);
  engine->SetActive(false);
  EXPECT_FALSE(painter->DropButton->isVisible());
  EXPECT_FALSE(upDown->isVisible());
}

TEST_F(SkinPainterTest, AForeignDialogKeepsFlagsSetLateAndGrowsBackOnceWhenItComesOutLowAndWide) {
  SkinOn();
  QDialog dialog;
  dialog.resize(200, 120);
  dialog.ensurePolished();  // skinned here, as the hook catches it
  auto* w = qobject_cast<TskSkinWindowWnd*>(engine->FindSkinWindow(&dialog));
  ASSERT_NE(w, nullptr);
  // A flag the dialog sets after it was caught, before it first paints, is its own.
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  dialog.show();
  QCoreApplication::processEvents();
  dialog.repaint();
  EXPECT_TRUE(w->EraseStyleTaken);
  // Laid out lower but more than half as wide again: the height grows back once.
  const QMargins m = w->FrameMargins();
  const int grow = engine->CaptionHeight + engine->BottomBorderHeight;
  // The new size is given as client size plus frame margins. With an unskinned client of 200 by
  // 120 the client asked for is 400 by 100: lower than before, and twice as wide, which is past
  // the half-again limit.
  const int wide = w->UnskinnedClientWidth * 2 + m.left() + m.right();
  const int low = w->UnskinnedClientHeight - 20 + m.top() + m.bottom();
  dialog.resize(wide, low);
  EXPECT_TRUE(w->ResizedOnce);
  // The first such resize adds the caption and bottom border heights to the height asked for.
  // ResizedOnce then blocks a repeat, so the same request made again keeps its height.
  EXPECT_EQ(dialog.height(), low + grow);
  dialog.resize(wide, low);
  EXPECT_EQ(dialog.height(), low) << "only once";
  engine->SetActive(false);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(SkinPainterTest, AForeignDialogIsExaminedAsItShowsAndGetsItsOwnFlagsBack) {
  SkinOn();
  QDialog outer;
  // Changing a flag before the dialog is caught makes its set its own, so the comparison after
  // switching off shows that this very set came back.
  outer.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  const Qt::WindowFlags own = outer.windowFlags();
  auto* inner = new QDialog(&outer);
  inner->setWindowFlags(Qt::Widget);  // embedded, as a customised dialog's own part
  auto* panel = new TPanel(inner);
  // Red differs from the form colour, so the check below proves that the skin reached a panel
  // inside the embedded dialog.
  panel->SetColor(QColor(Qt::red));
  outer.show();
  QCoreApplication::processEvents();
  auto* w = qobject_cast<TskSkinWindowWnd*>(engine->FindSkinWindow(&outer));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->InnerDialog, inner);
  EXPECT_FALSE(w->IsFileDialog);
  EXPECT_EQ(panel->Color(), engine->FormColor);
  EXPECT_TRUE(outer.windowFlags() & Qt::FramelessWindowHint);
  engine->SetActive(false);
  EXPECT_EQ(outer.windowFlags(), own);

  engine->SetActive(true);
  for (auto mode : {QFileDialog::ExistingFile, QFileDialog::Directory}) {
    QFileDialog files;
    // A native file dialog would not be made of Qt widgets, and there would be no widget window
    // for the engine to skin.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(mode);
    files.show();
    QCoreApplication::processEvents();
    auto* fw = qobject_cast<TskSkinWindowWnd*>(engine->FindSkinWindow(&files));
    ASSERT_NE(fw, nullptr);
    // The file mode alone tells the two kinds apart, so it is set before the dialog is shown and
    // examined. Each kind must set its own mark and leave the other clear.
    EXPECT_EQ(fw->IsFileDialog, mode == QFileDialog::ExistingFile);
    EXPECT_EQ(fw->IsFolderDialog, mode == QFileDialog::Directory);
    files.hide();
  }
}

TEST_F(SkinPainterTest, TrackBarsAndLoneScrollBarsOfAFormTakeTheSkin) {
  auto* slider = new QSlider(Qt::Vertical, form->Client());
  slider->setGeometry(10, 10, 30, 150);
  slider->setRange(0, 10);
  slider->setValue(5);
  auto* lone = new QScrollBar(Qt::Horizontal, form->Client());
  lone->setGeometry(60, 10, 200, 17);
  auto* memo = new TMemo(form);
  memo->SetBounds(60, 40, 200, 100);
  SkinOn();
  auto* track = dynamic_cast<TskSkinTrackBar*>(PainterOf(form, slider));
  ASSERT_NE(track, nullptr);
  const QImage skinTrack = engine->GetSkinBitmap(SKIN2_TRACKBAR);
  // Upright: the track image turned a quarter.
  EXPECT_EQ(track->TrackImage.size(), skinTrack.size().transposed());
  QStyleOptionSlider opt;
  opt.initFrom(slider);
  // The slider's own method for filling this option is protected, so orientation, range and
  // position are set by hand. The value 5 is the middle of 0 to 10, which puts the handle in the
  // same place whichever end the scale starts from.
  opt.orientation = Qt::Vertical;
  opt.minimum = 0;
  opt.maximum = 10;
  opt.sliderPosition = opt.sliderValue = 5;
  const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
  const QImage thumb = engine->GetSkinBitmap(SKIN2_TRACKBARVSLIDER).scaled(handle.size());
  const QPoint mid(handle.width() / 2, handle.height() / 2);
  EXPECT_EQ(Grab(slider).pixelColor(handle.topLeft() + mid), thumb.pixelColor(mid));

  EXPECT_NE(dynamic_cast<TskSkinScrollBar*>(PainterOf(form, lone)), nullptr);
  EXPECT_EQ(lone->style(), engine->Style());
  // The scroll bar's value is 0, so its thumb is at the left end and the middle of the 200-pixel
  // bar shows bare track.
  EXPECT_EQ(Grab(lone).pixelColor(100, 8), engine->GetSkinColor(SKIN2_SCROLLBARCOLOR));
  // A scroll bar that belongs to a memo gets no painter of its own, unlike the lone one placed
  // straight on the form.
  EXPECT_EQ(PainterOf(form, memo->verticalScrollBar()), nullptr);
  engine->SetActive(false);
  // Switching off frees the turned picture, while the painter object itself can still be read.
  EXPECT_TRUE(track->TrackImage.isNull());
  EXPECT_NE(lone->style(), engine->Style());
}
