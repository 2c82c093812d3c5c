/*
 * Works out which columns and records of a grid an output covers, and turns footer totals into
 * text. The constructor settles the kind of range and the column list once; ForEachRecord reads
 * the selected rows from the grid's selection each time it runs. It moves the data set's own
 * cursor and does not put it back, so a caller that needs the old record must save it.
 */
#include "grid/output/OutputRangeGx.h"

#include <cmath>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/text/NumberFormat.h"

namespace grid {

TOutputRangeGx::TOutputRangeGx(TCustomDBGridGx& grid, bool whole)
    : grid_(grid), kind_(whole ? gstSelAll : grid.Selection().SelectionType()) {
  TDBGridGxSelection& selection = grid.Selection();
  switch (kind_) {
    case gstSelNon: break;
    case gstSelRectangle: {
      // The visible columns of the rectangle's range; a hidden one inside it is skipped.
      const int from = selection.Rect().GetLeftmostColumn(), to = selection.Rect().GetRightmostColumn();
      for (TColumnGx* c : grid.VisibleColumns()) {
        if (c->Index() >= from && c->Index() <= to) columns_.push_back(c);
      }
      break;
    }
    case gstSelColumns:
      // Whole columns keep the order of the selection's list, with no visibility test.
      for (int i = 0; i < selection.Columns().Count(); ++i) columns_.push_back(selection.Columns().ColumnAt(i));
      break;
    // Whole-grid output and selected records both cover the visible columns.
    default: columns_ = grid.VisibleColumns();
  }
}

void TOutputRangeGx::ForEachRecord(const std::function<void()>& visit) const {
  DataSource* source = grid_.GetDataSource();
  platform::db::DataSet* ds = source ? source->GetDataSet() : nullptr;
  if (!ds || !ds->Active() || kind_ == gstSelNon) return;
  TBookmarkListGx& rows = grid_.Selection().RowList();
  if (kind_ == gstSelRecordBookmarks) {
    for (int i = 0; i < rows.BookmarkCount(); ++i) {
      const QByteArray mark = rows.BookmarkAt(i);
      if (!ds->BookmarkValid(mark)) continue;
      ds->GotoBookmark(mark);
      visit();
    }
    return;
  }
  if (kind_ == gstSelRectangle) {
    TDBGridGxSelectionRect& rect = grid_.Selection().Rect();
    const QByteArray upper = rect.GetUpperRow(), bottom = rect.GetBottomRow();
    if (!ds->BookmarkValid(upper)) return;
    for (ds->GotoBookmark(upper); !ds->Eof(); ds->Next()) {
      visit();
      // The bottom row is compared after its visit, so it is included and a one-row rectangle
      // gives one visit; a bottom row never met lets the walk run to the end.
      if (rows.CompareBookmarks(ds->GetBookmark(), bottom) == 0) break;
    }
    return;
  }
  for (ds->First(); !ds->Eof(); ds->Next()) visit();
}

QString OutputFooterText(const TColumnFooterGx& footer, const Field* field, double value, bool footerFormat) {
  using platform::db::FieldType;
  using platform::text::FormatFloat;
  const bool own = footerFormat && !footer.DisplayFormat().isEmpty();
  // A count needs no field, so it is handled before the null field test that a sum has to pass.
  if (footer.ValueType() == fvtCount) return own ? FormatFloat(footer.DisplayFormat(), value) : platform::text::FloatToStr(value);
  if (footer.ValueType() != fvtSum || !field) return {};
  if (own) return FormatFloat(footer.DisplayFormat(), value);
  const QString format = field->DisplayFormat();
  switch (field->DataType()) {
    case FieldType::Smallint: case FieldType::Integer: case FieldType::Word: case FieldType::AutoInc:
    case FieldType::Largeint:
      // Without a format an integer sum is rounded to a whole number: 41.9999 gives 42.
      return format.isEmpty() ? QString::number(std::llround(value)) : FormatFloat(format, value);
    case FieldType::Float: case FieldType::Currency: case FieldType::BCD: case FieldType::FMTBcd:
      if (!format.isEmpty()) return FormatFloat(format, value);
      if (field->Currency()) return platform::text::MoneyText(value);
      return platform::text::FloatToStr(value);
    default: return {};
  }
}

}  // namespace grid
