// Editing: which editor a cell takes, opening it, validation when the edit ends, Escape, and
// the walk to the next cell after Enter.
#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScopedValueRollback>

#include "platform/ui/Composition.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "stringgrid/GridUnit.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/controls/PsgUniEdit.h"
#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

namespace {

bool IsDefaultEditorKind(TEditorType t) {
  return t == edNormal || (t >= edNumeric && t <= edPassword) || t == edLowerCase || t == edUpperCase ||
         t == edValidChars;
}

bool IsClickOperated(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctRadio || t == ctButton || t == ctVirtCheckBox ||
         t == ctRowCheckBox;
}

}  // namespace

bool TProStringGrid::EditingIntended() const { return (GridOptions() & grid::goEditing) || editingSwitchedOff_; }

bool TProStringGrid::IsCellEditable(int col, int row) const {
  if (!EditingIntended() && !MouseActions.RangeSelectAndEdit) return false;
  if (!InGrid(col, row)) return false;
  const QPoint b = BaseCell(col, row);
  bool can = true;
  CanEdit(b.x(), b.y(), can);
  return can && !IsFixed(b.x(), b.y());
}

QWidget* TProStringGrid::ActiveEditorControl() const {
  return editingActive_ && editor_ && editor_->isVisible() ? editor_ : nullptr;
}

void TProStringGrid::NoteEditCell(int col, int row) {
  notedCol_ = col;
  notedRow_ = row;
  const QPoint b = BaseCell(col, row);
  notedText_ = ReadRawCellText(b.x(), b.y());
}

QString TProStringGrid::GetCurrentCellText() const {
  const QPoint b = BaseCell(Col(), Row());
  return ReadRawCellText(b.x(), b.y());
}

void TProStringGrid::SetCurrentCellText(const QString& text) {
  const QPoint b = BaseCell(Col(), Row());
  WriteCellText(b.x(), b.y(), text);
}

void TProStringGrid::SetCurrentEditText(const QString& text) { StoreEditorValue(Col(), Row(), text); }

void TProStringGrid::StoreEditorValue(int col, int row, const QString& value) {
  const QScopedValueRollback own(editorWrites_, true);
  const QPoint b = BaseCell(col, row);
  if (OnSetEditText) OnSetEditText(this, b.x(), b.y(), value);
  WriteCellText(b.x(), b.y(), value);
}

bool TProStringGrid::AllowEditorShow() {
  if (validating_) return false;
  const int col = Col(), row = Row();
  if (!IsCellEditable(col, row)) return false;
  if (editingActive_) return false;
  const QPoint b = BaseCell(col, row);
  if (IsClickOperated(GetCellType(b.x(), b.y()))) return false;
  if (ContainsControlTag(ReadRawCellText(b.x(), b.y()))) {
    // Form controls in the cell are edited one by one, never the cell text itself.
    EditNextControl(b.x(), b.y(), QString());
    return false;
  }
  savedCellText_ = GetCurrentCellText();
  editorType_ = DefaultEditor;
  if (OnGetEditorType) OnGetEditorType(this, b.x(), b.y(), editorType_);
  if (editorType_ == edNone) return false;
  // A masked cell is typed as a password, whatever editor the program gave it: no editor shows
  // its text, and the default editor's keys are all it takes.
  maskFollowed_ = IsPasswordCellQuery(b.x(), b.y());
  if (maskFollowed_ && !IsDefaultEditorKind(editorType_)) editorType_ = edPassword;
  if (!IsDefaultEditorKind(editorType_)) {
    NoteEditCell(b.x(), b.y());
    MakeCellVisible(col, row);
    editingActive_ = true;
    EditPending = true;
    NoticePending = true;
    if (editorType_ != edCustom) ValidationPassed = true;
    if (!ShowControlEditor(b.x(), b.y())) {
      // Nothing opened (edCustom without a link): the cell stays selected.
      editingActive_ = EditPending = NoticePending = false;
    }
    PendingKey.clear();
    SpinStepUp = SpinStepDown = false;
    return false;
  }
  editingActive_ = true;
  EditPending = true;
  return true;
}

QString TProStringGrid::CellEditText(int col, int row) const {
  QString text = ReadCellText(col, row);
  if (!EditWithTags && DetectCellTextKind(text, EnableHTML) == ctkHtml) text = HtmlShownText(text);
  return text;
}

bool TProStringGrid::ShowEditor() {
  if (validating_ || editingActive_) return editingActive_;
  if (!AllowEditorShow()) return editingActive_;
  const int col = Col(), row = Row();
  const QPoint b = BaseCell(col, row);
  NoteEditCell(b.x(), b.y());
  if (!editor_) editor_ = new TProInplaceEdit(this);
  MakeCellVisible(col, row);
  const QRect r = MergedCellRect(col, row).adjusted(0, 0, -GridLineWidth(), -GridLineWidth());
  editor_->setGeometry(r);
  CellFormat f;
  GetCellFormat(b.x(), b.y(), f);
  grid::TGridDrawState state = 0;
  GetCellAppearance(b.x(), b.y(), state, false, false, f);
  editor_->setFont(f.font);
  editor_->SetKind(editorType_, MaxEditLength, maskFollowed_);
  editor_->SetVAlign(ResolveCellAlignment(b.x(), b.y()).first == grid::taRightJustify);
  const QString text = CellEditText(b.x(), b.y());
  editor_->ColE = b.x();
  editor_->RowE = b.y();
  editor_->Loading = true;
  const QString mask = GetEditMask(b.x(), b.y());
  editor_->setInputMask(mask);
  editor_->setText(text);
  shownEditText_ = editor_->text();
  editor_->Loading = false;
  typingWidth_ = ColWidths(col);
  // A masked text starts on its first position, ready to be typed over.
  if (!mask.isEmpty() && Navigation.ImproveMaskSel) editor_->setSelection(0, 1);
  else if (Navigation.EditSelectAll) editor_->selectAll();
  editor_->show();
  editor_->setFocus(editorFocusReason_);
  return true;
}

// A password cell is typed key by key, as a password box is: no composition shows its letters.
QVariant TProStringGrid::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) {
    auto* self = const_cast<TProStringGrid*>(this);
    const QPoint b = BaseCell(Col(), Row());
    return isEnabled() && (GridOptions() & grid::goEditing) && self->GetEditorType(b.x(), b.y()) != edPassword &&
           !IsPasswordCellQuery(b.x(), b.y());
  }
  return TBaseGrid::inputMethodQuery(query);
}

void TProStringGrid::FollowMask() {
  const QPoint b = BaseCell(Col(), Row());
  maskFollowed_ = IsPasswordCellQuery(b.x(), b.y());
  QWidget* focus = QApplication::focusWidget();
  const bool typing = editingActive_ && focus && focus != this && isAncestorOf(focus);
  if (editingActive_ && IsDefaultEditorKind(editorType_) && editor_ && editorType_ != edPassword) {
    const QLineEdit::EchoMode echo = maskFollowed_ ? QLineEdit::Password : QLineEdit::Normal;
    if (editor_->echoMode() == echo) return;
    // What the input method shows was typed: it lands before the box turns to a password box,
    // which takes no composition.
    if (typing) QGuiApplication::inputMethod()->commit();
    editor_->setEchoMode(echo);
    if (typing) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
  } else if (editingActive_ && maskFollowed_ && !IsDefaultEditorKind(editorType_)) {
    // A control editor has no masked look: its edit ends, with what was typed, and the cell
    // opens again masked.
    if (typing) QGuiApplication::inputMethod()->commit();
    if (EndEdit()) ShowEditor();
  } else if (hasFocus()) {
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
  }
}

// Chinese typed on a closed cell: the composition opens the cell's editor and goes on there,
// replacing the cell's text as a typed character does.
void TProStringGrid::inputMethodEvent(QInputMethodEvent* event) {
  const bool composing = !event->preeditString().isEmpty() || !event->commitString().isEmpty();
  if (composing && !editingActive_ && !IsToggleCell(Col(), Row())) {
    // The editor takes the focus without the input method starting over.
    const QScopedValueRollback keep(editorFocusReason_, platform::ui::kComposingFocus);
    ShowEditor();
    // Whatever kind of editor it is, the commit replaces the cell's text.
    if (QWidget* focus = QApplication::focusWidget(); editingActive_ && focus && focus != this && isAncestorOf(focus))
      platform::ui::ComposeOver(platform::ui::TextBoxOf(focus));
  }
  QWidget* target = QApplication::focusWidget();
  if (editingActive_ && target && target != this && isAncestorOf(target)) {
    QApplication::sendEvent(target, event);
    return;
  }
  TBaseGrid::inputMethodEvent(event);
}

TEditorType TProStringGrid::CurrentEditorType() const { return editorType_; }

bool TProStringGrid::IsWideEditor() const {
  return editorType_ == edUniEdit || editorType_ == edUniEditBtn || editorType_ == edUniMemo ||
         editorType_ == edUniComboEdit || editorType_ == edUniComboList;
}

bool TProStringGrid::ValidateWideCell(const QString& newText) { return ValidateEdit(newText, true); }

bool TProStringGrid::ValidateCell(const QString& newText) { return ValidateEdit(newText, false); }

// One road for both editors' texts; a wide editor's text is not run through the cell checker
// nor logged for undo.
bool TProStringGrid::ValidateEdit(const QString& newText, bool wide) {
  if (!EditPending || validating_) return true;
  EditPending = false;
  validating_ = true;
  int col = notedCol_, row = notedRow_;
  if (newText == notedText_) {
    validating_ = false;
    return true;
  }
  const bool advance = Navigation.AdvanceOnEnter;
  Navigation.AdvanceOnEnter = false;
  QString value = newText;
  bool valid = true;
  TProStringGridCheck* checker = wide ? nullptr : CellChecker;
  if (checker && checker->AutoCorrect) value = checker->CorrectText(col, row, value);
  const quint64 cell = CellIdentity(col, row);
  if (wide && OnCellValidateWide) OnCellValidateWide(this, col, row, value, valid);
  else if (!wide && OnCellValidate) OnCellValidate(this, col, row, value, valid);
  // The handler may have moved, hidden or removed the book's row: the edit goes to the book's own
  // cell (kept aside when hidden), never to the book that stands at the old place now.
  if (!FindCellIdentity(cell, col, row)) {
    int keptCol = col, keptRow = row;
    if (valid && value != notedText_) WriteKeptCell(cell, value, keptCol, keptRow);
    EditPending = false;
    Navigation.AdvanceOnEnter = advance;
    ValidationPassed = true;
    validating_ = false;
    return true;
  }
  notedCol_ = col;
  notedRow_ = row;
  if (valid && checker && checker->AutoMarkError) value = checker->MarkText(col, row, value);
  Navigation.AdvanceOnEnter = advance;
  ValidationPassed = valid;
  // A changed text marks the grid, and with fixed columns the row, whose mark ShowModified shows.
  // A refused edit changes the cell only when the handler gave it a text of its own.
  const bool changes = value != notedText_ && (valid || value != newText);
  if (changes) {
    Modified = true;
    if (FixedCols() > 0) SetRowModified(row, true);
  }
  if (valid) {
    if (!wide) LogCellChange(col, row, notedText_, value);
    if (activeControl_) StoreEditorValue(col, row, value);
    else WriteCellText(col, row, value);
    if (value != notedText_) CellsChanged(QRect(col, row, 1, 1));
    notedText_ = value;
  } else {
    // Refused: the cell keeps the text from before the edit (or the handler's) and the edit
    // stays open on it.
    WriteCellText(col, row, value != newText ? value : notedText_);
    EditPending = true;
  }
  validating_ = false;
  return valid;
}

void TProStringGrid::StoreOpenEdit() {
  if (editingActive_ && !EndEdit()) CancelEdit();
}

QRect TProStringGrid::EditedArea() const {
  const QPoint span = CellSpan(notedCol_, notedRow_);
  return QRect(notedCol_, notedRow_, span.x() + 1, span.y() + 1);
}

// The one gate: while an edit is open no cell under it changes but by the edit itself. Whatever
// writes there (a call of the program, a stream, a paste, a merge, the undo log) finds the edit
// stored first (or, refused, taken back): what was typed goes into its own cell before the new
// text does, and never into the new text's place.
void TProStringGrid::CellsWillChange(const QRect& cells) {
  if (!editingActive_ || ending_ || validating_ || editorWrites_) return;
  if (cells.intersects(EditedArea())) StoreOpenEdit();
}

// A walk of the log over an open edit would write under the editor, and the edit stored after it
// would be logged over the step just taken back: the edit goes in first, as a step of its own.
void TProStringGrid::LogWillChange() {
  if (editingActive_ && !ending_ && !validating_) StoreOpenEdit();
}

bool TProStringGrid::EndEdit() {
  if (!editingActive_ || ending_) return true;
  ending_ = true;
  // The program's check may move or remove the edited book's row, and the focus coming back notes
  // the current cell: the notices name the edited cell where it stands once stored, or none.
  const quint64 cell = CellIdentity(notedCol_, notedRow_);
  const auto edited = [&] {
    int c = notedCol_, r = notedRow_;
    return cell == 0 || FindCellIdentity(cell, c, r) ? QPoint(c, r) : QPoint(-1, -1);
  };
  if (activeControl_) {
    bool changed = false;
    QString text;
    if (!CommitControlEditor(changed, text)) {
      // A text the control cannot read is refused as a refused key is: the edit stays open on it.
      EditorRefusedKey();
      ending_ = false;
      return false;
    }
    // An untouched control writes nothing: the cell keeps its text exactly.
    const bool valid = !changed || (IsWideEditor() ? ValidateWideCell(text) : ValidateCell(text));
    if (!valid) {
      ending_ = false;
      return false;
    }
    const QPoint at = edited();
    editingActive_ = false;
    EditPending = false;
    PendingKey.clear();
    HideControl();
    ending_ = false;
    const int col = at.x(), row = at.y();
    if (std::exchange(NoticePending, false)) EditingDone(col, row);
    RepaintCell(col, row);
    return true;
  }
  if (!editor_) {
    // The may-show test ran but no editor was shown: nothing was typed to store.
    editingActive_ = EditPending = false;
    ending_ = false;
    return true;
  }
  // Left as it opened, the editor stores nothing: a cell of markup opened on the text it shows
  // keeps its markup.
  QString typed = editor_->text();
  if (typed == shownEditText_) typed = notedText_;
  // A number kind holding no number (a sign or a mantissa still waiting for its digits, a cell's
  // letters shown) is refused as a refused key is: the edit stays open on it.
  const TEditorType kind = editor_->Kind();
  if ((kind == edNumeric || kind == edPositiveNumeric || kind == edFloat) && typed != notedText_) {
    QString shape = typed;
    int pos = 0;
    if (editor_->validator()->validate(shape, pos) != QValidator::Acceptable) {
      EditorRefusedKey();
      ending_ = false;
      return false;
    }
  }
  const bool valid = IsWideEditor() ? ValidateWideCell(typed) : ValidateCell(typed);
  if (!valid) {
    // Refused: the edit stays open on the text from before.
    editor_->setText(ReadCellText(notedCol_, notedRow_));
    editor_->selectAll();
    ending_ = false;
    return false;
  }
  const QPoint at = edited();
  editingActive_ = false;
  const bool hadFocus = editor_->hasFocus();
  editor_->hide();
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  ending_ = false;
  const int col = at.x(), row = at.y();
  EditingDone(col, row);
  RepaintCell(col, row);
  return true;
}

void TProStringGrid::CancelEdit() {
  if (!editingActive_) return;
  ending_ = true;
  editingActive_ = false;
  EditPending = false;
  NoticePending = false;
  RestoreEditText();
  if (activeControl_) {
    HideControl();
  } else if (editor_) {
    const bool hadFocus = editor_->hasFocus();
    editor_->hide();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
  }
  ending_ = false;
}

void TProStringGrid::RestoreEditText() { WriteCellText(notedCol_, notedRow_, savedCellText_); }

namespace {

class TEditDoneEvent : public QEvent {
 public:
  TEditDoneEvent(int col, int row, quint64 cell) : QEvent(GridEditDoneEvent()), col(col), row(row), cell(cell) {}
  int col, row;
  quint64 cell;  // rows may move before the event loop comes round: the cell is found again by it
};

}  // namespace

void TProStringGrid::EditingDone(int col, int row) {
  if (OnEditingDone) OnEditingDone(this);
  QCoreApplication::postEvent(this, new TEditDoneEvent(col, row, CellIdentity(col, row)));
}

void TProStringGrid::customEvent(QEvent* e) {
  if (e->type() != GridEditDoneEvent()) {
    TBaseGrid::customEvent(e);
    return;
  }
  const auto* done = static_cast<TEditDoneEvent*>(e);
  // The program's call that stored the edit may have moved, hidden or removed its row since: the
  // notice names the edited book's cell where it stands now, and no other book's when it is gone.
  int col = done->col, row = done->row;
  if (OnEditCellDone && (done->cell != 0 ? FindCellIdentity(done->cell, col, row) : InGrid(col, row)))
    OnEditCellDone(this, col, row);
  if (MouseActions.EditOnDblClickOnly) {
    // The next edit needs a double click again.
    if (editingActive_) EndEdit();
    editingActive_ = false;
    SetGridOptions(GridOptions() & ~grid::goEditing);
  }
}

void TProStringGrid::PassKeyFromEditor(int key, Qt::KeyboardModifiers shift) {
  if (!EndEdit()) return;
  const bool always = Navigation.AlwaysEdit;
  Navigation.AlwaysEdit = false;
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right ||
      key == Qt::Key_Up || key == Qt::Key_Down) {
    QKeyEvent pass(QEvent::KeyPress, key, shift);
    keyPressEvent(&pass);
  }
  setFocus(Qt::OtherFocusReason);
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Navigation.AdvanceOnEnter) AdvanceToNextCell();
  Navigation.AlwaysEdit = always;
}

void TProStringGrid::EditorRefusedKey() { platform::ui::Beep(); }

void TProStringGrid::EditorFocusLost() {
  if (!editingActive_ || ending_) return;
  // The focus went elsewhere: the edit ends once, here. A spin's text that reads as no value is
  // given up then (the cell keeps its own): no editor stays open behind the focus.
  if (EndEdit() || !editingActive_) return;
  if (activeControl_ && activeControl_ == spin_ && !spin_->ReadsAsValue()) CancelEdit();
}

void TProStringGrid::EditorKey(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape: CancelEdit(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!EndEdit()) return;
      if (Navigation.AdvanceOnEnter) {
        AdvanceToNextCell();
        ShowEditor();
      }
      return;
    default:
      if (!EndEdit()) return;
      keyPressEvent(e);
  }
}

void TProStringGrid::SizeForTyping(const QString& editText) {
  const TSizeWhileTyping& sizing = SizeWhileTyping;
  if (!sizing.Width && !(sizing.Height && WordWrap())) return;
  const int col = Col(), row = Row();
  const QPoint b = BaseCell(col, row);
  // The typed text is measured as the cell's content, then the cell gets its text back: the
  // edit is not committed yet.
  const QString stored = ReadRawCellText(b.x(), b.y());
  const QScopedValueRollback own(editorWrites_, true);
  WriteRawCellText(b.x(), b.y(), editText);
  if (sizing.Width) {
    const int before = ColWidths(col);
    AutoSizeColumn(col);
    // The column never gets narrower than it was when the edit began.
    if (ColWidths(col) < typingWidth_) SetColWidths(col, typingWidth_);
    if (ColWidths(col) != before && OnEndColumnSize) OnEndColumnSize(this, col);
  }
  if (sizing.Height && WordWrap()) {
    const int before = RowHeights(row);
    AutoSizeRow(row);
    if (RowHeights(row) != before && OnEndRowSize) OnEndRowSize(this, row);
  }
  WriteRawCellText(b.x(), b.y(), stored);
  if (editor_ && editor_->isVisible()) editor_->setGeometry(MergedCellRect(col, row).adjusted(0, 0, -GridLineWidth(), -GridLineWidth()));
}

void TProStringGrid::AdvanceToNextCell(bool forward) {
  // Footer rows and fixed right columns are never walked into.
  const int firstCol = FixedCols(), lastRow = RowCount() - FixedFooters() - 1;
  const int lastCol = ColCount() - FixedRightCols() - 1;
  if (lastCol < firstCol || lastRow < FixedRows()) return;
  int col = Col(), row = Row();
  const int originCol = col, originRow = row;
  advanceOrigin_ = QPoint(col, row);
  // Each cell is visited at most once; a grid with no editable cell ends where it began.
  const long long limit = static_cast<long long>(ColCount()) * RowCount() + 1;
  const TAdvanceDirection direction = Navigation.AdvanceDirection;
  for (long long step = 0; step < limit; ++step) {
    if (!forward && direction == adLeftRight) {
      if (col > firstCol) {
        --col;
      } else {
        row = row > FixedRows() ? row - 1 : lastRow;
        col = lastCol;
      }
    } else if (!forward) {  // adTopBottom
      if (row > FixedRows()) {
        --row;
      } else {
        col = col > firstCol ? col - 1 : lastCol;
        row = lastRow;
      }
    } else if (direction == adLeftRight) {
      const QPoint span = CellSpan(col, row);
      if (col + span.x() < lastCol) {
        col += span.x() + 1;
      } else if (row < lastRow) {
        ++row;
        col = firstCol;
      } else if (Navigation.AdvanceInsert) {
        bool canAdd = true;
        CanAddRow(canAdd);
        if (!canAdd) return;
        InsertRows(RowCount() - FixedFooters(), 1);
        if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
        SelectCell(firstCol, RowCount() - FixedFooters() - 1);
        return;
      } else {
        row = FixedRows();
        col = firstCol;
      }
    } else {  // adTopBottom
      if (row < lastRow) {
        ++row;
      } else if (col < lastCol) {
        ++col;
        row = FixedRows();
      } else if (Navigation.AdvanceInsert) {
        InsertCols(ColCount() - FixedRightCols(), 1);
        SelectCell(ColCount() - FixedRightCols() - 1, FixedRows());
        if (OnAutoInsertCol) OnAutoInsertCol(this, ColCount() - FixedRightCols() - 1);
        return;
      } else {
        row = FixedRows();
        col = firstCol;
      }
    }
    if (col == originCol && row == originRow) return;
    if (IsCellEditable(col, row) && IsBaseCell(col, row)) {
      bool allow = true;
      int newRow = row, newCol = col;
      if (OnAutoAdvance) OnAutoAdvance(this, originRow, originCol, newRow, newCol, allow);
      if (allow && OnCellChanging) OnCellChanging(this, originRow, originCol, newRow, newCol, allow);
      if (!allow || !InGrid(newCol, newRow)) return;
      // The changing event was asked once for this step: the move does not ask it again.
      advancingMark_ = true;
      SelectCell(newCol, newRow);
      advancingMark_ = false;
      return;
    }
  }
}

void TProStringGrid::FollowAnchor(int col, int row, const QString& anchor) {
  bool autoHandle = true;
  if (OnAnchorClick) OnAnchorClick(this, col, row, anchor, autoHandle);
  if (!autoHandle) return;
  if (anchor.startsWith(QLatin1String("CELL://"), Qt::CaseInsensitive)) {
    QPoint cell;
    if (ParseCellReference(anchor.mid(7), cell) && cell.x() >= FixedCols() && cell.y() >= FixedRows() &&
        InGrid(cell.x(), cell.y())) {
      FocusCell(cell.x(), cell.y());
    }
    return;
  }
  const QString lower = anchor.toLower();
  if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")) ||
      lower.startsWith(QLatin1String("mailto:"))) {
    platform::ui::ShellOpen(anchor);
  }
}

}  // namespace stringgrid
