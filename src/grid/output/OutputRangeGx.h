#pragma once
// What an export or a print covers: the whole grid, or the grid's selection (selected records,
// a rectangle of cells or whole columns).
#include <functional>
#include <vector>

#include "grid/DBGridGx.h"

namespace grid {

class TOutputRangeGx {
 public:
  // `whole` covers every visible column and every record whatever is selected.
  TOutputRangeGx(TCustomDBGridGx& grid, bool whole);

  // Nothing is selected: there is nothing to output.
  bool Empty() const { return kind_ == gstSelNon; }
  const std::vector<TColumnGx*>& Columns() const { return columns_; }
  // Positions the grid's data set on each covered record in turn and calls `visit`.
  void ForEachRecord(const std::function<void()>& visit) const;

 private:
  TCustomDBGridGx& grid_;
  TDBGridGxSelectionType kind_;
  std::vector<TColumnGx*> columns_;
};

// The text of a sum or count footer over output records (`value` is the plain sum or count);
// `footerFormat` lets the footer's own DisplayFormat win, as printing does.
QString OutputFooterText(const TColumnFooterGx& footer, const Field* field, double value, bool footerFormat);

}  // namespace grid
