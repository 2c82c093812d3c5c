// Controls placed in cells stay with their books: when rows are filtered out, contracted,
// inserted, deleted, dragged or sorted, a hidden book's control hides and the others sit on their own
// books' rows, so a click on the control in a row acts on the book shown there.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

const QStringList kBooks[] = {{"三国志", "史书", "30"}, {"史记", "史书", "40"},   {"水浒传", "小说", "52"},
                              {"红楼梦", "小说", "45"}, {"西游记", "小说", "38"}, {"搜神记", "志怪", "26"},
                              {"聊斋", "志怪", "19"}};
constexpr int kButtonCol = 3;

struct Shelf {
  explicit Shelf(bool grouped) {
    TProStringGrid& g = e.grid;
    g.SetColCount(5);
    g.SetRowCount(1 + static_cast<int>(std::size(kBooks)));
    int row = 1;
    for (const QStringList& b : kBooks) {
      for (int c = 0; c < b.size(); ++c) g.WriteCellText(c + 1, row, b[c]);
      ++row;
    }
    g.Navigation.AllowInsertRow = true;
    g.Navigation.AllowDeleteRow = true;
    g.SetGridOptions((g.GridOptions() | goRowMoving) & ~grid::goEditing);
    if (grouped) g.Group(2);  // on the category: the price moves to column 2, the buttons' column to 3
    // Each book's 续借 button, placed in its row, says which book it renews.
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
      if (g.IsNodeRow(r)) continue;
      const QString title = g.ReadCellText(1, r);
      auto* button = new QPushButton(QStringLiteral("续借"), g.viewport());
      QObject::connect(button, &QPushButton::clicked, [this, title] { renewed = title; });
      buttons.emplace_back(title, button);
      g.CellControls.push_back({kButtonCol, g.RealRowIndex(r), button});
    }
    g.UpdateCellControls();
  }
  int RowOf(const QString& title) const {
    for (int r = e.grid.FixedRows(); r < e.grid.RowCount(); ++r) {
      if (!e.grid.IsNodeRow(r) && e.grid.ReadCellText(1, r) == title) return r;
    }
    return -1;
  }
  // A click where the row's button shows: the book it renewed, or "-" when no button is there.
  QString ClickButtonAt(int row) {
    QWidget* vp = e.grid.viewport();
    const QPoint at = e.grid.UnclippedCellRect(kButtonCol, row).center();
    auto* w = qobject_cast<QPushButton*>(vp->childAt(at));
    if (!w) return "-";
    renewed.clear();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(vp, at));
    return renewed;
  }
  EditingGrid e{5, 8};
  QString renewed;
  std::vector<std::pair<QString, QPushButton*>> buttons;
};

}  // namespace

TEST(CellControlsFollow, AClickOnARowsControlActsOnTheBookShownThere) {
  struct Case {
    const char* name;
    bool grouped;
    std::function<void(Shelf&)> act;
  } cases[] = {
      {"filtered on price >= 30", false,
       [](Shelf& s) {
         TFilterData f;
         f.Column = 3;
         f.Condition = ">=30";
         s.e.grid.Filter = {f};
         s.e.grid.SetFilterActive(true);
       }},
      {"filtered, then shown again", false,
       [](Shelf& s) {
         TFilterData f;
         f.Column = 2;
         f.Condition = "小说";
         s.e.grid.Filter = {f};
         s.e.grid.SetFilterActive(true);
         s.e.grid.SetFilterActive(false);
       }},
      {"a row inserted by Insert on 史记", false,
       [](Shelf& s) {
         s.e.grid.FocusCell(1, s.RowOf("史记"));
         s.e.Key(Qt::Key_Insert);
       }},
      {"史记 deleted by Delete", false,
       [](Shelf& s) {
         s.e.grid.FocusCell(1, s.RowOf("史记"));
         s.e.Key(Qt::Key_Delete);
       }},
      {"三国志 dragged by its row header onto 西游记", false,
       [](Shelf& s) {
         TProStringGrid& g = s.e.grid;
         QWidget* vp = g.viewport();
         const QPoint a = g.UnclippedCellRect(0, s.RowOf("三国志")).center();
         const QPoint b = g.UnclippedCellRect(0, s.RowOf("西游记")).center();
         QTest::mousePress(vp, Qt::LeftButton, {}, a);
         QTest::mouseMove(vp, a + QPoint(0, 8));
         QTest::mouseMove(vp, b);
         QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
       }},
      {"the 史书 group contracted, 聊斋 dragged up onto 水浒传", true,
       [](Shelf& s) {
         TProStringGrid& g = s.e.grid;
         g.ContractNode(g.FixedRows());
         g.MoveRow(s.RowOf("聊斋"), s.RowOf("水浒传"));
       }},
      {"sorted on price, highest first", false, [](Shelf& s) { s.e.grid.SortByColumn(3, false); }},
      {"sorted on price inside the groups", true, [](Shelf& s) { s.e.grid.SortByColumn(2, true); }},
      {"a row inserted by Insert on 红楼梦 while grouped", true,
       [](Shelf& s) {
         s.e.grid.FocusCell(1, s.RowOf("红楼梦"));
         s.e.Key(Qt::Key_Insert);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shelf s(c.grouped);
    TProStringGrid& g = s.e.grid;
    c.act(s);
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
      if (g.IsNodeRow(r)) continue;
      const QString title = g.ReadCellText(1, r);
      EXPECT_EQ(s.ClickButtonAt(r).toStdString(), title.isEmpty() ? "-" : title.toStdString()) << "row " << r;
    }
    for (const auto& [title, button] : s.buttons) {
      EXPECT_EQ(button->isVisible(), s.RowOf(title) >= 0) << title.toStdString();
    }
  }
}

// The RowCount and ColCount setters cutting books' rows or the buttons' column take their buttons
// away, as RemoveRows does: none stays shown below the grid, and none comes back on the empty rows
// or column the count then adds.
TEST(CellControlsFollow, ACountCutTakesTheControlsOfItsRowsAndColumns) {
  for (const bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "RowCount" : "ColCount");
    Shelf s(false);
    TProStringGrid& g = s.e.grid;
    for (const int count : {0, 1}) {
      if (rows) g.SetRowCount(count == 0 ? 4 : 8);
      else g.SetColCount(count == 0 ? kButtonCol : 5);
      for (const auto& [title, button] : s.buttons) {
        const int row = s.RowOf(title);
        EXPECT_EQ(button->isVisible(), rows && row > 0) << title.toStdString() << " after the count " << (count ? "grew" : "cut");
        if (row > 0 && button->isVisible()) EXPECT_EQ(s.ClickButtonAt(row), title);
      }
    }
  }
}

// A button placed in a cell and the count cut at once, before the grid ever placed it: counted back,
// the row or column is a new one and holds no button.
TEST(CellControlsFollow, ACountCutAtOnceTakesAControlNotYetPlaced) {
  for (const bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "RowCount" : "ColCount");
    EditingGrid e(5, 8);
    TProStringGrid& g = e.grid;
    auto* button = new QPushButton(QStringLiteral("续借"), g.viewport());
    g.CellControls.push_back({rows ? 2 : 4, rows ? 6 : 2, button});
    if (rows) {
      g.SetRowCount(4);
      g.SetRowCount(8);
    } else {
      g.SetColCount(3);
      g.SetColCount(5);
    }
    g.UpdateCellControls();
    EXPECT_EQ(g.CellControl(rows ? 2 : 4, rows ? 6 : 2), nullptr);
    EXPECT_FALSE(button->isVisible());
  }
}
