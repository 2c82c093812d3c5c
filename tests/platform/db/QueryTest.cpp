/*
 * Exercises Query, its Fields and Connection against the fixture's database. A test typically adds
 * rows, opens a select, moves or edits through the cursor, then asks the table again with Scalar,
 * so what the Query holds and what is stored are checked apart. Writing goes in a fixed order:
 * Append, Insert or Edit, then field setters, then Post, which returns the state to Browse. The
 * tests share conn_ and the fixture's tables, and some depend on autonumbers starting at 1 and on
 * a settings row whose 编号值 is 7.
 */
#include <QDate>

#include "DbFixture.h"
#include "platform/db/Money.h"

using namespace platform::db;
using dbtest::DbTest;

// Column types here come from the table, not from the values. The price 12.34567 is 123456.7 units
// of a ten-thousandth, so it reads back as 123457.
TEST_F(DbTest, OpensWalksAndReadsTypedFields) {
  AddBook("B001", "红楼梦", 12.34567, 3, "2024-03-01");
  AddBook("B002", "西游记", 0.1, 1, "2023-12-31");
  // The length 7 is passed because the third byte is zero: without it QByteArray would stop there
  // and keep two bytes.
  conn_.Execute("update [书籍资料] set bookimage=?, 内容简介=? where 书籍编号='B001'",
                {QByteArray("\xff\xd8\x00jpeg", 7), "长文本"});
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_TRUE(q.Bof());
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_EQ(q.FieldByName("id")->DataType(), FieldType::AutoInc);
  EXPECT_EQ(q.FieldByName("书籍编号")->DataType(), FieldType::String);
  EXPECT_EQ(q.FieldByName("书籍编号")->Size(), 50);
  EXPECT_EQ(q.FieldByName("书籍价格")->DataType(), FieldType::Currency);
  EXPECT_EQ(q.FieldByName("入库时间")->DataType(), FieldType::Date);
  EXPECT_EQ(q.FieldByName("选中")->DataType(), FieldType::Boolean);
  EXPECT_EQ(q.FieldByName("bookimage")->DataType(), FieldType::Blob);
  EXPECT_EQ(q.FieldByName("内容简介")->DataType(), FieldType::Memo);
  // Money is rounded to 4 decimals on read.
  EXPECT_EQ(q.FieldByName("书籍价格")->AsMoney(), Money::FromUnits(123457));
  EXPECT_EQ(q.FieldByName("入库时间")->AsDate(), QDate(2024, 3, 1));
  EXPECT_EQ(q.FieldByName("入库时间")->DisplayText(), "2024-03-01");
  EXPECT_FALSE(q.FieldByName("选中")->AsBoolean());
  EXPECT_EQ(q.FieldByName("bookimage")->AsBytes(), QByteArray("\xff\xd8\x00jpeg", 7));
  EXPECT_EQ(q.FieldByName("内容简介")->AsString(), "长文本");
  // The two lookups differ on an unknown name: FieldByName throws, FindField returns null, so only
  // the second suits an optional column.
  EXPECT_THROW(q.FieldByName("nope"), DbError);
  EXPECT_EQ(q.FindField("nope"), nullptr);

  // Walking off the end sets Eof but leaves the cursor on the last row. RecNo is therefore still
  // 2, and the reads after the loop come from B002, which has no image and one copy.
  QStringList titles;
  for (q.First(); !q.Eof(); q.Next()) titles << q.FieldByName("书籍名称")->AsString();
  EXPECT_EQ(titles, QStringList({"红楼梦", "西游记"}));
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_TRUE(q.FieldByName("bookimage")->IsNull());
  EXPECT_EQ(q.FieldByName("藏书总量")->AsFloat(), 1.0);

  // Record numbers count from 1. MoveBy returns the rows really moved: from row 1 of 2, a request
  // for 5 gives 1 and sets Eof.
  q.SetRecNo(1);
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B001");
  EXPECT_EQ(q.MoveBy(5), 1);
  EXPECT_TRUE(q.Eof());
}

// An empty result still has its fields. Bof and Eof are both true, RecNo is 0 instead of 1, and
// reading a field gives 0 or an empty string without throwing.
TEST_F(DbTest, EmptyResultAndNullReads) {
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] where id=0");
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.Bof());
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecNo(), 0);
  EXPECT_EQ(q.FieldByName("藏书总量")->AsFloat(), 0.0);
  EXPECT_EQ(q.FieldByName("藏书总量")->AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("书籍名称")->AsString(), "");
}

TEST_F(DbTest, ExpressionColumnsTakeTypeFromValues) {
  AddBook("B1", "a", 1.5, 2);
  AddBook("B2", "b", 2.25, 4);
  Query q(&conn_);
  // Computed columns have no declared type to go by. The sum is 1.5*2 + 2.25*4 = 12. The third
  // column has no alias, so it is reached by index below, and a result of aggregates cannot be
  // modified.
  q.SetSQL("select count(*) as 数量, sum(书籍价格*藏书总量) as 总价格, max(书籍名称) from [书籍资料]");
  q.Open();
  EXPECT_EQ(q.FieldByName("数量")->AsInteger(), 2);
  EXPECT_TRUE(IsIntegerType(q.FieldByName("数量")->DataType()));
  EXPECT_EQ(q.FieldByName("总价格")->AsFloat(), 12.0);
  EXPECT_EQ(q.Fields()[2]->AsString(), "b");
  EXPECT_FALSE(q.CanModify());

  // Whole in its first rows, part-yuan later: the column holds every value, the earlier kept.
  AddBook("B3", "c", 10, 2);
  AddBook("B4", "d", 0.3, 1);
  // The first sort key puts c on top, so the sums arrive as 20, 3, 9 and then 0.3. A type settled
  // from the leading rows would be integer and lose the last one; count(*) must stay integer all
  // the same.
  q.SetSQL("select 书籍名称, sum(书籍价格*藏书总量) as 总价格, count(*) as 数量 from [书籍资料] "
           "group by 书籍名称 order by 书籍名称='c' desc, 书籍名称");
  q.Open();
  QStringList seen;
  for (q.First(); !q.Eof(); q.Next())
    seen << q.Fields()[0]->AsString() + "=" + QString::number(q.FieldByName("总价格")->AsFloat()) + "x" +
                q.FieldByName("数量")->AsString();
  EXPECT_EQ(seen, (QStringList{"c=20x1", "a=3x1", "b=9x1", "d=0.3x1"}));
  EXPECT_FALSE(IsIntegerType(q.FieldByName("总价格")->DataType()));
  EXPECT_TRUE(IsIntegerType(q.FieldByName("数量")->DataType()));
}

TEST_F(DbTest, AppendPostGivesAutonumberAndColumnDefaults) {
  Query q(&conn_);
  // A condition that matches nothing gives the columns without any rows, which is enough to append
  // through.
  q.SetSQL("select * from [书籍资料] where id=0");
  q.Open();
  ASSERT_TRUE(q.CanModify());
  for (int i = 1; i <= 2; ++i) {
    q.Append();
    EXPECT_EQ(q.State(), DataSetState::Insert);
    q.FieldByName("书籍编号")->SetAsString(QString("N%1").arg(i));
    q.FieldByName("书籍价格")->SetAsMoney(Money::FromDouble(9.9));
    q.FieldByName("入库时间")->SetText("2024-05-06");
    q.Post();
    EXPECT_EQ(q.State(), DataSetState::Browse);
    // Post brings back what the database assigned, so the new id is readable without reopening.
    // The name is given as ID here and as id elsewhere: lookup ignores case.
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), i);
    EXPECT_FALSE(q.FieldByName("选中")->IsNull());  // column default, read back
    EXPECT_FALSE(q.FieldByName("选中")->AsBoolean());
  }
  EXPECT_EQ(q.RecordCount(), 2);
  // The comparison with 9.9 in plain SQL shows that money is stored as an ordinary number, not as
  // its scaled units.
  EXPECT_EQ(Scalar("select count(*) from [书籍资料] where 入库时间='2024-05-06' and 书籍价格=9.9").toInt(), 2);
  // Dates are stored as plain yyyy-mm-dd text.
  EXPECT_EQ(Scalar("select 入库时间 from [书籍资料] where id=2").toString(), "2024-05-06");
}

// One query posts rows that fill different columns in turn, then is opened on another table:
// each row goes in with its own columns and is kept as the database holds it.
TEST_F(DbTest, PostsOfDifferentColumnSetsThroughOneQuery) {
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] where id=0");
  q.Open();
  struct Row {
    QString number, title;
    int copies;  // 0: left unset
  };
  // The assigned columns change with every row: number alone, number and title, number and copies,
  // then all three. An insert carried over unchanged from the row before would miss a column or
  // fill one that was never set.
  const Row rows[] = {{"N1", "", 0}, {"N2", "Beta", 0}, {"N3", "", 3}, {"N4", "Delta", 5}};
  for (const Row& r : rows) {
    q.Append();
    q.FieldByName("书籍编号")->SetAsString(r.number);
    if (!r.title.isEmpty()) q.FieldByName("书籍名称")->SetAsString(r.title);
    if (r.copies) q.FieldByName("藏书总量")->SetAsInteger(r.copies);
    q.Post();
    // A column left unassigned reads as null after Post, while 选中, also unassigned, shows its
    // column default.
    EXPECT_EQ(q.FieldByName("书籍名称")->IsNull(), r.title.isEmpty()) << r.number.toStdString();
    EXPECT_EQ(q.FieldByName("藏书总量")->IsNull(), r.copies == 0) << r.number.toStdString();
    EXPECT_FALSE(q.FieldByName("选中")->IsNull());
  }
  EXPECT_EQ(Scalar("select group_concat(x, ' ') from (select 书籍编号 || ':' || ifnull(书籍名称,'-') || ':' || "
                   "ifnull(藏书总量,'-') as x from [书籍资料] order by id)")
                .toString(),
            "N1:-:- N2:Beta:- N3:-:3 N4:Delta:5");
  // The cursor is on N4 after the last Post, so First is needed to edit N1. This checks that an
  // update works after a run of differing inserts.
  q.First();
  q.Edit();
  q.FieldByName("书籍名称")->SetAsString("Alpha");
  q.Post();
  EXPECT_EQ(Scalar("select 书籍名称 from [书籍资料] where 书籍编号='N1'").toString(), "Alpha");

  // The same Query moves to another table, so nothing remembered about the book columns may reach
  // this insert.
  OpenSql(q, "select * from [读者资料] where 1=0");
  q.Append();
  q.FieldByName("读者编号")->SetAsString("R1");
  q.FieldByName("押金金额")->SetAsMoney(Money::FromDouble(50));
  q.Post();
  EXPECT_EQ(q.FieldByName("押金金额")->AsMoney(), Money::FromDouble(50));
  EXPECT_EQ(Scalar("select 读者编号 from [读者资料] where 押金金额=50").toString(), "R1");
}

// A bulk append stores the same rows as plain posts (defaults and autonumbers come from the
// database all the same) and keeps none of them; a row reads as written until it is posted.
TEST_F(DbTest, BulkAppendStoresTheSameRowsAndKeepsNone) {
  // Joining with || gives NULL as soon as one part is NULL, and group_concat skips NULLs, so a row
  // could vanish from the dump; ifnull guards the columns that may be empty. typeof exposes a
  // value stored as integer in one pass and real in the other.
  auto dump = [&] {
    return Scalar("select group_concat(x, ' ') from (select id || ':' || 书籍编号 || ':' || ifnull(书籍名称,'-') || ':' || "
                  "ifnull(藏书总量,'-') || ':' || typeof(藏书总量) || ':' || 入库时间 || ':' || 选中 || ':' || "
                  "书籍价格 || ':' || typeof(书籍价格) as x from [书籍资料] order by id)")
        .toString();
  };
  QString stored[2];
  for (const bool bulk : {false, true}) {
    conn_.Execute("delete from [书籍资料]");
    // Emptying the table alone does not restart its autonumbers. Clearing sqlite_sequence makes
    // both passes count from 1; otherwise the ids in the two dumps would differ.
    conn_.Execute("delete from sqlite_sequence");
    Query q(&conn_);
    q.SetSQL("select [ID],[书籍编号],[书籍名称],[藏书总量],[入库时间],[书籍价格] from [书籍资料] where id=0");
    q.Open();
    q.SetBulkAppend(bulk);
    for (int i = 1; i <= 3; ++i) {
      q.Append();
      q.FieldByName("书籍编号")->SetAsString(QString("N%1").arg(i));
      // Row 1 gets a title, row 2 leaves it unassigned and row 3 assigns a null string, so rows
      // with different assigned columns meet in one bulk run.
      if (i != 2) q.FieldByName("书籍名称")->SetAsString(i == 3 ? QString() : QStringLiteral("图书"));
      q.FieldByName("藏书总量")->SetAsInteger(i);
      q.FieldByName("入库时间")->SetValue(QDate(2024, 5, i));
      // 38.0 is whole and 9.5 is not, which makes the stored type in the dump worth comparing.
      q.FieldByName("书籍价格")->SetAsFloat(i == 1 ? 38.0 : 9.5);
      EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), QString("N%1").arg(i));
      q.Post();
      EXPECT_EQ(q.State(), DataSetState::Browse);
    }
    EXPECT_EQ(q.RecordCount(), bulk ? 0 : 3);
    // Bulk rows may still be waiting after Post, so they must be flushed before the table is
    // dumped. The call is harmless in the plain pass, where nothing waits.
    q.FlushAppends();
    stored[bulk ? 1 : 0] = dump();
  }
  // Two empty dumps would also be equal, so this makes sure that rows were really stored.
  EXPECT_FALSE(stored[0].isEmpty());
  EXPECT_EQ(stored[1], stored[0]);
}

TEST_F(DbTest, EditsKeylessTableAndColumnSubset) {
  {
    Query q(&conn_);
    q.SetSQL("select * from [系统信息]");
    q.Open();
    q.Edit();
    // OldValue is the value from before the edit: it is 7 when the edit begins and still 7 after 8
    // has been assigned.
    EXPECT_EQ(q.FieldByName("编号值")->OldValue().toInt(), 7);
    q.FieldByName("编号值")->SetAsInteger(8);
    EXPECT_EQ(q.FieldByName("编号值")->OldValue().toInt(), 7);
    q.Post();
  }
  EXPECT_EQ(Scalar("select 编号值 from [系统信息]").toInt(), 8);
  EXPECT_EQ(Scalar("select 图书馆名称 from [系统信息]").toString(), "市图书馆");

  AddBook("B1", "Alpha", 1, 1);
  AddBook("B2", "Beta", 1, 1);
  Query q(&conn_);
  // The select leaves out the id, yet the result can be modified. The descending order makes B2
  // the current row, and the last two checks show that the update hit that row alone.
  q.SetSQL("select 书籍编号, 书籍名称 from [书籍资料] order by 书籍编号 desc");
  q.Open();
  ASSERT_TRUE(q.CanModify());
  q.Edit();
  q.FieldByName("书籍名称")->SetText("Beta 2");
  q.Post();
  EXPECT_EQ(Scalar("select 书籍名称 from [书籍资料] where 书籍编号='B2'").toString(), "Beta 2");
  EXPECT_EQ(Scalar("select 书籍名称 from [书籍资料] where 书籍编号='B1'").toString(), "Alpha");
}

TEST_F(DbTest, DeleteRemovesRowAndMovesToNext) {
  AddBook("B1", "a", 1, 1);
  AddBook("B2", "b", 1, 1);
  AddBook("B3", "c", 1, 1);
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  // Next puts the cursor on B2. Deleting it makes B3 current, and deleting B3, which has no row
  // after it, falls back to B1.
  q.Next();
  q.Delete();
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B3");
  q.Delete();
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B1");  // last row gone: previous one
  EXPECT_EQ(Scalar("select group_concat(书籍编号) from [书籍资料]").toString(), "B1");
}

TEST_F(DbTest, JoinIsReadOnlyAndIdIsTheFirstTables) {
  AddBook("B1", "a", 1, 1);
  AddBook("B2", "b", 1, 1);
  conn_.Execute("insert into [读者资料] values ('R1','张三',10,0)");
  // The loan refers to book id 2, so the join yields B2 alone and ID must read 2, the id from the
  // first table in the from list.
  conn_.Execute("insert into [书籍借阅清单] (读者索引,书籍索引,借阅日期) values ('R1',2,'2024-01-02')");
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料],[读者资料],[书籍借阅清单] where [书籍资料].id=[书籍借阅清单].书籍索引 "
           "and [读者资料].读者编号=[书籍借阅清单].读者索引");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("选中")->DataType(), FieldType::Boolean);
  EXPECT_FALSE(q.CanModify());
  // On a result that cannot be modified, Edit itself throws, before any field is touched.
  EXPECT_THROW(q.Edit(), DbError);
}

TEST_F(DbTest, FailedPostStaysInEditWithValues) {
  conn_.Execute("insert into [读者资料] values ('R1','张三',10,0)");
  Query q(&conn_);
  q.SetSQL("select * from [读者资料] where [读者编号]='0'");
  q.Open();
  q.Append();
  q.FieldByName("读者编号")->SetAsString("R1");  // duplicate number
  q.FieldByName("读者姓名")->SetAsString("李四");
  // The refused Post leaves the state at Insert and the typed values in place. Correcting the
  // number alone is then enough for a second Post to store the whole row, name included.
  EXPECT_THROW(q.Post(), DbError);
  EXPECT_EQ(q.State(), DataSetState::Insert);
  EXPECT_EQ(q.FieldByName("读者姓名")->AsString(), "李四");
  EXPECT_EQ(q.FieldByName("读者编号")->AsString(), "R1");
  q.FieldByName("读者编号")->SetAsString("R2");
  q.Post();
  EXPECT_EQ(Scalar("select 读者姓名 from [读者资料] where 读者编号='R2'").toString(), "李四");
}

// A bulk row with no column assigned goes in on its own, after the rows posted before it; when
// those are refused, its Post says so and keeps the record.
TEST_F(DbTest, BulkRowOfDefaultsKeepsItsPlace) {
  // The not null rule lets a row be refused by assigning NULL, while a row that leaves 名称 out
  // takes the default and is accepted.
  conn_.Execute("create table [默认] (序号 integer primary key, 名称 TEXT default '无' not null)");
  Query q(&conn_);
  q.SetSQL("select * from [默认] where 1=0");
  q.Open();
  q.SetBulkAppend(true);
  for (const QVariant& name : {QVariant("甲"), QVariant()}) {  // NULL is refused
    q.Append();
    q.FieldByName("名称")->SetValue(name);
    // Neither Post throws here, not even the one with NULL: in bulk mode a refusal can come to
    // light later than the Post that caused it.
    q.Post();
  }
  q.Append();
  // This row has no assigned column, so the waiting rows have to go in first, and the refusal of
  // the NULL row is reported here. The state stays at Insert because this record is not at fault.
  EXPECT_THROW(q.Post(), platform::db::AppendRefused);
  EXPECT_EQ(q.State(), DataSetState::Insert);
  // The refusal is reported once, so the same record now goes in. The result 甲,无 shows that the
  // good row was kept, the NULL row dropped and the default row placed last.
  q.Post();
  EXPECT_EQ(Scalar("select group_concat(名称, ',') from (select 名称 from [默认] order by 序号)").toString(), "甲,无");
}

TEST_F(DbTest, MovingWhileEditingPostsOrCancels) {
  AddBook("B1", "a", 1, 1);
  AddBook("B2", "b", 1, 1);
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  q.Edit();
  q.FieldByName("书籍名称")->SetAsString("changed");
  // Leaving a changed record posts it: no Post is called, yet the table has the new title.
  q.Next();
  EXPECT_EQ(q.State(), DataSetState::Browse);
  EXPECT_EQ(Scalar("select 书籍名称 from [书籍资料] where id=1").toString(), "changed");
  // An untouched insert is dropped, not posted.
  q.Append();
  q.First();
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(Scalar("select count(*) from [书籍资料]").toInt(), 2);
}

TEST_F(DbTest, SortReordersAndEmptySortRestores) {
  // Titles and prices are chosen so that the orders differ: by title B3, B1, B2, by price
  // descending B1, B3, B2, and by id B1, B2, B3.
  AddBook("B1", "b", 3, 1);
  AddBook("B2", "c", 1, 1);
  AddBook("B3", "a", 2, 1);
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  q.Last();  // B3 stays current across sorts
  // Reading the order moves the cursor to the last row, so checks on the current record have to
  // come before a call to this.
  auto order = [&] {
    QStringList out;
    for (int r = 1; r <= q.RecordCount(); ++r) {
      q.SetRecNo(r);
      out << q.FieldByName("书籍编号")->AsString();
    }
    return out;
  };
  q.SetSort("书籍名称");
  // The sort keeps the current record, not its position: B3 has the title a, so it goes from row 3
  // to row 1.
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B3");
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_EQ(order(), QStringList({"B3", "B1", "B2"}));
  q.SetSort("[书籍价格] DESC");
  EXPECT_EQ(order(), QStringList({"B1", "B3", "B2"}));
  // An empty sort brings back the order of the query itself, here by id.
  q.SetSort("");
  EXPECT_EQ(order(), QStringList({"B1", "B2", "B3"}));
  EXPECT_THROW(q.SetSort("nope"), DbError);
}

TEST_F(DbTest, BookmarksFollowRecordsAcrossInsertAndDelete) {
  for (int i = 1; i <= 4; ++i) AddBook(QString("B%1").arg(i), "t", 1, 1);
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  q.SetRecNo(2);
  const Bookmark b2 = q.GetBookmark();
  q.SetRecNo(4);
  const Bookmark b4 = q.GetBookmark();
  q.First();
  // Inserting from the first row places NEW ahead of B2. That is why its bookmark compares lower
  // and why B2, once row 2, is found at row 3.
  q.Insert();
  q.FieldByName("书籍编号")->SetAsString("NEW");
  q.Post();
  const Bookmark fresh = q.GetBookmark();
  EXPECT_LT(q.CompareBookmarks(fresh, b2), 0);
  EXPECT_LT(q.CompareBookmarks(b2, b4), 0);
  q.GotoBookmark(b2);
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B2");
  EXPECT_EQ(q.RecNo(), 3);
  q.Delete();
  // Deleting B2 ends its own bookmark only: going to it throws, while the one for B4 still finds
  // its record.
  EXPECT_FALSE(q.BookmarkValid(b2));
  EXPECT_THROW(q.GotoBookmark(b2), DbError);
  q.GotoBookmark(b4);
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B4");
  // Order of bookmarks follows a re-sort.
  q.SetSort("书籍编号");
  // Sorted by number the rows are B1, B3, B4, NEW, so the inserted row that was ahead of B4 now
  // compares after it.
  EXPECT_GT(q.CompareBookmarks(fresh, b4), 0);
}

TEST_F(DbTest, UserTextRoundTripsThroughInsertExactAndLikeSearch) {
  // The text holds a quote, a semicolon and a percent sign, so it tests quoting. The second row
  // ends in 1000, which would also match if the percent sign acted as a wildcard in the exact
  // search.
  const QString evil = "O'Reilly; 100%";
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] where id=0");
  q.Open();
  q.Append();
  q.FieldByName("书籍名称")->SetText(evil);
  q.Post();
  AddBook("X", "O'Reilly; 1000", 1, 1);

  Query exact(&conn_);
  exact.SetSQL("select * from [书籍资料] where 书籍名称=" + Connection::QuoteText(evil));
  exact.Open();
  ASSERT_EQ(exact.RecordCount(), 1);
  EXPECT_EQ(exact.FieldByName("书籍名称")->AsString(), evil);

  Query like(&conn_);
  // Here the outer percent signs are wildcards and the doubled quote is data. LIKE ignores case
  // for ASCII letters in SQLite, so both rows are found.
  like.SetSQL("select * from [书籍资料] where 书籍名称 like " + Connection::QuoteText("%o'reilly%"));
  like.Open();
  EXPECT_EQ(like.RecordCount(), 2);

  Query bound(&conn_);
  bound.SetSQL("select * from [书籍资料] where 书籍名称=?");
  // A bound value needs no quoting and finds the same single row as the quoted text.
  bound.SetParams({evil});
  bound.Open();
  EXPECT_EQ(bound.RecordCount(), 1);
  EXPECT_EQ(Scalar("select count(*) from [书籍资料]").toInt(), 2);  // nothing else ran
}

TEST_F(DbTest, TextConversionsOfTypedFields) {
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] where id=0");
  q.Open();
  q.Append();
  Field* copies = q.FieldByName("藏书总量");
  struct Case { QString text; QVariant expected; } cases[] = {
      {"12", 12}, {" 7 ", 7}, {"", QVariant()}, {"3.0", 3}, {"1,000", 1000}};
  for (const Case& c : cases) {
    // Spaces around the number are dropped, empty text becomes null, and 3.0 counts as whole. The
    // last case leaves 1000 in the field, which the refusals below rely on.
    copies->SetText(c.text);
    EXPECT_EQ(copies->Value(), c.expected) << c.text.toStdString();
  }
  // Text that is no whole number is refused by its words and leaves the value as it was, never 0.
  for (const char* text : {"abc", "3.6", "2.5", "1e400", "NaN", "-", "1,5", "12元"}) {
    // A try block is used because the message is checked too: it must quote the text as typed.
    // Reaching ADD_FAILURE means the text was accepted.
    try {
      copies->SetText(text);
      ADD_FAILURE() << text << " taken as " << copies->AsString().toStdString();
    } catch (const DbError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("“%1”不是有效的整数！").arg(text)) << text;
    }
    EXPECT_EQ(copies->Value(), 1000) << text;
  }
  q.FieldByName("书籍价格")->SetText("1,234.5");
  // The grouping comma is dropped, and 1234.5 becomes 12345000 units of a ten-thousandth.
  EXPECT_EQ(q.FieldByName("书籍价格")->AsMoney(), Money::FromUnits(12345000));
  EXPECT_THROW(q.FieldByName("书籍价格")->SetText("1,5"), DbError);  // a comma that groups no thousands
  EXPECT_THROW(q.FieldByName("入库时间")->SetText("31/12/2024"), DbError);
  q.FieldByName("入库时间")->SetText("2024-12-31");
  EXPECT_EQ(q.FieldByName("入库时间")->AsDate(), QDate(2024, 12, 31));
  q.FieldByName("书籍编号")->SetText("not a number");
  // A string field takes any text that fits; the error comes only when that text is read as an
  // integer.
  EXPECT_THROW(q.FieldByName("书籍编号")->AsInteger(), DbError);
  EXPECT_THROW(q.FieldByName("书籍编号")->SetText(QString(51, 'x')), DbError);  // varchar(50)
  // Blobs: copy between rows and clear.
  q.FieldByName("bookimage")->SetAsBytes(QByteArray("\x01\x02", 2));
  q.Post();
  // The bytes are taken out before Append, since the field then belongs to the new row.
  const QByteArray image = q.FieldByName("bookimage")->AsBytes();
  q.Append();
  q.FieldByName("bookimage")->SetAsBytes(image);
  q.Post();
  EXPECT_EQ(Scalar("select count(*) from [书籍资料] where bookimage=x'0102'").toInt(), 2);
  // The second appended row is current after its Post, so clearing affects that row alone and one
  // image remains.
  q.Edit();
  q.FieldByName("bookimage")->Clear();
  q.Post();
  EXPECT_EQ(Scalar("select count(*) from [书籍资料] where bookimage is null").toInt(), 1);
}

TEST_F(DbTest, LocateAndFilter) {
  AddBook("B1", "Alpha", 1, 1);
  AddBook("B2", "alphabet", 2, 5);
  AddBook("B3", "Gamma", 3, 5);
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  // With both options on, the key may differ in case and match only the beginning. Alpha is
  // shorter than ALPHAB, so the first hit is alphabet in B2.
  EXPECT_TRUE(q.Locate("书籍名称", "ALPHAB", {true, true}));
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B2");
  EXPECT_FALSE(q.Locate("书籍名称", "alpha", {}));  // exact, case-sensitive: B2 is not "alpha"
  // Field names are separated by semicolons and the values follow in the same order. Five copies
  // fits B2 as well, so the title decides for B3.
  EXPECT_TRUE(q.Locate("藏书总量;书籍名称", QVariantList{5, "Gamma"}));
  EXPECT_EQ(q.RecNo(), 3);
  // Text that is no number, sought in a numeric column, is simply not found; Locate does not
  // throw.
  EXPECT_FALSE(q.Locate("藏书总量", "abc"));

  // Like in a filter ignores case, so AL% matches both alphabet and Alpha, but only B2 also has
  // five copies.
  q.SetFilter("藏书总量 = 5 and 书籍名称 like 'AL%'");
  q.SetFiltered(true);
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B2");
  // A broken text given while the filter is on is refused and the old filter stays in force, so
  // one row is still shown.
  EXPECT_THROW(q.SetFilter("藏书总量 = "), DbError);
  EXPECT_EQ(q.RecordCount(), 1);
  q.SetFiltered(false);
  EXPECT_EQ(q.RecordCount(), 3);
  // A bad text set while unfiltered is refused when switched on, and the data set stays unfiltered.
  q.SetFilter("[nosuch] = 1");
  EXPECT_THROW(q.SetFiltered(true), DbError);
  EXPECT_FALSE(q.Filtered());
  // The bad filter text is still set at this point; since filtering is off, sorting works and
  // keeps all three rows.
  q.SetSort("书籍编号 DESC");
  EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(DbTest, RolledBackTransactionRestoresCachedRows) {
  AddBook("B1", "a", 1, 1);
  AddBook("B2", "b", 1, 1);
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  // The changes inside the transaction cover an edit, a delete and an append through the Query,
  // plus one statement it does not see. The rollback has to undo them in the table and in the rows
  // the open Query holds.
  conn_.BeginTrans();
  q.Edit();
  q.FieldByName("书籍名称")->SetAsString("edited");
  q.Post();
  q.Next();
  q.Delete();
  q.Append();
  q.FieldByName("书籍编号")->SetAsString("B9");
  q.Post();
  conn_.Execute("update [书籍资料] set 藏书总量=藏书总量+1");
  conn_.RollbackTrans();

  // No reopening takes place: B2 is back, B9 is gone and the old title is restored in the cache.
  // The sum of 2 shows that the direct update was undone too.
  EXPECT_EQ(q.RecordCount(), 2);
  q.First();
  EXPECT_EQ(q.FieldByName("书籍名称")->AsString(), "a");
  q.Next();
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B2");
  EXPECT_EQ(Scalar("select sum(藏书总量) from [书籍资料]").toInt(), 2);
  EXPECT_EQ(Scalar("select count(*) from [书籍资料]").toInt(), 2);
  // The restored row is writable again.
  q.Edit();
  q.FieldByName("书籍名称")->SetAsString("again");
  q.Post();
  EXPECT_EQ(Scalar("select 书籍名称 from [书籍资料] where 书籍编号='B2'").toString(), "again");
}

TEST_F(DbTest, IgnoredStatementErrorKeepsTransaction) {
  conn_.BeginTrans();
  conn_.Execute("update [系统信息] set 编号值=编号值+1");
  // TryExecute returns false where Execute would throw, and the open transaction survives the
  // failure: 编号值 goes from 7 to 8 at the commit.
  EXPECT_FALSE(conn_.TryExecute("alter table [系统信息] add 编号值 int"));  // duplicate column
  EXPECT_FALSE(conn_.LastError().isEmpty());
  EXPECT_TRUE(conn_.TryExecute("alter table [系统信息] add 期刊编号值 int"));
  conn_.CommitTrans();
  EXPECT_EQ(Scalar("select 编号值 from [系统信息]").toInt(), 8);
  // Execute returns the number of rows changed, here the single settings row.
  EXPECT_EQ(conn_.Execute("update [系统信息] set 期刊编号值=1"), 1);
  EXPECT_THROW(conn_.Execute("update [nowhere] set a=1"), DbError);
  EXPECT_TRUE(conn_.LastError().contains("nowhere"));
}

TEST_F(DbTest, OpenFailuresAreReported) {
  Connection bad;
  ConnectionSettings s;
  // Open reports failure by returning false and filling LastError, not by throwing. The folder
  // does not exist, so the file cannot be created.
  s.file = dir_.filePath("missing/dir/db.db");
  EXPECT_FALSE(bad.Open(s));
  EXPECT_FALSE(bad.LastError().isEmpty());
  QFile junk(dir_.filePath("junk.db"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // SQLite does not look at the content when it merely opens a file, so Open has to read from it
  // to find out that this is no database.
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  s.file = junk.fileName();
  EXPECT_FALSE(bad.Open(s));
  ConnectionSettings server;
  server.server = true;
  Connection pg;
  EXPECT_FALSE(pg.Open(server));
  EXPECT_FALSE(pg.IsAccess());
  EXPECT_TRUE(conn_.IsAccess());
  EXPECT_EQ(conn_.DateDelimiter(), "'");
}

TEST_F(DbTest, RepeatedStatementsFollowSchemaChangesAndRunSideBySide) {
  AddBook("B1", "红楼梦", 25, 1);
  AddBook("B2", "水浒传", 30, 2);
  const QString byNumber = "select * from [书籍资料] where [书籍编号]=?";
  // Both queries run the same text with different values and are open together, so opening the
  // second must not disturb the row held by the first.
  platform::db::Query outer(&conn_), inner(&conn_);
  outer.SetSQL(byNumber);
  outer.SetParams({"B1"});
  outer.Open();
  inner.SetSQL(byNumber);
  inner.SetParams({"B2"});
  inner.Open();
  EXPECT_EQ(outer.FieldByName("书籍名称")->AsString(), "红楼梦");
  EXPECT_EQ(inner.FieldByName("书籍名称")->AsString(), "水浒传");
  const int before = outer.FieldCount();
  outer.Close();
  inner.Close();

  // The same text after a column was added, and after a rollback took a second one back.
  conn_.Execute("alter table [书籍资料] add column [馆藏地] TEXT");
  conn_.BeginTrans();
  conn_.Execute("alter table [书籍资料] add column [存放位置] TEXT");
  // The text and value set earlier survive Close, so Open alone repeats the query. The fields must
  // be taken afresh each time: two more than before inside the transaction, one more after the
  // rollback.
  outer.Open();
  EXPECT_EQ(outer.FieldCount(), before + 2);
  outer.Close();
  conn_.RollbackTrans();
  outer.Open();
  EXPECT_EQ(outer.FieldCount(), before + 1);
  EXPECT_NE(outer.FindField("馆藏地"), nullptr);
  EXPECT_EQ(outer.FindField("存放位置"), nullptr);
  EXPECT_EQ(outer.FieldByName("书籍名称")->AsString(), "红楼梦");
}

TEST_F(DbTest, BookmarksStayWhenTheLastRowIsDeletedAndAnotherAppended) {
  for (int i = 1; i <= 4; ++i) AddBook(QString("B%1").arg(i), "t", 1, 1);
  Query q(&conn_);
  q.SetSQL("select * from [书籍资料] order by id");
  q.Open();
  const Bookmark first = q.GetBookmark();
  q.Last();
  // Deleting B4 and appending B5 puts a new record at the same row number 4. The bookmark of B1
  // must stay valid, and the new one must compare after it.
  q.Delete();
  EXPECT_TRUE(q.BookmarkValid(first));
  q.Append();
  q.FieldByName("书籍编号")->SetAsString("B5");
  q.Post();
  const Bookmark fresh = q.GetBookmark();
  EXPECT_EQ(q.RecNo(), 4);
  q.GotoBookmark(first);
  EXPECT_EQ(q.FieldByName("书籍编号")->AsString(), "B1");
  EXPECT_LT(q.CompareBookmarks(first, fresh), 0);
  // Searching after the delete and append shows that the remaining rows kept their places, with B3
  // still third.
  EXPECT_TRUE(q.Locate("书籍编号", "B3"));
  EXPECT_EQ(q.RecNo(), 3);
}
