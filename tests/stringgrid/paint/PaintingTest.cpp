#include <gtest/gtest.h>

#include <QImage>

#include "stringgrid/ProGrid.h"
#include "support/Pictures.h"

using namespace stringgrid;

namespace {

QImage Shot(TProStringGrid& grid) { return grid.viewport()->grab().toImage(); }

QColor Inside(const TProStringGrid& grid, const QImage& image, int col, int row) {
  const QRect r = grid.UnclippedCellRect(col, row);
  return image.pixelColor(r.left() + 3, r.top() + 3);
}

int CountNear(const QImage& image, QRect r, const QColor& c) {
  r &= image.rect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) < 30 && std::abs(p.green() - c.green()) < 30 && std::abs(p.blue() - c.blue()) < 30) ++n;
    }
  }
  return n;
}

}  // namespace

TEST(Painting, BandsAndOwnColours) {
  TProStringGrid grid;
  grid.resize(420, 300);
  grid.Bands.SetPrimaryColor(clYellow);
  grid.Bands.SetSecondaryColor(clWhite);
  grid.Bands.SetPrimaryLength(1);
  grid.Bands.SetSecondaryLength(2);
  grid.Bands.SetActive(true);
  grid.SetCellColor(2, 4, 0xFF8000);  // blue-ish, own colour
  grid.SetSelection(QRect(4, 9, 1, 1));
  const QImage img = Shot(grid);
  for (int row = 1; row <= 7; ++row) {
    const QColor expected = (row - 1) % 3 < 1 ? QColor(255, 255, 0) : QColor(255, 255, 255);
    EXPECT_EQ(Inside(grid, img, 1, row), expected) << row;
  }
  EXPECT_EQ(Inside(grid, img, 2, 4), QColor(0, 0x80, 0xFF));
  EXPECT_EQ(Inside(grid, img, 1, 4), QColor(255, 255, 0));
}

TEST(Painting, PasswordCheckBoxesAndProgress) {
  TProStringGrid grid;
  grid.resize(420, 300);
  // Markup and rich text are masked too: one mask character for each character held.
  const QString held[] = {"abcde", "<b>ab</b>", "{\\rtf1 ab}"};
  TProStringGrid stars;
  stars.resize(420, 300);
  for (int c = 1; c <= 3; ++c) {
    grid.WriteCellText(c, 1, held[c - 1]);
    stars.WriteCellText(c, 1, QString(held[c - 1].size(), '*'));
  }
  grid.OnIsPasswordCell = [](TProStringGrid*, int, int r, bool& pw) { pw = r == 1; };
  const QImage masked = Shot(grid), clear = Shot(stars);
  for (int c = 1; c <= 3; ++c) {
    const QRect cell = grid.UnclippedCellRect(c, 1);
    EXPECT_EQ(masked.copy(cell), clear.copy(cell)) << c;
    EXPECT_EQ(grid.MeasureCellText(c, 1, false), stars.MeasureCellText(c, 1, false)) << c;  // sized as shown
  }

  // Boxes of an editable grid draw enabled.
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  grid.AddDataCheckBox(1, 2);
  grid.WriteCellText(1, 2, "Y");
  grid.AddDataCheckBox(1, 3);
  grid.WriteCellText(1, 3, "y");
  grid.AddDataCheckBox(1, 4);
  grid.WriteCellText(1, 4, "N");
  grid.AddProgress(2, 2);
  grid.WriteCellText(2, 2, "50");
  grid.AddProgress(2, 3);
  grid.GetCellGraphic(2, 3)->CellErrLen = 0;  // min = max: a formatted value has no share
  grid.GetCellGraphic(2, 3)->CellText = QStringLiteral("%d");
  grid.WriteCellText(2, 3, "50");
  const QImage img = Shot(grid);
  const QColor tick(0x21, 0xA1, 0x21);
  EXPECT_GT(CountNear(img, grid.UnclippedCellRect(1, 2), tick), 5);
  EXPECT_EQ(CountNear(img, grid.UnclippedCellRect(1, 3), tick), 0);
  EXPECT_EQ(CountNear(img, grid.UnclippedCellRect(1, 4), tick), 0);
  EXPECT_GT(CountNear(img, grid.UnclippedCellRect(2, 2), QColor(255, 0, 0)), 20);
  EXPECT_EQ(CountNear(img, grid.UnclippedCellRect(2, 3), QColor(255, 0, 0)), 0);
}

// The grid's main looks in one picture, each found where it paints (kept for a person to look at
// with LIBRARY_SCREENSHOTS=<folder>).
TEST(Painting, ManyLooksInOneGrid) {
  TProStringGrid grid;
  grid.resize(520, 260);
  grid.SetColCount(5);
  grid.SetRowCount(7);
  for (int c = 1; c < 5; ++c) grid.WriteCellText(c, 0, QStringLiteral("列 %1").arg(c));
  grid.SetColWidths(1, 120);
  grid.SetColWidths(2, 120);
  grid.SetColWidths(3, 180);
  grid.WriteCellText(1, 1, "merged area");
  grid.MergeCells(1, 1, 2, 2);
  grid.SetCellAlignment(1, 1, grid::taCenter, vtaCenter);
  grid.SetCellColor(1, 1, 0xE0F0FF);
  grid.WriteCellText(3, 1, "<b>bold</b> and <font color=\"clred\">red</font> <a href=\"x\">link</a>");
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);  // boxes draw enabled
  grid.AddCheckBox(3, 3, true);
  grid.WriteCellText(3, 3, "checked");
  grid.AddDataCheckBox(4, 3);
  grid.WriteCellText(4, 3, "N");
  grid.AddProgress(1, 4);
  grid.WriteCellText(1, 4, "65");
  grid.AddRadio(2, 5, true, {"甲", "乙"}, 1);
  grid.AddButton(4, 5, 60, 18, "按钮");
  grid.AddComment(3, 5, "note");
  grid.WriteCellText(4, 1, "图书馆");
  grid.Bands.SetActive(true);
  const QImage img = Shot(grid);
  test_support::KeepPicture(img, "stringgrid-looks");

  // The merged area is one fill over four cells: no grid line where columns 1 and 2 meet.
  const QRect merged = grid.MergedCellRect(1, 1);
  ASSERT_GE(merged.width(), 2 * 120 - 2) << "the area spans both columns";
  const QColor fill = Inside(grid, img, 1, 1);
  EXPECT_EQ(img.pixelColor(merged.right() - 3, merged.bottom() - 3), fill);
  EXPECT_EQ(img.pixelColor(merged.left() + 120, merged.top() + 5), fill);
  EXPECT_EQ(img.pixelColor(merged.left() + 5, merged.center().y()), fill);
  EXPECT_NE(fill, Inside(grid, img, 1, 3));
  // Markup: red and link-blue text in their cell only.
  EXPECT_GT(CountNear(img, grid.UnclippedCellRect(3, 1), QColor(255, 0, 0)), 5);
  EXPECT_GT(CountNear(img, grid.UnclippedCellRect(3, 1), QColor(0, 0, 255)), 5);
  EXPECT_EQ(CountNear(img, grid.UnclippedCellRect(4, 1), QColor(255, 0, 0)), 0);
  // The checked box shows its tick, the data check box with "N" none.
  const QColor tick(0x21, 0xA1, 0x21);
  EXPECT_GT(CountNear(img, grid.UnclippedCellRect(3, 3), tick), 5);
  EXPECT_EQ(CountNear(img, grid.UnclippedCellRect(4, 3), tick), 0);
  // The progress bar fills about 65% of its cell from the left.
  const QRect bar = grid.UnclippedCellRect(1, 4);
  const QRect filled(bar.left(), bar.top(), bar.width() / 2, bar.height());
  const QRect empty(bar.left() + bar.width() * 3 / 4, bar.top(), bar.width() / 4, bar.height());
  EXPECT_GT(CountNear(img, filled, QColor(255, 0, 0)), filled.width() * 4);
  EXPECT_EQ(CountNear(img, empty, QColor(255, 0, 0)), 0);
  // The comment's red corner sits at the top right of its cell.
  const QRect note = grid.UnclippedCellRect(3, 5);
  EXPECT_GT(CountNear(img, QRect(note.right() - 6, note.top(), 7, 7), QColor(255, 0, 0)), 3);
  EXPECT_EQ(CountNear(img, QRect(note.left(), note.top(), 7, 7), QColor(255, 0, 0)), 0);
  // Banded rows: the second and third rows differ, the third and fifth are alike.
  EXPECT_NE(Inside(grid, img, 1, 2 + 1), Inside(grid, img, 3, 2));
  EXPECT_EQ(Inside(grid, img, 3, 2), Inside(grid, img, 3, 4));
}
