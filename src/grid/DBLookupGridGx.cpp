/*
 * Turns the data grid into a pick list whose selected key follows the row the user chooses. Key
 * and mouse handlers move the list data set or pick the special row, then go through ChooseKey,
 * which writes the bound fields, stores the key and fires OnClick. Keys set from code enter at
 * AssignKeyValue, and both paths meet in ApplyKeyValue, which seeks the key's record and works out
 * the selected text and the special-row flag. Those two are derived state, so a change of key
 * fields, list fields or special row runs ApplyKeyValue again.
 */
#include "grid/DBLookupGridGx.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "grid/DataHelpersGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid {

using platform::db::DataSet;

namespace {
constexpr int kSearchPauseMs = 2000;
// At this length further characters are ignored, though they still restart the pause timer.
constexpr int kMaxSearch = 32;
}  // namespace

// The special cell gets callbacks instead of a row pointer, so the owning grid and the column's
// index are looked up when needed. A column whose grid is of another class yields no special row.
TDBLookupGridColumnGx::TDBLookupGridColumnGx(TDBGridColumnsGx* columns)
    : TColumnGx(columns),
      specCell_(
          [this]() -> const TSpecRowGx* {
            auto* grid = dynamic_cast<TDBLookupGridGx*>(OwnerGrid());
            return grid ? &grid->SpecRow() : nullptr;
          },
          [this] { return Index(); }) {
  specCell_.OnChange = [this] {
    if (TCustomDBGridGx* grid = OwnerGrid()) grid->InvalidateGrid();
  };
}

TGridColumnSpecialCellGx* TDBLookupGridGx::SpecCellOf(TColumnGx* column) {
  auto* own = dynamic_cast<TDBLookupGridColumnGx*>(column);
  return own ? &own->SpecCell() : nullptr;
}

TDBLookupGridGx::TDBLookupGridGx(QWidget* parent) : TCustomDBGridGx(parent) {
  SetOptions(dgColLines | dgRowSelect);
  SetOptionsGx(OptionsGx() | dghTraceColSizing);
  setFocusPolicy(Qt::ClickFocus);
  // Null is the state without a chosen record: FindKeyInList does not search for it.
  keyValue_ = NullVariant();
  // Showing or hiding the special row changes SpecRowCount, so the layout pass comes before
  // ApplyKeyValue, which may scroll by grid row numbers.
  specRow_.OnChange = [this](TSpecRowGx*) {
    BeginLayout();
    EndLayout();
    ApplyKeyValue();
    InvalidateGrid();
  };
}

void TDBLookupGridGx::SetKeyFieldNames(const QString& names) {
  if (names == keyFieldNames_) return;
  keyFieldNames_ = names;
  ApplyKeyValue();
}

void TDBLookupGridGx::SetListFieldNames(const QString& names, bool makeColumns) {
  // Equal names are skipped only when the column mode is the same too, so going from given to made
  // columns with unchanged names still rebuilds them.
  if (names == listFieldNames_ && columnsGiven_ == !makeColumns) return;
  listFieldNames_ = names;
  columnsGiven_ = !makeColumns;
  if (!makeColumns) {
    ApplyKeyValue();
    return;
  }
  // The shown columns are the list fields, in their order.
  Columns()->Clear();
  if (!names.isEmpty()) {
    for (const QString& name : names.split(';', Qt::SkipEmptyParts)) Columns()->Add()->SetFieldName(name.trimmed());
  }
  ApplyKeyValue();
}

void TDBLookupGridGx::SetDataBinding(DataSource* source, const QString& fieldNames) {
  boundSource_ = source;
  boundFields_ = fieldNames;
  DataSet* ds = source ? source->GetDataSet() : nullptr;
  // The bound record's value enters through AssignKeyValue, not ChooseKey, so it is not written
  // back and OnClick does not fire from here.
  if (ds && ds->Active() && !fieldNames.isEmpty()) AssignKeyValue(ds->FieldValues(fieldNames));
}

// With list fields "Code;Name" and ListFieldIndex 1 this gives "Name"; an index of -1 or 5 falls
// back to "Code". Without list fields the key fields are used instead.
QString TDBLookupGridGx::ListFieldName() const {
  const QStringList names = (listFieldNames_.isEmpty() ? keyFieldNames_ : listFieldNames_).split(';', Qt::SkipEmptyParts);
  if (names.isEmpty()) return {};
  const int i = ListFieldIndex >= 0 && ListFieldIndex < names.size() ? ListFieldIndex : 0;
  return names[i].trimmed();
}

// Gates the user's changes of the key. An unbound grid needs an active list, key fields and no
// read-only state; a bound one also needs each bound field to exist and be modifiable, in a data
// set that accepts changes.
bool TDBLookupGridGx::KeyMayChange() const {
  if (!DataLink()->Active() || keyFieldNames_.isEmpty() || ReadOnly()) return false;
  DataSet* bound = boundSource_ ? boundSource_->GetDataSet() : nullptr;
  if (!bound || boundFields_.isEmpty()) return true;
  for (const QString& name : boundFields_.split(';', Qt::SkipEmptyParts)) {
    const Field* f = bound->FindField(name.trimmed());
    if (!f || !FieldCanBeModified(f)) return false;
  }
  return bound->CanModify();
}

void TDBLookupGridGx::AssignKeyValue(const QVariant& value) {
  if (VariantsEqual(value, keyValue_)) return;
  keyValue_ = value;
  // Runs before the hook, so an override of KeyValueChanged finds the selected text and
  // special-row flag already matching the new key.
  ApplyKeyValue();
  KeyValueChanged();
}

bool TDBLookupGridGx::SelectRowAt(const QPoint& pos) {
  if (OnSpecRow(pos)) {
    SelectSpecRow();
    return true;
  }
  // A release can come below the viewport, as after a drag. Clamping takes the lowest visible line
  // instead: in a viewport 200 high, y = 230 is read as 199.
  const QPoint inside(pos.x(), std::min(pos.y(), viewport()->height() - 1));
  const QPoint cell = MouseCoord(inside.x(), inside.y());
  const int dataRow = cell.y() - TopDataOffset();
  if (cell.y() < 0 || dataRow < 0 || dataRow >= DataLink()->RecordCount()) return false;
  // MoveBy takes a distance: with data row 2 active, a click on data row 5 moves by 3.
  if (dataRow != DataLink()->ActiveRecord()) DataLink()->MoveBy(dataRow - DataLink()->ActiveRecord());
  search_.clear();
  SelectCurrent();
  return true;
}

// Moves the list to the key's record. The key must have the shape of the key fields: a single
// value for one field, a list of exactly as many values for several. With two key fields, a plain
// value or a list of three counts as not found without a search.
bool TDBLookupGridGx::FindKeyInList() {
  DataSet* ds = DataLink()->Active() ? DataLink()->GetDataSet() : nullptr;
  if (!ds || keyFieldNames_.isEmpty()) return false;
  const int keyCount = static_cast<int>(keyFieldNames_.split(';', Qt::SkipEmptyParts).size());
  const bool fits = !IsNullVariant(keyValue_) && keyValue_.isValid() &&
                    (keyCount == 1 ? keyValue_.typeId() != QMetaType::QVariantList
                                   : keyValue_.typeId() == QMetaType::QVariantList &&
                                         keyValue_.toList().size() == keyCount);
  if (!fits) return false;
  bool found = false;
  try {
    found = ds->Locate(keyFieldNames_, keyValue_);
  } catch (const std::exception&) {
    return false;  // a failed locate counts as not found
  }
  // Over a memory table the key's row comes to the middle of the rows in view.
  if (found && ViewMode()) ScrollTopRowTo(TopDataOffset() + ds->RecNo() - 1 - VisibleDataRows() / 2);
  return found;
}

// Works out the selection from keyValue_ alone. The special row takes it when the key equals its
// value or, if so configured, when the key is not in the list; otherwise the text comes from the
// record found.
void TDBLookupGridGx::ApplyKeyValue() {
  DataSet* ds = DataLink()->Active() ? DataLink()->GetDataSet() : nullptr;
  selectedText_.clear();
  specRowSelected_ = false;
  // sought marks that the search has already run for the special row, so Locate is not called
  // twice.
  bool found = false, sought = false;
  if (specRow_.Visible()) {
    specRowSelected_ = VariantsEqual(keyValue_, specRow_.Value());
    if (!specRowSelected_ && specRow_.ShowIfNotInKeyList()) {
      found = FindKeyInList();
      sought = true;
      // FindKeyInList also fails while the list is closed, so the special row is selected then as
      // well.
      specRowSelected_ = !found;
    }
  }
  if (specRowSelected_) {
    selectedText_ = specRow_.TextOfCell(ListFieldIndex);
    InvalidateGrid();
    return;
  }
  if (!ds || keyFieldNames_.isEmpty()) return;
  if (!sought) found = FindKeyInList();
  if (!found) {
    // A key without a record leaves the list on its first record and the text empty; keyValue_
    // itself is kept.
    ds->First();
    InvalidateGrid();
    return;
  }
  const Field* list = ds->FindField(ListFieldName());
  selectedText_ = list ? list->DisplayText() : QString();
  InvalidateGrid();
}

void TDBLookupGridGx::SelectSpecRow() {
  search_.clear();
  if (DataSet* ds = DataLink()->GetDataSet()) ds->First();
  if (!VariantsEqual(specRow_.Value(), keyValue_)) {
    ChooseKey(specRow_.Value());
  } else if (!specRowSelected_) {
    // The key already equals the special value, so there is nothing to write or announce, and just
    // the display state is brought up to date.
    specRowSelected_ = true;
    selectedText_ = specRow_.TextOfCell(ListFieldIndex);
    InvalidateGrid();
  }
}

bool TDBLookupGridGx::OnSpecRow(const QPoint& pos) const {
  if (!specRow_.Visible()) return false;
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  // The special row lies directly below the title and filter rows: with one title row and no
  // filter row it is grid row 1.
  return cell.y() == TitleRowCount() + FilterRowCount();
}

void TDBLookupGridGx::DrawSpecRowCell(QPainter& p, TColumnGx* column, const QRect& rect) {
  // A column of another class has no special cell; its text, font and colour then come from the
  // special row itself. Selection replaces the colours but keeps the font.
  const TGridColumnSpecialCellGx* cell = SpecCellOf(column);
  CellFont font = cell ? cell->Font() : specRow_.Font();
  QColor background = cell ? cell->Color() : specRow_.Color();
  if (specRowSelected_) {
    background = palette().color(QPalette::Highlight);
    font.color = palette().color(QPalette::HighlightedText);
  }
  p.fillRect(rect, background);
  p.setFont(font.font);
  p.setPen(font.color);
  const TAlignment a = column->Alignment();
  const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  p.drawText(rect.adjusted(2, 0, -2, 0), int(h | Qt::AlignVCenter),
             cell ? cell->Text() : specRow_.TextOfCell(column->Index()));
}

bool TDBLookupGridGx::DataCellHighlight(int gridCol, CellFont& font, QColor& background, bool marked,
                                        TGridDrawState state, int dataCol, int dataRow) {
  if (specRowSelected_) return false;
  return TCustomDBGridGx::DataCellHighlight(gridCol, font, background, marked, state, dataCol, dataRow);
}

// The bound fields are written before the key is stored, so KeyValueChanged and OnClick find the
// bound record already up to date, and an exception from Edit or the write leaves the old key in
// place.
void TDBLookupGridGx::ChooseKey(const QVariant& value) {
  DataSet* bound = boundSource_ ? boundSource_->GetDataSet() : nullptr;
  if (bound && !boundFields_.isEmpty()) {
    bound->Edit();
    bound->SetFieldValues(boundFields_, value);
  }
  AssignKeyValue(value);
  InvalidateGrid();
  if (OnClick) OnClick(this);
}

void TDBLookupGridGx::SelectCurrent() {
  DataSet* ds = DataLink()->GetDataSet();
  if (!ds || ds->IsEmpty()) return;
  const QVariant key = ds->FieldValues(keyFieldNames_);
  // Landing on the record of the present key is no choice: nothing is written and OnClick stays
  // silent.
  if (!VariantsEqual(key, keyValue_)) ChooseKey(key);
}

int TDBLookupGridGx::DataRowHeight() const {
  return DefaultRowHeight() + ((Options() & dgRowLines) ? GridLineWidth() : 0);
}

// The height not available to data rows. The special row is counted here, so SizeToRows and
// RowsShown deal in records alone.
int TDBLookupGridGx::ChromeHeight() const {
  const int title = TitleRowCount() > 0 ? RowHeights(0) + GridLineWidth() : 0;
  const int scrollBar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
  const int specRow = specRow_.Visible() ? DataRowHeight() : 0;
  return 2 * frameWidth() + title + scrollBar + specRow;
}

void TDBLookupGridGx::SizeToRows(int n) {
  n = std::clamp(n, 1, 100);
  const int line = (Options() & dgRowLines) ? GridLineWidth() : 0;
  // One more line is added besides those counted per row. With 24 pixels of chrome, rows of 19
  // including a 1-pixel line and n = 5, the height is 24 + 95 + 1 = 120.
  resize(width(), ChromeHeight() + n * DataRowHeight() + line);
}

int TDBLookupGridGx::RowsShown() const {
  // Division drops a partly visible row: 120 high with 24 of chrome and rows of 19 gives 96 / 19 =
  // 5. The result is at least 1, even when the chrome takes up the whole height.
  return std::max(1, (height() - ChromeHeight()) / std::max(1, DataRowHeight()));
}

void TDBLookupGridGx::SearchByTyping(QChar ch) {
  DataSet* ds = DataLink()->GetDataSet();
  const Field* list = ds ? ds->FindField(ListFieldName()) : nullptr;
  if (!list || (list->DataType() != platform::db::FieldType::String &&
                list->DataType() != platform::db::FieldType::Memo)) {
    return;
  }
  // Backspace and Escape drop the whole search string, not just its last character.
  if (ch == QChar(8) || ch == QChar(27)) {
    search_.clear();
    return;
  }
  if (ch.unicode() < 32 || !KeyMayChange()) return;
  if (!lastSearchKey_.isValid() || lastSearchKey_.elapsed() > kSearchPauseMs) search_.clear();
  lastSearchKey_.start();
  if (search_.size() >= kMaxSearch) return;
  const QString text = search_ + ch;
  platform::db::LocateOptions options;
  options.caseInsensitive = true;
  options.partialKey = true;
  bool found = false;
  try {
    found = ds->Locate(list->FieldName(), text, options);
  } catch (const std::exception&) {
    search_ = text;
    return;
  }
  // A character that leads to no match is not kept: after "ab", an unmatched "x" leaves "ab" to be
  // continued, and the key stays.
  if (!found) return;
  search_ = text;
  SelectCurrent();
}

void TDBLookupGridGx::keyPressEvent(QKeyEvent* event) {
  DataSet* ds = DataLink()->GetDataSet();
  if (!KeyMayChange() || !ds) {
    TCustomDBGridGx::keyPressEvent(event);
    return;
  }
  // The special row's shortcut (Alt+Del unless set otherwise) chooses it.
  if (specRow_.Visible() && !specRow_.ShortCut().isEmpty() &&
      QKeySequence(event->keyCombination()) == specRow_.ShortCut()) {
    event->accept();
    SelectSpecRow();
    return;
  }
  // Page keys move one row less than a page: with 8 rows shown, PageDown moves by 7 and PageUp by
  // -7.
  const int page = std::max(1, RowsShown());
  int move = 0;
  switch (event->key()) {
    case Qt::Key_Up: move = -1; break;
    case Qt::Key_Down: move = 1; break;
    case Qt::Key_PageUp: move = 1 - page; break;
    case Qt::Key_PageDown: move = page - 1; break;
    // Home goes to the first record, not to the special row above it.
    case Qt::Key_Home:
      search_.clear();
      ds->First();
      SelectCurrent();
      return;
    case Qt::Key_End:
      search_.clear();
      ds->Last();
      SelectCurrent();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      // Left and Right scroll sideways while a horizontal scroll bar is shown; otherwise they step
      // through the records like Up and Down.
      if (horizontalScrollBar()->isVisible()) {
        TCustomDBGridGx::keyPressEvent(event);
        return;
      }
      move = event->key() == Qt::Key_Left ? -1 : 1;
      break;
    default: {
      const QString t = event->text();
      // Backspace and Escape are not printable but are let through, because SearchByTyping clears
      // its string on them.
      if (!t.isEmpty() && (t[0].isPrint() || t[0] == QChar(8) || t[0] == QChar(27))) {
        SearchByTyping(t[0]);
        return;
      }
      TCustomDBGridGx::keyPressEvent(event);
      return;
    }
  }
  search_.clear();
  event->accept();
  if (specRow_.Visible()) {
    if (move < 0 && (specRowSelected_ || ds->Bof())) {
      SelectSpecRow();
      return;
    }
    if (move > 0 && specRowSelected_) {  // down from the special row starts at the first record
      ds->First();
      specRowSelected_ = false;
      // First has already used one step of the move: Down (1) stays on the first record, and a
      // PageDown of 7 goes 6 further.
      ds->MoveBy(move - 1);
      SelectCurrent();
      return;
    }
  }
  // The list stands on the key's record before it moves.
  const QVariant key = ds->FieldValues(keyFieldNames_);
  // A Null key has no record to return to, so the move then starts from the current one.
  if (!VariantsEqual(key, keyValue_) && !IsNullVariant(keyValue_)) ApplyKeyValue();
  ds->MoveBy(move);
  // A move up past the first record reaches the special row.
  if (move < 0 && specRow_.Visible() && ds->Bof()) {
    SelectSpecRow();
    return;
  }
  SelectCurrent();
}

void TDBLookupGridGx::mousePressEvent(QMouseEvent* event) {
  // The special row is no title: a press there only chooses it.
  if (OnSpecRow(event->position().toPoint())) {
    if (event->button() == Qt::LeftButton && KeyMayChange()) SelectRowAt(event->position().toPoint());
    event->accept();
    return;
  }
  TCustomDBGridGx::mousePressEvent(event);
}

void TDBLookupGridGx::mouseReleaseEvent(QMouseEvent* event) {
  // The press has already chosen the special row, so its release is swallowed. Data rows are
  // chosen on release, after the base grid has handled it.
  if (OnSpecRow(event->position().toPoint())) {
    event->accept();
    return;
  }
  TCustomDBGridGx::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !KeyMayChange()) return;
  SelectRowAt(event->position().toPoint());
}

}  // namespace grid
