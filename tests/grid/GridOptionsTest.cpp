// Grid options driven as a user meets them: the focus frame, local sorting by title clicks,
// the column enter and exit events with the column's input-method mode, and the sum list's
// recount events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "GridFixture.h"
#include "grid/GridStyleGx.h"
#include "grid/InplaceEdit.h"
#include "platform/db/DataSet.h"

namespace grid_test {
namespace {

// A grid on screen holding the focus.
std::unique_ptr<TDBGridGx> FocusedGrid(BookList& books) {
  auto grid = MakeGrid(&books.source, 520, 200);
  grid->show();
  // The window is activated before setFocus because a widget only gets keyboard focus inside the
  // active window. Events are then processed so that the changes have reached the grid before a
  // test sends keys or renders.
  grid->activateWindow();
  grid->setFocus();
  QApplication::processEvents();
  return grid;
}

// Pixels of the frame line one pixel inside `r` that differ from `background`.
int FramePixels(const QImage& image, const QRect& r, const QColor& background) {
  int ink = 0;
  // Three pixels are left out at each end so that the lines of neighbouring cells do not count. A
  // cell 100 pixels wide starting at 0 is read from x 3 to 95 on two edges, so the result is at
  // most 186.
  for (int x = r.left() + 3; x < r.right() - 3; ++x) {
    if (image.pixelColor(x, r.top()) != background) ++ink;
    if (image.pixelColor(x, r.bottom()) != background) ++ink;
  }
  return ink;
}

TEST(GridOptions, TheFocusedCellOrRowIsFramedWhenTheStyleAsks) {
  for (const bool rowSelect : {false, true}) {
    SCOPED_TRACE(rowSelect ? "row select" : "cell");
    BookList books(4);
    auto grid = FocusedGrid(books);
    if (rowSelect) grid->SetOptions(grid->Options() | dgRowSelect | dgAlwaysShowSelection);
    books.data.SetRecNo(3);
    grid->SetSelectedColumnIndex(1);  // 作者
    const QColor background = grid->Color();
    // An unfocused row's cell has no frame; compare its edges with the focused one's.
    const QRect focused = grid->CellRect(grid->Col(), grid->Row());
    // Column indexes of CellRect include the indicator, so IndicatorOffset() + 2 is data column 2,
    // the right-hand neighbour of the selected column 1 in the same row.
    const QRect other = grid->CellRect(grid->IndicatorOffset() + 2, grid->Row());
    TDBGridGxStyle* style = grid->Style();
    style->ShowFocusRect = false;
    grid->viewport()->update();
    const QImage without = Render(*grid);
    style->ShowFocusRect = true;
    grid->viewport()->update();
    const QImage with = Render(*grid);
    // Selected cells fill with the highlight; what the frame adds is the change at the edge.
    const QRect edge = rowSelect ? other : focused;
    // Comparing two renderings that differ only in ShowFocusRect cancels out the highlight fill.
    // In row select the neighbour's edge is read, because there the frame runs round the whole row
    // and not just the current cell.
    int changed = 0;
    for (int x = edge.left() + 3; x < edge.right() - 3; ++x) {
      if (without.pixelColor(x, edge.top()) != with.pixelColor(x, edge.top())) ++changed;
    }
    EXPECT_GT(changed, 4);
    if (!rowSelect) {
      // Another cell of the row carries none.
      EXPECT_EQ(FramePixels(with, other, background), FramePixels(without, other, background));
    }
  }
}

TEST(GridOptions, SortLocalSortsTheRowsByTheClickedTitles) {
  BookList books(4);
  // The second author becomes 作者9 so that stored, ascending and descending order all differ: 1, 9,
  // 3, 4 against 1, 3, 4, 9 and 9, 4, 3, 1.
  books.data.SetRecNo(2);
  books.data.Edit();
  books.data.FieldByName("作者")->SetAsString("作者9");
  books.data.Post();
  auto grid = FocusedGrid(books);
  grid->SetOptionsGx(grid->OptionsGx() | dghAutoSortMarking);
  grid->ColumnAt(1)->Title()->SetTitleButton(true);
  // Reads the order from the data set and not from painted cells, so it proves that the records
  // themselves moved. It leaves the data set at its end.
  auto authors = [&] {
    QStringList out;
    for (books.data.First(); !books.data.Eof(); books.data.Next()) out << books.data.FieldByName("作者")->AsString();
    return out;
  };
  const QPoint title = grid->CellRect(grid->IndicatorOffset() + 1, 0).center();
  // Without the option the rows stay as they are.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, title);
  EXPECT_EQ(authors(), (QStringList{"作者1", "作者9", "作者3", "作者4"}));
  // Clears the marker so that the next click starts afresh with smDownGx and does not go on from
  // the state the first click left.
  grid->ColumnAt(1)->Title()->SetSortMarker(smNoneGx);
  grid->SetSortLocal(true);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, title);
  EXPECT_EQ(grid->ColumnAt(1)->Title()->SortMarker(), smDownGx);
  EXPECT_EQ(authors(), (QStringList{"作者1", "作者3", "作者4", "作者9"}));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, title);
  EXPECT_EQ(authors(), (QStringList{"作者9", "作者4", "作者3", "作者1"}));
}

TEST(GridOptions, ColumnExitAndEnterFollowTheCurrentColumnWithItsInputMode) {
  BookList books(3);
  auto grid = FocusedGrid(books);
  QStringList events;
  // Both handlers read CurrentColumn() while the event runs, so the names also check the timing:
  // exit must come while the old column is still current, enter once the new one is.
  grid->OnColExit = [&](QObject*) { events << "exit " + grid->CurrentColumn()->FieldName(); };
  grid->OnColEnter = [&](QObject*) { events << "enter " + grid->CurrentColumn()->FieldName(); };
  grid->ColumnAt(2)->SetImeMode(imDisable);  // 价格: digits only
  grid->SetSelectedColumnIndex(0);
  // Selecting column 0 may raise events of its own; they are dropped so that only those of the Tab
  // key are compared.
  events.clear();
  QTest::keyClick(grid.get(), Qt::Key_Tab);
  EXPECT_EQ(events, (QStringList{"exit 书名", "enter 作者"}));
  EXPECT_TRUE(grid->testAttribute(Qt::WA_InputMethodEnabled));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid->CellRect(grid->IndicatorOffset() + 2, grid->Row()).center());
  EXPECT_EQ(events.last(), "enter 价格");
  EXPECT_FALSE(grid->testAttribute(Qt::WA_InputMethodEnabled));
  // The editor is a widget of its own, so the column's disabled input method has to reach it as
  // well as the grid.
  QTest::keyClick(grid.get(), Qt::Key_F2);
  ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
  EXPECT_FALSE(grid->InplaceEditor()->testAttribute(Qt::WA_InputMethodEnabled));
  // An unassigned column follows the grid's mode.
  EXPECT_EQ(grid->ColumnAt(0)->ImeMode(), imDontCare);
  grid->SetImeMode(imClose);
  EXPECT_EQ(grid->ColumnAt(0)->ImeMode(), imClose);
}

TEST(GridOptions, TheSumListRecountIsForwardedAsTheGridsEvents) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  grid->SetFooterRowCount(1);
  grid->ColumnAt(2)->Footer()->SetValueType(fvtSum);
  QStringList seen;
  grid->OnSumListRecalcAll = [&](TDBSumListProducer* s) {
    EXPECT_EQ(s, grid->SumList());
    seen << "start";
  };
  grid->OnSumListAfterRecalcAll = [&](TDBSumListProducer*) { seen << "end"; };
  grid->SumList()->SetActive(true);
  // Only the last two entries are compared, since earlier set-up may already have caused a
  // recount.
  EXPECT_EQ(seen.mid(seen.size() - 2), (QStringList{"start", "end"}));
  EXPECT_EQ(grid->FooterValueText(0, 2), "63");
}

TEST(GridOptions, ARowBorderDraggedInTheIndicatorColumnSizesEveryRow) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "allowed" : "not allowed");
    BookList books(4);
    auto grid = FocusedGrid(books);
    grid->SetRowSizingAllowed(allowed);
    const int first = grid->TopDataOffset();
    const int before = grid->RowHeights(first);
    const QRect cell = grid->CellRect(0, first);
    QWidget* vp = grid->viewport();
    // The button state is passed separately because a move must report the left button as held and
    // the release must report none.
    auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
      QMouseEvent e(type, at, vp->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(vp, &e);
    };
    // One pixel below the cell's last row lies the line between two rows, which is where a sizing
    // drag has to begin.
    const QPoint border(cell.center().x(), cell.bottom() + 1);
    send(QEvent::MouseButtonPress, border, Qt::LeftButton);
    send(QEvent::MouseMove, border + QPoint(0, 12), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, border + QPoint(0, 12), Qt::NoButton);
    // Dragging one border by 12 pixels must change all four data rows alike, or none of them when
    // sizing is not allowed.
    for (int r = first; r < first + 4; ++r) EXPECT_EQ(grid->RowHeights(r), allowed ? before + 12 : before);
    // RowHeight() stays 0 without a drag that counts, although the rows do have a height; after
    // one it holds the dragged height.
    EXPECT_EQ(grid->RowHeight(), allowed ? before + 12 : 0);
    // The press falls in the indicator column, so it must not be taken for a click that selects a
    // row.
    EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 0);
  }
}

}  // namespace
}  // namespace grid_test
