/*
 * Draws a thin bar and turns its dragging into a new height for ResizedControl. A left press
 * stores the pointer's position and the starting height, and each move works from these two until
 * the release.
 */
#include "grid/output/SplitterGx.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace grid {

TSplitterGx::TSplitterGx(QWidget* parent) : TCustomControl(parent) {
  setCursor(Qt::SplitVCursor);
  resize(width(), 3);
  SetAlign(platform::ui::alTop);
}

void TSplitterGx::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !ResizedControl) return;
  dragging_ = true;
  // Screen coordinates, because the bar itself moves as the control grows. Pressed at 500 with a
  // height of 25, a pointer at 520 asks for 45.
  pressY_ = event->globalPosition().toPoint().y();
  startSize_ = ResizedControl->height();
}

void TSplitterGx::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !ResizedControl) return;
  int size = std::max(MinSize, startSize_ + event->globalPosition().toPoint().y() - pressY_);
  if (size == ResizedControl->height()) return;
  bool accept = true;
  if (OnCanResize) OnCanResize(this, size, accept);
  if (!accept) return;
  // Applied again, as OnCanResize may have set a smaller size.
  size = std::max(MinSize, size);
  if (platform::ui::TControl* c = platform::ui::AsControl(ResizedControl))
    c->SetHeight(size);
  else
    ResizedControl->resize(ResizedControl->width(), size);
}

void TSplitterGx::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void TSplitterGx::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  p.setPen(palette().light().color());
  p.drawLine(0, 0, width(), 0);
  p.setPen(palette().dark().color());
  p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace grid
