/*
 * Checks the SQL dialect at two levels. Rewrite is first compared as plain text, with a driver
 * that has no connection; then statements in that dialect run on the fixture's database, where the
 * rows returned are what counts. Column carries most of the second part by turning one field of a
 * result into a list that can be compared whole, order included.
 */
#include "DbFixture.h"
#include "platform/db/Driver.h"

using namespace platform::db;
using dbtest::DbTest;

namespace {

// Walks a fresh Query from first row to Eof, so the list keeps the result's order; numbers come
// back as text, which is why counts are compared with strings such as "4".
QStringList Column(Connection& c, const QString& sql, const QString& name) {
  Query q(&c);
  q.SetSQL(sql);
  q.Open();
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(name)->AsString();
  return out;
}

}  // namespace

TEST(SqliteRewrite, LeavesQuotedTextAlone) {
  auto d = MakeSqliteDriver();
  // A top N becomes a limit at the end of its own select, so in the subquery it lands before the
  // closing parenthesis. The collation goes between a sort term and its desc, and left is renamed
  // as a function but not as a join.
  struct Case { const char* in; const char* out; } cases[] = {
      {"select top 3 * from [书籍资料] order by id", "select * from \"书籍资料\" order by id collate pinyin limit 3"},
      {"select * from T order by [a] desc, left(b,2), c",
       "select * from T order by \"a\" collate pinyin desc, lib_left(b,2) collate pinyin, c collate pinyin"},
      {"select * from T where id in (select top 2 id from T order by a) order by b;",
       "select * from T where id in (select id from T order by a collate pinyin limit 2) order by b collate pinyin;"},
      {"select * from T where a='[x] top 3 left(' and b=[y]", "select * from T where a='[x] top 3 left(' and b=\"y\""},
      {"select * from T where d=#2024-01-02#", "select * from T where d='2024-01-02'"},
      {"select * from T left join U on 1", "select * from T left join U on 1"},
      {"select left(a,2) from T", "select lib_left(a,2) from T"},
      {"select distinct top 2 a from T", "select distinct a from T limit 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(d->Rewrite(c.in), c.out) << c.in;
}

// Chinese titles in pinyin order (埃 ai, 曹 cao, 刘 liu), not code point order (刘 埃 曹), both
// when the database sorts and when the data set sorts; the Chinese locale puts Han before Latin.
// A Latin start does not end the pinyin order of what follows it.
TEST_F(DbTest, ChineseTextSortsByPinyin) {
  const char* titles[] = {"刘", "埃", "曹", "B", "a", "a刘", "a埃"};
  for (int i = 0; i < 7; ++i) AddBook(QString("B%1").arg(i), titles[i], 1, 1, "2024-01-01");
  // The bare "a" precedes its longer forms, then 埃 (ai) puts "a埃" before "a刘" (liu), and "B"
  // follows them all.
  const QStringList pinyin({"埃", "曹", "刘", "a", "a埃", "a刘", "B"});
  EXPECT_EQ(Column(conn_, "select * from [书籍资料] order by [书籍名称]", "书籍名称"), pinyin);
  EXPECT_EQ(Column(conn_, "select * from [书籍资料] order by ID", "书籍名称"),
            QStringList({"刘", "埃", "曹", "B", "a", "a刘", "a埃"}));
  Query q(&conn_);
  // Fetched by ID, so the pinyin order below can only come from SetSort.
  q.SetSQL("select * from [书籍资料] order by ID");
  q.Open();
  q.SetSort("书籍名称");
  QStringList sorted;
  for (q.First(); !q.Eof(); q.Next()) sorted << q.FieldByName("书籍名称")->AsString();
  EXPECT_EQ(sorted, pinyin);
}

TEST_F(DbTest, DialectStatementsRunOnTheEmbeddedEngine) {
  conn_.Execute("alter table [书籍资料] add 中图分类 TEXT");
  const char* classes[] = {"C12", "茶Z", "I24", "C9", "茶A", "K"};
  for (int i = 1; i <= 6; ++i) {
    // Row i gets ID i, which the update below relies on. Odd rows are "Tea Time", and row 3 is
    // dated 2023-03-13.
    AddBook(QString("B%1").arg(i), i % 2 ? "Tea Time" : "茶馆", i, i, QString("202%1-0%1-1%1").arg(i));
    conn_.Execute("update [书籍资料] set [中图分类]=? where id=?", {classes[i - 1], i});
  }
  // Keyset page: the rows after the first two.
  EXPECT_EQ(Column(conn_, "select top 2 * from [书籍资料] where 1=1 and id>(select max(id) from (select top 2 id "
                          "from [书籍资料] F order by id) A ) order by id", "书籍编号"),
            QStringList({"B3", "B4"}));
  EXPECT_EQ(Column(conn_, "select * from [书籍资料] where left([中图分类],1)='茶' order by ID", "书籍编号"),
            QStringList({"B2", "B5"}));
  EXPECT_EQ(Column(conn_, "select * from [书籍资料] where year(入库时间)=2023 and month(入库时间)=3 and "
                          "day(入库时间)=13", "书籍编号"),
            QStringList({"B3"}));
  // Rows 1, 3 and 5 match tea whatever the case; the date then drops row 1, from 2021.
  EXPECT_EQ(Column(conn_, "select * from [书籍资料] where 书籍名称 like '%tea%' and 入库时间>='2023-01-01'",
                   "书籍编号"),
            QStringList({"B3", "B5"}));
  EXPECT_EQ(conn_.Execute("update [书籍资料] set 选中=" + conn_.BoolLiteral(true) + " where id<3"), 2);
  EXPECT_EQ(Column(conn_, "select * from [书籍资料] where 选中=true", "书籍编号"), QStringList({"B1", "B2"}));
  // AddBook never sets 选中, so rows 3 to 6 still hold the column's default 0 and count as false.
  EXPECT_EQ(Column(conn_, "select count(*) as n from [书籍资料] where 选中=false", "n"), QStringList({"4"}));
  // A top-N single-table result stays editable.
  Query q(&conn_);
  q.SetSQL("select top 1 * from [书籍资料] order by id desc");
  q.Open();
  ASSERT_TRUE(q.CanModify());
  q.Edit();
  q.FieldByName("书籍名称")->SetAsString("last");
  q.Post();
  // Scalar runs its own query, so this sees the stored row, not the buffer of q.
  EXPECT_EQ(Scalar("select 书籍名称 from [书籍资料] where id=6").toString(), "last");
}
