// The default editor's arrow-key walk into neighbouring cells, Enter with line feeds and
// Ctrl held, and the editor opened by a single press with the caret at the pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "support/Script.h"

using namespace stringgrid;

namespace {

struct WalkGrid {
  WalkGrid() {
    responder.Allow(platform::ui::RequestKind::Beep);
    grid.resize(420, 300);
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
    for (int r = 1; r < 4; ++r) {
      for (int c = 1; c < 4; ++c) grid.WriteCellText(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    }
    grid.show();
    grid.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.FocusCell(1, 1);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
  }
  void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
  QPoint Current() const { return {grid.Col(), grid.Row()}; }
  TProInplaceEdit* Editor() { return grid.InplaceEditor(); }
  test_support::Script responder;
  TProStringGrid grid;
};

}  // namespace

TEST(EditorWalk, ArrowsAtTheTextEndsStepIntoTheNeighbours) {
  struct Case {
    bool walk, alwaysEdit;
    QPoint afterRight;   // Right at the end of "c3r1" typed over cell (3, 1)
    bool editingAfter;
  };
  const Case cases[] = {
      {false, true, QPoint(3, 1), true},   // no walk: the caret just stays at the end
      {true, true, QPoint(1, 2), true},    // the last column wraps to the next row, editing on
      {true, false, QPoint(1, 2), false},  // the edit ends where the walk lands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "walk " << c.walk << " always " << c.alwaysEdit);
    WalkGrid g;
    g.grid.Navigation.CursorWalkEditor = c.walk;
    g.grid.Navigation.CursorWalkAlwaysEdit = c.alwaysEdit;
    g.grid.Navigation.EditSelectAll = false;
    g.grid.FocusCell(3, 1);
    g.Key(Qt::Key_F2);
    ASSERT_TRUE(g.grid.EditMode());
    g.Type("x");
    g.Key(Qt::Key_Right);
    EXPECT_EQ(g.Current(), c.afterRight);
    EXPECT_EQ(g.grid.EditMode(), c.editingAfter);
    // A walk stores the typed text; without one it is still in the editor.
    EXPECT_EQ(c.walk ? g.grid.ReadCellText(3, 1) : g.Editor()->text(), "c3r1x");
  }
}

TEST(EditorWalk, LeftWalksBackAndStopsOnRefusal) {
  WalkGrid g;
  g.grid.Navigation.CursorWalkEditor = true;
  g.grid.Navigation.EditSelectAll = false;
  g.grid.FocusCell(2, 2);
  g.Key(Qt::Key_F2);
  g.Key(Qt::Key_Home);
  g.Key(Qt::Key_Left);
  EXPECT_EQ(g.Current(), QPoint(1, 2));
  ASSERT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.Editor()->cursorPosition(), g.Editor()->text().size());  // entered from the right
  g.Key(Qt::Key_Home);
  g.Key(Qt::Key_Left);
  EXPECT_EQ(g.Current(), QPoint(3, 1));  // the first column wraps to the row above

  // A text the validation refuses keeps the editor where it is.
  g.grid.OnCellValidate = [](TProStringGrid*, int, int, QString& v, bool& valid) { valid = !v.contains('!'); };
  g.Key(Qt::Key_End);
  g.Type("!");
  g.Key(Qt::Key_Home);
  g.Key(Qt::Key_Left);
  EXPECT_EQ(g.Current(), QPoint(3, 1));
  EXPECT_TRUE(g.grid.EditMode());
}

TEST(EditorWalk, EnterWithCtrlAndLineFeeds) {
  struct Case {
    bool allowCtrlEnter, lineFeed;
    Qt::KeyboardModifiers mods;
    bool stillEditing;
    QString editorText;
    bool masked = false;
    TEditorType kind = edNormal;
  };
  const Case cases[] = {
      {true, false, Qt::ControlModifier, false, "ab"},   // Ctrl+Enter ends the edit as Enter does
      {false, false, Qt::ControlModifier, true, "ab"},   // dropped: nothing happens
      {true, true, Qt::NoModifier, true, "ab\n"},        // Enter breaks the line
      {true, true, Qt::ControlModifier, true, "ab\n"},
      // A masked box is one line: Enter ends its edit, line feeds or not.
      {true, true, Qt::NoModifier, false, "ab", true},
      {true, true, Qt::ControlModifier, false, "ab", true},
      {true, true, Qt::ControlModifier, false, "ab", false, edPassword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allowCtrlEnter << c.lineFeed << int(c.mods) << c.masked << c.kind);
    WalkGrid g;
    g.grid.DefaultEditor = c.kind;
    if (c.masked) g.grid.OnIsPasswordCell = [](TProStringGrid*, int, int, bool& masked) { masked = true; };
    g.grid.Navigation.AllowCtrlEnter = c.allowCtrlEnter;
    g.grid.Navigation.LineFeedOnEnter = c.lineFeed;
    g.Type("ab");
    ASSERT_TRUE(g.grid.EditMode());
    g.Key(Qt::Key_Return, c.mods);
    EXPECT_EQ(g.grid.EditMode(), c.stillEditing);
    EXPECT_EQ(c.stillEditing ? g.Editor()->text() : g.grid.ReadCellText(1, 1), c.editorText);
  }
}

TEST(EditorWalk, DirectEditOpensOnAPressWithTheCaretAtThePointer) {
  WalkGrid g;
  g.grid.WriteCellText(2, 1, "abcdefgh");
  const QRect r = g.grid.UnclippedCellRect(2, 1);
  const QPoint inside(r.left() + r.width() / 2, r.center().y());
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, inside);
  EXPECT_FALSE(g.grid.EditMode());  // a plain press only selects

  g.grid.FocusCell(1, 1);
  g.grid.MouseActions.DirectEdit = true;
  g.grid.MouseActions.CaretPositioning = true;
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, inside);
  ASSERT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.Current(), QPoint(2, 1));
  const int caret = g.Editor()->cursorPosition();
  EXPECT_GT(caret, 0);
  EXPECT_LT(caret, 8);
  EXPECT_FALSE(g.Editor()->hasSelectedText());
  g.Key(Qt::Key_Escape);

  // Near the cell's edge the press stays a selection (sizing and drags start there).
  g.grid.FocusCell(1, 1);
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 1, r.center().y()));
  EXPECT_FALSE(g.grid.EditMode());
  // A read-only cell opens nothing.
  g.grid.SetCellReadOnly(3, 1, true);
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, g.grid.UnclippedCellRect(3, 1).center());
  EXPECT_FALSE(g.grid.EditMode());

  // Without DirectEdit a double click opens the editor, and the caret still follows the pointer.
  g.grid.MouseActions.DirectEdit = false;
  g.grid.FocusCell(2, 1);
  QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, {}, inside);
  ASSERT_TRUE(g.grid.EditMode());
  EXPECT_EQ(g.Editor()->cursorPosition(), caret);
}
