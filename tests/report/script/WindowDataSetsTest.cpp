// Report data sets as components of the windows they belong to: reached by "Window.DataSet"
// from any report, listed with the other windows' data sets, and the fields they name.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "report/ComponentLookup.h"
#include "report/EngineState.h"
#include "report/Report.h"
#include "report/script/DataSets.h"

using namespace report;
using namespace report::script;
using platform::ui::Application;
using platform::ui::TForm;

namespace {

class WindowDataSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::db::ConnectionSettings s;
    s.file = dir.filePath("database.db");
    ASSERT_TRUE(conn.Open(s)) << conn.LastError().toStdString();
    conn.Execute("create table [书籍] (书籍编号 TEXT, [书.名] TEXT)");
    conn.Execute("create table [读者] (读者编号 TEXT, 姓名 TEXT)");
    books.SetSQL("select * from [书籍]");
    readers.SetSQL("select * from [读者]");
    list = Application::Instance().CreateForm<TForm>();
    list->SetName("frmBooks");
    other = Application::Instance().CreateForm<TForm>();
    other->SetName("frmReaders");
    // The report belongs to the books list; the readers window has its own data set of the
    // same name, and a second one on a panel.
    report.Owner = list;
    own = Placed(list, "rpDBDataSet1", books);
    report.DataSets << own;
    theirs = Placed(other, "rpDBDataSet1", readers);
    auto* panel = new platform::ui::TPanel(other->Client());
    panel->SetName("Panel1");
    onPanel = Placed(panel, "rpDBDataSet2", readers);
    ActiveReport = &report;
  }
  void TearDown() override {
    ActiveReport = nullptr;
    Application::Reset();
  }
  // Owned by its window, as a window's member is.
  static TrpDBDataSet* Placed(QObject* owner, const QString& name, platform::db::Query& query) {
    auto* ds = new TrpDBDataSet;
    PlaceDataSet(*ds, owner, name);
    ds->SetDataSet(&query);
    return ds;
  }

  QTemporaryDir dir;
  platform::db::Connection conn;
  platform::db::Query books{&conn}, readers{&conn};
  TrpReport report;
  TrpDBDataSet *own = nullptr, *theirs = nullptr, *onPanel = nullptr;
  TForm* list = nullptr;
  TForm* other = nullptr;
};

}  // namespace

TEST_F(WindowDataSetsTest, AWindowsDataSetIsItsComponentAndIsListedByItsName) {
  EXPECT_EQ(FindComponentByPath(list, "rpDBDataSet1"), own);
  EXPECT_EQ(FindComponentByPath(list, "frmReaders.rpDBDataSet1"), theirs);
  EXPECT_EQ(FindComponentByPath(list, "frmReaders.Panel1.rpDBDataSet2"), onPanel);

  QStringList names;
  ListComponentsOfClass(list, "report::script::TrpDataset", names);
  names.sort();
  // One on a panel of the window is the window's all the same.
  EXPECT_EQ(names, (QStringList{"frmReaders.rpDBDataSet1", "frmReaders.rpDBDataSet2", "rpDBDataSet1"}));

  // A data set that goes before its window leaves it.
  auto* passing = Placed(other, "rpDBDataSet3", readers);
  ListComponentsOfClass(list, "report::script::TrpDataset", names);
  EXPECT_TRUE(names.contains("frmReaders.rpDBDataSet3"));
  delete passing;
  ListComponentsOfClass(list, "report::script::TrpDataset", names);
  EXPECT_FALSE(names.contains("frmReaders.rpDBDataSet3"));
}

TEST_F(WindowDataSetsTest, DottedNamesReachTheFieldsOfTheOpenWindowsDataSets) {
  struct Case {
    const char* text;
    TrpDataset* given;
    TrpDataset* dataSet;  // nullptr: not resolved
    const char* field;
  };
  const Case cases[] = {
      {"rpDBDataSet1.书籍编号", nullptr, own, "书籍编号"},
      {"frmReaders.rpDBDataSet1.姓名", nullptr, theirs, "姓名"},
      {"frmReaders.rpDBDataSet1.\"姓名\"", nullptr, theirs, "姓名"},
      {"frmReaders.Panel1.rpDBDataSet2.读者编号", nullptr, onPanel, "读者编号"},
      {"frmReaders.rpDBDataSet2.读者编号", nullptr, onPanel, "读者编号"},
      {"rpDBDataSet1.\"书.名\"", nullptr, own, "书.名"},  // a quoted field keeps its dot
      {"姓名", theirs, theirs, "姓名"},                    // no dot: the given data set
      // A window that is not open: the report's own data set of that name serves.
      {"frmGone.rpDBDataSet1.书籍编号", nullptr, own, "书籍编号"},
      {"frmReaders.rpDBDataSet1.书籍编号", nullptr, nullptr, ""},  // not a field of that window's
      {"frmReaders.NoSuch.姓名", nullptr, nullptr, ""},
      {"a.b.c.d.e", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    TrpDataset* ds = c.given;
    QString field = "kept";
    const bool found = ResolveDataField(QString::fromUtf8(c.text), &ds, &field);
    EXPECT_EQ(found, c.dataSet != nullptr) << c.text;
    EXPECT_EQ(ds, c.dataSet ? c.dataSet : c.given) << c.text;
    EXPECT_EQ(field, c.dataSet ? QString::fromUtf8(c.field) : QString("kept")) << c.text;
  }
  EXPECT_EQ(FindReportComponent("frmReaders.rpDBDataSet1"), theirs);
  // The owner's data sets answer plain names the report was not handed.
  report.DataSets.clear();
  EXPECT_EQ(FindReportComponent("rpDBDataSet1"), own);
  report.Owner = nullptr;
  EXPECT_EQ(FindReportComponent("rpDBDataSet1"), nullptr);
}
