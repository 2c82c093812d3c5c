// The thin coloured window border of the soft looks, drawn over the frame after it paints, and
// the form a control sits on.
#include <QPainter>
#include <QPaintEvent>

#include "stringgrid/ProGrid.h"

namespace stringgrid {

QWidget* FindParentForm(QWidget* control) {
  for (QWidget* w = control; w; w = w->parentWidget()) {
    if (w->isWindow()) return w;
  }
  return nullptr;
}

bool TProStringGrid::event(QEvent* e) {
  // The first show stands for the window's creation: saved column widths come back.
  if (e->type() == QEvent::Show && !firstShown_) {
    firstShown_ = true;
    if (ColumnSize.Save) LoadColumnSizes();
  }
  const bool done = TBaseGrid::event(e);
  if (e->type() == QEvent::Paint) DrawFlatBorder();
  return done;
}

void TProStringGrid::DrawFlatBorder() {
  const bool soft = look_ == glSoft || look_ == glZarn || look_ == glXP || look_ == glListView || look_ == glVista;
  if (!soft || frameShape() == QFrame::NoFrame || frameWidth() == 0 || Flat) return;
  // The outline is the innermost line of the frame; a wider frame shows the parent's colour
  // outside it.
  const int inset = frameWidth() - 1;
  QPainter p(this);
  p.setBrush(Qt::NoBrush);
  p.setPen(ToQColor(0xB99D7F));
  p.drawRect(QRect(inset, inset, width() - 2 * inset - 1, height() - 2 * inset - 1));
  if (QWidget* parent = parentWidget(); parent && inset > 0) {
    p.setPen(parent->palette().color(parent->backgroundRole()));
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
  }
}

}  // namespace stringgrid
