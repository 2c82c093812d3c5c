/*
 * Builds the table definitions a new database is created from before the migrations run.
 * BuildTables fills one vector, drawing on shared column lists so that a catalogue table and its
 * withdrawal table keep the same columns, and BaseTables hands out that one list on every call.
 * EnsureDatabase also checks the columns of 系统信息, 书籍资料 and 读者资料 in an existing database against
 * this list, so a column added here to one of those three makes databases that lack it be refused
 * at start-up. Later columns therefore belong in a migration.
 */
#include "shell/schema/BaseTables.h"

namespace shell::schema {
namespace {

// Columns a withdrawn book keeps (every book column but ID and 选中, before the upgrade).
std::vector<ColumnDef> BookColumns() {
  // These 32 columns make up 书籍资料 (34 with ID and 选中) and 书籍注销 (37 with ID and the four withdrawal
  // columns), so an edit here changes both tables.
  return {TextCol("书籍编号"), TextCol("书籍名称"), TextCol("拼音"), TextCol("标准ISBN"),
          TextCol("作者信息"), MoneyCol("书籍价格"), TextCol("中图分类"), TextCol("分类名称"),
          TextCol("种次号", 50), TextCol("索书号"), TextCol("当前本数"), TextCol("出版社名"),
          TextCol("出版地点"), TextCol("出版日期"), TextCol("书籍页码", 50), TextCol("书籍版次"),
          TextCol("所属丛书"), TextCol("书籍开本"), TextCol("印刷版面"), TextCol("所属语种"),
          TextCol("存放位置"), TextCol("密级"), TextCol("配送物品"), IntCol("藏书总量"),
          IntCol("馆内剩余"), TextCol("在馆状态"), CounterCol("借出次数"), DateCol("入库时间"),
          MemoCol("内容简介"), TextCol("备注信息"), TextCol("图片"), TextCol("书籍流水", 50)};
}

// 期刊页数 was a number before the upgrade widened it to varchar(50).
std::vector<ColumnDef> PeriodicalColumns() {
  // These 28 columns become 30 in 期刊资料 and 33 in 期刊注销.
  return {TextCol("期刊编号"), TextCol("期刊名称"), TextCol("拼音"), TextCol("标准ISSN"),
          TextCol("主编信息"), MoneyCol("期刊价格"), TextCol("中图分类"), TextCol("分类名称"),
          TextCol("出版社名"), TextCol("出版地点"), TextCol("期刊刊次"), TextCol("总刊次数"),
          TextCol("期刊刊期"), TextCol("所属语种"), TextCol("期刊开本"), IntCol("期刊页数"),
          TextCol("存放位置"), TextCol("配送物品"), TextCol("备注信息"), DateCol("入库时间"),
          TextCol("在馆状态"), IntCol("馆藏总量"), IntCol("馆内剩余"), CounterCol("借出次数"),
          TextCol("图片"), TextCol("统一刊号"), TextCol("订购号"), TextCol("地址")};
}

// Takes head by value, so the caller's list is left as it was and calls can be nested; column
// order is head first, then tail.
std::vector<ColumnDef> Join(std::vector<ColumnDef> head, const std::vector<ColumnDef>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The table and its one column share a name, which the ValueList in InitialRows.cpp relies on when
// it fills these tables.
TableDef ValueList(const QString& name) { return {name, {TextCol(name, 50)}}; }

std::vector<TableDef> BuildTables() {
  std::vector<TableDef> t;
  // Catalogue items.
  t.push_back({"书籍资料", Join(Join({AutoIncCol("ID")}, BookColumns()), {MarkCol("选中")})});
  t.push_back({"期刊资料", Join(Join({AutoIncCol("ID")}, PeriodicalColumns()), {MarkCol("选中")})});
  t.push_back({"音像制品",
               {AutoIncCol("ID"), TextCol("编号"), TextCol("名称"), TextCol("ISBN"),
                TextCol("主演"), TextCol("导演"), MoneyCol("价格"), TextCol("分类号"),
                TextCol("分类名称"), TextCol("出版社名"), TextCol("出版地点"), TextCol("出版日期"),
                TextCol("存放位置"), TextCol("密级"), TextCol("商品类型"), TextCol("区域类型"),
                TextCol("所属语种"), TextCol("印刷版面"), TextCol("配送物品"), TextCol("备注信息"),
                DateCol("入库时间"), TextCol("在馆状态"), IntCol("总数量"), IntCol("剩余数量"),
                CounterCol("借出次数"), TextCol("路径"), MarkCol("选中"), TextCol("图片")}});
  // Listed by hand because it holds a subset of the book columns in another order, without the
  // stock and loan counts. A change to BookColumns does not reach it.
  t.push_back({"书籍预编",
               {AutoIncCol("ID"), TextCol("书籍编号"), TextCol("标准ISBN"), TextCol("书籍名称"),
                TextCol("作者信息"), MoneyCol("书籍价格"), TextCol("中图分类"), TextCol("分类名称"),
                TextCol("出版社名"), TextCol("出版地点"), TextCol("出版日期"),
                TextCol("书籍页码", 50), TextCol("书籍开本"), TextCol("所属语种"),
                TextCol("配送物品"), TextCol("书籍版次"), TextCol("所属丛书"), TextCol("印刷版面"),
                MemoCol("内容简介"), TextCol("当前本数"), MarkCol("选中")}});
  // Appended to both withdrawal tables, after the copied catalogue columns.
  const std::vector<ColumnDef> withdrawal = {DateCol("注销日期"), TextCol("注销原因"),
                                             TextCol("备注"), TextCol("操作员")};
  t.push_back({"书籍注销", Join(Join({AutoIncCol("ID")}, BookColumns()), withdrawal)});
  t.push_back({"期刊注销", Join(Join({AutoIncCol("ID")}, PeriodicalColumns()), withdrawal)});
  // The upgrade adds the article columns.
  t.push_back({"期刊目录", {AutoIncCol("ID")}});
  // Keeps its own copy of the book's and the reader's details instead of an index into their
  // tables, so a row can be read without either.
  t.push_back({"书籍发放",
               {AutoIncCol("ID"), TextCol("书籍编号"), TextCol("书籍名称"), TextCol("标准ISBN"),
                TextCol("作者信息"), MoneyCol("书籍价格"), TextCol("中图分类"), TextCol("分类名称"),
                TextCol("出版社名"), TextCol("出版地点"), TextCol("出版日期"),
                TextCol("书籍页码", 50), TextCol("读者编号", 50), TextCol("读者姓名"),
                TextCol("读者类型", 50), IntCol("发放数量"), MoneyCol("价值金额"),
                DateCol("发放日期"), TextCol("操作员")}});

  // Readers, circulation, money.
  t.push_back({"读者资料",
               {TextCol("读者编号", 50), TextCol("读者姓名"), TextCol("拼音"), TextCol("读者性别", 10),
                TextCol("读者类型", 50), TextCol("单位部门"), {"押金金额", ColumnType::Money, 0, 0},
                DateCol("出生日期"), DateCol("办证日期"), DateCol("截止日期"), TextCol("无限制", 10),
                TextCol("联系电话"), TextCol("电子邮件"), TextCol("联系地址"), TextCol("读者状态", 10),
                CounterCol("借阅次数"), TextCol("照片"), BlobCol("Image"), TextCol("备注信息"),
                MarkCol("选中")}});
  // The renewal columns that InitialRows fills, such as 书籍续借次数, are not here; they have to be in
  // place before that row is inserted.
  t.push_back({"读者类型",
               {TextCol("类型名称", 50), IntCol("书籍借出册数"), IntCol("书籍借出天数"),
                MoneyCol("书籍每日租金"), MoneyCol("书籍超期罚款"), IntCol("杂志借出册数"),
                IntCol("杂志借出天数"), MoneyCol("期刊每日租金"), MoneyCol("期刊超期罚款"),
                TextCol("无限制", 10)}});
  // One pass makes two tables for each kind of item, and the kind also names the index column: 书籍
  // gives 书籍借阅清单 and 书籍归还清单 with 书籍索引, 期刊 the same with 期刊索引.
  for (const QString& item : {QStringLiteral("书籍"), QStringLiteral("期刊")}) {
    t.push_back({item + "借阅清单",
                 {AutoIncCol("序号"), TextCol("读者索引", 50), IntCol(item + "索引"),
                  DateCol("借阅日期"), DateCol("应还日期"), TextCol("操作员")}});
    // Repeats the loan's reader, item and loan date beside the return date and charges, so a
    // return row stands without its loan row. 超期天数 is text here although 借出天数 is a number.
    t.push_back({item + "归还清单",
                 {AutoIncCol("序号"), TextCol("读者索引", 50), IntCol(item + "索引"),
                  DateCol("借阅日期"), DateCol("归还日期"), IntCol("借出天数"),
                  MoneyCol("租金金额"), TextCol("超期天数", 50), MoneyCol("罚款金额"),
                  TextCol("操作员")}});
  }
  t.push_back({"读者预定",
               {IntCol("书籍索引"), TextCol("读者编号", 50), TextCol("读者姓名"), TextCol("联系电话"),
                TextCol("当前本数"), TextCol("书籍名称"), TextCol("中图分类"), DateCol("预定日期"),
                DateCol("终止日期")}});
  // 序号 is the number a loss fine stores in 押金序号 once TieEarlierDeductions has tied the two, so it
  // must stay stable.
  t.push_back({"读者充押金",
               {AutoIncCol("序号"), TextCol("读者编号", 50), TextCol("读者姓名"),
                TextCol("读者类型", 50), MoneyCol("充押金额"), DateCol("充值日期"), TextCol("操作员"),
                TextCol("备注")}});
  // This table has no number of its own, which is why TieEarlierDeductions has to find a fine
  // again by reader, title, amount and day.
  t.push_back({"丢失罚款",
               {TextCol("读者编号", 50), TextCol("读者姓名"), TextCol("读者性别", 10),
                TextCol("读者类型", 50), MoneyCol("罚款金额"), TextCol("书籍名称"),
                DateCol("罚款日期"), TextCol("备注")}});

  // Classification, lists, settings, operators, tools.
  for (const QString& tree : {QStringLiteral("图书类型"), QStringLiteral("音像制品类型")}) {
    // 父号 is 0 for a top-level class, as the initial rows show; the ID is numbered by the table.
    t.push_back({tree, {AutoIncCol("ID"), IntCol("父号"), TextCol("分类号", 50), TextCol("分类名称")}});
  }
  t.push_back({"ztfl", {TextCol("ztcode", 50), TextCol("ztname")}});
  t.push_back({"出版社", {TextCol("ISBN", 50), TextCol("出版社名称"), TextCol("出版地")}});
  // Seven lists of one column each. 馆藏地 and 单位部门 also receive initial rows but are not among these
  // tables, so they must exist by the time the rows go in.
  for (const char* list : {"存放位置", "所属语种", "书籍开本", "印刷版面", "区域类型", "商品类型", "密级"}) {
    t.push_back(ValueList(QString::fromUtf8(list)));
  }
  // After the name and 预约天数 come three groups of four columns (width, prefix, suffix, value), for
  // books, periodicals and readers in turn.
  t.push_back({"系统信息",
               {TextCol("图书馆名称"), IntCol("预约天数"), IntCol("编号宽度"), TextCol("前置字符", 50),
                TextCol("后置字符", 50), IntCol("编号值"), IntCol("期刊编号宽度"),
                TextCol("期刊前置字符", 50), TextCol("期刊后置字符", 50), IntCol("期刊编号值"),
                IntCol("读者编号宽度"), TextCol("读者前置字符", 50), TextCol("读者后置字符", 50),
                IntCol("读者编号值")}});
  t.push_back({"参数设置",
               {IntCol("有效期"), MoneyCol("书籍罚款"), MoneyCol("期刊罚款"), IntCol("分页记录"),
                TextCol("显示超期", 10), IntCol("一对一")}});
  // Four rights predate the upgrade; it adds the other 21.
  t.push_back({"管理员",
               {AutoIncCol("ID"), TextCol("用户名", 50), TextCol("密码", 50), BoolCol("系统设置"),
                BoolCol("系统查询"), BoolCol("统计分析"), BoolCol("报表打印")}});
  t.push_back({"查询条件", {TextCol("表名称"), TextCol("条件名称"), MemoCol("条件内容")}});
  // The two mapping tables differ in a single column name, the caption. Mapping in InitialRows.cpp
  // is given the same names and must stay in step with them.
  for (const char* mapping : {"marc", "marcqk"}) {
    // Converting to QString compares the text; comparing the bare pointers would not.
    const QString caption = QString(mapping) == "marc" ? "图书字段" : "期刊字段";
    t.push_back({mapping,
                 {IntCol("序号"), TextCol(caption, 50), IntCol("列宽"), IntCol("导入标识"),
                  TextCol("marc字段", 10), TextCol("标识", 10), TextCol("导入数据库字段", 50)}});
  }
  t.push_back({"barcode", {TextCol("条形码"), TextCol("上方标题"), TextCol("下方描述")}});
  t.push_back({"书籍分类统计",
               {TextCol("书籍类型"), IntCol("种类"), IntCol("总数量"), MoneyCol("总价格"),
                IntCol("借出数量"), IntCol("在馆数量"), TextCol("比例", 50)}});
  // The web front end's notice board; the upgrade adds 阅读次数.
  t.push_back({"公告栏",
               {AutoIncCol("ID"), TextCol("标题"), MemoCol("内容"), DateCol("发布日期")}});
  return t;
}

}  // namespace

const std::vector<TableDef>& BaseTables() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and callers can loop over it without a copy.
  static const std::vector<TableDef> tables = BuildTables();
  return tables;
}

}  // namespace shell::schema
