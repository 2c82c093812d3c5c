/*
 * Extends the platform's date-time picker with a combined date and time format, a handler for
 * changes of the time part, its own paste handling and a check box that decides whether CellText
 * yields a value. SetProKind and SetTimeFormat store their setting and both go through
 * ApplyProFormat, while value changes reach DoChange through Qt's dateTimeChanged signal.
 */
#include "stringgrid/ProDateTimePicker.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace stringgrid {

TProDateTimePicker::TProDateTimePicker(QWidget* parent)
    : platform::ui::TDateTimePicker(parent), check_(new QCheckBox(this)) {
  check_->setChecked(true);
  check_->setFocusPolicy(Qt::NoFocus);
  check_->hide();
  lastTime_ = time();
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime&) { DoChange(); });
}

// The platform picker raises OnChange itself; here the time fields' own handler follows it.
void TProDateTimePicker::DoChange() {
  // lastTime_ filters out changes of the date alone: going from 1 May 10:00 to 2 May 10:00 calls
  // no handler here.
  const QTime now = time();
  if (now != lastTime_) {
    lastTime_ = now;
    if (OnTimePartChange) OnTimePartChange(this);
  }
}

void TProDateTimePicker::ApplyProFormat() {
  const QString timePart = timeFormat_.isEmpty() ? QStringLiteral("HH:mm:ss") : timeFormat_;
  // A format change must not lose the value's date or time.
  const QDateTime value = dateTime();
  // With signals blocked, a value altered on the way through the new kind and format does not
  // reach DoChange before the saved one is put back.
  const QSignalBlocker quiet(this);
  switch (proKind_) {
    case dkDate: SetKind(platform::ui::dtkDate); break;
    case dkTime:
      SetKind(platform::ui::dtkTime);
      setDisplayFormat(timePart);
      break;
    case dkDateTime:
      SetKind(platform::ui::dtkDate);
      setDisplayFormat(QStringLiteral("yyyy-MM-dd ") + timePart);
      break;
  }
  setDateTime(value);
}

void TProDateTimePicker::SetProKind(TProDateTimeKind kind) {
  proKind_ = kind;
  ApplyProFormat();
}

void TProDateTimePicker::SetTimeFormat(const QString& format) {
  timeFormat_ = format;
  ApplyProFormat();
}

void TProDateTimePicker::SetProDateTime(const QDateTime& value) {
  QDateTime v = value;
  v.setTime(QTime(value.time().hour(), value.time().minute(), value.time().second()));
  setDateTime(v);
}

void TProDateTimePicker::keyPressEvent(QKeyEvent* e) {
  if (ParseInput && e == QKeySequence::Paste) {
    QDateTime value = dateTime();
    bool allow = false;
    // allow starts as false, so without a handler, or with one that leaves it alone, the paste is
    // swallowed and the value stays.
    if (OnUserInput) OnUserInput(this, QApplication::clipboard()->text(), value, allow);
    if (allow) SetProDateTime(value);
    return;
  }
  platform::ui::TDateTimePicker::keyPressEvent(e);
}

void TProDateTimePicker::SetShowCheckbox(bool on) {
  check_->setVisible(on);
  if (QLineEdit* edit = lineEdit()) edit->setTextMargins(on ? 18 : 0, 0, 0, 0);
}

void TProDateTimePicker::resizeEvent(QResizeEvent* e) {
  platform::ui::TDateTimePicker::resizeEvent(e);
  check_->setGeometry(3, (height() - 16) / 2, 16, 16);
}

QString TProDateTimePicker::CellText() const {
  if (!Checked()) return {};
  switch (Kind()) {
    case platform::ui::dtkTime: return time().toString(QStringLiteral("hh:mm:ss"));
    default: break;
  }
  // dkDateTime runs on the date kind too, so the hour letter in the display format is what tells a
  // date with time from a plain date.
  if (displayFormat().contains(QLatin1String("h"), Qt::CaseInsensitive)) {
    return dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  return date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace stringgrid
