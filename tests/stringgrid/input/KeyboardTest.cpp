// The grid's keyboard: scrolling only, Home/End by rows, skipping fixed cells, appending on Down,
// the Tab walk, clipboard keys, inserting and deleting rows, disjunct selection by key, controls
// and nodes, and the changing events, each driven with real keys on a shown grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"

using namespace stringgrid;

namespace {

// A form with the grid and, next to it, a line edit to receive the focus when the grid gives it
// up. Data rows carry r1, r2 and so on in column 1, so a test can tell by the text which row moved
// where. With 5 columns and the default 10 rows the data cells run from (1, 1) to (4, 9). Both
// widgets are children of the form and are destroyed with it.
struct Keys {
  explicit Keys(int rows = 10) {
    auto* layout = new QHBoxLayout(&form);
    grid = new TProStringGrid(&form);
    // Created after the grid, it follows the grid in Qt's focus chain; the test of TabToNextAtEnd
    // depends on that order.
    after = new QLineEdit(&form);
    layout->addWidget(grid);
    layout->addWidget(after);
    form.resize(560, 330);
    grid->SetColCount(5);
    grid->SetRowCount(rows);
    for (int r = 1; r < rows; ++r) grid->WriteCellText(1, r, QStringLiteral("r%1").arg(r));
    form.show();
    // The focus takes effect only in an active window, so the form is exposed and activated before
    // setFocus. EXPECT is used because gtest's ASSERT macros return from the function and cannot
    // stand in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    grid->setFocus();
  }
  // The key goes to whatever has the focus, so with an editor open it reaches the editor and not
  // the grid. A test that wants the grid to get the key must give the focus back first.
  void Key(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, static_cast<Qt::Key>(key), mods); }
  void At(int col, int row) { grid->FocusCell(col, row); }
  QPoint Cell() const { return QPoint(grid->Col(), grid->Row()); }
  QWidget form;
  TProStringGrid* grid;
  QLineEdit* after;
};

}  // namespace

// The cases form one run, each starting from the top row the last one left. If 10 rows were
// visible, the top row would go 11, 12, 11, 30, 1, and the final Up would stay at 1, the first row
// below the header.
TEST(Keyboard, MoveScrollOnlyScrollsWithoutMovingTheCell) {
  Keys k(40);
  k.grid->Navigation.MoveScrollOnly = true;
  k.At(2, 3);
  const int page = k.grid->VisibleRowCount();
  struct Case {
    int key;
    int top;
  } cases[] = {{Qt::Key_PageDown, 1 + page}, {Qt::Key_Down, 2 + page}, {Qt::Key_Up, 1 + page},
               {Qt::Key_End, 40 - page},     {Qt::Key_Home, 1},          {Qt::Key_Up, 1}};
  for (const Case& c : cases) {
    k.Key(c.key);
    EXPECT_EQ(k.grid->TopRow(), c.top) << c.key;
    EXPECT_EQ(k.Cell(), QPoint(2, 3)) << c.key;
  }
  // Sideways keys are not turned into scrolling: Right still moves the cell.
  k.Key(Qt::Key_Right);
  EXPECT_EQ(k.Cell(), QPoint(3, 3));
}

// The same two keys run along the row or along the column, depending on HomeEndKey; the other
// coordinate is kept.
TEST(Keyboard, HomeEndByRowsAndColumns) {
  Keys k;
  k.At(3, 5);
  k.Key(Qt::Key_Home);
  EXPECT_EQ(k.Cell(), QPoint(1, 5));  // first column by default
  k.grid->Navigation.HomeEndKey = heFirstLastRow;
  k.At(3, 5);
  k.Key(Qt::Key_End);
  EXPECT_EQ(k.Cell(), QPoint(3, 9));
  k.Key(Qt::Key_Home);
  EXPECT_EQ(k.Cell(), QPoint(3, 1));
  k.grid->SetFixedFooters(1);
  // With one footer row, row 9 is out of reach and End stops at row 8.
  k.Key(Qt::Key_End);
  EXPECT_EQ(k.Cell(), QPoint(3, 8));
}

TEST(Keyboard, SkipFixedCellsAndFooters) {
  Keys k;
  // The handler adds columns 2 and 3 to the fixed cells and keeps the answer it was given for the
  // others, so the header row and column stay fixed.
  k.grid->OnIsFixedCell = [](TProStringGrid*, int col, int, bool& fixed) { fixed = fixed || col == 2 || col == 3; };
  k.At(1, 2);
  // Columns 2 and 3 are jumped in one key press, from 1 to 4, and the same way back.
  k.Key(Qt::Key_Right);
  EXPECT_EQ(k.Cell(), QPoint(4, 2));
  k.Key(Qt::Key_Left);
  EXPECT_EQ(k.Cell(), QPoint(1, 2));
  // Without SkipFixedCells the key stops at the fixed cell, which may not become current.
  k.grid->Navigation.SkipFixedCells = false;
  k.Key(Qt::Key_Right);
  EXPECT_EQ(k.Cell(), QPoint(1, 2));
  k.grid->Navigation.SkipFixedCells = true;
  // Nothing past the fixed cells: the cell stays.
  k.grid->SetFixedRightCols(1);
  // Column 4 is now fixed as well, so columns 2 to 4 offer no place to land and the key has no
  // effect.
  k.At(1, 2);
  k.Key(Qt::Key_Right);
  EXPECT_EQ(k.Cell(), QPoint(1, 2));
  // Of the rows up to 9 the last two become footers, which makes row 7 the last one Down can
  // reach.
  k.grid->SetFixedFooters(2);
  k.At(1, 7);
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.Cell(), QPoint(1, 7));
}

// Down on the last row asks OnCanAddRow first. A refusal leaves 10 rows; once allowed, the row is
// appended, becomes current, and OnAutoAddRow gets its index, 10.
TEST(Keyboard, AppendOnArrowDown) {
  Keys k;
  k.grid->Navigation.AppendOnArrowDown = true;
  std::vector<int> added;
  bool allow = false;
  k.grid->OnCanAddRow = [&](TProStringGrid*, bool& can) { can = allow; };
  k.grid->OnAutoAddRow = [&](TProStringGrid*, int row) { added.push_back(row); };
  k.At(2, 9);
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.grid->RowCount(), 10);
  allow = true;
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.grid->RowCount(), 11);
  EXPECT_EQ(k.Cell(), QPoint(2, 10));
  EXPECT_EQ(added, std::vector<int>{10});
  EXPECT_EQ(k.grid->ReadCellText(1, 10), "");
}

// A fixed footer row stays last with its texts: the row is added above it.
TEST(Keyboard, AppendOnArrowDownKeepsTheFixedFooter) {
  // Row 4 is the footer, so row 3 is the last data row and Down there counts as Down on the last
  // row.
  Keys k(5);
  k.grid->Navigation.AppendOnArrowDown = true;
  k.grid->WriteCellText(1, 4, "TOTAL");
  k.grid->SetFixedFooters(1);
  k.At(1, 3);
  k.Key(Qt::Key_Down);
  ASSERT_EQ(k.grid->RowCount(), 6);
  QStringList column;
  for (int r = 1; r < 6; ++r) column << k.grid->ReadCellText(1, r);
  EXPECT_EQ(column, (QStringList{"r1", "r2", "r3", "", "TOTAL"}));
  EXPECT_EQ(k.Cell(), QPoint(1, 4));
  // The current row is now the empty row 4, just above the footer. Down appends again although
  // that row is blank, and TOTAL moves from row 5 to row 6.
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.grid->ReadCellText(1, 6), "TOTAL");
  EXPECT_EQ(k.Cell(), QPoint(1, 5));
}

// Down on the last book of the last group, or on the group's header while it is contracted,
// adds the row to that group after its own last book: its node grows by one, no book is
// blanked, and contracting the node takes the new row along.
TEST(Keyboard, AppendOnArrowDownJoinsTheLastGroup) {
  // Books r1 and r2 are in group A, r3 to r5 in group B. Grouping puts a node row before each
  // group: A's node at row 1, its books at 2 and 3, B's node at 4, its books at 5 to 7. A node's
  // span counts its own row, hence 4 for B.
  for (const bool contracted : {false, true}) {
    SCOPED_TRACE(contracted ? "contracted" : "expanded");
    Keys k(6);
    k.grid->Navigation.AppendOnArrowDown = true;
    for (int r = 1; r < 6; ++r) k.grid->WriteCellText(2, r, r < 3 ? "A" : "B");
    // The rows are already in group order, and without the sort they keep the order in which they
    // were written.
    k.grid->SortSettings.AutoSortForGrouping = false;
    k.grid->Group(2);
    ASSERT_TRUE(k.grid->IsNodeRow(4));
    ASSERT_EQ(k.grid->NodeSpan(4), 4);
    // Taken before the node is contracted, since contracting lowers RowCount. Both runs can then
    // be checked against the same expanded numbers.
    const int last = k.grid->RowCount() - 1;  // 7: r5
    if (contracted) {
      const QRect glyph = k.grid->UnclippedCellRect(0, 4);
      // Half an indent plus 2 pixels from the cell's left edge falls on the glyph of a first-level
      // node.
      QTest::mouseClick(k.grid->viewport(), Qt::LeftButton, {},
                        QPoint(glyph.left() + k.grid->CellNode.NodeIndent() / 2 + 2, glyph.center().y()));
      ASSERT_TRUE(k.grid->IsContractedNode(4));
      k.At(1, 4);
    } else {
      k.At(1, last);
    }
    k.Key(Qt::Key_Down);
    // Nine rows in both runs: the 8 of the expanded grid plus the new one. In the contracted run
    // this also means that Down has opened the node, as its books count again.
    ASSERT_EQ(k.grid->RowCount(), last + 2);
    EXPECT_EQ(k.Cell(), QPoint(1, last + 1));
    // The span goes from 4 to 5 and the new row names row 4 as its parent, so the row belongs to
    // the group and does not merely stand below it.
    EXPECT_EQ(k.grid->NodeSpan(4), 5);
    EXPECT_EQ(k.grid->ParentNodeRow(last + 1), 4);
    QStringList books;
    for (int r = 5; r < k.grid->RowCount(); ++r) books << k.grid->ReadCellText(1, r);
    EXPECT_EQ(books, (QStringList{"r3", "r4", "r5", ""}));
    k.grid->ContractNode(4);
    EXPECT_EQ(k.grid->RowCount(), 5);  // header, A's node and its two rows, B's node
  }
}

// The walk covers the data cells from (1, 1) to (4, 9). Left to right, it leaves column 4 for
// column 1 of the next row, and (4, 9) wraps to (1, 1); top to bottom, it leaves row 9 for row 1
// of the next column. Backwards each step is reversed, so (2, 1) goes to (1, 9).
TEST(Keyboard, TabWalk) {
  Keys k;
  k.grid->SetGridOptions(k.grid->GridOptions() | grid::goTabs);
  struct Case {
    TAdvanceDirection dir;
    bool back;
    QPoint from, to;
  } cases[] = {
      {adLeftRight, false, {2, 3}, {3, 3}}, {adLeftRight, false, {4, 3}, {1, 4}},
      {adLeftRight, false, {4, 9}, {1, 1}}, {adLeftRight, true, {1, 1}, {4, 9}},
      {adLeftRight, true, {3, 3}, {2, 3}},  {adTopBottom, false, {2, 3}, {2, 4}},
      {adTopBottom, false, {2, 9}, {3, 1}}, {adTopBottom, true, {2, 1}, {1, 9}},
  };
  for (const Case& c : cases) {
    k.grid->Navigation.TabAdvanceDirection = c.dir;
    k.At(c.from.x(), c.from.y());
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    k.Key(c.back ? Qt::Key_Backtab : Qt::Key_Tab, c.back ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(k.Cell(), c.to) << c.dir << c.back << c.from.x() << "," << c.from.y();
  }

  // A handler that changes the key stops the walk.
  k.grid->Navigation.TabAdvanceDirection = adLeftRight;
  // The key code comes by reference, and setting it to 0 takes Tab away from the grid before it
  // acts.
  k.grid->OnKeyDown = [](TProStringGrid*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Tab) key = 0;
  };
  k.At(2, 2);
  k.Key(Qt::Key_Tab);
  EXPECT_EQ(k.Cell(), QPoint(2, 2));
  // The handler has to go, or it would swallow the Tab keys sent below.
  k.grid->OnKeyDown = nullptr;

  // With AlwaysEdit the editor opens on the new cell.
  k.grid->SetGridOptions(k.grid->GridOptions() | grid::goEditing);
  k.grid->Navigation.AlwaysEdit = true;
  k.At(2, 2);
  k.Key(Qt::Key_Tab);
  EXPECT_EQ(k.Cell(), QPoint(3, 2));
  EXPECT_TRUE(k.grid->EditMode());
  // So does an arrow key, but never on a check box.
  k.grid->CancelEdit();
  // Key sends to the focused widget, so the grid takes the focus back after the editor closes;
  // otherwise the arrow might not reach the grid.
  k.grid->setFocus();
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.Cell(), QPoint(3, 3));
  EXPECT_TRUE(k.grid->EditMode());
  k.grid->CancelEdit();
  // The check box sits one row below the current cell, where the next Down lands.
  k.grid->AddCheckBox(3, 4, false);
  k.grid->setFocus();
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.Cell(), QPoint(3, 4));
  EXPECT_FALSE(k.grid->EditMode());
  k.grid->Navigation.AlwaysEdit = false;
  k.grid->CancelEdit();

  // Past the last cell the focus moves on.
  k.grid->Navigation.TabToNextAtEnd = true;
  k.grid->setFocus();
  // This is the cell from which the walk wrapped to (1, 1) above; with TabToNextAtEnd the same key
  // hands the focus to the line edit instead.
  k.At(4, 9);
  k.Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), k.after);
}

// Each shortcut is tried in both its forms: Ctrl+C and Ctrl+Insert copy, Ctrl+X and Shift+Delete
// cut, Ctrl+V and Shift+Insert paste.
TEST(Keyboard, ClipboardShortcuts) {
  Keys k;
  k.grid->WriteCellText(2, 2, "cell");
  k.At(2, 2);
  // A known text is put on the clipboard first, so that finding it unchanged proves that no copy
  // took place.
  QApplication::clipboard()->setText("before");
  k.Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");  // off by default

  k.grid->Navigation.AllowClipboardShortCuts = true;
  bool allow = false;
  // The handler overwrites the permission, so it can refuse a copy even with the shortcuts
  // allowed.
  k.grid->OnClipboardCopy = [&](TProStringGrid*, bool& a) { a = allow; };
  k.Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  allow = true;
  k.Key(Qt::Key_Insert, Qt::ControlModifier);
  // Trimmed so that white space around the copied text does not matter.
  EXPECT_EQ(QApplication::clipboard()->text().trimmed(), "cell");

  k.grid->SetGridOptions(k.grid->GridOptions() | grid::goEditing);
  // The cut must both empty the cell and leave its text on the clipboard, as the paste into (3, 4)
  // takes it from there.
  k.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(k.grid->ReadCellText(2, 2), "");
  k.At(3, 4);
  k.Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(k.grid->ReadCellText(3, 4), "cell");
  k.At(3, 4);
  k.Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(k.grid->ReadCellText(3, 4), "");
  k.At(1, 5);
  k.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(k.grid->ReadCellText(1, 5), "cell");
  // goEditing is on, yet Ctrl+V was handled as a paste and did not open the editor.
  EXPECT_FALSE(k.grid->EditMode());
}

// By default the new row takes the place of the current one: inserting at row 3 leaves row 3 blank
// and moves r3 to row 4. With pInsertAfter the row goes below, so from row 5 it lands at 6 and
// becomes current. OnAutoInsertRow reports the index of the new row, hence 3 and 6.
TEST(Keyboard, InsertAndDeleteRows) {
  Keys k;
  k.At(1, 3);
  k.Key(Qt::Key_Insert);
  k.Key(Qt::Key_Delete);
  EXPECT_EQ(k.grid->RowCount(), 10);  // both off by default

  k.grid->Navigation.AllowInsertRow = true;
  k.grid->Navigation.AllowDeleteRow = true;
  std::vector<int> inserted, deleted;
  k.grid->OnAutoInsertRow = [&](TProStringGrid*, int r) { inserted.push_back(r); };
  k.grid->OnAutoDeleteRow = [&](TProStringGrid*, int r) { deleted.push_back(r); };
  k.Key(Qt::Key_Insert);
  EXPECT_EQ(k.grid->ReadCellText(1, 3), "");
  EXPECT_EQ(k.grid->ReadCellText(1, 4), "r3");
  k.grid->Navigation.InsertPosition = pInsertAfter;
  k.At(1, 5);
  k.Key(Qt::Key_Insert);
  EXPECT_EQ(k.grid->ReadCellText(1, 6), "");
  EXPECT_EQ(k.Cell(), QPoint(1, 6));
  EXPECT_EQ(inserted, (std::vector<int>{3, 6}));

  bool can = false;
  k.grid->OnCanInsertRow = [&](TProStringGrid*, int, bool& c) { c = can; };
  k.grid->OnCanDeleteRow = [&](TProStringGrid*, int, bool& c) { c = can; };
  k.Key(Qt::Key_Insert);
  k.Key(Qt::Key_Delete);
  // Ten rows plus the two inserted; both refusals leave that count alone.
  EXPECT_EQ(k.grid->RowCount(), 12);
  can = true;
  k.At(1, 4);
  k.Key(Qt::Key_Delete);
  EXPECT_EQ(k.grid->RowCount(), 11);
  // Row 4 held r3, pushed there by the first insertion. Deleting it brings r4 up from row 5.
  EXPECT_EQ(k.grid->ReadCellText(1, 4), "r4");
  EXPECT_EQ(deleted, std::vector<int>{4});

  // The only data row is cleared; no data row: nothing.
  k.grid->SetRowCount(2);
  // Two rows are the header and one data row. Delete empties that row and keeps it, so the grid
  // still has a place for the current cell.
  k.grid->WriteCellText(1, 1, "last");
  k.At(1, 1);
  k.Key(Qt::Key_Delete);
  EXPECT_EQ(k.grid->RowCount(), 2);
  EXPECT_EQ(k.grid->ReadCellText(1, 1), "");
}

// A move is announced by row or column first and by cell after that. OnCellChanging passes rows
// before columns, while the log writes the column first to match QPoint.
TEST(Keyboard, ChangingEventsCanRefuse) {
  Keys k;
  QStringList order;
  bool allow = true;
  k.grid->OnRowChanging = [&](TProStringGrid*, int from, int to, bool& a) {
    order << QStringLiteral("row %1>%2").arg(from).arg(to);
    a = a && allow;
  };
  k.grid->OnColChanging = [&](TProStringGrid*, int from, int to, bool&) { order << QStringLiteral("col %1>%2").arg(from).arg(to); };
  k.grid->OnCellChanging = [&](TProStringGrid*, int, int, int nr, int nc, bool&) { order << QStringLiteral("cell %1,%2").arg(nc).arg(nr); };
  k.At(2, 2);
  // Clears whatever placing the cell has logged, so the list holds just the key's own events.
  order.clear();
  k.Key(Qt::Key_Down);
  EXPECT_EQ(order, (QStringList{"row 2>3", "cell 2,3"}));
  order.clear();
  allow = false;
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.Cell(), QPoint(2, 3));
  // The click would change both column and row. The refusal of the row rejects the whole move, so
  // the column does not change either.
  QTest::mouseClick(k.grid->viewport(), Qt::LeftButton, {}, k.grid->UnclippedCellRect(3, 6).center());
  EXPECT_EQ(k.Cell(), QPoint(2, 3));
  order.clear();
  k.Key(Qt::Key_Right);
  // The row stays the same, so OnRowChanging is not asked and its refusal does not hold back a
  // sideways move.
  EXPECT_EQ(order, (QStringList{"col 2>3", "cell 3,3"}));
  EXPECT_EQ(k.Cell(), QPoint(3, 3));
}

// A plain arrow drops the old marks and marks the row it reaches. Shift+arrow keeps them and
// extends, giving rows 3 to 5, after which a plain Down leaves row 6 alone.
TEST(Keyboard, DisjunctRowsByKey) {
  Keys k;
  k.grid->MouseActions.DisjunctRowSelect = true;
  k.grid->SetGridOptions(k.grid->GridOptions() | grid::goRangeSelect);
  k.At(1, 2);
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.grid->SelectedRows(), std::vector<int>{3});
  k.Key(Qt::Key_Down, Qt::ShiftModifier);
  k.Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(k.grid->SelectedRowCount(), 3);
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.grid->SelectedRows(), std::vector<int>{6});
  // Space toggles the mark of the current row: row 6 was the one marked row, so none is left.
  k.Key(Qt::Key_Space);
  EXPECT_EQ(k.grid->SelectedRowCount(), 0);
  k.Key(Qt::Key_A, Qt::ControlModifier);
  // Nine is the number of data rows; the header is not marked.
  EXPECT_EQ(k.grid->SelectedRowCount(), 9);
}

TEST(Keyboard, SpaceOnControlsAndNodes) {
  Keys k;
  k.grid->AddCheckBox(2, 2, false);
  // Lets the test see through IsRowModified that ticking the box by key counts as a change to the
  // row.
  k.grid->ShowModified.Enabled = true;
  std::vector<int> clicks;
  k.grid->OnCheckBoxClick = [&](TProStringGrid*, int, int row) { clicks.push_back(row); };
  k.At(2, 2);
  // Starts as the opposite of the expected answer, so a false read below must have come from the
  // grid.
  bool state = true;
  k.Key(Qt::Key_Space);  // not active: no goEditing
  ASSERT_TRUE(k.grid->GetCheckBoxState(2, 2, state));
  EXPECT_FALSE(state);
  k.grid->SetGridOptions(k.grid->GridOptions() | grid::goEditing);
  k.Key(Qt::Key_Space);
  k.grid->GetCheckBoxState(2, 2, state);
  EXPECT_TRUE(state);
  EXPECT_TRUE(k.grid->IsRowModified(2));
  EXPECT_EQ(clicks, std::vector<int>{2});
  k.grid->SetCellReadOnly(2, 2, true);
  // The cell is read-only now, so Space leaves the box ticked although goEditing is on.
  k.Key(Qt::Key_Space);
  k.grid->GetCheckBoxState(2, 2, state);
  EXPECT_TRUE(state);

  // Left contracts and Right expands the node of a row.
  k.grid->AddNode(4, 3);
  // The merged cell starts at column 1 and spans all four data columns of the node's row.
  k.grid->MergeCells(1, 4, 4, 1);
  k.At(1, 4);
  k.Key(Qt::Key_Left);
  EXPECT_TRUE(k.grid->IsNodeContracted(4));
  k.Key(Qt::Key_Right);
  EXPECT_FALSE(k.grid->IsNodeContracted(4));

  // A cell of form controls is never opened as a whole.
  k.grid->WriteCellText(3, 7, "<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"v\" WIDTH=\"40\">");
  k.At(3, 7);
  // goEditing has been on since the check box part, so it is the cell's content that keeps F2 from
  // opening an editor.
  k.Key(Qt::Key_F2);
  EXPECT_FALSE(k.grid->EditMode());
}

TEST(Keyboard, KeepHorizScrollAndEditOnDoubleClickOnly) {
  Keys k;
  k.grid->SetColCount(20);
  k.grid->SetGridOptions(k.grid->GridOptions() | grid::goRowSelect);
  k.grid->SetLeftCol(6);
  k.grid->Navigation.KeepHorizScroll = true;
  k.At(3, 3);
  // Set a second time because placing the cell in column 3 may scroll the grid. Down must then
  // keep column 6 leftmost, although the current column lies to the left of it.
  k.grid->SetLeftCol(6);
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.grid->LeftCol(), 6);
  EXPECT_EQ(k.grid->Row(), 4);

  Keys e;
  e.grid->SetGridOptions(e.grid->GridOptions() | grid::goEditing);
  e.grid->SetEditOnDblClickOnly(true);
  EXPECT_FALSE(e.grid->GridOptions() & grid::goEditing);
  e.At(2, 2);
  // Typing would open an editor if goEditing were on; the setter has removed that option, and the
  // double click below opens the editor without it.
  e.Key(Qt::Key_A);
  EXPECT_FALSE(e.grid->EditMode());
  QTest::mouseDClick(e.grid->viewport(), Qt::LeftButton, {}, e.grid->UnclippedCellRect(2, 2).center());
  EXPECT_TRUE(e.grid->EditMode());
}

// The typed letters gather into a prefix that is matched without regard to case: b finds Book at
// row 2, and box finds row 4. Backspace shortens the prefix to bo, and n then makes it bon, which
// finds bond at row 3.
TEST(Keyboard, RowLookupByTypingAndKeypadSeparator) {
  Keys k;
  // The empty first entry belongs to the header row, so list index and row number agree.
  for (int r = 1; r < 10; ++r) k.grid->WriteCellText(1, r, QStringList{"", "apple", "Book", "bond", "box", "cat", "dog", "door", "ear", "eel"}[r]);
  k.grid->Navigation.AutoGotoWhenSorted = true;
  k.grid->Navigation.AutoGotoIncremental = true;
  k.At(2, 1);
  k.Key(Qt::Key_B);
  EXPECT_EQ(k.grid->Row(), 2);
  k.Key(Qt::Key_O);
  k.Key(Qt::Key_X);
  EXPECT_EQ(k.grid->Row(), 4);
  EXPECT_EQ(k.grid->LookupText(), "box");
  k.Key(Qt::Key_Backspace);
  k.Key(Qt::Key_N);
  EXPECT_EQ(k.grid->Row(), 3);
  // Four ticks of the grid timer start a new look-up.
  for (int i = 0; i < 4; ++i) k.grid->GridTimerTick();
  EXPECT_EQ(k.grid->LookupText(), "");
  k.Key(Qt::Key_D);
  EXPECT_EQ(k.grid->Row(), 6);
  // Without incremental look-up each key starts over.
  k.grid->Navigation.AutoGotoIncremental = false;
  // The key before was d. Were the letters still gathered, the prefix would be de, which no row
  // has; starting over, e finds ear at row 8.
  k.Key(Qt::Key_E);
  EXPECT_EQ(k.grid->Row(), 8);

  Keys n;
  n.grid->SetGridOptions(n.grid->GridOptions() | grid::goEditing);
  n.grid->Navigation.ExcelStyleDecimalSeparator = true;
  n.At(2, 2);
  // The first key goes to the grid, which opens the editor and passes the focus to it; the keys
  // after it are therefore sent to the focused widget.
  QTest::keyClick(n.grid, Qt::Key_1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Period, Qt::KeypadModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(n.grid->ReadCellText(2, 2), "1.5");
}

// With 20 rows and 2 footers the last data row is 17. One notch moves 3 rows, so from 12 the cell
// goes to 15, then to 17 instead of 18, and back up to 14. OnSelectionChanged is set before the
// cell is placed, and the list shows that placing it from the program is not reported.
TEST(Keyboard, WheelStaysInTheDataRowsAndReportsTheSelection) {
  Keys k(20);
  k.grid->MouseActions.WheelIncrement = 3;
  k.grid->SetFixedFooters(2);
  std::vector<int> tops;
  k.grid->OnSelectionChanged = [&](TProStringGrid*, int, int top, int, int) { tops.push_back(top); };
  k.At(2, 12);
  const QPoint at = k.grid->UnclippedCellRect(2, 2).center();
  auto wheel = [&](int notches) {
    // Qt counts 120 units of angle delta to a wheel notch, and a negative value turns the wheel
    // down.
    QWheelEvent e(at, k.grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(k.grid->viewport(), &e);
  };
  wheel(-1);
  EXPECT_EQ(k.grid->Row(), 15);
  wheel(-1);
  EXPECT_EQ(k.grid->Row(), 17);  // the footer rows are not reached
  wheel(1);
  EXPECT_EQ(k.grid->Row(), 14);
  EXPECT_EQ(tops, (std::vector<int>{15, 17, 14}));
  // Ctrl+wheel still zooms with the wheel switched off.
  k.grid->EnableWheel = false;
  QWheelEvent z(at, k.grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(k.grid->viewport(), &z);
  // One notch up changes the zoom by minus WheelScrollLines, so the sign is opposite to that of
  // the wheel.
  EXPECT_EQ(k.grid->ZoomDelta(), -k.grid->WheelScrollLines);
  wheel(1);
  EXPECT_EQ(k.grid->Row(), 14);
}

// The visible floating footer takes the last row, 9. Neither Down nor a click may enter it, and
// the cell stays on row 8 and can still move up from there.
TEST(Keyboard, FloatingFooterRowIsNeverCurrent) {
  Keys k;
  k.grid->FloatingFooter.Visible = true;
  k.At(2, 8);
  k.Key(Qt::Key_Down);
  EXPECT_EQ(k.grid->Row(), 8);
  QTest::mouseClick(k.grid->viewport(), Qt::LeftButton, {}, k.grid->UnclippedCellRect(3, 9).center());
  EXPECT_EQ(k.grid->Row(), 8);
  k.Key(Qt::Key_Up);
  EXPECT_EQ(k.grid->Row(), 7);
}

namespace {

// Watches the keys the grid's editor hands on, and counts the walks to the first row.
class WatchingGrid : public TProStringGrid {
 public:
  // Records the key without calling the base class. GotoFirstRow below does call it, because the
  // Tab walk needs the move itself to happen.
  void EditorKeyDown(int key, Qt::KeyboardModifiers) override { keys.push_back(key); }
  void EditorKeyMessage(QKeyEvent* e) override { messages.push_back(e->key()); }
  void GotoFirstRow() override {
    ++firstRows;
    TProStringGrid::GotoFirstRow();
  }
  std::vector<int> keys, messages;
  int firstRows = 0;
};

}  // namespace

// In a row-select grid the sideways keys scroll by one column, from 3 to 4 or to 2, and leave the
// row alone. With LeftRightRowSelect on this is tried with Ctrl held, and with it off with the
// plain arrows.
TEST(Keyboard, RowSelectSidewaysKeys) {
  struct Case {
    bool leftRight;
    int key;
    Qt::KeyboardModifiers mods;
    int left;
  } cases[] = {{true, Qt::Key_Right, Qt::ControlModifier, 4}, {true, Qt::Key_Left, Qt::ControlModifier, 2},
               {false, Qt::Key_Right, {}, 4},                  {false, Qt::Key_Left, {}, 2}};
  for (const Case& c : cases) {
    Keys k;
    k.grid->SetColCount(30);
    k.grid->SetGridOptions(k.grid->GridOptions() | grid::goRowSelect);
    k.grid->Navigation.LeftRightRowSelect = c.leftRight;
    k.At(5, 4);
    // Set after the cell is placed, since focusing column 5 may itself scroll the grid.
    k.grid->SetLeftCol(3);
    k.Key(c.key, c.mods);
    EXPECT_EQ(k.grid->LeftCol(), c.left) << c.leftRight << c.key;
    EXPECT_EQ(k.grid->Row(), 4);
  }
  // Home and End by columns in a row-select grid move Col and scroll with it.
  Keys k;
  k.grid->SetColCount(30);
  k.grid->SetGridOptions(k.grid->GridOptions() | grid::goRowSelect);
  k.grid->Navigation.HomeEndKey = heFirstLastColumn;
  k.At(5, 4);
  k.Key(Qt::Key_End);
  EXPECT_EQ(k.grid->Col(), 29);
  // The last column is scrolled fully to the right: with 8 columns visible, the leftmost would be
  // 22.
  EXPECT_EQ(k.grid->LeftCol(), 30 - k.grid->VisibleColCount());
  k.Key(Qt::Key_Home);
  EXPECT_EQ(k.grid->Col(), k.grid->FirstDataCol());
  EXPECT_EQ(k.grid->LeftCol(), 1);
}

TEST(Keyboard, ControlCellsAnswerSpaceAndEnter) {
  Keys k;
  k.grid->SetColWidths(3, 150);
  k.grid->AddRadio(3, 2, true, {"一", "二", "三"}, 0);
  k.grid->AddButton(2, 3, 40, 18, "ok");
  std::vector<int> radios;
  std::vector<QPoint> buttons;
  k.grid->OnRadioClick = [&](TProStringGrid*, int, int, int index) { radios.push_back(index); };
  k.grid->OnButtonClick = [&](TProStringGrid*, int col, int row) { buttons.emplace_back(col, row); };
  k.At(3, 2);
  k.Key(Qt::Key_Space);
  EXPECT_TRUE(radios.empty());  // not active without goEditing
  k.grid->ControlLook.RadioAlwaysActive = true;
  for (int i = 0; i < 3; ++i) k.Key(Qt::Key_Space);
  // Each Space picks the next of the three choices and wraps after the last: from 0 to 1, 2 and 0
  // again. The first press, made while the cell was inactive, has not moved the choice.
  EXPECT_EQ(radios, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(k.grid->ReadCellText(3, 2), "一");
  k.grid->SetGridOptions(k.grid->GridOptions() | grid::goEditing);
  k.At(2, 3);
  k.Key(Qt::Key_Space);
  k.Key(Qt::Key_Return);
  // Space and Enter give one click each, and goEditing does not make either of them open an editor
  // on the button.
  EXPECT_EQ(buttons, (std::vector<QPoint>{{2, 3}, {2, 3}}));
  EXPECT_FALSE(k.grid->EditMode());
}

TEST(Keyboard, TabWalkEndsAndEditorKeys) {
  auto* watched = new WatchingGrid;
  Keys k;
  // The watching grid takes the old one's place in the layout, which makes it a child of the form.
  // The pointer in Keys must then be set to it, as Key and At work through that pointer.
  k.form.layout()->replaceWidget(k.grid, watched);
  delete k.grid;
  k.grid = watched;
  watched->SetColCount(5);
  watched->SetRowCount(6);
  watched->SetGridOptions(watched->GridOptions() | grid::goTabs);
  std::vector<std::pair<int, int>> updates;
  watched->OnRowUpdate = [&](TProStringGrid*, int from, int to) { updates.push_back({from, to}); };
  // Past the last cell the walk starts over at the first row.
  k.At(4, 5);
  watched->setFocus();
  k.Key(Qt::Key_Tab);
  EXPECT_EQ(k.Cell(), QPoint(1, 1));
  // The wrap goes through the virtual GotoFirstRow, so a derived grid can see it or change it.
  EXPECT_EQ(watched->firstRows, 1);
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.back().second, 1);
  // With AdvanceInsert a row is added instead, when OnCanAddRow allows it.
  watched->Navigation.AdvanceInsert = true;
  bool allow = false;
  std::vector<int> added;
  watched->OnCanAddRow = [&](TProStringGrid*, bool& can) { can = allow; };
  watched->OnAutoAddRow = [&](TProStringGrid*, int row) { added.push_back(row); };
  k.At(4, 5);
  watched->AdvanceByTab(false);
  EXPECT_EQ(watched->RowCount(), 6);
  // The refused insertion falls back to the wrap, which raises the count to 2.
  EXPECT_EQ(watched->firstRows, 2);
  allow = true;
  k.At(4, 5);
  watched->AdvanceByTab(false);
  EXPECT_EQ(watched->RowCount(), 7);
  // The new row 6 is entered at its first data column; walking back from there returns to (4, 5),
  // the last cell of the row before.
  EXPECT_EQ(k.Cell(), QPoint(1, 6));
  EXPECT_EQ(added, std::vector<int>{6});
  watched->AdvanceByTab(true);
  EXPECT_EQ(k.Cell(), QPoint(4, 5));

  // The editor hands every key to the grid's two watch points.
  watched->SetGridOptions(watched->GridOptions() | grid::goEditing);
  k.At(2, 2);
  watched->setFocus();
  k.Key(Qt::Key_F2);
  ASSERT_TRUE(watched->EditMode());
  k.Key(Qt::Key_X);
  k.Key(Qt::Key_Y);
  // F2 is missing from the list because it went to the grid, before there was an editor to pass it
  // on.
  EXPECT_EQ(watched->keys, (std::vector<int>{Qt::Key_X, Qt::Key_Y}));
  EXPECT_EQ(watched->messages, watched->keys);
}

// The grid starts with its header alone, so Insert has no data row to refer to and creates row 1
// even with pInsertAfter. The next Insert, placed before, puts another row at 1 and pushes the
// first one down to 2.
TEST(Keyboard, FixedRowAlwaysInsertAndPersistentRowMarks) {
  Keys k(1);
  k.grid->SetFixedRowAlways(true);
  k.grid->Navigation.AllowInsertRow = true;
  k.grid->Navigation.InsertPosition = pInsertAfter;
  k.grid->Navigation.AllowDeleteRow = true;
  ASSERT_EQ(k.grid->RowCount(), 1);
  k.grid->setFocus();
  k.Key(Qt::Key_Delete);
  EXPECT_EQ(k.grid->RowCount(), 1);  // no data row: nothing to delete
  k.Key(Qt::Key_Insert);
  EXPECT_EQ(k.grid->RowCount(), 2);
  EXPECT_EQ(k.grid->Row(), 1);
  k.grid->Navigation.InsertPosition = pInsertBefore;
  k.Key(Qt::Key_Insert);
  EXPECT_EQ(k.grid->RowCount(), 3);
  EXPECT_EQ(k.grid->Row(), 1);

  // Row marks follow the real rows when rows are hidden with RowSelectPersistent.
  for (bool persistent : {false, true}) {
    Keys m;
    m.grid->MouseActions.DisjunctRowSelect = true;
    m.grid->MouseActions.RowSelectPersistent = persistent;
    m.grid->HideRow(2);
    m.At(1, 3);  // display row 3 is real row 4
    m.Key(Qt::Key_Space);
    // Hiding row 2 shifts the later rows up by one. Persistent marks name the real row, 4;
    // otherwise the mark names the displayed row, 3.
    EXPECT_EQ(m.grid->SelectedRows(), std::vector<int>{persistent ? 4 : 3}) << persistent;
  }
}

// Of the columns 0 to 7 the last two are fixed, leaving 1 to 5 for data. Right stops at column 5,
// and Tab goes on to column 1 of the next row.
TEST(Keyboard, DataColumnsAndFixedRightColumns) {
  Keys k;
  k.grid->SetColCount(8);
  k.grid->SetFixedRightCols(2);
  EXPECT_EQ(k.grid->FirstDataCol(), 1);
  EXPECT_EQ(k.grid->VisibleFixedRightCols(), 2);
  k.At(5, 2);
  k.Key(Qt::Key_Right);
  EXPECT_EQ(k.Cell(), QPoint(5, 2));  // the fixed right columns are never current
  k.grid->SetGridOptions(k.grid->GridOptions() | grid::goTabs);
  k.At(5, 2);
  k.Key(Qt::Key_Tab);
  EXPECT_EQ(k.Cell(), QPoint(1, 3));
  // Without fixed columns a grid with nodes keeps column 0 for them.
  k.grid->SetFixedCols(0);
  EXPECT_EQ(k.grid->FirstDataCol(), 0);
  k.grid->AddNode(4, 2);
  // Adding a node moves the first data column from 0 to 1, so the answer depends on the nodes as
  // well as on FixedCols.
  EXPECT_EQ(k.grid->FirstDataCol(), 1);
}
