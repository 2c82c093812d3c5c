// Column and row sizing by the user with its events, columns that follow the grid's width,
// widths kept between runs, and the footer calculations.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

struct SizedGrid {
  SizedGrid() {
    grid.resize(520, 300);
    grid.SetColCount(5);
    grid.SetRowCount(6);
    for (int c = 0; c < 5; ++c) grid.SetColWidths(c, 60);
    grid.SetGridOptions(grid.GridOptions() | grid::goColSizing | grid::goRowSizing);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // Drags the right border of `col` in the header row by `dx` pixels.
  void DragColumnBorder(int col, int dx) {
    const QRect r = grid.UnclippedCellRect(col, 0);
    const QPoint from(r.right(), r.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid.viewport(), from + QPoint(dx / 2, 0));
    QTest::mouseMove(grid.viewport(), from + QPoint(dx, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
  }
  void DragRowBorder(int row, int dy) {
    const QRect r = grid.UnclippedCellRect(0, row);
    const QPoint from(r.center().x(), r.bottom());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid.viewport(), from + QPoint(0, dy));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, from + QPoint(0, dy));
  }
  TProStringGrid grid;
};

}  // namespace

// With AllColumnSize the other data columns scale by the same factor; the end event fires and
// the update event may set the width.
TEST(ColumnSize, UserSizingScalesAndReports) {
  for (bool all : {false, true}) {
    SizedGrid s;
    s.grid.MouseActions.AllColumnSize = all;
    std::vector<int> ended;
    s.grid.OnEndColumnSize = [&](TProStringGrid*, int col) { ended.push_back(col); };
    s.DragColumnBorder(2, 30);
    EXPECT_EQ(s.grid.ColWidths(2), 90) << all;
    EXPECT_EQ(s.grid.ColWidths(3), all ? 90 : 60) << all;
    EXPECT_EQ(s.grid.ColWidths(0), 60) << all;  // fixed columns keep theirs
    EXPECT_EQ(ended, std::vector<int>({2})) << all;
  }
  SizedGrid s;
  s.grid.OnUpdateColumnSize = [](TProStringGrid*, int col, int& width) { if (col == 1) width = 100; };
  s.DragColumnBorder(1, 10);
  EXPECT_EQ(s.grid.ColWidths(1), 100);
  // An automatic size asks the same event.
  s.grid.WriteCellText(3, 1, "x");
  int asked = -1;
  s.grid.OnUpdateColumnSize = [&](TProStringGrid*, int col, int& width) {
    asked = col;
    width = 33;
  };
  s.grid.AutoSizeColumn(3);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(s.grid.ColWidths(3), 33);
}

namespace column_size_test {
// Notes which of the two size hooks a sizing ran through.
class HookedGrid : public TProStringGrid {
 public:
  QStringList calls;
  void UpdateColumnSize(int col, int& width) override {
    calls << QStringLiteral("user %1").arg(col);
    TProStringGrid::UpdateColumnSize(col, width);
  }
  void UpdateAutoColumnSize(int col, int& width) override {
    calls << QStringLiteral("auto %1").arg(col);
    width += 5;  // a subclass may widen what the measure found
    TProStringGrid::UpdateAutoColumnSize(col, width);
  }
};
}  // namespace column_size_test

// The user's size goes through one hook, the automatic size through the other, and what the
// automatic hook makes of the width is what the column gets.
TEST(ColumnSize, UserAndAutomaticSizesTakeTheirOwnHooks) {
  column_size_test::HookedGrid g;
  g.resize(520, 300);
  g.SetColCount(5);
  g.SetGridOptions(g.GridOptions() | grid::goColSizing);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  const QRect r = g.UnclippedCellRect(1, 0);
  const QPoint from(r.right(), r.center().y());
  QTest::mousePress(g.viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(g.viewport(), from + QPoint(10, 0));
  QTest::mouseMove(g.viewport(), from + QPoint(20, 0));
  QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, from + QPoint(20, 0));
  EXPECT_EQ(g.calls, QStringList({"user 1"}));
  g.calls.clear();
  g.WriteCellText(3, 1, "x");
  g.AutoSizeColumn(3);
  EXPECT_EQ(g.calls, QStringList({"auto 3"}));
  TProStringGrid plain;
  plain.SetColCount(5);
  plain.WriteCellText(3, 1, "x");
  plain.AutoSizeColumn(3);
  EXPECT_EQ(g.ColWidths(3), plain.ColWidths(3) + 5);
}

TEST(ColumnSize, UserRowSizingScalesAndReports) {
  SizedGrid s;
  for (int r = 0; r < 6; ++r) s.grid.SetRowHeights(r, 20);
  s.grid.MouseActions.AllRowSize = true;
  int ended = -1;
  s.grid.OnEndRowSize = [&](TProStringGrid*, int row) { ended = row; };
  s.DragRowBorder(2, 10);
  EXPECT_EQ(s.grid.RowHeights(2), 30);
  EXPECT_EQ(s.grid.RowHeights(4), 30);
  EXPECT_EQ(s.grid.RowHeights(0), 20);
  EXPECT_EQ(ended, 2);
}

// SynchWithGrid: the columns follow the grid's width.
TEST(ColumnSize, ColumnsFollowTheGridsWidth) {
  for (bool synch : {false, true}) {
    SizedGrid s;
    s.grid.ColumnSize.SynchWithGrid = synch;
    s.grid.resize(1040, 300);
    QApplication::processEvents();
    EXPECT_EQ(s.grid.ColWidths(1), synch ? 120 : 60) << synch;
  }
}

// With Save the widths are written when the grid goes and read back when a grid first shows
// or is loaded; ini files and the user's settings store alike.
TEST(ColumnSize, SavedWidthsComeBack) {
  QTemporaryDir dir;
  for (TColumnSizeLocation where : {clIniFile, clRegistry}) {
    TColumnSize settings;
    settings.Save = true;
    settings.Location = where;
    settings.Key = where == clIniFile ? dir.filePath("widths.ini") : QStringLiteral("library-tests-%1").arg(QCoreApplication::applicationPid());
    settings.Section = "grid";
    {
      TProStringGrid first;
      first.SetColCount(3);
      first.ColumnSize = settings;
      first.SetColWidths(2, 91);
    }
    TProStringGrid shown;
    shown.SetColCount(3);
    shown.ColumnSize = settings;
    EXPECT_NE(shown.ColWidths(2), 91);
    shown.show();
    EXPECT_EQ(shown.ColWidths(2), 91) << where;
    TProStringGrid loaded;
    loaded.SetColCount(3);
    loaded.ColumnSize = settings;
    loaded.Loaded();
    EXPECT_EQ(loaded.ColWidths(2), 91) << where;
    loaded.ColumnSize.Save = false;
    shown.ColumnSize.Save = false;
    if (where == clRegistry) {
      // Leave nothing behind in the user's store.
      QSettings store(QSettings::NativeFormat, QSettings::UserScope, settings.Key);
      store.clear();
      store.sync();
      QFile::remove(store.fileName());
    }
  }
}

// Every calculation kind of a footer cell, and the grid's own event before the footer's.
TEST(ColumnSize, FooterCalculationKinds) {
  TProStringGrid g;
  g.SetColCount(8);
  g.SetRowCount(6);
  for (int c = 1; c < 8; ++c)
    for (int r = 1; r <= 4; ++r) g.WriteCellText(c, r, QString::number(r * 2));
  g.FloatingFooter.Visible = true;
  const int footer = 5;
  const int kinds[] = {0, 1, 2, 3, 4, 5, 7};
  for (int c = 1; c < 8; ++c) g.GetCellProperties(c, footer)->CalcKind = static_cast<unsigned char>(kinds[c - 1]);
  g.WriteCellText(1, footer, "kept");
  g.FloatingFooter.OnCalcFooter = [](TProStringGrid*, int, int, QString& v) { v = "footer's"; };
  g.OnFooterCalc = [](TProStringGrid*, int col, int row, QString& v) { v = QString("grid's %1 %2").arg(col).arg(row); };
  g.CalcFooter(-1);
  QStringList got;
  for (int c = 1; c < 8; ++c) got << g.ReadCellText(c, footer);
  EXPECT_EQ(got, QStringList({"kept", "20.00", "5.00", "4", "2.00", "8.00", "grid's 7 5"}));
  g.OnFooterCalc = nullptr;
  g.WriteCellText(2, 1, "12");
  g.CalcFooter(7);
  EXPECT_EQ(g.ReadCellText(7, footer), "footer's");
  EXPECT_EQ(g.ReadCellText(2, footer), "20.00");  // only column 7 was worked out
  g.UpdateFooterCalc(2);
  EXPECT_EQ(g.ReadCellText(2, footer), "30.00");
}
