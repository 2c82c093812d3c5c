// What the user sees and picks stays on its books when the program changes the rows under it: a
// shelf emptied and filled again shows its selection and carries it with its book (emptied down to
// its footer, it takes the new books above the footer), a row or column count cut keeps the
// selection inside the grid, a sort collapses a range onto the current book, and a row the program
// hid stays hidden while groups open, close and are sub-grouped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

namespace {

const QColor kSelection(0xB6, 0xCA, 0xEA);  // the default selection colour

// The colour inside a cell, away from its text.
QColor Inside(TProStringGrid& g, int col, int row) {
  const QRect r = g.UnclippedCellRect(col, row);
  return g.viewport()->grab().toImage().pixelColor(r.right() - 4, r.top() + 3);
}

void DragRowHeader(TProStringGrid& g, int from, int to) {
  QWidget* vp = g.viewport();
  const QPoint a = g.UnclippedCellRect(0, from).center(), b = g.UnclippedCellRect(0, to).center();
  QTest::mousePress(vp, Qt::LeftButton, {}, a);
  QTest::mouseMove(vp, a + QPoint(0, from < to ? 6 : -6));
  QTest::mouseMove(vp, b);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
}

void ClickGlyph(TProStringGrid& g, int row) {
  const QRect cell = g.UnclippedCellRect(0, row);
  const QPoint glyph(cell.left() + g.CellNode.NodeIndent() / 2 + 2, cell.center().y());
  ASSERT_TRUE(g.IsInNodeGlyph(row, glyph.x() - cell.left()));
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, glyph);
}

std::string Note(const TProStringGrid& g, const char* title) { return S(g.ReadCellText(ColOf(g, "备注"), RowOf(g, title))); }

bool InsideGrid(const TProStringGrid& g) {
  const QRect sel = g.Selection();
  return g.Row() < g.RowCount() && g.Col() < g.ColCount() && sel.bottom() < g.RowCount() && sel.right() < g.ColCount() &&
         sel.top() >= 0 && sel.left() >= 0;
}

}  // namespace

// The program empties the shelf (every row removed, Ctrl+A and the selected rows removed, or the row
// count cut to the headings) and writes the books again (rows added, inserted, or counted back): a
// click on 聊斋's 备注 shows as selected, its row header dragged down takes the selection along, and
// Ctrl+X cuts 聊斋's 备注, not that of 搜神记, which came to stand where 聊斋 was.
TEST(BooksKeptByCalls, AShelfEmptiedAndFilledAgainSelectsAndCutsTheBookClicked) {
  const std::pair<const char*, std::function<void(ShelfGrid&)>> empties[] = {
      {"RemoveRows", [](ShelfGrid& s) { s.g.RemoveRows(s.g.FixedRows(), s.g.RowCount() - s.g.FixedRows()); }},
      {"Ctrl+A, RemoveSelectedRows",
       [](ShelfGrid& s) {
         s.e.Key(Qt::Key_A, Qt::ControlModifier);
         s.g.RemoveSelectedRows();
       }},
      {"SetRowCount", [](ShelfGrid& s) { s.g.SetRowCount(s.g.FixedRows()); }},
  };
  const int books = static_cast<int>(std::size(kShelf));
  const std::pair<const char*, std::function<void(TProStringGrid&)>> fills[] = {
      {"AddRow", [&](TProStringGrid& g) { for (int i = 0; i < books; ++i) g.AddRow(); }},
      {"InsertRows", [&](TProStringGrid& g) { g.InsertRows(g.FixedRows(), books); }},
      {"SetRowCount", [&](TProStringGrid& g) { g.SetRowCount(g.FixedRows() + books); }},
  };
  for (const auto& [emptied, empty] : empties) {
    for (const auto& [filled, fill] : fills) {
      SCOPED_TRACE(std::string(emptied) + ", " + filled);
      ShelfGrid s(true);
      TProStringGrid& g = s.g;
      g.SetGridOptions(g.GridOptions() | goRowMoving);
      Click(g, ColOf(g, "价格"), RowOf(g, "三国志"));
      empty(s);
      ASSERT_EQ(g.RowCount(), g.FixedRows());
      fill(g);
      ASSERT_EQ(g.RowCount(), g.FixedRows() + books);
      for (int r = 0; r < books; ++r)
        for (int c = 0; c < 5; ++c) g.WriteCellText(c + 1, r + 1, kShelf[r][c]);
      EXPECT_TRUE(InsideGrid(g));
      const int note = ColOf(g, "备注"), from = RowOf(g, "聊斋");
      Click(g, note, from);
      EXPECT_EQ(Inside(g, note, from), kSelection);
      DragRowHeader(g, from, from + 1);
      ASSERT_EQ(RowOf(g, "聊斋"), from + 1);
      EXPECT_EQ(g.Selection(), QRect(note, from + 1, 1, 1));
      EXPECT_EQ(Inside(g, note, from + 1), kSelection);
      s.e.Key(Qt::Key_X, Qt::ControlModifier);
      EXPECT_EQ(Note(g, "聊斋"), "");
      EXPECT_EQ(Note(g, "搜神记"), "庚");
      EXPECT_EQ(S(QApplication::clipboard()->text().trimmed()), "己");
    }
  }
}

// The shelf with its footer row totalling 价格, emptied by the program down to the footer; two books
// added at the end (AddRow, or InsertRows at the row count) stand above the footer, which totals them.
TEST(BooksKeptByCalls, BooksAddedToAShelfEmptiedToItsFooterStandAboveIt) {
  const std::pair<const char*, std::function<void(TProStringGrid&)>> adds[] = {
      {"AddRow", [](TProStringGrid& g) { g.AddRow(); }},
      {"InsertRows at the end", [](TProStringGrid& g) { g.InsertRows(g.RowCount(), 1); }},
  };
  for (const auto& [name, add] : adds) {
    SCOPED_TRACE(name);
    ShelfGrid s(true, true);
    TProStringGrid& g = s.g;
    g.RemoveRows(g.FixedRows(), g.DataRowEnd() - g.FixedRows());
    ASSERT_EQ(g.RowCount(), g.FixedRows() + 1);
    add(g);
    add(g);
    ASSERT_EQ(g.RowCount(), g.FixedRows() + 3);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c) g.WriteCellText(c + 1, g.FixedRows() + r, kShelf[r][c]);
    g.RecalcFooter();
    EXPECT_EQ(S(g.ReadCellText(ColOf(g, "价格"), g.RowCount() - 1)), S(g.FormatFloat(45 + 38)));
  }
}

// Ctrl+A over the shelf, or 聊斋's 备注 clicked; the program cuts the row count to four books or the
// column count to three columns: the current cell and the selection stay inside the grid.
TEST(BooksKeptByCalls, ACountCutUnderTheSelectionKeepsItInsideTheGrid) {
  const std::pair<const char*, std::function<void(TProStringGrid&)>> cuts[] = {
      {"SetRowCount(5)", [](TProStringGrid& g) { g.SetRowCount(5); }},
      {"SetColCount(3)", [](TProStringGrid& g) { g.SetColCount(3); }},
  };
  for (const bool all : {true, false}) {
    for (const auto& [name, cut] : cuts) {
      SCOPED_TRACE(std::string(name) + (all ? " after Ctrl+A" : " after a click on 聊斋's 备注"));
      ShelfGrid s(false);
      TProStringGrid& g = s.g;
      Click(g, ColOf(g, "备注"), RowOf(g, "聊斋"));
      if (all) s.e.Key(Qt::Key_A, Qt::ControlModifier);
      cut(g);
      EXPECT_TRUE(InsideGrid(g)) << g.Selection().top() << "-" << g.Selection().bottom() << " x " << g.Selection().left()
                                 << "-" << g.Selection().right() << " in " << g.RowCount() << " x " << g.ColCount();
    }
  }
}

// With the rows moving for the user, 史记's 价格 clicked and Shift+click on 镜花缘's (the four books
// from 史记 down picked); a click on the 价格 heading sorts the shelf: 镜花缘 keeps its row, 史记 goes
// to the top, and the selection is 镜花缘's price alone, so Ctrl+X cuts no price of a book nobody
// picked (a range from 史记's new row would run over the whole shelf).
TEST(BooksKeptByCalls, ASortCollapsesTheRangeOntoTheCurrentBook) {
  ShelfGrid s(true);
  TProStringGrid& g = s.g;
  g.SetGridOptions(g.GridOptions() | grid::goRangeSelect);
  g.SortSettings.Show = true;
  g.Navigation.MoveRowOnSort = true;
  const int price = ColOf(g, "价格"), last = RowOf(g, "镜花缘");
  Click(g, price, RowOf(g, "史记"));
  Click(g, price, last, Qt::ShiftModifier);
  ASSERT_EQ(g.Selection().height(), 4);
  Click(g, price, 0);
  ASSERT_EQ(RowOf(g, "史记"), g.FixedRows());  // sorted on price
  ASSERT_EQ(RowOf(g, "镜花缘"), last);
  EXPECT_EQ(g.Row(), last);
  EXPECT_EQ(g.Selection(), QRect(price, last, 1, 1));
  s.e.Key(Qt::Key_X, Qt::ControlModifier);
  for (const auto& book : kShelf) {
    SCOPED_TRACE(book[0]);
    EXPECT_EQ(S(g.ReadCellText(price, RowOf(g, book[0]))), std::string(book[0]) == "镜花缘" ? "" : book[1]);
  }
}

// 西游记's 价格 clicked and Shift+Down twice (西游记 to 三国志 selected, 三国志 current); the program
// reorders the rows by a direct call: the selection is the current book's price alone, wherever the
// call took it, and Ctrl+X cuts that price only.
TEST(BooksKeptByCalls, AProgramsReorderCollapsesTheRangeOntoTheCurrentBook) {
  const std::pair<const char*, std::function<void(TProStringGrid&)>> calls[] = {
      {"ExchangeRows(2, 7)", [](TProStringGrid& g) { g.ExchangeRows(2, 7); }},
      {"ExchangeRows(4, 7)", [](TProStringGrid& g) { g.ExchangeRows(4, 7); }},
      {"QuickSortRows on 价格", [](TProStringGrid& g) { g.QuickSortRows(ColOf(g, "价格"), 1, 8); }},
      {"SortRangeIndexed on 价格", [](TProStringGrid& g) {
         g.SortIndexes.SetValues({ColOf(g, "价格")});
         g.SortRangeIndexed(1, 8);
       }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    ShelfGrid s(true);
    TProStringGrid& g = s.g;
    g.SetGridOptions(g.GridOptions() | grid::goRangeSelect);
    const int price = ColOf(g, "价格");
    Click(g, price, RowOf(g, "西游记"));
    s.e.Key(Qt::Key_Down, Qt::ShiftModifier);
    s.e.Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(g.Selection(), QRect(price, 2, 1, 3));
    ASSERT_EQ(S(TitleAt(g, g.Row())), "三国志");
    call(g);
    EXPECT_EQ(S(TitleAt(g, g.Row())), "三国志");
    EXPECT_EQ(g.Selection(), QRect(price, g.Row(), 1, 1));
    s.e.Key(Qt::Key_X, Qt::ControlModifier);
    for (const auto& book : kShelf) {
      SCOPED_TRACE(book[0]);
      EXPECT_EQ(S(g.ReadCellText(price, RowOf(g, book[0]))), std::string(book[0]) == "三国志" ? "" : book[1]);
    }
  }
}

// Grouped on 类别, the program hides 史记 while 史书 is open or closed; then 史书 is opened by its
// glyph (closed by it first), or every group opens (ExpandAll, or ContractAll and ExpandAll), or the shelf is
// sub-grouped on 出版社 and the sub-groups taken off again: 史记 stays hidden all the while, and shown
// again by the program it stands whole under 史书.
TEST(BooksKeptByCalls, ARowTheProgramHidStaysHiddenWhateverOpens) {
  const std::pair<const char*, std::function<void(TProStringGrid&)>> roads[] = {
      {"史书 opened by its glyph (closed by it first when open)",
       [](TProStringGrid& g) {
         if (!g.IsContractedNode(HeaderOf(g, "史书"))) ClickGlyph(g, HeaderOf(g, "史书"));
         ASSERT_TRUE(g.IsContractedNode(HeaderOf(g, "史书")));
         ClickGlyph(g, HeaderOf(g, "史书"));
       }},
      {"ExpandAll", [](TProStringGrid& g) { g.ExpandAll(); }},
      {"ContractAll, ExpandAll",
       [](TProStringGrid& g) {
         g.ContractAll();
         g.ExpandAll();
       }},
      {"SubGroup, RemoveSubGroup",
       [](TProStringGrid& g) {
         g.SubGroup(ColOf(g, "出版社"));
         EXPECT_EQ(RowOf(g, "史记"), -1);
         EXPECT_NE(RowOf(g, "三国志"), -1);
         g.RemoveSubGroup(ColOf(g, "出版社"));
       }},
  };
  for (const bool closed : {false, true}) {
    for (const auto& [name, road] : roads) {
      SCOPED_TRACE(std::string(name) + (closed ? ", hidden in the closed 史书" : ", hidden in the open 史书"));
      ShelfGrid s(false);
      TProStringGrid& g = s.g;
      g.Group(ColOf(g, "类别"));
      const int real = g.RealRowIndex(RowOf(g, "史记"));
      if (closed) g.ContractNode(HeaderOf(g, "史书"));
      g.HideRow(real);
      road(g);
      EXPECT_EQ(RowOf(g, "史记"), -1);
      EXPECT_NE(RowOf(g, "三国志"), -1);
      g.UnHideAllRows();
      ASSERT_NE(RowOf(g, "史记"), -1);
      int header = RowOf(g, "史记");
      while (header > g.FixedRows() && !(g.IsNodeRow(header) && g.RowNodeLevel(header) <= 1)) --header;
      EXPECT_EQ(S(g.ReadCellText(1, header)), "史书");
      EXPECT_EQ(EveryBookWhole(g), Shelf());
    }
  }
}
