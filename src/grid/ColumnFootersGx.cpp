/*
 * Holds the look and content of a column's footer cells and keeps each aggregate footer's
 * definition in the grid's sum list in step with it. Alignment, color, font and tool tips carry a
 * bit in assigned_; while it is clear, the getter derives the value from the field, grid or
 * column. Changing the value type or field name goes through the column's UpdateFooterSums before
 * the repaint. The sum list belongs to the grid, so a definition can be made or deleted only while
 * the column has one.
 */
#include "grid/ColumnFootersGx.h"

#include "grid/DBGridGx.h"
#include "grid/GxSumLst.h"
#include "platform/db/Field.h"

namespace grid {

namespace {

// Right is tested before center, and a missing field or any other flag gives left.
TAlignment AlignmentOfField(const Field* f) {
  if (!f) return taLeftJustify;
  if (f->Alignment() & Qt::AlignRight) return taRightJustify;
  if (f->Alignment() & Qt::AlignHCenter) return taCenter;
  return taLeftJustify;
}

}  // namespace

TColumnFooterGx::TColumnFooterGx(TColumnGx* column) : column_(column) {}

TColumnFooterGx::~TColumnFooterGx() { DropSumDefinition(); }

void TColumnFooterGx::Changed(bool allColumns) {
  if (column_) column_->Changed(allColumns);
}

TAlignment TColumnFooterGx::Alignment() const {
  if (assigned_ & kAlignment) return alignment_;
  return AlignmentOfField(column_ ? column_->BoundField() : nullptr);
}

void TColumnFooterGx::SetAlignment(TAlignment value) {
  // The first call counts even when the value equals the stored one: setting left on a new footer
  // fixes it there, and it no longer follows the field.
  if ((assigned_ & kAlignment) && value == alignment_) return;
  alignment_ = value;
  assigned_ |= kAlignment;
  Changed();
}

QColor TColumnFooterGx::Color() const {
  if (assigned_ & kColor) return color_;
  TCustomDBGridGx* grid = column_ ? column_->OwnerGrid() : nullptr;
  return grid ? grid->FooterColor() : QColor(Qt::white);
}

void TColumnFooterGx::SetColor(const QColor& value) {
  if ((assigned_ & kColor) && value == color_) return;
  color_ = value;
  assigned_ |= kColor;
  Changed();
}

// Falls back from the footer's own font to the grid's footer font, then to the column's font when
// there is no grid.
CellFont TColumnFooterGx::Font() const {
  if (assigned_ & kFont) return font_;
  TCustomDBGridGx* grid = column_ ? column_->OwnerGrid() : nullptr;
  if (grid) return grid->FooterFont();
  return column_ ? column_->Font() : CellFont{};
}

void TColumnFooterGx::SetFont(const CellFont& value) {
  font_ = value;
  assigned_ |= kFont;
  // A font change is reported for all columns, unlike the other setters here, which report only
  // this one.
  Changed(true);
}

bool TColumnFooterGx::ToolTips() const {
  if (assigned_ & kToolTips) return toolTips_;
  TCustomDBGridGx* grid = column_ ? column_->OwnerGrid() : nullptr;
  return grid ? grid->ColumnDefValues().Footer.ToolTips : false;
}

void TColumnFooterGx::SetToolTips(bool value) {
  toolTips_ = value;
  assigned_ |= kToolTips;
}

void TColumnFooterGx::SetDisplayFormat(const QString& value) {
  if (value == displayFormat_) return;
  displayFormat_ = value;
  Changed();
}

void TColumnFooterGx::SetEndEllipsis(bool value) {
  endEllipsis_ = value;
  Changed();
}

void TColumnFooterGx::SetFieldName(const QString& value) {
  fieldName_ = value;
  if (column_) column_->UpdateFooterSums();
  Changed();
}

void TColumnFooterGx::SetValue(const QString& value) {
  value_ = value;
  Changed();
}

void TColumnFooterGx::SetValueType(TFooterValueType value) {
  if (value == valueType_) return;
  valueType_ = value;
  if (column_) column_->UpdateFooterSums();
  Changed();
}

void TColumnFooterGx::SetWordWrap(bool value) {
  wordWrap_ = value;
  Changed();
}

void TColumnFooterGx::Assign(const TColumnFooterGx& source) {
  if (&source == this) return;
  // Alignment, color and font are copied only where the source has its own. An inherited value is
  // skipped and leaves this footer's setting untouched.
  if (source.assigned_ & kAlignment) SetAlignment(source.alignment_);
  if (source.assigned_ & kColor) SetColor(source.color_);
  if (source.assigned_ & kFont) SetFont(source.font_);
  SetEndEllipsis(source.endEllipsis_);
  SetValueType(source.valueType_);
  SetFieldName(source.fieldName_);
  SetValue(source.value_);
  SetWordWrap(source.wordWrap_);
  SetDisplayFormat(source.displayFormat_);
  SetToolTips(source.ToolTips());
}

void TColumnFooterGx::ResetToDefaults() {
  // Read before the bits are cleared, because losing an own font needs the wider notification that
  // SetFont uses.
  const bool fontWasAssigned = assigned_ & kFont;
  assigned_ = 0;
  Changed(fontWasAssigned);
}

void TColumnFooterGx::UpdateSumDefinition() {
  TCustomDBGridGx* grid = column_ ? column_->OwnerGrid() : nullptr;
  if (!grid) return;
  TDBSumCollection& sums = grid->SumList()->Sums();
  if (valueType_ == fvtSum || valueType_ == fvtAvg || valueType_ == fvtCount) {
    // One recount for the whole change.
    sums.BeginUpdate();
    try {
      // An existing definition is reused, so a change from sum to average keeps the same object.
      if (!sum_) sum_ = sums.Add();
      if (valueType_ == fvtCount) {
        // A count needs no field, so a name left from an earlier sum is cleared. Sums and averages
        // use the footer's field or, if that is empty, the column's.
        sum_->SetGroupOperation(goCount);
        sum_->SetFieldName(QString());
      } else {
        sum_->SetGroupOperation(valueType_ == fvtSum ? goSum : goAvg);
        sum_->SetFieldName(fieldName_.isEmpty() ? column_->FieldName() : fieldName_);
      }
    } catch (...) {
      // BeginUpdate must be matched on the failing path too, or the sum list would stay in its
      // updating state.
      sums.EndUpdate();
      throw;
    }
    sums.EndUpdate();
  } else {
    DropSumDefinition();
  }
}

void TColumnFooterGx::DropSumDefinition() {
  if (!sum_) return;
  TCustomDBGridGx* grid = column_ ? column_->OwnerGrid() : nullptr;
  TDBSum* sum = sum_;
  // The member is cleared before Delete runs, so nothing reached from there can get the dying
  // definition through SumDefinition.
  sum_ = nullptr;
  if (grid) grid->SumList()->Sums().Delete(sum);
}

// The footers are held by pointer, so the returned one stays valid as the list grows, until Delete
// or Clear removes it.
TColumnFooterGx* TColumnFootersGx::Add() {
  items_.push_back(std::make_unique<TColumnFooterGx>(column_));
  if (TCustomDBGridGx* grid = column_->OwnerGrid()) grid->InvalidateFooters();
  return items_.back().get();
}

void TColumnFootersGx::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Erasing destroys the footer, and its destructor removes its definition from the sum list. An
  // index out of range was ignored above.
  items_.erase(items_.begin() + index);
  if (TCustomDBGridGx* grid = column_->OwnerGrid()) grid->InvalidateFooters();
}

void TColumnFootersGx::Clear() {
  if (items_.empty()) return;
  items_.clear();
  if (TCustomDBGridGx* grid = column_->OwnerGrid()) grid->InvalidateFooters();
}

}  // namespace grid
