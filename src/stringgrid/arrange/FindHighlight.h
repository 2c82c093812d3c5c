#pragma once
// The find's highlight as a state of the grid: the text searched, how it is compared, and the
// cells it covers; each text highlighted is a layer of its own, drawn over the others. No cell's text ever holds it: the painter draws it over what a covered cell
// shows, so a value read by any road (hidden or grouped rows too) is the value alone.
#include <QString>
#include <QtGlobal>
#include <unordered_set>
#include <vector>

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
};

// The highlights in the order they were put on. Another text, tag or comparison is a layer of its
// own, so a text highlighted over some cells keeps its marks when another is highlighted elsewhere.
struct FindHighlights {
  std::vector<FindHighlight> layers;

  bool Any() const {
    for (const FindHighlight& h : layers)
      if (h.Any()) return true;
    return false;
  }
  FindHighlight& Begin(const QString& t, const QString& g, bool cs) {
    for (FindHighlight& h : layers)
      if (h.text == t && g.compare(h.tag, Qt::CaseInsensitive) == 0 && cs == h.caseSensitive) return h;
    layers.push_back({t, g, cs});
    return layers.back();
  }
  // Layers that cover nothing any more go.
  void Prune() { std::erase_if(layers, [](const FindHighlight& h) { return !h.Any(); }); }
};

}  // namespace stringgrid
