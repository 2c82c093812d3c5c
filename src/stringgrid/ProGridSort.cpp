// Sorting with typed comparison and undo, row filtering, finding text, column statistics and
// the footer template.
#include <algorithm>
#include <numeric>

#include "platform/text/Collation.h"
#include "stringgrid/ProFilter.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/PsgHTMLE.h"

namespace stringgrid {

// Chooses one comparison for the pair: as numbers when both texts are of kind 0, 1 or 5 (whole,
// decimal, with exponent), then as dates when both parse, else as text. With a comma as thousand
// separator, "1,200" against "900" compares 1200 with 900 and gives 1.
int TProStringGrid::CompareCells(const QString& a, const QString& b) const {
  const int ka = NumberTextKind(a), kb = NumberTextKind(b);
  const bool na = ka == 0 || ka == 1 || ka == 5, nb = kb == 0 || kb == 1 || kb == 5;
  if (na && nb) {
    const double x = NormalizeNumberText(a).toDouble(), y = NormalizeNumberText(b).toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  QDate da, db;
  if (ParseLocaleDate(a, da) && ParseLocaleDate(b, db)) return da < db ? -1 : (da > db ? 1 : 0);
  return platform::text::PinyinCompare(a, b);
}

// Keeps sortOrigin_ in step with the rows, which UndoSort needs: entry i is the place, counted
// from the first data row, that the row now at i had before the first sort. Rows c, a, b sorted
// ascending leave {1, 2, 0}; sorting them descending after that leaves {0, 2, 1}.
void TProStringGrid::SortByColumn(int col, bool ascending) {
  if (col < 0 || col >= ColCount() || RowCount() <= FixedRows() + 1) return;
  if (editingActive_ && !EndEdit()) return;
  const int first = FixedRows(), n = RowCount() - first;
  // Origins that no longer fit the number of data rows are useless, so the present order becomes
  // the one to return to.
  if (sortOrigin_.size() != static_cast<size_t>(n)) {
    sortOrigin_.resize(static_cast<size_t>(n));
    std::iota(sortOrigin_.begin(), sortOrigin_.end(), 0);
  }
  std::vector<QString> keys(static_cast<size_t>(n));
  // Plain text is taken once per cell before sorting, so markup does not count and the comparisons
  // need not read the grid.
  for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = HtmlToPlainText(ReadCellText(col, first + i)).trimmed();
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // Stable, so rows with equal keys keep their present order and an earlier sort by another column
  // serves as the tie-break.
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    const QString& a = keys[static_cast<size_t>(x)];
    const QString& b = keys[static_cast<size_t>(y)];
    if (a.isEmpty() || b.isEmpty()) return !a.isEmpty() && b.isEmpty();  // blanks last
    const int c = CompareCells(a, b);
    return ascending ? c < 0 : c > 0;
  });
  // The grid is without its rows from here until SetRowsAndHeights, so nothing in between may read
  // cells.
  std::vector<RowCells> rows = std::move(Rows());
  std::vector<int> heights = AllRowHeights();
  std::vector<RowCells> sorted;
  std::vector<int> sortedHeights;
  std::vector<int> origin;
  for (int r = 0; r < first; ++r) {
    sorted.push_back(std::move(rows[static_cast<size_t>(r)]));
    sortedHeights.push_back(heights[static_cast<size_t>(r)]);
  }
  for (int i : order) {
    sorted.push_back(std::move(rows[static_cast<size_t>(first + i)]));
    sortedHeights.push_back(heights[static_cast<size_t>(first + i)]);
    // Carries the old origin along, not i, so several sorts in a row still lead back to the first
    // order.
    origin.push_back(sortOrigin_[static_cast<size_t>(i)]);
  }
  sortOrigin_ = std::move(origin);
  SetRowsAndHeights(std::move(sorted), sortedHeights);
  SortSettings.Column = col;
  SortSettings.Ascending = ascending;
}

// Sends each row back to the place noted in sortOrigin_: with {1, 2, 0} the first data row goes to
// the second place. When the number of data rows has changed, the record is dropped and the rows
// stay as they are.
void TProStringGrid::UndoSort() {
  if (sortOrigin_.empty() || static_cast<int>(sortOrigin_.size()) != RowCount() - FixedRows()) {
    sortOrigin_.clear();
    return;
  }
  const int first = FixedRows();
  std::vector<RowCells> rows = std::move(Rows());
  std::vector<int> heights = AllRowHeights();
  std::vector<RowCells> restored(rows.size());
  std::vector<int> restoredHeights(heights.size());
  for (int r = 0; r < first; ++r) {
    restored[static_cast<size_t>(r)] = std::move(rows[static_cast<size_t>(r)]);
    restoredHeights[static_cast<size_t>(r)] = heights[static_cast<size_t>(r)];
  }
  for (size_t i = 0; i < sortOrigin_.size(); ++i) {
    const size_t to = static_cast<size_t>(first + sortOrigin_[i]);
    restored[to] = std::move(rows[static_cast<size_t>(first) + i]);
    restoredHeights[to] = heights[static_cast<size_t>(first) + i];
  }
  sortOrigin_.clear();
  SetRowsAndHeights(std::move(restored), restoredHeights);
  SortSettings.Column = -1;
}

// With SortSettings.UndoSort on, clicks on one column go ascending, descending, undone and round
// again; with it off the direction flips. Another column starts at ascending.
void TProStringGrid::ClickSort(int col) {
  bool allow = true;
  if (OnCanSort) OnCanSort(this, col, allow);
  if (!allow) return;
  if (SortSettings.Column != col) {
    sortClicks_ = 1;
    SortByColumn(col, true);
    return;
  }
  ++sortClicks_;
  if (SortSettings.UndoSort && sortClicks_ >= 3) {
    sortClicks_ = 0;
    UndoSort();
    return;
  }
  SortByColumn(col, !SortSettings.Ascending);
}

// Folds the conditions from left to right without precedence: A, OR B, AND C gives (A or B) and C.
// The first entry's Operation is ignored, as nothing stands before it. An empty Filter passes the
// row.
bool TProStringGrid::MatchFilterRow(int row) const {
  bool result = true;
  bool first = true;
  for (const TFilterData& f : Filter) {
    QString value = ReadCellText(f.Column, row);
    if (f.Data == fcStripHTML) value = HtmlToPlainText(value);
    if (!f.Prefix.isEmpty() && value.startsWith(f.Prefix)) value.remove(0, f.Prefix.size());
    if (!f.Suffix.isEmpty() && value.endsWith(f.Suffix)) value.chop(f.Suffix.size());
    bool match = false;
    // A condition that throws counts as not matched, so it cannot end the whole filter run.
    try {
      match = MatchFilterCondition(f.Condition, value, f.CaseSensitive);
    } catch (...) {
      match = false;
    }
    if (first) {
      result = match;
      first = false;
      continue;
    }
    switch (f.Operation) {
      case foSHORT:
      case foAND: result = result && match; break;
      case foOR: result = result || match; break;
      case foXOR: result = result != match; break;
      case foNONE: result = match; break;
    }
  }
  return result;
}

void TProStringGrid::ApplyFilter() {
  if (editingActive_ && !EndEdit()) return;
  // Contracted nodes open first, so the hidden rows are the filter's alone and come back in
  // their own order.
  ExpandAll();
  UnHideAllRows();
  // Failing rows are gathered first and hidden in one call, so the row numbers do not shift under
  // the loop.
  std::vector<int> failing;
  for (int r = FixedRows(); r < RowCount(); ++r) {
    if (IsNode(r)) continue;
    if (!MatchFilterRow(r)) failing.push_back(r);
  }
  HideRowList(failing);
  filterActive_ = true;
  SetRow(std::min(Row(), RowCount() - 1));
}

void TProStringGrid::RemoveFilter() {
  UnHideAllRows();
  filterActive_ = false;
}

QPoint TProStringGrid::FindFirst(const QString& text, const TFindParams& params) {
  findText_ = text;
  findParams_ = params;
  findPos_ = QPoint(-1, -1);
  return FindNext();
}

// Steps on from findPos_ before testing, so repeated calls walk from hit to hit. FindFirst sets
// (-1, -1), which makes step begin at the first cell, or at the last when going backward.
QPoint TProStringGrid::FindNext() {
  const int c0 = findParams_.IncludeFixed ? 0 : FixedCols();
  const int r0 = findParams_.IncludeFixed ? 0 : FixedRows();
  const int c1 = ColCount() - 1, r1 = RowCount() - 1;
  if (c1 < c0 || r1 < r0 || findText_.isEmpty()) return {-1, -1};
  const Qt::CaseSensitivity cs = findParams_.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const bool back = findParams_.Backward;
  int c = findPos_.x(), r = findPos_.y();
  // Gives false once the walk leaves the searched area. Row by row over columns 1 to 3, the cell
  // after (3, 2) is (1, 3).
  auto step = [&]() -> bool {
    if (c < 0) {
      c = back ? c1 : c0;
      r = back ? r1 : r0;
      return true;
    }
    if (!findParams_.ColumnWise) {
      c += back ? -1 : 1;
      if (c > c1 || c < c0) {
        c = back ? c1 : c0;
        r += back ? -1 : 1;
      }
    } else {
      r += back ? -1 : 1;
      if (r > r1 || r < r0) {
        r = back ? r1 : r0;
        c += back ? -1 : 1;
      }
    }
    return r >= r0 && r <= r1 && c >= c0 && c <= c1;
  };
  while (step()) {
    const QString text = HtmlToPlainText(ReadCellText(c, r));
    bool hit = false;
    // Wildcards is asked before WholeCell, so with both set the search text is used as a filter
    // condition.
    if (findParams_.Wildcards) hit = MatchFilterCondition(findText_, text, findParams_.CaseSensitive);
    else if (findParams_.WholeCell) hit = text.compare(findText_, cs) == 0;
    else hit = text.contains(findText_, cs);
    if (hit && IsBaseCell(c, r)) {
      findPos_ = QPoint(c, r);
      return findPos_;
    }
  }
  // Past the last cell: no match now, the next search starts over.
  findPos_ = QPoint(-1, -1);
  return findPos_;
}

namespace {

template <class Fn>
void ForColumnValues(const TProStringGrid& g, int col, int fromRow, int toRow, Fn fn) {
  const int shownEnd = g.FloatingFooter.Visible ? g.RowCount() - 1 : g.RowCount();
  for (int r = std::max(0, fromRow); r <= toRow && r < shownEnd; ++r) {
    if (g.IsNode(r) || !g.IsBaseCell(col, r)) continue;
    try {
      fn(g.ReadCellFloat(col, r));
    } catch (const EProGridError&) {
      // Not a number: skipped.
    }
  }
  // A range past the shown rows takes in the hidden ones.
  if (toRow < shownEnd) return;
  for (const TGridItem& item : g.HiddenRowItems()) {
    if (col < 0 || col >= static_cast<int>(item.Items.size())) continue;
    const QString t = NormalizeNumberText(item.Items[static_cast<size_t>(col)].first.trimmed());
    // Text that normalises to nothing or to a lone minus is passed on as 0; anything else must
    // convert as a whole.
    bool ok = t.isEmpty() || t == QLatin1String("-");
    const double v = ok ? 0 : t.toDouble(&ok);
    if (ok) fn(v);
  }
}

}  // namespace

double TProStringGrid::ColumnSum(int col, int fromRow, int toRow) const {
  double sum = 0;
  ForColumnValues(*this, col, fromRow, toRow, [&](double v) { sum += v; });
  return sum;
}

// Divides by the length of the range, not by the number of cells that held a number: 10, a word,
// 20 and 30 give 60 / 4 = 15.
double TProStringGrid::ColumnAvg(int col, int fromRow, int toRow) const {
  if (toRow < fromRow) return 0;
  return ColumnSum(col, fromRow, toRow) / (toRow - fromRow + 1);
}

// A cell that holds no number is skipped, the first one too.
double TProStringGrid::ColumnMin(int col, int fromRow, int toRow) const {
  bool any = false;
  double m = 0;
  ForColumnValues(*this, col, fromRow, toRow, [&](double v) {
    // The first number replaces the starting 0, which would otherwise win over a column of
    // positive values. With no number at all the result is 0.
    m = any ? std::min(m, v) : v;
    any = true;
  });
  return m;
}

double TProStringGrid::ColumnMax(int col, int fromRow, int toRow) const {
  bool any = false;
  double m = 0;
  ForColumnValues(*this, col, fromRow, toRow, [&](double v) {
    m = any ? std::max(m, v) : v;
    any = true;
  });
  return m;
}

void TProStringGrid::CalcFooter(int col) {
  if (!FloatingFooter.Visible || FloatingFooter.FooterStyle != fsFixedLastRow || !FloatingFooter.EnableCalculation) return;
  if (RowCount() - 1 <= FixedRows()) return;
  const int footer = RowCount() - 1;
  const int hidden = FloatingFooter.CalculateHiddenRows ? HiddenRowCount() : 0;
  // Counting the hidden rows pushes the range past the shown ones, which makes ForColumnValues
  // take them in. With 10 rows and 3 hidden, last is 11; with hidden rows left out it is 8, and
  // the shown data ends there.
  const int last = hidden + RowCount() - 2;
  const int from = col < 0 ? 0 : col, to = col < 0 ? ColCount() - 1 : col;
  for (int c = from; c <= to; ++c) {
    const TCellProperties* p = CellPropertiesOrNull(c, footer);
    if (!p || p->CalcKind == 0) continue;
    QString value;
    switch (p->CalcKind & 0x7F) {
      case 1: value = FormatFloat(ColumnSum(c, FixedRows(), last)); break;
      case 2: value = FormatFloat(ColumnAvg(c, FixedRows(), last)); break;
      case 3: value = QString::number(hidden + RowCount() - FixedRows() - 1); break;
      case 4: value = FormatFloat(ColumnMin(c, FixedRows(), last)); break;
      case 5: value = FormatFloat(ColumnMax(c, FixedRows(), last)); break;
      case 7:
        if (OnFooterCalc) OnFooterCalc(this, c, hidden + RowCount() - 1, value);
        break;
      default: continue;
    }
    WriteRawCellText(c, footer, value);
  }
}

// Replaces a marker such as "<#2>" by the raw text of column 2 in the given row. A marker without
// a valid number yields nothing, and an unclosed one drops the rest of the template.
QString TProStringGrid::ExpandFooterTemplate(const QString& templ, int row) const {
  QString out;
  qsizetype i = 0;
  for (;;) {
    const qsizetype p = templ.indexOf(QLatin1String("<#"), i);
    if (p < 0) break;
    out += templ.mid(i, p - i);
    const qsizetype e = templ.indexOf('>', p);
    if (e < 0) {
      i = templ.size();
      break;
    }
    bool ok = false;
    const int col = templ.mid(p + 2, e - p - 2).toInt(&ok);
    if (ok) out += ReadRawCellText(col, row);
    i = e + 1;
  }
  out += templ.mid(i);
  return out;
}

}  // namespace stringgrid
