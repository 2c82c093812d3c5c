// Scrolling over the record window, title clicks, selection, keys, width fitting and tooltips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "GridFixture.h"
#include "platform/db/DataSet.h"

namespace grid_test {
namespace {

// Builds one mouse event and delivers it straight to the grid's viewport, where the cells are.
// sendEvent returns only after the grid has handled it, so the caller can check the outcome on the
// next line.
void Mouse(TCustomDBGridGx& grid, QEvent::Type type, const QPoint& pos,
           Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
  // Qt's buttons() tells what is down after the event: a release carries none, while a press or a
  // move still carries the button. Without a held button a move would read as hovering, not
  // dragging.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(pos), grid.viewport()->mapToGlobal(QPointF(pos)), button, held, mods);
  QApplication::sendEvent(grid.viewport(), &e);
}

// Press and release at one fixed point with no move between. If the press makes rows shift, the
// release still goes to the same pixel and so may lie over another record.
void Click(TCustomDBGridGx& grid, const QPoint& pos, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Mouse(grid, QEvent::MouseButtonPress, pos, mods);
  Mouse(grid, QEvent::MouseButtonRelease, pos, mods);
}

// Sends a press only, to the grid itself and not its viewport. Space also carries its text, as a
// real keyboard event does. A test that depends on a key going up has to send that release itself.
void Key(TCustomDBGridGx& grid, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, key, mods, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
  QApplication::sendEvent(&grid, &e);
}


// The scroll bar counts in record numbers here. Max is 19 because the thumb covers a page: 10
// records + page of 10 - 1, which leaves 10 as the furthest position the thumb can reach.
TEST(GridScrolling, TenNumberedRecordsInRoomForTwentyRows) {
  BookList books(10);
  auto grid = MakeGrid(&books.source, 520, 600);
  EXPECT_EQ(grid->DataLink()->RecordCount(), 10);
  EXPECT_EQ(grid->VertScrollBar.Min, 1);
  EXPECT_EQ(grid->VertScrollBar.Page, 10);
  EXPECT_EQ(grid->VertScrollBar.Max, 19);
  books.data.SetRecNo(7);
  EXPECT_EQ(grid->VertScrollBar.Position, 7);
  grid->VertScroll(scThumbPosition, 3);  // moves the cursor although no rows scroll
  EXPECT_EQ(books.data.RecNo(), 3);
  // A position past the end is cut to the last record.
  grid->VertScroll(scThumbPosition, 99);
  EXPECT_EQ(books.data.RecNo(), 10);
}

// Line moves count from the edge of the window, not from the current record. If the window held 6
// rows, the record numbers would run 2, 7, 1, 7, 100, 94 through the calls below.
TEST(GridScrolling, LineAndPageMovesLandOnTheRecordsBeyondTheWindow) {
  BookList books(100);
  auto grid = MakeGrid(&books.source, 520, 200);
  const int rows = grid->VisibleDataRows();
  // With just two rows, record rows + 1 would also be the one after record 2, and a plain step of
  // the cursor would pass unnoticed.
  ASSERT_GT(rows, 2);
  books.data.SetRecNo(2);  // any row of the window
  grid->VertScroll(scLineDown);
  EXPECT_EQ(books.data.RecNo(), rows + 1);
  // The window moved by one record, so the new current record stands in its last row, counted from
  // 0.
  EXPECT_EQ(grid->DataLink()->ActiveRecord(), rows - 1);
  grid->VertScroll(scLineUp);
  EXPECT_EQ(books.data.RecNo(), 1);
  grid->VertScroll(scPageDown);
  EXPECT_EQ(books.data.RecNo(), 1 + rows);
  grid->VertScroll(scBottom);
  EXPECT_EQ(books.data.RecNo(), 100);
  EXPECT_EQ(grid->VertScrollBar.Position, 100);
  grid->VertScroll(scPageUp);
  EXPECT_EQ(books.data.RecNo(), 100 - rows);

  // Footers and their separator row do not count as data rows.
  grid->SetFooterRowCount(1);
  // The footer takes its room from the data rows, so both counts shrink together and stay equal.
  EXPECT_EQ(grid->VisibleDataRows(), grid->DataRowCount());
  EXPECT_LT(grid->DataRowCount(), rows);
}

TEST(GridScrolling, TrackingMovesWhileDraggingAndNotAgainOnRelease) {
  BookList books(50);
  auto grid = MakeGrid(&books.source, 520, 200);
  grid->VertScroll(scThumbTrack, 20);
  EXPECT_EQ(books.data.RecNo(), 1);  // no tracking
  grid->VertScrollBar.Tracking = true;
  grid->VertScroll(scThumbTrack, 20);
  EXPECT_EQ(books.data.RecNo(), 20);
  // Moves the cursor away from 20 on purpose: if the release acted on its position again, the
  // record would jump back from 25 and show it.
  books.data.SetRecNo(25);
  grid->VertScroll(scThumbPosition, 20);
  EXPECT_EQ(books.data.RecNo(), 25);
}

// Without title buttons a click fires OnTitleClick alone. Once buttons and automatic marking are
// on, the same click fires OnTitleBtnClick and sets the sort marker.
TEST(GridMouse, TitleClickAndTitleButtonWithSortMarking) {
  BookList books(5);
  auto grid = MakeGrid(&books.source);
  int titleClicks = 0, buttonClicks = 0, markingChanges = 0;
  TColumnGx* clicked = nullptr;
  grid->OnTitleClick = [&](QObject*, TColumnGx* c) {
    ++titleClicks;
    clicked = c;
  };
  grid->OnTitleBtnClick = [&](QObject*, int, TColumnGx*) { ++buttonClicks; };
  grid->OnSortMarkingChanged = [&](QObject*) { ++markingChanges; };
  // Grid column 0 is the indicator, so grid column 2 is ColumnAt(1); row 0 is the title row.
  Click(*grid, CellCentre(*grid, 2, 0));
  EXPECT_EQ(titleClicks, 1);
  EXPECT_EQ(clicked, grid->ColumnAt(1));
  EXPECT_EQ(buttonClicks, 0);

  grid->SetOptionsGx(grid->OptionsGx() | dghAutoSortMarking | dghMultiSortMarking);
  for (int c = 0; c < 3; ++c) grid->ColumnAt(c)->Title()->SetTitleButton(true);
  Click(*grid, CellCentre(*grid, 2, 0));
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(grid->ColumnAt(1)->Title()->SortMarker(), smDownGx);
  EXPECT_EQ(markingChanges, 1);

  // Ctrl+clicks mark several columns; one notification when Ctrl goes up.
  markingChanges = 0;
  // Grid columns 1 to 3 are ColumnAt(0) to ColumnAt(2). The middle one already carries a marker
  // from the click above, so only the outer two are checked for a fresh one.
  for (int c = 1; c <= 3; ++c) Click(*grid, CellCentre(*grid, c, 0), Qt::ControlModifier);
  EXPECT_EQ(markingChanges, 0);
  // Click sets the Ctrl modifier on mouse events but never sends the key itself, so the release
  // that ends the multiple marking is sent by hand.
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(grid.get(), &up);
  EXPECT_EQ(markingChanges, 1);
  EXPECT_EQ(grid->ColumnAt(0)->Title()->SortMarker(), smDownGx);
  EXPECT_EQ(grid->ColumnAt(2)->Title()->SortMarker(), smDownGx);

  // A press released over another title is no button click.
  buttonClicks = 0;
  Mouse(*grid, QEvent::MouseButtonPress, CellCentre(*grid, 1, 0));
  // The release lands on grid row 2, a data row in the same column, and so outside the title that
  // was pressed.
  Mouse(*grid, QEvent::MouseButtonRelease, CellCentre(*grid, 1, 2));
  EXPECT_EQ(buttonClicks, 0);
}

// Data row n from 0 shows record n + 1 while the window stands at the top. Records 2 to 5 are
// selected first, Ctrl adds 8 and then removes 3, which leaves 2, 4, 5 and 8.
TEST(GridSelection, ShiftClickSelectsARangeCtrlClickToggles) {
  BookList books(10);
  auto grid = MakeGrid(&books.source, 520, 300);
  grid->SetOptions(grid->Options() | dgMultiSelect | dgRowSelect);
  int changes = 0;
  grid->OnSelectionChanged = [&](QObject*) { ++changes; };
  const int top = grid->TopDataOffset();
  Click(*grid, CellCentre(*grid, 1, top + 1));
  Click(*grid, CellCentre(*grid, 1, top + 4), Qt::ShiftModifier);
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 4);
  EXPECT_EQ(books.data.RecNo(), 5);
  EXPECT_EQ(grid->Selection().SelectionType(), gstSelRecordBookmarks);
  EXPECT_GT(changes, 0);

  Click(*grid, CellCentre(*grid, 1, top + 7), Qt::ControlModifier);
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 5);
  Click(*grid, CellCentre(*grid, 1, top + 2), Qt::ControlModifier);
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 4);
  // Bookmarks stay in record order.
  for (int i = 1; i < grid->SelectedRows().BookmarkCount(); ++i) {
    // A negative result means the first bookmark stands before the second. Record 8 was added and
    // 3 removed out of order, so this checks that the list is kept sorted.
    EXPECT_LT(books.data.CompareBookmarks(grid->SelectedRows().BookmarkAt(i - 1), grid->SelectedRows().BookmarkAt(i)),
              0);
  }
  // Record 4 is already selected; a plain click still reduces the selection to that one row, since
  // automatic dragging is off here.
  Click(*grid, CellCentre(*grid, 1, top + 3));
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 1);

  // Closing the data set empties the selection, and opening it again does not bring the old
  // bookmarks back.
  books.data.Close();
  books.data.Open();
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 0);
}

// With automatic dragging, a press on a selected row waits: a move drags the selection out
// unchanged, a release without a move is a plain click after all.
TEST(GridSelection, APressOnTheSelectionDragsItOnlyWhenTheMouseMoves) {
  BookList books(10);
  auto grid = MakeGrid(&books.source, 520, 300);
  grid->SetOptions(grid->Options() | dgMultiSelect | dgRowSelect);
  // Automatic dragging is what makes a press on a selected row wait; the range test above runs
  // without it.
  grid->DragMode = TCustomDBGridGx::dmAutomatic;
  int drags = 0;
  grid->OnStartDrag = [&](TCustomDBGridGx*) { ++drags; };
  const int top = grid->TopDataOffset();
  Click(*grid, CellCentre(*grid, 1, top + 1));
  Click(*grid, CellCentre(*grid, 1, top + 3), Qt::ShiftModifier);
  ASSERT_EQ(grid->SelectedRows().BookmarkCount(), 3);
  // Pressed on the selection and moved: a drag, the selection as it was.
  const QPoint onSecond = CellCentre(*grid, 1, top + 2);
  Mouse(*grid, QEvent::MouseButtonPress, onSecond);
  // The press already makes record 3 current, but the selection is left alone until a move or a
  // release decides what the press meant.
  EXPECT_TRUE(grid->DragPending());
  EXPECT_EQ(books.data.RecNo(), 3);
  Mouse(*grid, QEvent::MouseMove, onSecond + QPoint(0, 30));
  EXPECT_EQ(drags, 1);
  EXPECT_FALSE(grid->DragPending());
  Mouse(*grid, QEvent::MouseButtonRelease, onSecond + QPoint(0, 30));
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 3);
  // Ctrl and let go where pressed: that row leaves the selection.
  Mouse(*grid, QEvent::MouseButtonPress, onSecond, Qt::ControlModifier);
  // Records 2 to 4 were selected; a Ctrl release without a move takes out 3 and leaves 2 and 4.
  // The drag count stays at 1.
  Mouse(*grid, QEvent::MouseButtonRelease, onSecond, Qt::ControlModifier);
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 2);
  // A plain click on the selection clears it; on an unselected row it selects as ever.
  Click(*grid, CellCentre(*grid, 1, top + 1));
  // Unlike the click on a selected row without automatic dragging, this one leaves nothing
  // selected, not even the row clicked.
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 0);
  Click(*grid, CellCentre(*grid, 1, top + 5));
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 1);
}

// Prices are 10.5 times the book number, so books 2 and 5 cost 21 and 52.5. Sorting by falling
// price puts book 5 first, and the bookmarks have to change places with it.
TEST(GridSelection, ResortKeepsBookmarksInRecordOrder) {
  BookList books(6);
  auto grid = MakeGrid(&books.source, 520, 300);
  grid->SetOptions(grid->Options() | dgMultiSelect | dgRowSelect);
  for (int n : {2, 5}) {
    books.data.SetRecNo(n);
    // Acts on the current record, hence the SetRecNo before it.
    grid->SelectedRows().SetCurrentRowSelected(true);
  }
  books.data.SetSort("价格 DESC");
  ASSERT_EQ(grid->SelectedRows().BookmarkCount(), 2);
  EXPECT_LT(books.data.CompareBookmarks(grid->SelectedRows().BookmarkAt(0), grid->SelectedRows().BookmarkAt(1)), 0);
  books.data.GotoBookmark(grid->SelectedRows().BookmarkAt(0));
  EXPECT_EQ(books.data.FieldByName("书名")->AsString(), "书名5");
  EXPECT_TRUE(grid->SelectedRows().CurrentRowSelected());
}

// The rectangle is started at its lower row and extended upward, so the upper and bottom rows must
// come from record order and not from the order of the calls.
TEST(GridSelection, RectangleOfOneCellIsNoSelection) {
  BookList books(10);
  auto grid = MakeGrid(&books.source, 520, 300);
  grid->SetOptions(grid->Options() | dgMultiSelect);
  TDBGridGxSelectionRect& rect = grid->Selection().Rect();
  books.data.SetRecNo(10);
  const QByteArray lower = books.data.GetBookmark();
  rect.SelectRectCell(1, lower, false);
  EXPECT_EQ(grid->Selection().SelectionType(), gstSelNon);
  books.data.SetRecNo(3);
  // The second corner is column 2 at record 3. Together with column 1 at record 10 it covers
  // columns 1 and 2, so column 0 is outside.
  rect.SelectRectCell(2, books.data.GetBookmark(), true);
  EXPECT_EQ(grid->Selection().SelectionType(), gstSelRectangle);
  EXPECT_EQ(rect.GetUpperRow(), books.data.GetBookmark());
  EXPECT_EQ(rect.GetBottomRow(), lower);
  EXPECT_TRUE(grid->Selection().IsDataCellSelected(1, books.data.GetBookmark()));
  EXPECT_FALSE(grid->Selection().IsDataCellSelected(0, books.data.GetBookmark()));
  // Allowing only record bookmarks drops a rectangle that is already there.
  grid->SetAllowedSelections(gstRecordBookmarks);
  EXPECT_EQ(grid->Selection().SelectionType(), gstSelNon);
}

// The starting row counts too: three Shift+Downs from record 1 select records 1 to 4. Shift+Up
// leaves record 4 and unselects it, and a plain Down clears the rest.
TEST(GridKeys, ShiftDownSelectsAndShiftUpUnselects) {
  BookList books(10);
  auto grid = MakeGrid(&books.source, 520, 300);
  grid->SetOptions(grid->Options() | dgMultiSelect | dgRowSelect);
  for (int i = 0; i < 3; ++i) Key(*grid, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 4);
  Key(*grid, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 3);
  Key(*grid, Qt::Key_Down);
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 0);
  Key(*grid, Qt::Key_End);
  EXPECT_EQ(books.data.RecNo(), 10);
}

TEST(GridKeys, SpaceTogglesACheckBoxUnlessReadOnly) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  grid->SetSelectedColumnIndex(3);
  ASSERT_EQ(grid->CurrentColumn()->CellKind(), cckCheckBox);
  const bool before = books.data.FieldByName("选中")->AsBoolean();
  Key(*grid, Qt::Key_Space);
  EXPECT_NE(books.data.FieldByName("选中")->AsBoolean(), before);
  // Throws the toggled value away so that the field is back at its first state; otherwise the
  // read-only check below would compare against a changed value.
  books.data.Cancel();
  grid->SetReadOnly(true);
  Key(*grid, Qt::Key_Space);
  EXPECT_EQ(books.data.FieldByName("选中")->AsBoolean(), before);
}

// The hidden ID has no grid column, so index 3 is the last one. Tab goes from there to column 0 of
// the next record, and Shift+Tab takes the same way back.
TEST(GridKeys, TabWalksColumnsIntoTheNextRecord) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  grid->SetSelectedColumnIndex(3);
  Key(*grid, Qt::Key_Tab);
  EXPECT_EQ(books.data.RecNo(), 2);
  EXPECT_EQ(grid->SelectedColumnIndex(), 0);
  Key(*grid, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(books.data.RecNo(), 1);
  EXPECT_EQ(grid->SelectedColumnIndex(), 3);
}

// Keys, clicks and scroll codes on a grid whose data is empty, closed or already destroyed.
TEST(GridInput, NoDataToActOnIsHarmless) {
  // Held by pointer so that the data set and its source can be destroyed while the grid lives on.
  // Elsewhere the grid is declared after the books and goes first.
  auto books = std::make_unique<BookList>(0);
  auto grid = MakeGrid(&books->source);
  grid->SetOptions(grid->Options() | dgMultiSelect | dgEditing);
  grid->SetFooterRowCount(1);
  grid->SumList()->SetActive(true);
  grid->ColumnAt(2)->Footer()->SetValueType(fvtSum);
  // One round of input, repeated for each state of the data. The drawing at the end makes the grid
  // read its cells and footers in that state too.
  auto poke = [&] {
    for (int key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Insert}) {
      Key(*grid, key);
      Key(*grid, key, Qt::ShiftModifier);
    }
    Click(*grid, CellCentre(*grid, 2, 1));
    Click(*grid, CellCentre(*grid, 1, 0), Qt::ShiftModifier);
    for (TScrollCodeGx code : {scLineDown, scPageDown, scThumbPosition, scBottom}) grid->VertScroll(code, 3);
    Render(*grid);
  };
  poke();
  // A sum over no books shows as 0, not as blank text.
  EXPECT_EQ(grid->FooterValueText(0, 2), "0");
  books->data.Close();
  poke();
  books.reset();
  poke();
  // The grid's link must let go of the destroyed data set and not keep a stale pointer.
  EXPECT_EQ(grid->DataLink()->GetDataSet(), nullptr);
}

// The test runs no event loop between the moves, so the records counted are those the mouse events
// scroll themselves, not ones a timer adds.
TEST(GridMouse, AutoScrollSpeedGrowsWithTheDistance) {
  BookList books(200);
  auto grid = MakeGrid(&books.source, 520, 200);
  grid->SetOptions(grid->Options() | dgMultiSelect | dgRowSelect);
  const int top = grid->TopDataOffset();
  Mouse(*grid, QEvent::MouseButtonPress, CellCentre(*grid, 1, top));
  const QRect last = grid->CellRect(0, grid->RowCount() - 1);
  // The first pixel row under the last grid row; the distances 59 and 11 are measured from here.
  const int below = last.y() + last.height();
  const int before = books.data.RecNo();
  Mouse(*grid, QEvent::MouseMove, QPoint(40, below + 59));
  EXPECT_EQ(grid->AutoScrollInterval(), 0);
  // Read between the two moves, so that each difference below belongs to one of them: at least 8
  // records for the far move, exactly 2 for the near one.
  const int afterFar = books.data.RecNo();
  Mouse(*grid, QEvent::MouseMove, QPoint(40, below + 11));
  EXPECT_EQ(grid->AutoScrollInterval(), 20);
  EXPECT_EQ(books.data.RecNo() - afterFar, 2);
  EXPECT_GE(afterFar - before, 8);
  Mouse(*grid, QEvent::MouseButtonRelease, QPoint(40, below + 11));
  EXPECT_EQ(grid->MouseMode(), 0);
}

// The fitted widths add up to 385 of the 400 pixels. 385 is 3 * 128 + 1, and the pixel left over
// goes to the last column.
TEST(GridWidths, AutoFitSharesTheClientWidth) {
  BookList books(3);
  auto grid = std::make_unique<TDBGridGx>();
  for (const char* name : {"书名", "作者", "价格"}) {
    TColumnGx* c = grid->Columns()->Add();
    c->SetFieldName(name);
    c->SetWidth(100);
  }
  grid->SetDataSource(&books.source);
  // A visible scroll bar would take its width from the viewport, and the exact numbers below need
  // all 400 pixels.
  grid->VertScrollBar.SetVisibleMode(sbNeverShowGx);
  grid->resize(400 + 2 * grid->frameWidth(), 200);
  grid->show();
  QApplication::processEvents();
  ASSERT_EQ(grid->viewport()->width(), 400);
  grid->SetAutoFitColWidths(true);
  EXPECT_EQ(grid->ColumnAt(0)->Width(), 128);
  EXPECT_EQ(grid->ColumnAt(1)->Width(), 128);
  EXPECT_EQ(grid->ColumnAt(2)->Width(), 129);
  // Fitting does not overwrite the width that was set: turned off, the column goes back to 100.
  grid->SetAutoFitColWidths(false);
  EXPECT_EQ(grid->ColumnAt(0)->Width(), 100);
}

// The same text is tried at 60 pixels, where it is clipped, and at 400, where it fits. The area
// returned is the whole cell, not just the text.
TEST(GridHints, ClippedCellShowsATooltipOneThatFitsDoesNot) {
  BookList books(3);
  books.data.Edit();
  books.data.FieldByName("书名")->SetValue(QString("一本书名很长很长很长很长很长的书"));
  books.data.Post();
  auto grid = MakeGrid(&books.source);
  grid->ColumnAt(0)->SetToolTips(true);
  grid->ColumnAt(0)->SetWidth(60);
  const int top = grid->TopDataOffset();
  QString text;
  QRect area;
  EXPECT_TRUE(grid->CellHintAt(CellCentre(*grid, 1, top), text, area));
  EXPECT_EQ(text, "一本书名很长很长很长很长很长的书");
  EXPECT_EQ(area, grid->CellRect(1, top));
  grid->ColumnAt(0)->SetWidth(400);
  EXPECT_FALSE(grid->CellHintAt(CellCentre(*grid, 1, top), text, area));
  grid->ColumnAt(1)->SetWidth(4);  // tooltips off for this column
  EXPECT_FALSE(grid->CellHintAt(CellCentre(*grid, 2, top + 1), text, area));
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// A press on another row posts the row being edited first; when that takes a new row away the
// rows below move up, and the box of the record pressed steps, never that of the record that
// slid under the pointer. A press on the new row itself keeps it new: its own box steps, no other.
TEST(GridMouse, ABoxStepsOnlyForTheRecordPressed) {
  BookList books(8);
  auto grid = MakeGrid(&books.source, 520, 600);
  grid->SetOptions(grid->Options() | dgRowSelect);
  // Grid column of the check box: the fourth visible field, after the indicator if there is one.
  const int box = 3 + grid->IndicatorOffset();
  // Reads the marks of all records in order. It walks the data set to its end, so the current
  // record is lost, and callers post or cancel a pending edit first and set the record again
  // afterwards.
  auto marks = [&] {
    QList<bool> out;
    for (books.data.First(); !books.data.Eof(); books.data.Next()) out << books.data.FieldByName("选中")->AsBoolean();
    return out;
  };
  const QList<bool> before = marks();
  // A box below the new row (in row 5), pressed: the new row goes, and that record's box steps.
  books.data.SetRecNo(6);
  Key(*grid, Qt::Key_Insert);
  ASSERT_EQ(books.data.State(), platform::db::DataSetState::Insert);
  // The new row stands in row 5, which pushes record 6 to row 6 and record 7 to row 7. Once it
  // goes, record 8 slides under the pointer, yet book 7 must be the one that changes.
  Click(*grid, CellCentre(*grid, box, grid->TopDataOffset() + 7));
  EXPECT_EQ(books.data.FieldByName("书名")->AsString(), "书名7");
  books.data.CheckBrowseMode();
  QList<bool> stepped = before;
  stepped[6] = !stepped[6];
  EXPECT_EQ(marks(), stepped);
  books.data.SetRecNo(7);
  // With no new row in the way, record 7 is back in row 6; this click returns its box to where it
  // started.
  Click(*grid, CellCentre(*grid, box, grid->TopDataOffset() + 6));
  books.data.CheckBrowseMode();
  ASSERT_EQ(marks(), before);
  // The new row's own box.
  books.data.SetRecNo(6);
  Key(*grid, Qt::Key_Insert);
  // Whatever the new row starts with; the check is only that the click changes it.
  const bool fresh = books.data.FieldByName("选中")->AsBoolean();
  Click(*grid, CellCentre(*grid, box, grid->TopDataOffset() + 5));
  EXPECT_EQ(books.data.State(), platform::db::DataSetState::Insert);
  EXPECT_NE(books.data.FieldByName("选中")->AsBoolean(), fresh);
  books.data.Cancel();
  EXPECT_EQ(marks(), before);
  // A box pressed and let go on its own record steps.
  books.data.First();
  // Data row 2 is record 3, whose index in the list of marks is 2.
  Click(*grid, CellCentre(*grid, box, grid->TopDataOffset() + 2));
  EXPECT_EQ(books.data.FieldByName("书名")->AsString(), "书名3");
  EXPECT_NE(books.data.FieldByName("选中")->AsBoolean(), before[2]);
}

// A press on another row while a new row stands above it takes the new row away: the record
// pressed, not the one that moves under the pointer, becomes current, so what is typed next
// goes into it.
TEST(GridMouse, APressBesideANewRowMakesTheRecordPressedCurrent) {
  const struct {
    int row;  // data row pressed, from 0, while the new row stands in row 5
    const char* title;
  } cases[] = {{6, "书名6"}, {7, "书名7"}, {3, "书名4"}};
  // Each case gets its own books and grid. Rows 6 and 7 lie below the new row and show records 6
  // and 7; row 3 lies above it and shows record 4, which does not move.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    BookList books(8);
    auto grid = MakeGrid(&books.source, 520, 600);
    books.data.SetRecNo(6);
    Key(*grid, Qt::Key_Insert);
    ASSERT_EQ(books.data.State(), platform::db::DataSetState::Insert);
    Click(*grid, CellCentre(*grid, grid->IndicatorOffset(), grid->TopDataOffset() + c.row));
    EXPECT_EQ(books.data.State(), platform::db::DataSetState::Browse);
    EXPECT_EQ(books.data.FieldByName("书名")->AsString(), c.title);
    // All eight books fit in the window, so record n belongs in data row n - 1; the grid's row
    // must agree with the data set after the rows have closed up.
    EXPECT_EQ(grid->Row(), grid->TopDataOffset() + books.data.RecNo() - 1);
  }
}

}  // namespace
}  // namespace grid_test
