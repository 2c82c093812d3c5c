/*
 * Draws a flat date-time picker and builds on it one that joins a date field, an optional time
 * field, a check box and a recoloured calendar. With dkDateTime the date lives in the control and
 * the time in a child picker, so the full value is read through ProDateTime and ProTime. A change
 * of kind or format reads that value first, sets the fields up with signals blocked, puts the
 * value back and then lays the time part out. Edits in either field end in dateTimeChanged, which
 * leads to DoChange.
 */
#include "stringgrid/controls/ProDateTimePicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>

#include "stringgrid/GridUnit.h"
#include <QSignalBlocker>

namespace stringgrid {

// Flat and on its own look at first, whatever the parent's.
TCustomDateTimePicker::TCustomDateTimePicker(QWidget* parent)
    : platform::ui::TDateTimePicker(parent), TPublishedControl(this) {
  SetCtl3D(false);
}

void TCustomDateTimePicker::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  update();
}

void TCustomDateTimePicker::resizeEvent(QResizeEvent* e) {
  platform::ui::TDateTimePicker::resizeEvent(e);
  // The text field keeps clear of the bevel and the border inside it.
  if (QLineEdit* edit = lineEdit(); edit && bevel_.Kind != bkNone)
    edit->setGeometry(edit->geometry().intersected(rect().marginsRemoved(bevel_.Insets() + QMargins(2, 2, 2, 2))));
}

void TCustomDateTimePicker::BevelChanged() {
  // Lays the text field out afresh, then inside the new bevel.
  QResizeEvent again(size(), size());
  // Sent, not posted, so the layout is done on return; being virtual, resizeEvent also lets a
  // derived picker place its own children again.
  QApplication::sendEvent(this, &again);
  update();
}

void TCustomDateTimePicker::paintEvent(QPaintEvent* e) {
  platform::ui::TDateTimePicker::paintEvent(e);
  const QRect outer = rect().marginsRemoved(bevel_.Insets());
  if (bevel_.Kind != bkNone) {
    // This painter has to end with its block: a widget takes one active painter at a time, and
    // another is opened below.
    QPainter bevel(this);
    bevel_.Paint(bevel, rect(), palette());
  }
  if (Ctl3D()) return;
  QWidget* parent = parentWidget();
  const QColor parentColor = parent ? parent->palette().color(parent->backgroundRole()) : QColor();
  const QColor ring = borderStyle_ == bsNone && parent ? parentColor
                      : ThemeLibraryLoaded()            ? ToQColor(0xB99D7F)
                                                        : ToQColor(BorderColor);
  QPainter p(this);
  p.setPen(ring);
  // drawRect with a one-pixel pen covers a column and a row more than its size, hence the -1:
  // without a bevel, a 100 by 21 control gives 99 by 20, covering columns 0 to 99 and rows 0 to
  // 20.
  p.drawRect(outer.adjusted(0, 0, -1, -1));
  if (parent) {
    // The second ring of the sunken edge goes: gone with a border, the outer colour without.
    p.setPen(borderStyle_ == bsSingle ? parentColor : ring);
    const int l = outer.left() + 1, t = outer.top() + 1;
    p.drawLine(l, outer.bottom() - 1, l, t);
    p.drawLine(l, t, outer.right() - 1, t);
  }
}

TProDateTimePicker::TProDateTimePicker(QWidget* parent)
    : TCustomDateTimePicker(parent), check_(new QCheckBox(this)) {
  check_->setChecked(true);
  check_->setFocusPolicy(Qt::NoFocus);
  check_->hide();
  lastTime_ = time();
  // The calendar takes its colours and side each time it drops down.
  if (QCalendarWidget* cal = calendarWidget()) cal->window()->installEventFilter(this);
  // A click on the date field is a click on the control.
  if (QLineEdit* edit = lineEdit()) edit->installEventFilter(this);
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime&) { DoChange(); });
}

// The platform picker raises OnChange itself; here the time fields' own handler follows it.
void TProDateTimePicker::DoChange() {
  // The signal also comes for a new date with the same time, so the time is compared with the one
  // last seen. It is stored before the handler runs, which may set the value again.
  const QTime now = ProTime();
  if (now != lastTime_) {
    lastTime_ = now;
    if (OnTimePartChange) OnTimePartChange(this);
  }
}

void TProDateTimePicker::ApplyProFormat(const QDateTime& value) {
  const QString timePart = timeFormat_.isEmpty() ? QStringLiteral("HH:mm:ss") : timeFormat_;
  {
    // Switching kind and format can disturb the value on the way; with signals held back, no
    // handler sees these steps.
    const QSignalBlocker quiet(this);
    switch (proKind_) {
      case dkDate: SetKind(platform::ui::dtkDate); break;
      case dkTime:
        SetKind(platform::ui::dtkTime);
        setDisplayFormat(timePart);
        break;
      case dkDateTime:
        SetKind(platform::ui::dtkDate);
        if (!timePart_) CreateTimePart();
        break;
    }
    if (proKind_ != dkTime) {
      // format_ serves the two kinds that show a date; for dkTime it is kept but not applied.
      if (!format_.isEmpty()) setDisplayFormat(format_);
      // A change of kind keeps the calendar or the arrows chosen.
      setCalendarPopup(dateMode_ == dmComboBox);
    }
    setDateTime(value);
    if (timePart_) {
      const QSignalBlocker quietPart(timePart_);
      timePart_->setTime(value.time());
    }
  }
  // Needed for every kind once a time part exists, as this also hides it when the kind is no
  // longer dkDateTime.
  UpdateTimePart();
}

void TProDateTimePicker::SetFormat(const QString& format) {
  format_ = format;
  ApplyProFormat(ProDateTime());
}

void TProDateTimePicker::DoClick() {
  if (OnClick) OnClick(this);
}

void TProDateTimePicker::mouseReleaseEvent(QMouseEvent* e) {
  TCustomDateTimePicker::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) DoClick();
}

void TProDateTimePicker::SetDateMode(TDTDateMode mode) {
  dateMode_ = mode;
  // The mode is only remembered here; ApplyProFormat puts it to use when the kind has a date
  // again.
  if (proKind_ == dkTime) return;
  setCalendarPopup(mode == dmComboBox);
}

// Does not look for an existing part, so callers check that timePart_ is null first. The control
// owns the part as its parent. The part stays hidden, with a provisional size, until
// UpdateTimePart gives it format, width and place.
void TProDateTimePicker::CreateTimePart() {
  timePart_ = new TCustomDateTimePicker(this);
  timePart_->SetKind(platform::ui::dtkTime);
  timePart_->setFrame(false);
  timePart_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  timePart_->setEnabled(isEnabled());
  timePart_->resize(90, 17);
  timePart_->hide();
  timePart_->installEventFilter(this);
  if (QLineEdit* edit = timePart_->findChild<QLineEdit*>()) {
    edit->installEventFilter(this);
  }
  // The control's own change signal carries it on: OnChange once, then the time-part handler.
  connect(timePart_, &QDateTimeEdit::timeChanged, this, [this] { emit dateTimeChanged(ProDateTime()); });
}

// Does nothing until there is a time part. Font and format come before the width, which is
// measured from the resulting text, and the margins come last because they use that width.
void TProDateTimePicker::UpdateTimePart() {
  if (!timePart_) return;
  timePart_->setPalette(palette());
  timePart_->setEnabled(isEnabled());
  timePart_->setVisible(proKind_ == dkDateTime);
  timePart_->setFont(font());
  const QString format = timeFormat_.isEmpty() ? QStringLiteral("HH:mm:ss") : timeFormat_;
  if (timePart_->displayFormat() != format) timePart_->setDisplayFormat(format);
  const int w = QFontMetrics(font()).horizontalAdvance(timePart_->text().left(255)) + 12;
  // Left of the drop-down button or the arrows of the date, clear of a bevel.
  const int buttons = 20;
  const int b = (BevelInner() != bvNone || BevelOuter() != bvNone) && BevelKind() != bkNone ? 4 : 0;
  // For a control of 200 by 23 and w = 60 without a bevel, x is 200 - 60 - 20 - 2 = 118, y is 1
  // and the height 21; with a bevel b is 4, giving x = 114, y = 3 and height 17.
  timePart_->setGeometry(std::max(0, width() - w - buttons - 2 - b), 1 + b / 2, w, std::max(1, height() - 2 - b));
  FitTextMargins();
}

QDateTime TProDateTimePicker::ProDateTime() const {
  if (timePart_ && proKind_ == dkDateTime) return QDateTime(date(), timePart_->time());
  return dateTime();
}

QTime TProDateTimePicker::ProTime() const {
  if (timePart_ && proKind_ == dkDateTime) return timePart_->time();
  return time();
}

void TProDateTimePicker::SetProTime(const QTime& t) {
  // The control's own time goes first. With dkDateTime, a change raised by this call still finds
  // the old time in ProTime, so OnTimePartChange waits until the time part is set.
  setTime(t);
  if (timePart_) timePart_->setTime(t);
  UpdateTimePart();
}

void TProDateTimePicker::SetProKind(TProDateTimeKind kind) {
  // The value as the old kind holds it: a time part kept from before has a stale time.
  const QDateTime value = ProDateTime();
  proKind_ = kind;
  ApplyProFormat(value);
}

void TProDateTimePicker::SetTimeFormat(const QString& format) {
  timeFormat_ = format;
  ApplyProFormat(ProDateTime());
}

void TProDateTimePicker::SetProDateTime(const QDateTime& value) {
  QDateTime v = value;
  // Rebuilding the time from hour, minute and second turns 14:05:09.750 into 14:05:09.
  v.setTime(QTime(value.time().hour(), value.time().minute(), value.time().second()));
  setDateTime(v);
  if (timePart_) timePart_->setTime(v.time());
}

void TProDateTimePicker::SetBorderStyle(TBorderStyle style) {
  TCustomDateTimePicker::SetBorderStyle(style);
  UpdateTimePart();
}

void TProDateTimePicker::changeEvent(QEvent* e) {
  TCustomDateTimePicker::changeEvent(e);
  if (timePart_ && (e->type() == QEvent::EnabledChange || e->type() == QEvent::PaletteChange ||
                    e->type() == QEvent::FontChange)) {
    UpdateTimePart();
  }
}

// Sees the events of the time part and its text field, of the control's own text field and of the
// calendar's window. The one event stopped here is a character that TimePartKeyPress refuses;
// clicks, show and hide events are reported and then go on to the base class.
bool TProDateTimePicker::eventFilter(QObject* watched, QEvent* e) {
  if (timePart_ && (watched == timePart_ || timePart_->isAncestorOf(qobject_cast<QWidget*>(watched))) &&
      e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Keys without a printable character are not offered. A handler refuses one by making key
    // null; any other change to key has no effect, as the original event goes on.
    if (!k->text().isEmpty() && k->text()[0].isPrint()) {
      QChar key = k->text()[0];
      TimePartKeyPress(timePart_, key);
      if (key.isNull()) return true;
    }
  }
  if (timePart_ && (watched == timePart_ || timePart_->isAncestorOf(qobject_cast<QWidget*>(watched))) &&
      e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    DoClick();
  }
  if (watched == lineEdit() && e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::LeftButton && lineEdit()->rect().contains(m->position().toPoint())) DoClick();
  }
  // A time-only picker has no calendar.
  QCalendarWidget* cal = calendarPopup() ? calendarWidget() : nullptr;
  if (cal && watched == cal->window()) {
    if (e->type() == QEvent::Show) {
      ApplyCalendarLook();
      if (OnDropDown) OnDropDown(this);
    } else if (e->type() == QEvent::Hide && OnCloseUp) {
      OnCloseUp(this);
    }
  }
  return TCustomDateTimePicker::eventFilter(watched, e);
}

void TProDateTimePicker::ApplyCalendarLook() {
  QCalendarWidget* cal = calendarWidget();
  QWidget* popup = cal->window();
  QPalette pal = cal->palette();
  auto set = [&](QPalette::ColorRole role, TColor c) {
    if (c != clNone) pal.setColor(role, ToQColor(c));
  };
  set(QPalette::Window, CalColors.BackColor);
  set(QPalette::Base, CalColors.MonthBackColor);
  set(QPalette::Text, CalColors.TextColor);
  set(QPalette::WindowText, CalColors.TextColor);
  set(QPalette::Highlight, CalColors.TitleBackColor);
  set(QPalette::HighlightedText, CalColors.TitleTextColor);
  cal->setPalette(pal);
  if (CalColors.TitleBackColor != clNone || CalColors.TitleTextColor != clNone) {
    QTextCharFormat header;
    if (CalColors.TitleBackColor != clNone) header.setBackground(ToQColor(CalColors.TitleBackColor));
    if (CalColors.TitleTextColor != clNone) header.setForeground(ToQColor(CalColors.TitleTextColor));
    cal->setHeaderTextFormat(header);
  }
  if (CalColors.TrailingTextColor != clNone) {
    // Days of the neighbouring months shown around this one.
    QTextCharFormat trailing;
    trailing.setForeground(ToQColor(CalColors.TrailingTextColor));
    const QDate first(cal->yearShown(), cal->monthShown(), 1);
    // The calendar shows six weeks, 42 days, so even a month of 28 leaves no more than 14
    // neighbouring days. For March 2024 this formats 29 February back to 16 February, and 1 to 14
    // April.
    for (int d = 1; d <= 14; ++d) {
      cal->setDateTextFormat(first.addDays(-d), trailing);
      cal->setDateTextFormat(first.addMonths(1).addDays(d - 1), trailing);
    }
  }
  if (CalAlignment == dtaRight) {
    const QPoint right = mapToGlobal(QPoint(width(), height()));
    // With the control's right edge at 500 and a popup 220 wide, the popup starts at 280; its
    // height on the screen is left as it was.
    popup->move(right.x() - popup->width(), popup->y());
  } else {
    popup->move(mapToGlobal(QPoint(0, height())).x(), popup->y());
  }
}

void TProDateTimePicker::keyPressEvent(QKeyEvent* e) {
  // With ParseInput on, this paste does not reach the text field. allow starts false, so the text
  // is dropped when there is no handler or the handler does not agree.
  if (ParseInput && e == QKeySequence::Paste) {
    // Offered as shown: the time part's time with dkDateTime.
    QDateTime value = ProDateTime();
    bool allow = false;
    if (OnUserInput) OnUserInput(this, QApplication::clipboard()->text(), value, allow);
    if (allow) SetProDateTime(value);
    return;
  }
  TCustomDateTimePicker::keyPressEvent(e);
}

void TProDateTimePicker::SetShowCheckbox(bool on) {
  check_->setVisible(on);
  FitTextMargins();
}

void TProDateTimePicker::FitTextMargins() {
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  const bool part = timePart_ && proKind_ == dkDateTime;
  // isVisibleTo tells whether the box will show together with the control, so the margin is right
  // even before the control is on screen. A box and a 60-pixel time part give margins of 18 and
  // 62.
  edit->setTextMargins(check_->isVisibleTo(this) ? 18 : 0, 0, part ? timePart_->width() + 2 : 0, 0);
}

void TProDateTimePicker::BevelChanged() {
  TCustomDateTimePicker::BevelChanged();
  UpdateTimePart();
}

void TProDateTimePicker::resizeEvent(QResizeEvent* e) {
  TCustomDateTimePicker::resizeEvent(e);
  check_->setGeometry(3, (height() - 16) / 2, 16, 16);
  UpdateTimePart();
}

QString TProDateTimePicker::CellText() const {
  if (!Checked()) return {};
  switch (Kind()) {
    case platform::ui::dtkTime: return time().toString(QStringLiteral("hh:mm:ss"));
    default: break;
  }
  // An hour field in the display format counts as showing a time, so a dkDate picker with the
  // format dd.MM.yyyy HH:mm stores both. The stored form is fixed and does not follow the display
  // format.
  if (proKind_ == dkDateTime || displayFormat().contains(QLatin1String("h"), Qt::CaseInsensitive)) {
    return ProDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  return date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TProDateTimePicker::TimeFormat() const { return timeFormat_; }
TDTDateMode TProDateTimePicker::DateMode() const { return calendarPopup() ? dmComboBox : dmUpDown; }
QDate TProDateTimePicker::MinDate() const { return minimumDate(); }
void TProDateTimePicker::SetMinDate(const QDate& d) { setMinimumDate(d); }
QDate TProDateTimePicker::MaxDate() const { return maximumDate(); }
void TProDateTimePicker::SetMaxDate(const QDate& d) { setMaximumDate(d); }
bool TProDateTimePicker::ShowCheckbox() const { return check_->isVisible(); }

}  // namespace stringgrid
