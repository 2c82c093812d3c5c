// The appearance settings objects driven on a shown grid: a copied control look's hover and down
// colours, the band period, the modified mark's colour, the progress levels' gradient colours, and
// what the copy operations carry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "stringgrid/support/ShownGrid.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace appearance_settings {

struct Shown : stringgrid_test::ShownGrid {
  using ShownGrid::ShownGrid;
  QImage Shot() {
    grid.viewport()->repaint();
    return grid.viewport()->grab().toImage();
  }
  QColor Inside(int col, int row) {
    const QRect r = grid.UnclippedCellRect(col, row);
    return Shot().pixelColor(r.left() + 4, r.top() + 4);
  }
  void Move(const QPoint& p) {
    QMouseEvent e(QEvent::MouseMove, p, grid.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &e);
  }
};

}  // namespace appearance_settings

using namespace appearance_settings;

// A copied look brings its hover and down colours (the header shows them under the pointer and
// while pressed, framed in their border colours) but not the grid's own switches.
TEST(AppearanceSettings, CopiedLookHoversAndPresses) {
  Shown s;
  TControlLook look;
  look.FixedGradientHoverFrom = look.FixedGradientHoverTo = 0x00FFFF;  // yellow
  look.FixedGradientHoverBorder = 0xFF0000;                            // blue
  look.FixedGradientDownFrom = look.FixedGradientDownTo = 0xFF00FF;    // magenta
  look.FixedGradientDownBorder = 0x00FF00;                             // green
  look.FixedDropDownButton = look.ProgressXP = look.FlatButton = true;
  look.CheckSize = 20;
  s.grid.ControlLook.Assign(look);
  EXPECT_EQ(s.grid.ControlLook.CheckSize, 20);
  EXPECT_FALSE(s.grid.ControlLook.FixedDropDownButton);
  EXPECT_FALSE(s.grid.ControlLook.ProgressXP);
  EXPECT_FALSE(s.grid.ControlLook.FlatButton);

  s.grid.HoverFixedCells = hfAll;
  s.grid.SortSettings.Show = false;
  const QRect header = s.grid.UnclippedCellRect(2, 0);
  const QColor before = s.Inside(2, 0);
  s.Move(header.center());
  EXPECT_EQ(s.Inside(2, 0), QColor(255, 255, 0));
  QImage img = s.Shot();
  EXPECT_EQ(img.pixelColor(header.left(), header.center().y()), QColor(0, 0, 255));
  QTest::mousePress(s.grid.viewport(), Qt::LeftButton, {}, header.center());
  EXPECT_EQ(s.Inside(2, 0), QColor(255, 0, 255));
  img = s.Shot();
  EXPECT_EQ(img.pixelColor(header.left(), header.center().y()), QColor(0, 255, 0));
  QTest::mouseRelease(s.grid.viewport(), Qt::LeftButton, {}, header.center());
  EXPECT_EQ(s.Inside(2, 0), QColor(255, 255, 0));
  s.Move(s.grid.UnclippedCellRect(2, 3).center());
  EXPECT_EQ(s.Inside(2, 0), before);
}

// Bands repeat every PrimaryLength + SecondaryLength rows; a copy paints the same pattern.
TEST(AppearanceSettings, BandPeriodAndCopy) {
  Shown s(420);
  TBands& b = s.grid.Bands;
  b.SetPrimaryColor(0x0000FF);    // red
  b.SetSecondaryColor(0xFF0000);  // blue
  b.SetPrimaryLength(3);
  b.SetSecondaryLength(2);
  b.SetActive(true);
  EXPECT_EQ(b.TotalLength(), 5);
  auto pattern = [](Shown& on) {
    QString p;
    for (int row = 2; row <= 11; ++row) {
      const QColor c = on.Inside(3, row);
      p += c == QColor(255, 0, 0) ? 'P' : c == QColor(0, 0, 255) ? 'S' : '?';
    }
    return p;
  };
  s.grid.SetRowCount(14);
  s.grid.FocusCell(1, 1);
  EXPECT_EQ(pattern(s), "PPSSPPPSSP");
  Shown copy(420);
  copy.grid.SetRowCount(14);
  copy.grid.FocusCell(1, 1);
  copy.grid.Bands.Assign(b);
  EXPECT_EQ(pattern(copy), "PPSSPPPSSP");
}

// The modified mark follows a colour change at once; the copy brings colour and switch.
TEST(AppearanceSettings, ModifiedMarkColourRepaints) {
  Shown s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  s.grid.ShowModified.Enabled = true;
  s.grid.AddCheckBox(2, 2, false);
  s.grid.FocusCell(2, 2);
  QTest::keyClick(&s.grid, Qt::Key_Space);  // toggling a box marks its row
  ASSERT_TRUE(s.grid.IsRowModified(2));
  const QRect m = s.grid.UnclippedCellRect(0, 2);
  auto mark = [&] {
    QApplication::processEvents();
    return s.grid.viewport()->grab().toImage().pixelColor(m.right() - 2, m.center().y());
  };
  EXPECT_EQ(mark(), QColor(255, 255, 0));
  s.grid.ShowModified.SetColor(0x00FF00);
  EXPECT_EQ(mark(), QColor(0, 255, 0));
  TShowModified off;
  off.SetColor(0xFF0000);
  s.grid.ShowModified.Assign(off);
  EXPECT_FALSE(s.grid.ShowModified.Enabled);
  EXPECT_EQ(s.grid.ShowModified.Color(), 0xFF0000u);
  EXPECT_NE(mark(), QColor(0, 0, 255));
}

// The level bar's gradient runs across its thickness from each level's ColorTo to its Color; a
// value set again unchanged does not notify, a copy always does.
TEST(AppearanceSettings, ProgressLevelGradientsAndNotifications) {
  Shown s;
  s.grid.SetColWidths(1, 200);
  s.grid.SetRowHeights(1, 30);
  TCellGraphic* g = s.grid.CreateCellGraphic(1, 1);
  g->CellType = ctXPProgress;
  g->CellErrFrom = 0;
  g->CellErrLen = 100;
  TGridProgressAppearance& a = s.grid.ProgressAppearance;
  int changes = 0;
  const auto repaint = a.OnChange;
  a.OnChange = [&] {
    ++changes;
    if (repaint) repaint();
  };
  a.Set(&TGridProgressAppearance::ShowPercentage, false);
  struct Case {
    int value;
    TColor TGridProgressAppearance::*colorTo;
  };
  for (const Case& c : {Case{50, &TGridProgressAppearance::Level0ColorTo}, Case{80, &TGridProgressAppearance::Level1ColorTo},
                        Case{95, &TGridProgressAppearance::Level2ColorTo}, Case{100, &TGridProgressAppearance::Level3ColorTo}}) {
    a.Set(c.colorTo, TColor(0xFF0000));  // blue at the bar's edges
    s.grid.WriteCellText(1, 1, QString::number(c.value));
    const QImage img = s.Shot();
    const QRect r = s.grid.UnclippedCellRect(1, 1);
    const QColor edge = img.pixelColor(r.left() + 10, r.top() + 3);
    EXPECT_GT(edge.blue(), 180) << c.value;
    EXPECT_LT(edge.red() + edge.green(), 150) << c.value;
  }
  const int before = changes;
  a.Set(&TGridProgressAppearance::Level1ColorTo, TColor(0xFF0000));
  EXPECT_EQ(changes, before);
  TGridProgressAppearance other;
  a.Assign(other);
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(a.Level1ColorTo, other.Level1ColorTo);
}

// The HTML settings only hold their values: a copy carries every one.
TEST(AppearanceSettings, HtmlSettingsCopyWhole) {
  THTMLSettings html;
  html.BorderSize = 3;
  html.CellSpacing = 2;
  html.CellPadding = 4;
  html.Width = 80;
  html.SaveColor = html.SaveFonts = false;
  html.XHTML = html.ConvertSpecialChars = html.AutoPreview = html.NonBreakingText = true;
  html.HeaderFile = "h.html";
  html.FooterFile = "f.html";
  html.TableStyle = "t";
  html.PrefixTag = "<p>";
  html.SuffixTag = "</p>";
  stringgrid::TProStringGrid grid;
  grid.HTMLSettings.Assign(html);
  const THTMLSettings& h = grid.HTMLSettings;
  EXPECT_EQ(std::tie(h.BorderSize, h.CellSpacing, h.CellPadding, h.Width), std::make_tuple(3, 2, 4, 80));
  EXPECT_EQ(std::tie(h.SaveColor, h.SaveFonts, h.XHTML, h.ConvertSpecialChars, h.AutoPreview, h.NonBreakingText),
            std::make_tuple(false, false, true, true, true, true));
  EXPECT_EQ(QStringList({h.HeaderFile, h.FooterFile, h.TableStyle, h.PrefixTag, h.SuffixTag}),
            QStringList({"h.html", "f.html", "t", "<p>", "</p>"}));
}
