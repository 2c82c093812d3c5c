/*
 * Checks how a column turns its field into a check box state or a display text, how stepping and
 * applying write back to the field, and how titles number the sort markers. A column answers for
 * whichever record is current, so the tests move the data set and ask the same object again.
 * Sorting is set through the titles, whose markers and indexes make up the grid's SortedColumns
 * list.
 */
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

using namespace grid_test;
using platform::db::DataSetState;

TEST(GridCellRules, BooleanCheckBoxShowsAndTogglesItsValue) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  TColumnGx* mark = grid->ColumnAt(3);  // 选中: false, true, false
  ASSERT_EQ(mark->CellKind(), cckCheckBox);
  // 0 is clear, 1 is ticked and 2 stands for a null field.
  EXPECT_EQ(mark->CheckState(), 0);
  // The step puts the data set into Edit by itself and leaves posting to the caller.
  mark->StepValue(1);
  EXPECT_EQ(books.data.State(), DataSetState::Edit);
  EXPECT_TRUE(books.data.FieldByName("选中")->AsBoolean());
  books.data.Post();
  books.data.Next();
  EXPECT_EQ(mark->CheckState(), 1);
  books.data.Edit();
  books.data.FieldByName("选中")->Clear();
  EXPECT_EQ(mark->CheckState(), 2);
}

TEST(GridCellRules, KeyListCheckBoxReadsAndWritesStoredValues) {
  BookList books(4, FieldType::String);
  const QStringList stored = {"y", "N", "2", ""};
  for (int i = 0; i < 4; ++i) {
    books.data.SetRecNo(i + 1);
    books.data.Edit();
    books.data.FieldByName("选中")->SetText(stored[i]);
    books.data.Post();
  }
  auto grid = MakeGrid(&books.source);
  TColumnGx* mark = grid->ColumnAt(3);
  mark->SetCheckboxes(true);
  mark->SetKeyList({"1;Y", "0;N"});
  const int expected[] = {1, 0, 2, 2};
  for (int i = 0; i < 4; ++i) {
    books.data.SetRecNo(i + 1);
    EXPECT_EQ(mark->CheckState(), expected[i]) << stored[i].toStdString();
  }
  books.data.SetRecNo(1);
  mark->StepValue(1);  // ticked -> clear writes the first value of line 1
  EXPECT_EQ(books.data.FieldByName("选中")->Text(), "0");
  mark->StepValue(1);
  EXPECT_EQ(books.data.FieldByName("选中")->Text(), "1");
}

TEST(GridCellRules, KeyListShowsPickTextsAndStepsWithWrap) {
  BookList books(1, FieldType::String);
  auto grid = MakeGrid(&books.source);
  TColumnGx* kind = grid->ColumnAt(3);
  kind->SetKeyList({"A", "B", "C"});
  kind->SetPickList({"甲", "乙", "丙"});
  books.data.Edit();
  books.data.FieldByName("选中")->SetText("C");
  EXPECT_EQ(kind->CellKind(), cckKeyList);
  EXPECT_EQ(kind->CurrentDisplayText(), "丙");
  // C is the last key, at index 2, so one step forward wraps to A.
  kind->StepValue(1);
  EXPECT_EQ(books.data.FieldByName("选中")->Text(), "A");

  books.data.FieldByName("选中")->SetText("Z");
  EXPECT_EQ(kind->CurrentDisplayText(), "");
  // The fallback index serves the display only: Z now shows 乙, yet a step back lands on the last
  // key C, not on A, the key before B.
  kind->SetNotInKeyListIndex(1);
  EXPECT_EQ(kind->CurrentDisplayText(), "乙");
  kind->StepValue(-1);
  EXPECT_EQ(books.data.FieldByName("选中")->Text(), "C");
}

TEST(GridCellRules, NumbersStepFromNullToZeroAndFormats) {
  BookList books(1);
  auto grid = MakeGrid(&books.source);
  TColumnGx* price = grid->ColumnAt(2);
  price->SetDisplayFormat("0.00");
  EXPECT_EQ(price->CurrentDisplayText(), "10.50");
  books.data.Edit();
  books.data.FieldByName("价格")->Clear();
  // A null field is stepped to 0 first; counting starts with the next step.
  price->StepValue(1);
  EXPECT_EQ(books.data.FieldByName("价格")->AsFloat(), 0.0);
  price->StepValue(1);
  EXPECT_EQ(books.data.FieldByName("价格")->AsFloat(), 1.0);

  grid->ColumnAt(0)->SetDisplayFormat("0.00");  // a string field has no number to format
  EXPECT_EQ(grid->ColumnAt(0)->CurrentDisplayText(), "");
}

TEST(GridCellRules, UpdateDataHandlerMayTakeOverTheWrite) {
  BookList books(1);
  auto grid = MakeGrid(&books.source);
  TColumnGx* title = grid->ColumnAt(0);
  // text comes by reference, so the trimmed text is what gets written; the flags are left as they
  // came, and the column still does the write.
  title->OnUpdateData = [](TColumnGx*, QString& text, QVariant&, bool&, bool&) { text = text.trimmed(); };
  books.data.Edit();
  title->ApplyValue("  新书名 ", QVariant(), true);
  EXPECT_EQ(books.data.FieldByName("书名")->AsString(), "新书名");
}

TEST(GridSortMarkers, SingleModeKeepsOneMarker) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TColumnTitleGx* a = grid->ColumnAt(0)->Title();
  TColumnTitleGx* b = grid->ColumnAt(1)->Title();
  a->SetSortMarker(smDownGx);
  // Without dghMultiSortMarking a new marker takes the old one away. Indexes start at 1, and 0
  // means unsorted.
  b->SetSortMarker(smUpGx);
  EXPECT_EQ(a->SortMarker(), smNoneGx);
  EXPECT_EQ(a->SortIndex(), 0);
  EXPECT_EQ(b->SortIndex(), 1);
  ASSERT_EQ(grid->SortedColumns().size(), 1u);
  EXPECT_EQ(grid->SortedColumns()[0], grid->ColumnAt(1));

  b->ToggleSortMarker(false);  // up -> down
  EXPECT_EQ(b->SortMarker(), smDownGx);
  b->SetSortMarker(smNoneGx);
  EXPECT_TRUE(grid->SortedColumns().empty());
}

TEST(GridSortMarkers, MultiModeNumbersColumnsAndUpdateBracketStoresRaw) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  grid->SetOptionsGx(grid->OptionsGx() | dghMultiSortMarking);
  for (int i = 0; i < 3; ++i) grid->ColumnAt(i)->Title()->SetSortMarker(smDownGx);
  EXPECT_EQ(grid->ColumnAt(2)->Title()->SortIndex(), 3);
  // Removing the marker with index 2 closes the gap, so column 2 moves from 3 to 2.
  grid->ColumnAt(1)->Title()->SetSortMarker(smNoneGx);
  EXPECT_EQ(grid->ColumnAt(0)->Title()->SortIndex(), 1);
  EXPECT_EQ(grid->ColumnAt(2)->Title()->SortIndex(), 2);
  EXPECT_EQ(grid->SortedColumns().size(), 2u);

  // Inside the bracket an index is stored as given. 5 is kept though only two other columns are
  // sorted, so the list has five slots, and slot 2 is null because no column has index 3.
  grid->Columns()->BeginUpdate();
  grid->ColumnAt(3)->Title()->SetSortMarker(smUpGx);
  grid->ColumnAt(3)->Title()->SetSortIndex(5);
  EXPECT_EQ(grid->ColumnAt(0)->Title()->SortIndex(), 1);
  grid->Columns()->EndUpdate();
  ASSERT_EQ(grid->SortedColumns().size(), 5u);
  EXPECT_EQ(grid->SortedColumns()[4], grid->ColumnAt(3));
  EXPECT_EQ(grid->SortedColumns()[2], nullptr);
}

TEST(GridSortMarkers, MarkerWidthFollowsTheColumnWidth) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TColumnGx* column = grid->Columns()->Add();
  column->SetFieldName("书名");
  column->Title()->SetSortMarker(smDownGx);
  // The marker takes 16 at width 20 but only 2 at width 15; a column without a marker reserves
  // nothing.
  column->SetWidth(20);
  EXPECT_EQ(column->Title()->SortMarkerWidth(), 16);
  column->SetWidth(15);
  EXPECT_EQ(column->Title()->SortMarkerWidth(), 2);
  column->Title()->SetSortMarker(smNoneGx);
  EXPECT_EQ(column->Title()->SortMarkerWidth(), 0);
}
