/*
 * Drives a shown string grid with synthesized keys, clicks and input-method events, and checks
 * when an edit opens, what it stores and where the current cell goes next. A test builds a fresh
 * EditGrid, sets options and handlers on its grid, sends keys to whichever widget has the focus,
 * then reads back the edit mode, the cell text and the position. Because keys follow the focus,
 * the same helpers reach the grid before an edit and the editor during one. Some notices and
 * repaints arrive only through the event loop, so those checks process events or wait first.
 * Coordinates are written column first, then row.
 */
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/controls/PsgSpin.h"
#include "support/Script.h"

using namespace stringgrid;

namespace {

// A shown, active grid with editing on, the current cell at (1, 1).
struct EditGrid {
  // The window has to be active before the focus is set. Type and Key look up
  // QApplication::focusWidget(), which is null while no window of the program is active. The
  // column and row counts come before FocusCell so that (1, 1) lies inside the 3 by 3 grid.
  EditGrid() {
    responder.Allow(platform::ui::RequestKind::Beep);
    grid.resize(400, 300);
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing | grid::goColSizing);
    grid.show();
    grid.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.FocusCell(1, 1);
  }
  // The target is looked up once, before the first character. When the grid has the focus, all of
  // the text is addressed to the grid, even if its first character opens an editor; the tests rely
  // on the later characters reaching that edit too.
  void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
  }
  // Declared before the grid, so it is constructed first and destroyed last, and covers the grid's
  // whole lifetime.
  test_support::Script responder;
  TProStringGrid grid;
};

}  // namespace

TEST(Editing, TypingOpensTheEditorAndEnterStores) {
  EditGrid g;
  g.Type("abc");
  ASSERT_TRUE(g.grid.EditMode());
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "abc");
  g.Key(Qt::Key_F2);
  ASSERT_TRUE(g.grid.EditMode());
  // End drops any selection and puts the cursor after "abc", so the "d" would make "abcd". The
  // cell still reading "abc" afterwards shows that Escape discards the change.
  g.Key(Qt::Key_End);
  g.Type("d");
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "abc");
}

TEST(Editing, EditorChoiceAndClickCells) {
  EditGrid g;
  // edNone for column 1 has to block both ways into an edit: F2 and a typed character.
  g.grid.OnGetEditorType = [](TProStringGrid*, int c, int, TEditorType& e) { if (c == 1) e = edNone; };
  g.Key(Qt::Key_F2);
  EXPECT_FALSE(g.grid.EditMode());
  g.Type("x");
  EXPECT_FALSE(g.grid.EditMode());
  // With the handler gone the cells have their ordinary editor kind again, so the refusals below
  // come from the check box, radio group and button in them.
  g.grid.OnGetEditorType = nullptr;
  g.grid.AddCheckBox(1, 1, false);
  g.grid.AddRadio(2, 1, true, {"a", "b"});
  g.grid.AddButton(1, 2, 30, 16, "b");
  for (QPoint cell : {QPoint(1, 1), QPoint(2, 1), QPoint(1, 2)}) {
    g.grid.FocusCell(cell.x(), cell.y());
    g.Key(Qt::Key_F2);
    EXPECT_FALSE(g.grid.EditMode()) << cell.x() << "," << cell.y();
  }
  g.grid.FocusCell(1, 1);
  g.Key(Qt::Key_A, Qt::ControlModifier);
  // Starts as true, the opposite of the box's state, so the false below proves that
  // GetCheckBoxState wrote its result.
  bool state = true;
  g.grid.GetCheckBoxState(1, 1, state);
  EXPECT_FALSE(state);  // Ctrl+A selects, it does not toggle
  g.Key(Qt::Key_Space);
  g.grid.GetCheckBoxState(1, 1, state);
  EXPECT_TRUE(state);
}

TEST(Editing, CharacterFilters) {
  EditGrid g;
  g.grid.DefaultEditor = edFloat;
  // A float takes one decimal point: "1.5" is accepted, the second point is dropped and the 2
  // still lands, giving "1.52".
  g.Type("1.5.2");
  EXPECT_EQ(g.grid.InplaceEditor()->text(), "1.52");
  g.Key(Qt::Key_Escape);
  g.grid.DefaultEditor = edNormal;
  g.grid.MaxEditLength = 5;
  g.Type("abcdef");
  EXPECT_EQ(g.grid.InplaceEditor()->text(), "abcde");
  g.Key(Qt::Key_Escape);
  // Zero does not mean room for no characters: the edits that follow still take text.
  g.grid.MaxEditLength = 0;
  g.grid.DefaultEditor = edPositiveNumeric;
  g.Type("12");
  QLineEdit* editor = g.grid.InplaceEditor();
  // insert() sends no key event, so a filter on keys alone would miss it. The insertion is refused
  // whole: the text stays "12" and does not become "125" with only the minus removed.
  editor->insert("-5");  // as a paste lands
  EXPECT_EQ(editor->text(), "12");
  g.Key(Qt::Key_Escape);
  g.grid.DefaultEditor = edUpperCase;
  g.Type("ab");
  // Uses the pointer taken during the previous edit, so the grid must keep one text editor object
  // from edit to edit and not build a new one each time.
  EXPECT_EQ(editor->text(), "AB");
}

TEST(Editing, ValidationAndFocusLoss) {
  EditGrid g;
  int validations = 0, done = 0;
  bool refuse = true;
  g.grid.WriteCellText(1, 1, "old");
  // Reads refuse by reference, so the test can switch between refusing and accepting without
  // setting a new handler.
  g.grid.OnCellValidate = [&](TProStringGrid*, int, int, QString&, bool& valid) {
    ++validations;
    valid = !refuse;
  };
  g.grid.OnEditingDone = [&](TProStringGrid*) { ++done; };
  g.Key(Qt::Key_F2);
  g.Type("new");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(validations, 1);
  EXPECT_TRUE(g.grid.EditMode());
  // A refusal keeps the edit open but puts the editor back to the cell's text, so the next Enter
  // finds nothing changed and ends the edit without asking again.
  EXPECT_EQ(g.grid.InplaceEditor()->text(), "old");
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "old");
  refuse = false;
  g.Key(Qt::Key_Return);  // unchanged text: no validation
  EXPECT_EQ(validations, 1);
  EXPECT_FALSE(g.grid.EditMode());

  // Declared after g, so it is destroyed first and leaves the grid's child list before the grid
  // deletes its children.
  QLineEdit other(&g.grid);
  other.show();
  g.Key(Qt::Key_F2);
  g.Type("x");
  // Leaving by focus, without Enter, must commit as well. The x replaces "old" and does not extend
  // it, because F2 leaves the text selected.
  other.setFocus();
  QApplication::processEvents();
  other.clearFocus();
  g.grid.setFocus();
  QApplication::processEvents();
  EXPECT_EQ(validations, 2);
  // One for the unchanged edit closed by Enter and one for the edit ended by the focus loss. The
  // focus then moves twice more without adding to either count.
  EXPECT_EQ(done, 2);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "x");
}

// A typed change marks the grid modified and, with fixed columns, its row, whose bar ShowModified
// draws at the right of column 0; an unchanged or refused edit marks nothing.
TEST(Editing, TypedChangesMarkTheRowAndTheGridModified) {
  EditGrid g;
  g.grid.ShowModified.Enabled = true;
  // A write from the program is not a typed change: Modified is still false after the untouched
  // edit below.
  g.grid.WriteCellText(1, 1, "same");
  bool refuse = false;
  g.grid.OnCellValidate = [&](TProStringGrid*, int, int, QString&, bool& valid) { valid = !refuse; };
  // Samples one pixel of a fresh picture of the viewport, two pixels in from the right edge of
  // column 0 and halfway down the row, where the bar is painted.
  const auto bar = [&](int row) {
    const QImage shot = g.grid.viewport()->grab().toImage();
    const QRect r = g.grid.CellRect(0, row);
    return shot.pixelColor(r.right() - 2, r.center().y());
  };
  const QColor yellow = ToQColor(g.grid.ShowModified.Color());
  // Without this starting point, a cell that happened to be yellow already would make the later
  // check pass for nothing.
  ASSERT_NE(bar(1), yellow);

  g.Key(Qt::Key_F2);
  g.Key(Qt::Key_Return);  // unchanged
  EXPECT_FALSE(g.grid.Modified);
  EXPECT_FALSE(g.grid.IsRowModified(1));

  refuse = true;
  g.Key(Qt::Key_F2);
  g.Type("x");
  g.Key(Qt::Key_Return);
  EXPECT_TRUE(g.grid.EditMode());
  EXPECT_FALSE(g.grid.Modified);
  // The refused edit is still open, so it is abandoned before the test moves to another cell.
  g.Key(Qt::Key_Escape);

  refuse = false;
  g.grid.FocusCell(2, 2);
  g.Type("new");
  g.Key(Qt::Key_Return);
  ASSERT_EQ(g.grid.ReadCellText(2, 2), "new");
  EXPECT_TRUE(g.grid.Modified);
  EXPECT_TRUE(g.grid.IsRowModified(2));
  EXPECT_FALSE(g.grid.IsRowModified(1));
  // The repaint may come later, so this polls until the bar shows or the wait times out. The
  // result is not used because the next line reports the colour found.
  QTest::qWaitFor([&] { return bar(2) == yellow; });
  EXPECT_EQ(bar(2), yellow);
  EXPECT_NE(bar(1), yellow);
  // The mark stays with its row when the rows are sorted.
  g.grid.SortSettings.Column = 2;
  // Column 2 holds "new" in row 2 and nothing in row 1, so a descending sort brings "new" up to
  // row 1, and the mark has to go with it.
  g.grid.SortSettings.Direction = sdDescending;
  g.grid.SortByColumn();
  EXPECT_EQ(g.grid.ReadCellText(2, 1), "new");
  EXPECT_TRUE(g.grid.IsRowModified(1));
  EXPECT_FALSE(g.grid.IsRowModified(2));
}

// The corrector runs between the typed text and the cell: "mixed" is typed and "MIXED" is stored.
// The grid is handed only the checker's address, so the checker is declared before the grid and
// outlives it.
TEST(Editing, CheckerCorrectsTheStoredText) {
  struct Upper : TProStringGridCheck {
    QString CorrectText(int, int, const QString& v) override { return v.toUpper(); }
  } checker;
  checker.AutoCorrect = true;
  EditGrid g;
  g.grid.CellChecker = &checker;
  g.Type("mixed");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "MIXED");
}

TEST(Editing, AdvanceOnEnter) {
  EditGrid g;
  g.grid.Navigation.AdvanceOnEnter = true;
  g.grid.FocusCell(2, 2);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(1, 1));  // wraps
  // The same Enter in the last cell now adds a row instead of wrapping: three rows become four,
  // and the cell lands in column 1 of the new row 3.
  g.grid.Navigation.AdvanceInsert = true;
  g.grid.FocusCell(2, 2);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.RowCount(), 4);
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(1, 3));
  // Nothing editable: Enter comes back.
  g.grid.Navigation.AdvanceInsert = false;
  // With editing off there is no cell to advance to, so the search for the next one has to end and
  // leave the position at (1, 3).
  g.grid.SetGridOptions(g.grid.GridOptions() & ~grid::goEditing);
  g.Key(Qt::Key_Escape);
  g.grid.setFocus();
  g.Key(Qt::Key_Return);
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(1, 3));
}

TEST(Editing, AdvanceStaysOutOfFootersAndRightColumnsAndGrowsTheGrid) {
  // Each grid is 5 by 5 with one footer row and one fixed right column, so the editable block is 1
  // to 3 both ways and (3, 3) is its last cell. Without insertion Enter wraps to (1, 1). With it,
  // left-to-right goes to column 1 of a new row 4, and top-to-bottom goes to row 1 of a new column
  // 4.
  struct Case {
    TAdvanceDirection dir;
    bool insert;
    QPoint expected;
    int rows, cols;
  } cases[] = {
      {adLeftRight, false, {1, 1}, 5, 5},
      {adLeftRight, true, {1, 4}, 6, 5},
      {adTopBottom, false, {1, 1}, 5, 5},
      {adTopBottom, true, {4, 1}, 5, 6},
  };
  for (const Case& c : cases) {
    EditGrid g;
    g.grid.SetColCount(5);
    g.grid.SetRowCount(5);
    g.grid.SetFixedFooters(1);
    g.grid.SetFixedRightCols(1);
    // These texts mark the footer row and the right column, so the end of the case can tell
    // whether growth pushed them outward or overwrote them.
    g.grid.WriteCellText(2, 4, "合计");
    g.grid.WriteCellText(4, 2, "右");
    g.grid.Navigation.AdvanceOnEnter = true;
    g.grid.Navigation.AdvanceDirection = c.dir;
    g.grid.Navigation.AdvanceInsert = c.insert;
    // Minus one stands for a handler that was not called.
    int addedRow = -1, addedCol = -1;
    g.grid.OnAutoAddRow = [&](TProStringGrid*, int row) { addedRow = row; };
    g.grid.OnAutoInsertCol = [&](TProStringGrid*, int col) { addedCol = col; };
    g.grid.FocusCell(3, 3);
    g.Key(Qt::Key_Return);
    EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), c.expected) << c.dir << c.insert;
    EXPECT_EQ(g.grid.RowCount(), c.rows);
    EXPECT_EQ(g.grid.ColCount(), c.cols);
    // The new row takes index 4, where the footer was, and the footer moves to 5. Columns grow the
    // same way.
    EXPECT_EQ(addedRow, c.rows == 6 ? 4 : -1);
    EXPECT_EQ(addedCol, c.cols == 6 ? 4 : -1);
    // The footer row and the right column keep their texts at the edge.
    EXPECT_EQ(g.grid.ReadCellText(2, g.grid.RowCount() - 1), "合计");
    EXPECT_EQ(g.grid.ReadCellText(g.grid.ColCount() - 1, 2), "右");
    // The origin stays the cell that Enter was pressed in, whether the step wrapped or grew the
    // grid.
    EXPECT_EQ(g.grid.AdvanceOrigin(), QPoint(3, 3));
  }
}

TEST(Editing, AutoAdvanceMayRedirectOrRefuseTheStep) {
  struct Case {
    const char* what;
    QPoint redirect;  // (-1, -1): leave the target alone
    bool allow;
    QPoint lands;
  } cases[] = {{"plain", {-1, -1}, true, {2, 1}}, {"redirected", {1, 2}, true, {1, 2}}, {"refused", {-1, -1}, false, {1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditGrid g;
    g.grid.Navigation.AdvanceOnEnter = true;
    std::vector<QString> asked;
    // This handler gets row before column, while the recorded string puts the column first: the
    // step from (1, 1) to (2, 1) reads "1,1>2,1". It is recorded before any redirect, so all three
    // cases expect the same string.
    g.grid.OnAutoAdvance = [&](TProStringGrid*, int oldRow, int oldCol, int& newRow, int& newCol, bool& allow) {
      asked.push_back(QStringLiteral("%1,%2>%3,%4").arg(oldCol).arg(oldRow).arg(newCol).arg(newRow));
      if (c.redirect.x() >= 0) {
        newCol = c.redirect.x();
        newRow = c.redirect.y();
      }
      allow = c.allow;
    };
    int changing = 0;
    bool markSeen = false;
    g.grid.OnCellChanging = [&](TProStringGrid*, int, int, int, int, bool&) {
      ++changing;
      // Samples the mark while the move is under way and keeps any true it sees. A check after the
      // move alone would miss a mark that was set and cleared again.
      markSeen = markSeen || g.grid.AdvancingMark();
    };
    g.Type("x");
    g.Key(Qt::Key_Return);
    EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), c.lands);
    EXPECT_EQ(asked, std::vector<QString>{"1,1>2,1"});
    EXPECT_EQ(changing, c.allow ? 1 : 0);  // asked once per step, not again by the move
    EXPECT_FALSE(markSeen);
    EXPECT_FALSE(g.grid.AdvancingMark());
    // The text is stored even when the step is refused, so the commit does not depend on the
    // advance.
    EXPECT_EQ(g.grid.ReadCellText(1, 1), "x");
  }
}

TEST(Editing, CommitAndRestoreFromTheProgram) {
  EditGrid g;
  g.grid.WriteCellText(1, 1, "old");
  bool valid = false;
  g.grid.OnCellValidate = [&](TProStringGrid*, int, int, QString&, bool& v) { v = valid; };
  g.Key(Qt::Key_F2);
  g.Key(Qt::Key_End);
  g.Type("er");
  EXPECT_FALSE(g.grid.HideEditorAndCommit());  // refused: the edit stays open
  EXPECT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "old");
  // The cast gives null if the focus has left the editor, so this also checks that a refusal keeps
  // the focus there.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "old");  // the editor is back on the text from before
  // The refusal put "old" back, so the same keys are needed again to reach "older".
  g.Key(Qt::Key_End);
  g.Type("er");
  valid = true;
  EXPECT_TRUE(g.grid.HideEditorAndCommit());
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "older");
  // A running edit is taken back to the text the cell had when it was selected.
  g.grid.FocusCell(2, 1);
  g.grid.WriteCellText(2, 1, "keep");
  // The saved text is taken when a cell is selected, and "keep" was written after that. Moving
  // away and back makes it the saved text.
  g.grid.FocusCell(2, 2);
  g.grid.FocusCell(2, 1);
  g.grid.setFocus();
  g.Type("zz");
  ASSERT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.grid.SavedCellText(), "keep");
  g.grid.RestoreEditText();
  EXPECT_EQ(g.grid.ReadCellText(2, 1), "keep");
}

TEST(Editing, TextEditorKindsByTypedKeys) {
  // A numeric editor takes a minus only at the front: "-12-a3" loses its second minus and the
  // letter and becomes "-123", and "4-" stays "4". Mixed case raises the first letter of each
  // word. What the editor shows is also what Enter stores.
  struct Case {
    TEditorType kind;
    const char* typed;
    const char* shown;
  } cases[] = {
      {edCapital, "ab c", "AB C"},      {edLowerCase, "AbC", "abc"},  {edMixedCase, "john smith", "John Smith"},
      {edNumeric, "-12-a3", "-123"},    {edNumeric, "4-", "4"},       {edPassword, "pw1", "pw1"},
      {edNormal, "a-b", "a-b"},
  };
  for (const Case& c : cases) {
    EditGrid g;
    g.grid.DefaultEditor = c.kind;
    g.Type(c.typed);
    QLineEdit* editor = g.grid.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), c.shown) << c.kind << " " << c.typed;
    // A password shows the grid's password character, never the text.
    EXPECT_EQ(editor->echoMode() == QLineEdit::Password, c.kind == edPassword) << c.kind;
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.grid.ReadCellText(1, 1), c.shown) << c.kind;
  }
}

TEST(Editing, TheProgramStepsThroughAnEditWithTheGridsOwnOperations) {
  EditGrid g;
  // Columns other than 2 leave kind as it was passed in, so they get the grid's default kind.
  g.grid.OnGetEditorType = [](TProStringGrid*, int col, int, TEditorType& kind) {
    if (col == 2) kind = edSpinEdit;
  };
  EXPECT_EQ(g.grid.GetEditorType(1, 1), edNormal);
  EXPECT_EQ(g.grid.GetEditorType(2, 1), edSpinEdit);
  // The may-show test answers true for the text editor and opens a control kind itself.
  EXPECT_TRUE(g.grid.AllowEditorShow());
  EXPECT_TRUE(g.grid.EditMode());
  EXPECT_TRUE(g.grid.EditPending);
  g.grid.CancelEdit();
  g.grid.WriteCellText(2, 1, "4");
  g.grid.FocusCell(2, 1);
  // False does not mean that no edit began: for a control kind the call has already opened the
  // control, as the edit mode on the next line shows. Callers must check both.
  EXPECT_FALSE(g.grid.AllowEditorShow());
  ASSERT_TRUE(g.grid.EditMode());
  auto* spin = qobject_cast<TPsgSpinEdit*>(g.grid.ActiveControl());
  ASSERT_TRUE(spin && spin->isVisible());
  EXPECT_EQ(g.grid.CurrentEditorType(), edSpinEdit);
  spin->SetValue(9);
  bool changed = false;
  QString value;
  ASSERT_TRUE(g.grid.CommitControlEditor(changed, value));
  EXPECT_TRUE(changed);
  EXPECT_EQ(value, "9");
  EXPECT_EQ(g.grid.ReadCellText(2, 1), "4");  // read back only, nothing stored yet
  // Passing Right from the editor stores, ends the edit and moves on; the notice follows.
  QStringList notices;
  g.grid.OnEditingDone = [&](TProStringGrid*) { notices << "done"; };
  g.grid.OnEditCellDone = [&](TProStringGrid*, int col, int row) { notices << QStringLiteral("cell %1,%2").arg(col).arg(row); };
  g.grid.PassKeyFromEditor(Qt::Key_Right, Qt::NoModifier);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(2, 1), "9");
  EXPECT_EQ(g.grid.Col(), 2);  // the last column: nowhere further right
  // OnEditingDone fires during the call, but OnEditCellDone waits for the event loop, so at this
  // point only the first notice has come.
  EXPECT_EQ(notices, QStringList({"done"}));
  QApplication::processEvents();
  EXPECT_EQ(notices, QStringList({"done", "cell 2,1"}));
  // Called directly, it gives the same pair of notices, for the cell passed in and not for the
  // current one.
  g.grid.EditingDone(1, 2);
  QApplication::processEvents();
  EXPECT_EQ(notices.mid(2), QStringList({"done", "cell 1,2"}));

  // Storing a value and the edit-text hook both go through OnSetEditText.
  QStringList set;
  g.grid.OnSetEditText = [&](TProStringGrid*, int col, int row, const QString& v) {
    set << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(v);
  };
  g.grid.StoreEditorValue(1, 2, "stored");
  // SetCurrentEditText takes no coordinates and writes to the current cell, so the position is set
  // first.
  g.grid.FocusCell(1, 1);
  g.grid.SetCurrentEditText("hook");
  EXPECT_EQ(set, QStringList({"1,2=stored", "1,1=hook"}));
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "stored");
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "hook");
}

TEST(Editing, ReadOnlyAndFixedCellsRefuseTheEditor) {
  EditGrid g;
  g.grid.SetRowCount(5);
  g.grid.SetColCount(4);
  g.grid.SetFixedFooters(1);
  g.grid.SetFixedRightCols(1);
  g.grid.SetCellReadOnly(1, 2, true);
  // CanEdit changes its argument in place, so it starts as true to show that the read-only cell
  // cleared it, and is set again before the next call.
  bool can = true;
  g.grid.CanEdit(1, 2, can);
  EXPECT_FALSE(can);
  can = true;
  g.grid.CanEdit(2, 2, can);
  EXPECT_TRUE(can);
  // With 4 columns and 5 rows, column 0 and row 0 are fixed at the start, and column 3 and row 4
  // are fixed by the right-column and footer settings.
  struct Case {
    int col, row;
    bool fixed;
  } cases[] = {{0, 1, true}, {1, 0, true}, {1, 4, true}, {3, 1, true}, {2, 2, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(g.grid.IsFixed(c.col, c.row), c.fixed) << c.col << "," << c.row;
  }
  g.grid.OnIsFixedCell = [](TProStringGrid*, int col, int row, bool& fixed) { fixed = col == 2 && row == 2; };
  EXPECT_TRUE(g.grid.IsFixed(2, 2));
  // Driven: F2 opens no editor on a read-only or program-fixed cell, and does on the others.
  for (QPoint cell : {QPoint(1, 2), QPoint(2, 2), QPoint(2, 1)}) {
    g.grid.FocusCell(cell.x(), cell.y());
    g.grid.setFocus();
    // Sent to the grid itself and not to the focus widget, so the key asks the grid whether an
    // editor may open.
    QTest::keyClick(&g.grid, Qt::Key_F2);
    EXPECT_EQ(g.grid.EditMode(), cell == QPoint(2, 1)) << cell.x() << "," << cell.y();
    g.grid.CancelEdit();
  }
  // OnCanEditCell has the last word.
  g.grid.OnCanEditCell = [](TProStringGrid*, int, int, bool& canEdit) { canEdit = true; };
  // This cell is still marked read-only, but the handler's true overrides that.
  g.grid.FocusCell(1, 2);
  g.grid.setFocus();
  QTest::keyClick(&g.grid, Qt::Key_F2);
  EXPECT_TRUE(g.grid.EditMode());
}

// An input method composing over the editor's selected text: withdrawn, it leaves the text as it
// was, whether the cell is left by Enter or by a click on another row; committed, the commit takes
// the selection's place.
TEST(Editing, AWithdrawnCompositionLeavesTheSelectedTextAndACommitReplacesIt) {
  platform::ui::Screen::Instance();  // the program's screen keeps the selection, as every window of it has
  struct Case {
    const char* how;
    QString commit;
    bool click;
    QString stored;
  } cases[] = {
      {"withdrawn, Enter", {}, false, QString::fromUtf8("阅览室")},
      {"withdrawn, click", {}, true, QString::fromUtf8("阅览室")},
      {"committed, Enter", QString::fromUtf8("厅"), false, QString::fromUtf8("阅览厅")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    EditGrid g;
    g.grid.WriteCellText(1, 1, QString::fromUtf8("阅览室"));
    g.Key(Qt::Key_F2);
    ASSERT_TRUE(g.grid.EditMode());
    g.Key(Qt::Key_End);
    // Selects the last character only, so the result shows whether the composition touched the
    // selection: two characters kept plus "厅" when it is committed, all three when it is
    // withdrawn.
    g.Key(Qt::Key_Left, Qt::ShiftModifier);  // 室
    QWidget* editor = QApplication::focusWidget();
    QInputMethodEvent preedit(QStringLiteral("ting"), {});
    QApplication::sendEvent(editor, &preedit);
    // An event with no composing text ends the composition. If its commit string is empty as well,
    // nothing was chosen and the composition counts as withdrawn.
    QInputMethodEvent end;
    end.setCommitString(c.commit);
    QApplication::sendEvent(editor, &end);
    if (c.click) QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, g.grid.CellRect(1, 2).center());
    else g.Key(Qt::Key_Return);
    EXPECT_FALSE(g.grid.EditMode());
    EXPECT_EQ(g.grid.ReadCellText(1, 1), c.stored);
  }
}
