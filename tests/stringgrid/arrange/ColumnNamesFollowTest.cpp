// What the program names a column by its index (a filter's items, the sort mark and the sort
// index, the unsortable and the merged columns, the footer's preview column, the search bar's
// column, the stretched column, the group headers' titles) stays on its column when columns are
// inserted, taken out, dragged by their headers, grouped and ungrouped: the next header click,
// filter, search or footer acts on the same column as before.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <map>

#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/support/HeadingDrag.h"

using namespace stringgrid;

namespace {

struct Book {
  const char* title;
  const char* price;
  const char* category;
};
const Book kBooks[] = {{"红楼梦", "45", "小说"}, {"西游记", "38", "小说"}, {"水浒传", "52", "小说"},
                       {"三国志", "60", "史书"}, {"史记", "19", "史书"},   {"聊斋", "26", "志怪"},
                       {"搜神记", "33", "志怪"}, {"镜花缘", "71", "志怪"}};

// A shown shelf: 出版社 | 类别 | 书名 | 价格 after the fixed column, headers in row 0.
struct Shelf {
  Shelf() {
    grid.resize(640, 380);
    grid.SetColCount(5);
    grid.SetRowCount(1 + static_cast<int>(std::size(kBooks)));
    const QStringList heads = {"", "出版社", "类别", "书名", "价格"};
    for (int c = 0; c < heads.size(); ++c) grid.WriteCellText(c, 0, heads[c]);
    int r = 1;
    for (const Book& b : kBooks) {
      grid.WriteCellText(1, r, QStringLiteral("第%1社").arg(r));
      grid.WriteCellText(2, r, b.category);
      grid.WriteCellText(3, r, b.title);
      grid.WriteCellText(4, r, b.price);
      ++r;
    }
    grid.SetGridOptions((grid.GridOptions() | grid::goColMoving) & ~grid::goEditing);
    grid.SortSettings.Show = true;
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  int Col(const QString& header) const {
    for (int c = 0; c < grid.ColCount(); ++c)
      if (grid.ReadCellText(c, 0) == header) return c;
    return -1;
  }
  void ClickHeader(const QString& header, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, grid.UnclippedCellRect(Col(header), 0).center());
  }
  void Drag(const QString& from, const QString& to) { stringgrid_test::DragHeading(grid, Col(from), Col(to)); }
  // The headers painted in the sorted column's colour (red).
  QStringList RedHeaders() {
    grid.SortSettings.SetHeaderColors(0x0000FF, clNone, clNone, clNone);
    const QImage shot = grid.grab().toImage();
    QStringList red;
    for (int c = 1; c < grid.ColCount(); ++c) {
      const QRect cell = grid.UnclippedCellRect(c, 0);
      const QPoint at = grid.viewport()->mapTo(&grid, QPoint(cell.right() - 3, cell.top() + 2));
      if (shot.pixelColor(at) == QColor(255, 0, 0)) red << grid.ReadCellText(c, 0);
    }
    return red;
  }
  bool IsBook(int row) const { return !grid.IsNodeRow(row) && !grid.IsSummaryRow(row); }
  QStringList ShownTitles() const {
    QStringList titles;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
      if (IsBook(r)) titles << grid.ReadCellText(Col("书名"), r);
    titles.sort();
    return titles;
  }
  // The prices row by row, each group's books a run of their own: "19|26 33|38 45 52".
  QString PriceRuns() const {
    QStringList runs{QString()};
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
      if (!IsBook(r)) {
        if (!runs.back().isEmpty()) runs << QString();
        continue;
      }
      runs.back() += (runs.back().isEmpty() ? "" : " ") + grid.ReadCellText(Col("价格"), r);
    }
    if (runs.back().isEmpty()) runs.pop_back();
    return runs.join('|');
  }
  TProStringGrid grid;
};

// Each run of prices from highest to lowest.
bool EachRunDescending(const QString& runs) {
  for (const QString& run : runs.split('|')) {
    double last = 1e9;
    for (const QString& p : run.split(' ')) {
      if (p.toDouble() > last) return false;
      last = p.toDouble();
    }
  }
  return true;
}

struct Change {
  const char* name;
  std::function<void(Shelf&)> act;
};

// The column changes a librarian's program or mouse makes on an ungrouped shelf.
const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"a column inserted first", [](Shelf& s) { s.grid.InsertCols(1, 1); }},
      {"出版社 taken out", [](Shelf& s) { s.grid.RemoveCols(s.Col("出版社"), 1); }},
      {"价格 dragged onto 出版社", [](Shelf& s) { s.Drag("价格", "出版社"); }},
      {"出版社 dragged onto 书名", [](Shelf& s) { s.Drag("出版社", "书名"); }},
      {"grouped on 类别", [](Shelf& s) { s.grid.Group(s.Col("类别")); }},
      {"grouped on 类别 and ungrouped", [](Shelf& s) {
         s.grid.Group(s.Col("类别"));
         s.grid.UnGroup();
       }}};
  return changes;
}

}  // namespace

TEST(ColumnNamesFollow, TheFilterKeepsTestingItsColumn) {
  struct Filtered {
    const char* header;
    const char* condition;
    QStringList shown;
  } filters[] = {{"价格", ">40", {"三国志", "水浒传", "红楼梦", "镜花缘"}},
                 {"类别", "志怪", {"搜神记", "聊斋", "镜花缘"}}};
  for (const Filtered& f : filters) {
    for (const Change& c : Changes()) {
      SCOPED_TRACE(std::string(f.header) + f.condition + ", " + c.name);
      Shelf s;
      TFilterData item;
      item.Column = s.Col(f.header);
      item.Condition = f.condition;
      s.grid.Filter = {item};
      s.grid.SetFilterActive(true);
      QStringList expected = f.shown;
      expected.sort();
      ASSERT_EQ(s.ShownTitles(), expected);
      c.act(s);
      EXPECT_EQ(s.ShownTitles(), expected);
      s.grid.SetFilterActive(false);
      s.grid.SetFilterActive(true);
      EXPECT_EQ(s.ShownTitles(), expected);
    }
  }
}

TEST(ColumnNamesFollow, TheSortMarkAndTheSortIndexStayOnTheirColumn) {
  for (const bool indexed : {false, true}) {
    for (const Change& c : Changes()) {
      SCOPED_TRACE(std::string(indexed ? "indexed, " : "") + c.name);
      Shelf s;
      s.grid.SortSettings.IndexShow = indexed;
      s.grid.SortSettings.AutoSortForGrouping = false;  // the shelf stays sorted on its price
      s.grid.UnsortableColumns.Add(s.Col("书名"));
      s.ClickHeader("价格");
      ASSERT_EQ(s.PriceRuns().toStdString(), "19 26 33 38 45 52 60 71");
      c.act(s);
      EXPECT_EQ(s.RedHeaders(), QStringList{"价格"});
      const QString before = s.PriceRuns();
      // A second click (or Shift+click on the index) on the sorted column turns it round.
      s.ClickHeader("价格", indexed ? Qt::ShiftModifier : Qt::NoModifier);
      const QString runs = s.PriceRuns();
      EXPECT_TRUE(EachRunDescending(runs)) << runs.toStdString();
      EXPECT_NE(runs, before);
      if (indexed) {
        ASSERT_EQ(s.grid.SortIndexes.Count(), 1);
        EXPECT_EQ(s.grid.SortIndexes.SortColumn(0), s.Col("价格"));
      }
      EXPECT_EQ(s.grid.SortSettings.Column, s.Col("价格"));
      // The unsortable column stays so.
      s.ClickHeader("书名");
      EXPECT_EQ(s.PriceRuns().toStdString(), runs.toStdString());
    }
  }
}

// A click sort merges equal neighbours again in the columns listed for it (类别), wherever they went.
TEST(ColumnNamesFollow, TheMergedColumnStaysListed) {
  for (const Change& c : Changes()) {
    if (QString(c.name).startsWith(QStringLiteral("grouped"))) continue;  // 类别 leaves the grid
    SCOPED_TRACE(c.name);
    Shelf s;
    s.grid.SortSettings.AutoColumnMerge = true;
    s.grid.MergeColumns.Add(s.Col("类别"));
    c.act(s);
    s.ClickHeader("价格");
    ASSERT_EQ(s.PriceRuns().toStdString(), "19 26 33 38 45 52 60 71");
    QStringList merged;  // each merged run as "column:rows"
    for (int col = 1; col < s.grid.ColCount(); ++col)
      for (int r = 1; r < s.grid.RowCount(); ++r)
        if (s.grid.IsBaseCell(col, r) && s.grid.CellSpan(col, r).y() > 0) merged << QStringLiteral("%1:%2").arg(s.grid.ReadCellText(col, 0)).arg(s.grid.CellSpan(col, r).y() + 1);
    EXPECT_EQ(merged.join(' ').toStdString(), "类别:2 类别:3");
  }
}

// Grouping sorts on the grouped column, which leaves the grid: no header shown is marked sorted.
TEST(ColumnNamesFollow, TheGroupedColumnTakesItsSortMarkAlong) {
  Shelf s;
  s.grid.Group(s.Col("类别"));
  EXPECT_EQ(s.RedHeaders(), QStringList());
  EXPECT_EQ(s.grid.SortSettings.Column, -1);
}

TEST(ColumnNamesFollow, TheFooterPreviewsItsColumn) {
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.name);
    Shelf s;
    s.grid.FloatingFooter.SetFooterStyle(fsColumnPreview);
    s.grid.FloatingFooter.SetColumn(s.Col("价格"));
    s.grid.FloatingFooter.SetVisible(true);
    c.act(s);
    int painted = -1;
    s.grid.OnFooterPaint = [&](TProStringGrid*, int col, QPainter*, const QRect&) { painted = col; };
    s.grid.FooterPanel()->repaint();
    EXPECT_EQ(painted, s.Col("价格"));
  }
}

// Typing in the search bar searches the column it was given (价格) only.
TEST(ColumnNamesFollow, TheSearchBarSearchesItsColumn) {
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.name);
    Shelf s;
    s.grid.SearchFooter.SetVisible(true);
    s.grid.SearchFooter.SearchColumn = s.Col("价格");
    c.act(s);
    QTest::keyClicks(s.grid.SearchPanel()->Edit(), "7");  // 第7社, a row above, holds it too
    EXPECT_EQ(s.grid.Col(), s.Col("价格"));
    EXPECT_EQ(s.grid.ReadCellText(s.Col("价格"), s.grid.Row()), "71");
  }
}

// The stretched column (价格, the last) goes on taking the width the others leave.
TEST(ColumnNamesFollow, TheStretchedColumnStaysTheOneThatStretches) {
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.name);
    Shelf s;
    s.grid.ColumnSize.StretchColumn = s.Col("价格");
    s.grid.SetColumnStretch(true);
    EXPECT_NO_THROW(c.act(s));
    int others = 0;
    for (int col = 0; col < s.grid.ColCount(); ++col)
      if (col != s.Col("价格")) others += s.grid.ColWidths(col);
    EXPECT_EQ(s.grid.ColWidths(s.Col("价格")), s.grid.viewport()->width() - others - 1);
  }
}

// Grouped on 类别, the group headers keep their titles in a column of their own (出版社, where
// 类别 stood beside it): moved or taken out, the titles stay readable, the filter on the group
// values still finds them, and ungrouping gives every book its category back.
TEST(ColumnNamesFollow, GroupTitlesFollowTheirColumnUntilUngrouped) {
  const std::vector<Change> changes = {
      {"a column inserted first", [](Shelf& s) { s.grid.InsertCols(1, 1); }},
      {"the titles' column taken out", [](Shelf& s) { s.grid.RemoveCols(s.Col("出版社"), 1); }},
      {"the titles' column dragged onto 价格", [](Shelf& s) { s.Drag("出版社", "价格"); }},
      {"价格 dragged onto the titles' column", [](Shelf& s) { s.Drag("价格", "出版社"); }},
      {"a column inserted, then the titles' column taken out", [](Shelf& s) {
         s.grid.InsertCols(1, 1);
         s.grid.RemoveCols(s.Col("出版社"), 1);
       }},
      {"a column inserted, then the titles' column dragged last", [](Shelf& s) {
         s.grid.InsertCols(2, 1);
         s.Drag("出版社", "价格");
       }}};
  std::map<QString, QString> categoryOf;
  for (const Book& b : kBooks) categoryOf[b.title] = b.category;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Shelf s;
    s.grid.Group(s.Col("类别"));
    c.act(s);
    QStringList titles;
    for (int r = s.grid.FixedRows(); r < s.grid.RowCount(); ++r) {
      if (!s.grid.IsNodeRow(r)) continue;
      QString texts;
      for (int col = 1; col < s.grid.ColCount(); ++col) texts += s.grid.ReadCellText(col, r);
      titles << texts;
    }
    EXPECT_EQ(titles.join(QChar(0x2c)).toStdString(), "史书,小说,志怪");
    TFilterData item;
    item.Column = -1;  // the grouped column: the group values
    item.Condition = "小说";
    s.grid.Filter = {item};
    s.grid.SetFilterActive(true);
    QStringList novels{"水浒传", "红楼梦", "西游记"};
    novels.sort();
    EXPECT_EQ(s.ShownTitles(), novels);
    s.grid.SetFilterActive(false);
    s.grid.UnGroup();
    ASSERT_GE(s.Col("类别"), 0);
    for (int r = s.grid.FixedRows(); r < s.grid.RowCount(); ++r) {
      const QString title = s.grid.ReadCellText(s.Col("书名"), r);
      EXPECT_EQ(s.grid.ReadCellText(s.Col("类别"), r), categoryOf[title]) << title.toStdString();
    }
  }
}
