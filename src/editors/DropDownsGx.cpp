/*
 * Computes where a drop-down goes beside its control and supplies a list box that can serve as
 * one. Placement is pure arithmetic in PlaceDropDownAtRect, while PlaceDropDownAtControl supplies
 * the screen data and applies the result. The list box takes no focus and reports a finished mouse
 * click through OnCloseUp.
 */
#include "editors/DropDownsGx.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace editors {

TDropDownPlacementGx PlaceDropDownAtRect(const QRect& r, QSize size, int alignment, const QRect& a) {
  TDropDownPlacementGx out;
  int h = size.height(), w = size.width();
  // Computed from top plus height because QRect::bottom() is one less.
  const int bottom = r.top() + r.height(), aBottom = a.top() + a.height();
  const bool fitsBelow = bottom + h <= aBottom;
  const bool fitsAbove = r.top() - h >= a.top();
  // When neither side fits, the roomier one wins and the height is cut: with an area from 0 to
  // 300, a control from 180 to 200 and a height of 250, it opens above at 0 with height 180.
  const bool above = !fitsBelow && (fitsAbove || r.top() - a.top() > aBottom - bottom);
  int top;
  if (above) {
    if (!fitsAbove) h = r.top() - a.top();
    top = r.top() - h;
    out.OpenSide = 2;
  } else {
    if (!fitsBelow) h = aBottom - bottom;
    top = bottom;
    out.OpenSide = 3;
  }
  int left = r.left();
  // A drop-down 150 wide on a control 100 wide moves left by 50 for alignment 1 and by 25 for 2.
  if (alignment == 1) left -= w - r.width();
  else if (alignment == 2) left -= (w - r.width()) / 2;
  if (w > a.width()) w = a.width();
  const int aRight = a.left() + a.width();
  if (left + w > aRight) {
    left = aRight - w;
    out.GrowSide = 0;
  } else if (left < a.left()) {
    left = a.left();
    out.GrowSide = 1;
  } else {
    out.GrowSide = alignment == 1 ? 0 : 1;
  }
  out.TopLeft = QPoint(left, top);
  out.Size = QSize(w, h);
  return out;
}

void PlaceDropDownAtControl(QWidget* control, QWidget* dropDown, int alignment) {
  const QRect r(control->mapToGlobal(QPoint(0, 0)), control->size());
  QScreen* screen = QGuiApplication::screenAt(r.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
  const TDropDownPlacementGx p = PlaceDropDownAtRect(r, dropDown->size(), alignment, work);
  dropDown->setGeometry(QRect(p.TopLeft, p.Size));
}

// ---- list box ----

TPopupListboxGx::TPopupListboxGx(QWidget* owner) : QListWidget(nullptr) {
  setWindowFlags(kDropDownWindowFlags);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setFrameShape(QFrame::Box);
  // The two-argument setParent keeps the window flags, which the plain one would reset.
  setParent(owner, windowFlags());
}

int TPopupListboxGx::ItemHeight() const { return fontMetrics().height() + 2; }

void TPopupListboxGx::SizeToRows(int n) {
  rows_ = std::max(1, n);
  resize(width(), rows_ * ItemHeight() + 2 * frameWidth());
}

void TPopupListboxGx::TypeAhead(QChar ch) {
  // A pause of over two seconds starts a new search; otherwise "a" then "b" looks for "ab".
  if (!lastKey_.isValid() || lastKey_.elapsed() > 2000) search_.clear();
  lastKey_.restart();
  if (search_.size() < 32) search_ += ch;
  for (int i = 0; i < count(); ++i) {
    if (item(i)->text().startsWith(search_, Qt::CaseInsensitive)) {
      setCurrentRow(i);
      return;
    }
  }
}

void TPopupListboxGx::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() == Qt::NoButton) {
    if (QListWidgetItem* it = itemAt(e->position().toPoint())) setCurrentItem(it);
  }
  QListWidget::mouseMoveEvent(e);
}

void TPopupListboxGx::mouseReleaseEvent(QMouseEvent* e) {
  QListWidget::mouseReleaseEvent(e);
  // Passes true when the release falls inside the list, false otherwise.
  if (e->button() == Qt::LeftButton && OnCloseUp)
    OnCloseUp(viewport()->rect().contains(e->position().toPoint()));
}

}  // namespace editors
