#pragma once
// The find's highlight as a state of the grid: the text searched, how it is compared, and the
// cells it covers. No cell's text ever holds it: the painter draws it over what a covered cell
// shows, so a value read by any road (hidden or grouped rows too) is the value alone.
#include <QString>
#include <QtGlobal>
#include <unordered_set>

namespace stringgrid {

struct FindHighlight {
  QString text;  // empty: no highlight
  QString tag;
  bool caseSensitive = false;
  // Whole areas, as they stand whenever a cell is drawn: rows shown again, added or typed over
  // later are covered too.
  bool dataCells = false;
  bool fixedCells = false;  // fixed rows and columns, right columns and footers
  // Cells marked one by one (a range), by their lasting names, which follow them wherever their
  // rows and columns go; and cells of the areas above unmarked one by one.
  std::unordered_set<quint64> cells;
  std::unordered_set<quint64> taken;

  bool Any() const { return !text.isEmpty() && (dataCells || fixedCells || !cells.empty()); }
  void Clear() { *this = FindHighlight(); }
  // A highlight of another text, tag or comparison replaces this one.
  void Begin(const QString& t, const QString& g, bool cs) {
    if (t == text && g.compare(tag, Qt::CaseInsensitive) == 0 && cs == caseSensitive) return;
    Clear();
    text = t;
    tag = g;
    caseSensitive = cs;
  }
};

}  // namespace stringgrid
