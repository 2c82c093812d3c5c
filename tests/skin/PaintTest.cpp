// Each class of skinned control on a shown form, grabbed and sampled: panels, group boxes and
// status bars in the skin's colours, buttons with the skin's button face (the small speed
// buttons of the forms too), tabs, scroll bars and the menu bar.
#include <QMenuBar>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinWindow.h"

using namespace skin;
using namespace platform::ui;

namespace {

class SkinPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login = Application::Instance().CreateForm<TForm>();
    engine = new TskSkinEngine(login);
    form = Application::Instance().CreateForm<TForm>();
    form->SetClientWidth(420);
    form->SetClientHeight(320);
  }
  void TearDown() override { Application::Reset(); }
  void SkinOn(int scheme = 2) {
    engine->SkinForm(form);
    form->Show();
    engine->SetSkinFile(files.Shipped(scheme));
    engine->SetActive(true);
    QCoreApplication::processEvents();
  }
  static QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The colours of one column of an image, top to bottom.
  static QList<QRgb> Column(const QImage& i, int x) {
    QList<QRgb> out;
    for (int y = 0; y < i.height(); ++y) out << i.pixel(x, y);
    return out;
  }

  skintest::SkinFiles files;
  TForm* login = nullptr;
  TskSkinEngine* engine = nullptr;
  TForm* form = nullptr;
};

}  // namespace

TEST_F(SkinPaintTest, PanelsGroupBoxesAndStatusBarsTakeTheSkinColours) {
  auto* panel = new TPanel(form);
  panel->SetBounds(10, 10, 100, 40);
  auto* group = new TGroupBox(form, QStringLiteral("读者信息"));
  group->SetBounds(120, 10, 140, 70);
  auto* status = new TStatusBar(form);
  status->AddPanel(100, QString());
  status->AddPanel(0, QString());
  SkinOn();
  const QColor form_ = engine->GetFormColor();
  const QColor border = engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR);
  const QImage p = Grab(panel);
  EXPECT_EQ(p.pixelColor(p.width() / 2, p.height() / 2), form_);
  const QImage g = Grab(group);
  EXPECT_EQ(g.pixelColor(g.width() / 2, g.height() / 2), form_);
  // The group's frame is drawn in the skin's border colour down its left edge.
  const int mid = g.height() / 2;
  bool frame = false;
  for (int x = 0; x < 4; ++x) frame |= g.pixelColor(x, mid) == border;
  EXPECT_TRUE(frame);
  const QImage s = Grab(status);
  EXPECT_EQ(s.pixelColor(50, s.height() / 2), form_);
}

TEST_F(SkinPaintTest, SmallSpeedButtonsKeepAButtonFaceFlatOnesOnlyWhenHot) {
  auto* small = new TSpeedButton(form, QStringLiteral("自动编号"));
  small->SetBounds(10, 10, 64, 22);
  auto* push = new TButton(form, QString());
  push->SetBounds(10, 40, 64, 22);
  auto* bit = new TBitBtn(form, QString());
  bit->SetBounds(10, 70, 64, 22);
  auto* flat = new TSpeedButton(form, QString());
  flat->SetFlat(true);
  flat->SetBounds(10, 100, 64, 22);
  SkinOn();
  const QColor form_ = engine->GetFormColor();
  // The skin's push-button face: the same edges on a push button, a bit button and a small
  // speed button; none of them shows the bare form colour at its edge.
  const QImage smallImage = Grab(small), pushImage = Grab(push), bitImage = Grab(bit);
  EXPECT_EQ(Column(smallImage, 0), Column(pushImage, 0));
  EXPECT_EQ(Column(bitImage, 0), Column(pushImage, 0));
  EXPECT_NE(smallImage.pixelColor(32, 1), form_);
  // A flat tool button is the form colour until the mouse is over it.
  EXPECT_EQ(Grab(flat).pixelColor(1, 11), form_);
}

TEST_F(SkinPaintTest, TabsScrollBarsAndTheMenuBarAreSkinned) {
  auto* pages = new TPageControl(form);
  pages->SetBounds(10, 10, 200, 120);
  new TTabSheet(pages, QStringLiteral("基本信息"));
  new TTabSheet(pages, QStringLiteral("借阅记录"));
  auto* memo = new TMemo(form);
  memo->SetBounds(220, 10, 150, 120);
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << QString::number(i);
  memo->SetText(lines.join('\n'));
  auto* menu = new TMainMenu(form);
  menu->Items()->Add(new TMenuItem(menu, QStringLiteral("系统设置")));
  form->SetMenu(menu);
  SkinOn();

  // The active tab's face comes from the skin's tab strip (its middle column's colours).
  QTabBar* bar = pages->findChild<QTabBar*>();
  ASSERT_TRUE(bar);
  const QRect tab = bar->tabRect(bar->currentIndex());
  const QImage tabs = Grab(bar);
  const QImage strip = engine->GetSkinBitmap(SKIN2_TABCONTROL, 2, 1);
  ASSERT_FALSE(strip.isNull());
  QSet<QRgb> stripColours;
  for (QRgb c : Column(strip.convertToFormat(QImage::Format_RGB32), strip.width() / 2)) stripColours << c;
  EXPECT_TRUE(stripColours.contains(tabs.pixel(tab.center().x(), tab.top() + 3)));

  // The memo's scroll bar has the skin's scroll-bar colour in its track.
  QScrollBar* sb = memo->verticalScrollBar();
  ASSERT_TRUE(sb->isVisible());
  const QImage track = Grab(sb);
  const QRgb trackColour = engine->GetSkinColor(SKIN2_SCROLLBARCOLOR).rgb();
  int inTrack = 0;
  for (QRgb c : Column(track, track.width() / 2)) inTrack += c == trackColour;
  EXPECT_GT(inTrack, track.height() / 4);

  // The skinned menu bar inside the client: its empty end is the skin's menu-bar bitmap.
  TskSkinWindow* w = engine->FindSkinWindow(form);
  ASSERT_GT(w->MenuBarHeight(), 0);
  QMenuBar* menuBar = form->Client()->findChild<QMenuBar*>();
  ASSERT_TRUE(menuBar);
  const QImage barImage = Grab(menuBar);
  const QImage skinBar = engine->GetSkinBitmap(SKIN2_MENUBAR).convertToFormat(QImage::Format_RGB32);
  if (skinBar.isNull()) {
    EXPECT_EQ(barImage.pixelColor(barImage.width() - 3, barImage.height() / 2),
              engine->GetSkinColor(SKIN2_MENUBARSTARTCOLOR));
  } else {
    QSet<QRgb> barColours;
    for (QRgb c : Column(skinBar, skinBar.width() / 2)) barColours << c;
    EXPECT_TRUE(barColours.contains(barImage.pixel(barImage.width() - 3, barImage.height() / 2)));
  }
}
