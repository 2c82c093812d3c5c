// What follows a scroll or the end of an edit: the pan marker and the pan steps, controls placed
// in cells, the editor handed back and forth between the grid and its editors, and the grid's
// changed-cells notice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>

#include "stringgrid/support/ShownGrid.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"

using namespace stringgrid;

namespace scroll_notify_test {

struct NotifyGrid : stringgrid_test::ShownGrid {
  NotifyGrid() { grid.SetRowCount(40); }
  QWidget* vp() { return grid.viewport(); }
  QColor PixelAt(const QPoint& p) { return vp()->grab().toImage().pixelColor(p); }
  void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
};

// Records the ranges the grid reports as changed.
class ChangeGrid : public TProStringGrid {
 public:
  std::vector<QRect> changed;
  void CellsChanged(const QRect& cells) override {
    changed.push_back(cells);
    TProStringGrid::CellsChanged(cells);
  }
};

}  // namespace scroll_notify_test

using scroll_notify_test::NotifyGrid;

TEST(ScrollNotify, PanMarkerStepsAndCursor) {
  NotifyGrid g;
  g.grid.SetCursor(Qt::CrossCursor);
  g.grid.FocusCell(3, 4);
  const QPoint origin = g.At(3, 6);
  EXPECT_NE(g.PixelAt(origin), QColor(Qt::black));
  // Held still at the origin: the marker shows (DrawPanMarker) and nothing moves.
  QCursor::setPos(g.vp()->mapToGlobal(origin));
  QTest::mousePress(g.vp(), Qt::MiddleButton, {}, origin);
  ASSERT_TRUE(g.grid.Panning());
  EXPECT_EQ(g.vp()->cursor().shape(), Qt::SizeAllCursor);
  // Each pan step sets the cursor again, so a changed one coming back shows a step ran.
  g.vp()->setCursor(Qt::ArrowCursor);
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.vp()->cursor().shape() == Qt::SizeAllCursor; }, 10000));
  EXPECT_EQ(g.Cell(), QPoint(3, 4));
  EXPECT_EQ(g.PixelAt(origin), QColor(Qt::black));
  EXPECT_EQ(g.PixelAt(origin + QPoint(8, 0)), QColor(Qt::white));
  // Below the origin the current row walks down; sideways does nothing while panning is vertical.
  QCursor::setPos(g.vp()->mapToGlobal(origin + QPoint(40, 30)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.grid.Row() > 4; }));
  EXPECT_EQ(g.grid.Col(), 3);
  EXPECT_EQ(g.vp()->cursor().shape(), Qt::SizeVerCursor);
  // A key ends panning: the marker is wiped (InvalidatePanMarker) and the grid's cursor is back.
  QCursor::setPos(g.vp()->mapToGlobal(origin));
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(g.grid.Panning());
  EXPECT_NE(g.PixelAt(origin), QColor(Qt::black));
  EXPECT_EQ(g.vp()->cursor().shape(), Qt::CrossCursor);

  // With waScroll the rows scroll under a current cell that stays.
  g.grid.MouseActions.WheelAction = waScroll;
  g.grid.FocusCell(3, 4);
  const int top = g.grid.TopRow();
  QTest::mousePress(g.vp(), Qt::MiddleButton, {}, origin);
  QCursor::setPos(g.vp()->mapToGlobal(origin + QPoint(0, 30)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.grid.TopRow() > top; }));
  QTest::mousePress(g.vp(), Qt::MiddleButton, {}, origin);
  EXPECT_FALSE(g.grid.Panning());
  EXPECT_GT(g.grid.TopRow(), top);
  EXPECT_EQ(g.Cell(), QPoint(3, 4));
}

TEST(ScrollNotify, CellControlsFollowTheScroll) {
  NotifyGrid g;
  auto* box = new QLineEdit(g.vp());
  g.grid.CellControls.push_back({2, 3, box});
  g.grid.UpdateCellControls();
  const QRect cell = g.grid.UnclippedCellRect(2, 3);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->geometry(), QRect(cell.topLeft(), cell.size() - QSize(1, 1)));
  // Scrolled out of view the control hides; scrolled back it shows at its cell again.
  g.grid.FocusCell(2, 3);
  g.Key(Qt::Key_PageDown);
  g.Key(Qt::Key_PageDown);
  ASSERT_GT(g.grid.TopRow(), 3);
  EXPECT_FALSE(box->isVisible());
  g.grid.SetTopRow(2);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->geometry().topLeft(), g.grid.UnclippedCellRect(2, 3).topLeft());
  // A hidden row hides its controls.
  g.grid.HideRow(3);
  g.grid.UpdateCellControls();
  EXPECT_FALSE(box->isVisible());
  g.grid.UnHideRow(3);
  g.grid.UpdateCellControls();
  EXPECT_TRUE(box->isVisible());
}

TEST(ScrollNotify, EditorHandOver) {
  NotifyGrid g;
  g.grid.SetGridOptions(g.grid.GridOptions() | grid::goEditing);
  std::vector<QPoint> done;
  int editingDone = 0;
  g.grid.OnEditingDone = [&](TProStringGrid*) { ++editingDone; };
  g.grid.OnEditCellDone = [&](TProStringGrid*, int col, int row) { done.emplace_back(col, row); };

  // The editor opens on a current cell scrolled out of view, and the cell comes into view.
  g.grid.FocusCell(2, 3);
  g.grid.SetTopRow(10);
  ASSERT_TRUE(g.grid.ShowEditorAtCurrent());
  EXPECT_EQ(g.grid.TopRow(), 3);
  ASSERT_TRUE(g.grid.EditMode());
  g.grid.InplaceEditor()->setText("typed");
  // Handed back with Right: the edit is kept, the cell moves, no editor on the next cell.
  g.grid.PassKeyFromEditor(Qt::Key_Right, {});
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(2, 3), "typed");
  EXPECT_EQ(g.Cell(), QPoint(3, 3));
  EXPECT_EQ(editingDone, 1);
  EXPECT_TRUE(done.empty());  // the cell's notice comes once the event loop runs
  QApplication::processEvents();
  EXPECT_EQ(done, (std::vector<QPoint>{{2, 3}}));
  // Enter walks on (with AdvanceOnEnter) without opening the next editor.
  g.grid.Navigation.AdvanceOnEnter = true;
  ASSERT_TRUE(g.grid.ShowEditorAtCurrent());
  g.grid.InplaceEditor()->setText("more");
  g.grid.PassKeyFromEditor(Qt::Key_Return, {});
  EXPECT_EQ(g.grid.ReadCellText(3, 3), "more");
  EXPECT_EQ(g.Cell(), QPoint(4, 3));
  EXPECT_FALSE(g.grid.EditMode());
  // Never on a check box cell.
  g.grid.AddCheckBox(4, 3, false);
  EXPECT_FALSE(g.grid.ShowEditorAtCurrent());
  EXPECT_FALSE(g.grid.EditMode());
}

TEST(ScrollNotify, CurrentEditTextGoesToTheBaseCell) {
  NotifyGrid g;
  std::vector<QPoint> told;
  g.grid.OnSetEditText = [&](TProStringGrid*, int col, int row, const QString&) { told.emplace_back(col, row); };
  g.grid.MergeCells(2, 2, 2, 2);
  g.grid.FocusCell(2, 2);
  g.grid.SetCurrentEditText("pasted");
  EXPECT_EQ(told, (std::vector<QPoint>{{2, 2}}));
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "pasted");
  EXPECT_EQ(g.grid.GetCurrentCellText(), "pasted");
}

TEST(ScrollNotify, ValidatedEditsReportTheChangedCell) {
  scroll_notify_test::ChangeGrid grid;
  grid.resize(400, 300);
  grid.SetColCount(4);
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  grid.WriteCellText(2, 2, "old");
  bool accept = true;
  grid.OnCellValidate = [&](TProStringGrid*, int, int, QString&, bool& valid) { valid = accept; };
  grid.FocusCell(2, 2);
  grid.changed.clear();
  struct Case {
    const char* what;
    QString typed;
    bool accept;
    size_t reports;
  } cases[] = {
      {"same text", "old", true, 0},
      {"refused", "bad", false, 0},
      {"accepted", "new", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    accept = c.accept;
    grid.changed.clear();
    if (!grid.EditMode()) QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditMode());
    grid.InplaceEditor()->setText(c.typed);
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(grid.changed.size(), c.reports);
    if (c.reports) EXPECT_EQ(grid.changed.front(), QRect(2, 2, 1, 1));
  }
  EXPECT_EQ(grid.ReadCellText(2, 2), "new");
}
