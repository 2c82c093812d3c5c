// The grid gaining the focus with AlwaysEdit, the redraw locks, the wide validation event and
// the scroll bars a resize keeps, each on a shown grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "support/Script.h"

using namespace stringgrid;

namespace {

// A grid beside a line edit, so that the focus can leave the grid and come back.
struct FocusForm {
  FocusForm() {
    auto* layout = new QHBoxLayout(&form);
    grid = new TProStringGrid(&form);
    other = new QLineEdit(&form);
    layout->addWidget(grid);
    layout->addWidget(other);
    form.resize(560, 300);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    grid->SetGridOptions(grid->GridOptions() | grid::goEditing);
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    grid->setFocus();
    grid->FocusCell(2, 2);
  }
  void FocusBack() {
    other->setFocus();
    grid->setFocus(Qt::MouseFocusReason);
  }
  QWidget form;
  TProStringGrid* grid;
  QLineEdit* other;
};

// Cells painted while `act` runs and the events it queued are handled.
int PaintsOf(TProStringGrid& grid, const std::function<void()>& act) {
  QApplication::processEvents();
  int cells = 0;
  grid.OnGetCellColor = [&](TProStringGrid*, int, int, grid::TGridDrawState, TColor&, QFont&) { ++cells; };
  act();
  QApplication::processEvents();
  grid.OnGetCellColor = nullptr;
  return cells;
}

}  // namespace

TEST(FocusValidation, FocusGainOpensTheEditorOnlyWhenAllowed) {
  struct Case {
    const char* what;
    bool alwaysEdit, editorMadeBefore, hasCombo, canEdit, opens;
  } cases[] = {
      {"editor made, allowed", true, true, false, true, true},
      {"editor made, no answer", true, true, false, false, false},
      {"no editor, combo cell", true, false, true, true, true},
      {"no editor, plain cell", true, false, false, true, false},
      {"AlwaysEdit off", false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FocusForm f;
    if (c.editorMadeBefore) {
      f.grid->ShowEditor();
      f.grid->CancelEdit();
    }
    f.grid->Navigation.AlwaysEdit = c.alwaysEdit;
    f.grid->OnHasComboBox = [&](TProStringGrid*, int, int, bool& has) { has = c.hasCombo; };
    f.grid->OnCanEditCell = [&](TProStringGrid*, int, int, bool& can) { can = c.canEdit; };
    f.FocusBack();
    EXPECT_EQ(f.grid->EditMode(), c.opens);
  }
  // A grid that is only its fixed row shows no selection once it has the focus.
  FocusForm f;
  f.grid->SetFixedRowAlways(true);
  f.grid->SetRowCount(1);
  f.FocusBack();
  EXPECT_TRUE(f.grid->SelectionHidden());
}

TEST(FocusValidation, RedrawLocksStopPaintsUntilCleared) {
  FocusForm f;
  TProStringGrid& g = *f.grid;
  EXPECT_EQ(PaintsOf(g, [&] {
              g.AddRedrawLock();
              g.WriteCellText(1, 1, "x");
              g.viewport()->update();
            }),
            0);
  EXPECT_EQ(g.RedrawLock(), 1);
  g.SuspendRedraw();
  g.ResumeRedraw();  // back to the lock AddRedrawLock left: still nothing
  EXPECT_EQ(PaintsOf(g, [&] { g.viewport()->update(); }), 0);
  g.ClearRedrawLock();
  EXPECT_EQ(g.RedrawLock(), 0);
  EXPECT_GE(PaintsOf(g, [&] { g.viewport()->update(); }), 1);
}

TEST(FocusValidation, WideEditorsAskTheirOwnEvent) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  FocusForm f;
  TProStringGrid& g = *f.grid;
  g.WriteCellText(2, 2, "旧");
  g.DefaultEditor = edUniEdit;
  QStringList wide, plain;
  g.OnCellValidate = [&](TProStringGrid*, int, int, QString& v, bool&) { plain << v; };
  g.OnCellValidateWide = [&](TProStringGrid*, int col, int row, QString& v, bool& valid) {
    wide << QStringLiteral("%1,%2 %3").arg(col).arg(row).arg(v);
    valid = v != "坏";
  };
  auto edit = [&](const QString& text) {
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_F2);
    ASSERT_TRUE(g.EditMode());
    QLineEdit* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
  };
  edit("坏");
  EXPECT_TRUE(g.EditMode());  // refused: the editor stays on the cell
  EXPECT_EQ(g.ReadCellText(2, 2), "旧");
  g.CancelEdit();
  edit("新");
  EXPECT_FALSE(g.EditMode());
  EXPECT_EQ(g.ReadCellText(2, 2), "新");
  EXPECT_EQ(wide, (QStringList{"2,2 坏", "2,2 新"}));
  EXPECT_TRUE(plain.isEmpty());
  // An unchanged text asks nothing.
  edit("新");
  EXPECT_EQ(wide.size(), 2);
}

// The cell checker and the undo log serve the plain editor; a wide editor's text goes into the
// cell as typed and is not logged.
TEST(FocusValidation, WideEditorsLeaveTheCheckerAndTheUndoLogOut) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  struct Upper : TProStringGridCheck {
    QString CorrectText(int, int, const QString& v) override { return v.toUpper(); }
    QString MarkText(int, int, const QString& v) override { return v + "!"; }
  };
  struct Case {
    TEditorType editor;
    QString stored;
    bool logged;
  } cases[] = {{edNormal, "ABC!", true}, {edUniEdit, "abc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor);
    FocusForm f;
    TProStringGrid& g = *f.grid;
    Upper checker;
    checker.AutoCorrect = checker.AutoMarkError = true;
    g.CellChecker = &checker;
    TProGridUndoRedo log;
    g.SetUndoRedo(&log);
    g.DefaultEditor = c.editor;
    QTest::keyClick(&g, Qt::Key_F2);
    ASSERT_TRUE(g.EditMode());
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_FALSE(g.EditMode());
    EXPECT_EQ(g.ReadCellText(2, 2), c.stored);
    EXPECT_TRUE(g.Modified);
    EXPECT_EQ(log.CanUndo(), c.logged);
  }
}

TEST(FocusValidation, ScrollBarsKeptByScrollBarAlways) {
  struct Case {
    TScrollBarAlways keep;
    bool vertical, horizontal;
  } cases[] = {{saNone, false, false}, {saVert, true, false}, {saHorz, false, true}, {saBoth, true, true}};
  for (const Case& c : cases) {
    TProStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.resize(500, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.SetScrollBarAlways(c.keep);
    g.resize(520, 320);
    QApplication::processEvents();
    EXPECT_EQ(g.verticalScrollBar()->isVisible(), c.vertical) << c.keep;
    EXPECT_EQ(g.horizontalScrollBar()->isVisible(), c.horizontal) << c.keep;
  }
}
