// The lookup grid: its height in whole rows, the key chosen by keys, typing and clicks, and the
// key written into the bound data set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "GridFixture.h"
#include "grid/DBLookupGridGx.h"
#include "grid/PopupDataGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid_test {
namespace {

// Shared setup: a lookup grid over eight books, with a counter of its OnClick calls. The list is
// declared before the grid, so it is destroyed after the grid that uses its source.
struct LookupList {
  BookList books{8};
  TDBLookupGridGx grid;
  int clicks = 0;
  LookupList() {
    grid.resize(300, 200);
    grid.AssignListSource(&books.source);
    grid.SetKeyFieldNames("ID");
    grid.SetListFieldNames("书名;作者");
    grid.OnClick = [this](QObject*) { ++clicks; };
    grid.show();
    grid.setFocus();
    // Lets the pending show and layout events run before a test measures cells or sends keys.
    QApplication::processEvents();
  }
};

TEST(LookupGrid, SizeToRowsShowsWholeRowsBetweenOneAndAHundred) {
  LookupList l;
  // Each pair is the rows asked for and the rows expected: 0 is raised to 1 and 150 is cut to 100.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {5, 5}, {150, 100}};
  for (const auto& [asked, shown] : cases) {
    l.grid.SizeToRows(asked);
    EXPECT_EQ(l.grid.RowsShown(), shown) << asked;
  }
  l.grid.SizeToRows(4);
  const int h4 = l.grid.height();
  l.grid.SizeToRows(5);
  // Comparing two heights cancels whatever the frame adds, which leaves exactly one row.
  EXPECT_EQ(l.grid.height() - h4, l.grid.DefaultRowHeight());
}

TEST(LookupGrid, KeysAndTypingChooseTheKeyAndTheSelectedText) {
  LookupList l;
  l.grid.AssignKeyValue(3);
  EXPECT_EQ(l.grid.SelectedText(), "书名3");
  QTest::keyClick(&l.grid, Qt::Key_Down);
  EXPECT_EQ(l.grid.KeyValue().toInt(), 4);
  EXPECT_EQ(l.grid.SelectedText(), "书名4");
  // Only the Down key counts; setting the key from code with AssignKeyValue raises no click.
  EXPECT_EQ(l.clicks, 1);
  QTest::keyClick(&l.grid, Qt::Key_End);
  EXPECT_EQ(l.grid.KeyValue().toInt(), 8);
  QTest::keyClick(&l.grid, Qt::Key_Home);
  EXPECT_EQ(l.grid.KeyValue().toInt(), 1);

  // Characters typed in quick succession search together, by prefix.
  for (const QChar c : QString("书名6")) {
    // The event carries key code 0 and only a text, so the search has to go by the text. Each
    // event is delivered at once, which keeps the characters close enough together to form one
    // search.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&l.grid, &press);
  }
  EXPECT_EQ(l.grid.SearchText(), "书名6");
  EXPECT_EQ(l.grid.KeyValue().toInt(), 6);
  QTest::keyClick(&l.grid, Qt::Key_X);  // "书名6x" matches nothing: dropped
  EXPECT_EQ(l.grid.SearchText(), "书名6");
  EXPECT_EQ(l.grid.KeyValue().toInt(), 6);

  // A two-field key with three values never locates.
  l.grid.SetKeyFieldNames("ID;作者");
  l.grid.AssignKeyValue(QVariantList{1, QString("作者1"), 3});
  // The text was "书名6" before, so the empty result shows that a failed search also clears the
  // selected text.
  EXPECT_EQ(l.grid.SelectedText(), "");
}

TEST(LookupGrid, AClickedRowWritesItsKeyIntoTheBoundField) {
  LookupList l;
  MemDataSet loans;
  loans.AddField("书号", FieldType::Integer);
  loans.Open();
  loans.AppendRow({2});
  // Makes the loan record current, so that the binding has a record to read from and write to.
  loans.First();
  platform::db::DataSource loanSource(&loans);
  l.grid.SetDataBinding(&loanSource, "书号");
  // Binding alone selects the row: the grid takes key 2 from the field, with no call to
  // AssignKeyValue.
  EXPECT_EQ(l.grid.SelectedText(), "书名2");
  // Rows count from 0, so 4 past the first data row is the fifth record, whose key is 5.
  const QPoint row5 = l.grid.CellRect(0, l.grid.TopDataOffset() + 4).center();
  QTest::mouseClick(l.grid.viewport(), Qt::LeftButton, Qt::NoModifier, row5);
  EXPECT_EQ(loans.FieldByName("书号")->AsInteger(), 5);
  EXPECT_EQ(l.grid.SelectedText(), "书名5");
  EXPECT_EQ(l.clicks, 1);
}

TEST(LookupGrid, SpecialRowCellsSplitAtSemicolonsOutsideQuotes) {
  // Quotes protect a semicolon, and a doubled quote inside them stands for one quote. Control
  // characters are dropped but spaces stay, so the last text gives " a " and "b". Its literal is
  // written in two pieces because a hex escape takes in every hex digit after it, and "b" is one.
  const std::pair<QString, QStringList> cases[] = {
      {"", {}},
      {"(无);无作者", {"(无)", "无作者"}},
      {"\"甲;乙\";丙", {"甲;乙", "丙"}},
      {"\"说\"\"好\"\"\"", {"说\"好\""}},
      {QString("\x01 a ;\x02" "b\r\n"), {" a ", "b"}},
  };
  for (const auto& [text, cells] : cases) EXPECT_EQ(SplitSpecialRowCells(text), cells) << text.toStdString();
}

TEST(LookupGrid, TheSpecialRowStandsForKeysNotInTheList) {
  LookupList l;
  l.grid.SizeToRows(3);
  const int plain = l.grid.height();
  l.grid.SpecRow().SetCellsText("(无);无作者");
  l.grid.SpecRow().SetVisible(true);
  // Sized again now that the special row is visible. The count asked for covers records only, so
  // RowsShown stays 3 while the grid grows taller.
  l.grid.SizeToRows(3);
  EXPECT_EQ(l.grid.RowsShown(), 3);
  EXPECT_EQ(l.grid.height() - plain, l.grid.DefaultRowHeight());  // one row more for the special row

  l.grid.AssignKeyValue(99);  // not in the list
  EXPECT_TRUE(l.grid.SpecRowSelected());
  {  // drawn selected; the list's current record is not
    const QImage shown = Render(l.grid);
    const QColor highlight = l.grid.palette().color(QPalette::Highlight);
    // Samples a pixel just inside the cell's corner, to read its fill rather than its text.
    const auto colourAt = [&](int row) { return shown.pixelColor(l.grid.CellRect(0, row).topLeft() + QPoint(1, 1)); };
    // The special row lies directly above the first data row, hence the offset of -1 here and in
    // the clicks below.
    EXPECT_EQ(colourAt(l.grid.TopDataOffset() - 1), highlight);
    EXPECT_NE(colourAt(l.grid.TopDataOffset()), highlight);
  }
  EXPECT_EQ(l.grid.SelectedText(), "(无)");
  l.grid.SpecRow().SetShowIfNotInKeyList(false);
  // With ShowIfNotInKeyList off, a key that is not found selects nothing: neither the special row
  // nor any text.
  l.grid.AssignKeyValue(98);
  EXPECT_FALSE(l.grid.SpecRowSelected());
  EXPECT_EQ(l.grid.SelectedText(), "");

  // Up from the first record reaches the special row and its value; Down leaves it for the first record.
  QTest::keyClick(&l.grid, Qt::Key_Home);
  EXPECT_EQ(l.grid.KeyValue().toInt(), 1);
  // Down and Up go from record 1 to 2 and back. Arriving at the first record does not select the
  // special row; it takes one more Up from there.
  QTest::keyClick(&l.grid, Qt::Key_Down);
  QTest::keyClick(&l.grid, Qt::Key_Up);
  EXPECT_EQ(l.grid.KeyValue().toInt(), 1);
  EXPECT_FALSE(l.grid.SpecRowSelected());
  QTest::keyClick(&l.grid, Qt::Key_Up);
  EXPECT_TRUE(l.grid.SpecRowSelected());
  // No value was set for the special row here, so choosing it makes the key null.
  EXPECT_TRUE(IsNullVariant(l.grid.KeyValue()));
  EXPECT_EQ(l.grid.SelectedText(), "(无)");
  QTest::keyClick(&l.grid, Qt::Key_Down);
  EXPECT_FALSE(l.grid.SpecRowSelected());
  EXPECT_EQ(l.grid.KeyValue().toInt(), 1);

  // A click on the special row chooses it; one on a record chooses the record.
  const QPoint special = l.grid.CellRect(0, l.grid.TopDataOffset() - 1).center();
  QTest::mouseClick(l.grid.viewport(), Qt::LeftButton, Qt::NoModifier, special);
  EXPECT_TRUE(l.grid.SpecRowSelected());
  EXPECT_TRUE(IsNullVariant(l.grid.KeyValue()));
  QTest::mouseClick(l.grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                    l.grid.CellRect(0, l.grid.TopDataOffset() + 1).center());
  EXPECT_EQ(l.grid.KeyValue().toInt(), 2);
  EXPECT_EQ(l.grid.SelectedText(), "书名2");
  // Home, Down, Up, Up, Down and the two mouse clicks make 7; the AssignKeyValue calls add none.
  EXPECT_EQ(l.clicks, 7);  // every choice, the special row's included
}

TEST(LookupGrid, AltDelChoosesTheSpecialRowAndEachColumnShowsItsSpecialCell) {
  LookupList l;
  l.grid.SpecRow().SetCellsText("(无);无作者");
  // Choosing the special row now gives the key 0 instead of null.
  l.grid.SpecRow().SetValue(0);
  l.grid.SpecRow().SetColor(Qt::yellow);
  l.grid.SpecRow().SetVisible(true);
  QTest::keyClick(&l.grid, Qt::Key_Down);  // from the special row, which stands for no key
  // The first Down went from the special row to record 1, this one goes on to record 2.
  QTest::keyClick(&l.grid, Qt::Key_Down);
  ASSERT_EQ(l.grid.KeyValue().toInt(), 2);

  // The special row's shortcut, Alt+Del unless set otherwise, chooses it from any record.
  QTest::keyClick(&l.grid, Qt::Key_Delete, Qt::AltModifier);
  EXPECT_TRUE(l.grid.SpecRowSelected());
  EXPECT_EQ(l.grid.KeyValue().toInt(), 0);
  EXPECT_EQ(l.grid.SelectedText(), "(无)");
  // Back to a record, so that the next check can tell whether the old shortcut still selects the
  // special row.
  QTest::keyClick(&l.grid, Qt::Key_Down);
  l.grid.SpecRow().SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_N));
  // Setting a shortcut replaces the default one, so Alt+Del no longer chooses the row.
  QTest::keyClick(&l.grid, Qt::Key_Delete, Qt::AltModifier);
  EXPECT_FALSE(l.grid.SpecRowSelected());
  QTest::keyClick(&l.grid, Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(l.grid.SpecRowSelected());
  QTest::keyClick(&l.grid, Qt::Key_Down);

  // A column's special cell follows the row until it has its own text or colour.
  TGridColumnSpecialCellGx* author = TDBLookupGridGx::SpecCellOf(l.grid.ColumnAt(1));
  ASSERT_TRUE(author);
  EXPECT_EQ(author->Text(), "无作者");
  EXPECT_EQ(author->Color(), QColor(Qt::yellow));
  l.grid.SpecRow().SetCellsText("(空);不详");
  EXPECT_EQ(author->Text(), "不详");
  author->SetColor(Qt::cyan);
  author->SetText("—");
  // The row's second part changes again, but the column now has its own text and no longer follows
  // it.
  l.grid.SpecRow().SetCellsText("(空);佚名");
  EXPECT_EQ(author->Text(), "—");
  // Column 0 was given no colour of its own, so it still reads the row's yellow.
  EXPECT_EQ(TDBLookupGridGx::SpecCellOf(l.grid.ColumnAt(0))->Color(), QColor(Qt::yellow));
  const QImage shown = Render(l.grid);
  const int specRow = l.grid.TopDataOffset() - 1;
  const auto colourAt = [&](int col) { return shown.pixelColor(l.grid.CellRect(col, specRow).topLeft() + QPoint(1, 1)); };
  EXPECT_EQ(colourAt(0), QColor(Qt::yellow));
  EXPECT_EQ(colourAt(1), QColor(Qt::cyan));

  // A copy takes the text and colour as they read, and the font only when it was set.
  TGridColumnSpecialCellGx copy([]() -> const TSpecRowGx* { return nullptr; }, [] { return 0; });
  copy.Assign(*TDBLookupGridGx::SpecCellOf(l.grid.ColumnAt(0)));
  EXPECT_EQ(copy.Text(), "(空)");
  // The source column set neither value itself; the copy still holds both as its own, taken from
  // what the source read from its row.
  EXPECT_TRUE(copy.TextAssigned() && copy.ColorAssigned());
  EXPECT_FALSE(copy.FontAssigned());
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Shared setup for the popup grid over six books. closes records the accept flag of each OnCloseUp
// call in order, and userChanges counts the key changes reported as the user's.
struct DropDown {
  BookList books{6};
  TPopupDataGridGx grid;
  std::vector<bool> closes;
  int userChanges = 0;
  DropDown() {
    grid.resize(300, 160);
    // Titles and column sizing are switched on because the sizing test drags a title's border.
    grid.SetOptions(grid.Options() | dgTitles | dgColumnResize);
    grid.AssignListSource(&books.source);
    grid.SetKeyFieldNames("ID");
    grid.SetListFieldNames("书名;作者");
    grid.OnCloseUp = [this](QObject*, bool accept) { closes.push_back(accept); };
    grid.OnUserKeyValueChange = [this](QObject*) { ++userChanges; };
    grid.show();
    QApplication::processEvents();
  }
  // The centre of a data row counted from 0; -1 gives the row above the first record, where the
  // special row is.
  QPoint Row(int dataRow) const { return grid.CellRect(0, grid.TopDataOffset() + dataRow).center(); }
};

TEST(DropDownGrid, HoverSelectsAClickAcceptsAndAReleaseOutsideDeclines) {
  DropDown d;
  // No button is pressed: moving over the third row is enough to select key 3, and it must not
  // close the list.
  QTest::mouseMove(d.grid.viewport(), d.Row(2));
  EXPECT_EQ(d.grid.KeyValue().toInt(), 3);
  EXPECT_EQ(d.userChanges, 1);
  EXPECT_TRUE(d.closes.empty());
  d.grid.AssignKeyValue(5);  // the host's change is not the user's
  EXPECT_EQ(d.userChanges, 1);

  QTest::mouseClick(d.grid.viewport(), Qt::LeftButton, Qt::NoModifier, d.Row(1));
  EXPECT_EQ(d.grid.KeyValue().toInt(), 2);
  ASSERT_EQ(d.closes.size(), 1u);
  EXPECT_TRUE(d.closes[0]);

  QTest::mousePress(d.grid.viewport(), Qt::LeftButton, Qt::NoModifier, d.Row(0));
  // The negative point lies outside the viewport, so this press and release close the list with
  // accept false, although the press was on a record.
  QTest::mouseRelease(d.grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40));
  ASSERT_EQ(d.closes.size(), 2u);
  EXPECT_FALSE(d.closes[1]);
}

TEST(DropDownGrid, AClickOnTheSpecialRowAcceptsItsValue) {
  DropDown d;
  d.grid.AssignKeyValue(3);
  d.grid.SpecRow().SetCellsText("(不限)");
  d.grid.SpecRow().SetValue(0);
  d.grid.SpecRow().SetVisible(true);
  QTest::mouseClick(d.grid.viewport(), Qt::LeftButton, Qt::NoModifier, d.Row(-1));
  // The row's value 0 replaces the key 3 assigned before the click.
  EXPECT_EQ(d.grid.KeyValue().toInt(), 0);
  EXPECT_EQ(d.grid.SelectedText(), "(不限)");
  ASSERT_EQ(d.closes.size(), 1u);
  EXPECT_TRUE(d.closes[0]);
}

TEST(DropDownGrid, SizingAColumnDoesNotClose) {
  DropDown d;
  const QRect title = d.grid.CellRect(0, 0);
  // The right edge of the first column's title, where a drag sizes the column.
  const QPoint border(title.right(), title.center().y());
  const int before = d.grid.ColWidths(0);
  QTest::mousePress(d.grid.viewport(), Qt::LeftButton, Qt::NoModifier, border);
  QTest::mouseMove(d.grid.viewport(), border + QPoint(25, 0));
  QTest::mouseRelease(d.grid.viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(25, 0));
  EXPECT_EQ(d.grid.ColWidths(0), before + 25);
  // The button was released inside the grid, yet after sizing this counts neither as accepting nor
  // as declining.
  EXPECT_TRUE(d.closes.empty());
  EXPECT_TRUE(d.grid.GripResized);
}

}  // namespace
}  // namespace grid_test
