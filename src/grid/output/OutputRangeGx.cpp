#include "grid/output/OutputRangeGx.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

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
      for (int i = 0; i < selection.Columns().Count(); ++i) columns_.push_back(selection.Columns().ColumnAt(i));
      break;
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
      if (rows.CompareBookmarks(ds->GetBookmark(), bottom) == 0) break;
    }
    return;
  }
  for (ds->First(); !ds->Eof(); ds->Next()) visit();
}

}  // namespace grid
