/*
 * Keeps controls and data set fields in step through a TFieldDataLink. Data set events reach the
 * link, which finds its field again or calls OnDataChange, and the control's Load shows the field.
 * In the other direction a user's change puts the data set into Edit and marks the link modified;
 * UpdateData later calls OnUpdateData, which writes the control's content into the field. The
 * modified flag decides whether there is anything to write, and loading_ keeps the text controls'
 * own updates from counting as typing.
 */
#include "platform/ui/db/DBControls.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QTextCursor>

#include "platform/db/DataSet.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Keys.h"

namespace platform::ui {

using platform::db::DataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

// ---- link ----

void TFieldDataLink::SetFieldName(const QString& name) {
  fieldName_ = name;
  Bind();
}

// The old pointer is dropped first, so an inactive link, a missing data set or an empty name
// leaves no field. Pending input is discarded and the control is refreshed in either case.
void TFieldDataLink::Bind() {
  field_ = nullptr;
  if (Active() && GetDataSet() && !fieldName_.isEmpty()) field_ = GetDataSet()->FindField(fieldName_);
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

bool TFieldDataLink::CanModify() const {
  return !ReadOnly() && field_ && field_->CanModify();
}

void TFieldDataLink::Reset() {
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::ActiveChanged() { Bind(); }
void TFieldDataLink::LayoutChanged() { Bind(); }

void TFieldDataLink::RecordChanged(platform::db::Field* field) {
  // A null field refreshes too; only a change named for another field is ignored, so pending input
  // here survives it.
  if (field && field != field_) return;
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::UpdateData() {
  if (!modified_) return;
  if (field_ && OnUpdateData) OnUpdateData();
  // An exception from OnUpdateData skips this line, so the input still counts as pending.
  modified_ = false;
}

void TFieldDataLink::FocusControl(platform::db::Field** field) {
  // Clearing the caller's pointer before moving the focus marks the request as answered: another
  // link handed the same pointer then fails the *field test.
  if (field && *field && *field == field_ && OnFocus) {
    *field = nullptr;
    OnFocus();
  }
}

namespace {

// Keys that change the text of an edit.
bool ChangesText(const QKeyEvent* e) {
  // Tested before the modifiers, because shortcuts such as Ctrl+V would fail the Ctrl test at the
  // end.
  if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
      e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
    return true;
  switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      return true;
    default:
      break;
  }
  // Control characters are not typing: Tab (0x09) lies below 0x20 and starts no edit.
  const QString t = e->text();
  return !t.isEmpty() && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7f &&
         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Puts the record into Edit for a change; false (and nothing thrown) when it cannot be.
bool BeginEdit(TFieldDataLink& link) {
  if (link.Editing()) return true;
  if (!link.CanModify()) return false;
  bool editing = false;
  // The variable is assigned only when Edit returns, so a failure inside Guard leaves it false.
  Guard([&] { editing = link.Edit(); });
  return editing;
}

// A change the user already made (a key, an input method's commit, which no key announces)
// starts the edit. Starting it reads the record again and shows the field's old text, so
// `putBack` shows the typed text again (with `loading` set: not a change of the user's).
bool StartEditKeeping(TFieldDataLink& link, bool& loading, const std::function<void()>& putBack) {
  if (!BeginEdit(link)) return false;
  loading = true;
  putBack();
  loading = false;
  // Marked last, because Bind and RecordChanged clear the flag: a mark set before Edit would be
  // lost when the record is read again.
  link.Modified();
  return true;
}

}  // namespace

// ---- TDBEdit ----

TDBEdit::TDBEdit(QWidget* parent) : TDBTextControl(parent) {
  link_.OnDataChange = [this] { Load(); };
  // Field() needs no null test here, since UpdateData makes this call only with a bound field.
  link_.OnUpdateData = [this] { Field()->SetText(text()); };
  link_.OnFocus = [this] { SetFocus(); };
  link_.OnEditingChange = [this] { setReadOnly(!link_.CanModify()); };
  connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
    if (loading_) return;
    // The caret is saved before the edit starts, as a reload in between can replace the text and
    // move it.
    const int caret = cursorPosition();
    const bool editing = StartEditKeeping(link_, loading_, [&] {
      if (text() == typed) return;
      setText(typed);
      setCursorPosition(caret);
    });
    // The edit was refused, so the field's text replaces what was typed.
    if (!editing) Load();
  });
  Load();
}

void TDBEdit::Load() {
  loading_ = true;
  platform::db::Field* f = Field();
  if (f) {
    // The same text again keeps the selection: the edit that starts with a typed key re-reads it.
    const QString shown = hasFocus() ? f->Text() : f->DisplayText();
    if (shown != text()) SetText(shown);
    // Setting the limit sets the text again, which would drop the selection.
    if (f->Size() > 0 && f->DataType() == FieldType::String && maxLength() != f->Size()) setMaxLength(f->Size());
  } else {
    SetText(QString());
  }
  setReadOnly(!link_.CanModify());
  loading_ = false;
}

void TDBEdit::keyPressEvent(QKeyEvent* event) {
  // Escape is used up only while input is pending; otherwise it goes on to the base class.
  if (event->key() == Qt::Key_Escape && link_.IsModified()) {
    link_.Reset();
    selectAll();
    return;
  }
  // The edit starts before the key is handled, so a reload it causes comes before the new
  // character. A refused edit swallows the key.
  if (Field() && ChangesText(event) && !BeginEdit(link_)) return;
  TEdit::keyPressEvent(event);
}

// Any focus, also the first one a window gives when it is activated, shows the edit text.
void TDBEdit::focusInEvent(QFocusEvent* event) {
  // Pending input must survive a return of the focus; Load would overwrite it with the field's
  // text.
  if (Field() && !link_.IsModified()) Load();
  TEdit::focusInEvent(event);
}

void TDBEdit::DoExit() {
  try {
    // When the field refuses the text, the focus comes back with everything selected for retyping,
    // and the exception still reaches the caller.
    link_.UpdateRecord();
  } catch (...) {
    selectAll();
    setFocus(Qt::OtherFocusReason);
    throw;
  }
  if (!link_.IsModified() && Field()) Load();
}

// ---- TDBMemo ----

TDBMemo::TDBMemo(QWidget* parent) : TDBTextControl(parent) {
  link_.OnDataChange = [this] { Load(); };
  link_.OnUpdateData = [this] { Field()->SetText(toPlainText()); };
  link_.OnFocus = [this] { SetFocus(); };
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // Unlike textEdited of a line edit, textChanged also fires for setPlainText, so without this
    // test Load would start an edit itself.
    if (loading_) return;
    const QString typed = toPlainText();
    const int caret = textCursor().position();
    StartEditKeeping(link_, loading_, [&] {
      // Setting equal text would still reset the caret and the undo history.
      if (toPlainText() == typed) return;
      setPlainText(typed);
      QTextCursor c = textCursor();
      c.setPosition(caret);
      setTextCursor(c);
    });
  });
  Load();
}

void TDBMemo::Load() {
  loading_ = true;
  const QString shown = Field() ? Field()->Text() : QString();
  if (shown != toPlainText()) setPlainText(shown);
  setReadOnly(!link_.CanModify());
  loading_ = false;
}

void TDBMemo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && link_.IsModified()) {
    link_.Reset();
    return;
  }
  // Return is named separately because its text is a carriage return, which ChangesText rejects,
  // yet in a memo it adds a line.
  if (Field() && (ChangesText(event) || event->key() == Qt::Key_Return) && !BeginEdit(link_))
    return;
  TMemo::keyPressEvent(event);
}

// ---- TDBComboBox ----

TDBComboBox::TDBComboBox(QWidget* parent) : TDBTextControl(parent) {
  link_.OnDataChange = [this] { Load(); };
  link_.OnUpdateData = [this] { Field()->SetText(Text()); };
  link_.OnFocus = [this] { SetFocus(); };
  connect(this, &QComboBox::activated, this, [this] { Changed(); });
  // A combo box that is not editable has no line edit.
  if (lineEdit()) connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Changed(); });
  Load();
}

void TDBComboBox::Changed() {
  if (loading_) return;
  const QString typed = Text();
  const bool editing = StartEditKeeping(link_, loading_, [&] {
    if (Text() != typed) SetText(typed);
  });
  if (!editing) Load();
}

void TDBComboBox::Load() {
  loading_ = true;
  const QString shown = Field() ? Field()->Text() : QString();
  if (shown != Text()) SetText(shown);
  loading_ = false;
}

void TDBComboBox::keyPressEvent(QKeyEvent* event) {
  if (Field() && ChangesText(event) && !BeginEdit(link_)) return;
  TComboBox::keyPressEvent(event);
}

// ---- TDBCheckBox ----

TDBCheckBox::TDBCheckBox(QWidget* parent, const QString& caption) : TCheckBox(parent, caption) {
  link_.OnDataChange = [this] { Load(); };
  link_.OnFocus = [this] { SetFocus(); };
  link_.OnUpdateData = [this] {
    platform::db::Field* f = Field();
    // The grayed state stands for null.
    if (checkState() == Qt::PartiallyChecked)
      f->Clear();
    else if (f->DataType() == FieldType::Boolean)
      f->SetAsBoolean(isChecked());
    else
      f->SetText(isChecked() ? valueChecked_ : valueUnchecked_);
  };
  Load();
}

void TDBCheckBox::Load() {
  // Showing a record must not reach listeners as if the user had changed the box.
  const QSignalBlocker quiet(this);
  platform::db::Field* f = Field();
  if (!f || f->IsNull()) {
    // Gray needs both a bound field and AllowGrayed; without a field the box is simply unchecked.
    setCheckState(AllowGrayed() && f ? Qt::PartiallyChecked : Qt::Unchecked);
    return;
  }
  bool on = false;
  if (f->DataType() == FieldType::Boolean)
    on = f->AsBoolean();
  else
    on = f->Text().compare(valueChecked_, Qt::CaseInsensitive) == 0;
  setChecked(on);
}

void TDBCheckBox::nextCheckState() {
  // A click changes the box only when the record can be edited.
  if (Field() && !BeginEdit(link_)) return;
  // Toggled after BeginEdit, since a reload during it would set the box back to the field's value.
  TCheckBox::nextCheckState();
  if (Field()) link_.Modified();
}

void TDBCheckBox::DoExit() { link_.UpdateRecord(); }

// ---- TDBImage ----

TDBImage::TDBImage(QWidget* parent) : TImage(parent) {
  link_.OnDataChange = [this] { Load(); };
  link_.OnUpdateData = [this] {
    QByteArray bytes;
    if (!Picture().isNull()) {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      Picture().save(&buffer, "JPEG", 75);
    }
    if (bytes.isEmpty())
      Field()->Clear();
    else
      Field()->SetAsBytes(bytes);
  };
  Load();
}

void TDBImage::Load() {
  QImage image;
  // An unbound or null field gives a null image, which replaces the previous record's picture.
  if (Field() && !Field()->IsNull()) image.loadFromData(Field()->AsBytes());
  SetPicture(image);
}

bool TDBImage::SetPictureForField(const QImage& picture) {
  // The edit comes before SetPicture, because starting it can reload the old picture. Modified
  // must then precede UpdateRecord, as UpdateData writes nothing without the flag.
  if (!Field() || !BeginEdit(link_)) return false;
  SetPicture(picture);
  link_.Modified();
  link_.UpdateRecord();
  return true;
}

}  // namespace platform::ui
