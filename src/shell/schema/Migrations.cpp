#include "shell/schema/Migrations.h"

namespace shell::schema {
namespace {

NewColumn Plain(ColumnDef c) { return {std::move(c), std::nullopt, {}, {}}; }
NewColumn Filled(ColumnDef c, QVariant v) { return {std::move(c), std::move(v), {}, {}}; }
NewColumn CopiedFrom(ColumnDef c, const QString& from) { return {std::move(c), std::nullopt, from, {}}; }

Change AddColumns(const QString& table, std::vector<NewColumn> columns) {
  Change c;
  c.kind = Change::Kind::AddColumns;
  c.table.name = table;
  c.columns = std::move(columns);
  return c;
}

Change CreateTable(TableDef table, std::vector<QVariantList> rows = {}) {
  Change c;
  c.kind = Change::Kind::CreateTable;
  c.table = std::move(table);
  c.rows = std::move(rows);
  return c;
}

// A change to one column of an existing table.
Change OnColumn(Change::Kind kind, const QString& table, ColumnDef column) {
  Change c;
  c.kind = kind;
  c.table.name = table;
  c.columns = {Plain(std::move(column))};
  return c;
}

Change Widen(const QString& table, ColumnDef column) {
  return OnColumn(Change::Kind::WidenColumn, table, std::move(column));
}
Change UniqueKey(const QString& table, const QString& column) {
  return OnColumn(Change::Kind::UniqueKey, table, TextCol(column));
}
Change Index(const QString& table, const QString& column) { return OnColumn(Change::Kind::Index, table, TextCol(column)); }

TableDef WebText(const QString& name) {
  return {name, {AutoIncCol("ID"), MemoCol(name), CounterCol("阅读次数")}};
}

TableDef WebArticle(const QString& name) {
  return {name,
          {AutoIncCol("ID"), TextCol("标题", 50), TextCol("标题2", 50), DateTimeCol("日期"),
           DateTimeCol("时间"), CounterCol("阅读次数"), MemoCol("内容")}};
}

std::vector<Migration> BuildMigrations() {
  std::vector<Migration> m;
  auto add = [&m](const QString& summary, std::vector<Change> changes) {
    m.push_back({static_cast<int>(m.size()) + 1, summary, std::move(changes)});
  };
  add("参数设置.还书", {AddColumns("参数设置", {Plain(IntCol("还书"))})});
  add("参数设置.种类条件",
      {AddColumns("参数设置", {Filled(TextCol("种类条件", 50), "书籍名称,出版社名,作者信息,标准ISBN")})});
  add("馆藏地", {CreateTable({"馆藏地", {AutoIncCol("编号"), TextCol("馆藏地", 50)}})});
  add("单位部门", {CreateTable({"单位部门", {AutoIncCol("编号"), TextCol("单位部门", 50)}})});
  add("书籍资料 bookimage, 馆藏地",
      {AddColumns("书籍资料", {Plain(BlobCol("bookimage")), Plain(TextCol("馆藏地", 50))})});
  {
    std::vector<NewColumn> articles;
    for (const char* c : {"期刊名称", "期刊刊次", "标题", "关键词", "作者", "备注", "作者2", "作者3"}) {
      articles.push_back(Plain(TextCol(QString::fromUtf8(c), 250)));
    }
    add("期刊目录 columns", {AddColumns("期刊目录", articles)});
  }
  add("书籍注销 bookimage, 馆藏地",
      {AddColumns("书籍注销", {Plain(BlobCol("bookimage")), Plain(TextCol("馆藏地", 50))})});
  add("期刊资料.期刊页数 varchar(50)", {Widen("期刊资料", TextCol("期刊页数", 50))});
  add("期刊注销.期刊页数 varchar(50)", {Widen("期刊注销", TextCol("期刊页数", 50))});
  add("申请归还", {CreateTable({"申请归还",
                                {AutoIncCol("序号"), TextCol("读者编号", 50), TextCol("读者姓名", 50),
                                 TextCol("单位部门", 50), TextCol("联系电话", 50),
                                 TextCol("书籍名称", 255), TextCol("中图分类", 50),
                                 TextCol("书籍编号", 50), IntCol("书籍索引"),
                                 DateTimeCol("申请日期")}})});
  add("音像借阅清单", {CreateTable({"音像借阅清单",
                                    {AutoIncCol("序号"), TextCol("读者索引", 50), IntCol("音像索引"),
                                     DateTimeCol("借阅日期"), DateTimeCol("应还日期"),
                                     TextCol("操作员", 50)}})});
  add("音像归还清单", {CreateTable({"音像归还清单",
                                    {AutoIncCol("序号"), TextCol("读者索引", 50), IntCol("音像索引"),
                                     DateTimeCol("借阅日期"), DateTimeCol("归还日期"),
                                     IntCol("借出天数"), TextCol("操作员", 50)}})});
  add("书籍资料 收藏次数, 类型, 年龄",
      {AddColumns("书籍资料", {Filled(CounterCol("收藏次数"), 0), Plain(TextCol("类型", 50)),
                               Plain(TextCol("年龄", 50))})});
  add("书籍注销 收藏次数, 类型, 年龄",
      {AddColumns("书籍注销", {Plain(CounterCol("收藏次数")), Plain(TextCol("类型", 50)),
                               Plain(TextCol("年龄", 50))})});
  for (const char* cart : {"我的收藏", "我的借书车"}) {
    const QString name = QString::fromUtf8(cart);
    add(name, {CreateTable({name, {AutoIncCol("序号"), TextCol("读者编号", 50), IntCol("书籍索引")}})});
  }
  add("我的评论", {CreateTable({"我的评论",
                                {AutoIncCol("序号"), TextCol("读者编号", 50), IntCol("索引号"),
                                 DateTimeCol("时间"), CounterCol("被顶次数"), TextCol("标题", 200),
                                 MemoCol("内容"), TextCol("评论对象", 50)}})});
  add("关于我们", {CreateTable(WebText("关于我们"))});
  add("加入我们", {CreateTable(WebText("加入我们"))});
  // Row values follow the column order; a null value leaves the column to its default.
  add("联系我们", {CreateTable(WebText("联系我们"), {{QVariant(), "图书馆"}})});
  add("选书指南", {CreateTable(WebText("选书指南"))});
  add("阅读讲堂", {CreateTable(WebArticle("阅读讲堂"))});
  add("常见问题", {CreateTable(WebArticle("常见问题"))});
  add("userlogin", {CreateTable({"userlogin", {AutoIncCol("ID"), TextCol("username", 50),
                                               TextCol("userpass", 50)}},
                                {{QVariant(), "超级用户", "53719"}})});
  add("公告栏.阅读次数", {AddColumns("公告栏", {Plain(CounterCol("阅读次数"))})});
  add("读者资料.身份证号", {AddColumns("读者资料", {Plain(TextCol("身份证号", 50))})});
  add("读者类型 renewals",
      {AddColumns("读者类型", {Filled(IntCol("书籍续借次数"), 1),
                               CopiedFrom(IntCol("书籍续借天数"), "书籍借出天数"),
                               Filled(IntCol("期刊续借次数"), 1),
                               CopiedFrom(IntCol("期刊续借天数"), "杂志借出天数")})});
  for (const char* loans : {"书籍借阅清单", "期刊借阅清单"}) {
    const QString name = QString::fromUtf8(loans);
    add(name + " renewals",
        {AddColumns(name, {Filled(IntCol("允许续借"), 1), Filled(IntCol("已经续借"), 0)})});
  }
  add("系统信息 proxy and SMS",
      {AddColumns("系统信息", {Plain(TextCol("代理服务器地址", 20)), Plain(TextCol("代理服务器端口", 20)),
                               Plain(TextCol("短信用户名", 50)), Plain(TextCol("短信密码", 50))})});
  {
    // Existing operators keep every right: a NULL right would stop the login's rights pass.
    std::vector<NewColumn> rights;
    for (const char* r : {"书籍管理", "读者管理", "期刊管理", "资料管理", "书籍借还", "期刊借还",
                          "资料借还", "添加图书", "添加期刊", "读者续费", "读者退卡", "读者挂失",
                          "读者注销", "添加读者", "书籍注销", "期刊注销", "丢失罚款", "旧数据清理",
                          "短信发送", "短信设置", "短信充值"}) {
      rights.push_back(Filled(BoolCol(QString::fromUtf8(r)), true));
    }
    add("管理员 rights", {AddColumns("管理员", rights)});
  }
  add("读者资料.读者编号 unique", {UniqueKey("读者资料", "读者编号")});
  add("读者类型.类型名称 unique", {UniqueKey("读者类型", "类型名称")});
  add("出版社.ISBN unique", {UniqueKey("出版社", "ISBN")});
  {
    // The columns the desks, finds and pickers look items and readers up by; non-unique, as
    // copies share numbers and titles share ISBNs.
    std::vector<Change> indexes = {
        Index("书籍资料", "书籍编号"), Index("书籍资料", "标准ISBN"), Index("书籍资料", "索书号"),
        Index("期刊资料", "期刊编号"), Index("期刊资料", "标准ISSN"), Index("音像制品", "编号"),
        Index("读者预定", "书籍索引"), Index("读者预定", "读者编号"), Index("读者充押金", "读者编号")};
    for (const char* item : {"书籍", "期刊", "音像"}) {
      for (const char* kind : {"借阅清单", "归还清单"}) {
        const QString table = QString::fromUtf8(item) + QString::fromUtf8(kind);
        indexes.push_back(Index(table, QStringLiteral("读者索引")));
        indexes.push_back(Index(table, QString::fromUtf8(item) + QStringLiteral("索引")));
      }
    }
    add("look-up indexes", std::move(indexes));
  }
  {
    // How a loan ended, beside its return row: empty for a return, 注销 or 丢失 otherwise.
    std::vector<Change> ends;
    for (const char* returns : {"书籍归还清单", "期刊归还清单", "音像归还清单"})
      ends.push_back(AddColumns(QString::fromUtf8(returns), {Plain(TextCol("归还方式", 20))}));
    add("归还清单.归还方式", std::move(ends));
  }
  {
    // Money kept apart: a charge owed until a desk takes it (the day and how), every change of a
    // loss fine's amount traced, and the ID a withdrawn item had, so its history still finds it
    // and a restore gives it back.
    // The version before counted a withdrawal's or loss's charge as taken on its return day (it
    // told the librarian to collect it there): those rows are marked taken in cash on that day,
    // so that the income of past days reads the same and no desk asks for them again.
    std::vector<Change> money;
    const QString charged = QStringLiteral(
        "COALESCE(\"归还方式\",'')<>'' AND COALESCE(\"罚款金额\",0)+COALESCE(\"租金金额\",0)>0");
    for (const char* returns : {"书籍归还清单", "期刊归还清单"}) {
      NewColumn day = CopiedFrom(DateCol("收款日期"), QStringLiteral("归还日期"));
      day.fillWhere = charged;
      NewColumn how = Filled(TextCol("收款方式", 20), QStringLiteral("现金"));
      how.fillWhere = charged;
      money.push_back(AddColumns(QString::fromUtf8(returns), {day, how}));
    }
    for (const char* archive : {"书籍注销", "期刊注销"})
      money.push_back(AddColumns(QString::fromUtf8(archive), {Plain(IntCol("原ID"))}));
    money.push_back(CreateTable({"罚款修改记录",
                                 {AutoIncCol("序号"), TextCol("读者编号", 50), TextCol("读者姓名"),
                                  TextCol("书籍名称"), DateCol("罚款日期"), MoneyCol("原罚款金额"),
                                  MoneyCol("新罚款金额"), DateTimeCol("修改时间"), TextCol("操作员")}}));
    add("欠款, 罚款修改记录, 原ID", std::move(money));
  }
  {
    // Who took an owed charge, in cash as from the deposit (whose ledger row names him too).
    std::vector<Change> takers;
    for (const char* returns : {"书籍归还清单", "期刊归还清单"})
      takers.push_back(AddColumns(QString::fromUtf8(returns), {Plain(TextCol("收款操作员"))}));
    add("欠款的收款操作员", std::move(takers));
  }
  {
    // A deposit deduction and the charges it paid, tied both ways: the deduction says what it
    // paid (归还, 欠款 or 丢失罚款), each charge the 序号 of the deduction that paid it, so an undo
    // finds the other side.
    std::vector<Change> paid;
    for (const char* charged : {"书籍归还清单", "期刊归还清单", "丢失罚款"})
      paid.push_back(AddColumns(QString::fromUtf8(charged), {Plain(IntCol("押金序号"))}));
    paid.push_back(AddColumns(QStringLiteral("读者充押金"), {Plain(TextCol("扣款对象", 20))}));
    add("押金序号, 扣款对象", std::move(paid));
  }
  {
    // A day that is over keeps its income: an undo or a clean-up writes a correction of its own
    // (收入更正) instead of rewriting the day, and a loss fine counts on the day it was taken
    // (收款日期), not on the day the librarian names; one of the version before on its 罚款日期.
    std::vector<Change> days;
    days.push_back(CreateTable({"收入更正",
                                {AutoIncCol("序号"), DateCol("计入日期"), TextCol("项目", 20), MoneyCol("金额"),
                                 TextCol("读者编号", 50), TextCol("说明"), TextCol("操作员"),
                                 DateTimeCol("记录时间")}}));
    days.push_back(AddColumns(QStringLiteral("丢失罚款"), {Plain(DateCol("收款日期"))}));
    add("收入更正, 丢失罚款.收款日期", std::move(days));
  }
  return m;
}

}  // namespace

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> migrations = BuildMigrations();
  return migrations;
}

}  // namespace shell::schema
