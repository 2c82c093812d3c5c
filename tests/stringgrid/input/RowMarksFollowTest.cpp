// Picked rows and modified marks belong to their books: a filter changed after the pick, or a
// row moved by the call or by its header, leaves them on the rows the user marked, with the
// selection kept by display row and with RowSelectPersistent.
#include <gtest/gtest.h>

#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

const char* const kTitles[] = {"红楼梦", "西游记", "水浒传", "聊斋", "镜花缘", "儒林外史"};
const char* const kPrices[] = {"45", "38", "52", "19", "26", "33"};

void FillShelf(TProStringGrid& g, bool persistent) {
  g.SetColCount(3);
  g.SetRowCount(1 + static_cast<int>(std::size(kTitles)));
  g.WriteCellText(1, 0, "书名");
  g.WriteCellText(2, 0, "价格");
  for (int i = 0; i < static_cast<int>(std::size(kTitles)); ++i) {
    g.WriteCellText(1, i + 1, kTitles[i]);
    g.WriteCellText(2, i + 1, kPrices[i]);
  }
  g.MouseActions.DisjunctRowSelect = true;
  g.MouseActions.RowSelectPersistent = persistent;
}

void FilterPrice(TProStringGrid& g, const QString& condition) {
  g.SetFilterActive(false);
  TFilterData f;
  f.Column = 2;
  f.Condition = condition;
  g.Filter = {f};
  g.SetFilterActive(true);
}

int RowOf(const TProStringGrid& g, const QString& title) {
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (g.ReadCellText(1, r) == title) return r;
  }
  return -1;
}

// Ctrl+click on the book's title, as a librarian adds a row to the pick.
void Pick(EditingGrid& e, const QString& title) {
  const int row = RowOf(e.grid, title);
  ASSERT_GE(row, 0) << title.toStdString();
  QTest::mouseClick(e.grid.viewport(), Qt::LeftButton, Qt::ControlModifier, e.grid.UnclippedCellRect(1, row).center());
}

bool Selected(TProStringGrid& g, int row) {
  return g.RowDisjunctSelected(g.MouseActions.RowSelectPersistent ? g.RealRowIndex(row) : row);
}

// The titles of the rows shown (those `which` accepts), "," between them, in sorted order
// when `sorted`.
std::string Titles(TProStringGrid& g, const std::function<bool(int)>& which = {}, bool sorted = false) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (!which || which(r)) out << g.ReadCellText(1, r);
  }
  if (sorted) out.sort();
  return out.join(',').toStdString();
}

}  // namespace

// Picked under one filter, acted on under another: the picked books go, or are blanked.
TEST(RowMarksFollow, ActionsAfterAFilterChangeHitThePickedRows) {
  for (bool persistent : {false, true}) {
    for (bool remove : {true, false}) {
      SCOPED_TRACE(std::string(persistent ? "persistent" : "by display row") + (remove ? ", remove" : ", clear"));
      EditingGrid e(3, 7);
      TProStringGrid& g = e.grid;
      FillShelf(g, persistent);
      FilterPrice(g, "<50");  // 水浒传 out
      Pick(e, "聊斋");
      Pick(e, "镜花缘");
      ASSERT_EQ(Titles(g, [&](int r) { return Selected(g, r); }), "聊斋,镜花缘");
      FilterPrice(g, "<40");  // 红楼梦 out too
      EXPECT_EQ(Titles(g, [&](int r) { return Selected(g, r); }), "聊斋,镜花缘");
      if (remove) g.RemoveSelectedRows();
      else g.ClearSelection();
      g.SetFilterActive(false);
      EXPECT_EQ(Titles(g), remove ? "红楼梦,西游记,水浒传,儒林外史" : "红楼梦,西游记,水浒传,,,儒林外史");
    }
  }
}

// A row with an edited price and a picked row, each moved by the call and by dragging its
// header: mark and pick stay on their books, the books between keep theirs.
TEST(RowMarksFollow, AMovedRowTakesItsMarkAndItsPick) {
  struct Case {
    const char* name;
    int from, to;
  } cases[] = {{"down", 2, 5}, {"up", 6, 2}};
  for (bool persistent : {false, true}) {
    for (bool byDrag : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (persistent ? ", persistent" : "") + (byDrag ? ", by drag" : ", by call"));
        EditingGrid e(3, 7);
        TProStringGrid& g = e.grid;
        FillShelf(g, persistent);
        g.ShowModified.Enabled = true;
        g.SetGridOptions(g.GridOptions() | goRowMoving);
        g.FocusCell(2, c.from);
        e.Type("66");
        e.Key(Qt::Key_Return);
        const QString moved = kTitles[c.from - 1];
        ASSERT_EQ(g.ReadCellText(2, c.from), "66");
        Pick(e, moved);
        Pick(e, "聊斋");
        if (byDrag) {
          QWidget* vp = g.viewport();
          const QPoint start = g.UnclippedCellRect(0, c.from).center(), end = g.UnclippedCellRect(0, c.to).center();
          QTest::mousePress(vp, Qt::LeftButton, {}, start);
          QTest::mouseMove(vp, start + QPoint(0, c.from < c.to ? 8 : -8));
          QTest::mouseMove(vp, end);
          QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
        } else {
          g.MoveRow(c.from, c.to);
        }
        ASSERT_EQ(g.ReadCellText(1, c.to), moved);
        EXPECT_EQ(Titles(g, [&](int r) { return g.IsRowModified(r); }), moved.toStdString());
        QStringList expected{moved, "聊斋"};
        expected.sort();
        EXPECT_EQ(Titles(g, [&](int r) { return Selected(g, r); }, true), expected.join(',').toStdString());
      }
    }
  }
}

// Down picks the current row alone and Ctrl+A every row shown: books a filter hides keep out
// of both and come back unpicked.
TEST(RowMarksFollow, KeysPickOnlyTheRowsShown) {
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent ? "persistent" : "by display row");
    EditingGrid e(3, 7);
    TProStringGrid& g = e.grid;
    FillShelf(g, persistent);
    g.SetGridOptions(g.GridOptions() | grid::goRangeSelect);
    Pick(e, "聊斋");
    FilterPrice(g, ">=30");  // 聊斋 and 镜花缘 out
    g.FocusCell(1, 1);
    e.Key(Qt::Key_Down);
    g.SetFilterActive(false);
    EXPECT_EQ(Titles(g, [&](int r) { return Selected(g, r); }), "西游记");
    g.SetFilterActive(true);
    e.Key(Qt::Key_A, Qt::ControlModifier);
    g.SetFilterActive(false);
    EXPECT_EQ(Titles(g, [&](int r) { return Selected(g, r); }), "红楼梦,西游记,水浒传,儒林外史");
  }
}
