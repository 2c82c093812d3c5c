/*
 * Drops a month calendar down for an editor that keeps the keyboard focus. SetDate gives the
 * starting day, ShowUnder places and shows the window, and the opener passes its keys to
 * HandleKey, while clicks and the wheel are taken here. A choice or an abandonment ends in
 * CloseUp, which only reports it and leaves the hiding to the receiver. Between showEvent and
 * hideEvent a filter watches the whole application, as presses on other widgets would not reach
 * the calendar otherwise.
 */
#include "editors/PopupCalendarGx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace editors {

TPopupMonthCalendarGx::TPopupMonthCalendarGx(QWidget* owner) : QCalendarWidget(nullptr), owner_(owner) {
  setWindowFlags(kDropDownWindowFlags);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The flags are passed along because setParent without them would turn the window into a plain
  // child inside its owner.
  setParent(owner, windowFlags());
  setLocale(QLocale(QLocale::Chinese, QLocale::China));
  setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  setGridVisible(false);
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setFirstDayOfWeek(Qt::Sunday);
  setFocusPolicy(Qt::NoFocus);
  for (QWidget* w : findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
  // The month name in the title accepts the shown date; the year in the title does nothing.
  if (auto* month = findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
    // Without its menu the month button sends a plain click. Both title buttons are looked up by
    // Qt's internal object names, so each is used only if found.
    month->setMenu(nullptr);
    connect(month, &QToolButton::clicked, this, [this] { CloseUp(true); });
  }
  if (auto* year = findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")))
    year->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Paging the month carries the selected day along, as the title then shows it.
  connect(this, &QCalendarWidget::currentPageChanged, this, [this](int y, int m) {
    const QDate d = selectedDate();
    if (d.year() == y && d.month() == m) return;
    // The day is cut to the new month's length: paging from 31 January 2024 to February takes
    // min(31, 29), the 29th.
    setSelectedDate(QDate(y, m, std::min(d.day(), QDate(y, m, 1).daysInMonth())));
  });
  // The day grid's own wheel pages months; here a notch is a day wherever the wheel turns.
  if (auto* days = findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview")))
    days->viewport()->installEventFilter(this);
  // A day picked with the mouse (also the grey days of the neighbouring months) is accepted.
  connect(this, &QCalendarWidget::clicked, this, [this](QDate) { CloseUp(true); });
  adjustSize();
  resize(sizeHint());
}

TPopupMonthCalendarGx::~TPopupMonthCalendarGx() {
  // When a shown calendar is destroyed, the hideEvent of this class no longer runs, since virtual
  // calls from the base destructor do not reach it.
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
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) raise();
  });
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
    // addMonths cuts the day as well: Page Up on 31 March 2023 gives 28 February.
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
  // A delta of -240 is two notches and moves two days forward; less than 120 divides to 0 and
  // moves nothing.
  const int notches = e->angleDelta().y() / 120;
  if (notches) SetDate(selectedDate().addDays(-notches));
  e->accept();
}

void TPopupMonthCalendarGx::CloseUp(bool accept) {
  // OnCloseUp, when set, takes precedence over the owner's host interface.
  if (OnCloseUp) OnCloseUp(accept);
  else if (auto* host = dynamic_cast<IDropDownHostGx*>(owner_)) host->CloseUp(accept);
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
  // Returning true keeps the child under the pointer from paging months on the same notch.
  if (event->type() == QEvent::Wheel && watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  // A window activated under the calendar (its editor's form) must not cover it.
  if (event->type() == QEvent::WindowActivate && watched != this && isVisible())
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) raise();
    });
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && isVisible()) {
    auto* w = static_cast<QWidget*>(watched);
    const bool inside = w == this || isAncestorOf(w);
    // A press on the ignored widget is left to the owner; closing here too would answer one press
    // twice.
    const bool ignored = ignored_ && (w == ignored_ || ignored_->isAncestorOf(w));
    if (!inside && !ignored) CloseUp(false);
  }
  return false;
}

}  // namespace editors
