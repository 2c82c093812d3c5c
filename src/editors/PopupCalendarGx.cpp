#include "editors/PopupCalendarGx.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace editors {

TPopupMonthCalendarGx::TPopupMonthCalendarGx(QWidget* owner) : QCalendarWidget(nullptr), owner_(owner) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setParent(owner, windowFlags());
  setGridVisible(false);
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setFirstDayOfWeek(Qt::Sunday);
  setFocusPolicy(Qt::NoFocus);
  for (QWidget* w : findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
  // A day picked with the mouse (also the grey days of the neighbouring months) is accepted.
  connect(this, &QCalendarWidget::clicked, this, [this](QDate) { CloseUp(true); });
  adjustSize();
  resize(sizeHint());
}

TPopupMonthCalendarGx::~TPopupMonthCalendarGx() {
  if (filtering_) qApp->removeEventFilter(this);
}

void TPopupMonthCalendarGx::SetDate(const QDate& date) {
  setSelectedDate(date);
  setCurrentPage(date.year(), date.month());
}

void TPopupMonthCalendarGx::ShowUnder(QWidget* anchor) {
  resize(sizeHint());
  PlaceDropDownAtControl(anchor, this, 0);
  show();
  raise();
}

bool TPopupMonthCalendarGx::HandleKey(int key, Qt::KeyboardModifiers mods) {
  QDate d = selectedDate();
  const bool ctrl = mods & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      CloseUp(true);
      return true;
    case Qt::Key_Escape:
      CloseUp(false);
      return true;
    case Qt::Key_Left: d = d.addDays(-1); break;
    case Qt::Key_Right: d = d.addDays(1); break;
    case Qt::Key_Up: d = d.addDays(-7); break;
    case Qt::Key_Down: d = d.addDays(7); break;
    case Qt::Key_PageUp: d = d.addMonths(-1); break;
    case Qt::Key_PageDown: d = d.addMonths(1); break;
    case Qt::Key_Home:
      if (!ctrl) return false;
      d = QDate(d.year(), d.month(), 1);
      break;
    case Qt::Key_End:
      if (!ctrl) return false;
      d = QDate(d.year(), d.month(), d.daysInMonth());
      break;
    default:
      return false;
  }
  SetDate(d);
  return true;
}

void TPopupMonthCalendarGx::wheelEvent(QWheelEvent* e) {
  const int notches = e->angleDelta().y() / 120;
  if (notches) SetDate(selectedDate().addDays(-notches));
  e->accept();
}

void TPopupMonthCalendarGx::CloseUp(bool accept) {
  if (auto* host = dynamic_cast<IDropDownHostGx*>(owner_)) host->CloseUp(accept);
}

void TPopupMonthCalendarGx::showEvent(QShowEvent* e) {
  QCalendarWidget::showEvent(e);
  if (!filtering_) qApp->installEventFilter(this);
  filtering_ = true;
}

void TPopupMonthCalendarGx::hideEvent(QHideEvent* e) {
  if (filtering_) qApp->removeEventFilter(this);
  filtering_ = false;
  QCalendarWidget::hideEvent(e);
}

// A press anywhere outside the calendar abandons it.
bool TPopupMonthCalendarGx::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && isVisible()) {
    auto* w = static_cast<QWidget*>(watched);
    const bool inside = w == this || isAncestorOf(w);
    const bool ignored = ignored_ && (w == ignored_ || ignored_->isAncestorOf(w));
    if (!inside && !ignored) CloseUp(false);
  }
  return false;
}

}  // namespace editors
