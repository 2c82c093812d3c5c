// Chinese typed into the string grid's editors through the desktop's input method (ibus with
// pinyin, keys through the X server): a commit replaces the cell's text, a withdrawn composition
// leaves it as it was, also once the focus has moved on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "support/InputMethod.h"
#include "support/Script.h"
#include "support/XInput.h"

using namespace stringgrid;
namespace ime = testing_support::ime;
namespace xinput = testing_support::xinput;

namespace {

const QString kImeKept = QString::fromUtf8("阅览室");

struct ImeGrid {
  explicit ImeGrid(TEditorType kind) {
    responder.Allow(platform::ui::RequestKind::Beep);
    // The program's screen watches every window's input, as it does once a form exists.
    platform::ui::Screen::Instance();
    grid.resize(400, 300);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
    grid.DefaultEditor = kind;
    grid.WriteCellText(1, 1, kImeKept);
    grid.show();
    EXPECT_TRUE(ime::Activate(&grid));
    grid.setFocus();
    grid.FocusCell(1, 1);
  }
  test_support::Script responder;
  TProStringGrid grid;
};

}  // namespace

// Each editor kind on each road: the composition starts on a closed cell or over the editor's
// whole text (F2 selects it), is committed or withdrawn, and the cell is then left by a click on
// another row. What the input method committed is read from it, never guessed.
TEST(EditorsIme, ACommitReplacesTheCellAndAWithdrawnCompositionLeavesIt) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  const struct Kind {
    const char* name;
    TEditorType kind;
  } kinds[] = {{"default editor", edNormal},
               {"edit with a button", edEditBtn},
               {"wide edit", edUniEdit},
               {"wide edit with a button", edUniEditBtn}};
  const struct Road {
    const char* how;
    bool opened;  // F2 first: the composition goes over the selected text
    bool commit;
  } roads[] = {{"closed cell, committed", false, true},
               {"closed cell, withdrawn", false, false},
               {"over the selection, committed", true, true},
               {"over the selection, withdrawn", true, false}};
  unsigned clicks = 0;
  for (const Kind& k : kinds) {
    for (const Road& r : roads) {
      SCOPED_TRACE(std::string(k.name) + ": " + r.how);
      ImeGrid g(k.kind);
      ime::Watch watch;
      if (r.opened) {
        xinput::Tap("F2");
        ASSERT_TRUE(QTest::qWaitFor([&] {
          auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
          return g.grid.EditMode() && edit && edit->text() == kImeKept && edit->selectedText() == kImeKept;
        }));
      } else {
        ASSERT_FALSE(g.grid.EditMode());
      }
      ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";
      // The composition is shown, the cell's text still kept.
      auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_TRUE(edit);
      EXPECT_EQ(edit->text(), kImeKept);
      QString committed;
      if (r.commit) {
        committed = ime::CommitFirst(watch);
        ASSERT_FALSE(committed.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == committed; })) << edit->text().toStdString();
      } else {
        ASSERT_TRUE(ime::Withdraw(watch));
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == kImeKept; })) << edit->text().toStdString();
      }
      // Every other road clicks another column: two clicks at one place in quick succession
      // would make a double click, also across two windows.
      const int away = 1 + int(++clicks % 2);
      xinput::Click(g.grid.viewport()->mapToGlobal(g.grid.CellRect(away, 3).center()));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !g.grid.EditMode() && g.grid.Row() == 3; }))
          << "editing " << g.grid.EditMode() << " row " << g.grid.Row() << " cell " << g.grid.ReadCellText(1, 1).toStdString();
      // Nothing arrives later either: the commits are all the cell may hold.
      QCoreApplication::processEvents();
      EXPECT_EQ(watch.Commits().join(QString()), committed);
      EXPECT_EQ(g.grid.ReadCellText(1, 1), r.commit ? committed : kImeKept);
      EXPECT_EQ(g.grid.ReadCellText(away, 3), QString());
    }
  }
}

// A cell the program shows masked (OnIsPasswordCell) is typed as a password box is, whatever
// editor kind it has: `yue` Space `ab` arrive as keys, never as a composition, on a closed cell,
// over its opened editor, and on a masked row reached by Down from an ordinary one; its editor
// never shows the text.
TEST(EditorsIme, AMaskedCellTakesLettersAsKeysAndNeverShowsThem) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  const struct Kind {
    const char* name;
    TEditorType kind;
  } kinds[] = {{"default editor", edNormal}, {"wide edit", edUniEdit}, {"combo", edComboEdit}};
  const struct Road {
    const char* how;
    int from;     // the row the cursor starts on: 1 is ordinary, 2 masked
    bool opened;  // F2 first
  } roads[] = {{"closed cell", 2, false}, {"opened editor", 2, true}, {"Down from an ordinary row", 1, false}};
  const QString typed = QStringLiteral("yue ab");
  // One road of one kind; a road that fails leaves the others to run.
  const auto walk = [&](const Kind& k, const Road& r) {
    ImeGrid g(k.kind);
    g.grid.OnIsPasswordCell = [](TProStringGrid*, int col, int row, bool& masked) { masked = col == 1 && row == 2; };
    g.grid.WriteCellText(1, 2, QStringLiteral("secret"));
    // The grid takes the focus on its starting cell, as the input method first asks there.
    g.grid.clearFocus();
    g.grid.FocusCell(1, r.from);
    g.grid.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid.hasFocus(); }));
    ime::Watch watch;
    if (r.from != 2) {
      xinput::Tap("Down");
      ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid.Row() == 2; }));
    }
    if (r.opened) {
      xinput::Tap("F2");
      ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid.EditMode(); }));
      auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_TRUE(edit);
      EXPECT_EQ(edit->displayText().toStdString(), "******");
      xinput::Tap("a", Qt::ControlModifier);
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit->selectionLength() == 6; }));
    }
    // A user's first letter opens the closed cell's editor before the next one comes.
    xinput::Type(typed.left(1));
    xinput::Sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid.EditMode() && QApplication::focusWidget() != &g.grid; }));
    xinput::Type(typed.mid(1));
    xinput::Sync();
    QLineEdit* edit = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      return g.grid.EditMode() && edit && edit->text() == typed;
    })) << (edit ? edit->text().toStdString() : std::string("no editor"));
    EXPECT_EQ(edit->displayText().toStdString(), "******");
    xinput::Tap("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.grid.EditMode(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(watch.Commits().isEmpty()) << watch.Commits().join(QString()).toStdString();
    EXPECT_EQ(g.grid.ReadCellText(1, 2).toStdString(), typed.toStdString());
    EXPECT_EQ(g.grid.ReadCellText(1, 1), kImeKept);
  };
  for (const Kind& k : kinds) {
    for (const Road& r : roads) {
      SCOPED_TRACE(std::string(k.name) + ": " + r.how);
      walk(k, r);
    }
  }
}

// The program masks the cell the cursor is on (its OnIsPasswordCell answer changes) and repaints
// the grid: a closed cell takes letters as keys from then on, an open editor hides its text, and
// what the input method was composing lands before it stops composing. A control editor, which
// cannot mask, opens again as the masked default editor.
TEST(EditorsIme, ACellMaskedUnderTheCursorIsTypedMaskedFromThen) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  const struct Kind {
    const char* name;
    TEditorType kind;
  } kinds[] = {{"default editor", edNormal}, {"wide edit", edUniEdit}};
  const struct Road {
    const char* how;
    bool opened;     // F2 before the mask comes
    bool composing;  // a composition is shown then
  } roads[] = {{"closed cell", false, false}, {"open editor", true, false}, {"open editor, composing", true, true}};
  const auto walk = [](const Kind& k, const Road& r) {
    ImeGrid g(k.kind);
    bool masked = false;
    g.grid.OnIsPasswordCell = [&](TProStringGrid*, int col, int row, bool& m) { m = masked && col == 1 && row == 2; };
    g.grid.WriteCellText(1, 2, QStringLiteral("secret"));
    g.grid.FocusCell(1, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid.hasFocus(); }));
    ime::Watch watch;
    if (r.opened) {
      xinput::Tap("F2");
      ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid.EditMode() && QApplication::focusWidget() != &g.grid; }));
    }
    if (r.composing) ASSERT_TRUE(ime::Compose(watch, "yue"));
    masked = true;
    // The program's repaint, and what it leaves queued.
    g.grid.viewport()->repaint();
    QCoreApplication::processEvents();
    QLineEdit* edit = nullptr;
    const auto hidden = [&] {
      edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      return edit && edit->echoMode() == QLineEdit::Password && watch.Preedit().isEmpty();
    };
    QString expected = QStringLiteral("ab");
    if (r.opened) {
      ASSERT_TRUE(QTest::qWaitFor(hidden)) << "the editor still shows " << (edit ? edit->displayText().toStdString() : "");
      // The composition went over the selected text, or the text stays.
      expected = (r.composing ? watch.Commits().join(QString()) : QStringLiteral("secret")) + expected;
      ASSERT_EQ(edit->text(), expected.chopped(2));
      xinput::Tap("End");
      xinput::Type(QStringLiteral("ab"));
    } else {
      // A user's first letter opens the closed cell's editor before the next one comes.
      xinput::Type(QStringLiteral("a"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid.EditMode() && QApplication::focusWidget() != &g.grid; }));
      xinput::Type(QStringLiteral("b"));
    }
    xinput::Sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hidden() && edit->text() == expected; }))
        << (edit ? edit->text().toStdString() : std::string("no editor")) << ", composing " << watch.Preedit().toStdString();
    EXPECT_EQ(edit->displayText(), QString(expected.size(), g.grid.PasswordChar));
    xinput::Tap("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.grid.EditMode(); }));
    EXPECT_EQ(g.grid.ReadCellText(1, 2), expected);
  };
  for (const Kind& k : kinds) {
    for (const Road& r : roads) {
      SCOPED_TRACE(std::string(k.name) + ": " + r.how);
      walk(k, r);
    }
  }
}
