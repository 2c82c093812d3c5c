// Clicks on a shown grid: the click veto, right clicks, check box and radio releases, editing of
// fixed cells, and the settings that change what a click does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "stringgrid/support/ShownGrid.h"
#include "stringgrid/ProGrid.h"
#include "support/Timers.h"

using namespace stringgrid;

namespace {

// Each test builds its own shown grid from this, so settings and handlers never carry over from
// one test to the next. The tests rely on its starting state: one fixed row and column, the
// current cell at column 1, row 1, and data up to column 4, row 9.
struct Clicks : stringgrid_test::ShownGrid {
  // Sends a real press and release through the viewport, so the grid's own mouse handling decides
  // the outcome. Column comes before row here, while some of the grid's events pass them the other
  // way round.
  void Click(int col, int row, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(grid.viewport(), b, m, At(col, row));
  }
};

}  // namespace

TEST(MouseClicks, CanClickCellVetoesEverything) {
  Clicks c;
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goEditing);
  c.grid.AddCheckBox(3, 4, false);
  int clicks = 0;
  c.grid.OnClickCell = [&](TProStringGrid*, int, int) { ++clicks; };
  // This event passes the row before the column. The check box stands at column 3, row 4, so
  // handling that mixed the two up would compare 3 with 4 and let the click through.
  c.grid.OnCanClickCell = [](TProStringGrid*, int row, int, bool& allow) { allow = row != 4; };
  c.Click(3, 4);
  // Starts as true so that a lookup which left it untouched would fail the check below instead of
  // passing as an unchecked box.
  bool state = true;
  c.grid.GetCheckBoxState(3, 4, state);
  EXPECT_FALSE(state);
  EXPECT_EQ(c.Cell(), QPoint(1, 1));
  EXPECT_EQ(clicks, 0);
  // The same handler lets row 5 through, which shows that the missing click and move above came
  // from the veto and not from clicks that never arrived.
  c.Click(2, 5);
  EXPECT_EQ(c.Cell(), QPoint(2, 5));
  EXPECT_EQ(clicks, 1);
}

TEST(MouseClicks, RightClickSelectsWhenAsked) {
  Clicks c;
  std::vector<QPoint> right;
  // The row arrives first here too; it is swapped into a QPoint of column and row so it can be
  // compared with Cell().
  c.grid.OnRightClickCell = [&](TProStringGrid*, int row, int col) { right.emplace_back(col, row); };
  c.Click(2, 6, Qt::RightButton);
  EXPECT_EQ(c.Cell(), QPoint(1, 1));
  c.grid.MouseActions.SelectOnRightClick = true;
  c.Click(2, 6, Qt::RightButton);
  EXPECT_EQ(c.Cell(), QPoint(2, 6));
  // Both clicks are reported, the first one included, although it left the current cell alone:
  // SelectOnRightClick governs the move, not the event.
  EXPECT_EQ(right, (std::vector<QPoint>{{2, 6}, {2, 6}}));

  // With disjunct rows a right click replaces the marks, Ctrl adds to them.
  c.grid.MouseActions.DisjunctRowSelect = true;
  // The marks go from row 3 alone, to rows 3 and 5 with Ctrl, to row 7 alone after the last plain
  // click.
  c.Click(2, 3, Qt::RightButton);
  c.Click(2, 5, Qt::RightButton, Qt::ControlModifier);
  EXPECT_EQ(c.grid.SelectedRows(), (std::vector<int>{3, 5}));
  c.Click(2, 7, Qt::RightButton);
  EXPECT_EQ(c.grid.SelectedRows(), std::vector<int>{7});
}

TEST(MouseClicks, CheckBoxAndRadioReleases) {
  Clicks c;
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goEditing);
  c.grid.AddCheckBox(2, 2, false);
  c.grid.AddRadio(3, 3, true, {"a", "b"}, 0);
  std::vector<std::pair<QPoint, bool>> ups;
  std::vector<int> radios;
  c.grid.OnCheckBoxMouseUp = [&](TProStringGrid*, int col, int row, bool state) { ups.push_back({QPoint(col, row), state}); };
  c.grid.OnRadioMouseUp = [&](TProStringGrid*, int, int, int index) { radios.push_back(index); };
  // Two clicks on one box take it from off to on and back. The event carries the state after the
  // toggle, so the first release reports true and the second false.
  c.Click(2, 2);
  c.Click(2, 2);
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_TRUE(ups[0].second);
  EXPECT_FALSE(ups[1].second);
  EXPECT_EQ(ups[0].first, QPoint(2, 2));
  const QRect r = c.grid.UnclippedCellRect(3, 3);
  // The click has to land on a radio glyph and not just in the cell. Four pixels in from the left
  // edge is on the first one, hence index 0.
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
  EXPECT_EQ(radios, std::vector<int>{0});
}

TEST(MouseClicks, FixedCellEditing) {
  Clicks c;
  struct Case {
    TGridFixedCellEdit how;
    Qt::MouseButton button;
    bool dbl;
  } cases[] = {{fceDblClick, Qt::LeftButton, true}, {fceLeftClick, Qt::LeftButton, false}, {fceRightClick, Qt::RightButton, false}};
  // The three ways to open the editor run in turn on one grid and one heading, so the text typed
  // in a round is still there in the next.
  for (const Case& k : cases) {
    c.grid.MouseActions.FixedRowsEdit = k.how;
    if (k.dbl) QTest::mouseDClick(c.grid.viewport(), k.button, {}, c.At(2, 0));
    else c.Click(2, 0, k.button);
    QLineEdit* edit = c.grid.FixedCellEditor();
    ASSERT_NE(edit, nullptr) << k.how;
    ASSERT_TRUE(edit->isVisible()) << k.how;
    QTest::keyClicks(edit, "T");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
  }
  // One T is added per round. A result of three shows that the editor opens with the heading's
  // present text and that Return writes it back; an editor that started empty would leave a single
  // T.
  EXPECT_EQ(c.grid.ReadCellText(2, 0), "TTT");
  // An OnCanEditCell that answers yes keeps the fixed cell closed.
  c.grid.OnCanEditCell = [](TProStringGrid*, int, int row, bool& can) { if (row == 0) can = true; };
  c.grid.MouseActions.FixedRowsEdit = fceDblClick;
  QTest::mouseDClick(c.grid.viewport(), Qt::LeftButton, {}, c.At(3, 0));
  // The editor was created in the rounds above and is only hidden between uses, so the pointer can
  // be used here without a null check.
  EXPECT_FALSE(c.grid.FixedCellEditor()->isVisible());
}

TEST(MouseClicks, HeaderAndCornerSelection) {
  Clicks c;
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goRangeSelect);
  c.Click(0, 0);
  // This form of QRect takes a width and a height, so it means the single cell 1,1. The table
  // below uses the form with two corner cells, both included.
  EXPECT_EQ(c.grid.SelectedCells(), QRect(1, 1, 1, 1));  // AllSelect off
  c.grid.MouseActions.AllSelect = true;
  c.grid.MouseActions.RowSelect = true;
  c.grid.MouseActions.ColSelect = true;
  struct Case {
    QPoint cell;
    Qt::KeyboardModifiers mods;
    QRect selection;
  } cases[] = {{{0, 0}, {}, QRect(QPoint(1, 1), QPoint(4, 9))},
               {{0, 3}, {}, QRect(QPoint(1, 3), QPoint(4, 3))},
               {{0, 6}, Qt::ShiftModifier, QRect(QPoint(1, 3), QPoint(4, 6))},
               {{2, 0}, {}, QRect(QPoint(2, 1), QPoint(2, 9))},
               {{4, 0}, Qt::ShiftModifier, QRect(QPoint(2, 1), QPoint(4, 9))}};
  // The cases share one grid and their order matters: a Shift click extends from the heading
  // clicked just before it. Row 3 followed by Shift on row 6 gives rows 3 to 6, and column 2
  // followed by Shift on column 4 gives columns 2 to 4.
  for (const Case& k : cases) {
    c.Click(k.cell.x(), k.cell.y(), Qt::LeftButton, k.mods);
    EXPECT_EQ(c.grid.SelectedCells(), k.selection) << k.cell.x() << "," << k.cell.y();
  }
}

TEST(MouseClicks, PreciseCheckBoxAndCheckAll) {
  Clicks c;
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goEditing);
  // The column is widened so that a point near its right edge is well clear of the box at its
  // left.
  c.grid.SetColWidths(2, 120);
  for (int r = 1; r < 4; ++r) c.grid.AddCheckBox(2, r, false);
  const QRect r = c.grid.UnclippedCellRect(2, 1);
  // Aims at the middle of the box, which begins 2 pixels in from the cell's left edge. With a
  // CheckSize of 14, for example, that is 9 pixels in.
  const QPoint onBox(r.left() + 2 + c.grid.ControlLook.CheckSize / 2, r.center().y());
  const QPoint beside(r.right() - 10, r.center().y());
  struct Case {
    bool precise;
    QPoint at;
    bool toggles;
  } cases[] = {{false, beside, true}, {true, beside, false}, {true, onBox, true}};
  for (const Case& k : cases) {
    c.grid.MouseActions.PreciseCheckBoxCheck = k.precise;
    bool before = false, after = false;
    c.grid.GetCheckBoxState(2, 1, before);
    QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, k.at);
    c.grid.GetCheckBoxState(2, 1, after);
    // The state is compared with the one just before the click because the box keeps its value
    // between cases: it goes from off to on, stays on, then goes off again.
    EXPECT_EQ(before != after, k.toggles) << k.precise << k.at.x();
  }
  c.grid.AddCheckBox(2, 0, false);
  c.grid.MouseActions.CheckAllCheck = true;
  c.Click(2, 0);
  // Rows 1 to 3 are all unchecked when the header box is clicked, so each true here comes from
  // that one click. Row 0 is the header's own box.
  for (int row = 0; row < 4; ++row) {
    bool s = false;
    c.grid.GetCheckBoxState(2, row, s);
    EXPECT_TRUE(s) << row;
  }
}

TEST(MouseClicks, PressOnThePartlyShownLastRow) {
  struct Case {
    bool noScroll, noRangeScroll;
    bool topKept, dragScrolls;
  } cases[] = {{false, false, false, true}, {true, false, true, true}, {false, true, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.noScroll << k.noRangeScroll);
    Clicks c;
    c.grid.SetRowCount(40);
    c.grid.SetGridOptions(c.grid.GridOptions() | grid::goRangeSelect);
    // Six and a half rows high, so that the bottom edge of the view cuts through a row. Forty rows
    // leave plenty to scroll to.
    c.grid.resize(500, c.grid.DefaultRowHeight() * 6 + c.grid.DefaultRowHeight() / 2);
    QApplication::processEvents();
    c.grid.MouseActions.NoScrollOnPartialRow = k.noScroll;
    c.grid.MouseActions.NoAutoRangeScroll = k.noRangeScroll;
    // The first row after those that fit completely. The two assertions below confirm that it
    // really straddles the bottom edge, without which the rest of the test would prove nothing.
    const int partial = c.grid.TopRow() + c.grid.VisibleRowCount();
    const QRect r = c.grid.UnclippedCellRect(2, partial);
    ASSERT_LT(r.top(), c.grid.viewport()->height());
    ASSERT_GT(r.bottom(), c.grid.viewport()->height());
    // Three pixels below the row's top is surely in its shown part; the centre of a half-hidden
    // row could lie on or past the edge.
    const QPoint at(r.center().x(), r.top() + 3);
    QTest::mousePress(c.grid.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(c.grid.Row(), partial);
    // The grid starts at top row 1. The press makes the partial row current in every case, and
    // scrolls it into full view unless NoScrollOnPartialRow is set.
    EXPECT_EQ(c.grid.TopRow() == 1, k.topKept);
    // Read after the press, which may itself have scrolled, so that only scrolling caused by the
    // held drag counts below.
    const int top = c.grid.TopRow();
    // Held below the view, the drag scrolls on by itself unless the press left the selecting state.
    QTest::mouseMove(c.grid.viewport(), QPoint(at.x(), c.grid.viewport()->height() + 30));
    if (k.dragScrolls) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return c.grid.TopRow() > top; }, 10000));
    } else {
      // 30 px out a running scroll timer would be a 0 ms one, due during the probe's turns.
      EXPECT_TRUE(test_support::ZeroTimerTurns());
      EXPECT_EQ(c.grid.TopRow(), top);
    }
    QTest::mouseRelease(c.grid.viewport(), Qt::LeftButton, {}, QPoint(at.x(), c.grid.viewport()->height() + 30));
  }
}

namespace {

// A grid whose all-select hook reports the rectangle it was called with.
class HookedGrid : public TProStringGrid {
 public:
  // Only records the rectangle and does not call the base class. The cells still end up selected
  // in the test that uses it, so the selection does not depend on this hook. The rectangle stays
  // null until the hook is called.
  void SelectAllHook(const QRect& all) override { hooked = all; }
  QRect hooked;
};

// Moves through the midpoint first, so the grid sees a drag under way and not a single jump. The
// release is at the point of the last move and adds no distance.
void Drag(QWidget* vp, const QPoint& from, const QPoint& to) {
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  QTest::mouseMove(vp, (from + to) / 2);
  QTest::mouseMove(vp, to);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
}

}  // namespace

TEST(MouseClicks, SizingSettings) {
  struct Case {
    const char* what;
    void (*set)(TProStringGrid&);
    bool rows;        // size row 2 instead of column 2
    int sized;        // column or row dragged by its far border
    int other;        // one more column or row to look at
    bool otherFollows, sizedChanges;
  } cases[] = {
      {"plain column", [](TProStringGrid& g) { g.SetGridOptions(g.GridOptions() | grid::goColSizing); }, false, 2, 3, false, true},
      {"AllColumnSize", [](TProStringGrid& g) { g.SetGridOptions(g.GridOptions() | grid::goColSizing); g.MouseActions.AllColumnSize = true; }, false, 2, 3, true, true},
      {"fixed column refused", [](TProStringGrid& g) { g.SetGridOptions(g.GridOptions() | grid::goColSizing); }, false, 0, 1, false, false},
      {"SizeFixedCol", [](TProStringGrid& g) { g.SetGridOptions(g.GridOptions() | grid::goColSizing); g.MouseActions.SizeFixedCol = true; }, false, 0, 1, false, true},
      {"AllRowSize", [](TProStringGrid& g) { g.MouseActions.AllRowSize = true; }, true, 2, 4, true, true},
      {"RowSizing alone", [](TProStringGrid& g) { g.RowSizing = true; }, true, 2, 4, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Clicks c;
    k.set(c.grid);
    std::vector<int> ended;
    // Both end events write to one list, so a case that resizes must raise exactly one of them,
    // with the index of the column or row that was dragged.
    c.grid.OnEndColumnSize = [&](TProStringGrid*, int col) { ended.push_back(col); };
    c.grid.OnEndRowSize = [&](TProStringGrid*, int row) { ended.push_back(row); };
    auto size = [&](int i) { return k.rows ? c.grid.RowHeights(i) : c.grid.ColWidths(i); };
    const int sized0 = size(k.sized), other0 = size(k.other);
    const QRect r = k.rows ? c.grid.UnclippedCellRect(0, k.sized) : c.grid.UnclippedCellRect(k.sized, 0);
    // The last pixel inside the cell, where the grid takes hold of its far border. A column
    // starting at 100 and 64 wide is gripped at 163.
    const QPoint border = k.rows ? QPoint(r.center().x(), r.top() + r.height() - 1) : QPoint(r.left() + r.width() - 1, r.center().y());
    const QPoint step = k.rows ? QPoint(0, 12) : QPoint(30, 0);
    Drag(c.grid.viewport(), border, border + step);
    EXPECT_EQ(size(k.sized) != sized0, k.sizedChanges);
    if (k.sizedChanges) EXPECT_EQ(ended, std::vector<int>{k.sized});
    EXPECT_EQ(size(k.other) != other0, k.otherFollows) << size(k.other);
    // Equality holds only because both sizes were equal before the drag; with different starting
    // sizes they would grow apart.
    if (k.otherFollows) EXPECT_EQ(size(k.other), size(k.sized));  // same start, same factor
  }
}

TEST(MouseClicks, HeaderBorderDoubleClickFitsOnlyWhenAsked) {
  for (bool fit : {true, false}) {
    Clicks c;
    c.grid.SetGridOptions(c.grid.GridOptions() | grid::goColSizing);
    // The long text is in a data row, not in the header that gets the double click, so fitting has
    // to look beyond the header's own text.
    c.grid.WriteCellText(2, 3, "a text much wider than the column is");
    c.grid.MouseActions.AutoSizeColOnDblClick = fit;
    // Measured after the text is written, so any growth comes from the double click.
    const int before = c.grid.ColWidths(2);
    const QRect r = c.grid.UnclippedCellRect(2, 0);
    QTest::mouseDClick(c.grid.viewport(), Qt::LeftButton, {}, QPoint(r.left() + r.width() - 1, r.center().y()));
    EXPECT_EQ(c.grid.ColWidths(2) > before, fit) << fit;
  }
}

TEST(MouseClicks, NodeGlyphs) {
  Clicks c;
  c.grid.SetRowCount(12);
  // A node spans three rows counting its own, so contracting this one hides rows 3 and 4. The node
  // at real row 6 then moves up two places to display row 4.
  c.grid.AddNode(2, 3);
  c.grid.AddNode(6, 3);
  // The rectangle is looked up on each call because contracting and expanding move the rows below.
  // The row passed in is therefore a display row.
  auto glyph = [&](int row) {
    const QRect r = c.grid.UnclippedCellRect(0, row);
    return QPoint(r.left() + 5, r.center().y());
  };
  QStringList log;
  // The handler reads this at the moment of the click, so the test can switch from refusing to
  // allowing without replacing the handler.
  bool allow = false;
  // Each event names the node's display row and its real row.
  c.grid.OnBeforeContractNode = [&](TProStringGrid*, int row, int real, bool& a) {
    log << QStringLiteral("before-contract %1/%2").arg(row).arg(real);
    a = allow;
  };
  c.grid.OnContractNode = [&](TProStringGrid*, int row, int real) { log << QStringLiteral("contract %1/%2").arg(row).arg(real); };
  c.grid.OnBeforeExpandNode = [&](TProStringGrid*, int row, int real, bool&) { log << QStringLiteral("before-expand %1/%2").arg(row).arg(real); };
  c.grid.OnExpandNode = [&](TProStringGrid*, int row, int real) { log << QStringLiteral("expand %1/%2").arg(row).arg(real); };
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, glyph(2));
  EXPECT_FALSE(c.grid.IsNodeContracted(2));  // refused
  allow = true;
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, glyph(2));
  EXPECT_TRUE(c.grid.IsNodeContracted(2));
  EXPECT_FALSE(c.grid.IsNodeContracted(4));  // the other node keeps its state
  EXPECT_EQ(c.grid.Row(), 1);                // the current row stays without MoveRowOnNodeClick
  // The other node shows at row 4 while the first is contracted; it stands at real row 6.
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, glyph(4));
  // The second click reopens the node, so both of its events appear in the log with display row 4
  // and real row 6.
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, glyph(4));
  c.grid.MouseActions.MoveRowOnNodeClick = true;
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, glyph(2));
  EXPECT_FALSE(c.grid.IsNodeContracted(2));
  EXPECT_EQ(c.grid.Row(), 2);
  // The first entry stands alone because that contraction was refused. After it each before event
  // is followed by its own event. The log is compared here, before later clicks add to it.
  EXPECT_EQ(log, (QStringList{"before-contract 2/2", "before-contract 2/2", "contract 2/2", "before-contract 4/6", "contract 4/6",
                              "before-expand 4/6", "expand 4/6", "before-expand 2/2", "expand 2/2"}));

  // A node in the header row opens and closes every node with NodeAllExpandContract.
  c.grid.AddNode(0, 1);
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, glyph(0));
  EXPECT_FALSE(c.grid.IsNodeContracted(2));  // off: the header node does nothing
  c.grid.MouseActions.NodeAllExpandContract = true;
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, glyph(0));
  EXPECT_TRUE(c.grid.IsNodeContracted(2));
  // With both nodes closed the second one is again at display row 4. After the next click opens
  // them all it is back at row 6, which is why the later checks ask about row 6.
  EXPECT_TRUE(c.grid.IsNodeContracted(4));
  EXPECT_TRUE(c.grid.IsNodeContracted(0));
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, glyph(0));
  EXPECT_FALSE(c.grid.IsNodeContracted(2));
  EXPECT_FALSE(c.grid.IsNodeContracted(6));
  // A data node still opens alone.
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, glyph(6));
  EXPECT_TRUE(c.grid.IsNodeContracted(6));
  EXPECT_FALSE(c.grid.IsNodeContracted(2));
}

TEST(MouseClicks, ButtonsRadiosAndDoubleClicks) {
  Clicks c;
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goEditing);
  c.grid.SetColWidths(3, 160);
  c.grid.AddButton(2, 2, 40, 18, "go");
  c.grid.AddRadio(3, 4, true, {"甲", "乙", "丙"}, 0);
  std::vector<QPoint> buttons, dbl;
  std::vector<int> radios;
  c.grid.OnButtonClick = [&](TProStringGrid*, int col, int row) { buttons.emplace_back(col, row); };
  c.grid.OnRadioClick = [&](TProStringGrid*, int, int, int index) { radios.push_back(index); };
  c.grid.OnDblClickCell = [&](TProStringGrid*, int col, int row) { dbl.emplace_back(col, row); };
  QTest::mouseDClick(c.grid.viewport(), Qt::LeftButton, {}, c.At(4, 6));
  EXPECT_EQ(dbl, std::vector<QPoint>{QPoint(4, 6)});
  EXPECT_TRUE(c.grid.EditMode());
  // Closes the editor that the double click opened, so the clicks that follow go to a grid out of
  // edit mode.
  c.grid.CancelEdit();
  c.Click(2, 2);
  EXPECT_EQ(buttons, std::vector<QPoint>{QPoint(2, 2)});
  // A press on the button released elsewhere is no click.
  QTest::mousePress(c.grid.viewport(), Qt::LeftButton, {}, c.At(2, 2));
  QTest::mouseRelease(c.grid.viewport(), Qt::LeftButton, {}, c.At(3, 6));
  EXPECT_EQ(buttons.size(), 1u);

  // The last radio of a row group is picked by a press on it, and by ClickRadioAt.
  const QRect r = c.grid.UnclippedCellRect(3, 4);
  // Where the second radio begins: the first glyph, its spacing and its caption. With a RadioSize
  // of 10 and a caption 12 pixels wide that is 32, and the click 6 pixels further on hits the
  // second glyph. The width is measured because it depends on the font.
  const int first = c.grid.ControlLook.RadioSize + 10 + QFontMetrics(c.grid.font()).horizontalAdvance("甲");
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, QPoint(r.left() + first + 6, r.center().y()));
  ASSERT_EQ(radios.size(), 1u);
  EXPECT_EQ(radios[0], 1);
  EXPECT_EQ(c.grid.ReadCellText(3, 4), "乙");
  // The point is in viewport coordinates, like the cell rectangle, not relative to the cell. The
  // call goes through the same steps as a click: it raises OnRadioClick and writes the caption
  // into the cell. A point past the cell is answered with false and changes nothing.
  EXPECT_TRUE(c.grid.ClickRadioAt(3, 4, QPoint(r.left() + 4, r.center().y())));
  EXPECT_EQ(radios.back(), 0);
  EXPECT_EQ(c.grid.ReadCellText(3, 4), "甲");
  EXPECT_FALSE(c.grid.ClickRadioAt(3, 4, QPoint(r.right() + 40, r.center().y())));

}

TEST(MouseClicks, AnchorsAndFormControls) {
  Clicks c;
  c.grid.SetColWidths(2, 200);
  c.grid.WriteCellText(2, 2, "<a href=\"CELL://R6C3\">go</a>");
  QStringList anchors;
  bool autoHandle = false;
  // Captures the flag by reference, so the same handler first keeps the link to itself and then
  // hands it back to the grid.
  c.grid.OnAnchorClick = [&](TProStringGrid*, int, int, const QString& a, bool& handle) { anchors << a; handle = autoHandle; };
  const QRect r = c.grid.UnclippedCellRect(2, 2);
  const QPoint onLink(r.left() + 6, r.center().y());
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, onLink);
  EXPECT_EQ(anchors, QStringList{"CELL://R6C3"});
  EXPECT_NE(c.Cell(), QPoint(3, 6));  // the handler kept the link from being followed
  autoHandle = true;
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, onLink);
  // The link names the row first: R6C3 leads to column 3, row 6.
  EXPECT_EQ(c.Cell(), QPoint(3, 6));

  // A check control flips its value in the cell text and says so.
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goEditing);
  c.grid.WriteCellText(2, 4, "<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"FALSE\" WIDTH=\"14\">");
  QStringList controls;
  c.grid.OnControlClick = [&](TProStringGrid*, int, int, const QString& id, const QString& type, const QString& value) {
    controls << id + " " + type + " " + value;
  };
  const QRect k = c.grid.UnclippedCellRect(2, 4);
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, QPoint(k.left() + 8, k.center().y()));
  ASSERT_EQ(controls.size(), 1);
  // Only the id and type are compared here. The new value is checked in the cell text, where the
  // control keeps its state in the VALUE attribute.
  EXPECT_TRUE(controls[0].startsWith("c1 CHECK")) << qPrintable(controls[0]);
  EXPECT_TRUE(c.grid.ReadCellText(2, 4).contains("VALUE=\"TRUE\"")) << qPrintable(c.grid.ReadCellText(2, 4));
}

TEST(MouseClicks, AllSelectHookAndRowCheckBoxes) {
  // The hook is a virtual method, so the test needs a grid of its own class and repeats the
  // set-up: size, columns, and the wait until the window is exposed, without which mouse events
  // and grabs could come too early.
  HookedGrid grid;
  grid.resize(500, 320);
  grid.SetColCount(5);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.SetGridOptions(grid.GridOptions() | grid::goRangeSelect);
  grid.MouseActions.AllSelect = true;
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.UnclippedCellRect(0, 0).center());
  EXPECT_EQ(grid.hooked, QRect(QPoint(1, 1), QPoint(4, 9)));
  EXPECT_EQ(grid.SelectedCells(), grid.hooked);

  // Column 0 shows a check box per row that marks the row.
  grid.MouseActions.DisjunctRowSelect = true;
  grid.MouseActions.HotmailRowSelect = true;
  // No check box was added to any cell; the type follows from the two settings alone. The heading
  // row gets none.
  EXPECT_EQ(grid.GetCellType(0, 3), ctRowCheckBox);
  EXPECT_EQ(grid.GetCellType(0, 0), ctEmpty);
  std::vector<int> clicks;
  grid.OnCheckBoxClick = [&](TProStringGrid*, int, int row) { clicks.push_back(row); };
  const QPoint box3 = grid.UnclippedCellRect(0, 3).center(), box5 = grid.UnclippedCellRect(0, 5).center();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box3);
  // Taken while row 3 is marked and row 5 is not yet, so it is the plain colour of the very pixel
  // looked at again once row 5 is marked.
  const QColor unmarked = grid.viewport()->grab().toImage().pixelColor(grid.UnclippedCellRect(2, 5).center());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box5);
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{3, 5}));  // the second press keeps the first mark
  bool state = false;
  ASSERT_TRUE(grid.GetCheckBoxState(0, 5, state));
  EXPECT_TRUE(state);
  EXPECT_EQ(grid.Row(), 5);
  const QImage shot = grid.viewport()->grab().toImage();
  EXPECT_NE(shot.pixelColor(grid.UnclippedCellRect(2, 5).center()), unmarked);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box3);
  EXPECT_EQ(grid.SelectedRows(), std::vector<int>{5});
  // Row 3 appears twice because taking a mark away raises the event just as setting it does.
  EXPECT_EQ(clicks, (std::vector<int>{3, 5, 3}));
  // A click on a data cell still starts the marks over.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.UnclippedCellRect(2, 7).center());
  EXPECT_EQ(grid.SelectedRows(), std::vector<int>{7});
}

TEST(MouseClicks, DisjunctColumnsAndCells) {
  Clicks c;
  c.grid.MouseActions.DisjunctColSelect = true;
  // The marked columns go from 2, to 2 and 4, to 4 alone when Ctrl is used on 2 again, and to 3
  // alone after the plain click. The row clicked plays no part.
  c.Click(2, 3);
  c.Click(4, 5, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(c.grid.ColDisjunctSelected(2));
  EXPECT_TRUE(c.grid.ColDisjunctSelected(4));
  c.Click(2, 6, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(c.grid.ColDisjunctSelected(2));
  c.Click(3, 1);
  EXPECT_FALSE(c.grid.ColDisjunctSelected(4));
  EXPECT_TRUE(c.grid.ColDisjunctSelected(3));

  Clicks d;
  d.grid.MouseActions.DisjunctCellSelect = true;
  std::vector<QPoint> asked;
  // Refuses one cell and records each question, so the last check can tell a refusal from a click
  // that never reached the handler.
  d.grid.OnSelectCell = [&](TProStringGrid*, int col, int row, bool& can) {
    asked.emplace_back(col, row);
    can = !(col == 4 && row == 8);
  };
  d.Click(2, 2);
  d.Click(3, 4, Qt::LeftButton, Qt::ControlModifier);
  d.Click(4, 6, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(d.grid.DisjunctCells(), (std::vector<QPoint>{{2, 2}, {3, 4}, {4, 6}}));
  d.Click(3, 4, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(d.grid.DisjunctCells(), (std::vector<QPoint>{{2, 2}, {4, 6}}));
  // Picked cells paint selected, an unpicked current cell does not.
  const QImage shot = d.grid.viewport()->grab().toImage();
  // Samples near the top left corner, inside the border and away from the middle of the cell. All
  // the colours come from one image, so they belong to the same moment.
  auto at = [&](int col, int row) { const QRect r = d.grid.UnclippedCellRect(col, row); return shot.pixelColor(r.left() + 3, r.top() + 3); };
  EXPECT_EQ(at(2, 2), at(4, 6));
  EXPECT_NE(at(2, 2), at(3, 4));
  EXPECT_EQ(at(3, 4), at(2, 3));
  // Space picks the current cell; a refused cell is not picked; a plain click starts over.
  d.grid.setFocus();
  // Cell 3,4 was unpicked but is still the current one, so Down leads to 3,5.
  QTest::keyClick(&d.grid, Qt::Key_Down);
  QTest::keyClick(&d.grid, Qt::Key_Space, Qt::ControlModifier);
  // The list is in order of picking, not of position: 3,5 comes last, after 4,6 which lies below
  // it. The refused click then leaves the count at three.
  EXPECT_EQ(d.grid.DisjunctCells().back(), QPoint(3, 5));
  d.Click(4, 8, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(d.grid.DisjunctCells().size(), 3u);
  d.Click(1, 1);
  EXPECT_EQ(d.grid.DisjunctCells(), std::vector<QPoint>{QPoint(1, 1)});
  EXPECT_NE(std::find(asked.begin(), asked.end(), QPoint(4, 8)), asked.end());
}

TEST(MouseClicks, EditingByClickSettings) {
  struct Case {
    const char* what;
    void (*set)(TProStringGrid&);
    bool afterClick, afterDouble;
  } cases[] = {
      {"goEditing", [](TProStringGrid& g) { g.SetGridOptions(g.GridOptions() | grid::goEditing); }, false, true},
      {"RangeSelectAndEdit", [](TProStringGrid& g) { g.SetGridOptions(g.GridOptions() | grid::goRangeSelect); g.MouseActions.RangeSelectAndEdit = true; }, false, true},
      {"EditOnDblClickOnly", [](TProStringGrid& g) { g.SetGridOptions(g.GridOptions() | grid::goEditing); g.MouseActions.EditOnDblClickOnly = true; g.SetEditOnDblClickOnly(true); }, false, true},
      {"DirectEdit", [](TProStringGrid& g) { g.SetGridOptions(g.GridOptions() | grid::goEditing); g.MouseActions.DirectEdit = true; }, true, true},
      {"no editing", [](TProStringGrid&) {}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Clicks c;
    k.set(c.grid);
    c.Click(3, 3);
    EXPECT_EQ(c.grid.EditMode(), k.afterClick);
    // DirectEdit has left an editor open at this point. It is closed and the focus given back so
    // that the double click starts from the same state in every case.
    c.grid.CancelEdit();
    c.grid.setFocus();
    QTest::mouseDClick(c.grid.viewport(), Qt::LeftButton, {}, c.At(2, 5));
    EXPECT_EQ(c.grid.EditMode(), k.afterDouble);
    c.grid.CancelEdit();
  }
  // Fixed columns open their own editor like fixed rows.
  Clicks f;
  f.grid.MouseActions.FixedColsEdit = fceDblClick;
  QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, f.At(0, 4));
  ASSERT_NE(f.grid.FixedCellEditor(), nullptr);
  EXPECT_TRUE(f.grid.FixedCellEditor()->isVisible());
  f.grid.FixedCellEditor()->setText("第四");
  QTest::keyClick(f.grid.FixedCellEditor(), Qt::Key_Return);
  EXPECT_EQ(f.grid.ReadCellText(0, 4), "第四");
  // Makes sure the editor is hidden, so that finding it visible below is the work of EditFixedCell
  // and not left over from the double click.
  f.grid.FixedCellEditor()->hide();
  f.grid.EditFixedCell(0, 6);
  EXPECT_TRUE(f.grid.FixedCellEditor()->isVisible());
}

TEST(MouseClicks, WheelScrollsOrMoves) {
  struct Case {
    TWheelAction action;
    int row, top;
  } cases[] = {{waMoveSelection, 5, 1}, {waScroll, 2, 4}};
  // One notch with an increment of 3 either moves the current row from 2 to 5 and leaves the top
  // row at 1, or moves the top row from 1 to 4 and leaves the current row at 2.
  for (const Case& k : cases) {
    Clicks c;
    c.grid.SetRowCount(40);
    c.grid.MouseActions.WheelIncrement = 3;
    c.grid.MouseActions.WheelAction = k.action;
    c.grid.FocusCell(2, 2);
    const QPoint at = c.At(2, 2);
    // An angle of -120 is one notch of an ordinary wheel turned towards the user, which goes down
    // the grid. The event is built by hand and sent directly, so it has been handled by the time
    // the checks run.
    QWheelEvent e(at, c.grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(c.grid.viewport(), &e);
    EXPECT_EQ(c.grid.Row(), k.row) << k.action;
    EXPECT_EQ(c.grid.TopRow(), k.top) << k.action;
  }
}
