// Sorting, grouping and nodes of the string grid, driven by header and glyph clicks on a shown grid.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <algorithm>
#include <map>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

// A grid in a real window for the tests that click or read pixels. The constructor waits until the
// window is exposed, because clicks and grabs need cells that are laid out and painted. Tests that
// only call methods use a bare TProStringGrid instead.
struct Shown {
  Shown() {
    grid.resize(520, 420);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  QWidget* vp() { return grid.viewport(); }
  // Columns and rows are display positions and the point is in viewport coordinates, so it can be
  // passed to a mouse event on vp() as it is. Ask for it again after rows were hidden, inserted or
  // resized.
  QPoint Center(int col, int row) { return grid.UnclippedCellRect(col, row).center(); }
  void ClickHeader(int col, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(vp(), Qt::LeftButton, mods, Center(col, 0));
  }
  // The grab covers the whole widget, frame included, so the viewport point is mapped into the
  // grid's coordinates before the pixel is read.
  QColor Pixel(const QPoint& at) { return grid.grab().toImage().pixelColor(grid.viewport()->mapTo(&grid, at)); }
  TProStringGrid grid;
};

// Displayed texts of one column, both ends included. A negative bound stands for the first row
// below the fixed ones or for the last row of the grid, so group headers, summaries and footers
// are listed along with the data.
QStringList Column(const TProStringGrid& g, int col, int from = -1, int to = -1) {
  QStringList out;
  if (from < 0) from = g.FixedRows();
  if (to < 0) to = g.RowCount() - 1;
  for (int r = from; r <= to; ++r) out << g.ReadCellText(col, r);
  return out;
}

// Writes the values downwards from the first data row. The grid grows when it is too short but is
// not cut when it is too long, so a test that needs exactly these rows calls SetRowCount
// afterwards.
void Fill(TProStringGrid& g, int col, const QStringList& values) {
  if (g.RowCount() < g.FixedRows() + values.size()) g.SetRowCount(g.FixedRows() + static_cast<int>(values.size()));
  for (int i = 0; i < values.size(); ++i) g.WriteCellText(col, g.FixedRows() + i, values[i]);
}

// Kinds A, A, B, B, B, C in column 2 beside the numbers 1 to 6 in column 3.
void FillKinds(TProStringGrid& g) {
  // Four columns are the fixed column 0 and three of data, and seven rows are one heading and six
  // of data. After Group(2) the numbers stand in column 2, because the grouped column leaves the
  // grid.
  g.SetColCount(4);
  g.SetRowCount(7);
  Fill(g, 2, {"A", "A", "B", "B", "B", "C"});
  Fill(g, 3, {"1", "2", "3", "4", "5", "6"});
}

}  // namespace

// A footer, fixed or floating, stays the last row whatever the direction.
TEST(Sorting, FooterRowsStayAtTheBottom) {
  for (int fixedFooters : {0, 1}) {
    Shown s;
    s.grid.SetRowCount(6);
    // Four values fill rows 1 to 4, and row 5 is kept for the footer text written next.
    Fill(s.grid, 1, {"20", "5", "100", "0"});
    s.grid.WriteCellText(1, 5, "125.00");
    if (fixedFooters) s.grid.SetFixedFooters(1);
    else s.grid.FloatingFooter.Visible = true;
    s.grid.SortSettings.Show = true;
    s.ClickHeader(1);
    // The second click turns the order to descending. That is the direction that tells: sorted as
    // data, 125.00 would come before 100, while ascending it would be last anyway.
    s.ClickHeader(1);
    EXPECT_EQ(Column(s.grid, 1), QStringList({"100", "20", "5", "0", "125.00"})) << fixedFooters;
  }
}

TEST(Sorting, ComparisonStyles) {
  // A null setup leaves the sort settings as the grid has them. Otherwise setup runs after the
  // values are written and before the sort.
  struct Case {
    const char* name;
    QStringList values;
    std::function<void(TProStringGrid&)> setup;
    QStringList ascending;
  };
  const std::vector<Case> cases = {
      {"numbers", {"10", "9", "-3", "1e2"}, nullptr, {"-3", "9", "10", "1e2"}},
      {"bytes, capitals first", {"b", "B", "a", "A"}, [](TProStringGrid& g) { g.SortSettings.AutoFormat = false; },
       {"A", "B", "a", "b"}},
      {"ignore case", {"b", "B", "a", "A"},
       [](TProStringGrid& g) {
         // Without automatic formats the texts are compared as texts, and IgnoreCase then brings
         // each capital next to its small letter instead of putting all capitals first.
         g.SortSettings.AutoFormat = false;
         g.SortSettings.IgnoreCase = true;
       },
       {"A", "a", "B", "b"}},
      {"chinese by pinyin", {"张", "李", "王"}, nullptr, {"李", "王", "张"}},
      {"custom", {"ccc", "a", "bb"},
       [](TProStringGrid& g) {
         g.OnGetFormat = [](TProStringGrid*, int, TSortStyle& st, QString&, QString&) { st = ssCustom; };
         // The event answers with the sign of the comparison, here by text length, so "a" comes
         // before "bb" and "bb" before "ccc", whatever the letters are.
         g.OnCustomCompare = [](TProStringGrid*, const QString& a, const QString& b, int& r) {
           r = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
         };
       },
       {"a", "bb", "ccc"}},
      {"financial with prefix", {"$1,200.5", "$30", "$200"},
       [](TProStringGrid& g) {
         // The prefix handed back is left out of the number: $1,200.5 counts as 1200.5 and goes
         // last. Compared as text it would go first, since "1" sorts before "2" and "3".
         g.OnGetFormat = [](TProStringGrid*, int, TSortStyle& st, QString& prefix, QString&) {
           st = ssFinancial;
           prefix = "$";
         };
       },
       {"$30", "$200", "$1,200.5"}},
      {"times", {"12:30", "9:05", "10:00"}, nullptr, {"9:05", "10:00", "12:30"}},
      {"html without tags", {"<b>b</b>", "a", "<i>c</i>"},
       [](TProStringGrid& g) {
         // With the tags left out the keys are b, a and c. With the tags in, both tagged cells
         // would come before "a", because "<" sorts before letters.
         g.OnGetFormat = [](TProStringGrid*, int, TSortStyle& st, QString&, QString&) { st = ssHTML; };
       },
       {"a", "<b>b</b>", "<i>c</i>"}},
  };
  for (const Case& c : cases) {
    TProStringGrid g;
    Fill(g, 1, c.values);
    // Fill does not shrink the grid, so this cuts it to the values. Spare empty rows would be
    // sorted too and would show up in the list compared below.
    g.SetRowCount(g.FixedRows() + static_cast<int>(c.values.size()));
    if (c.setup) c.setup(g);
    g.SortByColumn(1, true);
    EXPECT_EQ(Column(g, 1), c.ascending) << c.name;
  }
  // Unicode style: equal ignoring case, so the full compare falls to the next column.
  TProStringGrid u;
  u.SetRowCount(3);
  Fill(u, 1, {"abc", "ABC"});
  Fill(u, 2, {"2", "1"});
  // The style is set for column 1 alone. Column 2 keeps its own comparison, which settles the tie
  // and puts the row with 1, "ABC", first.
  u.OnGetFormat = [](TProStringGrid*, int col, TSortStyle& st, QString&, QString&) { if (col == 1) st = ssUnicode; };
  u.SortByColumn(1, true);
  EXPECT_EQ(Column(u, 1), QStringList({"ABC", "abc"}));
  // Check boxes: checked after unchecked.
  TProStringGrid c;
  c.SetRowCount(4);
  c.AddCheckBox(1, 1, true);
  c.AddCheckBox(1, 2, false);
  c.AddCheckBox(1, 3, true);
  // Column 2 names the rows, since the check box cells have no text to read back. The two checked
  // rows x and z tie on column 1 and come out as x, z.
  Fill(c, 2, {"x", "y", "z"});
  c.SortByColumn(1, true);
  EXPECT_EQ(Column(c, 2), QStringList({"y", "x", "z"}));
}

TEST(Sorting, BlanksGoWhereBlankPosSays) {
  for (TSortBlankPosition pos : {blFirst, blLast}) {
    // Both directions are tried at each position because the blank's place does not turn round
    // with the sort: blFirst keeps it on top when descending too.
    for (bool ascending : {true, false}) {
      TProStringGrid g;
      g.SetRowCount(5);
      Fill(g, 1, {"b", "", "a", "c"});
      g.SortSettings.IgnoreBlanks = true;
      g.SortSettings.BlankPos = pos;
      g.SortByColumn(1, ascending);
      const QStringList col = Column(g, 1);
      EXPECT_EQ(pos == blFirst ? col.first() : col.last(), "") << pos << ascending;
      // The contains check matters: indexOf gives -1 for a missing "a", which is less than any
      // position and would pass for the ascending order.
      EXPECT_EQ(col.contains("a") && col.indexOf("a") < col.indexOf("c"), ascending);
    }
  }
}

TEST(Sorting, ClicksCycleAndUndo) {
  Shown s;
  s.grid.SetRowCount(4);
  Fill(s.grid, 1, {"b", "c", "a"});
  s.grid.SortSettings.Show = true;
  s.grid.SortSettings.UndoSort = true;
  // The first click on a column takes this direction, so the cycle here is descending, ascending,
  // unsorted, and then descending again.
  s.grid.SortSettings.InitSortDirection = sdDescending;
  // Starts at -2, a value the event does not report in this test, so both the 1 of a sort and the
  // -1 of the undo can be told from no call at all.
  int clicked = -2;
  s.grid.OnClickSort = [&](TProStringGrid*, int col) { clicked = col; };
  s.ClickHeader(1);
  EXPECT_EQ(Column(s.grid, 1), QStringList({"c", "b", "a"}));
  EXPECT_EQ(clicked, 1);
  s.ClickHeader(1);
  EXPECT_EQ(Column(s.grid, 1), QStringList({"a", "b", "c"}));
  // With UndoSort the third click ends the cycle. The sort column goes back to -1 and OnClickSort
  // reports -1 too, so a handler must be ready for a column that is not one.
  s.ClickHeader(1);  // back to the order before sorting
  EXPECT_EQ(Column(s.grid, 1), QStringList({"b", "c", "a"}));
  EXPECT_EQ(s.grid.SortSettings.Column, -1);
  EXPECT_EQ(clicked, -1);
  s.ClickHeader(1);
  EXPECT_EQ(Column(s.grid, 1), QStringList({"c", "b", "a"}));

  // A vetoed or unsortable column does not sort.
  s.grid.OnCanSort = [](TProStringGrid*, int col, bool& allow) { allow = col != 2; };
  // Written over the rows as they stand after the last sort. The refused click must leave them at
  // 3, 1, 2.
  Fill(s.grid, 2, {"3", "1", "2"});
  s.ClickHeader(2);
  EXPECT_EQ(Column(s.grid, 2), QStringList({"3", "1", "2"}));
}

TEST(Sorting, IndexedSortByShiftClicks) {
  Shown s;
  s.grid.SetRowCount(5);
  Fill(s.grid, 1, {"x", "y", "x", "y"});
  Fill(s.grid, 2, {"1", "2", "3", "4"});
  s.grid.SortSettings.Show = true;
  s.grid.SortSettings.IndexShow = true;
  s.ClickHeader(1);
  // A shift click adds column 2 as a second key behind column 1: the x rows hold 1 and 3, the y
  // rows 2 and 4.
  s.ClickHeader(2, Qt::ShiftModifier);
  EXPECT_EQ(Column(s.grid, 2), QStringList({"1", "3", "2", "4"}));
  s.ClickHeader(2, Qt::ShiftModifier);  // flips only column 2
  EXPECT_EQ(Column(s.grid, 1), QStringList({"x", "x", "y", "y"}));
  EXPECT_EQ(Column(s.grid, 2), QStringList({"3", "1", "4", "2"}));
  EXPECT_EQ(s.grid.SortIndexes.Count(), 2);
  // The sort column stays the one of the plain click. Shift clicks change the index list and leave
  // this field alone.
  EXPECT_EQ(s.grid.SortSettings.Column, 1);
  // The list shrinks to this one entry, which starts ascending again although column 2 was
  // descending in the list before.
  s.ClickHeader(2);  // a plain click: column 2 alone
  EXPECT_EQ(s.grid.SortIndexes.Count(), 1);
  EXPECT_EQ(Column(s.grid, 2), QStringList({"1", "2", "3", "4"}));
  s.grid.SortIndexes.Clear();
  // Sorting by an empty index list is an error and not a sort that does nothing, so a caller needs
  // an entry in the list first.
  EXPECT_THROW(s.grid.SortByIndex(), EProGridError);
}

TEST(Sorting, TieBreakSingleColumnAndFixedColumn) {
  // Rows r1 and r3 tie on b in column 1, and column 2 would turn them round (2 and 1). Column 0
  // names the rows, which shows whether the fixed cells travelled with them.
  auto make = [](TProStringGrid& g) {
    g.SetRowCount(4);
    Fill(g, 0, {"r1", "r2", "r3"});
    Fill(g, 1, {"b", "a", "b"});
    Fill(g, 2, {"2", "9", "1"});
  };
  TProStringGrid full;
  make(full);
  // With the settings untouched the tie is settled by column 2, so r3 with 1 comes before r1 with
  // 2, and the fixed column's cells move with their rows.
  full.SortByColumn(1, true);
  EXPECT_EQ(Column(full, 2), QStringList({"9", "1", "2"}));
  EXPECT_EQ(Column(full, 0), QStringList({"r2", "r3", "r1"}));

  TProStringGrid notFull;
  make(notFull);
  // With Full off a tie is left as it is: r1 stays in front of r3, and column 2 reads 9, 2, 1.
  notFull.SortSettings.Full = false;
  notFull.SortByColumn(1, true);
  EXPECT_EQ(Column(notFull, 2), QStringList({"9", "2", "1"}));

  TProStringGrid normal;
  make(normal);
  // The data is sorted as before, but the fixed column keeps its texts in place. That suits row
  // numbers and breaks row names.
  normal.SortSettings.NormalCellsOnly = true;
  normal.SortByColumn(1, true);
  EXPECT_EQ(Column(normal, 0), QStringList({"r1", "r2", "r3"}));
  EXPECT_EQ(Column(normal, 2), QStringList({"9", "1", "2"}));

  TProStringGrid single;
  make(single);
  // The cells of column 1 alone change places. Column 2 keeps 2, 9, 1, so a row no longer holds
  // together after such a sort.
  single.SortSettings.SingleColumn = true;
  single.SortByColumn(1, true);
  EXPECT_EQ(Column(single, 1), QStringList({"a", "b", "b"}));
  EXPECT_EQ(Column(single, 2), QStringList({"2", "9", "1"}));

  // The grid has one fixed row, so 0 is the one row allowed. This line proves that the call
  // throws; the try block below reads the message and would pass without a throw.
  EXPECT_THROW(single.SortSettings.SetRow(1), EProGridError);
  try {
    single.SortSettings.SetRow(1);
  } catch (const EProGridError& e) {
    EXPECT_STREQ(e.what(), "Sort row should be smaller than number of fixed rows");
  }
  // The refused value was not stored.
  EXPECT_EQ(single.SortSettings.Row(), 0);
}

TEST(Sorting, CurrentRowFollowsItsContents) {
  for (bool move : {false, true}) {
    TProStringGrid g;
    g.SetRowCount(4);
    Fill(g, 1, {"c", "a", "b"});
    g.FocusCell(1, 1);
    // Off, the current row keeps its number and gets other contents; on, it goes along with its
    // contents.
    g.Navigation.MoveRowOnSort = move;
    int updated = -1;
    g.OnRowUpdate = [&](TProStringGrid*, int, int to) { updated = to; };
    // The row with c goes from 1 to 3. Without MoveRowOnSort, row 1 is still current, now showing
    // a, and OnRowUpdate tells that the old contents went to 3. With it, row 3 is current and the
    // event stays silent.
    g.SortByColumn(1, true);
    EXPECT_EQ(g.ReadCellText(1, g.Row()), move ? "c" : "a");
    EXPECT_EQ(updated, move ? -1 : 3);
  }
}

TEST(Grouping, GroupsWithSummariesAndBack) {
  TProStringGrid g;
  FillKinds(g);
  g.WriteCellText(2, 0, "kind");
  g.SetColWidths(2, 77);
  g.Grouping.Summary = true;
  g.Grouping.SummaryColor = 0x00FF00;
  g.Group(2);
  // Six data rows plus a header and a summary for each of the three kinds.
  EXPECT_EQ(g.RowCount() - g.FixedRows(), 12);
  std::vector<int> spans, summaries;
  for (int r = 1; r < g.RowCount(); ++r) {
    if (g.IsNodeRow(r)) spans.push_back(g.NodeSpan(r));
    if (g.IsSummaryRow(r)) summaries.push_back(r);
  }
  // A span counts the header and its data rows but not the summary: A is 1 + 2, B is 1 + 3, C is 1
  // + 1.
  EXPECT_EQ(spans, std::vector<int>({3, 4, 2}));
  // A has its header at 1, data at 2 and 3 and its summary at 4; B runs from 5 to 9, and C from 10
  // to 12.
  EXPECT_EQ(summaries, std::vector<int>({4, 9, 12}));
  EXPECT_EQ(g.ReadCellText(1, 5), "B");
  EXPECT_EQ(g.CellPropertiesOrNull(2, 4)->BrushColor, 0x00FF00u);
  // Takes out headers and summaries and puts the column back in its old place with its width,
  // heading and texts, so the grid is again as FillKinds left it.
  g.UnGroup();
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.ColWidths(2), 77);
  EXPECT_EQ(g.ReadCellText(2, 0), "kind");
  EXPECT_EQ(Column(g, 2), QStringList({"A", "A", "B", "B", "B", "C"}));
  EXPECT_EQ(Column(g, 3), QStringList({"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(g.NodeCount(), 0);
}

// A column that mixes words with numbers or times sorts as one order (empty cells, then numbers,
// times and words, each by its own value, the other way round descending), and
// grouped on it, each text makes one group, sorted for grouping or not; ungrouped, every book has
// its own text back.
TEST(Grouping, AColumnOfMixedKindsMakesOneGroupPerText) {
  // The field sorted lists all values in ascending order. The field unsortedTitles has each text
  // once, in the order it first appears, which is the order of the groups when grouping does not
  // sort.
  const struct Case {
    QStringList values, sorted, unsortedTitles;
  } cases[] = {
      {{"甲", "12", "乙", "甲", "12", "乙", "5"}, {"5", "12", "12", "甲", "甲", "乙", "乙"}, {"甲", "12", "乙", "5"}},
      {{"p1", "23:59:59", "p2", "p1", "p2"}, {"23:59:59", "p1", "p1", "p2", "p2"}, {"p1", "23:59:59", "p2"}},
      {{"乙", "", "3", "9:30", "乙", "3", "-1.5"}, {"", "-1.5", "3", "3", "9:30", "乙", "乙"}, {"乙", "", "3", "9:30", "-1.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.join(' ').toStdString());
    for (const bool ascending : {true, false}) {
      TProStringGrid g;
      g.SetColCount(3);
      Fill(g, 1, c.values);
      QStringList ids;
      for (int i = 0; i < c.values.size(); ++i) ids << QStringLiteral("#%1").arg(i);
      Fill(g, 2, ids);
      g.SetRowCount(g.FixedRows() + static_cast<int>(c.values.size()));
      // Column 1 alone decides the order here. The ids in column 2 take no part in it.
      g.SortSettings.Full = false;
      g.SortByColumn(1, ascending);
      QStringList want = c.sorted;
      if (!ascending) std::reverse(want.begin(), want.end());
      EXPECT_EQ(Column(g, 1), want);
    }
    for (const bool sortFirst : {true, false}) {
      TProStringGrid g;
      g.SetColCount(3);
      Fill(g, 1, c.values);
      QStringList ids;
      for (int i = 0; i < c.values.size(); ++i) ids << QStringLiteral("#%1").arg(i);
      // Each id is the index of the row's value in c.values. It goes with the row, so the text a
      // row had at first can be looked up wherever the row ends up.
      Fill(g, 2, ids);
      g.SetRowCount(g.FixedRows() + static_cast<int>(c.values.size()));
      g.SortSettings.AutoSortForGrouping = sortFirst;
      g.Group(1);
      // Each header's title, and the books under it.
      std::map<QString, QStringList> books;
      QStringList titles;
      for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
        // The grouped column has left, so on a data row column 1 now holds the id. A header must
        // come before the first data row, because last() needs a title in the list.
        if (g.IsNodeRow(r)) titles << g.ReadCellText(1, r);
        else books[titles.last()] << g.ReadCellText(1, r);
      }
      QStringList want = c.unsortedTitles;
      if (sortFirst) {
        want = c.sorted;
        // Keeps the first of each text, so 5, 12, 12, 甲, 甲, 乙, 乙 becomes the titles 5, 12, 甲, 乙.
        want.removeDuplicates();
      }
      EXPECT_EQ(titles, want) << (sortFirst ? "sorted" : "unsorted");
      for (const QString& t : titles) {
        // The id leads back to the value: "#4" is c.values[4], which must be the title the row
        // stands under. The count after it shows that no row of that text is missing.
        for (const QString& id : books[t]) EXPECT_EQ(c.values[id.mid(1).toInt()], t) << id.toStdString();
        EXPECT_EQ(books[t].size(), c.values.count(t));
      }
      g.UnGroup();
      // The column is back in place 1 and the ids are in column 2 again, so each row can be
      // checked against the value it started with.
      for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        EXPECT_EQ(g.ReadCellText(1, r), c.values[g.ReadCellText(2, r).mid(1).toInt()]);
    }
  }
}

// Each group's summary row takes what OnGroupCalc makes of that group's rows; a contracted
// group is left alone.
TEST(Grouping, CustomCalcFillsSummaryRows) {
  TProStringGrid g;
  FillKinds(g);
  g.Grouping.Summary = true;
  g.Group(2);
  std::vector<std::pair<int, int>> ranges;
  // The range runs from the group's first data row to its last, both included, without header and
  // summary. The result is written into the summary row with two decimals.
  g.OnGroupCalc = [&](TProStringGrid* grid, int col, int from, int to, double& result) {
    ranges.emplace_back(from, to);
    result = grid->ColumnSum(col, from, to) * 10;
  };
  g.GroupCustomCalc(2);
  // Taken from the layout with summaries: data at 2 to 3, 6 to 8 and 11. The sums 3, 12 and 6
  // times ten give the texts below.
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{2, 3}, {6, 8}, {11, 11}}));
  EXPECT_EQ(g.ReadCellText(2, 4), "30.00");
  EXPECT_EQ(g.ReadCellText(2, 9), "120.00");
  EXPECT_EQ(g.ReadCellText(2, 12), "60.00");
  g.ContractNode(1);
  // The handler appends to this list, so it is emptied before the second run. With A contracted, B
  // and C are left to be asked for.
  ranges.clear();
  g.GroupCustomCalc(2);
  EXPECT_EQ(ranges.size(), 2u);
}

TEST(Grouping, GlyphClicksTurnNodesAndAskFirst) {
  Shown s;
  s.grid.SetColCount(3);
  s.grid.SetRowCount(7);
  Fill(s.grid, 1, {"x", "x", "y", "y", "y", "z"});
  Fill(s.grid, 2, {"1", "2", "3", "4", "5", "6"});
  s.grid.Group(1);
  ASSERT_TRUE(s.grid.IsNodeRow(4));
  const QRect cell = s.grid.UnclippedCellRect(0, 4);
  // The glyph sits in column 0, half an indent and two pixels from the cell's left edge and
  // halfway down. A click there turns the node.
  const QPoint glyph(cell.left() + s.grid.CellNode.NodeIndent() / 2 + 2, cell.center().y());
  bool allow = false;
  int contracted = -1;
  // The event's last argument starts the refusal: while allow is false, the click leaves the node
  // open. The variable is captured by reference, so one handler serves both clicks.
  s.grid.OnBeforeContractNode = [&](TProStringGrid*, int, int, bool& a) { a = allow; };
  s.grid.OnContractNode = [&](TProStringGrid*, int row, int) { contracted = row; };
  QTest::mouseClick(s.vp(), Qt::LeftButton, {}, glyph);
  EXPECT_FALSE(s.grid.IsContractedNode(4));
  allow = true;
  QTest::mouseClick(s.vp(), Qt::LeftButton, {}, glyph);
  EXPECT_TRUE(s.grid.IsContractedNode(4));
  EXPECT_EQ(contracted, 4);
  // Ten rows less the three under y. Row 5 is now the header of z, because hidden rows do not
  // count in the display positions.
  EXPECT_EQ(s.grid.RowCount(), 7);
  EXPECT_EQ(s.grid.ReadCellText(1, 5), "z");
  QTest::mouseClick(s.vp(), Qt::LeftButton, {}, glyph);
  EXPECT_EQ(s.grid.RowCount(), 10);
  // Open again, y has its rows at 5 to 7 with 3, 4 and 5, so row 6 reads 4.
  EXPECT_EQ(s.grid.ReadCellText(1, 6), "4");

  // ExpandOne: opening one node closes the others.
  s.grid.CellNode.ExpandOne = true;
  s.grid.ContractAll();
  // The heading and three closed headers are left. Now x, y and z stand at rows 1, 2 and 3.
  EXPECT_EQ(s.grid.RowCount(), 4);
  // Opening y adds its three rows, which moves the header of z from row 3 to row 6.
  s.grid.ExpandNodeOne(2);
  EXPECT_EQ(s.grid.RowCount(), 7);
  EXPECT_FALSE(s.grid.IsContractedNode(2));
  EXPECT_TRUE(s.grid.IsContractedNode(1));
  EXPECT_TRUE(s.grid.IsContractedNode(6));
}

TEST(Grouping, NestedNodesOpenWhole) {
  TProStringGrid g;
  g.SetRowCount(8);
  // The outer node covers rows 1 to 6 and the inner one rows 2 to 4, each span counting its own
  // header row. Row 7 belongs to neither.
  g.AddNode(1, 6);
  g.AddNode(2, 3);
  g.ContractNode(2);
  // The inner node was closed first and hid rows 3 and 4. Closing the outer one hides the rest of
  // its rows, which leaves the heading, row 1 and row 7.
  g.ContractNode(1);
  EXPECT_EQ(g.RowCount(), 3);
  // Opens the inner node as well, although it was closed on its own before. All eight rows are
  // back.
  g.ExpandNode(1);
  EXPECT_EQ(g.RowCount(), 8);
  EXPECT_FALSE(g.IsContractedNode(1));
  EXPECT_FALSE(g.IsContractedNode(2));
  // The nearest node wins: row 4 is in both and gets the inner one, row 5 is in the outer one
  // alone, and row 7 has no parent, which is -1.
  EXPECT_EQ(g.ParentNodeRow(4), 2);
  EXPECT_EQ(g.ParentNodeRow(5), 1);
  EXPECT_EQ(g.ParentNodeRow(7), -1);
  EXPECT_EQ(g.TreeLineKind(2), 0);
  // A row inserted inside a node widens it.
  g.InsertNodeRow(3, 1);
  // Both nodes around the new row grow by one, the inner from 3 to 4 and the outer from 6 to 7.
  // Deleting a row below takes one off both again.
  EXPECT_EQ(g.NodeSpan(2), 4);
  EXPECT_EQ(g.NodeSpan(1), 7);
  EXPECT_GE(g.NodeExtraRows(2), 1);
  g.DeleteNodeRow(4);
  EXPECT_EQ(g.NodeSpan(2), 3);
  EXPECT_EQ(g.NodeSpan(1), 6);
  g.RemoveAllNodes();
  EXPECT_EQ(g.NodeCount(), 0);
  EXPECT_FALSE(g.IsNodeRow(1));
}

TEST(Grouping, HeaderLookCountAndUnderline) {
  Shown s;
  s.grid.SetColCount(3);
  s.grid.SetRowCount(4);
  Fill(s.grid, 1, {"x", "x", "y"});
  Fill(s.grid, 2, {"1", "2", "3"});
  // Grid colours are written as 0xBBGGRR, with red in the lowest byte, the other way round from
  // the QColor values they are compared with.
  s.grid.Grouping.HeaderColor = 0x0000FF;  // red
  s.grid.Grouping.ShowGroupCount = true;
  s.grid.Grouping.HeaderUnderline = true;
  s.grid.Grouping.HeaderLineColor = 0xFF0000;  // blue
  s.grid.Group(1);
  // Puts the current cell on a data row, so that its own painting does not cover the header's
  // colour.
  s.grid.FocusCell(1, 2);
  s.grid.viewport()->repaint();
  const QRect header = s.grid.UnclippedCellRect(1, 1);
  // A spot near the right edge, away from the title, shows the plain background.
  EXPECT_EQ(s.Pixel(QPoint(header.right() - 3, header.top() + 3)), QColor(255, 0, 0));
  EXPECT_EQ(s.Pixel(QPoint(header.center().x(), header.bottom() - 1)), QColor(0, 0, 255));
  EXPECT_EQ(s.grid.GroupCountText(1), " (2)");
  s.grid.Grouping.GroupCountFormat = "[%d]";
  // Row 4 is the header of y, which has one row. The format's %d takes the number of data rows,
  // one less than the node's span.
  EXPECT_EQ(s.grid.GroupCountText(4), "[1]");
}

TEST(Grouping, MergedHeadersAndSubGroups) {
  TProStringGrid g;
  g.SetColCount(4);
  g.SetRowCount(6);
  Fill(g, 1, {"x", "x", "x", "y", "y"});
  Fill(g, 2, {"p", "p", "q", "r", "r"});
  Fill(g, 3, {"1", "2", "3", "4", "5"});
  g.Grouping.MergeHeader = true;
  g.Group(1);
  // CellSpan counts the cells beyond the first. Three columns are left after grouping, so the
  // header covers columns 1 and 2 and its span is 1.
  EXPECT_EQ(g.CellSpan(1, 1).x(), g.ColCount() - 2);
  // Column 1 now holds p/q/r: sub-groups under each group.
  g.SubGroup(1);
  QStringList headers;
  for (int r = 1; r < g.RowCount(); ++r) {
    // A sub-group's header is told from an outer one by the 1 in its node graphic's CellVariant,
    // and its title is read in column 2.
    if (g.IsNodeRow(r) && g.GetCellGraphic(0, r)->CellVariant.toInt() == 1) headers << g.ReadCellText(2, r);
  }
  EXPECT_EQ(headers, QStringList({"p", "q", "r"}));
  // Takes the inner headers off again. The outer nodes stay, which is why node rows are skipped in
  // the list below.
  g.RemoveSubGroup(1);
  QStringList values;
  for (int r = 1; r < g.RowCount(); ++r) {
    if (!g.IsNodeRow(r)) values << g.ReadCellText(1, r);
  }
  EXPECT_EQ(values, QStringList({"p", "p", "q", "r", "r"}));
}

TEST(Grouping, ClickSortSortsInsideGroups) {
  Shown s;
  s.grid.SetColCount(3);
  s.grid.SetRowCount(6);
  Fill(s.grid, 1, {"x", "x", "y", "y", "y"});
  Fill(s.grid, 2, {"2", "1", "9", "7", "8"});
  s.grid.SortSettings.AutoSortForGrouping = false;
  s.grid.Group(1);
  s.grid.SortSettings.Show = true;
  // Column 1 now holds the numbers, as the grouped column is gone. Each group is sorted by itself,
  // and the headers x and y keep their places.
  s.ClickHeader(1);
  EXPECT_EQ(Column(s.grid, 1), QStringList({"x", "1", "2", "y", "7", "8", "9"}));
  s.ClickHeader(1);
  EXPECT_EQ(Column(s.grid, 1), QStringList({"x", "2", "1", "y", "9", "8", "7"}));
}

// Each style the format event may ask for, with the order it gives.
TEST(Sorting, StylesAskedByTheFormatEvent) {
  struct Case {
    TSortStyle style;
    QString suffix;
    QStringList values, ascending;
  };
  // The two short date rows hold the same three days, day first in one and month first in the
  // other: 12/05/2003 and 05/12/2003 are both 12 May. Read the wrong way round, they would sort
  // differently.
  const std::vector<Case> cases = {
      {ssAlphabetic, "", {"b", "B", "a"}, {"B", "a", "b"}},
      {ssAlphaCase, "", {"b", "B", "a"}, {"B", "a", "b"}},
      {ssAlphaNoCase, "", {"b", "B", "a"}, {"a", "B", "b"}},
      {ssAlphaNumeric, "", {"10", "9", "2"}, {"2", "9", "10"}},
      {ssAlphaNumeric, "", {"b", "B", "a"}, {"B", "a", "b"}},
      {ssAlphaNumericNoCase, "", {"b", "B", "a"}, {"a", "B", "b"}},
      {ssNumeric, " kg", {"10 kg", "9 kg", "-1 kg"}, {"-1 kg", "9 kg", "10 kg"}},
      {ssDate, "", {"2003-5-12", "2003-12-1", "2003-05-02"}, {"2003-05-02", "2003-5-12", "2003-12-1"}},
      {ssDateTime, "", {"2003-5-12 10:00", "2003-5-12 9:00", "2003-5-11 23:00"},
       {"2003-5-11 23:00", "2003-5-12 9:00", "2003-5-12 10:00"}},
      {ssShortDateEU, "", {"12/05/2003", "01/06/2003", "30/04/2003"}, {"30/04/2003", "12/05/2003", "01/06/2003"}},
      {ssShortDateUS, "", {"05/12/2003", "06/01/2003", "04/30/2003"}, {"04/30/2003", "05/12/2003", "06/01/2003"}},
      {ssTime, "", {"12:30", "9:05:10", "10:00"}, {"9:05:10", "10:00", "12:30"}},
      {ssAnsiAlphaCase, "", {"张", "李", "王"}, {"李", "王", "张"}},
      {ssAnsiAlphaNoCase, "", {"b", "a", "C"}, {"a", "b", "C"}},
      {ssAutomatic, "", {"10", "9", "-3"}, {"-3", "9", "10"}},
  };
  for (const Case& c : cases) {
    TProStringGrid g;
    g.SetRowCount(4);
    Fill(g, 1, c.values);
    // Runs during the SortByColumn calls below, while c is still the case at hand, so capturing by
    // reference is enough.
    g.OnGetFormat = [&](TProStringGrid*, int, TSortStyle& st, QString&, QString& suffix) {
      st = c.style;
      suffix = c.suffix;
    };
    g.SortByColumn(1, true);
    EXPECT_EQ(Column(g, 1), c.ascending) << c.style;
    g.SortByColumn(1, false);
    QStringList down = c.ascending;
    // Descending has to be the exact mirror of the ascending list, also for B and b where case is
    // ignored.
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(Column(g, 1), down) << c.style;
  }
  // Raw: the event compares rows, here by the number in column 2.
  TProStringGrid raw;
  raw.SetRowCount(4);
  Fill(raw, 1, {"a", "b", "c"});
  Fill(raw, 2, {"3", "1", "2"});
  raw.OnGetFormat = [](TProStringGrid*, int, TSortStyle& st, QString&, QString&) { st = ssRaw; };
  raw.OnRawCompare = [](TProStringGrid* g, int, int r1, int r2, int& res) {
    // Rows r1 and r2 are grid rows and not texts. The sign of the difference gives the order: b
    // has 1, c has 2 and a has 3.
    res = g->ReadCellText(2, r1).toInt() - g->ReadCellText(2, r2).toInt();
  };
  raw.SortByColumn(1, true);
  EXPECT_EQ(Column(raw, 1), QStringList({"b", "c", "a"}));
  // Images: by the cell's image index.
  TProStringGrid images;
  images.SetRowCount(4);
  Fill(images, 2, {"third", "first", "second"});
  images.AddImageIdx(1, 1, 3);
  images.AddImageIdx(1, 2, 1);
  images.AddImageIdx(1, 3, 2);
  // Column 1 has images and no text, so its image indexes 3, 1, 2 decide, and column 2 shows where
  // each row went.
  images.OnGetFormat = [](TProStringGrid*, int col, TSortStyle& st, QString&, QString&) { if (col == 1) st = ssImages; };
  images.SortByColumn(1, true);
  EXPECT_EQ(Column(images, 2), QStringList({"first", "second", "third"}));
  // Check boxes asked for by name: checked after unchecked.
  TProStringGrid boxes;
  boxes.SetRowCount(4);
  Fill(boxes, 2, {"on", "off", "on too"});
  boxes.AddCheckBox(1, 1, true);
  boxes.AddCheckBox(1, 2, false);
  boxes.AddCheckBox(1, 3, true);
  // Automatic formats are off, so the check box order comes from the event's style and not from
  // the grid finding the boxes itself.
  boxes.SortSettings.AutoFormat = false;
  boxes.OnGetFormat = [](TProStringGrid*, int col, TSortStyle& st, QString&, QString&) { if (col == 1) st = ssCheckBox; };
  boxes.SortByColumn(1, false);
  EXPECT_EQ(Column(boxes, 2).last(), "off");
}

// The displayed text sorts with SortOnVirtualCells, the stored one without.
TEST(Sorting, DisplayedOrStoredTextAndKeptScroll) {
  for (bool onVirtual : {true, false}) {
    TProStringGrid g;
    g.SetRowCount(4);
    Fill(g, 1, {"1", "2", "3"});
    g.OnGetDisplText = [](TBaseGrid*, int col, int row, QString& value) {
      // Shows 1, 2, 3 as 9, 8, 7, so the displayed order is the reverse of the stored one. Row 0
      // is left out to keep the heading as it is.
      if (col == 1 && row > 0) value = QString::number(10 - value.toInt());
    };
    g.SortSettings.SortOnVirtualCells = onVirtual;
    g.SortByColumn(1, true);
    // Reads the stored text, which tells the row. By displayed text 7 comes first, which is the
    // stored 3; by stored text it is 1.
    EXPECT_EQ(g.ReadRawCellText(1, 1), onVirtual ? "3" : "1") << onVirtual;
  }
  for (bool keep : {false, true}) {
    Shown s;
    s.grid.SetRowCount(60);
    // The values fall from 99 in row 1 to 41 in row 59, so an ascending sort turns the whole grid
    // over.
    for (int r = 1; r < 60; ++r) s.grid.WriteCellText(1, r, QString::number(100 - r));
    s.grid.SetTopRow(30);
    s.grid.FocusCell(1, 35);
    s.grid.Navigation.MoveRowOnSort = true;  // the current row's new place scrolls into view
    s.grid.Navigation.KeepScrollOnSort = keep;
    s.grid.SortByColumn(1, true);
    // The current row 35 holds 65, which goes to row 25, above the top row 30. The grid scrolls up
    // to it unless KeepScrollOnSort holds the scroll position.
    EXPECT_EQ(s.grid.TopRow() == 30, keep) << keep;
  }
}

// A click sort with AutoColumnMerge splits equal-text merges and merges the new runs.
TEST(Sorting, ClickSortRemergesEqualCells) {
  Shown s;
  s.grid.SetRowCount(6);
  Fill(s.grid, 1, {"x", "y", "x", "y", "x"});
  Fill(s.grid, 2, {"1", "2", "3", "4", "5"});
  s.grid.MergeColumns.Add(1);
  // No two neighbours are equal yet, so nothing is merged. The span counts the rows below the
  // first cell, and 0 means a cell of its own.
  EXPECT_EQ(s.grid.CellSpan(1, 1).y(), 0);
  s.grid.SortSettings.Show = true;
  s.grid.SortSettings.AutoColumnMerge = true;
  s.ClickHeader(1);
  EXPECT_EQ(Column(s.grid, 1), QStringList({"x", "x", "x", "y", "y"}));
  // Three x give a span of 2 at row 1, and two y a span of 1 at row 4. The old areas have to be
  // split before the rows move, or they would cover other texts.
  EXPECT_EQ(s.grid.CellSpan(1, 1).y(), 2);
  EXPECT_EQ(s.grid.CellSpan(1, 4).y(), 1);
  s.ClickHeader(1);
  EXPECT_EQ(s.grid.ReadCellText(1, 1), "y");
  EXPECT_EQ(s.grid.CellSpan(1, 1).y(), 1);
  EXPECT_EQ(s.grid.CellSpan(1, 3).y(), 2);
  s.grid.SplitColumnMerges(1);
  // The split cells still read x each, so MergeEqualCells can find the run at rows 3 to 5 again.
  EXPECT_EQ(s.grid.CellSpan(1, 3).y(), 0);
  s.grid.MergeEqualCells(1, 2);
  EXPECT_EQ(s.grid.CellSpan(1, 3).y(), 2);
}

// The sort building blocks on a range, the index list and the way back to the first order.
TEST(Sorting, RangesIndexListAndUnsortedOrder) {
  TProStringGrid g;
  g.SetRowCount(6);
  Fill(g, 1, {"d", "c", "b", "a", "e"});
  Fill(g, 2, {"1", "2", "1", "2", "1"});
  // Takes the present order as the unsorted one. RestoreUnsortedOrder goes back to it at the end,
  // after several sorts.
  g.ResetRowOrder();
  // The result is 1 when the first row belongs after the second: d comes after c.
  EXPECT_EQ(g.CompareCells(1, 1, 2, sdAscending), 1);
  // Both rows hold 1 in column 2, and their different texts in column 1, left of it, do not count.
  EXPECT_EQ(g.CompareRows(2, 1, 3), 0);
  g.SortSettings.Full = true;
  EXPECT_EQ(g.CompareRows(1, 3, 4), 1);
  g.QuickSortRows(1, 2, 4);  // only rows 2 to 4
  EXPECT_EQ(Column(g, 1), QStringList({"d", "a", "b", "c", "e"}));

  TSortIndexList& idx = g.SortIndexes;
  // The second argument is the direction, 1 for descending and 0 for ascending. The order of the
  // calls is the order of the keys.
  idx.AddColumn(2, 1);
  idx.AddColumn(1, 0);
  EXPECT_EQ(idx.FindColumn(1), 1);
  EXPECT_EQ(idx.FindColumn(3), -1);
  EXPECT_EQ(idx.ColumnAt(0), 2);
  EXPECT_EQ(g.CompareRowsIndexed(0, 1, 2), 1);  // 2 before 1 in column 2, descending
  g.SortByIndex();
  // Column 2 descending puts a and c, which have 2, in front of b, d and e, which have 1. Column 1
  // orders each part.
  EXPECT_EQ(Column(g, 1), QStringList({"a", "c", "b", "d", "e"}));
  idx.ToggleDirection(2);
  g.SortRangeIndexed(1, 5);
  EXPECT_EQ(Column(g, 1), QStringList({"b", "d", "e", "a", "c"}));
  // The first argument is a place in the index list and not a column. Starting at 1 skips column
  // 2, so rows 3 to 5 go from e, a, c to a, c, e.
  g.QuickSortRowsIndexed(1, 3, 5);  // from the second entry only: by column 1
  EXPECT_EQ(Column(g, 1), QStringList({"b", "d", "a", "c", "e"}));

  g.RestoreUnsortedOrder();
  EXPECT_EQ(Column(g, 1), QStringList({"d", "c", "b", "a", "e"}));
  // Exchanged rows keep their place in the unsorted order.
  g.ExchangeRows(1, 5);
  EXPECT_EQ(Column(g, 1), QStringList({"e", "c", "b", "a", "d"}));
  // Each row took its place in the unsorted order along when it was exchanged, so sorting by that
  // order undoes the exchange.
  g.QuickSortByUnsortedOrder(1, 5);
  EXPECT_EQ(Column(g, 1), QStringList({"d", "c", "b", "a", "e"}));
  // With SingleColumn only the sort column's cells change places.
  g.SortSettings.SingleColumn = true;
  g.SortSettings.Column = 1;
  // The c and d of column 1 change places, while column 2 keeps its texts.
  g.ExchangeRows(1, 2);
  EXPECT_EQ(Column(g, 1), QStringList({"c", "d", "b", "a", "e"}));
  EXPECT_EQ(Column(g, 2), QStringList({"1", "2", "1", "2", "1"}));
}

// Modified and (with MoveRowOnSort) selection marks follow their rows through a sort.
TEST(Sorting, RowMarksFollowTheirRows) {
  TProStringGrid g;
  g.SetRowCount(4);
  Fill(g, 1, {"c", "a", "b"});
  g.ShowModified.Enabled = true;
  g.MouseActions.DisjunctRowSelect = true;
  g.Navigation.MoveRowOnSort = true;
  // The mark is set on the row with c and the selection on the row with b. Sorted to a, b, c, they
  // must be found at rows 3 and 2.
  g.SetRowModified(1, true);
  g.SetRowDisjunctSelected(3, true);
  g.SortByColumn(1, true);
  EXPECT_TRUE(g.IsRowModified(3));
  EXPECT_FALSE(g.IsRowModified(1));
  EXPECT_TRUE(g.RowDisjunctSelected(2));
  EXPECT_FALSE(g.RowDisjunctSelected(3));
  // The exchange carries both marks along, so they change places just as the rows do.
  g.ExchangeRows(2, 3);
  EXPECT_TRUE(g.IsRowModified(2));
  EXPECT_TRUE(g.RowDisjunctSelected(3));
}

// The sorted column's header: its gradient with mirror, direction glyphs and index glyphs.
TEST(Sorting, HeaderColoursAndGlyphs) {
  // Counts the pixels of exactly one colour, with the right and bottom edges included. The
  // rectangle must lie inside the image.
  auto count = [](const QImage& img, const QRect& r, QColor c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == c;
    return n;
  };
  // A glyph of one colour with 81 pixels. The tests ask for more than 40 of them, so a glyph that
  // is clipped a little still counts.
  auto solid = [](QColor c) {
    QImage i(9, 9, QImage::Format_ARGB32);
    i.fill(c);
    return i;
  };
  Shown s;
  s.grid.SetRowCount(4);
  Fill(s.grid, 1, {"b", "c", "a"});
  // High enough for a 9 pixel glyph and for a spot in the upper and in the lower half of the
  // header.
  s.grid.SetDefaultRowHeight(24);
  s.grid.SortSettings.Show = true;
  // Start and end are equal in both halves, so the upper half is plain green and the mirrored
  // lower one plain blue, which gives exact pixel values.
  s.grid.SortSettings.SetHeaderColors(0x00FF00, 0x00FF00, 0xFF0000, 0xFF0000);
  s.grid.SortSettings.UpGlyph = solid(Qt::red);
  s.grid.SortSettings.DownGlyph = solid(Qt::yellow);
  s.ClickHeader(1);
  auto grabbed = [&] { return s.grid.viewport()->grab().toImage(); };
  QImage img = grabbed();
  // Read once and used to the end, as no later step here changes the column widths or row heights.
  const QRect h1 = s.grid.UnclippedCellRect(1, 0), h2 = s.grid.UnclippedCellRect(2, 0);
  EXPECT_EQ(img.pixelColor(h1.right() - 3, h1.top() + 3), QColor(0, 255, 0));
  EXPECT_EQ(img.pixelColor(h1.right() - 3, h1.bottom() - 3), QColor(0, 0, 255));
  // Column 2 is not sorted and must not take the sort colours.
  EXPECT_NE(img.pixelColor(h2.right() - 3, h2.top() + 3), QColor(0, 255, 0));
  EXPECT_GT(count(img, h1, Qt::red), 40);
  s.ClickHeader(1);
  img = grabbed();
  EXPECT_EQ(count(img, h1, Qt::red), 0);
  EXPECT_GT(count(img, h1, Qt::yellow), 40);

  // The gradient fields set one by one: a plain colour without an end colour.
  s.grid.SortSettings.HeaderColor = 0x00FFFF;
  s.grid.SortSettings.HeaderColorTo = clNone;
  s.grid.SortSettings.HeaderMirrorColor = clNone;
  s.grid.SortSettings.HeaderMirrorColorTo = clNone;
  s.grid.viewport()->repaint();
  img = grabbed();
  // This spot was blue from the mirror colour. Yellow here shows that the one colour now fills the
  // lower half too.
  EXPECT_EQ(img.pixelColor(h1.right() - 3, h1.bottom() - 3), QColor(255, 255, 0));

  s.grid.SortSettings.IndexShow = true;
  s.grid.SortSettings.IndexColor = 0xFF00FF;
  s.ClickHeader(2);
  img = grabbed();
  EXPECT_GT(count(img, h2, QColor(255, 0, 255)), 20);  // the filled triangle
  // The names run the other way from UpGlyph and DownGlyph: an ascending index entry shows
  // IndexDownGlyph, while a plain ascending sort shows UpGlyph.
  s.grid.SortSettings.IndexUpGlyph = solid(Qt::cyan);
  s.grid.SortSettings.IndexDownGlyph = solid(Qt::darkGreen);
  s.grid.viewport()->repaint();
  img = grabbed();
  EXPECT_GT(count(img, h2, Qt::darkGreen), 40);  // ascending entry
  s.ClickHeader(2);
  img = grabbed();
  EXPECT_GT(count(img, h2, Qt::cyan), 40);
  EXPECT_EQ(count(img, h2, Qt::darkGreen), 0);
}

// A grouped grid sorts inside its groups by the index too.
TEST(Grouping, IndexedSortInsideGroups) {
  TProStringGrid g;
  g.SetColCount(4);
  g.SetRowCount(6);
  Fill(g, 1, {"x", "x", "x", "y", "y"});
  Fill(g, 2, {"b", "a", "b", "d", "c"});
  Fill(g, 3, {"1", "2", "3", "4", "5"});
  g.Group(1);
  // Columns are counted after grouping: 1 is now the letters and 2 the numbers, which is why the
  // second key is column 2.
  g.SortIndexes.AddColumn(1, 0);
  g.SortIndexes.AddColumn(2, 1);
  g.SortGroupsIndexed();
  // In x, a comes first and the two b follow with 3 before 1, as the second key is descending. The
  // groups and their headers stay put.
  EXPECT_EQ(Column(g, 1), QStringList({"x", "a", "b", "b", "y", "c", "d"}));
  EXPECT_EQ(Column(g, 2), QStringList({"", "2", "3", "1", "", "5", "4"}));
  g.SortSettings.Column = 2;
  g.SortSettings.Direction = sdDescending;
  // Uses the sort column and direction of SortSettings and not the index list: numbers fall from 3
  // to 1 in x and from 5 to 4 in y.
  g.SortGroups();
  EXPECT_EQ(Column(g, 2), QStringList({"", "3", "2", "1", "", "5", "4"}));
}

namespace {

// The rectangle is cut to the image first, so an area that reaches over the edge does not read
// outside it. The test for a pixel is a function, which allows a range of colours.
int GroupSortCount(const QImage& img, const QRect& r, const std::function<bool(QColor)>& match) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) n += match(img.pixelColor(x, y));
  return n;
}

// Two groups of two rows under a grid with three columns: nodes at rows 1 and 4.
void GroupTwoByTwo(TProStringGrid& g) {
  // Once grouped, two columns are left, the numbers stand in column 1, and the grid has seven
  // rows.
  g.SetColCount(3);
  g.SetRowCount(5);
  Fill(g, 1, {"x", "x", "y", "y"});
  Fill(g, 2, {"1", "2", "3", "4"});
  g.Group(1);
}

}  // namespace

// The node glyph of each type, its box and sign colours, and the tree lines beside data rows.
TEST(Grouping, NodeGlyphsAndTreeLinesPaint) {
  Shown s;
  GroupTwoByTwo(s.grid);
  // A square of 17 pixels around the glyph's middle, at the same spot the click tests aim at.
  auto glyphArea = [&](int row) {
    const QRect cell = s.grid.UnclippedCellRect(0, row);
    const QPoint c(cell.left() + s.grid.CellNode.NodeIndent() / 2 + 2, cell.center().y());
    return QRect(c - QPoint(8, 8), QSize(17, 17));
  };
  auto image = [&] {
    s.grid.viewport()->repaint();
    return s.grid.viewport()->grab().toImage();
  };
  auto is = [](QColor want) { return [want](QColor c) { return c == want; }; };
  QImage glyphC(8, 8, QImage::Format_ARGB32), glyphE(8, 8, QImage::Format_ARGB32);
  // Each picture has 64 pixels, of which 63 show once the key colour is left out, so the tests can
  // ask for at least 60.
  glyphC.fill(Qt::green);
  glyphE.fill(Qt::yellow);
  // The top-left pixel is the glyphs' key colour: the cell shows there.
  glyphC.setPixelColor(0, 0, Qt::white);
  glyphE.setPixelColor(0, 0, Qt::white);
  s.grid.CellNode.ContractGlyph = glyphC;
  s.grid.CellNode.ExpandGlyph = glyphE;
  s.grid.CellNode.Color = 0x0000FF;      // red box
  s.grid.CellNode.NodeColor = 0xFF0000;  // blue sign
  struct Case {
    TNodeType type;
    std::function<bool(QColor)> match;
    int atLeast;
  };
  // The node is open here, so cnGlyph has to show the yellow ExpandGlyph. The types cnXP and
  // cnLeaf are looked for in black, whatever box and sign colours are set.
  const std::vector<Case> cases = {
      {cnFlat, is(Qt::red), 20},    {cnFlat, is(Qt::blue), 3},     {cn3D, is(Qt::red), 80},
      {cnXP, is(Qt::black), 20},    {cnLeaf, is(Qt::black), 20},   {cnGlyph, is(Qt::yellow), 60},
  };
  for (const Case& c : cases) {
    s.grid.CellNode.SetNodeType(c.type);
    EXPECT_GE(GroupSortCount(image(), glyphArea(1), c.match), c.atLeast) << c.type;
  }
  s.grid.ContractNode(1);
  EXPECT_GE(GroupSortCount(image(), glyphArea(1), is(Qt::green)), 60);
  EXPECT_EQ(GroupSortCount(image(), glyphArea(1), is(Qt::yellow)), 0);
  s.grid.ExpandAll();
  EXPECT_FALSE(s.grid.IsContractedNode(1));
  // Tree lines in the tree colour beside a data row, the branch across the cell with ShowTreeFull.
  s.grid.CellNode.SetTreeColor(0xFF00FF);
  const QRect data = s.grid.UnclippedCellRect(0, 2);
  // The tree line runs down the left part of the cell, so magenta in this half can come from the
  // branch across it alone.
  const QRect rightHalf(data.center().x(), data.top(), data.width() / 2, data.height());
  EXPECT_GT(GroupSortCount(image(), data, is(Qt::magenta)), 3);
  EXPECT_GT(GroupSortCount(image(), rightHalf, is(Qt::magenta)), 0);
  // Without the full branch the line itself stays, but nothing reaches the right half. ShowTree
  // off then takes the line away too.
  s.grid.CellNode.SetShowTreeFull(false);
  EXPECT_EQ(GroupSortCount(image(), rightHalf, is(Qt::magenta)), 0);
  s.grid.CellNode.SetShowTree(false);
  EXPECT_EQ(GroupSortCount(image(), data, is(Qt::magenta)), 0);
  EXPECT_FALSE(s.grid.CellNode.ShowTree());
}

// Header and summary rows: gradient end, text colour, line widths and merged summaries.
TEST(Grouping, HeaderAndSummaryLooks) {
  Shown s;
  s.grid.Grouping.HeaderColor = 0x0000FF;
  s.grid.Grouping.HeaderColorTo = 0x00FF00;
  s.grid.Grouping.HeaderTextColor = 0xFF0000;
  s.grid.Grouping.HeaderUnderline = true;
  s.grid.Grouping.HeaderLineColor = 0x000000;
  s.grid.Grouping.HeaderLineWidth = 4;
  s.grid.Grouping.Summary = true;
  s.grid.Grouping.SummaryColor = 0xFFFF00;
  s.grid.Grouping.SummaryColorTo = 0xFF00FF;
  s.grid.Grouping.SummaryTextColor = 0x00FFFF;
  s.grid.Grouping.SummaryLine = true;
  s.grid.Grouping.SummaryLineColor = 0x008000;
  s.grid.Grouping.SummaryLineWidth = 3;
  s.grid.SetColCount(3);
  s.grid.SetRowCount(5);
  Fill(s.grid, 1, {"WWW", "WWW", "y", "y"});
  Fill(s.grid, 2, {"1", "2", "3", "4"});
  s.grid.Group(1);
  ASSERT_TRUE(s.grid.IsSummaryRow(4));
  // Gives the summary some wide letters, so that there are enough pixels in its text colour to
  // count.
  s.grid.WriteCellText(1, 4, "WWW");
  // Row 6 is a data row of the second group, away from header 1 and summary 4, whose pixels are
  // read.
  s.grid.FocusCell(1, 6);
  s.grid.viewport()->repaint();
  const QImage img = s.grid.viewport()->grab().toImage();
  const QRect header = s.grid.UnclippedCellRect(1, 1), summary = s.grid.UnclippedCellRect(1, 4);
  // Gradient: red at the top, green towards the bottom.
  EXPECT_GT(img.pixelColor(header.right() - 2, header.top() + 6).red(), 150);
  EXPECT_GT(img.pixelColor(header.right() - 2, header.bottom() - 6).green(), 150);
  // Neither end of the gradient has any blue, so these pixels are the title's. The limits leave
  // room for smoothed letter edges.
  EXPECT_GT(GroupSortCount(img, header, [](QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }), 5);
  // A 4-pixel underline: the fourth pixel up from the bottom is still the line.
  EXPECT_EQ(img.pixelColor(header.center().x(), header.bottom() - 3), QColor(0, 0, 0));
  EXPECT_GT(img.pixelColor(summary.right() - 2, summary.bottom() - 6).red(), 150);  // magenta end
  // The gradient runs from cyan to magenta, and no step of it is strong in both red and green, so
  // yellow is found in the text alone.
  EXPECT_GT(GroupSortCount(img, summary, [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; }), 5);
  EXPECT_EQ(img.pixelColor(summary.center().x(), summary.top() + 1), QColor(0, 128, 0));
  // Merged summaries span the data columns instead of colouring each cell.
  s.grid.UnGroup();
  s.grid.Grouping.MergeSummary = true;
  s.grid.Group(1);
  EXPECT_EQ(s.grid.CellSpan(1, 4).x(), s.grid.ColCount() - 2);
}

// Expanding by the glyph asks first; the group's rows are selected with AutoSelectGroup.
TEST(Grouping, ExpandByGlyphAsksAndSelectsTheGroup) {
  Shown s;
  GroupTwoByTwo(s.grid);
  s.grid.Grouping.AutoSelectGroup = true;
  s.grid.ContractNode(1);
  bool allow = false;
  int expanded = -1;
  s.grid.OnBeforeExpandNode = [&](TProStringGrid*, int, int, bool& a) { a = allow; };
  s.grid.OnExpandNode = [&](TProStringGrid*, int row, int) { expanded = row; };
  const QRect cell = s.grid.UnclippedCellRect(0, 1);
  const QPoint glyph(cell.left() + s.grid.CellNode.NodeIndent() / 2 + 2, cell.center().y());
  // The second argument is measured from the left edge of the cell and not of the viewport.
  EXPECT_TRUE(s.grid.IsInNodeGlyph(1, glyph.x() - cell.left()));
  EXPECT_FALSE(s.grid.IsInNodeGlyph(1, 40));
  EXPECT_FALSE(s.grid.IsInNodeGlyph(3, glyph.x() - cell.left()));  // a data row
  QTest::mouseClick(s.vp(), Qt::LeftButton, {}, glyph);
  EXPECT_TRUE(s.grid.IsContractedNode(1));
  // A refused click does not reach OnExpandNode, so the row stays at its starting value of -1.
  EXPECT_EQ(expanded, -1);
  allow = true;
  QTest::mouseClick(s.vp(), Qt::LeftButton, {}, glyph);
  EXPECT_FALSE(s.grid.IsContractedNode(1));
  EXPECT_EQ(expanded, 1);
  // The selection takes in the header as well as its two data rows, 1 to 3.
  EXPECT_EQ(s.grid.Selection().top(), 1);
  EXPECT_EQ(s.grid.Selection().bottom(), 3);
}

// The node model's own operations: levels, indents, spans and adjustments, removal and marks,
// the grouped column's remembered texts, and the footer kept up to date.
TEST(Grouping, NodeModelOperations) {
  TProStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(8);
  EXPECT_FALSE(g.HasNodes());
  EXPECT_EQ(g.RowIndent(2), 0);
  g.AddNode(1, 6);
  g.AddNode(2, 3);
  EXPECT_TRUE(g.HasNodes());
  // Levels count from 1 at the outermost node. A row that is no node gives -1, even when it lies
  // inside one.
  EXPECT_EQ(g.RowNodeLevel(1), 1);
  EXPECT_EQ(g.RowNodeLevel(2), 2);
  EXPECT_EQ(g.RowNodeLevel(3), -1);
  // A data row is indented once for each node around it; row 3 lies in both.
  EXPECT_EQ(g.RowIndent(3), 2 * g.CellNode.NodeIndent());
  g.CellNode.SetNodeIndent(20);
  EXPECT_EQ(g.RowIndent(3), 40);
  // Changes the node's count and no rows. It is taken back below, since a span of 4 would make
  // ContractNode hide row 5 too.
  g.AddNodeSpan(2, 1);
  g.AddNodeExtraRows(2, 1);
  EXPECT_EQ(g.NodeSpan(2), 4);
  EXPECT_EQ(g.NodeExtraRows(2), 1);
  g.AddNodeSpan(2, -1);
  g.ContractNode(2);
  EXPECT_EQ(g.RowCount(), 6);
  g.RemoveNode(2);  // opened first, then no node
  EXPECT_EQ(g.RowCount(), 8);
  EXPECT_FALSE(g.IsNodeRow(2));
  EXPECT_EQ(g.NodeCount(), 1);
  // One node is left around row 3, so one indent of 20.
  EXPECT_EQ(g.RowIndent(3), 20);
  g.MarkSummaryRow(7);
  EXPECT_TRUE(g.IsSummaryRow(7));
  g.WriteCellText(1, 5, "moved");
  g.InsertRowShiftItems(5);
  EXPECT_EQ(g.RowCount(), 9);
  EXPECT_EQ(g.ReadCellText(1, 6), "moved");
  // The counterpart of the insert: the added row goes and the text is back at row 5.
  g.RemoveRowCountingMax(5);
  EXPECT_EQ(g.ReadCellText(1, 5), "moved");
  EXPECT_EQ(g.RowCount(), 8);

  // Grouping remembers the column's width and its header and footer texts until UnGroup.
  TProStringGrid f;
  f.SetColCount(3);
  f.SetRowCount(6);
  Fill(f, 1, {"x", "x", "y", "y"});
  Fill(f, 2, {"1", "2", "3", "4"});
  f.WriteCellText(1, 0, "kind");
  f.WriteCellText(1, 5, "end");
  f.SetColWidths(1, 55);
  // Keeps row 5 out of the groups. It is the last row, which holds the footer text that must
  // survive the grouping.
  f.SetFixedFooters(1);
  f.Group(1);
  EXPECT_EQ(f.GroupedColumnWidth(), 55);
  EXPECT_EQ(f.GroupedHeaderText(), "kind");
  EXPECT_EQ(f.GroupedFooterText(), "end");
  f.UnGroup();
  EXPECT_EQ(f.ReadCellText(1, f.RowCount() - 1), "end");

  // Contracting a group leaves its rows out of the footer total.
  TProStringGrid t;
  GroupTwoByTwo(t);
  // The footer row is added after grouping, so it belongs to no group.
  t.SetRowCount(t.RowCount() + 1);
  t.FloatingFooter.Visible = true;
  t.FloatingFooter.CalculateHiddenRows = false;
  const int footer = t.RowCount() - 1;
  // The 1 makes the cell show the column's total. The header titles x and y add nothing to it, so
  // 1 + 2 + 3 + 4 gives 10.00.
  t.GetCellProperties(1, footer)->CalcKind = 1;
  t.UpdateFooterCalc(-1);
  EXPECT_EQ(t.ReadCellText(1, footer), "10.00");
  t.ContractNode(1);
  // The footer has moved up by the two hidden rows, so its row is worked out again. What is left
  // is 3 + 4.
  EXPECT_EQ(t.ReadCellText(1, t.RowCount() - 1), "7.00");
  t.ExpandAll();
  EXPECT_EQ(t.ReadCellText(1, t.RowCount() - 1), "10.00");
}

// What a node row records, the hidden rows it leaves, the row-select option kept over an
// expand, the borders of header and summary rows, and a control placed in a node's row.
TEST(Grouping, NodeRecordsHiddenRowsAndCellControls) {
  Shown s;
  GroupTwoByTwo(s.grid);  // header x at 1 over 2-3, header y at 4 over 5-6
  for (int row : {1, 4}) {
    const TCellGraphic* n = s.grid.GetCellGraphic(0, row);
    ASSERT_NE(n, nullptr) << row;
    EXPECT_EQ(n->CellType, ctNode);
    EXPECT_EQ(n->CellIndex, 3) << row;  // the span, header included
    EXPECT_FALSE(n->CellBoolean);
    EXPECT_EQ(n->CellAngle, row);  // the display row it was made at
    EXPECT_EQ(n->CellHAlign, haBeforeText);
    EXPECT_EQ(n->CellVAlign, vaCenter);
    for (int r = row; r < row + 3; ++r) EXPECT_EQ(s.grid.CellPropertiesOrNull(0, r)->NodeLevel, 1) << r;
  }
  // A child of the viewport, so it is placed in viewport coordinates. Declared after s, it is
  // destroyed before its parent, which would otherwise delete an object on the stack.
  QLabel control(QStringLiteral("ctl"), s.grid.viewport());
  control.hide();
  s.grid.CellControls.push_back({1, 6, &control});
  s.grid.UpdateCellControls();
  EXPECT_TRUE(control.isVisible());
  EXPECT_EQ(control.geometry().topLeft(), s.grid.UnclippedCellRect(1, 6).topLeft());

  // A click on the glyph of y contracts it: its rows become hidden items, the control goes.
  const QRect cell = s.grid.UnclippedCellRect(0, 4);
  const QPoint glyph(cell.left() + s.grid.CellNode.NodeIndent() / 2 + 2, cell.center().y());
  QTest::mouseClick(s.vp(), Qt::LeftButton, {}, glyph);
  EXPECT_TRUE(s.grid.GetCellGraphic(0, 4)->CellBoolean);
  EXPECT_FALSE(control.isVisible());
  std::vector<int> idx;
  for (const TGridItem& item : s.grid.HiddenRowItems()) idx.push_back(item.Idx);
  EXPECT_EQ(idx, std::vector<int>({5, 6}));
  // A row inserted above moves the hidden rows down with it.
  s.grid.InsertRowShiftItems(1);
  idx.clear();
  for (const TGridItem& item : s.grid.HiddenRowItems()) idx.push_back(item.Idx);
  EXPECT_EQ(idx, std::vector<int>({6, 7}));

  // Expanding with goRowSelect keeps the option and the current row; the control is back where
  // its row now shows.
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goRowSelect);
  s.grid.SetRow(3);
  s.grid.ExpandNode(5);
  EXPECT_TRUE(s.grid.GridOptions() & grid::goRowSelect);
  EXPECT_EQ(s.grid.Row(), 3);
  EXPECT_EQ(s.grid.ReadCellText(1, 7), "4");
  EXPECT_TRUE(control.isVisible());
  // The control was entered for row 6 and now shows at row 7, so its entry moved with the row
  // through the insert and the expand.
  EXPECT_EQ(control.geometry().topLeft(), s.grid.UnclippedCellRect(1, 7).topLeft());

  // Header rows are underlined, summary rows lined above, data rows untouched unless the
  // border event says otherwise.
  s.grid.Grouping.HeaderUnderline = true;
  s.grid.Grouping.HeaderLineWidth = 3;
  s.grid.Grouping.SummaryLine = true;
  s.grid.MarkSummaryRow(7);
  // Acts on row 3, a plain data row, and so shows that the event can give a border to a row that
  // has none.
  s.grid.OnGetCellBorder = [](TProStringGrid*, int row, int, QPen& pen, TCellBorders& borders) {
    if (row == 3) {
      borders = cbLeft;
      pen = QPen(Qt::red);
    }
  };
  struct BorderCase {
    int col, row;
    TCellBorders borders;
    int width;
  };
  for (const BorderCase& c : std::vector<BorderCase>{{1, 2, cbBottom, 3}, {1, 7, cbTop, 2}, {0, 2, 0, 1}, {1, 3, cbLeft, 1}, {1, 4, 0, 1}}) {
    QPen pen;
    TCellBorders borders = 0;
    s.grid.GetCellBorder(c.col, c.row, pen, borders);
    EXPECT_EQ(borders, c.borders) << c.col << "," << c.row;
    // The pen's width is checked just where a border is drawn.
    if (c.borders) {
      EXPECT_EQ(pen.width(), c.width) << c.row;
    }
  }
}

// A footer row stays out of the groups however the footer was switched on, and a sort called on
// a grouped grid sorts inside the groups, so ungrouping gives every row back.
TEST(Grouping, FooterStaysOutAndSortsKeepTheGroups) {
  for (bool bySetter : {false, true}) {
    TProStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(6);
    Fill(g, 1, {"a", "b", "a", "b"});
    Fill(g, 2, {"1", "2", "3", "4"});
    if (bySetter) g.FloatingFooter.SetVisible(true);
    else g.FloatingFooter.Visible = true;
    g.WriteCellText(2, 5, "tot");
    g.Grouping.Summary = true;
    g.Group(1);
    // a: header, 1, 3, summary; b: header, 2, 4, summary; the footer last.
    ASSERT_EQ(g.RowCount(), 10) << bySetter;
    EXPECT_EQ(g.NodeCount(), 2);
    EXPECT_FALSE(g.IsNodeRow(9));
    EXPECT_EQ(g.ReadCellText(1, 9), "tot");
    // Column 1 now holds the numbers. A sort across the whole grid would mix the groups; here 3
    // and 1 stay under a, and 4 and 2 under b, with summaries and footer in place.
    g.SortByColumn(1, false);
    EXPECT_EQ(Column(g, 1), QStringList({"a", "3", "1", "", "b", "4", "2", "", "tot"})) << bySetter;
    g.UnGroup();
    // The footer row has no text in the restored column, as it belonged to no group.
    EXPECT_EQ(Column(g, 1), QStringList({"a", "a", "b", "b", ""})) << bySetter;
    EXPECT_EQ(Column(g, 2), QStringList({"3", "1", "4", "2", "tot"})) << bySetter;
  }
}

// A click on a fixed column's header sorts only with SortSettings.FixedCols.
TEST(Sorting, FixedColumnHeaderSortsWhenAllowed) {
  for (bool fixedCols : {false, true}) {
    Shown s;
    s.grid.SetRowCount(4);
    Fill(s.grid, 0, {"b", "c", "a"});
    s.grid.SortSettings.Show = true;
    s.grid.SortSettings.FixedCols = fixedCols;
    s.grid.SortSettings.Column = -1;  // nothing sorted yet
    // Column 0 is the fixed column, whose heading takes part in click sorting just when FixedCols
    // is on.
    s.ClickHeader(0);
    EXPECT_EQ(Column(s.grid, 0), fixedCols ? QStringList({"a", "b", "c"}) : QStringList({"b", "c", "a"})) << fixedCols;
  }
}

// Grouped under a filter, a click on a header sorts each group's shown rows among themselves:
// the rows the filter left out still count in the groups' spans, so a range taken from a span
// alone reached into the next group and carried books across.
TEST(Grouping, HeaderClickUnderAFilterKeepsBooksInTheirGroups) {
  for (bool indexed : {false, true}) {
    Shown s;
    s.grid.SetColCount(4);
    s.grid.SetRowCount(7);
    s.grid.WriteCellText(1, 0, "书名");
    s.grid.WriteCellText(2, 0, "价格");
    s.grid.WriteCellText(3, 0, "类别");
    Fill(s.grid, 1, {"西游记", "史记", "水浒传", "三国志", "聊斋", "汉书"});
    Fill(s.grid, 2, {"40", "20", "30", "35", "50", "25"});
    Fill(s.grid, 3, {"小说", "史书", "小说", "史书", "小说", "史书"});
    s.grid.SortSettings.Show = true;
    s.grid.SortSettings.IndexShow = indexed;
    // Hides 史记 at 20 and 汉书 at 25, so 史书 has three rows and shows one.
    s.grid.Filter = {TFilterData{2, ">=30"}};
    // Active before Group, so the groups are built while two of their books are hidden.
    s.grid.SetFilterActive(true);
    s.grid.Group(3);
    // 史书 shows 三国志 alone (史记 and 汉书 filtered out), 小说 shows three books.
    ASSERT_EQ(Column(s.grid, 1), QStringList({"史书", "三国志", "小说", "西游记", "水浒传", "聊斋"})) << indexed;
    // The grouped column stood to the right of this one, so 价格 is still column 2. Ascending, 小说
    // reads 30, 40, 50.
    s.ClickHeader(2);  // 价格
    EXPECT_EQ(Column(s.grid, 1), QStringList({"史书", "三国志", "小说", "水浒传", "西游记", "聊斋"})) << indexed;
    s.ClickHeader(2);
    EXPECT_EQ(Column(s.grid, 1), QStringList({"史书", "三国志", "小说", "聊斋", "西游记", "水浒传"})) << indexed;
    // The filter goes first, so that all six books are shown and can be read after ungrouping.
    s.grid.SetFilterActive(false);
    s.grid.UnGroup();
    // Keyed by title, the map shows a lost book as well as one that came back with the other
    // group's 类别.
    std::map<QString, QString> kinds;
    for (int r = 1; r < s.grid.RowCount(); ++r) kinds[s.grid.ReadCellText(1, r)] = s.grid.ReadCellText(3, r);
    const std::map<QString, QString> want{{"西游记", "小说"}, {"史记", "史书"}, {"水浒传", "小说"},
                                          {"三国志", "史书"}, {"聊斋", "小说"}, {"汉书", "史书"}};
    EXPECT_EQ(kinds, want) << indexed;
  }
}
