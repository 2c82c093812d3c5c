// The library database on both engines: a new database, the upgrade of an older one, the
// natural keys, and the shared statements.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "QtPrinters.h"
#include "SchemaFixture.h"
#include "platform/db/Query.h"
#include "shell/schema/Database.h"
#include "shell/schema/Migrator.h"
#include "shell/schema/SchemaSql.h"

namespace schema_tests {
namespace {

using platform::db::Connection;
using platform::db::DbError;
using platform::db::FieldType;
using platform::db::Query;
using namespace shell::schema;

// A table missing from a database shows up when FieldNames selects from it and throws. The list
// serves the new database, the upgraded one and the comparison of the two engines, so a table
// added to the schema needs its name here to be covered by all three.
const char* const kTables[] = {
    "书籍资料", "期刊资料", "音像制品", "书籍预编", "书籍注销", "期刊注销", "期刊目录", "书籍发放",
    "读者资料", "读者类型", "书籍借阅清单", "期刊借阅清单", "音像借阅清单", "书籍归还清单",
    "期刊归还清单", "音像归还清单", "读者预定", "申请归还", "读者充押金", "丢失罚款", "图书类型",
    "音像制品类型", "ztfl", "出版社", "馆藏地", "存放位置", "所属语种", "书籍开本", "印刷版面",
    "单位部门", "区域类型", "商品类型", "密级", "系统信息", "参数设置", "管理员", "查询条件", "marc",
    "marcqk", "barcode", "书籍分类统计", "我的收藏", "我的借书车", "我的评论", "关于我们", "加入我们",
    "联系我们", "选书指南", "阅读讲堂", "常见问题", "userlogin", "公告栏"};

// The 25 permission columns of 管理员. FillOldDatabase sets four of them (系统设置, 系统查询, 统计分析, 报表打印);
// the other 21 arrive with the upgrade.
const char* const kRights[] = {
    "系统设置", "书籍管理", "读者管理", "期刊管理", "资料管理", "书籍借还", "期刊借还", "资料借还",
    "添加图书", "添加期刊", "添加读者", "读者续费", "读者挂失", "读者注销", "读者退卡", "书籍注销",
    "期刊注销", "丢失罚款", "旧数据清理", "短信发送", "短信设置", "短信充值", "系统查询", "统计分析",
    "报表打印"};

QStringList FieldNames(Connection& c, const QString& table) {
  Query q(&c);
  // The condition 1=0 returns no rows but still describes the columns in table order, so this
  // works on an empty table too. A missing table makes the query throw, which is how callers test
  // that a table exists.
  q.SetSQL("select * from [" + table + "] where 1=0");
  q.Open();
  QStringList names;
  for (auto* f : q.Fields()) names << f->FieldName();
  return names;
}

// Adds nothing to EngineTest, but gives the suite the name that TEST_P and the instantiation below
// share. Each test starts with its own folder, settings and unopened connection.
class SchemaTest : public EngineTest {};

TEST_P(SchemaTest, NewDatabaseHasEveryTableTheRightTypesAndTheExpectedRows) {
  QString error;
  ASSERT_TRUE(EnsureDatabase(settings, &error)) << error.toStdString();
  Connect();

  for (const char* t : kTables) {
    EXPECT_NO_THROW(FieldNames(connection, t)) << t;
  }
  const struct {
    const char* table;
    const char* column;
    FieldType type;
    // A size of 0 means that the size is not compared; see the test on c.size below.
    int size;
  } columns[] = {
      {"书籍资料", "ID", FieldType::AutoInc, 0},         {"书籍资料", "书籍价格", FieldType::Currency, 0},
      {"书籍资料", "入库时间", FieldType::Date, 0},      {"书籍资料", "选中", FieldType::Boolean, 0},
      {"书籍资料", "bookimage", FieldType::Blob, 0},     {"书籍资料", "内容简介", FieldType::Memo, 0},
      {"书籍资料", "馆藏地", FieldType::String, 50},     {"书籍资料", "年龄", FieldType::String, 50},
      {"期刊资料", "期刊页数", FieldType::String, 50},   {"期刊注销", "期刊页数", FieldType::String, 50},
      {"读者资料", "Image", FieldType::Blob, 0},         {"读者资料", "身份证号", FieldType::String, 50},
      {"音像借阅清单", "借阅日期", FieldType::DateTime, 0}, {"申请归还", "书籍名称", FieldType::String, 255},
      {"管理员", "短信充值", FieldType::Boolean, 0},     {"系统信息", "代理服务器端口", FieldType::String, 20},
      {"期刊目录", "作者3", FieldType::String, 250},     {"参数设置", "种类条件", FieldType::String, 50},
      {"我的评论", "标题", FieldType::String, 200},      {"查询条件", "条件内容", FieldType::Memo, 0},
  };
  for (const auto& c : columns) {
    Query q(&connection);
    q.SetSQL(QString("select [%1] from [%2] where 1=0").arg(c.column, c.table));
    q.Open();
    const auto* f = q.Fields().front();
    EXPECT_EQ(f->DataType(), c.type) << c.table << "." << c.column;
    if (c.size) EXPECT_EQ(f->Size(), c.size) << c.table << "." << c.column;
  }
  // Written as table.column and split at the dot: 参数设置.还书 selects 还书 from 参数设置. These are checked
  // with IsIntegerType and not against one exact type, since the integer kind may differ between
  // engines.
  const QStringList ints = {"书籍资料.收藏次数", "公告栏.阅读次数", "读者类型.期刊续借天数",
                            "书籍借阅清单.已经续借", "参数设置.还书"};
  for (const QString& c : ints) {
    Query q(&connection);
    q.SetSQL(QString("select [%1] from [%2] where 1=0").arg(c.section('.', 1), c.section('.', 0, 0)));
    q.Open();
    EXPECT_TRUE(platform::db::IsIntegerType(q.Fields().front()->DataType())) << c.toStdString();
  }
  // The hidden row identity stays out of select *.
  EXPECT_EQ(FieldNames(connection, "系统信息").size(), 18);
  // The seven columns of the base table plus the 21 rights added by the upgrade make 28, so a new
  // database has the same width as an upgraded one.
  EXPECT_EQ(FieldNames(connection, "管理员").size(), 28);

  Query info(&connection);
  info.SetSQL("select * from [系统信息]");
  info.Open();
  // The settings tables hold exactly one row, and the fields below are read from it without any
  // search.
  ASSERT_EQ(info.RecordCount(), 1);
  EXPECT_EQ(info.FieldByName("图书馆名称")->AsString(), "图书馆管理系统");
  for (const char* counter : {"编号宽度", "编号值", "期刊编号宽度", "期刊编号值", "读者编号宽度", "读者编号值"}) {
    EXPECT_FALSE(info.FieldByName(counter)->IsNull()) << counter;
  }

  Query params(&connection);
  params.SetSQL("select * from [参数设置]");
  params.Open();
  ASSERT_EQ(params.RecordCount(), 1);
  EXPECT_GE(params.FieldByName("分页记录")->AsInteger(), 1);
  EXPECT_EQ(params.FieldByName("一对一")->AsInteger(), 1);
  EXPECT_EQ(params.FieldByName("还书")->AsInteger(), 1);
  EXPECT_EQ(params.FieldByName("显示超期")->AsString(), "否");
  EXPECT_EQ(params.FieldByName("种类条件")->AsString(), "书籍名称,出版社名,作者信息,标准ISBN");
  for (const char* amount : {"有效期", "书籍罚款", "期刊罚款"}) {
    EXPECT_FALSE(params.FieldByName(amount)->IsNull()) << amount;
  }

  Query op(&connection);
  op.SetSQL("select * from [管理员]");
  op.Open();
  ASSERT_EQ(op.RecordCount(), 1);
  EXPECT_EQ(op.FieldByName("用户名")->AsString(), "admin");
  EXPECT_EQ(op.FieldByName("密码")->AsString(), "admin");
  for (const char* right : kRights) EXPECT_TRUE(op.FieldByName(right)->AsBoolean()) << right;

  EXPECT_FALSE(Values("select [类型名称] from [读者类型]").isEmpty());
  // Rows whose parent number is 0 are the roots of the classification tree, and 22 of them are
  // expected.
  EXPECT_EQ(Values("select [分类号] from [图书类型] where [父号]=0").size(), 22);
  EXPECT_EQ(Value("select [出版社名称] from [出版社] where [ISBN]='7-111'"), "机械工业出版社");
  EXPECT_EQ(Value("select [ztname] from [ztfl] where [ztcode]='TP3'"), "计算技术、计算机技术");
  EXPECT_TRUE(Values("select [导入数据库字段] from [marc] order by [序号]").contains("书籍名称"));
  EXPECT_TRUE(Values("select [导入数据库字段] from [marcqk] order by [序号]").contains("期刊名称"));
  EXPECT_FALSE(Values("select [存放位置] from [存放位置]").isEmpty());
  EXPECT_EQ(Values("select [联系我们] from [联系我们]"), QStringList({"图书馆"}));
  EXPECT_EQ(Values("select [userpass] from [userlogin]"), QStringList({"53719"}));
  // Closed first, so that the file is hashed and the second start runs without this connection
  // holding the database open.
  connection.Close();

  // A second start changes nothing.
  QByteArray before;
  // Only the embedded engine has a file to hash, and equal digests show that not even one byte was
  // rewritten. On the server the row counts at the end carry the check that nothing was added
  // twice.
  if (GetParam() == Kind::Sqlite) {
    QFile f(settings.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    before = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
  }
  ASSERT_TRUE(EnsureDatabase(settings, &error)) << error.toStdString();
  if (GetParam() == Kind::Sqlite) {
    QFile f(settings.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1), before);
    EXPECT_FALSE(QFile::exists(settings.file + ".new"));
  }
  Connect();
  EXPECT_EQ(Value("select count(*) from [管理员]"), "1");
  EXPECT_EQ(Value("select count(*) from [系统信息]"), "1");
}

// An older database: the tables before the upgrade command, with rows of an earlier version.
void FillOldDatabase(Connection& c) {
  // CreateBaseTables stops short of the upgrade, so columns such as 种类条件 and 允许续借 do not exist
  // yet. The inserts name their columns and use only old ones. The values matter, as the upgrade
  // test looks for results derived from them.
  CreateBaseTables(c);
  c.Execute("insert into [参数设置] ([有效期],[书籍罚款],[期刊罚款],[分页记录],[显示超期],[一对一]) "
            "values (2, 0.1, 0.1, 50, '是', 0)");
  // The loan periods 20 and 10 are the numbers the upgrade test expects again as renewal days for
  // books and periodicals.
  c.Execute("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[杂志借出册数],[杂志借出天数],[无限制]) "
            "values ('学生', 3, 20, 2, 10, '否')");
  c.Execute("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[操作员]) "
            "values ('R1', 1, '2024-01-02', '2024-01-22', 'op')");
  // The expression 1=1 yields true on both engines, whereas a literal 1 would be refused by a
  // boolean column on the server.
  c.Execute("insert into [管理员] ([用户名],[密码],[系统设置],[系统查询],[统计分析],[报表打印]) "
            "values ('old', 'pw', 1=1, 1=1, 1=1, 1=1)");
  c.Execute("insert into [书籍资料] ([书籍名称]) values ('旧书')");
  // Page counts go in as numbers here, because the upgrade is expected to turn this column into
  // text. The two periodicals take IDs 1 and 2.
  c.Execute("insert into [期刊资料] ([期刊名称],[期刊页数]) values ('旧刊', 320)");
  c.Execute("insert into [期刊资料] ([期刊名称],[期刊页数]) values ('旧刊2', 96)");
}

TEST_P(SchemaTest, UpgradeBringsAnOlderDatabaseUpToDateOnceAndOnlyOnce) {
  Connect();
  FillOldDatabase(connection);
  // Fixes the starting point: with only seven columns, the rights checked further down can only
  // have come from the upgrade.
  EXPECT_EQ(FieldNames(connection, "管理员").size(), 7);

  UpgradeResult result = UpgradeDatabase(connection, folder.path());
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.message, "升级成功！");
  EXPECT_TRUE(QDir(folder.file("bookpic/x")).exists());
  EXPECT_TRUE(QDir(folder.file("bookpic/c")).exists());

  EXPECT_EQ(Value("select [种类条件] from [参数设置]"), "书籍名称,出版社名,作者信息,标准ISBN");
  // Each branch returns one row, because there is one reader type. UNION ALL keeps both 1s, where
  // a plain UNION would merge them. The result reads: one renewal of 20 days for books, one of 10
  // days for periodicals.
  EXPECT_EQ(Values("select [书籍续借次数] from [读者类型] union all select [书籍续借天数] from [读者类型] "
                   "union all select [期刊续借次数] from [读者类型] union all select [期刊续借天数] from [读者类型]"),
            QStringList({"1", "20", "1", "10"}));
  // A loan that was open before the upgrade gets one renewal allowed and none used, not NULL in
  // either column.
  EXPECT_EQ(Value("select [允许续借] from [书籍借阅清单]"), "1");
  EXPECT_EQ(Value("select [已经续借] from [书籍借阅清单]"), "0");
  EXPECT_EQ(Value("select [收藏次数] from [书籍资料]"), "0");
  // The 21 new rights are granted to existing operators, so none is left NULL.
  Query op(&connection);
  op.SetSQL("select * from [管理员]");
  op.Open();
  for (const char* right : kRights) {
    EXPECT_FALSE(op.FieldByName(right)->IsNull()) << right;
    EXPECT_TRUE(op.FieldByName(right)->AsBoolean()) << right;
  }
  // The page count became text; rows and their numbers survive.
  Query periodicals(&connection);
  periodicals.SetSQL("select * from [期刊资料] order by id");
  periodicals.Open();
  EXPECT_EQ(periodicals.FieldByName("期刊页数")->DataType(), FieldType::String);
  EXPECT_EQ(periodicals.FieldByName("期刊页数")->AsString(), "320");
  EXPECT_EQ(periodicals.FieldByName("ID")->AsInteger(), 1);
  // The new row checks two things at once. 12页 can only be stored if the column really is text,
  // and the ID must be 3, so numbering goes on after the old rows 1 and 2 even though the column
  // changed its type.
  periodicals.Append();
  periodicals.FieldByName("期刊名称")->SetAsString("新刊");
  periodicals.FieldByName("期刊页数")->SetAsString("12页");
  periodicals.Post();
  EXPECT_EQ(periodicals.FieldByName("ID")->AsInteger(), 3);

  // The column lists of two altered tables, taken after the first run, so that a second run adding
  // or reordering columns is noticed.
  const QStringList schemaAfterFirst = FieldNames(connection, "书籍资料") + FieldNames(connection, "管理员");
  // Both values differ from what the first upgrade filled in (four field names, and 1). If the
  // second run filled them again, the user's settings would be lost and the two checks after it
  // would fail.
  connection.Execute("update [参数设置] set [种类条件]='书籍名称'");
  connection.Execute("update [书籍借阅清单] set [允许续借]=5");

  result = UpgradeDatabase(connection, folder.path());
  EXPECT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(result.message, "升级成功！");
  EXPECT_EQ(FieldNames(connection, "书籍资料") + FieldNames(connection, "管理员"), schemaAfterFirst);
  EXPECT_EQ(Value("select [种类条件] from [参数设置]"), "书籍名称");
  EXPECT_EQ(Value("select [允许续借] from [书籍借阅清单]"), "5");
  // These tables receive a shipped row, and a second run must not insert it again.
  EXPECT_EQ(Value("select count(*) from [联系我们]"), "1");
  EXPECT_EQ(Value("select count(*) from [userlogin]"), "1");
  for (const char* t : kTables) EXPECT_NO_THROW(FieldNames(connection, t)) << t;
}

// The columns the desks and finds look up by are indexed, in new databases and by the upgrade.
TEST_P(SchemaTest, LookUpColumnsAreIndexedNewAndUpgraded) {
  const std::pair<const char*, const char*> indexed[] = {
      {"书籍资料", "书籍编号"}, {"书籍资料", "标准ISBN"}, {"书籍资料", "索书号"},
      {"期刊资料", "期刊编号"}, {"期刊资料", "标准ISSN"}, {"音像制品", "编号"},
      {"书籍借阅清单", "读者索引"}, {"书籍借阅清单", "书籍索引"}, {"期刊归还清单", "期刊索引"},
      {"音像借阅清单", "音像索引"}, {"音像归还清单", "读者索引"}};
  // Looks each index up by the name IndexName builds, for example one containing 书籍资料_书籍编号_index.
  // The Migrator is made on every call, so it works on whatever database the connection has open
  // at that moment; the label tells the two passes apart in a failure.
  auto expectIndexes = [&](const char* when) {
    Migrator migrator(connection);
    for (const auto& [table, column] : indexed)
      EXPECT_TRUE(migrator.HasIndex(IndexName(table, column))) << when << " " << table << "." << column;
  };
  QString error;
  ASSERT_TRUE(EnsureDatabase(settings, &error)) << error.toStdString();
  Connect();
  expectIndexes("new");
  // EXPLAIN QUERY PLAN is SQLite syntax, so the server is left out. Its detail column names the
  // index in use; a full scan would not mention it.
  if (GetParam() == Kind::Sqlite) {
    // The desk's look-up by number searches the index instead of scanning the table.
    Query plan(&connection);
    plan.SetSQL("explain query plan select * from [书籍资料] where [书籍编号]='B1'");
    plan.Open();
    EXPECT_TRUE(plan.FieldByName("detail")->AsString().contains("书籍资料_书籍编号_index"))
        << plan.FieldByName("detail")->AsString().toStdString();
  }
  // The second half needs an empty database. The connection must let go of the old one first: the
  // embedded file is then deleted and made anew on opening, while on the server the settings
  // simply point to another database.
  connection.Close();
  if (GetParam() == Kind::Sqlite) QFile::remove(settings.file);
  else settings.database = testing_support::PgServer::Shared().CreateDatabase();
  Connect();
  // This time the tables come from the base schema and UpgradeDatabase, not from EnsureDatabase,
  // so the same index list is checked on the other path.
  FillOldDatabase(connection);
  ASSERT_TRUE(UpgradeDatabase(connection, folder.path()).ok);
  expectIndexes("upgraded");
}

TEST_P(SchemaTest, UpgradeWithoutTheNoticeBoardStillRunsTheLaterGroups) {
  Connect();
  FillOldDatabase(connection);
  // With one table gone, the steps that concern it have nothing to work on. The two columns
  // checked below belong to other tables and must still be added, and the result must still be ok.
  connection.Execute("drop table [公告栏]");
  const UpgradeResult result = UpgradeDatabase(connection, folder.path());
  EXPECT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_TRUE(FieldNames(connection, "读者资料").contains("身份证号"));
  EXPECT_TRUE(FieldNames(connection, "管理员").contains("短信充值"));
}

TEST_P(SchemaTest, UpgradeNamesRepeatedKeysAndFinishesEverythingElse) {
  Connect();
  FillOldDatabase(connection);
  // R1 occurs twice and R2 once, so the message has to name R1 with a count of 2 and leave R2 out.
  connection.Execute("insert into [读者资料] ([读者编号],[读者姓名]) values ('R1','甲'),('R1','乙'),('R2','丙')");
  UpgradeResult result = UpgradeDatabase(connection, folder.path());
  // Repeated keys do not make the upgrade fail. The result stays ok and the message carries the
  // warning after the success text.
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.message,
            "升级成功！\n\n表【读者资料】中【读者编号】有重复的值：R1（2条）。请修改重复的记录后再次升级。");
  EXPECT_TRUE(FieldNames(connection, "管理员").contains("短信充值"));
  // FillOldDatabase already stored 学生, so the refusal shows that the unique index on 读者类型 was made
  // although the one on 读者编号 could not be.
  EXPECT_THROW(connection.Execute("insert into [读者类型] ([类型名称]) values ('学生')"), platform::db::DbError);

  // Once the repeat is mended the next upgrade adds the index.
  connection.Execute("update [读者资料] set [读者编号]='R3' where [读者姓名]='乙'");
  result = UpgradeDatabase(connection, folder.path());
  EXPECT_EQ(result.message, "升级成功！");
  // 甲 still holds R1, so this insert breaks the index that the second upgrade has just added.
  EXPECT_THROW(connection.Execute("insert into [读者资料] ([读者编号]) values ('R1')"), platform::db::DbError);
}

TEST_P(SchemaTest, UpgradeReportsAFolderThatCannotBeMade) {
  Connect();
  // The schema is already complete, which leaves the picture folders as the step that can go
  // wrong.
  CreateSchema(connection);
  // The upgrade makes folders inside bookpic. With the parent removed this must be reported with
  // the folder's name; the parent is not silently created.
  ASSERT_TRUE(QDir(folder.file("bookpic")).removeRecursively());
  const UpgradeResult result = UpgradeDatabase(connection, folder.path());
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.message.contains("bookpic")) << result.message.toStdString();
}

TEST_P(SchemaTest, ADuplicateNaturalKeyIsRefused) {
  Connect();
  CreateSchema(connection);
  const struct {
    const char* table;
    const char* column;
    const char* value;
  } keys[] = {{"读者资料", "读者编号", "R0001"}, {"读者类型", "类型名称", "普通读者"}, {"出版社", "ISBN", "7-111"}};
  for (const auto& k : keys) {
    Query q(&connection);
    // The value 0 is meant to match no row, which gives an empty result that can still be appended
    // to. The rows posted through it go to the real table, where the unique index applies.
    q.SetSQL(QString("select * from [%1] where [%2]='0'").arg(k.table, k.column));
    q.Open();
    // 读者资料 has no shipped row with this key, so the value is stored once here and the Append after
    // this block makes the duplicate for all three tables.
    if (QString(k.table) == "读者资料") {  // the other two values are shipped rows
      q.Append();
      q.FieldByName(k.column)->SetAsString(k.value);
      q.Post();
    }
    q.Append();
    q.FieldByName(k.column)->SetAsString(k.value);
    EXPECT_THROW(q.Post(), DbError) << k.table;
    // Gives up the row whose Post was refused. The count that follows goes through a separate
    // query and must still find just one row with the key.
    q.Cancel();
    EXPECT_EQ(Value(QString("select count(*) from [%1] where [%2]='%3'").arg(k.table, k.column, k.value)), "1");
  }
}

TEST_P(SchemaTest, TheSharedStatementsGiveTheSameRowsOnBothEngines) {
  Connect();
  CreateSchema(connection);
  Query books(&connection);
  books.SetSQL("select * from [书籍资料] where id=0");
  books.Open();
  // The order matters: the rows are posted one after the other, and the queries sorted by id
  // expect them back in this order. The data mixes upper and lower case, codes that begin alike,
  // and the same day in two different years.
  const char* const rows[][3] = {{"TP3", "ABC入门", "2024-03-01"}, {"TP31", "abc进阶", "2024-03-04"},
                                 {"TP311", "软件工程", "2024-03-05"}, {"T", "工业", "2023-03-04"},
                                 {"TP4", "Xabcx", "2024-02-28"}};
  for (const auto& r : rows) {
    books.Append();
    books.FieldByName("中图分类")->SetAsString(r[0]);
    books.FieldByName("书籍名称")->SetAsString(r[1]);
    books.FieldByName("入库时间")->SetAsString(r[2]);
    books.Post();
  }
  EXPECT_EQ(Values("select top 3 * from [书籍资料] order by id").size(), 3);
  EXPECT_EQ(Values("select top 3 [中图分类] from [书籍资料] order by id"), QStringList({"TP3", "TP31", "TP311"}));
  // The first three characters of TP3, TP31 and TP311 are equal to TP3, while T is too short and
  // TP4 differs in the third.
  EXPECT_EQ(Values("select [中图分类] from [书籍资料] where left([中图分类],3)='TP3' order by ID"),
            QStringList({"TP3", "TP31", "TP311"}));
  // LIKE must ignore case on both engines: ABC入门, abc进阶 and Xabcx all match the lower-case
  // pattern.
  EXPECT_EQ(Values("select [中图分类] from [书籍资料] where [书籍名称] like '%abc%' order by [ID]"),
            QStringList({"TP3", "TP31", "TP4"}));
  // The engines may quote dates differently, so the delimiter is asked from the connection and not
  // written into the statement.
  const QString d = connection.DateDelimiter();
  // On or after 4 March 2024 leaves TP31 (the 4th) and TP311 (the 5th). TP3 is three days too
  // early, and T carries the same day of the year before.
  EXPECT_EQ(Values("select [中图分类] from [书籍资料] where [入库时间]>=" + d + "2024-03-04" + d + " order by id"),
            QStringList({"TP31", "TP311"}));
  EXPECT_EQ(Values("select [中图分类] from [书籍资料] where [入库时间]=" + d + "2024-03-04" + d),
            QStringList({"TP31"}));
  EXPECT_EQ(Values("select [中图分类] from [书籍资料] where month([入库时间])=3 and year([入库时间])=2024 "
                   "and day([入库时间])=5"),
            QStringList({"TP311"}));
  // The paging statement, here for page two with two rows per page. The inner select takes ids 1
  // and 2, their maximum is 2, and the outer one takes the next two ids above it, 3 and 4, which
  // are TP311 and T.
  EXPECT_EQ(Values("select top 2 [中图分类] from [书籍资料] where [中图分类]<>'' and id>(select max(id) from "
                   "(select top 2 id from [书籍资料] F where [中图分类]<>'' order by id) A ) order by id"),
            QStringList({"TP311", "T"}));
  // Execute returns the number of rows changed. The lower-case pattern tp3% has to reach the three
  // upper-case codes, and BoolLiteral supplies the form of true that the engine accepts.
  EXPECT_EQ(connection.Execute("update [书籍资料] set [选中]=" + connection.BoolLiteral(true) +
                               " where [中图分类] like 'tp3%'"),
            3);
  EXPECT_EQ(Value("select count(*) from [书籍资料] where [选中]=" + connection.BoolLiteral(true)), "3");
  // T and TP4 were never given a value for 选中. They are counted only if a new row holds false,
  // since NULL would not match the comparison.
  EXPECT_EQ(Value("select count(*) from [书籍资料] where [选中]=" + connection.BoolLiteral(false)), "2");

  // An aliased single table keeps its row identity for writing back.
  Query aliased(&connection);
  aliased.SetSQL("select * from [书籍资料] F where [F].[中图分类]='T'");
  aliased.Open();
  aliased.Edit();
  aliased.FieldByName("书籍名称")->SetAsString("工业技术");
  aliased.Post();
  EXPECT_EQ(Value("select [书籍名称] from [书籍资料] where [中图分类]='T'"), "工业技术");

  // A key-less one-row table is edited in place.
  Query info(&connection);
  info.SetSQL("select [图书馆名称] from [系统信息]");
  info.Open();
  info.Edit();
  info.FieldByName("图书馆名称")->SetAsString("市图书馆");
  info.Post();
  EXPECT_EQ(Value("select [图书馆名称] from [系统信息]"), "市图书馆");
  EXPECT_EQ(Value("select count(*) from [系统信息]"), "1");
}

// Runs every TEST_P above once per engine, and KindName puts Sqlite or Postgres at the end of the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, ::testing::Values(Kind::Sqlite, Kind::Postgres), KindName);

// A server database that already holds another application's tables gets nothing of ours:
// refused with its name, its tables and rows as they were. A table that merely shares a name
// with one of ours (an unrelated 书籍资料) does not make the database the library's.
TEST(SchemaServer, ADatabaseOfAnotherApplicationIsRefusedUnchanged) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  // The second case takes the name 书籍资料 but has only id and amount, so recognising the library by
  // a table name alone would let it through.
  const struct {
    const char* table;
    const char* create;
  } cases[] = {{"invoices", "create table invoices (id integer primary key, amount numeric)"},
               {"书籍资料", "create table \"书籍资料\" (id integer primary key, amount numeric)"}};
  for (const auto& c : cases) {
    const QString table = QString::fromUtf8(c.table);
    platform::db::ConnectionSettings pg;
    pg.server = true;
    pg.host = server.serverName();
    pg.user = server.user();
    // Each case gets its own new database, so the table of the first one cannot influence the
    // second.
    pg.database = server.CreateDatabase();
    ASSERT_FALSE(pg.database.isEmpty()) << server.error().toStdString();
    Connection other;
    ASSERT_TRUE(other.Open(pg)) << other.LastError().toStdString();
    other.Execute(QString::fromUtf8(c.create));
    other.Execute(QString("insert into \"%1\" values (1, 10.5), (2, 7)").arg(table));
    // Lists all tables outside the system schemas, sorted so that two lists can be compared, and
    // puts the row count of the foreign table last. For invoices this gives public.invoices and 2.
    // A table created by EnsureDatabase would lengthen the list, and a lost or added row would
    // change the last entry.
    auto snapshot = [&] {
      Query q(&other);
      q.SetSQL("select table_schema || '.' || table_name from information_schema.tables "
               "where table_schema not in ('pg_catalog','information_schema') order by 1");
      q.Open();
      QStringList out;
      for (q.First(); !q.Eof(); q.Next()) out << q.Fields().front()->AsString();
      Query count(&other);
      count.SetSQL(QString("select count(*) from \"%1\"").arg(table));
      count.Open();
      out << count.Fields().front()->AsString();
      return out;
    };
    const QStringList before = snapshot();
    ASSERT_EQ(before, (QStringList{"public." + table, "2"}));

    QString error;
    EXPECT_FALSE(EnsureDatabase(pg, &error)) << c.table;
    // The message has to help someone who chose the wrong database: it names the database, says it
    // is not the library's, and mentions a table found there.
    EXPECT_TRUE(error.contains(pg.database)) << error.toStdString();
    EXPECT_TRUE(error.contains("不是本系统的数据库")) << error.toStdString();
    EXPECT_TRUE(error.contains(table)) << error.toStdString();
    EXPECT_EQ(snapshot(), before) << c.table;
  }
}

// A library file whose own catalogue page is damaged is called damaged, with the backups'
// folder, and left as it was.
TEST(SchemaEmbedded, ADamagedFileIsCalledDamagedAndNamesTheBackups) {
  testing_support::ProgramFolder folder;
  platform::db::ConnectionSettings lite;
  lite.file = folder.file("database/database.db");
  QString error;
  ASSERT_TRUE(EnsureDatabase(lite, &error)) << error.toStdString();
  QFile file(lite.file);
  // Opened for reading and writing because write-only access would truncate the file, and only a
  // part of it is to be overwritten.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // SQLite's file header fills the first 100 bytes and stays intact, so the file still looks like
  // a database. Bytes 100 to 499 are overwritten, which destroys the start of the schema table's
  // page.
  file.seek(100);  // past the header: the first page's table of contents
  file.write(QByteArray(400, char(0x5A)));
  file.close();
  // Read again after the damage, so the later comparison is with the damaged content and would
  // reveal an attempted repair or a replacement file.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray damaged = file.readAll();
  file.close();

  const QString backups = folder.file("backup");
  EXPECT_FALSE(EnsureDatabase(lite, &error, backups));
  EXPECT_TRUE(error.contains("已损坏")) << error.toStdString();
  // Damage must not be mistaken for a foreign database, even though the library's tables can no
  // longer be read in either case.
  EXPECT_FALSE(error.contains("不是本系统的数据库")) << error.toStdString();
  EXPECT_TRUE(error.contains(QDir::toNativeSeparators(backups))) << error.toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), damaged);
}

// Both engines end with the same tables and columns in the same order.
TEST(SchemaEngines, NewDatabasesHaveTheSameColumnsOnBothEngines) {
  testing_support::ProgramFolder folder;
  platform::db::ConnectionSettings lite;
  lite.file = folder.file("database/database.db");
  auto& server = testing_support::PgServer::Shared();
  ASSERT_TRUE(server.ok()) << server.error().toStdString();
  platform::db::ConnectionSettings pg;
  pg.server = true;
  pg.host = server.serverName();
  pg.user = server.user();
  pg.database = server.CreateDatabase();
  QString error;
  ASSERT_TRUE(EnsureDatabase(lite, &error)) << error.toStdString();
  ASSERT_TRUE(EnsureDatabase(pg, &error)) << error.toStdString();
  Connection a, b;
  ASSERT_TRUE(a.Open(lite));
  ASSERT_TRUE(b.Open(pg));
  for (const char* t : kTables) {
    Query qa(&a), qb(&b);
    qa.SetSQL(QString("select * from [%1] where 1=0").arg(t));
    // The text is taken from the first query, so both engines are asked exactly the same thing.
    qb.SetSQL(qa.SQL());
    qa.Open();
    qb.Open();
    // An ASSERT and not an EXPECT, because the loop uses the first query's count to index the
    // fields of both.
    ASSERT_EQ(qa.Fields().size(), qb.Fields().size()) << t;
    for (size_t i = 0; i < qa.Fields().size(); ++i) {
      EXPECT_EQ(qa.Fields()[i]->FieldName(), qb.Fields()[i]->FieldName()) << t;
      const FieldType ta = qa.Fields()[i]->DataType(), tb = qb.Fields()[i]->DataType();
      // The engines may report different integer types for the same column, so any two integer
      // types count as equal. Every other type has to match exactly.
      EXPECT_TRUE(ta == tb || (platform::db::IsIntegerType(ta) && platform::db::IsIntegerType(tb)))
          << t << "." << qa.Fields()[i]->FieldName().toStdString();
    }
  }
}

}  // namespace
}  // namespace schema_tests
