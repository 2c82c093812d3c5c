/*
 * Keeps three things in step: the text of a masked edit, a value that is null or a date-time, and
 * a database field. UpdateFormat derives the mask, display format, section layout and section
 * letters from one edit format, and parsing, formatting and stepping work from those members.
 * Typed or stepped text reaches value_ through Change, LoadFromField brings the field's value in,
 * and PostValueToField merges the value back over what the field holds. Text the editor writes
 * itself goes through WriteInternalText, so that Change does not parse it again.
 */
#include "editors/DBDateTimeEditGx.h"

#include <QWheelEvent>

#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Guard.h"

namespace editors {

TCustomDBDateTimeEditGx::TCustomDBDateTimeEditGx(QWidget* parent) : TCustomDBEditGx(parent) {
  const QString upper = platform::text::Formats().ShortDateFormat.toUpper();
  // Three Y in a row are enough: "dd.MM.yyyy" gives a four-digit year section, "dd.MM.yy" a
  // two-digit one.
  fourDigitYear_ = upper.contains("YYY");
  UpdateFormat();
}

TCustomDBDateTimeEditGx::~TCustomDBDateTimeEditGx() { delete calendar_; }

std::unique_ptr<TEditButtonGx> TCustomDBDateTimeEditGx::MakeBuiltInButton() {
  return std::make_unique<TVisibleEditButtonGx>();
}

void TCustomDBDateTimeEditGx::SetKind(TDateTimeKindGx kind) {
  if (kind_ == kind) return;
  kind_ = kind;
  // Switching to dtkCustomGx keeps the current editFormat_, because UpdateFormat replaces it only
  // for the other kinds.
  UpdateFormat();
  LinkDataChanged();
}

void TCustomDBDateTimeEditGx::SetEditFormat(const QString& format) {
  const TDateTimeKindGx oldKind = kind_;
  const QString oldFormat = editFormat_;
  // Set before the early return, so assigning the format already in use still makes the kind
  // custom. UpdateFormat would otherwise overwrite editFormat_ with a default.
  kind_ = dtkCustomGx;
  if (format == editFormat_) return;
  editFormat_ = format;
  try {
    UpdateFormat();
  } catch (...) {
    // A malformed format throws in CompileEditFormat, before the display format, layout and
    // letters are assigned, so only these two members need restoring.
    kind_ = oldKind;
    editFormat_ = oldFormat;
    throw;
  }
  LinkDataChanged();
}

// The system's short date format can change while the editor lives, so EnterEdit asks again. A
// custom format keeps its own year length.
void TCustomDBDateTimeEditGx::DetectFourDigitYear() {
  const bool four = platform::text::Formats().ShortDateFormat.toUpper().contains("YYY");
  if (four == fourDigitYear_) return;
  fourDigitYear_ = four;
  UpdateFormat();
}

void TCustomDBDateTimeEditGx::UpdateFormat() {
  switch (kind_) {
    case dtkDateGx: editFormat_ = DefaultDateEditFormat(fourDigitYear_); break;
    case dtkTimeGx: editFormat_ = DefaultTimeEditFormat(); break;
    case dtkDateTimeGx: editFormat_ = DefaultDateEditFormat(fourDigitYear_) + ' ' + DefaultTimeEditFormat(); break;
    case dtkCustomGx: break;
  }
  // No format means no sections: mask, layout and letters are cleared together, and
  // StepSectionText leaves the text alone when the letters are empty.
  if (editFormat_.isEmpty()) {
    displayFormat_.clear();
    layout_ = {};
    letters_.clear();
    SetEditMask(QString());
    return;
  }
  const TCompiledEditFormatGx compiled = CompileEditFormat(editFormat_);
  displayFormat_ = EditFormatToDisplayFormat(editFormat_);
  layout_ = compiled.Layout;
  letters_ = EditFormatToSectionLetters(editFormat_);
  SetEditMask(compiled.Mask);
}

QString TCustomDBDateTimeEditGx::FormatValue(const QVariant& v) const {
  if (v.isNull()) return QString();
  const QDateTime dt = v.toDateTime();
  return IsMasked() ? platform::text::FormatDateTime(displayFormat_, dt) : platform::text::DateTimeToStr(dt);
}

// Callers set value_ first; while internal_ is set, Change leaves it as it is and only runs the
// inherited part.
void TCustomDBDateTimeEditGx::WriteInternalText(const QString& t) {
  internal_ = true;
  ReplaceText(t);
  internal_ = false;
}

void TCustomDBDateTimeEditGx::ApplyValue(const QVariant& v) {
  if (v.isNull()) {
    value_ = QVariant();
    WriteInternalText(QString());
    return;
  }
  value_ = ToDateTimeValue(v);
  WriteInternalText(FormatValue(value_));
}

// Strict where Change is lenient: text that gives no value throws, and value_ and the shown text
// stay as they were. Starting from value_ keeps what the layout lacks: with a date-only layout,
// 2024-03-05 14:30 and the text "2024/04/01" give 2024-04-01 14:30.
void TCustomDBDateTimeEditGx::ApplyText(const QString& t) {
  QVariant v = value_;
  if (IsMasked()) {
    const TDateTimePartsGx parts = ParseTextToParts(t, layout_);
    if (!PartsToValue(parts, layout_, v, false))
      throw EDateTimeFormatError(QStringLiteral("Invalid datetime: \"%1\"").arg(t));
  } else {
    bool ok = false;
    const QDate d = platform::text::StrToDate(t, &ok);
    if (!ok && !t.trimmed().isEmpty()) throw EDateTimeFormatError(QStringLiteral("Invalid datetime: \"%1\"").arg(t));
    v = ok ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
  }
  value_ = v;
  WriteInternalText(t);
}

// Typing: the value follows the text leniently (null while incomplete or impossible).
void TCustomDBDateTimeEditGx::Change() {
  if (!internal_) {
    QVariant v = value_;
    try {
      if (IsMasked()) {
        if (!PartsToValue(ParseTextToParts(text(), layout_), layout_, v, false)) v = QVariant();
      } else {
        bool ok = false;
        const QDate d = platform::text::StrToDate(text(), &ok);
        v = ok ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
      }
    } catch (const EDateTimeFormatError&) {
      // PartsToValue throws when the layout has no day and the day kept from the old value does
      // not fit: 2024-01-31 under "YYYY/MM", changed to "2024/02", ends here as null.
      v = QVariant();
    }
    value_ = v;
  }
  TCustomDBEditGx::Change();
}

// Leaving: blank parts are completed from today, out-of-range ones clamped, the day cut to the
// month's length; an empty text gives null.
void TCustomDBDateTimeEditGx::ValidateEdit() {
  // The flag stops a nested call while the text is being rewritten. It is also cleared when an
  // exception passes, or later validations would be skipped.
  if (validating_ || !IsMasked()) return;
  validating_ = true;
  try {
    QVariant v = value_;
    PartsToValue(ParseTextToParts(text(), layout_), layout_, v, true);
    value_ = v;
    WriteInternalText(FormatValue(value_));
  } catch (...) {
    validating_ = false;
    throw;
  }
  validating_ = false;
}

void TCustomDBDateTimeEditGx::PostValueToField() {
  // A null value_ gives six parts of -1, which PartsToValue turns into null, so clearing the
  // editor also clears the time of day it does not show.
  const TDateTimePartsGx parts = ValueToParts(value_);
  QVariant base;
  try {
    base = ToDateTimeValue(Field() ? Field()->Value() : DataLink().UnboundValue);
  } catch (const EDateTimeFormatError&) {
    base = QVariant();
  }
  if (IsMasked()) {
    // Parts the layout does not show (the time of day of a date-only editor) stay.
    PartsToValue(parts, Layout(), base, true);
  } else {
    base = value_;
  }
  // A null must take the other branch, since converting it here would write an invalid date
  // instead of null.
  if (Field() && !base.isNull() && Field()->DataType() == platform::db::FieldType::Date)
    DataLink().WriteValue(base.toDateTime().date());
  else
    DataLink().WriteValue(base);
}

void TCustomDBDateTimeEditGx::LoadFromField() {
  QVariant v;
  try {
    if (Field()) v = ToDateTimeValue(Field()->Value());
    else if (DataLink().Unbound()) v = ToDateTimeValue(DataLink().UnboundValue);
  } catch (const EDateTimeFormatError&) {
    v = QVariant();
  }
  // The former state is put back rather than false, so a load running inside another one does not
  // end the outer one's loading state.
  const bool was = Loading();
  SetLoading(true);
  ApplyValue(v);
  SetLoading(was);
  UpdateWindowReadOnly();
  setModified(false);
}

// ---- keys, wheel, up-down button ----

void TCustomDBDateTimeEditGx::StepSection(bool increment) {
  // Short text is padded with the tail of the mask's empty text, so that its positions line up
  // with letters_.
  QString t = text();
  const QString empty = Mask().EmptyText();
  if (t.size() < empty.size()) t += empty.mid(t.size());
  // Positions are 1-based in StepSectionText and 0-based in the widget. In "2024/03/05" a caret at
  // 5 becomes 6, the month; stepping up gives "2024/04/05" and selects two characters from 5, so
  // the next step hits the same section.
  int pos = (hasSelectedText() ? selectionStart() : cursorPosition()) + 1;
  int len = 0;
  const QString stepped = StepSectionText(t, letters_, increment, pos, len);
  if (stepped != text()) setText(stepped);  // parsed into the value, marked modified
  if (len > 0) setSelection(pos - 1, len);
}

bool TCustomDBDateTimeEditGx::EditKeyDown(int key, Qt::KeyboardModifiers mods) {
  if (!IsMasked()) return false;
  const bool plain = !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && plain) {
    if (ReadOnly()) return true;
    if (DataLink().StartEdit()) StepSection(key == Qt::Key_Up);
    return true;
  }
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && plain && selectedText().size() > 1) {
    // A selected section: the caret leaves it on the side of the arrow.
    const int start = selectionStart(), end = start + selectedText().size();
    // The key is still reported as not handled, so its own move follows: with 5 to 7 selected,
    // Right puts the caret at 6 and one more step brings it to 7.
    if (key == Qt::Key_Left) setCursorPosition(start);
    else setCursorPosition(end - 1);
  }
  return false;
}

void TCustomDBDateTimeEditGx::wheelEvent(QWheelEvent* e) {
  if (CalendarShown()) {
    QApplication::sendEvent(calendar_, e);
    return;
  }
  // One notch is 120 units. Smaller turns divide to zero and go to the base class; several notches
  // in one event still make a single step.
  const int notches = e->angleDelta().y() / 120;
  if (!notches || (e->modifiers() & Qt::ShiftModifier) || ReadOnly() || !IsMasked() ||
      !DataLink().StartEdit()) {
    TCustomDBEditGx::wheelEvent(e);
    return;
  }
  StepSection(notches > 0);
  e->accept();
}

void TCustomDBDateTimeEditGx::DropButtonDown(bool topButton, bool& autoRepeat) {
  if (EditButton()->Style() == ebsUpDownGx) {
    if (IsMasked() && !ReadOnly() && DataLink().StartEdit()) StepSection(topButton);
    return;
  }
  TCustomDBEditGx::DropButtonDown(topButton, autoRepeat);
}

// ---- calendar ----

bool TCustomDBDateTimeEditGx::DoDropDown() {
  // The handler runs before value_ is read, so a value it sets is the one the calendar opens on.
  if (OnDropDown) platform::ui::Guard([&] { OnDropDown(this); });
  if (!calendar_) calendar_ = new TPopupMonthCalendarGx(this);
  calendar_->SetIgnoredWidget(ButtonControl(0));
  calendar_->SetDate(value_.isNull() ? platform::clock::Today() : value_.toDateTime().date());
  calendar_->ShowUnder(this);
  return true;
}

void TCustomDBDateTimeEditGx::DoCloseUp(bool accept) {
  if (calendar_) calendar_->hide();
  if (accept && calendar_ && !ReadOnly() && DataLink().StartEdit()) {
    QDateTime picked(calendar_->Date(), QTime(0, 0));
    // The calendar yields only a day, so the time of day comes from the old value: picking 20
    // March for 2024-03-05 14:30 gives 2024-03-20 14:30.
    if (!value_.isNull()) picked = CombineDateTime(picked, value_.toDateTime());
    QVariant v = value_;
    PartsToValue(DateTimeToParts(picked), layout_, v, true);
    ApplyValue(v);
    if (hasFocus()) selectAll();
  }
  // Called for accepted and cancelled closings alike, after a picked date has been applied, so the
  // handler reads the new value.
  if (OnCloseUp) platform::ui::Guard([&] { OnCloseUp(this, accept); });
}

bool TCustomDBDateTimeEditGx::DropDownKey(int key, Qt::KeyboardModifiers mods) {
  return CalendarShown() && calendar_->HandleKey(key, mods);
}

}  // namespace editors
