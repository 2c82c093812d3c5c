// The control painters that Qt-drawn controls get: frames by state, bars, menus.
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QPainter>
#include <QStyleOption>
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"

using namespace skin;
using namespace platform::ui;

namespace {

// Paints single Qt primitives and controls through the engine's QStyle into off-screen images and
// compares chosen pixels with the skin's own bitmaps and colours. SetUp gives each test a fresh
// engine on the archive of scheme 0, so a test can go straight to drawing. Draw returns what the
// style painted for a state, and Frame returns the matching frame cut from the skin. Expected
// colours come from the engine, apart from the fixed grey of disabled menu text.
class SkinStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login = Application::Instance().CreateForm<TForm>();
    engine = new TskSkinEngine(login);
    engine->SetSkinFile(files.Shipped(0));
    engine->SetActive(true);
  }
  // Runs before the members are destroyed, so the temporary folder behind the skin file outlives
  // the reset of the forms.
  void TearDown() override { Application::Reset(); }

  // The black ground makes pixels that the style leaves alone stand out. The option carries just
  // the given state, so a control counts as disabled unless the caller passes State_Enabled.
  QImage Draw(QStyle::PrimitiveElement pe, QStyle::State state, QSize size = {13, 13}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QStyleOptionButton opt;
    opt.rect = QRect(QPoint(), size);
    opt.state = state;
    engine->Style()->drawPrimitive(pe, &opt, &p);
    return image;
  }
  // Frame k of the n in the skin image, counted from 1 as the tables below do. The result is RGB32
  // like that of Draw, so colours from both sides carry the same opaque alpha and can be compared
  // directly.
  QImage Frame(int index, int n, int k) {
    return Masked(engine->GetSkinBitmap(index, n, k), engine->TransparentColor())
        .convertToFormat(QImage::Format_RGB32);
  }

  skintest::SkinFiles files;
  TForm* login = nullptr;
  TskSkinEngine* engine = nullptr;
};

// A point two pixels above the middle: (6, 4) in a 13 by 13 image. It is worked out from each
// image's own size.
QColor Centre(const QImage& i) { return i.pixelColor(i.width() / 2, i.height() / 2 - 2); }

}  // namespace

TEST_F(SkinStyleTest, CheckBoxAndRadioFramesFollowTheState) {
  using S = QStyle::StateFlag;
  // Six frames: 1 to 3 are enabled and 4 to 6 disabled, each group in the order on, mixed, off.
  const struct {
    QStyle::State state;
    int frame;
  } checks[] = {
      {S::State_Enabled | S::State_On, 1},  {S::State_Enabled | S::State_NoChange, 2},
      {S::State_Enabled | S::State_Off, 3}, {S::State_On, 4},
      {S::State_NoChange, 5},               {S::State_Off, 6},
  };
  for (const auto& c : checks)
    EXPECT_EQ(Centre(Draw(QStyle::PE_IndicatorCheckBox, c.state)),
              Centre(Frame(SKIN2_CHECKBOX, 6, c.frame)))
        << c.frame;
  // Radio buttons have no mixed state, so there are four frames, with the disabled pair starting
  // at 3.
  const struct {
    QStyle::State state;
    int frame;
  } radios[] = {
      {S::State_Enabled | S::State_On, 1}, {S::State_Enabled | S::State_Off, 2},
      {S::State_On, 3},                    {S::State_Off, 4},
  };
  for (const auto& c : radios)
    EXPECT_EQ(Centre(Draw(QStyle::PE_IndicatorRadioButton, c.state)),
              Centre(Frame(SKIN2_RADIOBUTTON, 4, c.frame)))
        << c.frame;
}

TEST_F(SkinStyleTest, PushButtonFramesForNormalHotAndPressed) {
  using S = QStyle::StateFlag;
  const struct {
    QStyle::State state;
    int frame;
  } cases[] = {{S::State_Enabled, 1}, {S::State_Enabled | S::State_MouseOver, 2},
               {S::State_Enabled | S::State_Sunken, 3}};
  for (const auto& c : cases) {
    // Both images are read at (8, 11), the middle of the 16 by 22 drawing.
    const QImage drawn = Draw(QStyle::PE_PanelButtonCommand, c.state, QSize(16, 22));
    EXPECT_EQ(drawn.pixelColor(8, 11), Frame(SKIN2_BUTTON, 3, c.frame).pixelColor(8, 11)) << c.frame;
  }
}

// A range of 0 to 0 is what Qt uses for a busy bar. Here it has to come out as an empty bar with
// its end cap, without a filled part.
TEST_F(SkinStyleTest, ProgressBarWithoutRangeShowsOnlyTheCaps) {
  const TskSkinProgressBarRes& res = engine->ProgressBarRes();
  auto draw = [&](int min, int max, int value) {
    QImage image(100, 14, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QStyleOptionProgressBar opt;
    opt.rect = image.rect();
    opt.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    opt.minimum = min;
    opt.maximum = max;
    opt.progress = value;
    // The groove goes first because the contents are painted over it.
    engine->Style()->drawControl(QStyle::CE_ProgressBarGroove, &opt, &p);
    engine->Style()->drawControl(QStyle::CE_ProgressBarContents, &opt, &p);
    return image;
  };
  const QColor filled = res.HorzBitmap(2).pixelColor(0, 7);
  const QColor empty = res.HorzBitmap(3).pixelColor(0, 7);
  const QImage none = draw(0, 0, 0);
  EXPECT_EQ(none.pixelColor(20, 7), empty);
  EXPECT_EQ(none.pixelColor(0, 7), res.HorzBitmap(1).pixelColor(0, 7));
  // Half of a 100 pixel bar puts the border near x = 50, so x = 20 and x = 80 lie well clear of it
  // on either side.
  const QImage half = draw(0, 100, 50);
  EXPECT_EQ(half.pixelColor(20, 7), filled);
  EXPECT_EQ(half.pixelColor(80, 7), empty);
}

// At position 0 the thumb lies at the upper end of the track. The point (8, 30) is therefore on
// the thumb when the bar is enabled and on bare track when it is not.
TEST_F(SkinStyleTest, DisabledScrollBarShowsNoThumb) {
  auto draw = [&](bool enabled) {
    QImage image(16, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QStyleOptionSlider opt;
    opt.rect = image.rect();
    opt.orientation = Qt::Vertical;
    opt.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    opt.minimum = 0;
    opt.maximum = 100;
    opt.pageStep = 50;
    opt.sliderPosition = opt.sliderValue = 0;
    opt.subControls = QStyle::SC_All;
    engine->Style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p);
    return image;
  };
  const QColor track = engine->GetSkinColor(SKIN2_SCROLLBARCOLOR);
  EXPECT_EQ(draw(false).pixelColor(8, 30), track);
  EXPECT_NE(draw(true).pixelColor(8, 30), track);
}

TEST_F(SkinStyleTest, MenuItemsMeasureAndDraw) {
  QMenu menu;
  menu.setStyle(engine->Style());
  auto option = [&](const QString& text, QStyleOptionMenuItem::MenuItemType type, bool enabled,
                    bool checked) {
    QStyleOptionMenuItem opt;
    // initFrom also sets the state and rectangle from the menu, so it has to come before the lines
    // that set them for the test.
    opt.initFrom(&menu);
    opt.text = text;
    opt.menuItemType = type;
    opt.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    opt.checkType = checked ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
    opt.checked = checked;
    opt.rect = QRect(0, 0, 120, 21);
    return opt;
  };
  QStyle* style = engine->Style();
  auto sep = option({}, QStyleOptionMenuItem::Separator, true, false);
  // The contents size passed in is 10 by 10, so the heights of 5 and 21 are the style's own and
  // not the caller's.
  EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, &sep, QSize(10, 10)).height(), 5);
  auto item = option(QStringLiteral("春"), QStyleOptionMenuItem::Normal, true, false);
  EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(10, 10)).height(), 21);

  auto draw = [&](const QStyleOptionMenuItem& opt) {
    QImage image(120, 21, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    style->drawControl(QStyle::CE_MenuItem, &opt, &p);
    return image;
  };
  // A checked item without an image shows the skin's check mark.
  const QImage checked = draw(option(QStringLiteral("春"), QStyleOptionMenuItem::Normal, true, true));
  const QImage& mark = engine->CheckMarkImages();
  bool markFound = false;
  // Looks for the first fully opaque pixel of the mark, since a transparent one would show the
  // menu's background instead. The mark is expected at offset (4, 3) in the item.
  for (int y = 0; y < mark.height() && !markFound; ++y)
    for (int x = 0; x < mark.width() && !markFound; ++x)
      if (qAlpha(mark.pixel(x, y)) == 255) {
        // The top byte is masked off because only the colour matters here, not the alpha.
        EXPECT_EQ(checked.pixel(4 + x, 3 + y) & 0xFFFFFF, mark.pixel(x, y) & 0xFFFFFF);
        markFound = true;
      }
  // Without this check a fully transparent or empty mark would pass with nothing compared.
  EXPECT_TRUE(markFound);
  // A disabled item's text is grey whatever the skin says.
  const QImage disabled = draw(option(QStringLiteral("书籍管理"), QStyleOptionMenuItem::Normal, false, false));
  // One pixel of the pure grey is enough, as smoothed glyph edges blend with the background. The
  // search starts at x = 30 to stay clear of the side bar.
  bool grey = false;
  for (int y = 0; y < 21 && !grey; ++y)
    for (int x = 30; x < 120 && !grey; ++x) grey = disabled.pixelColor(x, y) == QColor(0x80, 0x80, 0x80);
  EXPECT_TRUE(grey);
  // The side bar takes the skin's side-bar colour.
  EXPECT_EQ(disabled.pixelColor(0, 10), engine->GetSkinColor(SKIN2_LEFTBARSTARTCOLOR));
}

TEST_F(SkinStyleTest, TabFacesTurnWithTheTabPosition) {
  auto draw = [&](QTabBar::Shape shape, bool selected) {
    QImage image(60, 22, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QStyleOptionTab opt;
    opt.rect = image.rect();
    opt.shape = shape;
    opt.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    engine->Style()->drawControl(QStyle::CE_TabBarTabShape, &opt, &p);
    return image;
  };
  // The active face has an accent line under its top edge; a bottom tab has it turned over.
  const QImage top = draw(QTabBar::RoundedNorth, true);
  const QImage bottom = draw(QTabBar::RoundedSouth, true);
  // Turning the 60 by 22 face by half a circle takes (30, 1) to (59 - 30, 21 - 1), which is (29,
  // 20).
  EXPECT_EQ(top.pixelColor(30, 1), bottom.pixelColor(29, 20));
  // The inactive face must differ at the same point, otherwise the comparison above could match on
  // plain background.
  EXPECT_NE(top.pixelColor(30, 1), draw(QTabBar::RoundedNorth, false).pixelColor(30, 1));
}

TEST_F(SkinStyleTest, SpeedButtonLooksForNormalHotAndDown) {
  // A flat speed button; one that is not flat has a button face (the paint tests show it).
  const QStyle::State flat = QStyle::State_Enabled | QStyle::State_AutoRaise;
  const struct {
    QStyle::State state;
    int colour;  // -1: the form colour
  } cases[] = {{flat, -1},
               {flat | QStyle::State_MouseOver, SKIN2_TOOLBARONCOLOR},
               {flat | QStyle::State_Sunken, SKIN2_TOOLBARDOWNCOLOR}};
  for (const auto& c : cases) {
    const QImage image = Draw(QStyle::PE_PanelButtonTool, c.state, QSize(30, 30));
    // Draw starts from black, so the normal button has to paint the form colour itself and cannot
    // just leave the ground showing.
    EXPECT_EQ(image.pixelColor(15, 15),
              c.colour < 0 ? engine->GetFormColor() : engine->GetSkinColor(c.colour));
  }
}

TEST_F(SkinStyleTest, TrackBarTicksOnlyWhereAsked) {
  auto draw = [&](QSlider::TickPosition ticks) {
    // A real slider is grabbed here instead of a filled-in option, so range, interval and tick
    // position reach the style the way a form would pass them.
    QSlider slider(Qt::Horizontal);
    slider.setStyle(engine->Style());
    slider.setRange(0, 10);
    slider.setTickInterval(1);
    slider.setTickPosition(ticks);
    slider.resize(200, 40);
    QImage image = slider.grab().toImage();
    // Rows above and below the groove that differ from the form colour hold ticks.
    int above = 0, below = 0;
    const QColor form = engine->GetFormColor();
    // Counts differing pixels in row 2 and in the third row from the bottom. Leaving out 20
    // columns at each end keeps the ends of the slider out of the count.
    for (int x = 20; x < 180; ++x) {
      above += image.pixelColor(x, 2) != form;
      below += image.pixelColor(x, image.height() - 3) != form;
    }
    return std::pair(above, below);
  };
  const auto none = draw(QSlider::NoTicks);
  EXPECT_EQ(none.first + none.second, 0);
  const auto both = draw(QSlider::TicksBothSides);
  EXPECT_GT(both.first, 0);
  EXPECT_GT(both.second, 0);
}
