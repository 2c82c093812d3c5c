#pragma once
// The keys a sort compares cells by: each cell's text, number, date or collation key is read
// once per sort and kept by row, so the n log n comparisons of a sort compare values, not texts.
#include <QByteArray>
#include <QCollatorSortKey>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "stringgrid/ProUtil.h"
#include "stringgrid/arrange/ProFilter.h"
#include "stringgrid/arrange/ProGridGroupSort.h"

namespace stringgrid {

class TProStringGrid;
// One column's keys for the rows of a flat sort.
struct SortRowKeys;

// A merge sort of row numbers: safe with comparisons that are not a strict order (the style of
// an automatic comparison is read from its first row), and rows that compare equal keep their order.
template <class Compare>
void MergeSortRows(std::vector<int>& order, Compare compare) {
  std::vector<int> scratch(order.size());
  for (size_t width = 1; width < order.size(); width *= 2) {
    for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
      const size_t mid = std::min(lo + width, order.size()), hi = std::min(lo + 2 * width, order.size());
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) scratch[k++] = compare(order[j], order[i]) < 0 ? order[j++] : order[i++];
      while (i < mid) scratch[k++] = order[i++];
      while (j < hi) scratch[k++] = order[j++];
    }
    order.swap(scratch);
  }
}

class SortKeys {
 public:
  // Keys for the rows first to last (the rows a sort moves), and for one row outside them.
  SortKeys(TProStringGrid& grid, int first, int last);
  ~SortKeys();
  SortKeys(const SortKeys&) = delete;
  SortKeys& operator=(const SortKeys&) = delete;

  // -1, 0 or 1 for the cells of `col` in two rows, by the grid's sort settings and hooks.
  int Compare(int col, int row1, int row2, TSortDirection direction);
  // The order of the rows sorted on `col` when every row of it compares by one kind of key (a
  // number, a date or time, a text's bytes or collation key): each row's key is taken once into
  // a flat list and the rows are sorted on those. Rows equal on `col` are sorted on the keys of
  // the later columns of a full sort in turn, read for those rows only; where a later column
  // has no one kind of key among them, the whole order is made again with `rest` (the later
  // columns compared two cells at a time), as the merge sort orders such rows. False when `col`
  // itself needs the comparison of two cells each time.
  bool SortOnKeys(int col, TSortDirection direction, int sign, bool full, const std::function<int(int, int)>& rest,
                  std::vector<int>& order, int& compares);

  using RowKeys = SortRowKeys;
  // The keys of `col` for the rows of each range (first, last) inside this one's rows, read in one
  // pass in the order the cells lie in memory, for ranges each sorted by a SortKeys of its own: a
  // pass per range would jump about memory once rows are sorted. Empty when the column's style
  // has no key of its own.
  std::vector<std::shared_ptr<RowKeys>> ReadRangeKeys(int col, const std::vector<std::pair<int, int>>& ranges);
  // Keys of `col` read beforehand for exactly this one's rows: SortOnKeys takes them instead of reading.
  void UseKeys(int col, std::shared_ptr<RowKeys> keys);

 private:
  struct Column;
  Column& ColumnOf(int col);
  size_t Slot(int row) const;
  QString ReadText(const Column& c, int row) const;
  // `bare`: the cell is known to have no properties object.
  TSortStyle AutoStyleOf(const Column& c, int row, const QString& text, bool bare) const;
  const QString& Text(Column& c, int row);
  TSortStyle AutoStyle(Column& c, int row);
  bool NumberForm(Column& c, int row);
  bool Blank(Column& c, int row);
  const QByteArray& Bytes(Column& c, int row);
  const QByteArray& UpperBytes(Column& c, int row);
  const QByteArray& HtmlBytes(Column& c, int row);
  std::optional<double> Number(Column& c, int row);
  double Date(Column& c, int row);
  double ShortDate(Column& c, int row);
  double Time(Column& c, int row);
  int PinyinCompare(Column& c, int row1, int row2);
  // The keys of `col` for the rows whose slots are marked in `wanted` (all rows when empty), read
  // in row order, each by the style its comparison resolves to.
  void ReadRowKeys(Column& c, const std::vector<char>& wanted, RowKeys& keys);
  // A row's key of `c` into `slot` of `keys`, by the style its comparison resolves to.
  void ReadKey(const Column& c, int row, const QString& text, bool bare, RowKeys& keys, size_t slot);

  TProStringGrid& grid_;
  int first_, last_;
  TextLocale locale_;
  TDateOrder dates_;
  QChar timeSep_;
  std::vector<std::unique_ptr<Column>> columns_;  // by column, made when first compared
  int givenCol_ = -1;
  std::shared_ptr<RowKeys> given_;  // UseKeys
};

}  // namespace stringgrid
