// A report that names another open window's data set ("Window.DataSet.Field", a band over
// "Window.DataSet") prints that window's rows, not those of its own data set of the same name.
#include <QScopeGuard>

#include "EngineFixture.h"
#include "platform/ui/Application.h"

using namespace report;
using platform::ui::Application;
using platform::ui::TForm;

TEST_F(EngineTest, FieldsAndBandsNamingAnotherWindowsDataSetPrintThatWindowsRows) {
  AddBooks(2);
  conn.Execute("create table [读者] (ID INTEGER, 姓名 TEXT)");
  conn.Execute("insert into [读者] values (1, '张三'), (2, '李四'), (3, '王五')");
  platform::db::Query readers(&conn);
  readers.SetSQL("select * from [读者] order by ID");
  auto* list = Application::Instance().CreateForm<TForm>();
  list->SetName("frmBooks");
  auto* other = Application::Instance().CreateForm<TForm>();
  other->SetName("frmReaders");
  const auto closeWindows = qScopeGuard([this] {
    rp.setParent(nullptr);  // the fixture's, not the window's
    Application::Reset();
  });
  rep.Owner = list;
  script::PlaceDataSet(rp, list, "rpDBDataSet1");
  auto* theirs = new script::TrpDBDataSet;  // the window's, freed with it
  script::PlaceDataSet(*theirs, other, "rpDBDataSet1");
  theirs->SetDataSet(&readers);

  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 80, 30, "rpDBDataSet1");
  b.AddMemo(page, QRect(40, 82, 200, 24), {"[书籍名称]"});
  b.AddMemo(page, QRect(300, 82, 200, 24), {"[frmReaders.rpDBDataSet1.\"姓名\"]"});
  b.AddBand(page, DetailData, 200, 30, "frmReaders.rpDBDataSet1");
  b.AddMemo(page, QRect(40, 202, 200, 24), {"读者：[frmReaders.rpDBDataSet1.姓名]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_EQ(PageTexts(0), (QStringList{"书01", "张三", "读者：张三", "读者：李四", "读者：王五",
                                       "书02", "张三", "读者：张三", "读者：李四", "读者：王五"}));
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
