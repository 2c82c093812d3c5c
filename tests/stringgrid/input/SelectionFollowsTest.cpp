// What the user last clicked stays with its book and its column: wherever the grid moves the
// current row the selection goes along, a picked column follows its column when columns move,
// a release that ends a press on the header picks nothing, and a dragged row keeps its place in
// the order a third header click brings back.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

const char* const kHeadings[] = {"书名", "类别", "价格"};
const char* const kBooks[][3] = {{"红楼梦", "小说", "45"}, {"西游记", "小说", "38"}, {"水浒传", "小说", "52"},
                                 {"史记", "史书", "60"},   {"聊斋", "志怪", "19"},   {"三国志", "史书", "30"}};
constexpr int kPriceCol = 3;

// A shelf of six books under their headings, not editable, as a list window shows it.
void FillShelf(TProStringGrid& g) {
  g.SetColCount(4);
  g.SetRowCount(1 + static_cast<int>(std::size(kBooks)));
  for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, 0, kHeadings[c]);
  for (int r = 0; r < static_cast<int>(std::size(kBooks)); ++r) {
    for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, r + 1, kBooks[r][c]);
  }
  g.SetGridOptions(g.GridOptions() & ~grid::goEditing);
  g.SortSettings.Show = true;
}

int ColOf(const TProStringGrid& g, const QString& heading) {
  for (int c = 0; c < g.ColCount(); ++c) {
    if (g.ReadCellText(c, 0) == heading) return c;
  }
  return -1;
}

QString TitleAt(const TProStringGrid& g, int row) { return g.ReadCellText(ColOf(g, "书名"), row); }

bool IsBook(const TProStringGrid& g, int row) { return !g.IsNodeRow(row) && !g.IsSummaryRow(row); }

int RowOf(const TProStringGrid& g, const QString& title) {
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (IsBook(g, r) && TitleAt(g, r) == title) return r;
  }
  return -1;
}

// The titles of the books shown, top down; those `which` accepts when given.
QStringList Titles(const TProStringGrid& g, const std::function<bool(int)>& which = {}) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (IsBook(g, r) && (!which || which(r))) out << TitleAt(g, r);
  }
  return out;
}

QStringList Picked(TProStringGrid& g) {
  QStringList out = Titles(g, [&](int r) { return g.RowDisjunctSelected(r); });
  out.sort();
  return out;
}

void Click(TProStringGrid& g, int col, int row, Qt::KeyboardModifiers mods = {}) {
  QTest::mouseClick(g.viewport(), Qt::LeftButton, mods, g.UnclippedCellRect(col, row).center());
}

void ClickBook(TProStringGrid& g, const QString& title, Qt::KeyboardModifiers mods = {}) {
  const int row = RowOf(g, title);
  ASSERT_GE(row, 0) << title.toStdString();
  Click(g, ColOf(g, "书名"), row, mods);
}

void Drag(TProStringGrid& g, const QPoint& from, const QPoint& to) {
  QWidget* vp = g.viewport();
  const QPoint a = g.UnclippedCellRect(from.x(), from.y()).center(), b = g.UnclippedCellRect(to.x(), to.y()).center();
  QTest::mousePress(vp, Qt::LeftButton, {}, a);
  QTest::mouseMove(vp, a + (b - a) / 4 + QPoint(from.y() == 0 ? 8 : 0, from.y() == 0 ? 0 : 8));
  QTest::mouseMove(vp, b);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
}

void DragRowHeader(TProStringGrid& g, int from, int to) { Drag(g, {0, from}, {0, to}); }

void DragColumnHeader(TProStringGrid& g, int from, int to) { Drag(g, {from, 0}, {to, 0}); }

void FilterPrice(TProStringGrid& g, const QString& condition) {
  TFilterData f;
  f.Column = ColOf(g, "价格");
  f.Condition = condition;
  g.Filter = {f};
  g.SetFilterActive(true);
}

}  // namespace

// The librarian clicks a book, then the grid moves the current row (a header drag, a call, a
// sort, grouping, a filter, rows removed above it): the program's RemoveSelectedRows takes the
// book at the current row, and no other.
TEST(SelectionFollows, TheCurrentRowWhereverTheGridMovesIt) {
  struct Case {
    const char* name;
    const char* clicked;  // nullptr: the last row
    bool keepsBook;       // the current row moves with the clicked book
    std::function<void(TProStringGrid&)> before, act;
  } cases[] = {
      {"its row header dragged down", "西游记", true, {}, [](TProStringGrid& g) { DragRowHeader(g, 2, 6); }},
      {"MoveRow", "西游记", true, {}, [](TProStringGrid& g) { g.MoveRow(2, 6); }},
      {"a row moved across it", "水浒传", true, {}, [](TProStringGrid& g) { g.MoveRow(1, 5); }},
      {"Group", "水浒传", false, {}, [](TProStringGrid& g) { g.Group(2); }},
      {"UnGroup", nullptr, false, [](TProStringGrid& g) { g.Group(2); }, [](TProStringGrid& g) { g.UnGroup(); }},
      {"a header click that sorts", "西游记", true, {}, [](TProStringGrid& g) { Click(g, kPriceCol, 0); }},
      {"a filter", nullptr, false, {}, [](TProStringGrid& g) { FilterPrice(g, "<50"); }},
      {"RemoveRows above", nullptr, false, {}, [](TProStringGrid& g) { g.RemoveRows(1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingGrid e(4, 7);
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() | grid::goRowSelect | goRowMoving);
    g.Navigation.MoveRowOnSort = true;
    if (c.before) c.before(g);
    if (c.clicked) ClickBook(g, c.clicked);
    else Click(g, 1, g.RowCount() - 1);
    const QString current = TitleAt(g, g.Row());
    c.act(g);
    if (c.keepsBook) {
      ASSERT_EQ(TitleAt(g, g.Row()), current);
    }
    QStringList expected = Titles(g);
    if (IsBook(g, g.Row())) expected.removeOne(TitleAt(g, g.Row()));
    g.RemoveSelectedRows();
    EXPECT_EQ(Titles(g), expected);
  }
}

// Picks made with Ctrl+click, the last one taken back; then a header click that sorts, or a
// column dragged by its header: the release picks nothing, and RemoveSelectedRows takes only
// the books the librarian picked (or, when picks stay by display row through a sort, the books
// sorted onto those rows).
TEST(SelectionFollows, AReleaseEndingAHeaderPressPicksNothing) {
  struct Case {
    const char* name;
    bool moveRowOnSort;
    std::function<void(TProStringGrid&)> press;
  } cases[] = {
      {"a header click that sorts", true, [](TProStringGrid& g) { Click(g, kPriceCol, 0); }},
      {"a header click that sorts, picks by display row", false, [](TProStringGrid& g) { Click(g, kPriceCol, 0); }},
      {"a column dragged by its header", true, [](TProStringGrid& g) { DragColumnHeader(g, kPriceCol, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingGrid e(4, 7);
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() | grid::goColMoving);
    g.MouseActions.DisjunctRowSelect = true;
    g.Navigation.MoveRowOnSort = c.moveRowOnSort;
    for (const char* title : {"史记", "水浒传", "红楼梦", "红楼梦"}) ClickBook(g, title, Qt::ControlModifier);
    ASSERT_EQ(Picked(g), QStringList({"史记", "水浒传"}));
    const std::vector<int> pickedRows{RowOf(g, "水浒传"), RowOf(g, "史记")};
    c.press(g);
    QStringList expected{"史记", "水浒传"};
    if (!c.moveRowOnSort) {
      expected.clear();
      for (int r : pickedRows) expected << TitleAt(g, r);
      expected.sort();
    }
    EXPECT_EQ(Picked(g), expected);
    QStringList left = Titles(g);
    for (const QString& t : expected) left.removeOne(t);
    g.RemoveSelectedRows();
    EXPECT_EQ(Titles(g), left);
  }
}

// DisjunctColSelect: a click on a title picks the 书名 column; after the column moves (its header
// dragged, another header dragged across it, or the call) ClearSelection blanks the titles and
// nothing else.
TEST(SelectionFollows, APickedColumnFollowsItsColumn) {
  struct Case {
    const char* name;
    std::function<void(TProStringGrid&)> move;
  } cases[] = {
      {"its header dragged right", [](TProStringGrid& g) { DragColumnHeader(g, 1, 3); }},
      {"another header dragged across it", [](TProStringGrid& g) { DragColumnHeader(g, 3, 1); }},
      {"MoveColumn", [](TProStringGrid& g) { g.MoveColumn(1, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingGrid e(4, 7);
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() | grid::goColMoving);
    g.MouseActions.DisjunctColSelect = true;
    ClickBook(g, "聊斋");
    ASSERT_TRUE(g.ColDisjunctSelected(1));
    c.move(g);
    ASSERT_NE(ColOf(g, "书名"), 1);
    g.ClearSelection();
    for (int h = 0; h < 3; ++h) {
      QStringList column, expected;
      for (int r = 1; r < g.RowCount(); ++r) {
        column << g.ReadCellText(ColOf(g, kHeadings[h]), r);
        expected << (h == 0 ? QString() : QString(kBooks[r - 1][h]));
      }
      EXPECT_EQ(column, expected) << kHeadings[h];
    }
  }
}

// A sort by a header click, a row dragged by its header, then two more clicks (the second one
// undoes the sort): every book is back where it stood before the first click.
TEST(SelectionFollows, ADraggedRowKeepsItsPlaceInTheUnsortedOrder) {
  struct Case {
    const char* name;
    int from, to;
  } cases[] = {{"dragged down", 2, 5}, {"dragged up", 6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingGrid e(4, 7);
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() | goRowMoving);
    g.SortSettings.UndoSort = true;
    const QStringList shelf = Titles(g);
    Click(g, kPriceCol, 0);
    ASSERT_NE(Titles(g), shelf);
    const QString moved = TitleAt(g, c.from);
    DragRowHeader(g, c.from, c.to);
    ASSERT_EQ(TitleAt(g, c.to), moved);
    Click(g, kPriceCol, 0);
    Click(g, kPriceCol, 0);
    ASSERT_EQ(g.SortSettings.Column, -1);
    EXPECT_EQ(Titles(g), shelf);
  }
}
