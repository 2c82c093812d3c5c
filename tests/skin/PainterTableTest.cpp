// One control of every class the painter table names, on one skinned form: each gets the painter
// of its own row (a row taken out leaves its class to a more general row or to none) and shows
// the skin in its pixels: the skin's border colour round a bordered control, its form colour,
// its font colour in a caption, or at least a face other than its own look without the skin.
#include <QMenuBar>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <typeinfo>

#include "SkinnedFormFixture.h"
#include "grid/DBGridGx.h"
#include "platform/ui/Controls.h"
#include "skin/SkinBars.h"
#include "skin/SkinButtons.h"
#include "skin/SkinItems.h"
#include "skin/SkinOverlays.h"
#include "skin/SkinPainters.h"
#include "skin/SkinWindow.h"

using namespace skin;
using namespace platform::ui;

namespace painter_table {

// Builds one control per table row on a single form, grabs each in its own look, turns the skin on
// and grabs it again. Look names the pixel rule a row is judged by: border samples, a centre
// sample, a count of font-coloured pixels, or a comparison with the first grab. The painter is
// found through the form's skin window and its exact class is checked before the pixels are. The
// first grabs must be taken before the skin goes on, since they are the reference for the Changed
// rows.
enum class Look { Border, FormColour, FontColour, Changed };

class PainterTableTest : public skintest::SkinnedFormTest {
 protected:
  // Scheme 3: its control font colour is not the toolkit's black, so a caption shows whose
  // colour it was drawn in.
  PainterTableTest() : SkinnedFormTest(3, 420) {}
  // Matches by widget pointer, so a control inside another one needs a painter of its own to be
  // found. The result is null both when the form has no skin window and when no painter holds the
  // control.
  TskSkinControl* PainterOf(QWidget* control) {
    TskSkinWindow* w = engine->FindSkinWindow(form);
    if (!w) return nullptr;
    for (TskSkinControl* p : w->Painters)
      if (p->Control() == control) return p;
    return nullptr;
  }
  // Counts exact colour matches. A pixel blended with the background at the edge of a letter does
  // not count, so a caption needs at least one fully inked pixel to give more than zero.
  static int Count(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
    return n;
  }
};

// make returns the widget to be judged, which may sit inside another control that it creates
// first. painter can be a reference because type_info objects live until the program ends.
struct Row {
  const char* what;
  std::function<QWidget*(TForm*)> make;
  const std::type_info& painter;
  Look look;
};

// Hands the widget back with its own type, so a row can create, place and return it in one
// expression or go on to call its class's methods. The position counts from the parent's corner.
template <class W>
W* Placed(W* w, int x, int y, int width, int height) {
  w->setGeometry(x, y, width, height);
  return w;
}

TEST_F(PainterTableTest, EveryRowPaintsAControlOfItsClassInTheSkin) {
  const Row rows[] = {
      {"custom control", [](TForm* f) { return Placed(new TCustomControl(f->Client()), 4, 4, 60, 30); },
       typeid(TskSkinScrollWinControl), Look::FormColour},
      {"scroll box", [](TForm* f) { return Placed(new TScrollBox(f->Client()), 70, 4, 60, 30); },
       typeid(TskSkinScrollWinControl), Look::Border},
      {"status bar",
       [](TForm* f) {
         auto* s = new TStatusBar(f);
         s->AddPanel(200, QStringLiteral("读者状态"));
         return s;
       },
       typeid(TskSkinStatusBar), Look::FontColour},
      {"date picker", [](TForm* f) { return Placed(new TDateTimePicker(f->Client()), 136, 4, 110, 22); },
       typeid(TskSkinDateTimePicker), Look::Changed},
      {"spin box", [](TForm* f) { return Placed(new QSpinBox(f->Client()), 252, 4, 60, 22); },
       typeid(TskSkinUpDown), Look::Changed},
      {"tree", [](TForm* f) { return Placed(new TTreeView(f->Client()), 4, 40, 60, 50); },
       typeid(TskSkinScrollWinControl), Look::Border},
      {"progress bar",
       [](TForm* f) {
         auto* p = Placed(new TProgressBar(f->Client()), 70, 40, 100, 18);
         p->SetPosition(50);
         return p;
       },
       typeid(TskSkinProgressBar), Look::Changed},
      {"page control",
       [](TForm* f) {
         auto* pages = Placed(new TPageControl(f->Client()), 176, 40, 140, 80);
         new TTabSheet(pages, QStringLiteral("基本信息"));
         return pages;
       },
       typeid(TskSkinTabControl), Look::Changed},
      {"tab sheet",
       [](TForm* f) {
         // The sheet is returned, not the page control around it, so the painter looked up is the
         // sheet's. The label supplies the ink: grabbing a widget renders its children too, so the
         // label's font-coloured pixels count for the sheet.
         auto* pages = Placed(new TPageControl(f->Client()), 4, 96, 140, 80);
         auto* sheet = new TTabSheet(pages, QStringLiteral("借阅"));
         new TLabel(sheet, QStringLiteral("借阅记录"));
         return sheet;
       },
       typeid(TskSkinPanel), Look::FontColour},
      {"grid", [](TForm* f) { return Placed(new grid::TDBGridGx(f->Client()), 150, 126, 120, 60); },
       typeid(TskSkinGrid), Look::Border},
      {"speed button", [](TForm* f) { return Placed(new TSpeedButton(f->Client(), QStringLiteral("查")), 276, 126, 40, 22); },
       typeid(TskSkinSpeedButton), Look::Changed},
      {"panel", [](TForm* f) { return Placed(new TPanel(f->Client(), QStringLiteral("读者信息")), 4, 182, 120, 30); },
       typeid(TskSkinPanel), Look::FontColour},
      {"bevel", [](TForm* f) { return Placed(new TBevel(f->Client()), 130, 192, 60, 20); },
       typeid(TskSkinFrame), Look::Changed},
      {"group box", [](TForm* f) { return Placed(new TGroupBox(f->Client(), QStringLiteral("读者信息")), 196, 192, 120, 50); },
       typeid(TskSkinGroupBox), Look::FontColour},
      {"list view", [](TForm* f) { return Placed(new TListView(f->Client()), 4, 218, 100, 50); },
       typeid(TskSkinListView), Look::Border},
      {"radio button", [](TForm* f) { return Placed(new TRadioButton(f->Client(), QStringLiteral("借阅")), 110, 248, 80, 20); },
       typeid(TskSkinRadioButton), Look::FontColour},
      {"combo box", [](TForm* f) { return Placed(new TComboBox(f->Client()), 196, 248, 100, 22); },
       typeid(TskSkinComboBox), Look::Changed},
      {"check box", [](TForm* f) { return Placed(new TCheckBox(f->Client(), QStringLiteral("无限制")), 4, 274, 80, 20); },
       typeid(TskSkinCheckBox), Look::FontColour},
      {"edit", [](TForm* f) { return Placed(new TEdit(f->Client()), 90, 274, 100, 22); },
       typeid(TskSkinScrollWinControl), Look::Border},
      {"memo", [](TForm* f) { return Placed(new TMemo(f->Client()), 196, 276, 100, 40); },
       typeid(TskSkinScrollWinControl), Look::Border},
      {"button", [](TForm* f) { return Placed(new TButton(f->Client(), QStringLiteral("确定")), 4, 300, 64, 22); },
       typeid(TskSkinButton), Look::Changed},
      {"label", [](TForm* f) { return Placed(new TLabel(f->Client(), QStringLiteral("读者编号")), 74, 304, 80, 16); },
       typeid(TskSkinLabel), Look::FontColour},
      {"tool bar",
       [](TForm* f) {
         auto* bar = Placed(new QToolBar(f->Client()), 4, 326, 120, 26);
         bar->addAction(QStringLiteral("查询"));
         return bar;
       },
       typeid(TskSkinToolBar), Look::Changed},
      {"track bar",
       [](TForm* f) {
         auto* s = Placed(new QSlider(Qt::Horizontal, f->Client()), 130, 326, 100, 26);
         s->setRange(0, 10);
         return s;
       },
       typeid(TskSkinTrackBar), Look::Changed},
      {"scroll bar", [](TForm* f) { return Placed(new QScrollBar(Qt::Horizontal, f->Client()), 236, 326, 100, 17); },
       typeid(TskSkinScrollBar), Look::Changed},
      {"menu bar",
       [](TForm* f) {
         auto* bar = Placed(new QMenuBar(f->Client()), 4, 360, 200, 24);
         bar->addMenu(QStringLiteral("系统"));
         return bar;
       },
       typeid(TskSkinMenuBarPainter), Look::Changed},
  };
  // controls and plain run parallel to rows: index i means the same control in all three, so
  // nothing may be skipped while they are filled.
  QList<QWidget*> controls;
  QList<QImage> plain;
  for (const Row& r : rows) controls << r.make(form);
  form->Show();
  QCoreApplication::processEvents();
  // The unskinned pictures have to be taken here, after the form is shown and before SkinOn. Taken
  // later they would show the skin already and every Changed row would compare two skinned grabs.
  for (QWidget* c : controls) plain << Grab(c);
  SkinOn();
  const QColor border = engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR);
  const QColor font = engine->GetSkinColor(SKIN2_CONTROLFONTCOLOR);
  // With a black skin font, ink left in the toolkit's colour would count as the skin's. The test
  // stops here in that case, before the FontColour rows can pass for the wrong reason.
  ASSERT_NE(font, QColor(Qt::black)) << "a caption would not show whose colour it was drawn in";
  for (int i = 0; i < int(std::size(rows)); ++i) {
    const Row& r = rows[i];
    QWidget* c = controls[i];
    TskSkinControl* painter = PainterOf(c);
    // A missing painter is reported and the loop goes on, so one run names each row that lacks
    // one. The continue also keeps typeid below from dereferencing a null pointer, which would
    // throw std::bad_typeid.
    if (!painter) {
      ADD_FAILURE() << r.what << " has no painter";
      continue;
    }
    // typeid of the dereferenced pointer gives the object's real class, so a painter derived from
    // the expected one fails as well. Comparing names as strings puts both classes in the failure
    // message.
    EXPECT_EQ(std::string(typeid(*painter).name()), std::string(r.painter.name())) << r.what;
    const QImage skinned = Grab(c);
    switch (r.look) {
      case Look::Border:
        // Two sides are sampled, the middle of the left edge and the middle of the top one. For
        // the 60 by 30 scroll box these are the pixels (0, 15) and (30, 0).
        EXPECT_EQ(skinned.pixelColor(0, skinned.height() / 2), border) << r.what;
        EXPECT_EQ(skinned.pixelColor(skinned.width() / 2, 0), border) << r.what;
        break;
      case Look::FormColour:
        EXPECT_EQ(skinned.pixelColor(skinned.width() / 2, skinned.height() / 2), engine->GetFormColor()) << r.what;
        break;
      case Look::FontColour:
        EXPECT_GT(Count(skinned, font), 0) << r.what << ": no ink in the skin's font colour";
        break;
      case Look::Changed:
        // Whole pictures are compared, so a single differing pixel satisfies this rule. It serves
        // the rows whose skinned face has no one colour to look for.
        EXPECT_NE(skinned, plain[i]) << r.what << " looks as it does without the skin";
        break;
    }
  }
}

}  // namespace painter_table
