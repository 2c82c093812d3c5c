/*
 * Google Test cases drive the grid's cell storage, merging, hidden rows, inserted and removed rows
 * and columns, undo log, settings objects and list helpers by direct calls, with no window shown.
 * A test builds its own objects, sizes the grid where it needs a known extent, changes it and
 * reads it back through the public calls. The texts often name the cell they were first written
 * to, so a later read shows which data has moved where.
 */
#include <gtest/gtest.h>

#include "stringgrid/ProGrid.h"
#include "stringgrid/controls/PsgUni.h"

using namespace stringgrid;

namespace {

// Labels a cell with its own column and row, so column 0, row 6 gets "0:6". Set the row and column
// counts first: the loops cover just the cells that exist at the time of the call.
void Fill(TProStringGrid& g) {
  for (int r = 0; r < g.RowCount(); ++r) {
    for (int c = 0; c < g.ColCount(); ++c) g.WriteCellText(c, r, QString("%1:%2").arg(c).arg(r));
  }
}

}  // namespace

TEST(CellModel, MergedAreaReadsItsBase) {
  TProStringGrid g;
  g.SetColCount(4);
  g.SetRowCount(4);
  g.WriteCellText(1, 1, "base");
  g.WriteCellText(2, 2, "covered");
  // Arguments are column, row, width and height, so the block covers columns 1-2 of rows 1-2 with
  // its base at (1, 1).
  g.MergeCells(1, 1, 2, 2);
  EXPECT_TRUE(g.IsBaseCell(1, 1));
  EXPECT_TRUE(g.IsCoveredCell(2, 2));
  EXPECT_EQ(g.BaseCell(2, 2), QPoint(1, 1));
  EXPECT_EQ(g.ReadCellText(2, 2), "base");
  EXPECT_EQ(g.CellSpan(2, 1), QPoint(1, 1));
  // A write to a covered cell is redirected to the base. The covered cell's own text stays stored
  // underneath, which the raw read shows and the split below relies on.
  g.WriteCellText(2, 1, "new");
  EXPECT_EQ(g.ReadRawCellText(1, 1), "new");
  EXPECT_EQ(g.ReadRawCellText(2, 2), "covered");
  EXPECT_EQ(g.MergedCellRect(2, 2).size(), QSize(g.ColWidths(1) + g.ColWidths(2), g.RowHeights(1) + g.RowHeights(2)));
  // Splitting works from a covered cell too; the caller need not find the base first.
  g.SplitCells(2, 2);
  EXPECT_EQ(g.ReadCellText(2, 2), "covered");
  // A block of one cell is no merge, so nothing is marked.
  g.MergeCells(0, 0, 1, 1);
  EXPECT_FALSE(g.IsMergedCell(0, 0));
}

TEST(CellModel, OutsideTheGridReadsEmptyAndDropsWrites) {
  TProStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(2);
  g.WriteCellText(5, 5, "x");
  g.WriteCellText(-1, 0, "x");
  EXPECT_EQ(g.ReadCellText(5, 5), "");
  EXPECT_EQ(g.ReadCellText(0, -3), "");
  // Properties outside the grid come back as null, so callers with unchecked indexes must test the
  // pointer.
  EXPECT_EQ(g.GetCellProperties(9, 9), nullptr);
  g.MergeCells(1, 1, 5, 5);  // clipped at the grid's edge
  EXPECT_EQ(g.ReadCellText(1, 1), "");
}

TEST(CellModel, DisplayTextEventStopsAtTheEventRowLimit) {
  TProStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(3);
  g.WriteCellText(1, 1, "a");
  g.WriteCellText(1, 2, "b");
  g.OnGetDisplText = [](TBaseGrid*, int, int, QString& v) { v = "<" + v + ">"; };
  EXPECT_EQ(g.ReadCellText(1, 1), "<a>");
  EXPECT_EQ(g.EventRowLimit(), 3);
  // The limit is exclusive: with 2, rows 0 and 1 get the event and row 2 shows its stored "b".
  g.SetEventRowLimit(2);
  EXPECT_EQ(g.ReadCellText(1, 2), "b");
  // A new row count is the new limit: the row gets its events again.
  g.SetRowCount(4);
  EXPECT_EQ(g.EventRowLimit(), 4);
  EXPECT_EQ(g.ReadCellText(1, 2), "<b>");
}

TEST(UndoLog, KeepsNewestAndUndoesGroups) {
  TProStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(3);
  TProGridUndoRedo log;
  log.SetMaxLevel(3);
  g.SetUndoRedo(&log);
  // Records 0>1, 1>2, 2>3 and 3>4. With room for three, the oldest goes, so the front entry is 1>2
  // and its Value, the new text, is "2".
  for (int i = 1; i <= 4; ++i) log.AddChange(1, 1, QString::number(i - 1), QString::number(i));
  ASSERT_EQ(log.Items().size(), 3u);
  EXPECT_EQ(log.Items().front().Value, "2");
  EXPECT_EQ(log.Level(), 3);

  TProGridUndoRedo group;
  g.SetUndoRedo(&group);
  g.WriteCellText(1, 1, "x");
  g.WriteCellText(2, 2, "y");
  group.StartSequence();
  // AddChange records a change without making it, hence the two writes above. The group holds four
  // items: the two changes plus its start and end marks, and one Undo takes back the lot.
  group.AddChange(1, 1, "", "x");
  group.AddChange(2, 2, "", "y");
  group.EndSequence();
  EXPECT_EQ(group.Items().size(), 4u);
  group.Undo();
  EXPECT_EQ(g.ReadCellText(1, 1), "");
  EXPECT_EQ(g.ReadCellText(2, 2), "");
  EXPECT_FALSE(group.CanUndo());
  group.Redo();
  EXPECT_EQ(g.ReadCellText(1, 1), "x");
  EXPECT_EQ(g.ReadCellText(2, 2), "y");
}

TEST(HiddenRows, MappingAndReturn) {
  TProStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(10);
  Fill(g);
  // The merge sits on row 4, the colour on row 5 and the height on row 3, all inside the range
  // hidden below, so each has to survive the round trip.
  g.MergeCells(1, 4, 2, 1);
  g.GetCellProperties(0, 5)->BrushColor = clRed;
  g.SetRowHeights(3, 40);
  g.HideRows(3, 5);
  EXPECT_EQ(g.RowCount(), 7);
  // Shown row 3 is real row 6, as real rows 3 to 5 are skipped; DisplRowIndex maps back the other
  // way.
  EXPECT_EQ(g.RealRowIndex(3), 6);
  EXPECT_EQ(g.DisplRowIndex(6), 3);
  EXPECT_EQ(g.ReadCellText(0, 3), "0:6");
  g.HideRows(3, 5);  // already hidden
  EXPECT_EQ(g.RowCount(), 7);
  g.UnHideRows(2, 5);  // row 2 is shown: nothing happens
  EXPECT_EQ(g.HiddenRowCount(), 3);
  g.UnHideRows(3, 5);
  EXPECT_EQ(g.RowCount(), 10);
  EXPECT_EQ(g.ReadCellText(0, 3), "0:3");
  EXPECT_EQ(g.RowHeights(3), 40);
  EXPECT_TRUE(g.IsMergedCell(2, 4));
  EXPECT_EQ(g.ReadCellText(2, 4), "1:4");
  EXPECT_EQ(g.CellPropertiesOrNull(0, 5)->BrushColor, clRed);
  // The properties object carries its own row number, which must agree with the row it returns to.
  EXPECT_EQ(g.CellPropertiesOrNull(0, 5)->OwnerRow, 5);
}

TEST(HiddenRows, StructureAboveKeepsEachRowsData) {
  TProStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(8);
  Fill(g);
  g.HideRows(5, 5);
  // Counts here are of shown rows: 7 + 2 = 9, then 8 after the removal. The hidden row's place
  // shifts along from 5 to 7 to 6, so "0:5" reappears between "0:4" and "0:6".
  g.InsertRows(2, 2);
  EXPECT_EQ(g.RowCount(), 9);
  g.RemoveRows(1, 1);
  EXPECT_EQ(g.RowCount(), 8);
  g.UnHideAllRows();
  EXPECT_EQ(g.RowCount(), 9);
  QStringList col0;
  for (int r = 0; r < g.RowCount(); ++r) col0 << g.ReadCellText(0, r);
  EXPECT_EQ(col0, QStringList({"0:0", "", "", "0:2", "0:3", "0:4", "0:5", "0:6", "0:7"}));
}

TEST(Structure, ColumnsAndClearing) {
  TProStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(3);
  Fill(g);
  g.SetColWidths(2, 90);
  g.InsertCols(1, 1);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.ReadCellText(2, 1), "1:1");
  EXPECT_EQ(g.ColWidths(3), 90);
  // Ten columns are asked for but only columns 2 and 3 remain from there, so the count is cut to
  // what exists.
  g.RemoveCols(2, 10);
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.ReadCellText(1, 1), "");
  int changed = 0;
  g.OnCellsChanged = [&](TProStringGrid*, const QRect&) { ++changed; };
  // The arguments are first row and count, not first and last: row 1 keeps its text.
  g.ClearRows(0, 1);
  EXPECT_EQ(g.ReadCellText(0, 0), "");
  EXPECT_EQ(g.ReadCellText(0, 1), "0:1");
  g.AddRow();
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_GE(changed, 2);
}

TEST(Settings, DefaultsAndCopies) {
  TProStringGrid g;
  EXPECT_TRUE(g.Navigation.CopyHTMLTagsToClipboard);
  EXPECT_TRUE(g.Navigation.AllowClipboardRowGrow);
  EXPECT_FALSE(g.Navigation.AllowClipboardShortCuts);
  EXPECT_TRUE(g.PrintSettings.UseDisplayFont);
  TNavigation n;
  n.TabAdvanceDirection = adTopBottom;
  TNavigation copy;
  copy.Assign(n);
  EXPECT_EQ(copy.TabAdvanceDirection, adTopBottom);
  EXPECT_EQ(copy.AdvanceDirection, adLeftRight);
  TMouseActions a, b;
  // Assign does not carry SizeFixedRow over, so b stays at false.
  a.SizeFixedRow = true;
  b.Assign(a);
  EXPECT_FALSE(b.SizeFixedRow);
  g.Bands.SetPrimaryLength(3);
  g.Bands.SetSecondaryLength(2);
  EXPECT_EQ(g.Bands.TotalLength(), 5);
  int fired = 0;
  TGridProgressAppearance pa;
  pa.OnChange = [&] { ++fired; };
  // Setting the value a field already holds raises no change event; only the move to 60 does.
  pa.Set(&TGridProgressAppearance::Level1Perc, 70);
  EXPECT_EQ(fired, 0);
  pa.Set(&TGridProgressAppearance::Level1Perc, 60);
  EXPECT_EQ(fired, 1);
}

TEST(SupportObjects, IntListAndWideStrings) {
  TIntList list;
  int calls = 0;
  list.SetOnChange([&](TIntList&, int, int) { ++calls; });
  list.Add(1);
  list.Add(22);
  list.Add(333);
  EXPECT_EQ(list.ToText(), "1,22,333");
  const int before = calls;
  // 9 is neither a position nor a value in the list, so nothing changes and the handler is not
  // called.
  list.Remove(9);
  EXPECT_EQ(calls, before);
  list.FromText("4,5");
  EXPECT_EQ(list.Values(), std::vector<int>({4, 5}));

  TWideStrings w;
  w.Add("a");
  w.Add("b");
  // Each item ends with a line break, the last included. Reading it back must not turn that final
  // break into an extra empty item, while two bare breaks do make two empty items.
  EXPECT_EQ(w.GetJoinedText(), "a\r\nb\r\n");
  w.SetJoinedText("a\r\nb\r\n");
  EXPECT_EQ(w.ToStringList(), QStringList({"a", "b"}));
  w.SetJoinedText("\r\n\r\n");
  EXPECT_EQ(w.Count(), 2);
  w.SetJoinedText(QString("x") + QChar(0x2028) + "y");
  EXPECT_EQ(w.ToStringList(), QStringList({"x", "y"}));
  w.SetJoinedText("a\n\nb");
  EXPECT_EQ(w.ToStringList(), QStringList({"a", "", "b"}));
  // The search ignores case, whereas Equals below tells "B" from "b".
  EXPECT_EQ(w.IndexOf("B"), 2);
  // The capacity is the count; asking for more room changes nothing.
  w.SetCapacity(50);
  EXPECT_EQ(w.GetCapacity(), 3);
  EXPECT_EQ(w.ToStringList(), QStringList({"a", "", "b"}));
  TWideStrings other;
  other.Assign(w);
  EXPECT_TRUE(other.Equals(w));
  other.Put(2, "B");
  EXPECT_FALSE(other.Equals(w));
}
