// A long result of one table keeps a window of rows and reads the others again when reached:
// here a window of two rows (one page of two, with two pages kept) over nine books.
#include "DbFixture.h"
#include "support/PgServer.h"

using namespace platform::db;

namespace {

class RowWindowTest : public dbtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    saved_ = DataSet::Window();
    DataSet::SetWindow({2, 1});
    for (int i = 1; i <= 9; ++i) AddBook(QString("B%1").arg(i), QString("书%1").arg(i), i, i % 3);
  }
  void TearDown() override { DataSet::SetWindow(saved_); }

  static QStringList Column(Query& q, const QString& name) {
    QStringList out;
    for (int r = 1; r <= q.RecordCount(); ++r) {
      q.SetRecNo(r);
      out << q.FieldByName(name)->AsString();
    }
    return out;
  }

  DataSet::RowWindow saved_;
};

TEST_F(RowWindowTest, WalksNumbersAndBookmarksEveryRow) {
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by 书籍编号 desc");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 9);
  QStringList forward, backward;
  for (q.First(); !q.Eof(); q.Next()) forward << q.FieldByName("书籍编号")->AsString();
  for (q.Last(); !q.Bof(); q.Prior()) backward.prepend(q.FieldByName("书籍编号")->AsString());
  EXPECT_EQ(forward, QStringList({"B9", "B8", "B7", "B6", "B5", "B4", "B3", "B2", "B1"}));
  EXPECT_EQ(backward, forward);
  q.SetRecNo(7);
  EXPECT_EQ(q.FieldByName("书籍价格")->AsFloat(), 3.0);
  const Bookmark b7 = q.GetBookmark();
  q.SetRecNo(2);
  const Bookmark b2 = q.GetBookmark();
  q.Last();
  EXPECT_LT(q.CompareBookmarks(b2, b7), 0);
  q.GotoBookmark(b7);
  EXPECT_EQ(q.RecNo(), 7);
  EXPECT_EQ(q.FieldByName("书籍名称")->AsString(), "书3");

  // Rows far apart in the table are read again by a list of identities, near ones by a range.
  q.Close();
  q.SetSQL("select * from [书籍资料] order by 藏书总量, id");
  q.Open();
  EXPECT_EQ(Column(q, "书籍编号"), QStringList({"B3", "B6", "B9", "B1", "B4", "B7", "B2", "B5", "B8"}));

  // Results that are not one table's own columns are kept whole.
  Query expr(&conn_);
  expr.SetSQL("select 书籍编号, 藏书总量*2 as 双 from [书籍资料] order by id");
  expr.Open();
  EXPECT_EQ(Column(expr, "双"), QStringList({"2", "4", "0", "2", "4", "0", "2", "4", "0"}));
}

TEST_F(RowWindowTest, SortsFiltersAndLocatesAllRows) {
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  q.SetRecNo(4);
  q.SetSort("藏书总量 DESC, 书籍编号");
  EXPECT_EQ(Column(q, "书籍编号"), QStringList({"B2", "B5", "B8", "B1", "B4", "B7", "B3", "B6", "B9"}));
  // Locate finds the first match in the sorted order, not in the fetched one.
  EXPECT_TRUE(q.Locate("藏书总量", 1));
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B1");
  EXPECT_EQ(q.RecNo(), 4);
  EXPECT_FALSE(q.Locate("书籍编号", "B10"));
  // Sorted rows are all kept: a later change by another statement does not show.
  conn_.Execute("update [书籍资料] set 书籍名称='新名' where 书籍编号='B2'");
  q.First();
  EXPECT_EQ(q.FieldByName("书籍名称")->AsString(), "书2");
  q.SetFilter("藏书总量 = 0");
  q.SetFiltered(true);
  EXPECT_EQ(Column(q, "书籍编号"), QStringList({"B3", "B6", "B9"}));
  q.SetFiltered(false);
  q.SetSort("");
  EXPECT_EQ(q.RecordCount(), 9);
  EXPECT_TRUE(q.Locate("书籍名称", "书8"));
  EXPECT_EQ(q.RecNo(), 8);
}

TEST_F(RowWindowTest, EditsDeletesAndInsertsStayWhenTheWindowMoves) {
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  q.SetRecNo(7);
  q.Edit();
  q.FieldByName("书籍名称")->SetAsString("改过");
  q.Post();
  q.SetRecNo(3);
  q.Delete();
  q.Last();
  q.Append();
  q.FieldByName("书籍编号")->SetAsString("B10");
  q.Post();
  const QStringList titles = Column(q, "书籍名称");
  EXPECT_EQ(titles, QStringList({"书1", "书2", "书4", "书5", "书6", "改过", "书8", "书9", ""}));
  EXPECT_EQ(Column(q, "书籍编号").last(), "B10");
  EXPECT_EQ(Scalar("select 书籍名称 from [书籍资料] where 书籍编号='B7'").toString(), "改过");
  EXPECT_EQ(Scalar("select count(*) from [书籍资料]").toInt(), 9);
}

TEST_F(RowWindowTest, RowsReadAgainShowTheTableAsItIsThen) {
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  conn_.Execute("update [书籍资料] set 书籍名称='新名' where 书籍编号='B8'");
  conn_.Execute("delete from [书籍资料] where 书籍编号='B9'");
  EXPECT_EQ(q.RecordCount(), 9);
  q.SetRecNo(8);
  EXPECT_EQ(q.FieldByName("书籍名称")->AsString(), "新名");
  q.Last();
  EXPECT_TRUE(q.FieldByName("书籍编号")->IsNull());
  q.Edit();
  q.FieldByName("书籍名称")->SetAsString("x");
  EXPECT_THROW(q.Post(), DbError);
  q.Cancel();
}

// The server engine, whose row identity is a column of its own.
TEST(RowWindowServerTest, ReadsSortsAndEditsRowsOnDemand) {
  auto& server = testing_support::PgServer::Shared();
  ASSERT_TRUE(server.ok()) << server.error().toStdString();
  ConnectionSettings s;
  s.server = true;
  s.host = server.serverName();
  s.database = server.CreateDatabase();
  s.user = server.user();
  Connection conn;
  ASSERT_TRUE(conn.Open(s)) << conn.LastError().toStdString();
  conn.Execute(R"(CREATE TABLE "书籍资料" ("row_id" bigint GENERATED ALWAYS AS IDENTITY UNIQUE,
      "ID" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "书籍编号" varchar(50), "藏书总量" integer))");
  for (int i = 1; i <= 9; ++i)
    conn.Execute("insert into [书籍资料] (书籍编号,藏书总量) values (?,?)", {QString("B%1").arg(i), i % 3});
  const DataSet::RowWindow saved = DataSet::Window();
  DataSet::SetWindow({2, 1});
  Query q(&conn);
  q.SetSQL("select * from [书籍资料] order by 藏书总量, id");
  q.Open();
  DataSet::SetWindow(saved);
  auto numbers = [&] {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("书籍编号")->AsString();
    return out;
  };
  EXPECT_EQ(numbers(), QStringList({"B3", "B6", "B9", "B1", "B4", "B7", "B2", "B5", "B8"}));
  q.SetRecNo(8);
  q.Edit();
  q.FieldByName("藏书总量")->SetAsInteger(7);
  q.Post();
  conn.Execute("update [书籍资料] set 书籍编号='B10' where 书籍编号='B1'");
  q.SetSort("书籍编号 DESC");
  EXPECT_EQ(numbers(), QStringList({"B9", "B8", "B7", "B6", "B5", "B4", "B3", "B2", "B10"}));
  EXPECT_TRUE(q.Locate("书籍编号", "B5"));
  EXPECT_EQ(q.FieldByName("藏书总量")->AsInteger(), 7);
}

}  // namespace
