// Deleting the selected records of a grid: all of them or, when one cannot go, none.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "GridFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace grid_test {
namespace {

TEST(GridDelete, SelectedRecordsGoTogetherOrNotAtAll) {
  QTemporaryDir dir;
  platform::db::ConnectionSettings settings;
  settings.file = dir.filePath("books.db");
  platform::db::Connection db;
  ASSERT_TRUE(db.Open(settings));
  db.Execute("create table [书] ([书名] VARCHAR(20))");
  db.Execute("insert into [书] values ('甲'),('乙'),('丙'),('丁')");
  // The database itself refuses to delete 丙, so the deletion of 乙 in the same call has to be
  // undone as well.
  db.Execute("create trigger keep before delete on [书] when old.[书名]='丙' begin select raise(abort,'不能删'); end");
  platform::db::Query q(&db);
  q.SetSQL("select * from [书]");
  q.Open();
  platform::db::DataSource source(&q);
  auto grid = MakeGrid(&source);
  grid->SetOptions(grid->Options() | dgMultiSelect);
  // A failed ASSERT_TRUE leaves only this lambda, not the test.
  auto select = [&](const char* title) {
    ASSERT_TRUE(q.Locate("书名", QString::fromUtf8(title)));
    grid->SelectedRows().SetCurrentRowSelected(true);
  };
  select("乙");
  select("丙");
  EXPECT_ANY_THROW(grid->SelectedRows().DeleteSelectedRecords());
  EXPECT_EQ(q.RecordCount(), 4);
  // The selection survives the failure, so the second attempt below needs no new selecting.
  EXPECT_EQ(grid->SelectedRows().BookmarkCount(), 2);
  platform::db::Query count(&db);
  // Counts in the table through a separate query, because the grid's data set could show four rows
  // while the database holds fewer.
  count.SetSQL("select count(*) from [书]");
  count.Open();
  EXPECT_EQ(count.Fields().front()->AsInteger(), 4);

  db.Execute("drop trigger keep");
  grid->SelectedRows().DeleteSelectedRecords();
  EXPECT_EQ(q.RecordCount(), 2);
  // The count is a result fetched earlier; reopening runs the statement again.
  count.Close();
  count.Open();
  EXPECT_EQ(count.Fields().front()->AsInteger(), 2);
}

}  // namespace
}  // namespace grid_test
