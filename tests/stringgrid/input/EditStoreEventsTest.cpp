// An edit stored because the program writes over its cell fires the program's own events before
// the write goes on; a handler there may take the book away or start the undo log anew. The write
// then finds its cell gone or the log empty, and goes on without it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <string>
#include <utility>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

// 镜花缘's 备注 being typed over; the program's OnEditingDone saves the edit, starts the undo log
// anew and takes a book marked 注销 off the list. Meanwhile the program writes the cell.
namespace {
const char* const kAll = "红楼梦,西游记,水浒传,三国志,史记,聊斋,搜神记,镜花缘";
const char* const kLeft = "红楼梦,西游记,水浒传,三国志,史记,聊斋,搜神记";
}  // namespace

TEST(EditStoredFirst, AWriteWhoseStoredEditTakesTheBookAwayGoesOnWithoutIt) {
  const struct Case {
    const char* name;
    const char* typed;
    std::function<void(TProStringGrid&, int col, int row)> op;
    const char* titles;
  } cases[] = {
      {"WriteCellText", "注销", [](TProStringGrid& g, int col, int row) { g.WriteCellText(col, row, "程序"); }, kLeft},
      {"ReadCellStream of a coloured cell", "注销",
       [](TProStringGrid& g, int col, int row) {
         TProStringGrid other;
         other.SetColCount(6);
         other.SetRowCount(9);
         other.WriteCellText(5, 8, "流");
         other.SetCellColor(5, 8, clRed);
         g.ReadCellStream(QPoint(col, row), other.WriteCellStream(QRect(5, 8, 1, 1)));
       },
       kLeft},
      // The book stays; the log the change goes to was emptied by the store.
      {"a change the program logs", "已存",
       [](TProStringGrid& g, int col, int row) {
         g.UndoRedo()->AddChange(col, row, g.ReadCellText(col, row), "程序");
         g.WriteCellText(col, row, "程序");
       },
       kAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    const int col = ColOf(g, "备注"), row = RowOf(g, "镜花缘");
    g.OnEditingDone = [&](TProStringGrid*) {
      log.Clear();
      if (g.ReadCellText(col, row) == "注销") g.RemoveRows(row, 1);
    };
    e.Open(col, row, edNormal);
    e.Type(c.typed);
    c.op(g, col, row);
    EXPECT_FALSE(g.EditMode());
    EXPECT_EQ(Titles(g), c.titles);
    EXPECT_EQ(S(g.ReadCellText(col, RowOf(g, "搜神记"))), "庚");
    // Whatever the log took, taking it back writes into no other book.
    while (log.CanUndo()) log.Undo();
    EXPECT_EQ(Titles(g), c.titles);
    EXPECT_EQ(S(g.ReadCellText(col, RowOf(g, "搜神记"))), "庚");
  }
}

// A button shown in 聊斋's 备注; the program's handler of its click takes the book off the list,
// writes the cell itself or moves the book down a row. The button's answer then goes nowhere: 搜神记,
// now where 聊斋 stood, keeps its 庚, and the program's own write stands.
TEST(EditStoredFirst, ACellButtonWhoseHandlerChangesItsRowWritesNoOtherBook) {
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&, int col, int row, QString& answer)> onClick;
    const char* titles;
    const char* liaozhai;  // 聊斋's 备注 afterwards, when it stays
  } cases[] = {
      {"an answer", [](TProStringGrid&, int, int, QString& answer) { answer = "选"; }, kAll, "选"},
      {"the row removed", [](TProStringGrid& g, int, int row, QString&) { g.RemoveRows(row, 1); },
       "红楼梦,西游记,水浒传,三国志,史记,搜神记,镜花缘", ""},
      {"the cell written", [](TProStringGrid& g, int col, int row, QString&) { g.WriteCellText(col, row, "程序"); }, kAll,
       "程序"},
      {"the row exchanged with the next", [](TProStringGrid& g, int, int row, QString&) { g.ExchangeRows(row, row + 1); },
       "红楼梦,西游记,水浒传,三国志,史记,搜神记,聊斋,镜花缘", "己"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    const int col = ColOf(g, "备注");
    g.OnEllipsClick = [&](TProStringGrid*, int col, int row, QString& answer) { c.onClick(g, col, row, answer); };
    e.Open(col, RowOf(g, "聊斋"), edButton);
    QWidget* button = e.Focus();
    ASSERT_NE(button, &g);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Titles(g), c.titles);
    EXPECT_EQ(S(g.ReadCellText(col, RowOf(g, "搜神记"))), "庚");
    if (RowOf(g, "聊斋") >= 0) EXPECT_EQ(S(g.ReadCellText(col, RowOf(g, "聊斋"))), c.liaozhai);
  }
}

// 聊斋's 备注 typed over and Enter; the program's check of the text moves rows first: it takes a
// book marked 注销 off the list, sorts the shelf on 价格, or puts an empty row above the book. What
// was typed goes to 聊斋's own cell and its undo brings 己 back there; no other book's note changes.
TEST(EditStoredFirst, RowsMovedByTheChecksHandlerLeaveTheEditOnItsBook) {
  const struct Case {
    const char* name;
    const char* typed;
    std::function<void(TProStringGrid&, int row)> check;
    const char* titles;
  } cases[] = {
      {"the book taken off", "注销", [](TProStringGrid& g, int row) { g.RemoveRows(row, 1); },
       "红楼梦,西游记,水浒传,三国志,史记,搜神记,镜花缘"},
      {"sorted on 价格", "XYZ", [](TProStringGrid& g, int) { g.SortByColumn(ColOf(g, "价格"), true); },
       "史记,聊斋,搜神记,西游记,红楼梦,水浒传,三国志,镜花缘"},
      {"exchanged with the next", "XYZ", [](TProStringGrid& g, int row) { g.ExchangeRows(row, row + 1); },
       "红楼梦,西游记,水浒传,三国志,史记,搜神记,聊斋,镜花缘"},
      {"a row put above", "XYZ", [](TProStringGrid& g, int row) { g.InsertRows(row, 1); },
       "红楼梦,西游记,水浒传,三国志,史记,,聊斋,搜神记,镜花缘"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    const int col = ColOf(g, "备注");
    bool checked = false;
    g.OnCellValidate = [&](TProStringGrid*, int, int row, QString&, bool&) {
      if (!std::exchange(checked, true)) c.check(g, row);
    };
    QStringList named;
    g.OnEditCellDone = [&](TProStringGrid*, int c, int r) { named << TitleAt(g, r) + ":" + g.ReadCellText(c, r); };
    e.Open(col, RowOf(g, "聊斋"), edNormal);
    e.Type(c.typed);
    e.Key(Qt::Key_Return);
    EXPECT_FALSE(g.EditMode());
    QCoreApplication::sendPostedEvents(&g);
    EXPECT_EQ(S(named.join(',')), RowOf(g, "聊斋") < 0 ? "" : "聊斋:XYZ");
    EXPECT_EQ(Titles(g), c.titles);
    for (const auto& book : kShelf) {
      const int row = RowOf(g, book[0]);
      if (row >= 0 && QString(book[0]) != "聊斋") EXPECT_EQ(S(g.ReadCellText(col, row)), book[4]) << book[0];
    }
    if (RowOf(g, "聊斋") < 0) continue;
    EXPECT_EQ(S(g.ReadCellText(col, RowOf(g, "聊斋"))), "XYZ");
    log.Undo();
    EXPECT_EQ(S(g.ReadCellText(col, RowOf(g, "聊斋"))), "己");
  }
}

// 聊斋's 备注 being typed over when the program moves rows (a toolbar's sort takes no focus) or
// takes the book off; the edit is stored first. The notice that comes once the event loop runs
// names 聊斋's cell where it stands now, holding what was typed, and never another book's.
TEST(EditStoredFirst, TheLaterEditNoticeNamesTheEditedBookWhereverItWent) {
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&, int row)> op;
    const char* named;
  } cases[] = {
      {"sorted on 价格", [](TProStringGrid& g, int) { g.SortByColumn(ColOf(g, "价格"), true); }, "聊斋:XYZ"},
      {"exchanged with the row above", [](TProStringGrid& g, int row) { g.ExchangeRows(row, row - 1); }, "聊斋:XYZ"},
      {"a row put at the top", [](TProStringGrid& g, int) { g.InsertRows(1, 1); }, "聊斋:XYZ"},
      {"the book taken off", [](TProStringGrid& g, int row) { g.RemoveRows(row, 1); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    const int col = ColOf(g, "备注"), row = RowOf(g, "聊斋");
    QStringList named;
    g.OnEditCellDone = [&](TProStringGrid*, int c, int r) { named << TitleAt(g, r) + ":" + g.ReadCellText(c, r); };
    e.Open(col, row, edNormal);
    e.Type("XYZ");
    c.op(g, row);
    QCoreApplication::sendPostedEvents(&g);  // the event loop comes round
    EXPECT_EQ(S(named.join(',')), c.named);
  }
}

// The program keeps a mark in 聊斋's 备注 and logs it from OnUndo. The handler is told the step
// the log takes back, not its own change, and that change stands: the walk of the log ends there
// instead of taking it back too.
TEST(EditStoredFirst, AChangeLoggedFromOnUndoEndsTheWalkAndLeavesTheStepItWasToldOf) {
  const struct Case {
    const char* name;
    std::function<void(EditingGrid&, int col, int row)> change;
    const char* told;
    const char* row;
  } cases[] = {
      {"a typed price",
       [](EditingGrid& e, int col, int row) {
         e.Open(col, row, edNormal);
         e.Type("99");
         e.Key(Qt::Key_Return);
       },
       "26>99", "聊斋|26|志怪|人民|已撤"},
      {"a pasted price and category",
       [](EditingGrid& e, int col, int row) { e.grid.PasteTextAt(col, row, "99\t杂"); }, "志怪>杂",
       "聊斋|99|志怪|人民|已撤"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    const int col = ColOf(g, "价格"), row = RowOf(g, "聊斋"), note = ColOf(g, "备注");
    c.change(e, col, row);
    QStringList told;
    log.OnUndo = [&](TProGridUndoRedo*, TBaseGrid*, int, int, const QString& before, const QString& after) {
      if (told.isEmpty()) {
        log.AddChange(note, row, g.ReadCellText(note, row), "已撤");
        g.WriteCellText(note, row, "已撤");
      }
      told << before + ">" + after;
    };
    log.Undo();
    EXPECT_EQ(S(told.join(' ')), c.told);
    QStringList cells;
    for (int col = 1; col < g.ColCount(); ++col) cells << g.ReadCellText(col, row);
    EXPECT_EQ(S(cells.join('|')), c.row);
  }
}
