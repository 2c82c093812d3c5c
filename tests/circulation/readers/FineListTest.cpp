// The lost-book fines list: a fine is corrected by typing into its grid.
#include "ReadersFixture.h"
#include "circulation/readers/LossFineList.h"
#include "platform/ui/Application.h"
#include "editors/GridCalendarGx.h"
#include "support/GridTyping.h"
#include "support/Engines.h"

using namespace circulation::readers;
using namespace test_support;

class FineListTest : public test_support::OnEngines<ReadersTest> {};

TEST_P(FineListTest, AFineIsCorrectedByTypingIntoTheList) {
  connection.Execute(
      "insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
      "('R1','张三',20,'红楼梦','2024-05-01','')");
  auto* fines = platform::ui::Application::Instance().CreateForm<Tfrmfk>(&connection);
  fines->Show();
  grid::TDBGridGx* g = fines->DBGridGx1;
  ASSERT_EQ(fines->ADOQuery1.RecordCount(), 1);
  g->SetSelectedColumnIndex(4);  // 罚款金额
  GridType(g, "25.5");           // typing replaces the value
  GridKey(g, Qt::Key_Tab);
  GridKey(g, Qt::Key_Tab);
  GridKey(g, Qt::Key_Tab);  // 备注
  EXPECT_EQ(g->SelectedColumnIndex(), 7);
  GridType(g, "书已赔");
  GridKey(g, Qt::Key_Return);
  EXPECT_EQ(Value("select [罚款金额] from [丢失罚款]"), "25.5");
  EXPECT_EQ(Value("select [备注] from [丢失罚款]"), "书已赔");
  // Esc takes a typed amount back before it is saved.
  g->SetSelectedColumnIndex(4);
  GridType(g, "99");
  GridKey(g, Qt::Key_Escape);
  GridKey(g, Qt::Key_Return);
  EXPECT_EQ(Value("select [罚款金额] from [丢失罚款]"), "25.5");
}

// The fine date is picked from the calendar that the date cell's editor drops down.
TEST_P(FineListTest, AFineDateIsPickedFromTheCalendarInTheList) {
  editors::RegisterGridCalendar();
  connection.Execute(
      "insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
      "('R1','张三',20,'红楼梦','2024-05-01','')");
  auto* fines = platform::ui::Application::Instance().CreateForm<Tfrmfk>(&connection);
  fines->Show();
  grid::TDBGridGx* g = fines->DBGridGx1;
  int dateColumn = -1;
  for (int i = 0; i < g->Columns()->Count(); ++i)
    if ((*g->Columns())[i]->FieldName() == "罚款日期") dateColumn = i;
  ASSERT_GE(dateColumn, 0);
  g->SetSelectedColumnIndex(dateColumn);
  GridKey(g, Qt::Key_F2);
  GridKey(g, Qt::Key_Down, Qt::AltModifier);  // the calendar opens on the cell's date
  GridKey(g, Qt::Key_Right);                  // the next day
  GridKey(g, Qt::Key_Return);                 // taken into the cell
  GridKey(g, Qt::Key_Return);                 // saved
  EXPECT_EQ(Value("select [罚款日期] from [丢失罚款]"), "2024-05-02");
}

BOTH_ENGINES(FineListTest);
