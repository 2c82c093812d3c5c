// A heading being typed in (a click on a column's or a row's fixed cell opens its editor) while the
// program moves, inserts, removes or hides columns or rows, or sorts: Enter gives the text to the
// heading it was typed into, wherever that stands now, and to no other; taken out meanwhile, it
// goes nowhere.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

namespace {

// The headings of the columns, left to right.
std::string Headings(const TProStringGrid& g) {
  QStringList out;
  for (int c = 1; c < g.ColCount(); ++c) out << g.ReadCellText(c, 0);
  return out.join(',').toStdString();
}

// Each book's row heading, in the order of the titles.
std::string RowHeadings(const TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) out << TitleAt(g, r) + ":" + g.ReadCellText(0, r);
  out.sort();
  return out.join(',').toStdString();
}

void TypeIntoHeading(ShelfGrid& s, int col, int row) {
  Click(s.g, col, row);
  QLineEdit* edit = s.g.FixedCellEditor();
  ASSERT_TRUE(edit && edit->isVisible());
  ASSERT_EQ(s.e.Focus(), edit);
  s.e.Key(Qt::Key_A, Qt::ControlModifier);
  s.e.Type("XYZ");
}

}  // namespace

// 备注's heading clicked and typed over with XYZ; the program moves, inserts or removes columns.
TEST(HeaderEditFollows, AColumnHeadingTypedInGoesToItsColumn) {
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&)> op;
    const char* headings;
  } cases[] = {
      {"MoveColumn(5, 1)", [](TProStringGrid& g) { g.MoveColumn(5, 1); }, "XYZ,书名,价格,类别,出版社"},
      {"MoveColumn(4, 2)", [](TProStringGrid& g) { g.MoveColumn(4, 2); }, "书名,出版社,价格,类别,XYZ"},
      {"InsertCols(1, 1)", [](TProStringGrid& g) { g.InsertCols(1, 1); }, ",书名,价格,类别,出版社,XYZ"},
      {"RemoveCols(4, 1)", [](TProStringGrid& g) { g.RemoveCols(4, 1); }, "书名,价格,类别,XYZ"},
      {"RemoveCols(5, 1), its own", [](TProStringGrid& g) { g.RemoveCols(5, 1); }, "书名,价格,类别,出版社"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(false);
    s.g.MouseActions.FixedRowsEdit = fceLeftClick;
    TypeIntoHeading(s, ColOf(s.g, "备注"), 0);
    c.op(s.g);
    s.e.Key(Qt::Key_Return);
    EXPECT_EQ(Headings(s.g), c.headings);
  }
}

// 聊斋's row heading clicked and typed over with XYZ; the program sorts, removes, inserts or hides rows.
TEST(HeaderEditFollows, ARowHeadingTypedInGoesToItsBook) {
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&)> op;
  } cases[] = {
      {"SortByColumn on 价格", [](TProStringGrid& g) { g.SortByColumn(ColOf(g, "价格"), true); }},
      {"RemoveRows of the first", [](TProStringGrid& g) { g.RemoveRows(1, 1); }},
      {"InsertRows at the first", [](TProStringGrid& g) { g.InsertRows(1, 2); }},
      {"ExchangeRows with the first", [](TProStringGrid& g) { g.ExchangeRows(1, RowOf(g, "聊斋")); }},
      // Every row is shown again after Enter.
      {"HideRow of its own", [](TProStringGrid& g) { g.HideRow(RowOf(g, "聊斋")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(false);
    s.g.MouseActions.FixedColsEdit = fceLeftClick;
    for (int r = 1; r < s.g.RowCount(); ++r) s.g.WriteCellText(0, r, QString("r%1").arg(r));
    const std::string before = RowHeadings(s.g);
    TypeIntoHeading(s, 0, RowOf(s.g, "聊斋"));
    c.op(s.g);
    s.e.Key(Qt::Key_Return);
    s.g.UnHideAllRows();
    std::string expected = before;
    expected.replace(expected.find("聊斋:r6"), std::string("聊斋:r6").size(), "聊斋:XYZ");
    QStringList kept;
    for (const QString& h : QString::fromStdString(RowHeadings(s.g)).split(','))
      if (!h.startsWith(':')) kept << h;  // the rows the program inserted have no book
    std::string after = kept.join(',').toStdString();
    if (std::string(c.name).starts_with("RemoveRows")) {
      expected.erase(expected.find("红楼梦:r1"), std::string("红楼梦:r1").size());
      expected = QString::fromStdString(expected).split(',', Qt::SkipEmptyParts).join(',').toStdString();
    }
    EXPECT_EQ(after, expected);
  }
}
