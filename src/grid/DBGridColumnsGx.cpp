/*
 * Keeps the properties of a data grid's columns and their titles, works out what a cell shows and
 * writes edits back to the field. Many getters follow one path: a bit in the column's assigned_
 * mask selects the own value, and without it the value comes from the grid's defaults, the grid or
 * the bound field. The matching setters store the value, set the bit and call Changed, which
 * passes through the collection's Update to the grid unless an update batch is open. Fields are
 * bound by name when first needed, and a destroy listener drops the pointer when the field goes. A
 * new column needs MakeParts before its title, footers or buttons can be used.
 */
#include "grid/DBGridColumnsGx.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <stdexcept>

#include "grid/DBGridGx.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/InplaceEdit.h"
#include "grid/PopupDataGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Menus.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"

namespace grid {

using platform::db::DbError;
using platform::db::FieldType;

namespace {

// Tests flags rather than equality, so vertical flags mixed into the value do no harm. Anything
// neither right nor centred, justified text included, counts as left.
TAlignment FromQtAlignment(Qt::Alignment a) {
  if (a & Qt::AlignRight) return taRightJustify;
  if (a & Qt::AlignHCenter) return taCenter;
  return taLeftJustify;
}

Qt::Alignment ToQtAlignment(TAlignment a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// Field types that step by numbers and give image indexes.
bool IsStepNumeric(FieldType t) {
  // For a type outside this list StepValue has no number to add to, and ImageIndexForRecord
  // doesn't read an index from the value.
  switch (t) {
    case FieldType::Smallint: case FieldType::Integer: case FieldType::Word: case FieldType::Float:
    case FieldType::Currency: case FieldType::BCD: case FieldType::FMTBcd:
      return true;
    default:
      return false;
  }
}

// Dereferences the field, so callers check for null first.
bool IsMemo(const Field* f) { return f->DataType() == FieldType::Memo || f->DataType() == FieldType::FmtMemo; }

CellFont WidgetDefaultFont() { return CellFont{QFont(), QColor(Qt::black)}; }

}  // namespace

// Without a format the field's own display text is used, even for a null value. With a format, a
// null value gives an empty text, so that it isn't formatted as zero or as a date.
QString FormatFieldText(const Field* field, const QString& displayFormat) {
  if (!field) return {};
  if (displayFormat.isEmpty()) return field->DisplayText();
  if (field->IsNull()) return {};
  const FieldType t = field->DataType();
  if (platform::db::IsNumericType(t)) return platform::text::FormatFloat(displayFormat, field->AsFloat());
  if (t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime || t == FieldType::TimeStamp) {
    return platform::text::FormatDateTime(displayFormat, field->AsDateTime());
  }
  return {};
}

// Looks for the value among the parts of a line split at semicolons, ignoring case and spaces
// around each part. The line "Y; Yes" contains "yes". The value itself is not trimmed.
bool ValueInList(const QString& line, const QString& value) {
  const QStringList parts = line.split(QLatin1Char(';'));
  for (const QString& part : parts) {
    if (QString::compare(part.trimmed(), value, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Title

TColumnTitleGx::TColumnTitleGx(TColumnGx* column) : column_(column) {}

// Title bits live in the column's own mask, so column and title must use distinct bits, and
// clearing the column's mask resets the title as well.
bool TColumnTitleGx::Assigned(TColumnValue v) const { return column_->assigned_ & v; }

void TColumnTitleGx::MarkAssigned(TColumnValue v) { column_->assigned_ |= v; }

// Looks at the title's own value, then the grid's default if one was set, then the grid's title
// mode: centred with multi-titles, left without.
TAlignment TColumnTitleGx::Alignment() const {
  if (Assigned(cvTitleAlignment)) return alignment_;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  if (!grid) return taLeftJustify;
  const auto& d = grid->ColumnDefValues().Title;
  if (d.alignmentAssigned) return d.alignment;
  return grid->UseMultiTitle() ? taCenter : taLeftJustify;
}

void TColumnTitleGx::SetAlignment(TAlignment value) {
  // The bit is tested along with the value, so setting what the default already shows still pins
  // it on this title. Later changes to the grid default then no longer reach it. Other setters
  // here follow the same pattern.
  if (Assigned(cvTitleAlignment) && alignment_ == value) return;
  alignment_ = value;
  MarkAssigned(cvTitleAlignment);
  column_->Changed(false);
}

// Falls back to the field's display name, and to the plain field name while no field is bound.
QString TColumnTitleGx::Caption() const {
  if (Assigned(cvTitleCaption)) return caption_;
  if (const Field* f = column_->BoundField()) return f->DisplayName();
  return column_->FieldName();
}

void TColumnTitleGx::SetCaption(const QString& value) {
  if (column_->IsDefaultColumn()) {
    // A default column keeps no caption of its own; the field's label carries it.
    TCustomDBGridGx* grid = column_->OwnerGrid();
    Field* f = column_->BoundField();
    // Without an active link and a bound field there is nowhere to keep the text, and the call has
    // no effect.
    if (grid && grid->DataLink()->Active() && f) f->SetDisplayLabel(value);
    return;
  }
  if (Assigned(cvTitleCaption) && caption_ == value) return;
  caption_ = value;
  MarkAssigned(cvTitleCaption);
  column_->Changed(false);
}

QColor TColumnTitleGx::Color() const {
  if (Assigned(cvTitleColor)) return color_;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  if (!grid) return QColor(0xF0, 0xF0, 0xF0);
  const auto& d = grid->ColumnDefValues().Title;
  return d.colorAssigned ? d.color : grid->FixedColor();
}

void TColumnTitleGx::SetColor(const QColor& value) {
  if (Assigned(cvTitleColor) && color_ == value) return;
  color_ = value;
  MarkAssigned(cvTitleColor);
  column_->Changed(false);
}

bool TColumnTitleGx::EndEllipsis() const {
  if (Assigned(cvTitleEndEllipsis)) return endEllipsis_;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  return grid ? grid->ColumnDefValues().Title.EndEllipsis : false;
}

void TColumnTitleGx::SetEndEllipsis(bool value) {
  if (Assigned(cvTitleEndEllipsis) && endEllipsis_ == value) return;
  endEllipsis_ = value;
  MarkAssigned(cvTitleEndEllipsis);
  column_->Changed(false);
}

// A title without a grid borrows the column's font.
CellFont TColumnTitleGx::DefaultFont() const {
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  return grid ? grid->TitleFont() : column_->Font();
}

CellFont TColumnTitleGx::Font() const { return Assigned(cvTitleFont) ? font_ : DefaultFont(); }

// Fonts are not compared, so each call marks the value and notifies, even for an equal font.
void TColumnTitleGx::SetFont(const CellFont& value) {
  font_ = value;
  MarkAssigned(cvTitleFont);
  column_->Changed(false);
}

void TColumnTitleGx::SetImageIndex(int value) {
  if (imageIndex_ == value) return;
  imageIndex_ = value;
  // Refits the columns instead of calling Changed. The index has no assigned bit and no grid
  // default behind it.
  if (TCustomDBGridGx* grid = column_->OwnerGrid()) grid->RefitColumns();
}

TTextOrientationGx TColumnTitleGx::Orientation() const {
  if (Assigned(cvTitleOrientation)) return orientation_;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  return grid ? grid->ColumnDefValues().Title.Orientation : tohHorizontal;
}

void TColumnTitleGx::SetOrientation(TTextOrientationGx value) {
  if (Assigned(cvTitleOrientation) && orientation_ == value) return;
  orientation_ = value;
  MarkAssigned(cvTitleOrientation);
  column_->Changed(false);
}

bool TColumnTitleGx::TitleButton() const {
  if (Assigned(cvTitleButton)) return titleButton_;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  return grid ? grid->ColumnDefValues().Title.TitleButton : false;
}

void TColumnTitleGx::SetTitleButton(bool value) {
  if (Assigned(cvTitleButton) && titleButton_ == value) return;
  titleButton_ = value;
  MarkAssigned(cvTitleButton);
  column_->Changed(false);
}

bool TColumnTitleGx::ToolTips() const {
  if (Assigned(cvTitleToolTips)) return toolTips_;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  return grid ? grid->ColumnDefValues().Title.ToolTips : false;
}

void TColumnTitleGx::SetToolTips(bool value) {
  toolTips_ = value;
  MarkAssigned(cvTitleToolTips);
}

// Sets the marker and keeps sortIndex_ and the grid's sortedColumns_ in step with it. With
// multi-sort the indexes run 1, 2, 3 in the order in which the columns were marked. Without it, at
// most one column stays marked.
void TColumnTitleGx::SetSortMarker(TSortMarkerGx value) {
  if (sortMarker_ == value) return;
  sortMarker_ = value;
  TDBGridColumnsGx* columns = column_->Collection();
  TCustomDBGridGx* grid = column_->OwnerGrid();
  // Without a grid, or inside an update batch, only the marker is stored. The index and the grid's
  // list are left as they are.
  if (!grid || !columns || columns->UpdateCount() > 0) return;
  auto& sorted = grid->sortedColumns_;
  if (grid->OptionsGx() & dghMultiSortMarking) {
    if (value != smNoneGx && sortIndex_ == 0) {
      int count = 0;
      for (const auto& c : columns->Items()) count += c->Title()->sortIndex_ != 0 ? 1 : 0;
      // This title's own index is still 0 and isn't counted, so with two sorted columns it becomes
      // number 3.
      sortIndex_ = count + 1;
      sorted.push_back(column_);
    } else if (value == smNoneGx && sortIndex_ != 0) {
      // Closes the gap left by this column. With indexes 1, 2 and 3, clearing the second turns the
      // third into 2.
      for (const auto& c : columns->Items()) {
        if (c->Title()->sortIndex_ > sortIndex_) --c->Title()->sortIndex_;
      }
      std::erase(sorted, column_);
      sortIndex_ = 0;
    }
  } else if (value != smNoneGx) {
    // Each nested call takes the last branch below and clears the whole sorted list. This column
    // must therefore be put in the list after the loop, or it would be wiped again.
    for (const auto& c : columns->Items()) {
      if (c.get() != column_ && c->Title()->SortMarker() != smNoneGx) c->Title()->SetSortMarker(smNoneGx);
    }
    sortIndex_ = 1;
    sorted.assign(1, column_);
  } else {
    sortIndex_ = 0;
    sorted.clear();
  }
  column_->Changed(false);
}

// Changes the sort position by swapping with the column that holds the wanted index, so no index
// is used twice. If the indexes are 1 and 2, giving the second column 1 gives the first column 2.
// If no other column holds the value, nothing changes. Inside an update batch, or without a
// collection, the number is stored as it is.
void TColumnTitleGx::SetSortIndex(int value) {
  value = std::max(value, 0);
  if (value == sortIndex_) return;
  TDBGridColumnsGx* columns = column_->Collection();
  if (!columns || columns->UpdateCount() > 0) {
    sortIndex_ = value;
    return;
  }
  if (sortMarker_ == smNoneGx) return;
  for (const auto& c : columns->Items()) {
    TColumnTitleGx* other = c->Title();
    if (c.get() == column_ || other->sortIndex_ != value) continue;
    other->sortIndex_ = sortIndex_;
    sortIndex_ = value;
    if (TCustomDBGridGx* grid = column_->OwnerGrid()) {
      auto& sorted = grid->sortedColumns_;
      // The grid's list is ordered by sort index, so the two entries trade places along with their
      // numbers.
      auto a = std::find(sorted.begin(), sorted.end(), column_);
      auto b = std::find(sorted.begin(), sorted.end(), c.get());
      if (a != sorted.end() && b != sorted.end()) std::iter_swap(a, b);
    }
    column_->Changed(false);
    return;
  }
}

// Steps the marker from none to down to up. After up it goes back to none when other columns keep
// their markers, and to down when this column sorts alone, so a lone sort column never becomes
// unsorted by toggling.
void TColumnTitleGx::ToggleSortMarker(bool keepOthers) {
  TDBGridColumnsGx* columns = column_->Collection();
  if (!keepOthers && columns) {
    for (const auto& c : columns->Items()) {
      if (c.get() != column_) c->Title()->SetSortMarker(smNoneGx);
    }
  }
  switch (sortMarker_) {
    case smNoneGx: SetSortMarker(smDownGx); break;
    case smDownGx: SetSortMarker(smUpGx); break;
    case smUpGx: SetSortMarker(keepOthers ? smNoneGx : smDownGx); break;
  }
}

// Gives the space the marker needs in the title, or 0 if it can't be shown. The digit is measured
// only when at least two columns are sorted. For a single sorted column 40 wide, the room is 36
// and the result 16. At width 14 the room is 10, so the width shrinks to 2. At width 5 the room is
// 1 and the result 0.
int TColumnTitleGx::SortMarkerWidth() const {
  if (sortIndex_ == 0) return 0;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  int indexWidth = 0;
  if (grid && grid->SortedColumns().size() >= 2) {
    QFont marker(QStringLiteral("Arial"));
    marker.setPixelSize(8);
    indexWidth = QFontMetrics(marker).horizontalAdvance(QString::number(sortIndex_));
  }
  int width = 16 + indexWidth;
  const int room = column_->Width() - 4;
  if (room < width) {
    width -= 14;
    if (room < width) return 0;
  }
  return width;
}

// Alignment, colour, caption and font are copied only if the source has its own. The values read
// through getters below are the effective ones, so they become assigned here even where the source
// inherits them from its grid.
void TColumnTitleGx::Assign(const TColumnTitleGx& source) {
  const TColumnValues a = source.column_->assigned_;
  if (a & cvTitleAlignment) SetAlignment(source.alignment_);
  if (a & cvTitleColor) SetColor(source.color_);
  if (a & cvTitleCaption) SetCaption(source.caption_);
  if (a & cvTitleFont) SetFont(source.font_);
  Hint = source.Hint;
  SetImageIndex(source.imageIndex_);
  SetOrientation(source.Orientation());
  sortIndex_ = source.sortIndex_;
  sortMarker_ = source.sortMarker_;
  SetTitleButton(source.TitleButton());
  SetEndEllipsis(source.EndEllipsis());
  SetToolTips(source.ToolTips());
}

void TColumnTitleGx::RestoreDefaults() {
  // Read before the bits are cleared. A font that goes away makes the change count for all
  // columns, not just this one.
  const bool fontWasAssigned = Assigned(cvTitleFont);
  // Clearing the bits is enough to bring the defaults back, since the getters ignore the stored
  // values from then on.
  column_->assigned_ &= ~kTitleValues;
  caption_.clear();
  column_->Changed(fontWasAssigned);
}

// ---------------------------------------------------------------------------------------------
// Column

TColumnGx::TColumnGx(TDBGridColumnsGx* collection) : collection_(collection) {}

// Builds the helper objects that belong to the column. NewColumn calls it right after
// construction, and methods such as ResetToDefaults and Assign use the parts without a null check.
void TColumnGx::MakeParts() {
  title_ = NewTitle();
  footer_ = NewFooter();
  footers_ = NewFooters();
  stFilter_ = NewSTFilter();
  editButtons_ = NewEditButtons();
  editButtons_->OnChanged = [this](TEditButtonGx*) { Changed(false); };
  // Width can depend on the font and the bound field. The value is remembered so that
  // SetAutoFitColWidth can return to it.
  initialWidth_ = Width();
}

std::unique_ptr<TEditButtonsGx> TColumnGx::NewEditButtons() { return std::make_unique<TEditButtonsGx>(); }
std::unique_ptr<TColumnFooterGx> TColumnGx::NewFooter() { return std::make_unique<TColumnFooterGx>(this); }
std::unique_ptr<TColumnFootersGx> TColumnGx::NewFooters() { return std::make_unique<TColumnFootersGx>(this); }
std::unique_ptr<TSTColumnFilterGx> TColumnGx::NewSTFilter() { return std::make_unique<TSTColumnFilterGx>(this); }
std::unique_ptr<TColumnTitleGx> TColumnGx::NewTitle() { return std::make_unique<TColumnTitleGx>(this); }

QString TColumnGx::GetDisplayName() const {
  return fieldName_.isEmpty() ? QStringLiteral("TColumnGx") : fieldName_;
}

void TColumnGx::OptimizeWidth() {
  if (TCustomDBGridGx* grid = OwnerGrid()) grid->OptimizeColumnWidth(this);
}

void TColumnGx::RefreshDropDown() {
  Changed(false);
  // An open list shows the row as it is now.
  if (dropDownList_ && dropDownList_->isVisible() && dropDownSpecRow_) dropDownList_->AssignSpecRow(*dropDownSpecRow_);
}

// A row outside the footer list, negative ones included, falls back to the column's single footer,
// so the caller needs no range check.
TColumnFooterGx* TColumnGx::FooterForRow(int row) const {
  return row >= 0 && row < footers_->Count() ? footers_->Items(row) : footer_.get();
}

void TColumnGx::UpdateFooterSums() {
  // No footer yet means that MakeParts has not run this far, and footers_ may be null too.
  if (!footer_) return;
  footer_->UpdateSumDefinition();
  for (int i = 0; i < footers_->Count(); ++i) footers_->Items(i)->UpdateSumDefinition();
}

TColumnGx::~TColumnGx() {
  // The listener captures this column, so it must be removed before the column goes, or the field
  // would later call into a dead object.
  if (field_) field_->RemoveDestroyListener(this);
  footers_.reset();
  footer_.reset();
  // Takes the column out of the grid's lists, which hold plain pointers. When the collection
  // itself is being destroyed, its grid pointer is already null and this part is skipped.
  if (TCustomDBGridGx* grid = OwnerGrid()) {
    std::erase(grid->sortedColumns_, this);
    std::erase(grid->visibleColumns_, this);
    for (THeadTreeNode* leaf : grid->leafColumns_) {
      // The leaf stays in its list and only loses its column, so the positions of the other leaves
      // don't shift.
      if (leaf && leaf->BoundColumn == this) leaf->BoundColumn = nullptr;
    }
  }
}

TCustomDBGridGx* TColumnGx::OwnerGrid() const { return collection_ ? collection_->Grid() : nullptr; }

int TColumnGx::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

// Moves the column within the collection. For a default column on an active link the field moves
// first, to the dataset position of the field now shown at that index, so field order and column
// order agree.
void TColumnGx::SetIndex(int index) {
  if (!collection_) return;
  TCustomDBGridGx* grid = OwnerGrid();
  if (grid && IsDefaultColumn() && grid->DataLink()->Active()) {
    Field* target = grid->DataLink()->Fields(index);
    if (target && field_ && target != field_) field_->SetIndex(target->Index());
  }
  collection_->Move(Index(), index);
}

// Returns the bound field, looking it up by name on first use. The lookup waits until the dataset
// is active or has fields of its own that don't depend on opening it. A failed lookup isn't
// remembered, so the next call tries again.
Field* TColumnGx::BoundField() {
  if (!field_ && !fieldName_.isEmpty()) {
    TCustomDBGridGx* grid = OwnerGrid();
    DataSet* ds = grid ? grid->DataLink()->GetDataSet() : nullptr;
    if (ds && (ds->Active() || !ds->DefaultFields())) {
      if (Field* f = ds->FindField(fieldName_)) {
        field_ = f;
        // Takes over the field's own spelling of the name.
        fieldName_ = f->FieldName();
        f->AddDestroyListener(this, [this](Field* gone) { FieldDestroyed(gone); });
      }
    }
  }
  return field_;
}

void TColumnGx::FieldDestroyed(Field* field) {
  // The field name is kept, so BoundField can bind again once a field of that name exists.
  if (field_ == field) field_ = nullptr;
}

// The listener goes together with the pointer, so a field that is no longer shown doesn't call
// back into this column.
void TColumnGx::DropBinding() {
  if (field_) field_->RemoveDestroyListener(this);
  field_ = nullptr;
}

// Binds the column to a field or, with null, unbinds it. The old listener is removed before the
// new one is added. An ordinary column keeps its field name when unbound, while a default column
// loses the name and its own settings.
void TColumnGx::SetField(Field* field) {
  if (field == field_) return;
  DropBinding();
  field_ = field;
  if (field) {
    fieldName_ = field->FieldName();
    field->AddDestroyListener(this, [this](Field* gone) { FieldDestroyed(gone); });
  }
  if (IsDefaultColumn()) {
    if (!field) fieldName_.clear();
    ResetToDefaults();
  }
  // Taken after the reset above, since Width may now come from the new field rather than from an
  // assigned value.
  initialWidth_ = Width();
  UpdateFooterSums();
  Changed(false);
}

// Looks up the field at once if the dataset can supply it. While the grid loads, or with an empty
// name, no lookup is made and an existing binding is dropped, leaving BoundField to find the field
// later.
void TColumnGx::SetFieldName(const QString& name) {
  Field* field = nullptr;
  TCustomDBGridGx* grid = OwnerGrid();
  DataSet* ds = grid ? grid->DataLink()->GetDataSet() : nullptr;
  if (ds && !grid->Loading() && !name.isEmpty() && (ds->Active() || !ds->DefaultFields())) {
    field = ds->FindField(name);
  }
  fieldName_ = name;
  if (field != field_) {
    SetField(field);
  }
  // Set a second time because SetField with null clears the name of a default column.
  fieldName_ = field ? field->FieldName() : name;
  initialWidth_ = Width();
  UpdateFooterSums();
  Changed(false);
}

// The fallback is the field's alignment. The grid has no say here, unlike for the title.
TAlignment TColumnGx::Alignment() const {
  if (assigned_ & cvAlignment) return alignment_;
  if (const Field* f = BoundField()) return FromQtAlignment(f->Alignment());
  return taLeftJustify;
}

void TColumnGx::SetAlignment(TAlignment value) {
  // A default column writes the value through to its field instead of storing it. Without an
  // active link and a field the call has no effect.
  if (IsDefaultColumn()) {
    TCustomDBGridGx* grid = OwnerGrid();
    Field* f = BoundField();
    if (grid && grid->DataLink()->Active() && f) f->SetAlignment(ToQtAlignment(value));
    return;
  }
  if ((assigned_ & cvAlignment) && alignment_ == value) return;
  alignment_ = value;
  MarkAssigned(cvAlignment);
  Changed(false);
}

bool TColumnGx::AlwaysShowEditButton() const {
  if (assigned_ & cvAlwaysShowEditButton) return alwaysShowEditButton_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->ColumnDefValues().AlwaysShowEditButton : false;
}

// Gives the width taken by buttons that stay visible in the cell, or 0 if they don't. In a flat
// grid each button needs one pixel more. With a standard width of 16 there, a built-in button
// takes 17 and an extra button with its own width of 20 takes 21, which makes 38. Hidden buttons
// take nothing.
int TColumnGx::EditButtonsWidth() const {
  const TCustomDBGridGx* grid = OwnerGrid();
  if (!grid || !AlwaysShowEditButton()) return 0;
  const int extra = grid->Flat() ? 1 : 0;
  const int standard = grid->EditButtonWidth() + extra;
  int width = TDBGridInplaceEdit::DefaultEditKind(grid, const_cast<TColumnGx*>(this)) != ekPlainGx ? standard : 0;
  for (int i = 0; i < editButtons_->Count(); ++i) {
    const TEditButtonGx* b = editButtons_->ButtonAt(i);
    if (b->Visible()) width += b->Width() > 0 ? b->Width() + extra : standard;
  }
  return width;
}

void TColumnGx::SetAlwaysShowEditButton(bool value) {
  if ((assigned_ & cvAlwaysShowEditButton) && alwaysShowEditButton_ == value) return;
  alwaysShowEditButton_ = value;
  MarkAssigned(cvAlwaysShowEditButton);
  Changed(false);
}

void TColumnGx::SetAutoFitColWidth(bool value) {
  if (autoFitColWidth_ == value) return;
  autoFitColWidth_ = value;
  TCustomDBGridGx* grid = OwnerGrid();
  // Auto-fit may have changed the width, so the column goes back to the remembered one before the
  // grid lays out again. While loading, the width is left alone.
  if (grid && grid->AutoFitColWidths() && !grid->Loading()) SetWidth(initialWidth_);
  Changed(false);
}

// Unless set explicitly, check boxes appear for Boolean fields and not without a field.
bool TColumnGx::Checkboxes() const {
  if (assigned_ & cvCheckboxes) return checkboxes_;
  const Field* f = BoundField();
  return f && f->DataType() == FieldType::Boolean;
}

void TColumnGx::SetCheckboxes(bool value) {
  if ((assigned_ & cvCheckboxes) && checkboxes_ == value) return;
  checkboxes_ = value;
  MarkAssigned(cvCheckboxes);
  Changed(false);
}

QColor TColumnGx::Color() const {
  if (assigned_ & cvColor) return color_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->Color() : QColor(Qt::white);
}

void TColumnGx::SetColor(const QColor& value) {
  if ((assigned_ & cvColor) && color_ == value) return;
  color_ = value;
  MarkAssigned(cvColor);
  Changed(false);
}

bool TColumnGx::DblClickNextVal() const {
  if (assigned_ & cvDblClickNextVal) return dblClickNextVal_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->ColumnDefValues().DblClickNextVal : false;
}

TColumnGx::TBiDiMode TColumnGx::BiDiMode() const {
  if (assigned_ & cvBiDiMode) return biDiMode_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->BiDiMode() : bdLeftToRight;
}

void TColumnGx::SetBiDiMode(TBiDiMode mode) {
  if ((assigned_ & cvBiDiMode) && biDiMode_ == mode) return;
  biDiMode_ = mode;
  MarkAssigned(cvBiDiMode);
  Changed(false);
}

// Both must hold: the application runs right to left and the column's own mode asks for it.
bool TColumnGx::RightToLeftAligned() const {
  return QGuiApplication::isRightToLeft() && BiDiMode() == bdRightToLeft;
}

bool TColumnGx::AutoDropDown() const {
  if (assigned_ & cvAutoDropDown) return autoDropDown_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->ColumnDefValues().AutoDropDown : false;
}

void TColumnGx::SetAutoDropDown(bool value) {
  autoDropDown_ = value;
  MarkAssigned(cvAutoDropDown);
  Changed(false);
}

void TColumnGx::SetDblClickNextVal(bool value) {
  dblClickNextVal_ = value;
  MarkAssigned(cvDblClickNextVal);
}

void TColumnGx::SetDisplayFormat(const QString& format) {
  if (displayFormat_ == format) return;
  displayFormat_ = format;
  Changed(false);
}

bool TColumnGx::EndEllipsis() const {
  if (assigned_ & cvEndEllipsis) return endEllipsis_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->ColumnDefValues().EndEllipsis : false;
}

void TColumnGx::SetEndEllipsis(bool value) {
  if ((assigned_ & cvEndEllipsis) && endEllipsis_ == value) return;
  endEllipsis_ = value;
  MarkAssigned(cvEndEllipsis);
  Changed(false);
}

CellFont TColumnGx::DefaultFont() const {
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->Font() : WidgetDefaultFont();
}

CellFont TColumnGx::Font() const { return (assigned_ & cvFont) ? font_ : DefaultFont(); }

void TColumnGx::SetFont(const CellFont& value) {
  font_ = value;
  MarkAssigned(cvFont);
  Changed(false);
}

void TColumnGx::SetHideDuplicates(bool value) {
  if (hideDuplicates_ == value) return;
  hideDuplicates_ = value;
  Changed(false);
}

bool TColumnGx::HighlightRequired() const {
  if (assigned_ & cvHighlightRequired) return highlightRequired_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->ColumnDefValues().HighlightRequired : false;
}

void TColumnGx::SetHighlightRequired(bool value) {
  if ((assigned_ & cvHighlightRequired) && highlightRequired_ == value) return;
  highlightRequired_ = value;
  MarkAssigned(cvHighlightRequired);
  Changed(false);
}

void TColumnGx::SetImageList(const std::vector<QPixmap>* list) {
  // Only the pointer is kept, so the list must outlive its use by this column, and by columns that
  // get the pointer through Assign.
  imageList_ = list;
  if (TCustomDBGridGx* grid = OwnerGrid()) grid->InvalidateGrid();
}

void TColumnGx::SetKeyList(const QStringList& list) {
  keyList_ = list;
  if (TCustomDBGridGx* grid = OwnerGrid()) grid->InvalidateGrid();
}

TTextLayout TColumnGx::Layout() const {
  if (assigned_ & cvLayout) return layout_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->ColumnDefValues().Layout : tlTop;
}

void TColumnGx::SetLayout(TTextLayout value) {
  if ((assigned_ & cvLayout) && layout_ == value) return;
  layout_ = value;
  MarkAssigned(cvLayout);
  Changed(false);
}

void TColumnGx::SetMaxWidth(int value) {
  if (maxWidth_ == value) return;
  maxWidth_ = value;
  // Zero or less means no limit. Only an assigned width is cut here, as a default width is
  // calculated again on each read.
  if (value > 0 && (assigned_ & cvWidth) && width_ > value) width_ = value;
  Changed(false);
}

void TColumnGx::SetMinWidth(int value) {
  if (minWidth_ == value) return;
  minWidth_ = value;
  if (value > 0 && (assigned_ & cvWidth) && width_ < value) width_ = value;
  Changed(false);
}

// Limits of 0 or less are switched off. With limits of 20 and 200, a width of 10 gives 20 and 250
// gives 200. The column's stored width is not touched.
int TColumnGx::ClampWidth(int width) const {
  if (minWidth_ > 0 && minWidth_ > width) return minWidth_;
  if (maxWidth_ > 0 && maxWidth_ < width) return maxWidth_;
  return width;
}

void TColumnGx::SetNotInKeyListIndex(int value) {
  notInKeyListIndex_ = value;
  if (TCustomDBGridGx* grid = OwnerGrid()) grid->InvalidateGrid();
}

void TColumnGx::SetPickList(const QStringList& list) {
  pickList_ = list;
  if (TCustomDBGridGx* grid = OwnerGrid()) grid->InvalidateGrid();
}

platform::ui::TPopupMenu* TColumnGx::PopupMenu() const {
  // Gives null if no menu is set or the object is of another type.
  return qobject_cast<platform::ui::TPopupMenu*>(popupMenu_.data());
}

void TColumnGx::SetPopupMenu(platform::ui::TPopupMenu* menu) { popupMenu_ = menu; }

// An assigned value overrides grid and field in both directions. A column set to writable reports
// false even in a read-only grid, which is why IsEditable tests the grid separately.
bool TColumnGx::ReadOnly() const { return (assigned_ & cvReadOnly) ? readOnly_ : DefaultReadOnly(); }

bool TColumnGx::DefaultReadOnly() const {
  const TCustomDBGridGx* grid = OwnerGrid();
  const Field* f = BoundField();
  return (grid && grid->ReadOnly()) || (f && f->ReadOnly());
}

void TColumnGx::SetReadOnly(bool value) {
  TCustomDBGridGx* grid = OwnerGrid();
  Field* f = BoundField();
  // On an active link a default column passes the flag on to its field and keeps no copy.
  if (grid && IsDefaultColumn() && grid->DataLink()->Active() && f) {
    f->SetReadOnly(value);
    return;
  }
  if ((assigned_ & cvReadOnly) && readOnly_ == value) return;
  readOnly_ = value;
  MarkAssigned(cvReadOnly);
  Changed(false);
}

void TColumnGx::SetShowImageAndText(bool value) {
  if (showImageAndText_ == value) return;
  showImageAndText_ = value;
  Changed(false);
}

bool TColumnGx::ToolTips() const {
  if (assigned_ & cvToolTips) return toolTips_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid ? grid->ColumnDefValues().ToolTips : false;
}

void TColumnGx::SetToolTips(bool value) {
  toolTips_ = value;
  MarkAssigned(cvToolTips);
}

void TColumnGx::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  // Showing or hiding a column affects the others too, so the change is reported for the whole
  // collection.
  Changed(true);
}

// Allows for the field's display width in digits plus a margin of 4 pixels. With a zero 7 pixels
// wide and a display width of 10, this gives 74. Without a field the grid's default width counts.
int TColumnGx::DefaultWidth() const {
  const TCustomDBGridGx* grid = OwnerGrid();
  if (!grid) return 64;
  const Field* f = BoundField();
  if (!f) return grid->DefaultColWidth();
  const QFontMetrics fm(Font().font);
  return fm.horizontalAdvance(QLatin1Char('0')) * f->DisplayWidth() + 4;
}

int TColumnGx::Width() const { return (assigned_ & cvWidth) ? width_ : DefaultWidth(); }

// Stores a width in pixels. For a default column the field's display width is updated too, and the
// pixel value may then not be stored at all.
void TColumnGx::SetWidth(int value) {
  TCustomDBGridGx* grid = OwnerGrid();
  if (grid && IsDefaultColumn()) {
    if (Field* f = BoundField()) {
      const QFontMetrics fm(Font().font);
      // At least 1, because the next line divides by it.
      const int zero = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
      // Turns pixels back into characters, the reverse of DefaultWidth. With a zero of 7 and an
      // average character of 6, a width of 74 gives (74 + 3 - 3) / 7 = 10.
      f->SetDisplayWidth((value + fm.averageCharWidth() / 2 - 3) / zero);
    }
    // When the layout follows the link, the field's display width is the stored width, and a pixel
    // value here would hide later changes to it.
    if (grid->LayoutFromLink() && !(assigned_ & cvWidth)) return;
  }
  // A column that already has the default width isn't pinned to it, so it keeps following font and
  // field. The value -1 is ignored for columns with and without an assigned width.
  if (((assigned_ & cvWidth) || value != DefaultWidth()) && value != -1) {
    width_ = value;
    MarkAssigned(cvWidth);
    // The minimum is applied last, so it wins if the two limits contradict each other.
    if (maxWidth_ > 0 && width_ > maxWidth_) width_ = maxWidth_;
    if (minWidth_ > 0 && width_ < minWidth_) width_ = minWidth_;
    Changed(false);
  }
}

// Without an own value, text and memo fields wrap and other types don't.
bool TColumnGx::WordWrap() const {
  if (assigned_ & cvWordWrap) return wordWrap_;
  const Field* f = BoundField();
  if (!OwnerGrid() || !f) return false;
  const FieldType t = f->DataType();
  return t == FieldType::String || t == FieldType::Memo || t == FieldType::FmtMemo || t == FieldType::WideString;
}

void TColumnGx::SetWordWrap(bool value) {
  // Setting the value that already holds by default doesn't pin it, in contrast to the setters
  // that test the bit first.
  if (value != WordWrap() || (assigned_ & cvWordWrap)) {
    wordWrap_ = value;
    MarkAssigned(cvWordWrap);
  }
  Changed(false);
}

bool TColumnGx::DropDownShowTitles() const {
  if (assigned_ & cvDropDownShowTitles) return dropDownShowTitles_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid && grid->ColumnDefValues().DropDownShowTitles;
}

void TColumnGx::SetDropDownShowTitles(bool value) {
  dropDownShowTitles_ = value;
  MarkAssigned(cvDropDownShowTitles);
}

bool TColumnGx::DropDownSizing() const {
  if (assigned_ & cvDropDownSizing) return dropDownSizing_;
  const TCustomDBGridGx* grid = OwnerGrid();
  return grid && grid->ColumnDefValues().DropDownSizing;
}

void TColumnGx::SetDropDownSizing(bool value) {
  dropDownSizing_ = value;
  MarkAssigned(cvDropDownSizing);
}

TImeMode TColumnGx::ImeMode() const {
  if (assigned_ & cvImeMode) return imeMode_;
  const TCustomDBGridGx* grid = OwnerGrid();
  // Without a grid the stored member is returned even though its bit isn't set.
  return grid ? grid->ImeMode() : imeMode_;
}

void TColumnGx::SetImeMode(TImeMode mode) {
  if (mode != ImeMode() || (assigned_ & cvImeMode)) {
    imeMode_ = mode;
    MarkAssigned(cvImeMode);
  }
  Changed(false);
}

void TColumnGx::ResetToDefaults() {
  // Read before the mask is cleared. As in the title, losing an own font is reported for all
  // columns.
  const bool fontWasAssigned = assigned_ & cvFont;
  title_->RestoreDefaults();
  assigned_ = 0;
  pickList_.clear();
  ButtonStyle = cbsAuto;
  Changed(fontWasAssigned);
  keyList_.clear();
}

// Passes null to mean the whole collection, or this column alone. A column without a collection
// changes silently.
void TColumnGx::Changed(bool allItems) {
  if (collection_) collection_->Update(allItems ? nullptr : this);
}

void TColumnGx::Assign(const TColumnGx& source) {
  // Must come first, since the reset below would erase the source's values if both were the same
  // column.
  if (&source == this) return;
  TDBGridColumnsGx* columns = collection_;
  if (columns) columns->BeginUpdate();
  // Closes the batch on normal return and on an exception alike. Without it a throwing setter
  // would leave the collection mute for good.
  struct EndUpdate {
    TDBGridColumnsGx* c;
    ~EndUpdate() { if (c) c->EndUpdate(); }
  } end{columns};
  ResetToDefaults();
  // The field comes before the values, because SetWidth, SetAlignment and others consult the
  // binding. Properties the source hasn't assigned stay inherited and follow this column's own
  // grid.
  SetFieldName(source.fieldName_);
  const TColumnValues a = source.assigned_;
  if (a & cvColor) SetColor(source.color_);
  if (a & cvWidth) SetWidth(source.width_);
  if (a & cvFont) SetFont(source.font_);
  if (a & cvAlignment) SetAlignment(source.alignment_);
  if (a & cvReadOnly) SetReadOnly(source.readOnly_);
  if (a & cvImeMode) SetImeMode(source.imeMode_);
  if (a & cvDropDownSizing) SetDropDownSizing(source.dropDownSizing_);
  if (a & cvDropDownShowTitles) SetDropDownShowTitles(source.dropDownShowTitles_);
  dropDownBox_.Assign(source.dropDownBox_);
  mruList_.Assign(source.mruList_);
  title_->Assign(*source.title_);
  footer_->Assign(*source.footer_);
  // The footers are rebuilt from nothing, so leftover rows can't remain if the source has fewer.
  footers_->Clear();
  for (int i = 0; i < source.footers_->Count(); ++i) footers_->Add()->Assign(*source.footers_->Items(i));
  DropDownRows = source.DropDownRows;
  ButtonStyle = source.ButtonStyle;
  pickList_ = source.pickList_;
  popupMenu_ = source.popupMenu_;
  initialWidth_ = source.initialWidth_;
  autoFitColWidth_ = source.autoFitColWidth_;
  if (a & cvWordWrap) SetWordWrap(source.wordWrap_);
  if (source.assigned_ & cvEndEllipsis) SetEndEllipsis(source.endEllipsis_);
  DropDownWidth = source.DropDownWidth;
  if (a & cvAlwaysShowEditButton) SetAlwaysShowEditButton(source.alwaysShowEditButton_);
  keyList_ = source.keyList_;
  if (a & cvCheckboxes) SetCheckboxes(source.checkboxes_);
  Increment = source.Increment;
  if (a & cvToolTips) SetToolTips(source.toolTips_);
  Tag = source.Tag;
  SetVisible(source.visible_);
  imageList_ = source.imageList_;
  notInKeyListIndex_ = source.notInKeyListIndex_;
  minWidth_ = source.minWidth_;
  maxWidth_ = source.maxWidth_;
  if (a & cvDblClickNextVal) SetDblClickNextVal(source.dblClickNextVal_);
  if (a & cvAutoDropDown) SetAutoDropDown(source.autoDropDown_);
  if (a & cvBiDiMode) SetBiDiMode(source.biDiMode_);
  OnGetCellParams = source.OnGetCellParams;
  OnUpdateData = source.OnUpdateData;
  OnNotInList = source.OnNotInList;
  OnEditButtonClick = source.OnEditButtonClick;
  OnEditButtonDown = source.OnEditButtonDown;
  editButtons_->Assign(*source.editButtons_);
  displayFormat_ = source.displayFormat_;
  EditMask = source.EditMask;
  showImageAndText_ = source.showImageAndText_;
  hideDuplicates_ = source.hideDuplicates_;
  if (a & cvLayout) SetLayout(source.layout_);
}

// Cell values ---------------------------------------------------------------------------------

TColumnCellKind TColumnGx::CellKind() const {
  const Field* f = BoundField();
  // The order of the tests decides between overlapping settings. Check boxes win over a lookup,
  // and a lookup over any list. An image column with both keys and picks counts as an image,
  // because that test comes before the key list.
  if (Checkboxes()) return cckCheckBox;
  if (f && f->Kind() == platform::db::FieldKind::Lookup) return cckLookup;
  if (!pickList_.isEmpty() && keyList_.isEmpty()) return cckPickList;
  if (imageList_ && !showImageAndText_) return cckImage;
  if (!keyList_.isEmpty() && !pickList_.isEmpty()) return cckKeyList;
  return cckText;
}

// Gives the text of the cell for the current record. Image cells and unbound columns have none. A
// key list goes before memo, lookup and format rules.
QString TColumnGx::CurrentDisplayText() const {
  const Field* f = BoundField();
  if (!f || CellKind() == cckImage) return {};
  if (!keyList_.isEmpty()) {
    // The key's position selects the pick text. With keys 1, 2 and picks Low, High, a field text
    // of 2 shows High. An unknown key, or one beyond the end of a shorter pick list, shows the
    // entry at notInKeyListIndex_, or nothing if that index is out of range.
    const int i = static_cast<int>(keyList_.indexOf(f->Text()));
    if (i >= 0 && i < pickList_.size()) return pickList_[i];
    if (notInKeyListIndex_ >= 0 && notInKeyListIndex_ < pickList_.size()) return pickList_[notInKeyListIndex_];
    return {};
  }
  const TCustomDBGridGx* grid = OwnerGrid();
  if (grid && grid->DrawMemoText() && IsMemo(f)) return f->AsString();
  // A lookup cell whose key is the special row's value, or has no list entry, shows that row.
  if (f->Kind() == platform::db::FieldKind::Lookup && dropDownSpecRow_ && dropDownSpecRow_->Visible() &&
      f->GetDataSet()) {
    const QVariant key = f->GetDataSet()->FieldValues(f->KeyFields);
    const QVariant special = dropDownSpecRow_->Value();
    // A null key matches only a null special value. Other keys are compared as text, so the number
    // 5 matches the string "5".
    const bool isSpecial = key.isNull() ? special.isNull() : (!special.isNull() && key.toString() == special.toString());
    if (isSpecial || (dropDownSpecRow_->ShowIfNotInKeyList() && !LookupValueFound(f)))
      return dropDownSpecRow_->TextOfCell(0);
  }
  return FormatFieldText(f, displayFormat_);
}

// Returns 1 for checked, 0 for unchecked and 2 for neither, which covers null. For fields that
// aren't Boolean, the first key line lists the checked texts and the second the unchecked ones.
// With the lines "Y;1" and "N;0", the text 1 gives 1, N gives 0 and X gives 2.
int TColumnGx::CheckState() const {
  const Field* f = BoundField();
  if (!f) return 0;
  if (f->IsNull()) return 2;
  if (f->DataType() == FieldType::Boolean) return f->AsBoolean() ? 1 : 0;
  const QString text = f->Text();
  if (!keyList_.isEmpty() && ValueInList(keyList_[0], text)) return 1;
  if (keyList_.size() < 2) return 2;
  if (ValueInList(keyList_[1], text)) return 0;
  return 2;
}

// Writes the state that CheckState reads back. State 2 writes an empty value.
void TColumnGx::SetCheckState(int state) {
  const Field* f = BoundField();
  if (!f) return;
  if (state == 2) {
    ApplyValue(QString(), QVariant(), false);
  } else if (f->DataType() == FieldType::Boolean) {
    ApplyValue(QString(), QVariant(state == 1), false);
  } else {
    const QString line = keyList_.value(state == 1 ? 0 : 1);
    // Of several accepted texts the first is written, so the line "Y;1" stores Y. value() gives an
    // empty text if the line or part is missing, instead of reading out of range.
    ApplyValue(line.split(QLatin1Char(';')).value(0).trimmed(), QVariant(), true);
  }
}

// The index is the position in the key list, else in the pick list, else the number in the field
// itself. A numeric field is not consulted when either list exists.
int TColumnGx::ImageIndexForRecord() const {
  const Field* f = BoundField();
  if (!f) return -1;
  int result = -1;
  if (!keyList_.isEmpty()) {
    result = static_cast<int>(keyList_.indexOf(f->Text()));
  } else if (!pickList_.isEmpty()) {
    result = static_cast<int>(pickList_.indexOf(f->Text()));
  } else if (IsStepNumeric(f->DataType())) {
    result = f->AsInteger();
  }
  // A text not found in its list gives -1 and so takes the fallback index, as does a numeric field
  // holding -1.
  return result == -1 ? notInKeyListIndex_ : result;
}

// Fills in the column's view of the current record before a handler sees it. Row, Col and State
// get neutral values, as the column doesn't know which cell is being drawn.
void TColumnGx::FillCellParams(TColCellParamsGx& params) const {
  params.Row = -1;
  params.Col = -1;
  params.State = 0;
  params.Background = Color();
  params.Alignment = Alignment();
  params.ImageIndex = ImageIndexForRecord();
  params.Text = CurrentDisplayText();
  params.CheckMark = CheckState();
  params.ReadOnly = ReadOnly();
}

void TColumnGx::RaiseGetCellParams(bool editMode, TColCellParamsGx& params) {
  // The handler runs on the filled params and may replace them. Without one they stay as
  // FillCellParams left them.
  if (OnGetCellParams) OnGetCellParams(this, editMode, params);
}

// The write path used by SetCheckState and by stepping. It doesn't check IsEditable itself, so the
// caller has to do that first, as StepValue does. Without a grid nothing is written, and the
// handler isn't called either.
void TColumnGx::ApplyValue(const QString& text, const QVariant& value, bool useText) {
  TCustomDBGridGx* grid = OwnerGrid();
  if (!grid) return;
  QString t = text;
  QVariant v = value;
  bool handled = false;
  // The handler runs before the field is looked up, so it can also serve a column without one. If
  // it reports the update as handled, neither the field nor the recent texts are touched.
  if (OnUpdateData) {
    OnUpdateData(this, t, v, useText, handled);
    if (handled) return;
  }
  Field* f = BoundField();
  if (!f) return;
  if (useText) {
    // Memo contents are written as a string when the grid draws them as text, matching how
    // CurrentDisplayText reads them.
    if (grid->DrawMemoText() && IsMemo(f)) {
      f->SetAsString(t);
    } else {
      f->SetText(t);
    }
  } else if (f->Kind() == platform::db::FieldKind::Lookup) {
    // A lookup field holds no value of its own: the key goes into its key fields.
    if (!f->KeyFields.isEmpty()) f->GetDataSet()->SetFieldValues(f->KeyFields, IsNullVariant(v) ? QVariant() : v);
  } else {
    f->SetValue(v);
  }
  // A text the user wrote in the cell joins the column's recent texts.
  const TInplaceEdit* editor = grid->InplaceEditor();
  // Requires a visible editor, so values set by code while no one is typing don't enter the list.
  if (mruList_.Active && mruList_.AutoAdd && useText && editor && editor->isVisible()) mruList_.AddText(t);
}

// With enterEditState false this is a pure question. With true it also puts the link into edit
// mode, and the result then tells whether that worked.
bool TColumnGx::IsEditable(bool enterEditState) const {
  const TCustomDBGridGx* grid = OwnerGrid();
  if (grid && (grid->ReadOnly() || !grid->DataLink()->Active() || grid->DataLink()->ReadOnly())) return false;
  if (ReadOnly()) return false;
  const Field* f = EditedField();
  if (!f || !grid) return false;
  // A blob can't be edited as text unless the field converts it through OnSetText or it is a memo
  // that the grid draws as text.
  if (f->IsBlob() && !f->OnSetText && !(grid->DrawMemoText() && IsMemo(f))) return false;
  const DataSet* ds = grid->DataLink()->GetDataSet();
  const TAllowedOperations ops = grid->AllowedOperations;
  // A record being inserted may be edited even where updates are not allowed. An empty dataset has
  // no record to update, so it needs permission to insert or append.
  const bool canModifyRecord =
      ((ops & alopUpdateGx) || ds->State() == platform::db::DataSetState::Insert) &&
      (!ds->IsEmpty() || (ops & (alopInsertGx | alopAppendGx)));
  if (!canModifyRecord) return false;
  if (!enterEditState) return true;
  TGridDataLinkGx* link = grid->DataLink();
  const bool editing = link->Edit();
  // Marks the link as modified only after edit mode was really entered.
  if (editing) link->Modified();
  return editing;
}

// Moves the value to the next or previous one: the other check state, the neighbour in a list, or
// the number plus step. It first asks without side effects, and enters edit mode only once it
// knows that there is a next value.
void TColumnGx::StepValue(double step) {
  if (!IsEditable(false)) return;
  Field* f = BoundField();
  // A column with no next value leaves the record alone: entering the edit state here would
  // post whatever text the editor last held into this field.
  const TColumnCellKind kind = CellKind();
  const bool steps = kind == cckCheckBox || ((kind == cckKeyList || kind == cckImage) && !keyList_.isEmpty()) ||
                     (kind == cckPickList && !pickList_.isEmpty()) ||
                     (kind != cckKeyList && kind != cckImage && kind != cckPickList && IsStepNumeric(f->DataType()));
  if (!steps || !IsEditable(true)) return;
  const QString text = f->Text();
  // In lists only a step of exactly 1 goes forward, and any other value goes one back. The size of
  // the step matters for numbers alone.
  const bool forward = step == 1;
  // Wraps around at both ends. With three entries, forward from 2 gives 0 and backward from 0
  // gives 2. A value not in the list has position -1 and goes to the first entry forward or the
  // last one backward.
  auto neighbour = [forward](int pos, int count) {
    if (forward) return (pos < 0 || pos == count - 1) ? 0 : pos + 1;
    return pos <= 0 ? count - 1 : pos - 1;
  };
  switch (CellKind()) {
    case cckCheckBox:
      // The undetermined state 2 becomes checked, like unchecked does.
      SetCheckState(CheckState() == 1 ? 0 : 1);
      return;
    case cckKeyList:
    case cckImage: {
      // Without keys an image column has nothing to step through.
      if (keyList_.isEmpty()) return;
      const int n = static_cast<int>(keyList_.size());
      // Writes the key rather than its pick text, which is what the field holds.
      ApplyValue(QString(), keyList_[neighbour(static_cast<int>(keyList_.indexOf(text)), n)], false);
      return;
    }
    case cckPickList: {
      const int n = static_cast<int>(pickList_.size());
      const int pos = static_cast<int>(pickList_.indexOf(text));
      const bool wraps = forward ? (pos < 0 || pos == n - 1) : pos <= 0;
      const QString next = pickList_[neighbour(pos, n)];
      if (wraps) {
        f->SetText(next);
      } else {
        ApplyValue(next, QVariant(), true);
      }
      return;
    }
    default:
      break;
  }
  if (IsStepNumeric(f->DataType())) {
    try {
      // A null field starts at 0 whatever the step is. From 5, a step of -1 gives 4.
      ApplyValue(QString(), f->IsNull() ? QVariant(0) : QVariant(f->AsFloat() + step), false);
    } catch (const DbError&) {
      // A value out of the field's range is not an error while stepping.
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Collection

TDBGridColumnsGx::TDBGridColumnsGx(TCustomDBGridGx* grid) : grid_(grid) {}

// The grid gets to create the column if there is one. MakeParts follows here, so both ways yield a
// complete column.
std::unique_ptr<TColumnGx> TDBGridColumnsGx::NewColumn() {
  auto column = grid_ ? grid_->CreateColumn(this) : std::make_unique<TColumnGx>(this);
  column->MakeParts();
  return column;
}

TDBGridColumnsGx::~TDBGridColumnsGx() {
  // Cleared before the columns are destroyed, so their destructors find no grid and leave its
  // lists alone.
  grid_ = nullptr;
  items_.clear();
}

// Adds a column between BeginLayout and EndLayout. The column joins items_ only when complete, so
// a failure leaves the collection as it was, and the layout bracket is closed on that path too.
TColumnGx* TDBGridColumnsGx::AddColumn(bool stored) {
  if (grid_) grid_->BeginLayout();
  try {
    auto column = NewColumn();
    column->stored_ = stored;
    column->initialWidth_ = column->Width();
    items_.push_back(std::move(column));
  } catch (...) {
    if (grid_) grid_->EndLayout();
    throw;
  }
  TColumnGx* added = items_.back().get();
  Update(nullptr);
  if (grid_) grid_->EndLayout();
  return added;
}

TColumnGx* TDBGridColumnsGx::Add() { return AddColumn(true); }

TColumnGx* TDBGridColumnsGx::InternalAdd() { return AddColumn(false); }

// Returns null for a bad index, unlike the collection's method of the same name, which throws.
TColumnGx* TColumnsGxList::ColumnAt(int index) const {
  return index >= 0 && index < static_cast<int>(size()) ? (*this)[static_cast<std::size_t>(index)] : nullptr;
}

TColumnGx* TDBGridColumnsGx::ColumnAt(int index) const {
  if (index < 0 || index >= Count()) {
    throw std::out_of_range(QString("List index out of bounds (%1)").arg(index).toStdString());
  }
  return items_[static_cast<std::size_t>(index)].get();
}

// Compares addresses only, so it may be asked about a null or foreign pointer and answers -1.
int TDBGridColumnsGx::IndexOf(const TColumnGx* column) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[static_cast<std::size_t>(i)].get() == column) return i;
  }
  return -1;
}

void TDBGridColumnsGx::Clear() {
  if (items_.empty()) return;
  // The batch folds the removal into one notification at the end.
  BeginUpdate();
  items_.clear();
  EndUpdate();
}

void TDBGridColumnsGx::Delete(int index) {
  // Called for its range check alone, which throws before erase could be given a bad position.
  ColumnAt(index);
  items_.erase(items_.begin() + index);
  Update(nullptr);
}

// The target is the final position, counted after removal. With A, B, C, D, moving 0 to 2 gives B,
// C, A, D. A bad source is ignored, while a bad target is pulled to the nearest end.
void TDBGridColumnsGx::Move(int from, int to) {
  if (from == to || from < 0 || from >= Count()) return;
  to = std::clamp(to, 0, Count() - 1);
  auto column = std::move(items_[static_cast<std::size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(column));
  Update(nullptr);
}

// Closes one level of nested batches, and only the outermost one sends the notification. A call
// without a matching BeginUpdate is ignored, so the count can't go negative.
void TDBGridColumnsGx::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) {
    changedWhileUpdating_ = false;
    Update(nullptr);
  }
}

// Replaces the contents with copies of the source's columns in the same order. The batch is closed
// on failure as well, and columns copied up to then remain.
void TDBGridColumnsGx::Assign(const TDBGridColumnsGx& source) {
  BeginUpdate();
  try {
    items_.clear();
    for (const auto& c : source.items_) {
      auto column = NewColumn();
      column->stored_ = c->stored_;
      items_.push_back(std::move(column));
      items_.back()->Assign(*c);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The gate for change reports: null means all columns. Inside a batch, reports are held back and
// merged into the one that EndUpdate sends. While the grid loads, they are dropped.
void TDBGridColumnsGx::Update(TColumnGx* column) {
  if (updateCount_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  if (grid_ && !grid_->Loading()) grid_->ColumnsChanged(column);
}

}  // namespace grid

namespace grid {

// For defaults that alter only the drawing. Refit below is for those that can change the space the
// columns need.
void TColumnDefValuesGx::Repaint() {
  if (grid) grid->InvalidateGrid();
}

void TColumnDefValuesGx::Refit() {
  if (grid) grid->RefitColumns();
}

void TColumnDefValuesGx::SetTitleAlignment(TAlignment value) {
  // Setting the value it already shows still marks it as the grid's own.
  if (Title.alignmentAssigned && Title.alignment == value) return;
  Title.alignment = value;
  Title.alignmentAssigned = true;
  Refit();
}

void TColumnDefValuesGx::SetTitleColor(const QColor& value) {
  // The default needs its own flag because an unset title colour falls back to the grid's fixed
  // colour, not to a stored value.
  if (Title.colorAssigned && Title.color == value) return;
  Title.color = value;
  Title.colorAssigned = true;
  Repaint();
}

void TColumnDefValuesGx::SetTitleEndEllipsis(bool value) {
  if (Title.EndEllipsis == value) return;
  Title.EndEllipsis = value;
  Repaint();
}

void TColumnDefValuesGx::SetTitleOrientation(TTextOrientationGx value) {
  if (Title.Orientation == value) return;
  Title.Orientation = value;
  Refit();
}

void TColumnDefValuesGx::SetAlwaysShowEditButton(bool value) {
  if (AlwaysShowEditButton == value) return;
  AlwaysShowEditButton = value;
  Repaint();
}

void TColumnDefValuesGx::SetEndEllipsis(bool value) {
  if (EndEllipsis == value) return;
  EndEllipsis = value;
  Repaint();
}

void TColumnDefValuesGx::SetLayout(TTextLayout value) {
  if (Layout == value) return;
  Layout = value;
  Repaint();
}

void TColumnDefValuesGx::SetHighlightRequired(bool value) {
  if (HighlightRequired == value) return;
  HighlightRequired = value;
  Repaint();
}

// Title alignment and colour are copied only if the source set them, so the target otherwise keeps
// its own. Values with a setter go through it and cause no redraw when equal. The others are plain
// copies and notify no one.
void TColumnDefValuesGx::Assign(const TColumnDefValuesGx& source) {
  if (source.Title.alignmentAssigned) SetTitleAlignment(source.Title.alignment);
  if (source.Title.colorAssigned) SetTitleColor(source.Title.color);
  SetTitleEndEllipsis(source.Title.EndEllipsis);
  Title.TitleButton = source.Title.TitleButton;
  Title.ToolTips = source.Title.ToolTips;
  SetTitleOrientation(source.Title.Orientation);
  SetAlwaysShowEditButton(source.AlwaysShowEditButton);
  SetEndEllipsis(source.EndEllipsis);
  AutoDropDown = source.AutoDropDown;
  DblClickNextVal = source.DblClickNextVal;
  ToolTips = source.ToolTips;
  DropDownSizing = source.DropDownSizing;
  DropDownShowTitles = source.DropDownShowTitles;
}

}  // namespace grid
