#pragma once
// A shown, focused grid that may be edited, with the keys and typing the editor tests drive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "support/Script.h"

namespace stringgrid_test {

struct EditingGrid {
  explicit EditingGrid(int cols = 4, int rows = 6, bool tabs = false) {
    responder.Allow(platform::ui::RequestKind::Beep);
    grid.resize(520, 300);
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing | (tabs ? grid::goTabs : grid::goEditing));
    grid.show();
    grid.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
  }
  void Open(int col, int row, stringgrid::TEditorType kind) {
    grid.FocusCell(col, row);
    grid.DefaultEditor = kind;
    QTest::keyClick(&grid, Qt::Key_F2);
  }
  QWidget* Focus() { return QApplication::focusWidget(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Focus(), key, mods); }
  // Characters beyond ASCII arrive as key events that carry only their text.
  void Type(const QString& text) {
    for (QChar c : text) {
      if (c.unicode() < 128) {
        QTest::keyClicks(Focus(), QString(c));
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Focus(), &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Focus(), &release);
    }
  }
  test_support::Script responder;
  stringgrid::TProStringGrid grid;
};

}  // namespace stringgrid_test
