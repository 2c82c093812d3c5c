// The grid over a memory table: a row per record scrolled by its top row, records fetched as the
// rows need them, and tree rows opened and closed by clicks on their boxes and keypad keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "GridFixture.h"
#include "grid/InplaceFilterEditGx.h"
#include "TreeTable.h"
#include "grid/InplaceEdit.h"
#include "grid/PopupDataGridGx.h"
#include "support/Script.h"

namespace grid_test {
namespace {

// 文学 (3 books, one with two volumes), 历史 (2 books), 哲学 (none): 10 records.
std::vector<std::pair<QString, int>> Shelves() {
  return {{"文学", 1}, {"红楼梦", 2},  {"三国演义", 2}, {"上册", 3}, {"下册", 3},
          {"水浒传", 2}, {"历史", 1}, {"史记", 2},    {"汉书", 2}, {"哲学", 1}};
}

// Many records without a tree, `fetched` of them read at first.
std::vector<std::pair<QString, int>> Flat(int n) {
  std::vector<std::pair<QString, int>> nodes;
  for (int i = 1; i <= n; ++i) nodes.push_back({QString("书%1").arg(i), 1});
  return nodes;
}

struct TreeGrid {
  test_support::Script script;
  TreeTable table;
  platform::db::DataSource source{&table};
  std::unique_ptr<TDBGridGx> grid;
  explicit TreeGrid(std::vector<std::pair<QString, int>> nodes, int fetched = -1, int height = 320)
      : table(std::move(nodes), fetched) {
    grid = MakeGrid(&source, 320, height);
    grid->show();
    grid->setFocus();
    QApplication::processEvents();
  }
  int FirstRow() const { return grid->TopDataOffset(); }
  // A viewport point in the first column of the `shown`th row in view, `x` pixels into the cell.
  QPoint At(int shown, int x) const {
    const QRect cell = grid->CellRect(grid->IndicatorOffset(), grid->TopRow() + shown);
    return {cell.left() + x, cell.center().y()};
  }
  void Press(int record, int x) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, At(record, x)); }
  void Keypad(Qt::Key key) { QTest::keyClick(grid.get(), key, Qt::KeypadModifier); }
  QString Current() const { return table.FieldByName("书名")->AsString(); }
};

TEST(MemTableView, EveryRecordHasItsRowAndTheViewScrollsByTheTopRow) {
  TreeGrid t(Flat(40), -1, 200);
  TDBGridGx& g = *t.grid;
  ASSERT_TRUE(g.ViewMode());
  EXPECT_EQ(g.RowCount(), 40 + t.FirstRow());
  const int visible = g.VisibleRowCount();
  ASSERT_LT(visible, 40);

  // Down past the last visible row scrolls by one row and keeps the current record in view.
  for (int i = 0; i < visible; ++i) QTest::keyClick(&g, Qt::Key_Down);
  EXPECT_EQ(t.Current(), QString("书%1").arg(visible + 1));
  EXPECT_EQ(g.Row(), t.FirstRow() + visible);
  EXPECT_EQ(g.TopRow(), t.FirstRow() + 1);

  // The wheel scrolls the view, not the current record; it stops where the last row shows.
  QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(t.Current(), "书1");
  QWheelEvent down(QPointF(50, 50), g.mapToGlobal(QPointF(50, 50)), {}, {0, -120 * 100}, Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(g.viewport(), &down);
  EXPECT_EQ(t.Current(), "书1");
  EXPECT_EQ(g.TopRow(), t.FirstRow() + 40 - visible);
  EXPECT_EQ(g.verticalScrollBar()->value(), g.verticalScrollBar()->maximum());
  // One record more than fit still scrolls, by one row.
  TreeGrid fits(Flat(visible + 1), -1, 200);
  EXPECT_TRUE(fits.grid->verticalScrollBar()->isEnabled());
  EXPECT_EQ(fits.grid->verticalScrollBar()->maximum() - fits.grid->verticalScrollBar()->minimum(), 1);

  // A click on a row makes its record current; the bar's line step moves the view by one row.
  t.Press(2, 40);
  EXPECT_EQ(t.Current(), QString("书%1").arg(40 - visible + 3));
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(g.TopRow(), t.FirstRow() + 40 - visible - 1);
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(g.TopRow(), t.FirstRow());
}

TEST(MemTableView, RecordsAreFetchedUntilTheRowsFillTheGridAndAtItsEnd) {
  TreeGrid t(Flat(100), 3, 200);
  TDBGridGx& g = *t.grid;
  const int visible = g.VisibleRowCount();
  // The first screenful is read at once, and one more for the partly shown row.
  EXPECT_GT(t.table.RecordCount(), visible);
  EXPECT_LT(t.table.RecordCount(), 100);
  const int before = t.table.RecordCount();
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_GT(t.table.RecordCount(), before);
  EXPECT_EQ(g.RowCount(), t.table.RecordCount() + t.FirstRow());
  // The last record made current shows on the last row but one: the row after it is read too.
  QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(g.Row(), t.FirstRow() + t.table.RecNo() - 1);
  EXPECT_EQ(g.RowCount(), g.Row() + 2);
}

TEST(MemTableView, TreeRowsAreIndentedWithLinesAndBoxes) {
  TreeGrid t(Shelves());
  TDBGridGx& g = *t.grid;
  t.Press(9, 60);  // leaves the first record unselected
  const QImage image = Render(g);
  const QColor background = g.Color();
  const auto indentInk = [&](int record, int from, int to) {
    const QRect cell = g.CellRect(g.IndicatorOffset(), t.FirstRow() + record);
    return InkIn(image, QRect(cell.left() + from, cell.top() + 1, to - from, cell.height() - 2), background);
  };
  // 上册 (level 3): lines in all three levels' boxes; 水浒传, the last of 文学's books, has no
  // line below its own; 文学 has its box.
  for (int level = 0; level < 3; ++level) EXPECT_GT(indentInk(3, level * 18 + 6, level * 18 + 12), 0) << level;
  const QRect last = g.CellRect(g.IndicatorOffset(), t.FirstRow() + 5);
  EXPECT_EQ(InkIn(image, QRect(last.left() + 26, last.center().y() + 2, 3, last.height() / 2 - 3), background), 0);
  EXPECT_GT(indentInk(0, 3, 15), 0);
  // A closed node shows its plus: the box of 文学 gains a vertical bar.
  const QImage open = image.copy(g.CellRect(g.IndicatorOffset(), t.FirstRow()));
  t.Press(0, 9);
  ASSERT_EQ(t.table.RecordCount(), 5);
  t.Press(4, 60);
  const QImage closed = Render(g).copy(g.CellRect(g.IndicatorOffset(), t.FirstRow()));
  EXPECT_NE(open.copy(0, 0, 18, open.height()), closed.copy(0, 0, 18, closed.height()));
  // The text starts after the indent: 上册's title just after its three levels; its editor too.
  EXPECT_GT(indentInk(3, 3 * 18 + 2, 3 * 18 + 26), 0);
  t.Keypad(Qt::Key_Asterisk);
  t.Press(3, 70);
  ASSERT_EQ(t.Current(), "上册");
  QTest::keyClick(&g, Qt::Key_F2);
  ASSERT_TRUE(g.InplaceEditor() && g.InplaceEditor()->isVisible());
  EXPECT_EQ(g.InplaceEditor()->geometry().left(), g.CellRect(g.IndicatorOffset(), g.Row()).left() + 3 * 18 + 1);
}

TEST(MemTableView, ClicksOnTheBoxesCloseAndOpenNodes) {
  TreeGrid t(Shelves());
  // A press on 三国演义's box closes its two volumes and makes it current.
  t.Press(2, 2 * 18 - 9);
  EXPECT_EQ(t.Current(), "三国演义");
  EXPECT_EQ(t.table.Titles(), QStringList({"文学", "红楼梦", "三国演义", "水浒传", "历史", "史记", "汉书", "哲学"}));
  EXPECT_EQ(t.grid->RowCount(), 8 + t.FirstRow());
  // A press on 历史's text only moves there; on its box it closes.
  t.Press(4, 60);
  EXPECT_EQ(t.Current(), "历史");
  EXPECT_EQ(t.table.RecordCount(), 8);
  t.Press(4, 9);
  EXPECT_EQ(t.table.Titles(), QStringList({"文学", "红楼梦", "三国演义", "水浒传", "历史", "哲学"}));
  // Pressing again opens it, with 三国演义 still closed.
  t.Press(4, 9);
  EXPECT_EQ(t.table.RecordCount(), 8);
  EXPECT_EQ(t.grid->Row(), t.FirstRow() + 4);
  // 哲学 has no children: its box changes nothing.
  t.Press(7, 9);
  EXPECT_EQ(t.Current(), "哲学");
  EXPECT_EQ(t.table.RecordCount(), 8);
}

TEST(MemTableView, KeypadKeysCloseOpenAndOpenAll) {
  TreeGrid t(Shelves());
  TDBGridGx& g = *t.grid;
  t.Keypad(Qt::Key_Minus);  // on 文学
  EXPECT_EQ(t.table.Titles(), QStringList({"文学", "历史", "史记", "汉书", "哲学"}));
  QTest::keyClick(&g, Qt::Key_Down);
  EXPECT_EQ(t.Current(), "历史");
  t.Keypad(Qt::Key_Minus);
  EXPECT_EQ(t.table.Titles(), QStringList({"文学", "历史", "哲学"}));
  EXPECT_EQ(g.Row(), t.FirstRow() + 1);
  t.Keypad(Qt::Key_Plus);
  EXPECT_EQ(t.table.RecordCount(), 5);
  t.Keypad(Qt::Key_Asterisk);
  EXPECT_EQ(t.table.RecordCount(), 10);
  EXPECT_EQ(t.Current(), "历史");
  EXPECT_EQ(g.Row(), t.FirstRow() + 6);
  // The keys off the keypad are no tree keys.
  QTest::keyClick(&g, Qt::Key_Minus);
  EXPECT_EQ(t.table.RecordCount(), 10);
}

TEST(MemTableView, TheFilterRowOffersTheTablesValues) {
  TreeGrid t({{"史记", 1}, {"汉书", 1}, {"史记", 1}});
  TDBGridGx& g = *t.grid;
  g.STFilter()->SetVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(g.ColumnAt(0)->STFilter()->ShowsDropDownButton());
  const QPoint cell = g.CellRect(g.IndicatorOffset(), g.TitleRowCount()).center();
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  ASSERT_TRUE(g.FilterEditing());
  const QStringList offered = g.FilterEditor()->Items();
  EXPECT_EQ(offered.mid(0, 2), QStringList({"史记", "汉书"}));
  EXPECT_TRUE(offered.contains("(Not empty)"));
}

TEST(MemTableView, DraggedRecordsGoToTheTableAtTheTargetsLevel) {
  TreeGrid t(Shelves(), -1, 200);
  TDBGridGx& g = *t.grid;
  g.SetOptionsGx(g.OptionsGx() | dghRecordMoving);
  const auto indicator = [&](int shown) { return g.CellRect(0, g.TopRow() + shown).center(); };
  const auto moveTo = [&](const QPoint& at) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), g.viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &e);
  };
  QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, indicator(3));  // 上册, level 3
  ASSERT_EQ(g.MouseMode(), 7);
  EXPECT_EQ(g.DragFromLevel(), 3);
  moveTo(indicator(5));  // 水浒传, level 2
  ASSERT_EQ(t.table.moves.size(), 1u);
  EXPECT_EQ(t.table.moves[0].toRecNo, 6);
  EXPECT_EQ(t.table.moves[0].level, 2);
  EXPECT_TRUE(t.table.moves[0].checkOnly);
  // The line starts at the target's level box.
  EXPECT_EQ(g.DropLineLeft(), g.CellRect(g.IndicatorOffset(), g.TopRow()).left() + 18);

  // Held below the rows, the view scrolls by its top row; the current record stays.
  const int top = g.TopRow();
  t.table.refuseRecNo = 1;
  moveTo(QPoint(indicator(0).x(), g.viewport()->height() - 1));
  EXPECT_EQ(g.TopRow(), top + 1);
  EXPECT_EQ(t.Current(), "文学");
  moveTo(indicator(4));
  QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, indicator(4));
  ASSERT_FALSE(t.table.moves.back().checkOnly);
  EXPECT_EQ(t.table.moves.back().toRecNo, g.TopRow() - t.FirstRow() + 5);
}

TEST(MemTableView, BestFitCountsTheIndentAndRepeatsStayVisible) {
  TreeGrid t({{"史记", 1}, {"史记", 1}, {"很长的一个书名", 2}});
  TDBGridGx& g = *t.grid;
  TColumnGx* title = g.ColumnAt(0);
  g.OptimizeColumnWidth(title);
  const int withTree = title->Width();
  t.table.treeShown = false;
  g.OptimizeColumnWidth(title);
  EXPECT_EQ(withTree - title->Width(), 2 * 18);
  EXPECT_EQ(t.Current(), "史记");

  // A record that repeats the one above still shows its text.
  title->SetHideDuplicates(true);
  const QImage image = Render(g);
  const QRect second = g.CellRect(g.IndicatorOffset(), t.FirstRow() + 1);
  EXPECT_GT(InkIn(image, second.adjusted(2, 2, -2, -2), g.Color()), 0);
}

TEST(MemTableView, ADropDownListOpensAndClosesNodesWithoutClosingItself) {
  test_support::Script script;
  TreeTable table(Shelves());
  platform::db::DataSource source(&table);
  TPopupDataGridGx list;
  std::vector<bool> closes;
  list.resize(260, 240);
  list.AssignListSource(&source);
  list.SetKeyFieldNames("节点");
  list.SetListFieldNames("书名");
  list.OnCloseUp = [&](QObject*, bool accept) { closes.push_back(accept); };
  list.show();
  QApplication::processEvents();
  ASSERT_TRUE(list.ViewMode());
  const auto at = [&](int shown, int x) {
    const QRect cell = list.CellRect(list.IndicatorOffset(), list.TopRow() + shown);
    return QPoint(cell.left() + x, cell.center().y());
  };
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at(0, 9));  // 文学's box
  EXPECT_EQ(table.RecordCount(), 5);
  EXPECT_TRUE(closes.empty());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at(1, 60));  // 历史
  EXPECT_EQ(list.KeyValue().toInt(), 6);
  EXPECT_EQ(closes, std::vector<bool>{true});

  // A key far down the list brings its row to the middle of the rows in view.
  TreeTable many(Flat(60));
  platform::db::DataSource manySource(&many);
  list.AssignListSource(&manySource);
  list.AssignKeyValue(40);
  const int middle = list.TopRow() + list.VisibleDataRows() / 2;
  EXPECT_EQ(list.Row(), middle);
  EXPECT_EQ(many.FieldByName("书名")->AsString(), "书41");
}

TEST(MemTableView, WithFootersTheTableIsShownThroughTheRecordWindow) {
  TreeGrid t(Flat(40));
  t.grid->SetFooterRowCount(1);
  EXPECT_FALSE(t.grid->ViewMode());
  EXPECT_LT(t.grid->RowCount(), 40);
  // A press where the indent would be is an ordinary press.
  t.table.treeShown = true;
  EXPECT_FALSE(t.grid->TreeNodeClick(t.At(0, 9).x(), t.At(0, 9).y(), true));
}

}  // namespace
}  // namespace grid_test
