// The soft looks' thin window border, Flat switching it and the fixed-cell looks off, and cell
// properties of rows while they are hidden.
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

// Checks what Flat and the look do to the window border and the header fill, and how cell records
// are found once a row is hidden. The two painting tests wait for an exposed window, change a
// setting and read single pixels from a fresh grab. The hidden-row test needs no window, only the
// row numbering. Each test builds its own grid, so their order does not matter.
TEST(FlatBorder, SoftLooksFrameTheWindowUnlessFlat) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* g = new TProStringGrid;
  layout->addWidget(g);
  form.resize(300, 200);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(FindParentForm(g), &form);
  EXPECT_EQ(FindParentForm(nullptr), nullptr);
  const QColor border = ToQColor(0xB99D7F);
  struct Case {
    TGridLook look;
    bool flat;
    bool framed;
  } cases[] = {{glXP, false, true},      {glSoft, false, true},  {glVista, false, true}, {glListView, false, true},
               {glStandard, false, false}, {glClassic, false, false}, {glXP, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.look) * 10 + c.flat);
    g->SetLook(c.look);
    g->Flat = c.flat;
    g->repaint();
    const QImage img = g->grab().toImage();
    // The innermost line of the frame: a frame 2 pixels wide is sampled at 1.
    const int edge = g->frameWidth() - 1;
    // Comparing with framed makes the unframed cases prove that the border colour is absent.
    EXPECT_EQ(img.pixelColor(edge, g->height() / 2) == border, c.framed);
    EXPECT_EQ(img.pixelColor(g->width() / 2, g->height() - 1 - edge) == border, c.framed);
  }
}

TEST(FlatBorder, FlatDropsTheGradientOfFixedCells) {
  TProStringGrid g;
  g.resize(300, 200);
  g.SetLook(glXP);
  // Equal ends give one even red, so the sampled height does not matter.
  g.ControlLook.FixedGradientFrom = 0x0000FF;  // red
  g.ControlLook.FixedGradientTo = 0x0000FF;
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  const QPoint inHeader = g.UnclippedCellRect(2, 0).center() + QPoint(0, -3);
  auto pixel = [&] {
    g.viewport()->repaint();
    return g.viewport()->grab().toImage().pixelColor(inHeader);
  };
  EXPECT_EQ(pixel(), QColor(Qt::red));
  g.Flat = true;
  EXPECT_EQ(pixel(), ToQColor(g.FixedColor()));
}

TEST(HiddenRows, RealRowCellObjectReadsAHiddenRowsProperties) {
  TProStringGrid g;
  g.SetRowCount(5);
  g.WriteCellText(1, 2, QStringLiteral("隐藏"));
  g.SetCellColor(1, 2, 0x00FF00);
  g.SetCellColor(1, 3, 0xFF0000);
  g.HideRow(2);
  ASSERT_EQ(g.RowCount(), 4);
  // Takes the row number from before hiding, so row 2 is still found.
  const TCellProperties* hidden = g.RealRowCellObject(1, 2);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->BrushColor, 0x00FF00);
  const TCellProperties* shown = g.RealRowCellObject(1, 3);  // now at display row 2
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->BrushColor, 0xFF0000);
  // A cell without properties gives null; the lookup creates none.
  EXPECT_EQ(g.RealRowCellObject(2, 2), nullptr);
}
