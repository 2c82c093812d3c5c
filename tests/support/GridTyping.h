#pragma once
// Typing into a data grid the way a librarian does: keys go to the control being typed in
// (the grid or its cell editor) through the application, so the form's key handling runs.
#include <QApplication>
#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QMouseEvent>

#include "grid/CustomGrid.h"
#include "grid/DBGridGx.h"
#include "grid/InplaceEdit.h"

namespace test_support {

inline QWidget* GridKeyTarget(grid::TCustomGrid* grid) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == grid || grid->isAncestorOf(focus))) return focus;
  if (grid->InplaceEditor() && grid->InplaceEditor()->isVisible()) return grid->InplaceEditor();
  return grid;
}

inline void GridKey(grid::TCustomGrid* grid, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QString text;
  if (key == Qt::Key_Return) text = QStringLiteral("\r");
  if (key == Qt::Key_Escape) text = QStringLiteral("\x1b");
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(GridKeyTarget(grid), &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(GridKeyTarget(grid), &release);
}

inline void GridType(grid::TCustomGrid* grid, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(GridKeyTarget(grid), &press);
  }
}

inline void GridClick(grid::TCustomGrid* grid, int col, int row, bool twice = false) {
  const QPoint pos = grid->CellRect(col, row).center();
  QWidget* vp = grid->viewport();
  auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  if (twice) {
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
  }
}

// Clicks the cell of the column showing `field` in data row `row` (from 0, as on screen): a check
// column's box is ticked or cleared as a librarian's click does it.
inline void GridClickField(grid::TCustomDBGridGx* grid, const QString& field, int row) {
  for (int c = 0; c < grid->Columns()->Count(); ++c) {
    if (grid->Columns()->ColumnAt(c)->FieldName() != field) continue;
    GridClick(grid, c + grid->IndicatorOffset(), grid->TopDataOffset() + row);
    return;
  }
  ADD_FAILURE() << "no column " << field.toStdString();
}

}  // namespace test_support
