// The frame drawn around the selection and the grip at its bottom-right corner: dragging the
// grip grows the selection and fills it with the cells it first held, through the clipboard.
#include <QApplication>
#include <QPainter>

#include "stringgrid/ProGrid.h"

namespace stringgrid {

void TProStringGrid::SetSelectionRectangle(bool on) {
  if (SelectionRectangle() == on) return;
  selectionRectangle_ = on;
  viewport()->update();
}

void TProStringGrid::SetSelectionResizer(bool on) {
  if (SelectionResizer() == on) return;
  selectionResizer_ = on;
  viewport()->update();
}

bool TProStringGrid::IsOnSelectionGrip(const QPoint& pos) const {
  if (!SelectionRectangle() || !SelectionResizer()) return false;
  const QRect sel = SelectedCells();
  const QRect r = UnclippedCellRect(sel.right(), sel.bottom());
  if (r.isEmpty()) return false;
  const int right = r.left() + r.width(), bottom = r.top() + r.height();
  return QRect(right - 6, bottom - 6, 6, 6).contains(pos);
}

void TProStringGrid::DrawSelectionFrame(QPainter& p, int col, int row, const QRect& rect) {
  // The dotted focus frame of the current cell, while the grid has the keyboard.
  if (!HideFocusRect && hasFocus() && !(GridOptions() & grid::goRowSelect) && !IsFixed(col, row) &&
      BaseCell(Col(), Row()) == QPoint(col, row)) {
    const int grow = std::max(0, GridLineWidth() - 1);
    p.save();
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect.adjusted(-grow, -grow, grow - 1, grow - 1));
    p.restore();
  }
  if (!SelectionRectangle() || col < FixedCols() || row < FixedRows()) return;
  const QRect sel = SelectedCells();
  if (!sel.contains(col, row)) return;
  const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
  p.save();
  p.setClipping(false);
  // Two pixels wide, inside the cell, along the selection's outer edges only.
  if (col == sel.left()) p.fillRect(QRect(l, t, 2, b - t), Qt::black);
  if (col == sel.right()) p.fillRect(QRect(r - 2, t, 2, b - t), Qt::black);
  if (row == sel.top()) p.fillRect(QRect(l, t, r - l, 2), Qt::black);
  if (row == sel.bottom()) p.fillRect(QRect(l, b - 2, r - l, 2), Qt::black);
  if (SelectionResizer() && col == sel.right() && row == sel.bottom()) p.fillRect(QRect(r - 4, b - 4, 4, 4), Qt::black);
  p.restore();
}

void TProStringGrid::Paint(QPainter& p) {
  TBaseGrid::Paint(p);
  // Not from within the paint: following the mask may commit a composition or end an edit.
  if (const QPoint b = BaseCell(Col(), Row()); IsPasswordCellQuery(b.x(), b.y()) != maskFollowed_)
    QMetaObject::invokeMethod(this, &TProStringGrid::FollowMask, Qt::QueuedConnection);
  PaintOuterBackground(p);
  DrawPanMarker(p);
  // The guide line where the sized column or row now ends.
  if (sizingCol_ >= 0 && ColumnSizing()) {
    const QRect r = UnclippedCellRect(sizingCol_, 0);
    DrawColumnSizingLine(p, r.left() + r.width() - 1);
  } else if (sizingRow_ >= 0 && RowSizingActive()) {
    const QRect r = UnclippedCellRect(0, sizingRow_);
    DrawRowSizingLine(p, r.top() + r.height() - 1);
  }
  // A partial repaint of a moved selection leaves old edges standing: paint all once more.
  if (!SelectionRectangle()) return;
  if (SelectedCells() != framedSelection_) {
    const QRect old = framedSelection_;
    framedSelection_ = SelectedCells();
    InvalidateGridRect(old.isValid() ? old.united(framedSelection_) : framedSelection_);
  }
}

// Dotted and inverting what lies under them, so the line shows on any colour.
void TProStringGrid::DrawColumnSizingLine(QPainter& p, int x) {
  const QRect last = UnclippedCellRect(ColCount() - 1, RowCount() - 1);
  p.save();
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.drawLine(x, 0, x, std::max(viewport()->height(), last.top() + last.height()));
  p.restore();
}

void TProStringGrid::DrawRowSizingLine(QPainter& p, int y) {
  const QRect last = UnclippedCellRect(ColCount() - 1, RowCount() - 1);
  p.save();
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.drawLine(0, y, std::max(viewport()->width(), last.left() + last.width()), y);
  p.restore();
}

bool TProStringGrid::SelectionResizePress(const QPoint& pos) {
  if (!IsOnSelectionGrip(pos)) return false;
  resizingSelection_ = true;
  selectionBeforeResize_ = SelectedCells();
  CopySelectionToClipboard();
  return true;
}

bool TProStringGrid::SelectionResizeMove(const QPoint& pos) {
  if (!resizingSelection_) return false;
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (cell.x() < 0 || cell.y() < 0) return true;
  // The grip only grows or shrinks the selection from its top-left cell, inside the data area.
  const QRect orig = selectionBeforeResize_;
  const int right = std::clamp(cell.x(), orig.left(), std::max(orig.left(), LastDataCol()));
  const int bottom = std::clamp(cell.y(), orig.top(), std::max(orig.top(), LastDataRow()));
  const QRect now(orig.topLeft(), QPoint(right, bottom));
  if (now != SelectedCells()) {
    SetSelection(now);
    viewport()->update();
  }
  return true;
}

bool TProStringGrid::SelectionResizeRelease() {
  if (!resizingSelection_) return false;
  resizingSelection_ = false;
  const QRect orig = selectionBeforeResize_, now = SelectedCells();
  if (now == orig) return true;
  if (OnSelectionResize) OnSelectionResize(this, orig, now);
  // Every cell of the grown selection takes the paste, editable or not.
  const bool always = Navigation.AllowClipboardAlways;
  Navigation.AllowClipboardAlways = true;
  PasteSelectionFromClipboard();
  Navigation.AllowClipboardAlways = always;
  viewport()->update();
  if (OnSelectionResized) OnSelectionResized(this, orig, now);
  return true;
}

}  // namespace stringgrid
