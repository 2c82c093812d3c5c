// Two workstations on one server database: accession numbers and batch deletes of marked rows.
#include <future>
#include <thread>

#include "CatalogueFixture.h"
#include "catalogue/Numbering.h"
#include "catalogue/Transaction.h"
#include "catalogue/periodicals/Periodicals.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "shell/schema/Database.h"
#include "support/Peers.h"
#include "support/PgServer.h"
#include "support/ServerDatabase.h"
#include "support/Drive.h"

using namespace platform::ui;
using catalogue::NumberKind;
using catalogue::Numbering;

namespace {

// Plays two workstations with two connections to one fresh server database. SetUp creates the
// schema and sets the book counter to 7 through desk1, and desk2 works on the same tables. Each
// test lets one desk act while the other is halfway through its own work, then reads the tables to
// see that neither took or deleted what belonged to the other.
class ServerRacesTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    auto& server = testing_support::PgServer::Shared();
    REQUIRE_PEER(server.ok(), server.error());
    settings = test_support::NewServerDatabase(server);
    ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
    ASSERT_TRUE(desk1.Open(settings)) << desk1.LastError().toStdString();
    ASSERT_TRUE(desk2.Open(settings)) << desk2.LastError().toStdString();
    shell::schema::CreateSchema(desk1);
    desk1.Execute("update [系统信息] set [编号宽度]=6,[前置字符]='',[后置字符]='',[编号值]=7");
  }
  QString Counter() {
    platform::db::Query q(&desk1);
    q.SetSQL("select [编号值] from [系统信息]");
    q.Open();
    return q.Fields().front()->AsString();
  }

  platform::db::ConnectionSettings settings;
  platform::db::Connection desk1, desk2;
};

TEST_F(ServerRacesTest, TwoDesksSavingAtOnceNeverTakeOneNumber) {
  // Both desks show the same next number: showing reserves nothing.
  EXPECT_EQ(Numbering(&desk1, NumberKind::Book).getNum(), "000007");
  EXPECT_EQ(Numbering(&desk2, NumberKind::Book).getNum(), "000007");

  // The transaction stays open past takeNum, which keeps the counter held against desk2 until the
  // commit below.
  desk1.BeginTrans();
  const QString first = Numbering(&desk1, NumberKind::Book).takeNum();
  // The second desk's save waits for the first one's transaction, then counts on from it.
  std::promise<QString> taken;
  std::thread other([&] {
    try {
      catalogue::RunInTransaction(desk2, [&] { taken.set_value(Numbering(&desk2, NumberKind::Book).takeNum()); });
    } catch (...) {
      // An exception leaving a std::thread ends the process; stored in the promise, it is thrown
      // by second.get() in the test instead.
      taken.set_exception(std::current_exception());
    }
  });
  std::future<QString> second = taken.get_future();
  // A timeout means desk2 has no number yet; a ready future would mean it did not wait for desk1.
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  desk1.CommitTrans();
  // Joining before the commit would hang, with this thread waiting for desk2 and desk2 waiting for
  // desk1.
  other.join();
  EXPECT_EQ(first, "000007");
  EXPECT_EQ(second.get(), "000008");
  EXPECT_EQ(Counter(), "9");
}

TEST_F(ServerRacesTest, DeletingMarkedRowsLeavesRowsMarkedAtAnotherDesk) {
  catalogue::periodicals::CreateLongLivedForms(&desk1);
  desk1.Execute("insert into [期刊资料] ([期刊编号],[期刊名称],[在馆状态],[选中]) values "
                "('Q1','读者','在馆',false),('Q2','知音','在馆',false),('Q3','故事会','在馆',false)");
  auto* list = catalogue::periodicals::frmqiKan;
  list->Show();
  // This desk ticks Q1; the other desk marks Q2 in the meantime.
  ASSERT_TRUE(list->ADOQuery1.Locate("期刊编号", "Q1"));
  list->ADOQuery1.Edit();
  list->ADOQuery1.FieldByName("选中")->SetAsBoolean(true);
  list->ADOQuery1.Post();
  // The list is not reopened after this, so desk1 goes into the deletion without having shown the
  // mark on Q2.
  desk2.Execute("update [期刊资料] set [选中]=true where [期刊编号]='Q2'");
  boxes.Expect(RequestKind::Message, "是否确定批量删除所选中的记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "请再次确认是否批量删除所选中的记录？删除后将不能恢复！", Answer::Button(idYes));
  test_support::Click(list->SpeedButton17);
  platform::db::Query left(&desk2);
  left.SetSQL("select [期刊编号] from [期刊资料] order by [期刊编号]");
  left.Open();
  QStringList numbers;
  for (left.First(); !left.Eof(); left.Next()) numbers << left.Fields().front()->AsString();
  // Q2 stays although its stored mark is true, so the deletion cannot simply take every marked row
  // in the table.
  EXPECT_EQ(numbers, (QStringList{"Q2", "Q3"}));
  list->Close();
}

}  // namespace
