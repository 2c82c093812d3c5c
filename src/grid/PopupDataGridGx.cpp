/*
 * Turns the lookup grid into a drop-down list whose rows are chosen by pointer or key. The input
 * handlers raise userChange_ while the base class runs, so KeyValueChanged reports only changes
 * made inside a user action. A press arms keySelection_, and the left release that follows disarms
 * it and tells the host through OnCloseUp whether a row was accepted.
 */
#include "grid/PopupDataGridGx.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>

namespace grid {

namespace {
// Sets a flag for the span of one user action.
struct UserAction {
  // Keeps the earlier value instead of assuming false, so a handler entered from within another
  // leaves the outer action still marked.
  explicit UserAction(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~UserAction() { flag_ = was_; }
  bool& flag_;
  bool was_;
};
}  // namespace

TPopupDataGridGx::TPopupDataGridGx(QWidget* parent) : TDBLookupGridGx(parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::X11BypassWindowManagerHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setObjectName(QStringLiteral("DataList"));
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  setMinimumSize(bar, bar);
  grip_ = new QSizeGrip(this);
  grip_->resize(grip_->sizeHint());
  grip_->hide();
}

void TPopupDataGridGx::SetSizeGripShown(bool on) { grip_->setVisible(on); }

bool TPopupDataGridGx::SizeGripShown() const { return !grip_->isHidden(); }

void TPopupDataGridGx::KeyValueChanged() {
  if (userChange_ && OnUserKeyValueChange) OnUserKeyValueChange(this);
}

void TPopupDataGridGx::keyPressEvent(QKeyEvent* event) {
  UserAction action(userChange_);
  TDBLookupGridGx::keyPressEvent(event);
}

void TPopupDataGridGx::mousePressEvent(QMouseEvent* event) {
  UserAction action(userChange_);
  // Opening or closing a tree node chooses nothing.
  const QPoint pos = event->position().toPoint();
  // Asked before the base class handles the press, while the rows are still laid out as the user
  // saw them.
  keySelection_ = !TreeNodeClick(pos.x(), pos.y(), true);
  TDBLookupGridGx::mousePressEvent(event);
}

void TPopupDataGridGx::mouseMoveEvent(QMouseEvent* event) {
  UserAction action(userChange_);
  TDBLookupGridGx::mouseMoveEvent(event);
  // The selection follows the pointer while no button is held.
  if (event->buttons() == Qt::NoButton && KeyMayChange()) SelectRowAt(event->position().toPoint());
}

void TPopupDataGridGx::mouseReleaseEvent(QMouseEvent* event) {
  UserAction action(userChange_);
  // Read before the base class handles the release, which may end the drag; letting go of a column
  // must not choose a row.
  const bool sizingOrMoving = ColumnSizing() || ColumnMoving();
  TDBLookupGridGx::mouseReleaseEvent(event);
  if (sizingOrMoving || !keySelection_ || event->button() != Qt::LeftButton) return;
  keySelection_ = false;
  const QPoint pos = event->position().toPoint();
  // The event position is relative to the viewport, while rect() spans the whole window, frame and
  // scroll bars included.
  if (!rect().contains(viewport()->mapTo(this, pos))) {
    if (OnCloseUp) OnCloseUp(this, false);
    return;
  }
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  // With a TopDataOffset of 1, grid row 0 gives data row -1 and is refused, and grid row 1 gives
  // data row 0.
  const int dataRow = cell.y() - TopDataOffset();
  const bool onRow = cell.y() >= 0 && dataRow >= 0 && dataRow < DataLink()->RecordCount();
  if ((onRow || OnSpecRow(pos)) && OnCloseUp) OnCloseUp(this, true);
}

void TPopupDataGridGx::resizeEvent(QResizeEvent* event) {
  TDBLookupGridGx::resizeEvent(event);
  grip_->move(width() - grip_->width(), height() - grip_->height());
  grip_->raise();
  GripResized = true;
}

}  // namespace grid
