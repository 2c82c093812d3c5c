// The data grid's side of cell editing: the pending text, writing it into the field, the keys
// that open, commit and cancel the editor, copying from the record above, and the find dialog.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QKeyEvent>

#include "grid/DBGridGx.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/LookupExtraRowGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid {

using platform::db::DataSetState;

// Carries a cell's text between the inplace editor and the bound field, and decides what each key
// does to the editor, the record, the clipboard and the search. The editor hands its text to
// SetEditText, which parks it with its column until WriteEditTextToField turns it into a plain
// value, a pick list key or a lookup key. EditKeyPress is the hub for keys: a running search gets
// them first, then clipboard actions, then editing keys, and typed characters last. Code that
// reads or leaves a cell first flushes pending text through the data link, so the record is up to
// date.
TInplaceEdit* TCustomDBGridGx::CreateEditor() { return new TDBGridInplaceEdit(this); }

// Remembers the text together with its data column, because the current column may have changed by
// the time the text is written. With one indicator column, grid column 3 is stored as 2.
void TCustomDBGridGx::SetEditText(int gridCol, int, const QString& text) {
  editText_ = text;
  editTextCol_ = gridCol - indicatorOffset_;
}

void TCustomDBGridGx::WriteEditTextToField() {
  // Only a text that came from the editor is written: without one the field keeps its value.
  const int index = editTextCol_;
  // Covers both a missing edit column and one whose index no longer fits after columns were
  // removed.
  if (index < 0 || index >= columns_->Count()) return;
  TColumnGx* c = columns_->ColumnAt(index);
  Field* f = c->BoundField();
  if (!f) {
    c->ApplyValue(QString(), EditText(), false);
    return;
  }
  // The pick list holds what the user sees and the key list what is stored, paired by position.
  // With picks "Open", "Closed" and the single key "O", typing "open" gives "O", while "closed" is
  // found at 1, past the end of the keys, and gives a null key. Case is ignored and the first
  // match wins.
  if (!c->KeyList().isEmpty()) {
    int at = -1;
    for (int i = 0; i < c->PickList().size(); ++i) {
      if (c->PickList()[i].compare(EditText(), Qt::CaseInsensitive) == 0) {
        at = i;
        break;
      }
    }
    EditKeyValue = at >= 0 && at < c->KeyList().size() ? QVariant(c->KeyList()[at]) : QVariant();
    c->ApplyValue(EditText(), EditKeyValue, false);
    return;
  }
  if (f->Kind() == platform::db::FieldKind::Lookup) {
    if (f->KeyFields.isEmpty()) return;
    // The key remembered with EditKeyText is kept while the text is unchanged, so when two list
    // rows share a name the chosen one is not swapped for the first match. Any other text is
    // looked up afresh, and an emptied text yields a null key.
    QVariant key = EditKeyValue;
    if (EditText() != EditKeyText && !LookupKeyOfText(c, EditText(), key)) {
      if (!c->OnNotInList) return;  // not in the list: the value stands
      key = QVariant();
    }
    // The text of the special drop-down row stands for a choice of its own, so it must not be
    // reported as a name missing from the list.
    const bool specRow = c->DropDownSpecRow().Visible() && EditText() == c->DropDownSpecRow().TextOfCell(0);
    if (key.isNull() && !EditText().isEmpty() && !specRow && c->OnNotInList && !LookupKeyOfText(c, EditText(), key)) {
      // The handler may add the name to the list; a name still missing writes no key.
      bool recheck = false;
      c->OnNotInList(c, EditText(), recheck);
      // The list is searched a second time only if the handler set recheck.
      if (!recheck || !LookupKeyOfText(c, EditText(), key)) key = QVariant();
    }
    c->ApplyValue(EditText(), key, false);
    return;
  }
  c->ApplyValue(EditText(), QVariant(), true);
}

// Finds the key for a displayed name by locating it in the lookup list, ignoring case, and reading
// the key fields from the record found. Empty text counts as success with a null key. On false the
// key is left as the caller passed it, which the caller relies on.
bool TCustomDBGridGx::LookupKeyOfText(TColumnGx* column, const QString& text, QVariant& key) {
  if (text.isEmpty()) {
    key = QVariant();
    return true;
  }
  const Field* f = column->BoundField();
  DataSet* list = column->LookupListDataSet();
  if (!f || !list || !list->Active() || f->LookupResultField.isEmpty()) return false;
  platform::db::LocateOptions options;
  options.caseInsensitive = true;
  if (!list->Locate(f->LookupResultField, text, options)) return false;
  key = list->FieldValues(f->LookupKeyFields);
  return true;
}

void TCustomDBGridGx::EditorCellLeaving() {
  // The text typed into the cell being left goes into its field before the editor moves on.
  if (dataLink_->Active() && dataLink_->IsModified()) dataLink_->UpdateRecord();
}

// Settles the cell when editing ends. With dgCancelOnExit, an inserted record in which nothing was
// entered is dropped instead of being left behind; otherwise pending text goes to the field. If
// that throws, the grid takes the focus back so the user stays at the rejected value, and the
// error travels on.
void TCustomDBGridGx::EditorExit() {
  DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds) return;
  try {
    if ((options_ & dgCancelOnExit) && ds->State() == DataSetState::Insert && !ds->Modified() &&
        !dataLink_->IsModified()) {
      ds->Cancel();
    } else if (dataLink_->IsModified()) {
      dataLink_->UpdateRecord();
    }
  } catch (...) {
    setFocus();
    throw;
  }
}

void TCustomDBGridGx::ColumnSizeFit(int gridCol) {
  // The indicator column gives a negative index here and is ignored.
  const int index = gridCol - indicatorOffset_;
  if (index >= 0 && index < columns_->Count()) OptimizeColumnWidth(columns_->ColumnAt(index));
}

int TCustomDBGridGx::MinColumnWidth(int gridCol) const {
  const int index = gridCol - indicatorOffset_;
  // Indicator columns have no TColumnGx to ask, so they get the floor of 1, which also holds for
  // columns whose own minimum is smaller.
  if (index < 0 || index >= columns_->Count()) return 1;
  return std::max(1, columns_->ColumnAt(index)->MinWidth());
}

int TCustomDBGridGx::DialogCodes() const {
  int codes = TControl::DialogCodes() | platform::ui::dlgWantArrows;
  // While a cell is edited Enter and Esc belong to the editor, not to the form's buttons.
  if (InplaceEditor() && InplaceEditor()->isVisible()) codes |= platform::ui::dlgWantReturn | platform::ui::dlgWantEscape;
  return codes;
}

// Reads the value by pointing the data link at the previous buffered row for a moment. The active
// row must be put back, on the error path too, before anything is written, or the value would go
// into the wrong record. Row 0 has no buffered row above it, so nothing happens there.
void TCustomDBGridGx::CopyValueFromRecordAbove() {
  DataSet* ds = dataLink_->GetDataSet();
  TColumnGx* c = CurrentColumn();
  if (!dataLink_->Active() || !ds || !c || dataLink_->ActiveRecord() == 0) return;
  Field* f = c->BoundField();
  if (!f || !c->IsEditable(false)) return;
  const int saved = dataLink_->ActiveRecord();
  QVariant value;
  dataLink_->SetActiveRecord(saved - 1);
  try {
    value = f->Value();
  } catch (...) {
    dataLink_->SetActiveRecord(saved);
    throw;
  }
  dataLink_->SetActiveRecord(saved);
  ClearSelectionByKey();
  if (!c->IsEditable(true)) return;
  c->ApplyValue(QString(), value, false);
  ShowEditor();
  if (InplaceEditor()) InplaceEditor()->selectAll();
}

// Carries out the copy, paste, cut and delete commands. While it is null, UpdateAction reports
// those actions as unavailable.
void (*GridClipboardCommandHook)(TCustomDBGridGx* grid, TDBGridGxEditAction action) = nullptr;

// A record being inserted may be changed even without the update right. On an empty dataset there
// is no record to change, so inserting or appending must be allowed as well.
bool TCustomDBGridGx::CanModifyRecord() const {
  const DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds) return false;
  const bool update = (AllowedOperations & alopUpdateGx) || ds->State() == DataSetState::Insert;
  return update && (!ds->IsEmpty() || (AllowedOperations & (alopInsertGx | alopAppendGx)));
}

bool TCustomDBGridGx::CanCopy() const {
  return dataLink_->Active() && const_cast<TCustomDBGridGx*>(this)->selection_.SelectionType() != gstSelNon;
}

// Either the grid's own clipboard format or plain text is enough. As in CanModifyRecord, a record
// being inserted does not need the update right.
bool TCustomDBGridGx::CanPaste() const {
  const DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds || readOnly_ || !ds->CanModify()) return false;
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime || !(mime->hasFormat(QString::fromLatin1(kVclDbifMime)) || mime->hasText())) return false;
  return ds->State() == DataSetState::Insert || (AllowedOperations & alopUpdateGx);
}

bool TCustomDBGridGx::CanCut() const { return CanCopy() && CanDeleteSelection(); }

bool TCustomDBGridGx::CanSelectAll() const {
  const DataSet* ds = dataLink_->GetDataSet();
  return dataLink_->Active() && ds && !ds->IsEmpty() && SelectionTypeAllowed(gstAll);
}

// The kind of selection decides which right is needed: whole records need the delete right, a
// rectangle or columns the update right. With no selection the answer is false, and CanCut depends
// on this as well.
bool TCustomDBGridGx::CanDeleteSelection() const {
  const DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds || readOnly_ || ds->IsEmpty() || !ds->CanModify()) return false;
  switch (const_cast<TCustomDBGridGx*>(this)->selection_.SelectionType()) {
    case gstSelRecordBookmarks:
    case gstSelAll: return AllowedOperations & alopDeleteGx;
    case gstSelRectangle:
    case gstSelColumns: return AllowedOperations & alopUpdateGx;
    default: return false;
  }
}

namespace {
// The actions in the order they are tried.
constexpr TDBGridGxEditAction kActionOrder[] = {geaCopyGx, geaPasteGx, geaCutGx, geaSelectAllGx, geaDeleteGx};
}  // namespace

// True as soon as one requested action is both enabled in EditActions and possible now.
bool TCustomDBGridGx::UpdateAction(TDBGridGxEditActions actions) const {
  for (const TDBGridGxEditAction a : kActionOrder) {
    if (!(actions & a) || !(EditActions & a)) continue;
    const bool can = a == geaCopyGx      ? CanCopy()
                     : a == geaPasteGx   ? CanPaste()
                     : a == geaCutGx     ? CanCut()
                     : a == geaSelectAllGx ? CanSelectAll()
                                         : CanDeleteSelection();
    // Select all is the grid's own; the others need the clipboard commands.
    if (can && (a == geaSelectAllGx || GridClipboardCommandHook)) return true;
  }
  return false;
}

// Runs at most one action, the first possible one in kActionOrder: asked for cut and delete
// together, it cuts if it can and deletes otherwise. The hook needs no null check here because
// UpdateAction has already refused actions without it.
bool TCustomDBGridGx::ExecuteAction(TDBGridGxEditActions actions) {
  for (const TDBGridGxEditAction a : kActionOrder) {
    if (!(actions & a) || !UpdateAction(a)) continue;
    if (a == geaSelectAllGx) {
      selection_.SelectEverything();
    } else {
      GridClipboardCommandHook(this, a);
    }
    return true;
  }
  return false;
}

void TCustomDBGridGx::ShowFindDialog() {
  if (ShowGridFindDialogHook) ShowGridFindDialogHook(this, QString(), true);
}

// Extends the search text and moves to a record whose displayed text starts with it. A character
// that matches nothing is dropped: with "Sm" found and "x" typed, no row starting with "Smx"
// leaves the text at "Sm" and the view where it was. With next set, the walk starts beside the
// current record; otherwise it starts at the first one, unless the current record already matches.
// Empty text just opens the search.
void TCustomDBGridGx::IncrementalSearch(const QString& typed, int timeout, bool next, bool backward) {
  DataSet* ds = dataLink_->GetDataSet();
  TColumnGx* column = CurrentColumn();
  if (!dataLink_->Active() || !ds || !column) return;
  const QString wanted = searchText_ + typed;
  QString found = searchText_;
  if (!wanted.isEmpty()) {
    // Evaluated anew on each call, so it follows the walk from record to record.
    auto prefix = [&] { return column->CurrentDisplayText().left(static_cast<int>(wanted.size())); };
    const bool here = prefix().compare(wanted, Qt::CaseInsensitive) == 0;
    if (!here || next) {
      // Controls stay disabled during the walk so the grid does not follow each step. Each way out
      // must enable them again, after the view position is restored if there was no hit.
      ds->DisableControls();
      SaveViewPosition();
      bool hit = false;
      try {
        // Backwards the walk ends when the first record was looked at.
        const int step = backward ? -1 : 1;
        bool more = true;
        if (next) {
          more = ds->MoveBy(step) != 0;
        } else {
          ds->First();
        }
        while (more && !ds->IsEmpty()) {
          if (prefix().compare(wanted, Qt::CaseInsensitive) == 0) {
            hit = true;
            break;
          }
          more = ds->MoveBy(step) != 0;
        }
        if (!hit) RestoreViewPosition();
      } catch (...) {
        RestoreViewPosition();
        ds->EnableControls();
        throw;
      }
      // Marks whatever runs inside EnableControls as caused by the search's own move.
      searchMoving_ = true;
      ds->EnableControls();
      searchMoving_ = false;
      // Takes the record's own spelling, so typing "sm" on "Smith" shows "Sm".
      if (hit) found = prefix();
    } else {
      found = prefix();
    }
  }
  HideEditor();
  searchActive_ = true;
  searchText_ = found;
  InvalidateRow(Row());
  // One timer at a time: the old one goes before a new one starts. A negative timeout leaves the
  // search open until it is stopped explicitly.
  if (searchTimer_ != 0) killTimer(searchTimer_);
  searchTimeout_ = timeout;
  searchTimer_ = timeout >= 0 ? startTimer(timeout) : 0;
}

// The timer is killed even if no search is active. The editor hidden by the search comes back
// where the grid keeps it shown.
void TCustomDBGridGx::StopIncrementalSearch() {
  if (searchTimer_ != 0) killTimer(searchTimer_);
  searchTimer_ = 0;
  if (!SearchActive()) return;
  searchActive_ = false;
  searchText_.clear();
  InvalidateRow(Row());
  if (EditorAlwaysShown() && CanEditShow()) ShowEditor();
}

// Returns true when the key was used up; false leaves it to the caller.
bool TCustomDBGridGx::EditKeyPress(QKeyEvent* event) {
  DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds) return false;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  TInplaceEdit* editor = InplaceEditor();
  const bool shown = EditorMode() && editor && editor->isVisible();
  // A running search takes the typing.
  if (SearchActive()) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ctrl) {
      IncrementalSearch(QString(), SearchTimeout(), true, (mods & Qt::ShiftModifier) != 0);
      return true;
    }
    // These keys just end the search and are used up, so Enter does not also open the editor, nor
    // Escape cancel the record.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_F2) {
      StopIncrementalSearch();
      return true;
    }
    // Shortens the text without moving to another record, and gives a timed search a fresh 1500
    // ms.
    if (key == Qt::Key_Backspace) {
      searchText_.chop(1);
      InvalidateRow(Row());
      if (searchTimer_ != 0) {
        killTimer(searchTimer_);
        searchTimer_ = startTimer(1500);
      }
      return true;
    }
  }
  // Clipboard keys, each when its action is allowed; a paste while a search runs goes into it.
  const bool shift = mods & Qt::ShiftModifier;
  const bool pasteKey = (ctrl && event->key() == Qt::Key_V) || (shift && !ctrl && event->key() == Qt::Key_Insert);
  if (SearchActive() && pasteKey) {
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty()) IncrementalSearch(text, SearchTimeout(), false);
    return true;
  }
  auto clipboard = [&](TDBGridGxEditAction action) {
    if (!(EditActions & action) || !UpdateAction(action)) return false;
    // Text still in the editor is written first, so the action works on the current value.
    if (shown) EditorCellLeaving();
    return ExecuteAction(action);
  };
  // Text selected inside the editor belongs to the editor, as do the Insert key combinations while
  // it is shown. Otherwise the grid's own selection is used.
  if (!shown || !(InplaceEditor()->hasSelectedText() || event->key() == Qt::Key_Insert)) {
    if ((ctrl && (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert)) && clipboard(geaCopyGx)) return true;
    if (pasteKey && clipboard(geaPasteGx)) return true;
    if (((ctrl && event->key() == Qt::Key_X) || (shift && !ctrl && event->key() == Qt::Key_Delete)) &&
        clipboard(geaCutGx))
      return true;
  }
  switch (event->key()) {
    case Qt::Key_F:
      if (ctrl && (optionsGx_ & dghIncSearch)) {
        // The first Ctrl+F starts a search without a timeout; pressing it again during that search
        // switches to the dialog if that is enabled.
        if (SearchActive() && (optionsGx_ & dghDialogFind)) {
          StopIncrementalSearch();
          ShowFindDialog();
        } else {
          IncrementalSearch(QString(), -1, false);
        }
        return true;
      }
      if (ctrl && (optionsGx_ & dghDialogFind)) {
        if (shown) EditorCellLeaving();
        ShowFindDialog();
        return true;
      }
      return false;
    case Qt::Key_Apostrophe:
      if (!ctrl) return false;
      CopyValueFromRecordAbove();
      return true;
    case Qt::Key_F2:
      if (!shown) {
        // F2 edits the value as it stands: the caret at its end.
        ShowCellEditor();
        if (InplaceEditor() && InplaceEditor()->isVisible()) {
          InplaceEditor()->deselect();
          InplaceEditor()->end(false);
        }
      } else {
        editor->deselect();
        editor->end(false);
      }
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (ctrl || alt || (optionsGx_ & dghEnterAsTab)) return false;
      if (shown) {
        // The typed value goes into the record, and the record is saved once.
        if (dataLink_->IsModified()) dataLink_->UpdateRecord();
        // Posting comes after UpdateRecord so that Modified already reflects the typed text. If
        // either step throws, the editor is not hidden and the user can correct the value.
        if ((ds->State() == DataSetState::Edit || ds->State() == DataSetState::Insert) && ds->Modified()) ds->Post();
        if (EditorAlwaysShown()) {
          UpdateEditor();
        } else {
          HideEditor();
        }
        return true;
      }
      if (CanEditShow()) {
        ShowCellEditor();
        return true;
      }
      return false;
    case Qt::Key_Escape:
      if (!shown) return false;
      // Escape undoes in two stages: pending text is discarded first and the record's other
      // changes stay. With no pending text, it cancels the record's edit or insert.
      if (dataLink_->IsModified()) {
        dataLink_->Reset();
        if (editor) static_cast<TDBGridInplaceEdit*>(editor)->UpdateContents();
      } else {
        ds->Cancel();
      }
      if (!EditorAlwaysShown()) HideEditor();
      return true;
    default: break;
  }
  // Typing searches where the cell cannot be edited (or while a search runs).
  const QString text = event->text();
  const bool printable = !ctrl && !alt && TypesPrintable(text);
  if (printable && ds->State() == DataSetState::Browse &&
      (SearchActive() || ((optionsGx_ & dghIncSearch) && !CanEditShow()) ||
       ((optionsGx_ & dghPreferIncSearch) && !(options_ & dgAlwaysShowEditor) && !shown))) {
    // A search opened without a timer stays without one; one begun by typing gets another 1500 ms
    // with each character.
    IncrementalSearch(text, SearchActive() ? (searchTimer_ != 0 ? 1500 : -1) : 1500, false);
    return true;
  }
  // The editor shown over the cell but without the focus (a press gave it to the grid) takes
  // the typing, which would otherwise go nowhere.
  if (shown && !editor->hasFocus() && !ctrl && !alt && TypesPrintable(text)) {
    editor->setFocus(Qt::OtherFocusReason);
    QApplication::sendEvent(editor, event);
    return true;
  }
  // Typing on a cell opens the editor with the typed character replacing the value.
  if (!shown && !ctrl && !alt && TypesPrintable(text) && CanEditShow()) {
    ShowCellEditor();
    // Fetched again because ShowCellEditor may have just created the editor.
    editor = InplaceEditor();
    if (editor && editor->isVisible()) {
      editor->selectAll();
      QApplication::sendEvent(editor, event);
      return true;
    }
  }
  return false;
}

}  // namespace grid

namespace grid {

// Editing the filter suspends the permanent cell editor.
bool TCustomDBGridGx::EditorAlwaysShown() const { return (options_ & dgAlwaysShowEditor) && !filterEditing_; }

void TCustomDBGridGx::ShowCellEditor() {
  if (filterEditing_) EndFilterEdit();
  ShowEditor();
}

// Editability can change from record to record, so an open editor is hidden when the cell no
// longer allows it.
void TCustomDBGridGx::RefreshEditor() {
  if (!EditorMode()) return;
  if (!CanEditShow()) {
    HideEditor();
    return;
  }
  InvalidateEditor();
}

void TCustomDBGridGx::FocusField(Field* field) {
  if (!field) return;
  for (int i = 0; i < columns_->Count(); ++i) {
    if (columns_->ColumnAt(i)->BoundField() == field) FocusColumn(i, 0, false);
  }
}

// Appends to the vector; what the caller already had in it stays.
void TCustomDBGridGx::DataSetFields(std::vector<Field*>& fields) const {
  const DataSet* ds = dataLink_->GetDataSet();
  if (!ds) return;
  for (Field* f : ds->Fields()) fields.push_back(f);
}

// False means the focus was really refused, for example because another control kept it. Filter
// editing counts as success even when the focus is elsewhere.
bool TCustomDBGridGx::TakeFocus() {
  // A hidden or disabled grid, or one in a window that is not active, cannot be checked.
  if (!isVisible() || !isEnabled() || focusPolicy() == Qt::NoFocus || !isActiveWindow()) return true;
  setFocus(Qt::MouseFocusReason);
  if (IsFormActiveControl()) return true;
  return filterEditing_;
}

bool TCustomDBGridGx::IsFormActiveControl() const {
  const QWidget* focused = QApplication::focusWidget();
  // Child widgets count too, so the grid is still active while its inplace editor has the focus.
  return focused && (focused == this || isAncestorOf(focused));
}

}  // namespace grid
