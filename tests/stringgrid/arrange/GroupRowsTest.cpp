// A group's own rows in a grouped grid: its header is never picked, blanked or removed on its
// own (a click on it, Ctrl+A, then RemoveSelectedRows or ClearSelection), so ungrouping gives
// every book its group back; and Down on the last row adds the new book inside the last group,
// in front of its summary and above a floating footer; a book blanked by ClearSelection stays in its group.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

const char* const kBooks[][3] = {{"红楼梦", "小说", "45"}, {"西游记", "小说", "38"}, {"水浒传", "小说", "52"},
                                 {"史记", "史书", "60"},   {"聊斋", "志怪", "19"},   {"三国志", "史书", "30"}};
constexpr int kKindCol = 2;

// Six books under 书名, 类别 and 价格; `footer` adds a last row for the floating footer.
void FillShelf(TProStringGrid& g, bool footer = false) {
  g.SetColCount(4);
  g.SetRowCount(1 + static_cast<int>(std::size(kBooks)) + (footer ? 1 : 0));
  const char* headings[] = {"书名", "类别", "价格"};
  for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, 0, headings[c]);
  for (int r = 0; r < static_cast<int>(std::size(kBooks)); ++r) {
    for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, r + 1, kBooks[r][c]);
  }
  g.SetGridOptions(g.GridOptions() & ~grid::goEditing);
}

QString KindOf(const QString& title) {
  for (const auto& b : kBooks) {
    if (title == b[0]) return b[1];
  }
  return {};
}

std::vector<int> Headers(const TProStringGrid& g) {
  std::vector<int> rows;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (g.IsNodeRow(r)) rows.push_back(r);
  }
  return rows;
}

QStringList HeaderTitles(const TProStringGrid& g) {
  QStringList out;
  for (int r : Headers(g)) out << g.ReadCellText(1, r);
  return out;
}

// Ungrouped, each row as title|类别: a blanked book still has the group it stood in.
QStringList UngroupedRows(TProStringGrid& g) {
  g.ExpandAll();
  g.UnGroup();
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) out << g.ReadCellText(1, r) + "|" + g.ReadCellText(kKindCol, r);
  return out;
}

}  // namespace

// Grouped on 类别: a header is picked by no road (a click on its title, Ctrl+A), and removing or
// clearing what is picked or selected (picked rows, the selection, a picked column) leaves every
// header with its title; ungrouped, every book left has its own 类别, and a blanked one the 类别
// of the group it stood in.
TEST(GroupRows, AHeaderGoesOnlyWithItsGroup) {
  enum Mode { kPickedRows, kSelection, kPickedColumn };
  const char* const modes[] = {"picked rows", "the selection", "a picked column"};
  struct Road {
    const char* name;
    bool click;
    std::function<void(EditingGrid&)> pick;
  } roads[] = {
      {"a click on a header's title", true, [](EditingGrid& e) {
         const int header = Headers(e.grid).back();
         QTest::mouseClick(e.grid.viewport(), Qt::LeftButton, {}, e.grid.UnclippedCellRect(1, header).center());
       }},
      {"Ctrl+A", false, [](EditingGrid& e) { e.Key(Qt::Key_A, Qt::ControlModifier); }},
  };
  for (const Mode mode : {kPickedRows, kSelection, kPickedColumn}) {
    for (const Road& road : roads) {
      for (const bool contracted : {false, true}) {
        for (const bool remove : {true, false}) {
          SCOPED_TRACE(std::string(modes[mode]) + ", " + road.name + (contracted ? ", a group contracted" : "") +
                       (remove ? ", RemoveSelectedRows" : ", ClearSelection"));
          EditingGrid e(4, 7);
          TProStringGrid& g = e.grid;
          FillShelf(g);
          g.SetGridOptions(g.GridOptions() | grid::goRangeSelect);
          g.MouseActions.DisjunctRowSelect = mode == kPickedRows;
          g.MouseActions.DisjunctColSelect = mode == kPickedColumn;
          g.Group(kKindCol);
          const QStringList titles = HeaderTitles(g);
          ASSERT_EQ(titles.size(), 3);
          if (contracted) g.ContractNode(Headers(g).front());
          road.pick(e);
          if (mode == kPickedRows) {
            for (int r : Headers(g)) EXPECT_FALSE(g.RowDisjunctSelected(r)) << r;
          }
          if (remove) g.RemoveSelectedRows();
          else g.ClearSelection();
          EXPECT_EQ(HeaderTitles(g), titles);
          const QStringList rows = UngroupedRows(g);
          for (const QString& row : rows) {
            const QString title = row.section('|', 0, 0), kind = row.section('|', 1, 1);
            EXPECT_FALSE(kind.isEmpty()) << row.toStdString();
            if (!title.isEmpty()) {
              EXPECT_EQ(kind, KindOf(title)) << row.toStdString();
            }
          }
          // A click on a header picked no book, so none went.
          if (road.click) {
            EXPECT_EQ(rows.size(), 6);
          }
        }
      }
    }
  }
}

// Down on the last data row (a book, or the last group's summary) adds an empty book to the last
// group: in front of its summary, above a floating footer (shown by its setter or its field),
// with a contracted last group opened first. The group's node takes it in, and ungrouped it has
// the group's 类别.
TEST(GroupRows, DownOnTheLastRowAddsABookToTheLastGroup) {
  enum Footer { kNone, kBySetter, kByField };
  struct Case {
    const char* name;
    bool summary;
    Footer footer;
    bool contracted;
  } cases[] = {
      {"group summaries", true, kNone, false},
      {"group summaries, the last group contracted", true, kNone, true},
      {"a floating footer", false, kBySetter, false},
      {"a floating footer shown by its field", false, kByField, false},
      {"a floating footer, the last group contracted", false, kByField, true},
      {"summaries and a floating footer", true, kBySetter, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingGrid e(4, 8);
    TProStringGrid& g = e.grid;
    FillShelf(g, c.footer != kNone);
    g.Navigation.AppendOnArrowDown = true;
    g.Grouping.Summary = c.summary;
    if (c.footer != kNone) {
      g.GetCellProperties(3, g.RowCount() - 1)->CalcKind = 1;
      if (c.footer == kBySetter) g.FloatingFooter.SetVisible(true);
      else g.FloatingFooter.Visible = true;
    }
    g.Group(kKindCol);
    const int header = Headers(g).back();
    const QString kind = g.ReadCellText(1, header);
    const int span = g.NodeSpan(header);
    if (c.contracted) g.ContractNode(header);
    g.FocusCell(1, g.DataRowEnd() - 1);
    e.Key(Qt::Key_Down);
    const int added = g.Row();
    EXPECT_EQ(g.ReadCellText(1, added), "");
    EXPECT_EQ(g.ParentNodeRow(added), header);
    EXPECT_EQ(g.NodeSpan(header), span + 1);
    EXPECT_EQ(added, g.DataRowEnd() - (c.summary ? 2 : 1));
    if (c.summary) {
      EXPECT_TRUE(g.IsSummaryRow(added + 1));
    }
    if (c.footer != kNone) {
      EXPECT_EQ(g.ReadCellText(2, g.RowCount() - 1), "244.00");  // 价格 stands where 类别 stood
    }
    g.ContractNode(header);
    EXPECT_EQ(g.DataRowEnd() - 1, header + (c.summary ? 1 : 0));
    const QStringList rows = UngroupedRows(g);
    EXPECT_EQ(rows.size(), 7);
    EXPECT_TRUE(rows.contains("|" + kind)) << rows.join(',').toStdString();
  }
}

// A picked book blanked by ClearSelection stays in its group: a book inserted on its row joins
// the group too, and contracting the group hides them both.
TEST(GroupRows, ABlankedBookStaysInItsGroup) {
  EditingGrid e(4, 7);
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.MouseActions.DisjunctRowSelect = true;
  g.Navigation.AllowInsertRow = true;
  g.Group(kKindCol);
  int row = -1;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (g.ReadCellText(1, r) == "西游记") row = r;
  }
  ASSERT_GE(row, 0);
  const int header = g.ParentNodeRow(row);
  const int span = g.NodeSpan(header);
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ControlModifier, g.UnclippedCellRect(1, row).center());
  ASSERT_TRUE(g.RowDisjunctSelected(row));
  g.ClearSelection();
  EXPECT_EQ(g.ReadCellText(1, row), "");
  g.FocusCell(1, row);
  e.Key(Qt::Key_Insert);
  EXPECT_EQ(g.NodeSpan(header), span + 1);
  g.ContractNode(header);
  // Of the group only its header shows: the next row is another header, or there is none.
  EXPECT_TRUE(header + 1 >= g.DataRowEnd() || g.IsNodeRow(header + 1)) << g.ReadCellText(1, header + 1).toStdString();
}

// RemoveAllNodes opens every node and takes it off: a closed group's books show again, a book the
// program hid stays hidden.
TEST(GroupRows, RemoveAllNodesKeepsABookTheProgramHid) {
  EditingGrid e(4, 7);
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.Group(kKindCol);
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (g.ReadCellText(1, r) == "史记") g.HideRow(g.RealRowIndex(r));
  }
  for (const int header : Headers(g)) {
    if (g.ReadCellText(1, header) == "小说") g.ContractNode(header);
  }
  ASSERT_EQ(g.HiddenRowCount(), 1 + 3);  // 史记 and the three 小说
  g.RemoveAllNodes();
  EXPECT_EQ(g.NodeCount(), 0);
  QStringList shown;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (!KindOf(g.ReadCellText(1, r)).isEmpty()) shown << g.ReadCellText(1, r);
  }
  shown.sort();
  EXPECT_EQ(shown, QStringList({"三国志", "水浒传", "红楼梦", "聊斋", "西游记"}));
  ASSERT_EQ(g.HiddenRowCount(), 1);
  for (int real = g.FixedRows(); real < g.RowCount() + g.HiddenRowCount(); ++real) {
    if (g.IsHiddenRow(real)) EXPECT_EQ(g.RealRowCellText(1, real), "史记");
  }
}

// The 类别 heading being typed over (a right click opens its editor) when the program groups on
// 类别, which takes the column out: Enter keeps what was typed for the heading, which UnGroup gives
// back with its column; Escape keeps the heading it had.
TEST(GroupRows, AHeadingTypedWhileItsColumnIsGroupedAwayComesBackWithIt) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Escape");
    EditingGrid e(4, 7);
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.MouseActions.FixedRowsEdit = fceRightClick;
    QTest::mouseClick(g.viewport(), Qt::RightButton, {}, g.UnclippedCellRect(kKindCol, 0).center());
    QLineEdit* edit = g.FixedCellEditor();
    ASSERT_TRUE(edit && edit->isVisible());
    ASSERT_EQ(e.Focus(), edit);
    e.Key(Qt::Key_A, Qt::ControlModifier);
    e.Type("分类");
    g.Group(kKindCol);
    ASSERT_EQ(g.GroupedColumn(), kKindCol);
    e.Key(key);
    g.UnGroup();
    EXPECT_EQ(g.ReadCellText(kKindCol, 0).toStdString(), key == Qt::Key_Return ? "分类" : "类别");
    EXPECT_EQ(UngroupedRows(g).size(), static_cast<int>(std::size(kBooks)));
  }
}
