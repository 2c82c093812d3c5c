/*
 * Editor widgets that sit in the grid's viewport and turn typing, stepping, picking and focus
 * changes into the grid's events. In TGridCombo and TGridEditBtn a typed character passes the
 * grid's OnKeyPress before the base control gets it; the combos complete the text on key release,
 * when the character is already in place. The closing of a list or calendar is queued to the grid,
 * so its handlers run after the control has finished. TGridTransEdit validates and writes its cell
 * itself, guarded against the focus changes this causes. TProRichEdit both edits and measures, and
 * Locked separates loading from typing.
 */
#include "stringgrid/editing/ProGridEditors.h"

#include <QAbstractTextDocumentLayout>
#include <cmath>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "platform/ui/Dialogs.h"
#include "stringgrid/io/RichText.h"

namespace stringgrid {

TGridSpin::TGridSpin(TProStringGrid* grid) : TPsgSpinEdit(grid->viewport()), grid_(grid) {
  MaxValue = 100;
  MinValue = 0;
  Increment = 1;
  // textEdited is emitted for the user's typing but not for setText, so text set by code does not
  // raise OnEditChange from here.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (grid_->OnEditChange) grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), t);
  });
}

void TGridSpin::StepUp(bool large) {
  // The step comes before the event because FireSpinClick reads the value from the control and
  // would otherwise report the old one.
  TPsgSpinEdit::StepUp(large);
  FireSpinClick(true);
}

void TGridSpin::StepDown(bool large) {
  TPsgSpinEdit::StepDown(large);
  FireSpinClick(false);
}

// The date and time events both carry a QDateTime. A date arrives with the time 00:00 and a time
// with the fixed day 30 December 1899, so only the half matching the spin type has a meaning.
void TGridSpin::FireSpinClick(bool up) {
  const int col = grid_->Col(), row = grid_->Row();
  switch (SpinType()) {
    case sptNormal:
      if (grid_->OnSpinClick) grid_->OnSpinClick(grid_, col, row, Value(), up);
      break;
    case sptFloat:
      if (grid_->OnFloatSpinClick) grid_->OnFloatSpinClick(grid_, col, row, FloatValue(), up);
      break;
    case sptDate:
      if (grid_->OnDateSpinClick) grid_->OnDateSpinClick(grid_, col, row, QDateTime(DateValue(), QTime(0, 0)), up);
      break;
    case sptTime:
      if (grid_->OnTimeSpinClick) grid_->OnTimeSpinClick(grid_, col, row, QDateTime(QDate(1899, 12, 30), TimeValue()), up);
      break;
  }
}

void TGridSpin::keyPressEvent(QKeyEvent* e) {
  // Home and End jump to the limits of a number spin.
  if ((e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && e->modifiers() == Qt::NoModifier &&
      (SpinType() == sptNormal || SpinType() == sptFloat)) {
    // Home takes the upper limit and End the lower: with the constructor's range of 0 to 100, Home
    // gives 100. Date and time spins, and presses with a modifier, go to the base class.
    const bool top = e->key() == Qt::Key_Home;
    if (SpinType() == sptNormal) SetValue(top ? MaxValue : MinValue);
    else SetFloatValue(top ? MaxFloatValue : MinFloatValue);
    if (grid_->OnSpinClick) grid_->OnSpinClick(grid_, grid_->Col(), grid_->Row(), Value(), top);
    return;
  }
  TPsgSpinEdit::keyPressEvent(e);
}

TGridUniMemo::TGridUniMemo(TProStringGrid* grid) : TPsgUniMemo(grid->viewport()), grid_(grid) {
  setFrameStyle(QFrame::NoFrame);
  setTabChangesFocus(false);
  // Lines break where the cell's width ends, and Enter makes a new one.
  SetWordWrap(true);
  WantReturns = true;
  hide();
}

// The document separates lines with LF alone, so CR is added here and removed in SetCellText: a
// cell's "a\r\nb" is edited as "a\nb" and returned as "a\r\nb".
QString TGridUniMemo::CellText() const { return toPlainText().replace('\n', QLatin1String("\r\n")); }

void TGridUniMemo::SetCellText(const QString& text) { setPlainText(QString(text).remove('\r')); }

void TGridUniMemo::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  if (!grid_->Navigation.EditSelectAll) moveCursor(QTextCursor::End);
}

TProRichEdit::TProRichEdit(TProStringGrid* grid) : QTextEdit(grid->viewport()), grid_(grid) {
  setFrameStyle(QFrame::NoFrame);
  setAcceptRichText(true);
  setTabChangesFocus(false);
  document()->setDocumentMargin(2);
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this](const QSizeF& s) {
    // Loading text also changes the document's size. Without this test, filling the editor would
    // be taken for typing and could grow the row.
    if (Locked) return;
    reqWidth_ = static_cast<int>(s.width());
    reqHeight_ = static_cast<int>(s.height());
    GrowRow();
  });
  hide();
}

void TProRichEdit::GrowRow() {
  if (!isVisible() || !grid_->SizeWhileTyping.Height) return;
  const int col = grid_->Col(), row = grid_->Row();
  const int h = ReqHeight();
  // The row only grows; deleting text does not shrink it again.
  if (h <= grid_->RowHeights(row)) return;
  const QRect cell = grid_->CellRect(col, row);
  // No growth once the content would reach the bottom of the viewport: a cell at 300 asking for
  // 100 in a viewport 400 high stays as it is.
  if (cell.top() + h >= grid_->viewport()->height()) return;
  // Content 40 high gives a row of 45 and an editor of 44. The row is set first, so if setGeometry
  // causes a new layout of the same height, the test above ends the nested call.
  grid_->SetRowHeights(row, h + 5);
  setGeometry(QRect(cell.topLeft(), QSize(cell.width(), h + 4)));
  if (const TEndRowSizeEvent& done = grid_->OnEndRowSize) done(grid_, row);
}

QSize TProRichEdit::Measure(const QString& rtf, int width, bool wrap) {
  SetRtf(rtf);
  // In Qt a text width of -1 means no wrapping, so a wrapped width is raised to at least 1 to keep
  // a negative one from switching wrapping off.
  document()->setTextWidth(wrap ? std::max(1, width) : -1);
  const QSizeF s = document()->size();
  // Set after the layout, replacing what the size signal stored meanwhile. Rounded up, so that a
  // height of 40.2 asks for 41 and no line is cut.
  reqWidth_ = static_cast<int>(std::ceil(wrap ? s.width() : document()->idealWidth()));
  reqHeight_ = static_cast<int>(std::ceil(s.height()));
  return {ReqWidth(), ReqHeight()};
}

void TProRichEdit::SetRtf(const QString& rtf) {
  Locked = true;
  LoadRichText(document(), rtf);
  // Cleared after the load, so that the modified flag then stands for later changes only.
  document()->setModified(false);
  Locked = false;
}

QString TProRichEdit::Rtf() const { return SaveRichText(document()); }

}  // namespace stringgrid

namespace stringgrid {

namespace {

// The keys the edit-with-button editor ends the edit with.
bool EndsEditBtnEdit(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
  }
}

// The grid's OnKeyPress sees a typed character first: a character it drops goes no further, one
// it changes is typed in its place.
void TypeThroughGrid(TProStringGrid* grid, QKeyEvent* e, const std::function<void(QKeyEvent*)>& type) {
  // Only events carrying exactly one character are shown to the handler. Arrows, which have no
  // text, and longer input go straight to `type`.
  if (!grid->OnKeyPress || e->text().size() != 1) return type(e);
  QChar c = e->text()[0];
  grid->OnKeyPress(grid, c);
  if (c.isNull()) {
    e->accept();
    return;
  }
  if (c == e->text()[0]) return type(e);
  // The changed character no longer belongs to the pressed key, so the new event has key code 0.
  // Control is removed so that the text counts as typing. The event lives on the stack, so `type`
  // must not keep it.
  QKeyEvent typed(QEvent::KeyPress, 0, e->modifiers() & ~Qt::ControlModifier, QString(c));
  type(&typed);
}


// The typed prefix (the text before the caret) completed from the combo's items, then from
// `more`: the item found is selected, the completed tail selected in the edit part, and the
// grid told of the changed choice.
void CompleteComboText(QComboBox* combo, TProStringGrid* grid, const QStringList& more) {
  QLineEdit* edit = combo->lineEdit();
  // A combo without an edit part has no line edit. An existing selection is left alone, since
  // completing would replace it.
  if (!edit || edit->hasSelectedText() || !grid->Lookup) return;
  const QString prefix = edit->text().left(edit->cursorPosition());
  if (prefix.isEmpty()) return;
  const Qt::CaseSensitivity cs = grid->LookupCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  int index = -1;
  QString entry;
  for (int i = 0; i < combo->count() && entry.isEmpty(); ++i) {
    if (combo->itemText(i).startsWith(prefix, cs)) {
      index = i;
      entry = combo->itemText(i);
    }
  }
  // A match found here leaves index at -1, so the combo's choice stays and OnComboChange is not
  // fired.
  for (const QString& item : more) {
    if (!entry.isEmpty()) break;
    if (item.startsWith(prefix, cs)) entry = item;
  }
  if (entry.isEmpty()) return;
  // The typed letters keep their case: "ber" with the item "Berlin" becomes "berlin". At most 255
  // characters are added.
  const QString completed = prefix + entry.mid(prefix.size(), 255);
  const int before = combo->currentIndex();
  if (index >= 0 && index != before) {
    // The combo's own signals are held back, and the grid is told once below, when the text is
    // complete. setCurrentIndex also puts the item's text into the edit part, so setText has to
    // follow it.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
  }
  edit->setText(completed);
  // The negative length selects backwards and leaves the caret after the prefix. For "berlin"
  // typed as "ber" this is setSelection(6, -3) with the caret at 3, so the next letter replaces
  // the tail and the next prefix holds only typed text.
  edit->setSelection(static_cast<int>(completed.size()), -static_cast<int>(completed.size() - prefix.size()));
  if (index >= 0 && index != before && grid->OnComboChange)
    grid->OnComboChange(grid, grid->Col(), grid->Row(), index, completed);
}

// Backspace and Delete never complete; any other key may.
bool CompletesAfter(const QKeyEvent* e) { return e->key() != Qt::Key_Backspace && e->key() != Qt::Key_Delete; }

}  // namespace

TGridCombo::TGridCombo(TProStringGrid* grid) : TPSGComboBox(grid->viewport()), grid_(grid) {}

void TGridCombo::AutoCompleteLookup() {
  if (autoComplete_) CompleteComboText(this, grid_, grid_->LookupItems);
}

void TGridCombo::keyPressEvent(QKeyEvent* e) {
  // Noted on press and read on release. With fast typing, the release of a letter can follow the
  // press of Backspace, and completing then would bring back what was just deleted.
  autoComplete_ = CompletesAfter(e);
  TypeThroughGrid(grid_, e, [this](QKeyEvent* k) { TPSGComboBox::keyPressEvent(k); });
}

void TGridCombo::keyReleaseEvent(QKeyEvent* e) {
  TPSGComboBox::keyReleaseEvent(e);
  if (!e->text().isEmpty() && e->text()[0].isPrint()) AutoCompleteLookup();
}

void TGridUniCombo::AutoCompleteLookup() {
  if (autoComplete_) CompleteComboText(this, grid_, {});
}

void TGridUniCombo::keyPressEvent(QKeyEvent* e) {
  autoComplete_ = CompletesAfter(e);
  // Keys go directly to the base class here, without the OnKeyPress step that TGridCombo has.
  TPSGUniComboBox::keyPressEvent(e);
}

void TGridUniCombo::keyReleaseEvent(QKeyEvent* e) {
  TPSGUniComboBox::keyReleaseEvent(e);
  if (!e->text().isEmpty() && e->text()[0].isPrint()) AutoCompleteLookup();
}

void TGridCombo::hidePopup() {
  TPSGComboBox::hidePopup();
  // After the pick the list's closing has run through.
  QMetaObject::invokeMethod(grid_, [g = grid_] { g->ComboClosed(); }, Qt::QueuedConnection);
}

TGridUniCombo::TGridUniCombo(TProStringGrid* grid) : TPSGUniComboBox(grid->viewport()), grid_(grid) {}

void TGridUniCombo::hidePopup() {
  TPSGUniComboBox::hidePopup();
  // The grid is the context object, so Qt drops the queued call if the grid is destroyed first.
  QMetaObject::invokeMethod(grid_, [g = grid_] { g->ComboClosed(); }, Qt::QueuedConnection);
}

TGridEditBtn::TGridEditBtn(TProStringGrid* grid) : TPsgEditBtn(grid->viewport()), grid_(grid) {
  OnClickBtn = [this](QObject*) { ButtonClicked(); };
}

// The order is OnKeyDown, OnKeyPress, the number check in TypeKey, then the base class. A
// character that OnKeyPress puts in is therefore still checked. A handler that sets the key to 0
// ends the chain.
void TGridEditBtn::keyPressEvent(QKeyEvent* e) {
  // The grid hears every key that does not end the edit, then the character.
  if (!EndsEditBtnEdit(e->key()) && grid_->OnKeyDown) {
    int key = e->key();
    grid_->OnKeyDown(grid_, key, e->modifiers());
    if (key == 0) {
      e->accept();
      return;
    }
  }
  TypeThroughGrid(grid_, e, [this](QKeyEvent* k) { TypeKey(k); });
}

void TGridEditBtn::TypeKey(QKeyEvent* e) {
  const TEditorType kind = grid_->CurrentEditorType();
  const QString typed = e->text();
  // Only printable characters without Control are checked, so Backspace and shortcuts such as
  // Ctrl+C still reach the edit.
  if ((kind == edNumericEditBtn || kind == edFloatEditBtn) && !typed.isEmpty() && typed[0].isPrint() &&
      !(e->modifiers() & Qt::ControlModifier)) {
    const QChar c = typed[0];
    const TextLocale loc = TextLocale::Current();
    if (kind == edFloatEditBtn && (c == loc.decimal || c == loc.thousand)) {
      // A second separator and the thousands one are dropped without a sound.
      if (c == loc.thousand || (text().contains(c) && !selectedText().contains(c))) {
        e->accept();
        return;
      }
    }
    if (!AcceptsCharacter(c)) {
      platform::ui::Beep();
      e->accept();
      return;
    }
  }
  TPsgEditBtn::keyPressEvent(e);
}

bool TGridEditBtn::AcceptsCharacter(QChar c) const {
  const TEditorType kind = grid_->CurrentEditorType();
  if (kind != edNumericEditBtn && kind != edFloatEditBtn) return true;
  const TextLocale loc = TextLocale::Current();
  // A typed character replaces the selection, so the place it lands is the selection's start. In
  // "12" a '-' is taken at position 0 and refused at 1.
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  if (c == '-') return caret == 0 && (!text().contains('-') || (kind == edFloatEditBtn && selectedText().contains('-')));
  if (kind == edFloatEditBtn && c == loc.decimal) return !text().contains(c) || selectedText().contains(c);
  return c.isDigit();
}

void TGridEditBtn::keyReleaseEvent(QKeyEvent* e) {
  if (grid_->OnKeyUp) {
    int key = e->key();
    // The handler gets a copy: whatever it sets the key to, the release still goes to the base
    // class.
    grid_->OnKeyUp(grid_, key, e->modifiers());
  }
  TPsgEditBtn::keyReleaseEvent(e);
}

void TGridEditBtn::ButtonClicked() {
  grid_->EllipsClick();
}

TGridUniEditBtn::TGridUniEditBtn(TProStringGrid* grid) : TPsgUniEditBtn(grid->viewport()), grid_(grid) {
  OnClickBtn = [this](QObject*) { grid_->WideEllipsClick(); };
}

void TGridUniEditBtn::focusInEvent(QFocusEvent* e) {
  TPsgUniEditBtn::focusInEvent(e);
  // The base class runs first, since it may select the text on focus; end(false) then clears that
  // and puts the caret at the end.
  if (!grid_->Navigation.EditSelectAll) end(false);
}

TGridUniEdit::TGridUniEdit(TProStringGrid* grid) : TPsgUniEdit(grid->viewport()), grid_(grid) {
  setFrame(false);
}

void TGridUniEdit::focusInEvent(QFocusEvent* e) {
  TPsgUniEdit::focusInEvent(e);
  if (grid_->Navigation.EditSelectAll) selectAll();
  else end(false);
}

TGridUnitEditBtn::TGridUnitEditBtn(TProStringGrid* grid) : TPsgUnitEditBtn(grid->viewport()), grid_(grid) {}

TGridDatePicker::TGridDatePicker(TProStringGrid* grid) : TProDateTimePicker(grid->viewport()), grid_(grid) {}

void TGridDatePicker::showEvent(QShowEvent* e) {
  TProDateTimePicker::showEvent(e);
  if (calendarPopup() && !calendar_ && calendarWidget()) {
    // The calendar sits inside a popup window, and that window's hiding marks the closing. The
    // filter is installed once, on the first show for which a calendar exists.
    calendar_ = calendarWidget()->window();
    calendar_->installEventFilter(this);
  }
}

bool TGridDatePicker::eventFilter(QObject* watched, QEvent* e) {
  if (watched == calendar_ && e->type() == QEvent::Hide) {
    QMetaObject::invokeMethod(grid_, [g = grid_] { g->DatePickerClosed(); }, Qt::QueuedConnection);
  }
  return TProDateTimePicker::eventFilter(watched, e);
}

bool TGridDatePicker::DroppedDown() const {
  return calendarPopup() && calendarWidget() && calendarWidget()->isVisible();
}

TGridCheckBox::TGridCheckBox(TProStringGrid* grid) : QCheckBox(grid->viewport()), grid_(grid) {}

TGridButton::TGridButton(TProStringGrid* grid) : QPushButton(grid->viewport()), grid_(grid) {
  connect(this, &QAbstractButton::clicked, this, [this] { grid_->EllipsClick(); });
}

TGridTransEdit::TGridTransEdit(TProStringGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
  setFrame(false);
  // The style gets a function, not a copy of the character, so it reads the grid's current
  // PasswordChar whenever it asks.
  TPasswordCharStyle::Apply(this, [grid] { return grid->PasswordChar; });
  hide();
}

bool TGridTransEdit::CommitValue() {
  // Hiding the editor or moving the focus below raises focusOutEvent, which calls this again. The
  // nested call returns true, so nothing is stored twice and no refocus is queued.
  if (!isVisible() || committing_) return true;
  int col = Col, row = Row;
  // Looks up where the cell stands now: with a row inserted above, an editor opened on row 1
  // writes to row 2. With CellId 0 the editor just closes and nothing is written.
  if (CellId == 0 || !grid_->FindCellIdentity(CellId, col, row)) {
    // Its row hidden since: the text goes where the grid keeps the row.
    if (CellId != 0) grid_->WriteKeptCell(CellId, text(), col, row);
    hide();
    return true;
  }
  Col = col;
  Row = row;
  committing_ = true;
  QString value = text();
  bool valid = true;
  // The handler may change `value`. The changed text is shown again on refusal and stored on
  // acceptance.
  if (grid_->OnCellValidate) grid_->OnCellValidate(grid_, Col, Row, value, valid);
  if (!valid) {
    setText(value);
    setFocus(Qt::OtherFocusReason);
    committing_ = false;
    return false;
  }
  if (grid_->OnEditingDone) grid_->OnEditingDone(grid_);
  // Written after OnEditingDone, so that handler still finds the old text in the cell.
  grid_->WriteCellText(Col, Row, value);
  hide();
  grid_->setFocus(Qt::OtherFocusReason);
  committing_ = false;
  return true;
}

void TGridTransEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    CommitValue();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    // Hidden before the focus moves, because CommitValue does nothing for an editor that is not
    // visible. Moving the focus first would store the text Escape is meant to drop.
    hide();
    grid_->setFocus();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void TGridTransEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // A refusal takes the focus back once the focus change has settled.
  if (!CommitValue()) QMetaObject::invokeMethod(this, [this] { setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

int TProRichEdit::ReqWidth() const { return reqWidth_; }
int TProRichEdit::ReqHeight() const { return reqHeight_; }

}  // namespace stringgrid
