#pragma once
// A shelf of eight books in a shown grid, for the tests that follow books through the grid's
// operations: its headings, the books, and reading books back by title, heading and group.
#include <QStringList>
#include <QTest>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

namespace stringgrid_test {

inline const char* const kHeadings[] = {"书名", "价格", "类别", "出版社", "备注"};
inline const char* const kShelf[][5] = {
    {"红楼梦", "45", "小说", "人民", "甲"}, {"西游记", "38", "小说", "中华", "乙"}, {"水浒传", "52", "小说", "人民", "丙"},
    {"三国志", "60", "史书", "中华", "丁"}, {"史记", "19", "史书", "中华", "戊"},   {"聊斋", "26", "志怪", "人民", "己"},
    {"搜神记", "33", "志怪", "中华", "庚"}, {"镜花缘", "71", "志怪", "人民", "辛"}};

// The eight books under their five headings, not editable; `footer` adds the floating footer's row
// totalling 价格.
inline void FillShelf(stringgrid::TProStringGrid& g, bool footer = false) {
  g.resize(760, 520);
  g.SetColCount(6);
  g.SetRowCount(1 + static_cast<int>(std::size(kShelf)) + (footer ? 1 : 0));
  for (int c = 0; c < 5; ++c) g.WriteCellText(c + 1, 0, kHeadings[c]);
  for (int r = 0; r < static_cast<int>(std::size(kShelf)); ++r) {
    for (int c = 0; c < 5; ++c) g.WriteCellText(c + 1, r + 1, kShelf[r][c]);
  }
  g.SetGridOptions(g.GridOptions() & ~grid::goEditing);
  if (footer) {
    g.FloatingFooter.CalculateHiddenRows = false;
    g.FloatingFooter.SetVisible(true);
    g.GetCellProperties(2, g.RowCount() - 1)->CalcKind = 1;
    g.RecalcFooter();
  }
}

inline int ColOf(const stringgrid::TProStringGrid& g, const QString& heading) {
  for (int c = 0; c < g.ColCount(); ++c) {
    if (g.ReadCellText(c, 0) == heading) return c;
  }
  return -1;
}

inline bool IsBook(const stringgrid::TProStringGrid& g, int row) {
  return !g.IsNodeRow(row) && !g.IsSummaryRow(row) && row < g.DataRowEnd();
}

inline QString TitleAt(const stringgrid::TProStringGrid& g, int row) { return g.ReadCellText(ColOf(g, "书名"), row); }

inline std::string S(const QString& text) { return text.toStdString(); }

inline int RowOf(const stringgrid::TProStringGrid& g, const QString& title) {
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (IsBook(g, r) && TitleAt(g, r) == title) return r;
  }
  return -1;
}

inline int HeaderOf(const stringgrid::TProStringGrid& g, const QString& title) {
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (g.IsNodeRow(r) && g.ReadCellText(1, r) == title) return r;
  }
  return -1;
}

// The titles of the books shown, top down.
inline std::string Titles(const stringgrid::TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    if (IsBook(g, r)) out << TitleAt(g, r);
  }
  return out.join(',').toStdString();
}

inline std::string Sorted(const char* titles) {
  QStringList list = QString(titles).split(',');
  list.sort();
  return list.join(',').toStdString();
}

inline void Click(stringgrid::TProStringGrid& g, int col, int row, Qt::KeyboardModifiers mods = {}) {
  QTest::mouseClick(g.viewport(), Qt::LeftButton, mods, g.UnclippedCellRect(col, row).center());
}

// The shelf in a shown grid, with the clipboard keys and an undo log; `editing` lets its cells be
// edited.
struct ShelfGrid {
  explicit ShelfGrid(bool editing, bool footer = false) {
    FillShelf(g, footer);
    if (editing) g.SetGridOptions(g.GridOptions() | grid::goEditing);
    g.Navigation.AllowClipboardShortCuts = true;
    g.SetUndoRedo(&log);
  }
  EditingGrid e;
  stringgrid::TProStringGrid& g = e.grid;
  stringgrid::TProGridUndoRedo log;
};

// The titles of the group headers, top down.
inline std::string Headers(const stringgrid::TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    if (g.IsNodeRow(r) && g.RowNodeLevel(r) <= 1) out << g.ReadCellText(1, r);
  }
  return out.join(',').toStdString();
}

// Every book, ungrouped and shown, with its five cells, in the order of their titles.
inline std::string EveryBookWhole(stringgrid::TProStringGrid& g) {
  g.ExpandAll();
  g.UnGroup();
  g.SetFilterActive(false);
  g.UnHideAllRows();
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    QStringList cells;
    for (const char* h : kHeadings) cells << g.ReadCellText(ColOf(g, h), r);
    out << cells.join(':');
  }
  out.sort();
  return out.join(',').toStdString();
}

// The shelf's books as EveryBookWhole gives them.
inline std::string Shelf() {
  QStringList out;
  for (const auto& b : kShelf) out << QStringList{b[0], b[1], b[2], b[3], b[4]}.join(':');
  out.sort();
  return out.join(',').toStdString();
}

inline void FilterOn(stringgrid::TProStringGrid& g, const char* heading, const char* condition) {
  stringgrid::TFilterData f;
  f.Column = ColOf(g, heading);
  f.Condition = condition;
  g.Filter = {f};
  g.SetFilterActive(true);
}

}  // namespace stringgrid_test
