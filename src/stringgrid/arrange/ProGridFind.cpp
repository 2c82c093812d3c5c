// Row filtering, finding text cell by cell, the find's highlight of the matches and the redraw
// lock the bulk operations run under.
#include <algorithm>
#include <cmath>

#include "stringgrid/arrange/ProFilter.h"
#include "stringgrid/CurrentCellKeeper.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"
#include "stringgrid/io/RichText.h"

namespace stringgrid {

// ---- redraw lock ----

void TProStringGrid::SuspendRedraw() {
  if (redrawLock_++ == 0) viewport()->setUpdatesEnabled(false);
}

void TProStringGrid::ResumeRedraw() {
  if (redrawLock_ == 0) return;
  if (--redrawLock_ == 0) {
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
  }
}

// ---- filtering ----

bool TProStringGrid::MatchFilterRow(int row) const {
  bool result = true;
  const TFilter& filter = Filter;
  for (size_t i = 0; i < filter.size(); ++i) {
    const TFilterData& f = filter[i];
    QString value;
    const TFilterCells source = f.Data;
    if (f.Column < 0 && GroupedColumn() > 0) {
      value = GroupValueOf(row);
      if (source == fcStripHTML) value = HtmlToPlainText(value);
    } else {
      switch (source) {
        case fcVirtual: value = ReadCellText(f.Column, row); break;
        case fcNormal: value = ReadRawCellText(f.Column, row); break;
        case fcStripHTML: value = HtmlToPlainText(ReadCellText(f.Column, row)); break;
        case fcCalculated: value = GetFormulaText(f.Column, row); break;
      }
      // A sub-grouped column's value stands in its sub-header while the row's cell is emptied.
      if (value.isEmpty()) value = SubGroupedValue(f.Column, row);
    }
    // Only a text that starts with the wide form's mark is in that form.
    if (value.startsWith(QLatin1String("|\\"))) value = CellTextToWide(value);
    if (!f.Prefix.isEmpty() && value.startsWith(f.Prefix)) value.remove(0, f.Prefix.size());
    if (!f.Suffix.isEmpty() && value.indexOf(f.Suffix) == value.size() - f.Suffix.size()) value.chop(f.Suffix.size());
    bool match = false;
    try {
      if (i < preparedFilter_.size() && preparedFilter_[i].IsFor(f.Condition, f.CaseSensitive))
        match = preparedFilter_[i].Matches(value);
      else
        match = MatchFilterCondition(f.Condition, value, f.CaseSensitive);
    } catch (...) {
      match = false;
    }
    const TFilterOperation operation = f.Operation;
    switch (operation) {
      case foSHORT: result = match; break;
      case foNONE: result = match; break;
      case foAND: result = result && match; break;
      case foXOR: result = result != match; break;
      case foOR: result = result || match; break;
    }
    if (operation == foSHORT && !result) break;
  }
  if (OnCustomFilter) OnCustomFilter(const_cast<TProStringGrid*>(this), row, result);
  return result;
}

bool TProStringGrid::FailsFilter(int row) const {
  // Group headers and summaries hold no data of their own.
  const TCellGraphic* g = GetGraphicOfCell(0, row);
  const bool dataRow = !g || (g->CellType != ctNode && g->CellType != ctSummary);
  return dataRow && !MatchFilterRow(row);
}

TProStringGrid::PreparedFilterRun TProStringGrid::PrepareFilter() {
  if (!preparedFilter_.empty()) return {};
  groupValueAt_.first = -1;
  const TextLocale loc = TextLocale::Current();
  for (const TFilterData& f : Filter) preparedFilter_.emplace_back(f.Condition, f.CaseSensitive, loc);
  return {&preparedFilter_};
}

void TProStringGrid::HideFilteredRows(int from, int to) {
  if (!FilterActive()) return;
  const PreparedFilterRun prepared = PrepareFilter();
  std::vector<int> failing;
  for (int r = std::max(from, FixedRows()); r < std::min(to, DataRowEnd()); ++r) {
    if (FailsFilter(r)) failing.push_back(RealRowIndex(r));
  }
  if (!failing.empty()) HideRealList(failing, false);
}

void TProStringGrid::ApplyFilter() {
  // The current cell stays on its book, or, left out, goes to the nearest row shown above it;
  // the selection is the current cell again.
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Collapse);
  preparedFilter_.clear();
  const PreparedFilterRun prepared = PrepareFilter();
  std::vector<int> failing;
  const int first = FixedRows(), end = DataRowEnd();
  const int total = end - first;
  for (int r = first; r < end; ++r) {
    if (FailsFilter(r)) failing.push_back(RealRowIndex(r));
    if (OnFilterProgress && total > 0) OnFilterProgress(this, static_cast<int>(std::lround(100.0 * (r - first + 1) / total)));
  }
  HideRealList(failing, false);
  if (OnFilterProgress) OnFilterProgress(this, total > 0 ? 100 : 0);
}

void TProStringGrid::SetFilterActive(bool on) {
  if (on != FilterActive()) {
    if (editingActive_ && !EndEdit()) return;
    filterActive_ = on;
    if (on) {
      filterFixedRows_ = FixedRows();
      SuspendRedraw();
      try {
        ApplyFilter();
      } catch (...) {
        ResumeRedraw();
        throw;
      }
      ResumeRedraw();
    } else {
      // Every row is back: nodes hidden by a contraction show as expanded again.
      CurrentCellKeeper keep(*this, CurrentCellKeeper::Collapse);
      ShowEveryRow();
      if (FixedRows() != filterFixedRows_ && filterFixedRows_ < RowCount()) SetFixedRows(filterFixedRows_);
      RestoreSelection();
    }
  }
  UpdateFooterCalc(-1);
}

// ---- finding ----

namespace {

QString UpperText(const QString& t) { return t.toUpper(); }

}  // namespace

bool TProStringGrid::MatchCell(int col, int row) const {
  if (findingShown_ && IsPasswordCellQuery(col, row)) return false;
  const TFindFlags f = findFlags_;
  QString text;
  if (f & FindHiddenRows) {
    // Real rows: a hidden row is read from its kept cells.
    const auto it = std::find_if(hiddenRows_.begin(), hiddenRows_.end(), [&](const TGridItem& i) { return i.Idx == row; });
    if (it != hiddenRows_.end()) {
      if (col >= 0 && col < static_cast<int>(it->Items.size())) text = it->Items[static_cast<size_t>(col)].text;
    } else {
      text = ReadCellText(col, DisplRowIndex(row));
    }
  } else {
    text = ReadCellText(col, row);
  }
  if (f & FindIgnoreTags) text = HtmlToPlainText(text);
  if (f & FindWildcards) {
    try {
      return MatchFilterCondition(findText_, text, f & FindMatchCase);
    } catch (...) {
      return false;
    }
  }
  QString sought = findText_;
  if (!(f & FindMatchCase)) {
    text = UpperText(text);
    sought = UpperText(sought);
  }
  if (sought == QLatin1String("\"\"")) return text.isEmpty();
  const qsizetype p = text.indexOf(sought);
  bool hit = (f & FindMatchStart) ? p == 0 : p >= 0;
  if (hit && (f & FindWholeCell)) hit = text == sought;
  return hit;
}

void TProStringGrid::FindCell(const QPoint& start, const QString& text, QPoint& found, TFindFlags flags) {
  findText_ = text;
  findFlags_ = flags;
  found = QPoint(-1, -1);
  FindProgress(-1);
  int c0 = FixedCols(), c1 = ColCount() - fixedRightCols_ - 1;
  int r0 = FixedRows(), r1 = DataRowEnd() - 1;
  if (flags & FindFixedCells) {
    c0 = 0;
    c1 = ColCount() - 1;
    r0 = 0;
    r1 = RowCount() - 1;
  }
  if (flags & FindInSelection) {
    const QRect s = Selection();
    c0 = s.left();
    c1 = s.right();
    r0 = s.top();
    r1 = s.bottom();
  }
  if (flags & FindHiddenCols) c1 += HiddenColCount();
  if (flags & FindHiddenRows) r1 += HiddenRowCount();
  if (flags & FindCurrentRowOnly) r0 = r1 = Row();
  if (flags & FindGivenRow) r0 = r1 = SearchRow;
  if (flags & FindCurrentColOnly) c0 = c1 = Col();
  if (flags & FindSearchColumn) c0 = c1 = SearchColumn;
  const bool nothing = ColCount() <= FixedCols() || RowCount() <= FixedRows() || ColCount() == 0 || RowCount() == 0 ||
                       c1 < c0 || r1 < r0 || c0 < 0 || r0 < 0 || text.isEmpty();
  if (nothing) {
    FindProgress(-1);
    return;
  }
  const bool rowWise = flags & FindRowWise, back = flags & FindBackward;
  const long long nc = c1 - c0 + 1, nr = r1 - r0 + 1, total = nc * nr;
  auto cellAt = [&](long long i) {
    return rowWise ? QPoint(static_cast<int>(c0 + i % nc), static_cast<int>(r0 + i / nc))
                   : QPoint(static_cast<int>(c0 + i / nr), static_cast<int>(r0 + i % nr));
  };
  long long i;
  if (start == QPoint(-1, -1)) {
    i = back ? total - 1 : 0;
  } else {
    const long long sc = std::clamp<long long>(start.x(), c0, c1) - c0;
    const long long sr = std::clamp<long long>(start.y(), r0, r1) - r0;
    i = (rowWise ? sr * nc + sc : sc * nr + sr) + (back ? -1 : 1);
  }
  for (; i >= 0 && i < total; i += back ? -1 : 1) {
    const QPoint cell = cellAt(i);
    FindProgress(cell.y());
    if (!MatchCell(cell.x(), cell.y())) continue;
    found = cell;
    break;
  }
  findPos_ = found;
  if (found.x() >= 0 && (flags & FindGotoCell)) {
    int row = found.y();
    if (flags & FindHiddenRows) {
      if (IsHiddenRow(row)) {
        // Open the closed nodes the row lies in until it shows; a node above that does not hold
        // it stays as the user left it.
        for (int guard = 0; IsHiddenRow(row) && guard < RowCount() + HiddenRowCount(); ++guard) {
          const int node = DisplRowIndex(row) - 1;
          if (node < FixedRows() || !IsContractedNode(node) || RealRowIndex(node) + NodeSpan(node) <= row) break;
          ExpandNode(node);
        }
      }
      // A row still hidden (by the program or the filter) is found, but no other row is made current.
      row = IsHiddenRow(row) ? -1 : DisplRowIndex(row);
    }
    if (row >= 0 && row < RowCount() && found.x() < ColCount()) FocusCell(found.x(), row);
  }
  FindProgress(-1);
}

QPoint TProStringGrid::FindFirst(const QString& text, TFindFlags flags) {
  FindCell(QPoint(-1, -1), text, findPos_, flags);
  return findPos_;
}

QPoint TProStringGrid::FindNext() {
  const QPoint start = findPos_;
  FindCell(start, findText_, findPos_, findFlags_);
  return findPos_;
}

// ---- the find's highlight ----

namespace {

// The data cells the highlight of the data area covers (the footers and right columns stay out).
bool InDataArea(const TProStringGrid& g, int col, int row) {
  return col >= g.FixedCols() && col < g.ColCount() - g.FixedRightCols() && row >= g.FixedRows() && row < g.DataRowEnd();
}

}  // namespace

void TProStringGrid::MarkTextInGrid(bool allCells, bool caseSensitive, const QString& text) {
  if (text.isEmpty()) return;
  FindHighlight& h = highlight_.Begin(text, QStringLiteral("HI"), caseSensitive);
  h.dataCells = true;
  h.fixedCells = h.fixedCells || allCells;
  // The cells unmarked one by one in the area are covered again; fixed ones stay as they were.
  if (allCells) {
    h.taken.clear();
  } else if (!h.taken.empty()) {
    const std::unordered_set<quint64> fixed = FixedCellNames();
    std::erase_if(h.taken, [&](quint64 id) { return !fixed.count(id); });
  }
  viewport()->update();
}

void TProStringGrid::UnmarkTextInGrid(bool allCells) {
  // Every highlight's marks go from the area, those of rows hidden now too; the fixed cells stay
  // as they were unless every cell is asked for.
  const std::unordered_set<quint64> fixed = allCells ? std::unordered_set<quint64>() : FixedCellNames();
  for (FindHighlight& h : highlight_.layers) {
    h.dataCells = false;
    if (allCells) h.fixedCells = false;
    std::erase_if(h.cells, [&](quint64 id) { return !fixed.count(id); });
    std::erase_if(h.taken, [&](quint64 id) { return !fixed.count(id); });
  }
  highlight_.Prune();
  viewport()->update();
}

std::unordered_set<quint64> TProStringGrid::FixedCellNames() const {
  std::unordered_set<quint64> names;
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c)
      if (const Cell* cell = CellAt(c, r); cell && cell->id != 0 && !InDataArea(*this, c, r)) names.insert(cell->id);
  return names;
}

void TProStringGrid::MarkTextInRange(const QString& text, const QString& tag, int toRow, int toCol, int fromRow,
                                     int fromCol, bool caseSensitive) {
  if (text.isEmpty()) return;
  FindHighlight& h = highlight_.Begin(text, tag, caseSensitive);
  for (int r = std::max(fromRow, 0); r <= std::min(toRow, RowCount() - 1); ++r) {
    for (int c = std::max(fromCol, 0); c <= std::min(toCol, ColCount() - 1); ++c) {
      const quint64 id = CellIdentity(c, r);  // a merged cell's is its area's
      h.cells.insert(id);
      h.taken.erase(id);
    }
  }
  viewport()->update();
}

void TProStringGrid::UnmarkTextInRange(const QString& tag, int toRow, int toCol, int fromRow, int fromCol) {
  for (FindHighlight& h : highlight_.layers) {
    if (tag.compare(h.tag, Qt::CaseInsensitive) != 0) continue;
    for (int r = std::max(fromRow, 0); r <= std::min(toRow, RowCount() - 1); ++r) {
      for (int c = std::max(fromCol, 0); c <= std::min(toCol, ColCount() - 1); ++c) {
        const QPoint b = BaseCell(c, r);
        const bool area = InDataArea(*this, b.x(), b.y()) ? h.dataCells : h.fixedCells;
        const Cell* cell = CellAt(b.x(), b.y());
        if (!area && (!cell || cell->id == 0)) continue;
        const quint64 id = CellIdentity(b.x(), b.y());
        h.cells.erase(id);
        if (area) h.taken.insert(id);
      }
    }
  }
  highlight_.Prune();
  viewport()->update();
}

bool TProStringGrid::HighlightCovers(const FindHighlight& h, int col, int row) const {
  const Cell* cell = CellAt(col, row);
  const quint64 id = cell ? cell->id : 0;
  if (id != 0 && h.cells.count(id)) return true;
  if (!(InDataArea(*this, col, row) ? h.dataCells : h.fixedCells)) return false;
  return id == 0 || !h.taken.count(id);
}

QString TProStringGrid::HighlightMarkup(int col, int row, const QString& shown) const {
  if (!highlight_.Any() || shown.isEmpty() || IsRichText(shown)) return {};
  // A masked cell shows mask characters only: marks would lengthen them where the text matches.
  const QPoint b = BaseCell(col, row);
  if (IsPasswordCellQuery(col, row) || IsPasswordCellQuery(b.x(), b.y())) return {};
  // Each highlight covering the cell marks what it shows, over the marks of those before it.
  QString marked = shown;
  bool markup = EnableHTML && DetectCellTextKind(shown, true) == ctkHtml;
  for (const FindHighlight& h : highlight_.layers) {
    if (!h.Any() || !HighlightCovers(h, b.x(), b.y())) continue;
    const QString next = WrapMatchesInTag(marked, markup, h.text, h.tag, h.caseSensitive);
    if (next == marked) continue;
    marked = next;
    markup = true;
  }
  return marked == shown ? QString() : marked;
}

QString TProStringGrid::DrawnCellText(int col, int row) const {
  QString text;
  GetDisplayText(col, row, text);
  text = ScreenText(col, row, text);
  const QString marked = HighlightMarkup(col, row, text);
  return marked.isNull() ? text : marked;
}

}  // namespace stringgrid
