// Sub-groups inside a grouped grid keep to their column: ungrouping gives the sub-group's values
// back and every column back under its own heading, and a column dragged while sub-grouped
// takes the sub-headers' record with it, whichever index the program then names.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"
#include "stringgrid/support/HeadingDrag.h"

using namespace stringgrid;
using stringgrid_test::DragHeading;
using stringgrid_test::EditingGrid;

namespace {

const QStringList kHeadings{"书名", "类别", "出版社", "价格"};
const QStringList kBooks[] = {{"三国志", "史书", "中华", "30"}, {"史记", "史书", "中华", "40"},
                              {"水浒传", "小说", "人民", "52"}, {"红楼梦", "小说", "作家", "45"},
                              {"西游记", "小说", "作家", "38"}, {"搜神记", "志怪", "中华", "26"}};

void FillShelf(TProStringGrid& g) {
  g.SetColCount(1 + static_cast<int>(kHeadings.size()));
  g.SetRowCount(1 + static_cast<int>(std::size(kBooks)));
  for (int c = 0; c < kHeadings.size(); ++c) g.WriteCellText(c + 1, 0, kHeadings[c]);
  int row = 1;
  for (const QStringList& b : kBooks) {
    for (int c = 0; c < b.size(); ++c) g.WriteCellText(c + 1, row, b[c]);
    ++row;
  }
  g.SetGridOptions((g.GridOptions() | grid::goColMoving) & ~grid::goEditing);
}

int ColumnOf(const TProStringGrid& g, const QString& heading) {
  for (int c = 0; c < g.ColCount(); ++c) {
    if (g.ReadCellText(c, 0) == heading) return c;
  }
  return -1;
}

// Every book row, its fields under the headings ("-" for a heading not shown), sorted.
QStringList Books(const TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (g.IsNodeRow(r) || g.IsSummaryRow(r)) continue;
    QStringList fields;
    for (const QString& h : kHeadings) {
      const int c = ColumnOf(g, h);
      fields << (c < 0 ? QString("-") : g.ReadCellText(c, r));
    }
    out << fields.join('|');
  }
  out.sort();
  return out;
}

QStringList Expected(bool grouped) {
  QStringList out;
  for (QStringList b : kBooks) {
    if (grouped) b[1] = "-";
    out << b.join('|');
  }
  out.sort();
  return out;
}

}  // namespace

// Grouped on 类别, sub-grouped on 出版社, then a heading dragged or none, the sub-group removed
// by the index named, and ungrouped: every book whole under the headings in their order.
TEST(SubGroupColumns, UngroupingGivesEveryColumnBackWhole) {
  struct Case {
    const char* name;
    const char* drag;      // the heading dragged while sub-grouped, or none
    int to;                // where to
    const char* removeBy;  // RemoveSubGroup before UnGroup: by the column's "new" or "old" index, or none
  } cases[] = {{"UnGroup at once", nullptr, 0, nullptr},
               {"RemoveSubGroup, then UnGroup", nullptr, 0, "new"},
               {"出版社 dragged last, RemoveSubGroup by its new index", "出版社", 3, "new"},
               {"出版社 dragged last, RemoveSubGroup by its old index", "出版社", 3, "old"},
               {"出版社 dragged last, UnGroup at once", "出版社", 3, nullptr},
               {"价格, the sub-titles' column, dragged first", "价格", 1, "new"},
               {"书名 dragged across 出版社", "书名", 3, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingGrid e(5, 7);
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.Group(ColumnOf(g, "类别"));
    const int publisher = ColumnOf(g, "出版社");
    g.SubGroup(publisher);
    ASSERT_EQ(g.GroupedColumn(), 2);  // the group's record stays 类别's
    if (c.drag) {
      DragHeading(g, ColumnOf(g, c.drag), c.to);
      ASSERT_EQ(g.ReadCellText(c.to, 0), c.drag);
    }
    if (c.removeBy) {
      g.RemoveSubGroup(QString(c.removeBy) == "old" ? publisher : ColumnOf(g, "出版社"));
      if (QString(c.removeBy) == "new") {
        EXPECT_EQ(Books(g), Expected(true));
      }
    }
    g.UnGroup();
    EXPECT_EQ(Books(g), Expected(false));
    QStringList headings;
    for (int col = 1; col < g.ColCount(); ++col) headings << g.ReadCellText(col, 0);
    EXPECT_EQ(headings.size(), kHeadings.size());
    for (const QString& h : kHeadings) EXPECT_TRUE(headings.contains(h)) << h.toStdString();
  }
}

// A 出版社 typed over, then grouped on 类别 and sub-grouped on 出版社: the book stands under the
// sub-header of the typed value. Its undo files it under its old value's sub-header: one there
// already (史记 to 三国志's 中华), its own sub-header retitled (搜神记, alone in 志怪), or one made
// for it (水浒传, out of the 作家 it shared). No sub-header is left without a book, every book's own
// 出版社 is its sub-header's, every header counts the books under it, and ungrouped each book has
// its value back.
TEST(SubGroupColumns, AnUndoneBookGoesUnderItsValuesSubHeader) {
  const struct Case {
    const char* title;
    const char* typed;
    const char* was;
    QStringList subHeaders;  // of the book's group, after the undo
  } cases[] = {{"史记", "人民", "中华", {"中华"}},
               {"搜神记", "人民", "中华", {"中华"}},
               {"水浒传", "作家", "人民", {"作家", "人民"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EditingGrid e(5, 7);
    TProStringGrid& g = e.grid;
    FillShelf(g);
    TProGridUndoRedo log;
    g.SetUndoRedo(&log);
    g.SetGridOptions(g.GridOptions() | grid::goEditing);
    int row = -1;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
      if (g.ReadCellText(1, r) == c.title) row = r;
    e.Open(ColumnOf(g, "出版社"), row, edNormal);
    e.Type(QString::fromUtf8(c.typed));
    e.Key(Qt::Key_Return);
    ASSERT_EQ(g.ReadCellText(ColumnOf(g, "出版社"), row), QString::fromUtf8(c.typed));
    g.Group(ColumnOf(g, "类别"));
    const int publisher = ColumnOf(g, "出版社");
    g.SubGroup(publisher);
    ASSERT_TRUE(log.CanUndo());
    log.Undo();
    // Each book under a sub-header, its own 出版社 (where it holds one) the sub-header's; each
    // sub-header over at least one book; the sub-headers of the book's group in order.
    QStringList subHeaders;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
      if (g.IsSummaryRow(r)) continue;
      if (g.IsNodeRow(r)) {
        if (g.RowNodeLevel(r) >= 2) EXPECT_GE(g.NodeSpan(r), 2) << g.ReadCellText(publisher + 1, r).toStdString();
        continue;
      }
      int header = r - 1;
      while (!g.IsNodeRow(header)) --header;
      ASSERT_GE(g.RowNodeLevel(header), 2) << g.ReadCellText(1, r).toStdString();
      const QString own = g.ReadCellText(publisher, r);
      if (!own.isEmpty()) EXPECT_EQ(own, g.ReadCellText(publisher + 1, header)) << g.ReadCellText(1, r).toStdString();
      if (g.ReadCellText(1, r) != c.title) continue;
      int top = header;
      while (!g.IsNodeRow(top) || g.RowNodeLevel(top) >= 2) --top;
      for (int s = top + 1; s < g.RowCount() && !(g.IsNodeRow(s) && g.RowNodeLevel(s) < 2); ++s)
        if (g.IsNodeRow(s)) subHeaders << g.ReadCellText(publisher + 1, s);
    }
    EXPECT_EQ(subHeaders, c.subHeaders);
    // Each header counts the books under it.
    g.Grouping.ShowGroupCount = true;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
      if (!g.IsNodeRow(r)) continue;
      int books = 0;
      for (int b = r + 1; b < r + g.NodeSpan(r); ++b) books += g.IsNodeRow(b) || g.IsSummaryRow(b) ? 0 : 1;
      EXPECT_EQ(g.GroupCountText(r).toStdString(), QString(" (%1)").arg(books).toStdString())
          << "the header of row " << r << " (level " << g.RowNodeLevel(r) << ")";
    }
    g.UnGroup();
    EXPECT_EQ(Books(g), Expected(false));
  }
}
