/*
 * Holds the settings of a column's drop-down list and translates option flags between the list and
 * the grid. Columns, default values and options belong to the host, so their accessors reach
 * through host_ and give null or 0 without one. One table, kPairs, serves both directions of the
 * translation.
 */
#include "grid/ColumnDropDownBoxGx.h"

#include "grid/DBGridGx.h"
#include "grid/PopupDataGridGx.h"

namespace grid {

TColumnDropDownBoxGx::TColumnDropDownBoxGx(IColumnDropDownHost* host) : host_(host) {}

void TColumnDropDownBoxGx::SetListSource(platform::db::DataSource* source) {
  // Setting the same source again stops here, so the host is told only of real changes.
  if (source == ListSource()) return;
  listLink_.SetDataSource(source);
  if (host_) host_->ListSourceAssigned(source);
}

TDBGridColumnsGx* TColumnDropDownBoxGx::Columns() {
  if (!host_) return nullptr;
  // The caller may change the columns through the returned pointer, so asking for them already
  // marks them as customized, and Assign will then copy them.
  columnsCustomized_ = true;
  return host_->DropDownGrid()->Columns();
}

TColumnDefValuesGx* TColumnDropDownBoxGx::ColumnDefValues() {
  return host_ ? &host_->DropDownGrid()->ColumnDefValues() : nullptr;
}

TDBLookupGridGxOptions TColumnDropDownBoxGx::Options() const { return host_ ? host_->DropDownGridOptions() : 0; }

void TColumnDropDownBoxGx::SetOptions(TDBLookupGridGxOptions options) {
  if (host_) host_->SetDropDownGridOptions(options);
}

void TColumnDropDownBoxGx::Assign(const TColumnDropDownBoxGx& source) {
  if (&source == this) return;
  Align = source.Align;
  AutoDrop = source.AutoDrop;
  AutoFitColWidths = source.AutoFitColWidths;
  // A list is made here only when the source has one: a plain box copies no list.
  if (host_ && source.host_ && source.host_->HasDropDownGrid()) {
    TPopupDataGridGx* mine = host_->DropDownGrid();
    mine->ColumnDefValues().Assign(source.host_->DropDownGrid()->ColumnDefValues());
    SetOptions(source.Options());
  }
  if (host_ && source.host_ && source.columnsCustomized_) {
    host_->DropDownGrid()->Columns()->Assign(*source.host_->DropDownGrid()->Columns());
    // When the source's columns are not customized, the branch below clears this box's own, so
    // both end up alike.
    columnsCustomized_ = true;
  } else if (host_ && columnsCustomized_) {
    host_->DropDownGrid()->Columns()->Clear();
    columnsCustomized_ = false;
  }
  Rows = source.Rows;
  Width = source.Width;
  Sizable = source.Sizable;
  ShowTitles = source.ShowTitles;
  UseMultiTitle = source.UseMultiTitle;
  SetListSource(source.ListSource());
}

namespace {
// gx tells which of the two grid option words the grid bit belongs to.
struct OptionPair {
  TDBLookupGridGxOption list;
  unsigned grid;
  bool gx;
};
constexpr OptionPair kPairs[] = {
    {dlgColumnResizeGx, dgColumnResize, false}, {dlgColLinesGx, dgColLines, false},
    {dlgRowLinesGx, dgRowLines, false},         {dlgAutoSortMarkingGx, dghAutoSortMarking, true},
    {dlgMultiSortMarkingGx, dghMultiSortMarking, true}};
}  // namespace

// Only paired bits change. With dlgRowLinesGx alone, dgRowLines is set, dgColumnResize and
// dgColLines are cleared, and the other bits pass through.
unsigned LookupOptionsToGridOptions(TDBLookupGridGxOptions options, unsigned gridOptions) {
  for (const OptionPair& p : kPairs) {
    if (p.gx) continue;
    gridOptions = (options & p.list) ? gridOptions | p.grid : gridOptions & ~p.grid;
  }
  return gridOptions;
}

unsigned LookupOptionsToGridOptionsGx(TDBLookupGridGxOptions options, unsigned gridOptionsGx) {
  for (const OptionPair& p : kPairs) {
    if (!p.gx) continue;
    gridOptionsGx = (options & p.list) ? gridOptionsGx | p.grid : gridOptionsGx & ~p.grid;
  }
  return gridOptionsGx;
}

// Starts from 0, so grid bits without a pair do not show in the result.
TDBLookupGridGxOptions GridOptionsToLookupOptions(unsigned gridOptions, unsigned gridOptionsGx) {
  TDBLookupGridGxOptions out = 0;
  for (const OptionPair& p : kPairs) {
    if ((p.gx ? gridOptionsGx : gridOptions) & p.grid) out |= p.list;
  }
  return out;
}

}  // namespace grid
