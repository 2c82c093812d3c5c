// The current cell kept on its book through the operations that move rows and columns, tried on
// roads beside the usual ones: an editor open while the program changes the rows or the columns.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

const char* const kHeadings[] = {"书名", "价格", "类别"};
const char* const kShelf[][3] = {{"红楼梦", "45", "小说"}, {"西游记", "38", "小说"}, {"三国志", "60", "史书"},
                                 {"史记", "19", "史书"},   {"聊斋", "26", "志怪"},   {"搜神记", "33", "志怪"}};

// The six books under their headings in columns 1-3, shown, focused and editable.
void FillShelf(TProStringGrid& g) {
  g.resize(600, 400);
  g.SetColCount(4);
  g.SetRowCount(1 + static_cast<int>(std::size(kShelf)));
  for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, 0, kHeadings[c]);
  for (int r = 0; r < static_cast<int>(std::size(kShelf)); ++r)
    for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, r + 1, kShelf[r][c]);
}

int ColOf(const TProStringGrid& g, const QString& heading) {
  for (int c = 0; c < g.ColCount(); ++c)
    if (g.ReadCellText(c, 0) == heading) return c;
  return -1;
}

int RowOf(const TProStringGrid& g, const QString& title) {
  for (int r = g.FixedRows(); r < g.RowCount(); ++r)
    if (g.ReadCellText(ColOf(g, "书名"), r) == title) return r;
  return -1;
}

// Each book's price and category by its title, hidden rows shown first.
std::map<std::string, std::string> Books(TProStringGrid& g) {
  g.UnHideAllRows();
  std::map<std::string, std::string> out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    const QString title = g.ReadCellText(ColOf(g, "书名"), r);
    if (title.isEmpty()) continue;
    out[title.toStdString()] = (g.ReadCellText(ColOf(g, "价格"), r) + "|" + g.ReadCellText(ColOf(g, "类别"), r)).toStdString();
  }
  return out;
}

std::map<std::string, std::string> Shelf() {
  std::map<std::string, std::string> out;
  for (const auto& book : kShelf) out[book[0]] = std::string(book[1]) + "|" + book[2];
  return out;
}

}  // namespace

// 聊斋's price being typed, the program changes the rows or the columns around it: Enter stores
// the price on 聊斋, Escape takes it back; no other book's cell takes the text or the old price.
// A call that only reorders the rows (an exchange, a sort of a range) leaves the current cell on 聊斋.
TEST(KeeperReview, AnEditorOpenWhileTheProgramMovesRowsOrColumnsKeepsToItsBook) {
  using Op = std::function<void(TProStringGrid&)>;
  const auto price = [](TProStringGrid& g) { return ColOf(g, "价格"); };
  const struct Case {
    const char* name;
    Op before, op;
    bool reorders;
  } cases[] = {
      {"HideRow above", {}, [](TProStringGrid& g) { g.HideRow(1); }, false},
      {"UnHideRow above", [](TProStringGrid& g) { g.HideRow(2); }, [](TProStringGrid& g) { g.UnHideRow(2); }, false},
      {"InsertRows above", {}, [](TProStringGrid& g) { g.InsertRows(1, 1); }, false},
      {"RemoveRows above", {}, [](TProStringGrid& g) { g.RemoveRows(1, 1); }, false},
      {"MoveRow across", {}, [](TProStringGrid& g) { g.MoveRow(6, 1); }, false},
      {"InsertCols before", {}, [](TProStringGrid& g) { g.InsertCols(1, 1); }, false},
      {"MoveColumn", {}, [](TProStringGrid& g) { g.MoveColumn(2, 1); }, false},
      {"ExchangeRows with 红楼梦", {}, [](TProStringGrid& g) { g.ExchangeRows(RowOf(g, "聊斋"), 1); }, true},
      {"QuickSortRows on 价格", {}, [&](TProStringGrid& g) { g.QuickSortRows(price(g), 1, 6); }, true},
      {"SortRangeIndexed on 价格",
       [&](TProStringGrid& g) { g.SortIndexes.SetValues({price(g)}); },
       [](TProStringGrid& g) { g.SortRangeIndexed(1, 6); }, true},
      {"QuickSortByUnsortedOrder after a sort on 价格",
       [&](TProStringGrid& g) { g.SortByColumn(price(g), true); },
       [](TProStringGrid& g) { g.QuickSortByUnsortedOrder(1, 6); }, true},
  };
  for (const Case& c : cases) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Return ? ", Enter" : ", Escape"));
      EditingGrid e;
      TProStringGrid& g = e.grid;
      FillShelf(g);
      if (c.before) c.before(g);
      QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(ColOf(g, "价格"), RowOf(g, "聊斋")).center());
      e.Type("99");
      ASSERT_NE(e.Focus(), &g);  // the editor has the keys
      c.op(g);
      if (c.reorders) {
        EXPECT_EQ(g.Row(), RowOf(g, "聊斋"));
        EXPECT_EQ(g.Col(), ColOf(g, "价格"));
      }
      e.Key(key);
      std::map<std::string, std::string> expected = Shelf(), books = Books(g);
      if (std::string(c.name) == "RemoveRows above") expected.erase("红楼梦");
      // Escape may find the price stored already: the edit ended before the rows moved.
      if (key == Qt::Key_Escape && books["聊斋"] == "99|志怪") expected["聊斋"] = "99|志怪";
      if (key == Qt::Key_Return) expected["聊斋"] = "99|志怪";
      EXPECT_EQ(books, expected);
    }
  }
}

// Every cell as one text, row by row.
std::string Cells(const TProStringGrid& g) {
  QStringList rows;
  for (int r = 0; r < g.RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < g.ColCount(); ++c) cells << g.ReadCellText(c, r);
    rows << cells.join('|');
  }
  return rows.join('\n').toStdString();
}

// 聊斋's price being typed, the program replaces every cell (a file of the same shape loaded,
// another grid's cells taken, the grid cleared): neither Enter nor Escape puts 99 or 26 into
// what came in; the grid holds exactly the new cells.
TEST(KeeperReview, AnEditorOpenWhileTheProgramReplacesEveryCellLeavesNothingInThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TProStringGrid other;
  other.SetColCount(4);
  other.SetRowCount(1 + static_cast<int>(std::size(kShelf)));
  for (int r = 0; r < other.RowCount(); ++r)
    for (int c = 0; c < 4; ++c) other.WriteCellText(c, r, QString("新%1").arg(r * 10 + c));
  const QString csv = dir.filePath("books.csv");
  other.SaveToCSV(csv);
  const std::string blank = [&] {
    TProStringGrid empty;
    empty.SetColCount(4);
    empty.SetRowCount(other.RowCount());
    return Cells(empty);
  }();
  const struct {
    const char* name;
    std::function<void(TProStringGrid&)> op;
    std::string expected;
  } cases[] = {
      {"LoadFromCSV", [&](TProStringGrid& g) { g.LoadFromCSV(csv); }, Cells(other)},
      {"AssignCells", [&](TProStringGrid& g) { g.AssignCells(other); }, Cells(other)},
      {"Assign", [&](TProStringGrid& g) { g.Assign(other); }, Cells(other)},
      {"ReadCellStream of a whole grid",
       [&](TProStringGrid& g) { g.ReadCellStream(QPoint(0, 0), other.WriteCellStream(QRect(0, 0, 4, other.RowCount()))); },
       Cells(other)},
      {"ClearAll", [](TProStringGrid& g) { g.ClearAll(); }, blank},
  };
  for (const auto& c : cases) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Return ? ", Enter" : ", Escape"));
      EditingGrid e;
      TProStringGrid& g = e.grid;
      FillShelf(g);
      QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(ColOf(g, "价格"), RowOf(g, "聊斋")).center());
      e.Type("99");
      ASSERT_NE(e.Focus(), &g);  // the editor has the keys
      c.op(g);
      e.Key(key);
      EXPECT_EQ(Cells(g), c.expected);
    }
  }
}

// 聊斋's price current; the program inserts a row above it or takes out the column before it:
// OnCellsChanged, fired by the change, reads the current cell on 聊斋's price, where the next key
// acts.
TEST(KeeperReview, OnCellsChangedReadsTheCurrentCellOnItsBook) {
  const std::pair<const char*, std::function<void(TProStringGrid&)>> ops[] = {
      {"InsertRows above", [](TProStringGrid& g) { g.InsertRows(1, 1); }},
      {"InsertRows at the top", [](TProStringGrid& g) { g.InsertRows(g.FixedRows(), 2); }},
      {"RemoveCols before", [](TProStringGrid& g) { g.RemoveCols(ColOf(g, "书名"), 1); }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() & ~grid::goEditing);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(ColOf(g, "价格"), RowOf(g, "聊斋")).center());
    QString seen;
    g.OnCellsChanged = [&](TProStringGrid* grid, const QRect&) {
      seen = grid->ReadCellText(grid->Col(), 0) + " " + grid->ReadCellText(grid->Col(), grid->Row());
    };
    op(g);
    EXPECT_EQ(seen.toStdString(), "价格 26");
    EXPECT_EQ((g.ReadCellText(g.Col(), 0) + " " + g.ReadCellText(g.Col(), g.Row())).toStdString(), "价格 26");
  }
}

// Sorted by price, a row inserted at the current row is filled and the shelf sorted again from
// OnCellsChanged: with MoveRowOnSort the new book stays current on its sorted place.
TEST(KeeperReview, ASortInsideAnInsertKeepsItsOwnRule) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.SetGridOptions(g.GridOptions() & ~grid::goEditing);
  g.Navigation.MoveRowOnSort = true;
  g.SortByColumn(ColOf(g, "价格"), true);
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(ColOf(g, "书名"), RowOf(g, "聊斋")).center());
  g.OnCellsChanged = [&](TProStringGrid* grid, const QRect& cells) {
    if (cells.height() != 1) return;
    grid->WriteCellText(ColOf(*grid, "书名"), cells.top(), "镜花缘");
    grid->WriteCellText(ColOf(*grid, "价格"), cells.top(), "50");
    grid->SortByColumn(ColOf(*grid, "价格"), true);
  };
  g.InsertRows(g.Row(), 1);
  EXPECT_EQ(g.Row(), RowOf(g, "镜花缘"));
  EXPECT_EQ(g.ReadCellText(ColOf(g, "书名"), g.Row()).toStdString(), "镜花缘");
}

// Grouped on 类别 (and sub-grouped on 价格) with the floating footer totalling 价格; the librarian
// clicks the last group or sub-group header, then the headers go (UnGroup) or RemoveSubGroup: the current
// row is a book, not the footer, and Ctrl+Delete takes that book and leaves the footer's total of
// the books left.
TEST(KeeperReview, TheCurrentRowStaysOffTheFloatingFooter) {
  const std::pair<const char*, std::function<void(TProStringGrid&)>> ops[] = {
      {"UnGroup", [](TProStringGrid& g) { g.UnGroup(); }},
      {"RemoveSubGroup", [](TProStringGrid& g) { g.RemoveSubGroup(ColOf(g, "价格")); }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions((g.GridOptions() & ~grid::goEditing) | grid::goRowSelect);
    g.Navigation.AllowDeleteRow = true;
    g.SetRowCount(g.RowCount() + 1);
    g.FloatingFooter.SetVisible(true);
    g.GetCellProperties(ColOf(g, "价格"), g.RowCount() - 1)->CalcKind = 1;
    g.RecalcFooter();
    g.Group(ColOf(g, "类别"));
    if (std::string(name) == "RemoveSubGroup") g.SubGroup(ColOf(g, "价格"));
    int header = -1;
    for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r)
      if (g.IsNodeRow(r)) header = r;
    ASSERT_GE(header, 0);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(1, header).center());
    op(g);
    EXPECT_LT(g.Row(), g.DataRowEnd());
    e.Key(Qt::Key_Delete, Qt::ControlModifier);
    double total = 0;
    for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r)
      if (!g.IsNodeRow(r) && !g.IsSummaryRow(r)) total += g.ReadCellText(ColOf(g, "价格"), r).toDouble();
    EXPECT_EQ(g.DataRowEnd(), g.RowCount() - 1);
    EXPECT_EQ(g.ReadCellText(ColOf(g, "价格"), g.RowCount() - 1).toStdString(), g.FormatFloat(total).toStdString());
  }
}

// What names 类别 by its index, the program then shrinks the column count past it: everything
// falls back as when RemoveCols takes 类别, and a filter item on 类别 goes with it, so the filter
// turned on shows every book instead of hiding them all.
TEST(KeeperReview, AColumnCountShrunkDropsWhatNamesTheColumnsDropped) {
  const auto name = [](TProStringGrid& g) {
    const int col = ColOf(g, "类别");
    g.Filter = {TFilterData{col, "小说"}};
    g.SortSettings.Column = col;
    g.SortSettings.IndexShow = true;
    g.SortIndexes.SetValues({ColOf(g, "价格"), col});
    g.UnsortableColumns.SetValues({col});
    g.MergeColumns.SetValues({col});
    g.FloatingFooter.SetColumn(col);
    g.ColumnSize.StretchColumn = col;
    g.SearchFooter.SearchColumn = col;
  };
  const auto state = [](const TProStringGrid& g) {
    QStringList out;
    for (const TFilterData& f : g.Filter) out << "filter " + QString::number(f.Column);
    const auto list = [&](const char* what, const std::vector<int>& values) {
      for (const int v : values) out << what + QString(" ") + QString::number(v);
    };
    list("sort index", g.SortIndexes.Values());
    list("unsortable", g.UnsortableColumns.Values());
    list("merged", g.MergeColumns.Values());
    out << "sort " + QString::number(g.SortSettings.Column) << "footer " + QString::number(g.FloatingFooter.Column)
        << "stretch " + QString::number(g.ColumnSize.StretchColumn) << "search " + QString::number(g.SearchFooter.SearchColumn);
    return out.join(", ").toStdString();
  };
  EditingGrid removed, shrunk;
  FillShelf(removed.grid);
  FillShelf(shrunk.grid);
  name(removed.grid);
  name(shrunk.grid);
  removed.grid.RemoveCols(ColOf(removed.grid, "类别"), 1);
  shrunk.grid.SetColCount(ColOf(shrunk.grid, "类别"));
  EXPECT_EQ(state(shrunk.grid), state(removed.grid));
  EXPECT_EQ(state(shrunk.grid), "sort index 2, sort -1, footer 0, stretch -1, search -1");
  shrunk.grid.SetFilterActive(true);
  int shown = 0;
  for (int r = shrunk.grid.FixedRows(); r < shrunk.grid.RowCount(); ++r)
    if (!shrunk.grid.ReadCellText(ColOf(shrunk.grid, "书名"), r).isEmpty()) ++shown;
  EXPECT_EQ(shown, static_cast<int>(std::size(kShelf)));
}

// Grouped on 类别, the librarian clicks a header (or a summary), then the headers go: the
// current row is the book a librarian reads the group by, its first book under a header or
// sub-header, its last above a summary, not the book that comes to stand at the old place.
TEST(KeeperReview, AHeaderTakenOutLeavesTheCurrentCellOnItsGroupsBook) {
  struct Case {
    const char* name;
    bool rowSelect, summary, sub;
    const char* clickAbove;  // the header or summary clicked: the node row above this book, or
    const char* clickBelow;  // the summary row below this one
    const char* lands;
  };
  const Case cases[] = {
      {"UnGroup from 小说's header", false, false, false, "红楼梦", nullptr, "红楼梦"},
      {"UnGroup from 小说's header, goRowSelect", true, false, false, "红楼梦", nullptr, "红楼梦"},
      {"UnGroup from 小说's header, with summaries", false, true, false, "红楼梦", nullptr, "红楼梦"},
      {"UnGroup from 史书's summary", false, true, false, nullptr, "史记", "史记"},
      {"UnGroup from 小说's header, sub-grouped", false, false, true, "红楼梦", nullptr, "红楼梦"},
      {"RemoveSubGroup from 45's sub-header", true, false, true, "红楼梦", nullptr, "红楼梦"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetColCount(g.ColCount() + 1);  // 价格 is not the last column: it can be sub-grouped
    g.WriteCellText(g.ColCount() - 1, 0, "备注");
    g.SetGridOptions((g.GridOptions() & ~grid::goEditing) | (c.rowSelect ? grid::goRowSelect : 0));
    g.Grouping.Summary = c.summary;
    g.Group(ColOf(g, "类别"));
    if (c.sub) g.SubGroup(ColOf(g, "价格"));
    int row = -1;
    if (c.clickAbove) {
      // 小说's header itself when UnGroup, the sub-header right above the book when RemoveSubGroup.
      row = RowOf(g, c.clickAbove) - 1;
      if (std::string(c.name).starts_with("UnGroup"))
        while (row > g.FixedRows() && !(g.IsNodeRow(row) && g.RowNodeLevel(row) == g.RowNodeLevel(g.FixedRows()))) --row;
    } else {
      row = RowOf(g, c.clickBelow) + 1;
    }
    ASSERT_TRUE(g.IsNodeRow(row) || g.IsSummaryRow(row));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(ColOf(g, "价格"), row).center());
    ASSERT_EQ(g.Row(), row);
    if (std::string(c.name).starts_with("UnGroup")) g.UnGroup();
    else g.RemoveSubGroup(ColOf(g, "价格"));
    EXPECT_EQ(g.ReadCellText(ColOf(g, "书名"), g.Row()).toStdString(), c.lands);
  }
}

// Under ExpandOne a click on a closed sub-group's glyph opens it and makes it current: the group it
// lies in stays open, as closing it would hide the sub-group being opened.
TEST(KeeperReview, OpeningASubGroupUnderExpandOneKeepsItsGroupOpen) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.SetColCount(g.ColCount() + 1);  // 价格 is not the last column: it can be sub-grouped
  g.WriteCellText(g.ColCount() - 1, 0, "备注");
  g.SetGridOptions(g.GridOptions() & ~grid::goEditing);
  g.Group(ColOf(g, "类别"));
  g.SubGroup(ColOf(g, "价格"));
  g.CellNode.ExpandOne = true;
  g.MouseActions.MoveRowOnNodeClick = true;
  const int sub = RowOf(g, "西游记") - 1;  // the sub-header of 38 under 小说
  ASSERT_TRUE(g.IsNodeRow(sub));
  g.ContractNode(sub);
  ASSERT_EQ(RowOf(g, "西游记"), -1);
  const QRect cell = g.UnclippedCellRect(0, sub);
  const int indent = g.CellNode.NodeIndent();
  const QPoint glyph(cell.left() + (g.RowNodeLevel(sub) - 1) * indent + indent / 2 + 2, cell.center().y());
  ASSERT_TRUE(g.IsInNodeGlyph(sub, glyph.x() - cell.left()));
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, glyph);
  ASSERT_NE(RowOf(g, "西游记"), -1);
  EXPECT_EQ(g.Row(), RowOf(g, "西游记") - 1);
  EXPECT_EQ(RowOf(g, "红楼梦"), -1);  // the other sub-group of 小说 closed
}
