// Characters typed on the grid (HandleKeyPress): the grid's OnKeyPress hears each one first and
// may drop it, so that neither the editor nor the Enter walk sees it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "stringgrid/support/ShownGrid.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;
using stringgrid_test::ShownGrid;

// The character is passed to OnKeyPress by reference, so a handler that writes a null QChar over
// it swallows the key. Each case gets its own grid, focused on (2, 3), with both typing into a
// cell and walking on Enter switched on; a dropped key must therefore show neither effect.
TEST(KeyPress, OnKeyPressHearsTypedKeysAndMayDropThem) {
  struct Case {
    const char* what;
    Qt::Key key;
    QChar heard;
    bool drop;
    QPoint cellAfter;  // from (2, 3)
    bool editing;
  } cases[] = {
      {"letter opens the editor", Qt::Key_X, QChar('x'), false, {2, 3}, true},
      {"dropped letter does nothing", Qt::Key_X, QChar('x'), true, {2, 3}, false},
      {"Enter walks on", Qt::Key_Return, QChar(13), false, {3, 3}, false},
      {"dropped Enter stays", Qt::Key_Return, QChar(13), true, {2, 3}, false},
      {"Esc is heard", Qt::Key_Escape, QChar(27), false, {2, 3}, false},
      {"arrow is no character", Qt::Key_Down, QChar(), false, {2, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownGrid s;
    s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
    s.grid.Navigation.AdvanceOnEnter = true;
    std::vector<QChar> heard;
    // The character is recorded before it is overwritten, so a dropped key still counts as heard.
    s.grid.OnKeyPress = [&](TProStringGrid*, QChar& key) {
      heard.push_back(key);
      if (c.drop) key = QChar();
    };
    s.grid.FocusCell(2, 3);
    QTest::keyClick(&s.grid, c.key);
    // A null character in the table stands for silence: the arrow must not call the handler at
    // all, so the expected list is empty rather than holding one null entry.
    EXPECT_EQ(heard, c.heard.isNull() ? std::vector<QChar>{} : std::vector<QChar>{c.heard});
    EXPECT_EQ(s.Cell(), c.cellAfter);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // An open editor is recognised by the focus, which has then passed from the grid to a
    // QLineEdit.
    EXPECT_EQ(editor != nullptr && editor != static_cast<QWidget*>(&s.grid), c.editing);
    if (c.editing && editor) EXPECT_EQ(editor->text(), "x");
  }
}

// Space and Enter act on a check box or a button only while the grid is active (goEditing in
// Options, or RangeSelectAndEdit); CheckAlwaysActive frees check boxes; the can-edit test vetoes.
TEST(KeyPress, ControlCellsAnswerOnlyAnActiveGrid) {
  // The four flags are the conditions under which a control may answer. The vetoed cases keep
  // goEditing on, so the veto alone can hold the key back.
  struct Case {
    const char* what;
    TCellType type;
    bool goEditing, rangeSelectAndEdit, checkAlwaysActive, veto;
    Qt::Key key;
    bool acts;
  } cases[] = {
      {"check, editing", ctCheckBox, true, false, false, false, Qt::Key_Space, true},
      {"check, inactive", ctCheckBox, false, false, false, false, Qt::Key_Space, false},
      {"check, range select and edit", ctCheckBox, false, true, false, false, Qt::Key_Space, true},
      {"check, always active", ctCheckBox, false, false, true, false, Qt::Key_Space, true},
      {"check, vetoed", ctCheckBox, true, false, false, true, Qt::Key_Space, false},
      {"button, Enter", ctButton, true, false, false, false, Qt::Key_Return, true},
      {"button, Space", ctButton, true, false, false, false, Qt::Key_Space, true},
      {"button, inactive", ctButton, false, false, false, false, Qt::Key_Return, false},
      {"button, vetoed", ctButton, true, false, false, true, Qt::Key_Space, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownGrid s;
    if (c.type == ctCheckBox) s.grid.AddCheckBox(2, 3, false);
    else s.grid.AddButton(2, 3, 40, 18, "借");
    ASSERT_EQ(s.grid.GetCellType(2, 3), c.type);
    if (c.goEditing) s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
    s.grid.MouseActions.RangeSelectAndEdit = c.rangeSelectAndEdit;
    s.grid.ControlLook.CheckAlwaysActive = c.checkAlwaysActive;
    // This handler refuses whichever cell it is asked about.
    if (c.veto) s.grid.OnCanEditCell = [](TProStringGrid*, int, int, bool& can) { can = false; };
    int clicks = 0;
    s.grid.OnButtonClick = [&](TProStringGrid*, int, int) { ++clicks; };
    s.grid.FocusCell(2, 3);
    QTest::keyClick(&s.grid, c.key);
    if (c.type == ctCheckBox) {
      bool state = false;
      ASSERT_TRUE(s.grid.GetCheckBoxState(2, 3, state));
      // The box was added unchecked, so its state after one key equals whether the key acted.
      EXPECT_EQ(state, c.acts);
    } else {
      EXPECT_EQ(clicks, c.acts ? 1 : 0);
    }
    // Acting on the control or being refused, the key leaves the cell where it was; Enter on a
    // button does not walk on.
    EXPECT_EQ(s.Cell(), QPoint(2, 3));
  }
}
