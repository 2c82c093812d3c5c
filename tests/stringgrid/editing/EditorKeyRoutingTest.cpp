// Which keys end the check box, button, edit-with-button and editor-link editors, and where
// the grid goes after each, driven with keys in a shown grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"

#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace editor_key_routing_test {

struct Case {
  Qt::Key key;
  QPoint cell;       // the current cell afterwards
  bool editorOpen;   // an editor is open there
};

// A program's editor that keeps Tab for itself unless the grid takes it.
struct MemoLink : TEditLink {
  void BuildEditor(QWidget* parent) override {
    if (!memo) memo = new QPlainTextEdit(parent);
  }
  QWidget* EditorControl() const override { return memo; }
  void WriteEditorValue(const QString& v) override { memo->setPlainText(v); }
  QString ReadEditorValue() override { return memo ? memo->toPlainText() : QString(); }
  QPlainTextEdit* memo = nullptr;
};

}  // namespace editor_key_routing_test

using editor_key_routing_test::Case;

TEST(EditorKeyRouting, CheckBoxEditorEnterOpensTheNextCellArrowsMoveOrStay) {
  const Case cases[] = {
      {Qt::Key_Return, {3, 2}, true},  // forced, with its editor, though Enter does not advance
      {Qt::Key_Down, {2, 3}, false},   {Qt::Key_Up, {2, 1}, false},    {Qt::Key_Left, {2, 2}, false},
      {Qt::Key_Right, {2, 2}, false},  {Qt::Key_PageDown, {2, 2}, false}, {Qt::Key_End, {2, 2}, false},
  };
  for (const Case& c : cases) {
    EditingGrid g;
    g.grid.Navigation.AdvanceOnEnter = false;
    g.grid.WriteCellText(2, 2, "yes");
    g.Open(2, 2, edCheckBox);
    ASSERT_TRUE(qobject_cast<TGridCheckBox*>(g.Focus())) << c.key;
    // Space ticks the box; the cell keeps its text.
    g.Key(Qt::Key_Space);
    EXPECT_TRUE(static_cast<QCheckBox*>(g.Focus())->isChecked());
    g.Key(c.key);
    EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), c.cell) << c.key;
    EXPECT_EQ(g.grid.EditMode(), c.editorOpen) << c.key;
    EXPECT_EQ(qobject_cast<TGridCheckBox*>(g.Focus()) != nullptr, c.editorOpen) << c.key;
    if (!c.editorOpen) EXPECT_EQ(g.Focus(), &g.grid) << c.key;
    EXPECT_EQ(g.grid.ReadCellText(2, 2), "yes");
  }
}

TEST(EditorKeyRouting, ButtonEditorArrowsMoveTheCellAndEscapeGivesTheTextBack) {
  const Case cases[] = {
      {Qt::Key_Left, {1, 2}, false}, {Qt::Key_Right, {3, 2}, false},
      {Qt::Key_Up, {2, 1}, false},   {Qt::Key_Down, {2, 3}, false},
  };
  for (const Case& c : cases) {
    EditingGrid g;
    g.grid.WriteCellText(2, 2, "Go");
    g.Open(2, 2, edButton);
    ASSERT_TRUE(qobject_cast<TGridButton*>(g.Focus())) << c.key;
    g.Key(c.key);
    EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), c.cell) << c.key;
    EXPECT_FALSE(g.grid.EditMode()) << c.key;
    EXPECT_EQ(g.Focus(), &g.grid) << c.key;
  }

  EditingGrid g;
  g.grid.WriteCellText(2, 2, "Go");
  QStringList asked;
  g.grid.OnEllipsClick = [&](TProStringGrid*, int col, int row, QString& s) {
    asked << QStringLiteral("%1,%2:%3").arg(col).arg(row).arg(s);
    s = "Went";
  };
  g.Open(2, 2, edButton);
  auto* button = qobject_cast<QPushButton*>(g.Focus());
  ASSERT_TRUE(button);
  // Space and a click both ask the program; the answer is the caption and the cell's text.
  g.Key(Qt::Key_Space);
  EXPECT_EQ(button->text(), "Went");
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "Went");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(asked, QStringList({"2,2:Go", "2,2:Went"}));
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "Go");
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(2, 2));
  EXPECT_EQ(g.Focus(), &g.grid);
}

TEST(EditorKeyRouting, EditWithButtonAndComboHandTypedKeysToTheGridFirst) {
  EditingGrid g;
  QStringList downs;
  QList<QObject*> senders;
  g.grid.OnKeyDown = [&](TProStringGrid*, int& key, Qt::KeyboardModifiers) {
    downs << QKeySequence(key).toString();
    if (key == Qt::Key_Home) key = 0;  // the program takes Home for itself
  };
  g.grid.OnKeyPress = [&](TProStringGrid* sender, QChar& key) {
    senders << sender;
    if (key == 'a') key = 'b';
    else if (key == 'x') key = QChar();
  };
  g.Open(2, 2, edEditBtn);
  auto* edit = qobject_cast<TGridEditBtn*>(g.Focus());
  ASSERT_TRUE(edit);
  g.Type("axc");
  EXPECT_EQ(edit->text(), "bc");
  g.Key(Qt::Key_Home);
  EXPECT_EQ(edit->cursorPosition(), 2);  // Home was the program's
  // The ending keys are not the grid's key-down: Up ends the edit.
  g.Key(Qt::Key_Up);
  EXPECT_FALSE(g.grid.EditMode());
  EXPECT_EQ(downs, QStringList({"A", "X", "C", "Home"}));
  EXPECT_EQ(senders, QList<QObject*>({&g.grid, &g.grid, &g.grid}));
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "bc");

  // The combo editor hands its typing to the grid too.
  senders.clear();
  g.grid.ComboItems = QStringList({"bee", "cat"});
  g.Open(2, 3, edComboEdit);
  QComboBox* combo = qobject_cast<QComboBox*>(g.Focus());
  if (!combo && g.Focus()) combo = qobject_cast<QComboBox*>(g.Focus()->parentWidget());
  ASSERT_TRUE(combo);
  g.Type("ax");
  EXPECT_EQ(combo->currentText().left(1), "b");
  EXPECT_EQ(senders, QList<QObject*>({&g.grid, &g.grid}));
}

TEST(EditorKeyRouting, EditorLinkWindowHookGivesTabToTheGridNotTheLinksControl) {
  EditingGrid g(4, 6, true);
  editor_key_routing_test::MemoLink link;
  g.grid.CellEditLink = &link;
  g.grid.DefaultEditor = edCustom;
  g.grid.WriteCellText(2, 2, "note");
  g.grid.FocusCell(2, 2);
  QTest::keyClick(&g.grid, Qt::Key_F2);
  ASSERT_EQ(g.Focus(), link.memo);
  g.Type("s");
  g.Key(Qt::Key_Tab);
  // No tab character: the grid walked on with the stored value.
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "snote");
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(3, 2));
  EXPECT_FALSE(g.grid.EditMode());
  // Shift+Tab walks back from the next cell's link.
  QTest::keyClick(&g.grid, Qt::Key_F2);
  ASSERT_EQ(g.Focus(), link.memo);
  g.Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(2, 2));
  EXPECT_FALSE(link.memo->toPlainText().contains('\t'));
}
