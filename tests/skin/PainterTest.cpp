// Control painters driven as a user drives them: push buttons that draw their pressed face and
// click on release over them, glyph buttons laid out by margin and spacing, speed buttons that
// keep their own face, the widgets of a foreign dialog filed by class and painted by the skin,
// and the class lists that decide what is skinned.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "skin/SkinButtons.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinWindow.h"
#include "skin/SkinWndPainters.h"

using namespace skin;
using namespace platform::ui;

namespace {

class SkinPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login = Application::Instance().CreateForm<TForm>();
    engine = new TskSkinEngine(login);
    form = Application::Instance().CreateForm<TForm>();
    form->SetClientWidth(360);
    form->SetClientHeight(240);
  }
  void TearDown() override { Application::Reset(); }
  void SkinOn() {
    engine->SkinForm(form);
    form->Show();
    engine->SetSkinFile(files.Shipped(1));
    engine->SetActive(true);
    QCoreApplication::processEvents();
  }
  TskSkinControl* PainterOf(QWidget* window, QWidget* control) {
    TskSkinWindow* w = engine->FindSkinWindow(window);
    if (!w) return nullptr;
    for (TskSkinControl* p : w->Painters())
      if (p->Control() == control) return p;
    return nullptr;
  }
  // Column 2 of frame k of the skin's three-frame button strip drawn over a widget's size.
  QList<QRgb> ButtonFace(int k, QWidget* w) {
    QImage face(w->size(), QImage::Format_RGB32);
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
  static QList<QRgb> Edge(QWidget* w) { return Column(Grab(w), 2); }
  static QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  skintest::SkinFiles files;
  TForm* login = nullptr;
  TskSkinEngine* engine = nullptr;
  TForm* form = nullptr;
};

}  // namespace

TEST_F(SkinPainterTest, PushButtonsShowTheirStateAndClickOnlyOnAReleaseOverThemOnAnActiveForm) {
  auto* button = new TButton(form);
  button->SetBounds(20, 20, 90, 30);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  SkinOn();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  auto* painter = dynamic_cast<TskSkinButton*>(PainterOf(form, button));
  ASSERT_NE(painter, nullptr);
  ASSERT_NE(ButtonFace(1, button), ButtonFace(3, button));
  EXPECT_EQ(Edge(button), ButtonFace(1, button));

  const QPoint mid(45, 15);
  QTest::mousePress(button, Qt::LeftButton, {}, mid);
  EXPECT_TRUE(painter->Pressed());
  EXPECT_TRUE(painter->ClickPending);
  EXPECT_EQ(Edge(button), ButtonFace(3, button));
  EXPECT_EQ(clicks, 0);
  QTest::mouseRelease(button, Qt::LeftButton, {}, mid);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(painter->Pressed());

  // Released away from the button: no click.
  QTest::mousePress(button, Qt::LeftButton, {}, mid);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 15));
  EXPECT_EQ(clicks, 1);

  // Enter on the focused button clicks it at once; Space on its release.
  button->setFocus();
  QTest::keyPress(button, Qt::Key_Return);
  EXPECT_EQ(clicks, 2);
  QTest::keyPress(button, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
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
  button->setProperty("Margin", -1);
  button->setProperty("Spacing", -1);
  SkinOn();
  const QImage shot = Grab(button);
  const int tw = QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("确定"));
  const int third = (120 - 16 - tw) / 3;
  EXPECT_EQ(ButtonMargin(button), third);
  EXPECT_EQ(ButtonSpacing(button), third);
  // Glyph left, centred across: x = margin, y = (34 - 16 + 1) / 2.
  EXPECT_EQ(shot.pixelColor(third + 8, 8 + 8), QColor(Qt::red));

  // Glyph at the top: centred along x, the margin from the top.
  button->SetLayout(blGlyphTop);
  button->setProperty("Margin", 2);
  button->setProperty("Spacing", 1);
  const QImage top = Grab(button);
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
  EXPECT_EQ(a.pixelColor(0, 12), engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
  EXPECT_EQ(a.pixelColor(1, 12), face);
  EXPECT_EQ(a.pixelColor(30, 1), face);
  EXPECT_EQ(a.pixelColor(59, 12), face);
  EXPECT_NE(b.pixelColor(1, 12), face);
}

TEST_F(SkinPainterTest, TheWidgetsOfAForeignDialogArePaintedByTheirClassKey) {
  SkinOn();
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
  ASSERT_NE(buttonPainter->HoverTimer, nullptr);

  // The button: the skin's face, pressed and hot states, one click per press and release.
  EXPECT_EQ(Edge(button), ButtonFace(1, button));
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
  QTest::qWait(400);
  EXPECT_FALSE(buttonPainter->Hot());
  EXPECT_TRUE(buttonPainter->PaintedOnce);

  // The check box shows the skin's checked box at its indicator.
  const QImage box = engine->GetSkinBitmap(SKIN2_CHECKBOX, 6, 1);
  const QImage checkShot = Grab(check);
  QStyleOptionButton opt;
  opt.initFrom(check);
  const QRect ind = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, check);
  const int boxTop = ind.y() + (ind.height() - std::max(box.height(), 13)) / 2;
  EXPECT_EQ(checkShot.pixelColor(ind.x() + box.width() / 2, boxTop + box.height() / 2),
            box.pixelColor(box.width() / 2, box.height() / 2));

  // The combo box: the skin's border round it and its button in the control colour.
  const QImage comboShot = Grab(combo);
  EXPECT_EQ(comboShot.pixelColor(0, 13), engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
  EXPECT_EQ(comboShot.pixelColor(117, 4), engine->GetSkinColor(SKIN2_CONTROLCOLOR));

  // The tabs: the skin's tab faces, the active one from the first frame.
  QImage expected(tabs->size(), QImage::Format_RGB32);
  expected.fill(engine->GetFormColor());
  {
    QPainter p(&expected);
    DrawTab(p, *engine, tabs->tabRect(0), true, QTabBar::RoundedNorth);
    DrawTab(p, *engine, tabs->tabRect(1), false, QTabBar::RoundedNorth);
  }
  const QImage tabShot = Grab(tabs);
  for (int i = 0; i < 2; ++i) {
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
  RegisterBorderExcludedClass(QStringLiteral("tmemo"));
  EXPECT_NE(Grab(memo).pixelColor(0, 50), border);

  // Without "TForm" among the form classes an activated form stays unskinned.
  SkinFormClasses().removeAll(QStringLiteral("TForm"));
  TForm* later = Application::Instance().CreateForm<TForm>();
  later->Show();
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(later, &activate);
  EXPECT_EQ(engine->FindSkinWindow(later), nullptr);

  DoneSkinEngineUnit();
  InitSkinEngineUnit();
  EXPECT_EQ(SkinFormClasses(),
            QStringList({QStringLiteral("TSelectDirDlg"), QStringLiteral("TForm"), QStringLiteral("TfrmRegBrowser")}));
  EXPECT_FALSE(BorderExcludedClasses().contains(QStringLiteral("tmemo")));
  EXPECT_EQ(Grab(memo).pixelColor(0, 50), border);
  QApplication::sendEvent(later, &activate);
  EXPECT_NE(engine->FindSkinWindow(later), nullptr);
}
