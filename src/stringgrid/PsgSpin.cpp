/*
 * The text itself is the only store of the value: the readers parse it on each call, and the
 * setters format it back, clamping integers, floats and dates. Button clicks and the arrow and
 * page keys go through StepUp or StepDown to Step, which reads the value, changes it, writes it
 * and puts the caret back. Typed characters must pass AcceptsChar before the base edit sees them.
 * Limits are not checked during typing, only when a setter writes or the focus leaves.
 */
#include "stringgrid/PsgSpin.h"

#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "stringgrid/ProUtil.h"

namespace stringgrid {

TPsgSpinEdit::TPsgSpinEdit(QWidget* parent) : QLineEdit(parent) {
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  // A held button repeats its click after 400 ms and then every 100 ms. Taking no focus, the
  // buttons leave it in the edit, so a click does not set off focusOutEvent.
  for (QToolButton* b : {up_, down_}) {
    b->setArrowType(b == up_ ? Qt::UpArrow : Qt::DownArrow);
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(400);
    b->setAutoRepeatInterval(100);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
  }
  // The step comes first, so the handler already reads the new value. Steps made with the keys do
  // not call these handlers.
  connect(up_, &QToolButton::clicked, this, [this] {
    StepUp(false);
    if (OnUpClick) OnUpClick(this);
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    StepDown(false);
    if (OnDownClick) OnDownClick(this);
  });
  setTextMargins(0, 0, 16, 0);
}

// Text margins keep the text from running under the buttons. Vertical, at height 21: h is 10, up_
// covers rows 1 to 9 and down_ rows 10 to 19. Horizontal, at width 100: down_ covers columns 79 to
// 88 and up_ starts at 90, leaving a one-pixel gap.
void TPsgSpinEdit::FitButtons() {
  if (direction_ == spVertical) {
    const int w = 15, h = height() / 2;
    up_->setGeometry(width() - w - 1, 1, w, h - 1);
    down_->setGeometry(width() - w - 1, h, w, height() - h - 1);
    setTextMargins(0, 0, w + 1, 0);
  } else {
    const int w = 20, half = w / 2;
    down_->setGeometry(width() - w - 1, 1, half, height() - 2);
    up_->setGeometry(width() - w - 1 + half + 1, 1, half, height() - 2);
    setTextMargins(0, 0, w + 2, 0);
  }
}

void TPsgSpinEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  FitButtons();
}

void TPsgSpinEdit::SetDirection(TSpinDirection d) {
  direction_ = d;
  up_->setArrowType(d == spVertical ? Qt::UpArrow : Qt::RightArrow);
  down_->setArrowType(d == spVertical ? Qt::DownArrow : Qt::LeftArrow);
  FitButtons();
}

void TPsgSpinEdit::SetSpinFlat(bool on) {
  flat_ = on;
  up_->setAutoRaise(on);
  down_->setAutoRaise(on);
}

void TPsgSpinEdit::SetSpinTransparent(bool on) {
  transparent_ = on;
  for (QToolButton* b : {up_, down_}) {
    b->setAttribute(Qt::WA_NoSystemBackground, on);
    b->setAutoFillBackground(!on);
    b->setStyleSheet(on ? QStringLiteral("QToolButton { background: transparent; border: none; }") : QString());
  }
}

void TPsgSpinEdit::SetEditAlign(TEditAlign a) {
  align_ = a;
  setAlignment((a == eaRight ? Qt::AlignRight : a == eaCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

// A null limit leaves its side open, so a lower limit can be set without an upper one.
QDate TPsgSpinEdit::ClampDate(const QDate& d) const {
  if (MinDateValue == MaxDateValue) return d;
  if (MinDateValue.isValid() && d < MinDateValue) return MinDateValue;
  if (MaxDateValue.isValid() && d > MaxDateValue) return MaxDateValue;
  return d;
}

// The present text is read again as the new kind. Text that does not parse becomes today for a
// date and 00:00:00 for a time.
void TPsgSpinEdit::SetSpinType(TPsgSpinType type) {
  type_ = type;
  // The setter normalises the text for the kind.
  switch (type) {
    case sptNormal: setText(QString::number(ClampValue(Value()))); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

// Unless the limits are equal, MinValue must be below MaxValue, since std::clamp requires ordered
// bounds.
int TPsgSpinEdit::ClampValue(int v) const {
  if (MinValue == MaxValue) return v;
  return std::clamp(v, MinValue, MaxValue);
}

double TPsgSpinEdit::ClampFloat(double v) const {
  if (MinFloatValue == MaxFloatValue) return v;
  return std::clamp(v, MinFloatValue, MaxFloatValue);
}

// Empty text, or a number that does not fit an int, counts as MinValue, so a step from an empty
// edit starts there.
int TPsgSpinEdit::Value() const {
  bool ok = false;
  const int v = text().trimmed().toInt(&ok);
  return ok ? v : MinValue;
}

void TPsgSpinEdit::SetValue(int v) {
  setText(QString::number(ClampValue(v)));
  if (!EditorEnabled) selectAll();
}

double TPsgSpinEdit::FloatValue() const {
  bool ok = false;
  const double v = NormalizeNumberText(text().trimmed()).toDouble(&ok);
  return ok ? v : MinValue;
}

void TPsgSpinEdit::SetFloatValue(double v) {
  v = ClampFloat(v);
  // Without a Precision, 15 significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3,
  // not 0.30000000000000004.
  setText(Precision != 0 ? QString::number(v, 'f', Precision) : QString::number(v, 'g', 15));
}

QDate TPsgSpinEdit::DateValue() const {
  const QString t = text().trimmed();
  if (t.isEmpty() || t == QLatin1String("0")) return QDate::currentDate();
  const QDate d = QDate::fromString(t, DateFormat);
  return d.isValid() ? d : QDate::currentDate();
}

void TPsgSpinEdit::SetDateValue(const QDate& d) {
  // setText moves the caret to the end, so it is saved first and limited to the new length
  // afterwards.
  const int caret = cursorPosition();
  setText(ClampDate(d).toString(DateFormat));
  setCursorPosition(std::min(caret, static_cast<int>(text().size())));
}

QTime TPsgSpinEdit::TimeValue() const {
  QTime t = QTime::fromString(text().trimmed(), QStringLiteral("hh:mm:ss"));
  // The second format takes an hour typed with one digit, such as 7:05:00.
  if (!t.isValid()) t = QTime::fromString(text().trimmed(), QStringLiteral("h:mm:ss"));
  return t.isValid() ? t : QTime(0, 0);
}

void TPsgSpinEdit::SetTimeValue(const QTime& t) {
  const int caret = cursorPosition();
  setText(t.toString(QStringLiteral("hh:mm:ss")));
  setCursorPosition(std::min(caret, static_cast<int>(text().size())));
}

void TPsgSpinEdit::StepUp(bool large) { Step(1, large); }
void TPsgSpinEdit::StepDown(bool large) { Step(-1, large); }

void TPsgSpinEdit::Step(int dir, bool large) {
  if (isReadOnly()) {
    platform::ui::Beep();
    return;
  }
  // With a selection, its start decides which date or time field steps.
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  switch (type_) {
    case sptNormal: SetValue(Value() + dir * Increment); break;
    // Only floats tell a large step from a small one: 1.0 instead of IncrementFloat.
    case sptFloat: SetFloatValue(FloatValue() + dir * (large ? 1.0 : IncrementFloat)); break;
    case sptDate: {
      const QString t = text();
      QChar sep;
      for (QChar c : DateFormat) {
        if (!c.isLetter()) {
          sep = c;
          break;
        }
      }
      const qsizetype p1 = sep.isNull() ? -1 : t.indexOf(sep);
      const qsizetype p2 = p1 < 0 ? -1 : t.indexOf(sep, p1 + 1);
      // The field under the caret steps, in the order the date format writes its fields (a
      // caret right before a separator still belongs to the field before it).
      const QString f = DateFormat.toUpper();
      // Sorting by position in the format gives the field order: yyyy-MM-dd yields Y at 0, M at 5,
      // D at 8. In 2024-05-17 the separators are at 4 and 7, so a caret at 6 picks field 1, the
      // month.
      std::vector<std::pair<qsizetype, QChar>> order = {{f.indexOf('Y'), 'Y'}, {f.indexOf('M'), 'M'}, {f.indexOf('D'), 'D'}};
      std::sort(order.begin(), order.end());
      const int field = (p1 >= 0 && caret <= p1) ? 0 : (p2 >= 0 && caret <= p2) ? 1 : 2;
      const QChar which = p1 < 0 ? QChar('Y') : order[static_cast<size_t>(field)].second;
      const QDate d = DateValue();
      // addMonths stays within the target month: 31 January plus one month gives the last day of
      // February.
      SetDateValue(which == 'D' ? d.addDays(dir) : which == 'M' ? d.addMonths(dir) : d.addYears(dir));
      break;
    }
    case sptTime: {
      const QString t = text();
      const qsizetype p1 = t.indexOf(':');
      const qsizetype p2 = p1 < 0 ? -1 : t.indexOf(':', p1 + 1);
      const int amount = (p1 >= 0 && caret <= p1) ? 3600 : (p2 >= 0 && caret <= p2) ? 60 : 1;
      // addSecs wraps at midnight: 23:59:59 plus one second is 00:00:00.
      SetTimeValue(TimeValue().addSecs(dir * amount));
      break;
    }
  }
  setCursorPosition(std::min(caret, static_cast<int>(text().size())));
}

bool TPsgSpinEdit::AcceptsChar(QChar c) const {
  if (!EditorEnabled) return false;
  const QChar dec = TextLocale::Current().decimal;
  if (c == '-') {
    return cursorPosition() == 0 && (!text().contains('-') || selectedText().contains('-'));
  }
  switch (type_) {
    case sptNormal: return c.isDigit() || c == '+';
    case sptFloat:
      // A second decimal separator is accepted only when the selection, which typing replaces,
      // holds the first.
      if (c == dec) return !text().contains(dec) || selectedText().contains(dec);
      return c.isDigit() || c == '+' || c == 'e' || c == 'E';
    case sptDate: return c.isDigit() || !c.isLetter();
    case sptTime: return c.isDigit() || c == ':';
  }
  return true;
}

void TPsgSpinEdit::keyPressEvent(QKeyEvent* e) {
  if (ReturnIsTab && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    focusNextPrevChild(!(e->modifiers() & Qt::ShiftModifier));
    return;
  }
  if (ExcelStyleDecimalSeparator && (e->modifiers() & Qt::KeypadModifier) &&
      (e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma)) {
    // The copy drops the keypad modifier, so the nested call skips this branch and the separator
    // goes through AcceptsChar like any typed character.
    QKeyEvent typed(QEvent::KeyPress, e->key(), e->modifiers() & ~Qt::KeypadModifier,
                    QString(TextLocale::Current().decimal));
    keyPressEvent(&typed);
    return;
  }
  switch (e->key()) {
    case Qt::Key_Up: StepUp(false); return;
    case Qt::Key_Down: StepDown(false); return;
    case Qt::Key_PageUp: StepUp(true); return;
    case Qt::Key_PageDown: StepDown(true); return;
    default: break;
  }
  const QString t = e->text();
  // Control characters and Ctrl combinations skip the check, so editing keys and shortcuts still
  // reach QLineEdit.
  if (!t.isEmpty() && t[0].isPrint() && !(e->modifiers() & Qt::ControlModifier) && !AcceptsChar(t[0])) {
    platform::ui::Beep();
    return;
  }
  // These two keys carry no printable text and pass the check above, so a disabled editor has to
  // stop them here.
  if (!EditorEnabled && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) return;
  QLineEdit::keyPressEvent(e);
}

void TPsgSpinEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // Leaving the edit brings the value into its limits.
  if (type_ == sptNormal && ClampValue(Value()) != Value()) SetValue(Value());
  if (type_ == sptFloat && ClampFloat(FloatValue()) != FloatValue()) SetFloatValue(FloatValue());
  if (type_ == sptDate && ClampDate(DateValue()) != DateValue()) SetDateValue(DateValue());
}

}  // namespace stringgrid
