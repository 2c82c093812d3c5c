/*
 * Holds the rows a new database starts with, as column names and values for each table.
 * CreateSchema inserts them in list order after the base tables and every migration, in the same
 * transaction. That order matters, because several rows name columns or tables that BaseTables
 * does not have, such as 还书 in 参数设置. In each entry the values must match the column names in
 * number and order.
 */
#include "shell/schema/InitialRows.h"

namespace shell::schema {
namespace {

// Turns each value into a row of its own, with the table's name used as the column name too.
TableRows ValueList(const QString& table, const QStringList& values) {
  TableRows t{table, {table}, {}};
  for (const QString& v : values) t.rows.push_back({v});
  return t;
}

// The 22 main classes of the Chinese library classification, with some common subclasses for
// the reference list.
const char* const kMainClasses[][2] = {
    {"A", "马克思主义、列宁主义、毛泽东思想、邓小平理论"}, {"B", "哲学、宗教"},
    {"C", "社会科学总论"}, {"D", "政治、法律"}, {"E", "军事"}, {"F", "经济"},
    {"G", "文化、科学、教育、体育"}, {"H", "语言、文字"}, {"I", "文学"}, {"J", "艺术"},
    {"K", "历史、地理"}, {"N", "自然科学总论"}, {"O", "数理科学和化学"},
    {"P", "天文学、地球科学"}, {"Q", "生物科学"}, {"R", "医药、卫生"}, {"S", "农业科学"},
    {"T", "工业技术"}, {"U", "交通运输"}, {"V", "航空、航天"}, {"X", "环境科学、安全科学"},
    {"Z", "综合性图书"}};

// These go into the reference list ztfl but not into the tree 图书类型, where a subclass would need
// the ID of its parent row.
const char* const kSubClasses[][2] = {
    {"B2", "中国哲学"}, {"B84", "心理学"}, {"D9", "法律"}, {"F0", "经济学"}, {"F2", "经济管理"},
    {"F8", "财政、金融"}, {"G2", "信息与知识传播"}, {"G4", "教育"}, {"G8", "体育"},
    {"H1", "汉语"}, {"H3", "常用外国语"}, {"H31", "英语"}, {"I0", "文学理论"},
    {"I1", "世界文学"}, {"I2", "中国文学"}, {"I22", "诗歌、韵文"}, {"I24", "小说"},
    {"I26", "散文"}, {"I28", "儿童文学"}, {"J2", "绘画"}, {"J6", "音乐"}, {"K2", "中国史"},
    {"K8", "传记、文物考古"}, {"K9", "地理"}, {"O1", "数学"}, {"O4", "物理学"}, {"O6", "化学"},
    {"R2", "中国医学"}, {"TN", "无线电电子学、电信技术"}, {"TP", "自动化技术、计算机技术"},
    {"TP3", "计算技术、计算机技术"}, {"TP31", "计算机软件"}, {"TP311", "程序设计、软件工程"},
    {"TP312", "程序语言、算法语言"}, {"TU", "建筑科学"}};

// Each row is ISBN prefix, publisher and place, in the column order used where 出版社 is filled. The
// prefix is the group number 7 and the publisher's number, whose length varies: 7-02 and 7-5004
// are both complete.
const char* const kPublishers[][3] = {
    {"7-01", "人民出版社", "北京"}, {"7-02", "人民文学出版社", "北京"},
    {"7-03", "科学出版社", "北京"}, {"7-04", "高等教育出版社", "北京"},
    {"7-100", "商务印书馆", "北京"}, {"7-101", "中华书局", "北京"},
    {"7-107", "人民教育出版社", "北京"}, {"7-108", "生活·读书·新知三联书店", "北京"},
    {"7-111", "机械工业出版社", "北京"}, {"7-115", "人民邮电出版社", "北京"},
    {"7-121", "电子工业出版社", "北京"}, {"7-208", "上海人民出版社", "上海"},
    {"7-300", "中国人民大学出版社", "北京"}, {"7-301", "北京大学出版社", "北京"},
    {"7-302", "清华大学出版社", "北京"}, {"7-309", "复旦大学出版社", "上海"},
    {"7-313", "上海交通大学出版社", "上海"}, {"7-5004", "中国社会科学出版社", "北京"},
    {"7-5063", "作家出版社", "北京"}, {"7-5086", "中信出版社", "北京"},
    {"7-5327", "上海译文出版社", "上海"}, {"7-5442", "南海出版公司", "海口"},
    {"7-5447", "译林出版社", "南京"}, {"7-5600", "外语教学与研究出版社", "北京"}};

// CNMARC mappings: caption, column width, tag, subfield ("@" = indicators or control text),
// target column (empty: preview only).
const char* const kBookMarc[][5] = {
    {"ISBN", "110", "010", "a", "标准ISBN"},   {"价格", "70", "010", "d", "书籍价格"},
    {"书名", "200", "200", "a", "书籍名称"},   {"分册", "80", "200", "h", "当前本数"},
    {"作者", "140", "200", "f", "作者信息"},   {"版次", "60", "205", "a", "书籍版次"},
    {"出版地", "80", "210", "a", "出版地点"},  {"出版社", "140", "210", "c", "出版社名"},
    {"出版日期", "80", "210", "d", "出版日期"}, {"页码", "70", "215", "a", "书籍页码"},
    {"开本", "60", "215", "d", "书籍开本"},    {"附件", "80", "215", "e", "配送物品"},
    {"丛书", "140", "225", "a", "所属丛书"},   {"提要", "200", "330", "a", "内容简介"},
    {"分类号", "80", "690", "a", "中图分类"},  {"语种", "50", "101", "a", ""}};

// The last value of a row has to be a column of 期刊资料, since it names where the imported field
// goes.
const char* const kPeriodicalMarc[][5] = {
    {"ISSN", "100", "011", "a", "标准ISSN"},     {"价格", "70", "011", "d", "期刊价格"},
    {"统一刊号", "100", "091", "a", "统一刊号"}, {"刊名", "200", "200", "a", "期刊名称"},
    {"主编", "140", "200", "f", "主编信息"},     {"出版地", "80", "210", "a", "出版地点"},
    {"出版社", "140", "210", "c", "出版社名"},   {"开本", "60", "215", "d", "期刊开本"},
    {"刊期", "70", "326", "a", "期刊刊期"},      {"分类号", "80", "690", "a", "中图分类"},
    {"语种", "50", "101", "a", ""}};

// The two mapping arrays differ in length (16 and 11 rows), so the rows arrive as a pointer and
// the length has to come with them in count.
TableRows Mapping(const QString& table, const QString& caption, const char* const (*rows)[5],
                  int count) {
  TableRows t{table, {"序号", caption, "列宽", "导入标识", "marc字段", "标识", "导入数据库字段"}, {}};
  for (int i = 0; i < count; ++i) {
    // 序号 counts from 1 and 导入标识 from 0: the first book row becomes 1, ISBN, 110, 0, 010, a,
    // 标准ISBN. The width is kept as text in the array and becomes a number here.
    t.rows.push_back({i + 1, QString::fromUtf8(rows[i][0]), QString(rows[i][1]).toInt(), i,
                      QString(rows[i][2]), QString(rows[i][3]), QString::fromUtf8(rows[i][4])});
  }
  return t;
}

std::vector<TableRows> BuildRows() {
  std::vector<TableRows> all;
  // A single row of 18 values. The last four columns, for the proxy server and the text messages,
  // are not in the base table and have to be there before this insert.
  all.push_back({"系统信息",
                 {"图书馆名称", "预约天数", "编号宽度", "前置字符", "后置字符", "编号值",
                  "期刊编号宽度", "期刊前置字符", "期刊后置字符", "期刊编号值", "读者编号宽度",
                  "读者前置字符", "读者后置字符", "读者编号值", "代理服务器地址", "代理服务器端口",
                  "短信用户名", "短信密码"},
                 {{"图书馆管理系统", 7, 8, "", "", 1, 8, "", "", 1, 8, "", "", 1, "", "", "", ""}}});
  // The last value is a comma-separated list of 书籍资料 columns, so renaming one of those columns
  // means changing this text too.
  all.push_back({"参数设置",
                 {"有效期", "书籍罚款", "期刊罚款", "分页记录", "显示超期", "一对一", "还书", "种类条件"},
                 {{3, 0, 0, 100, "否", 1, 1, "书籍名称,出版社名,作者信息,标准ISBN"}}});
  {
    // The only operator among the initial rows, so a right left out below would be granted to
    // nobody in a new database.
    TableRows op{"管理员", {"用户名", "密码"}, {}};
    QVariantList row{kFirstOperator, kFirstOperatorPassword};
    for (const char* r : {"系统设置", "书籍管理", "读者管理", "期刊管理", "资料管理", "书籍借还",
                          "期刊借还", "资料借还", "添加图书", "添加期刊", "添加读者", "读者续费",
                          "读者挂失", "读者注销", "读者退卡", "书籍注销", "期刊注销", "丢失罚款",
                          "旧数据清理", "短信发送", "短信设置", "短信充值", "系统查询", "统计分析",
                          "报表打印"}) {
      // The name and its value are added in the same pass, which keeps the 25 rights in step with
      // the columns after 用户名 and 密码.
      op.columns << QString::fromUtf8(r);
      row << true;
    }
    // Added after the loop because the list takes a copy; rights appended to row later would not
    // reach it.
    op.rows.push_back(row);
    all.push_back(op);
  }
  // One type to start with: five books for 30 days with one renewal of 30 days, the same for
  // periodicals, and no rent or fines.
  all.push_back({"读者类型",
                 {"类型名称", "书籍借出册数", "书籍借出天数", "书籍续借次数", "书籍续借天数",
                  "书籍每日租金", "书籍超期罚款", "杂志借出册数", "杂志借出天数", "期刊续借次数",
                  "期刊续借天数", "期刊每日租金", "期刊超期罚款", "无限制"},
                 {{"普通读者", 5, 30, 1, 30, 0, 0, 5, 30, 1, 30, 0, 0, "否"}}});

  all.push_back(ValueList("馆藏地", {"总馆", "分馆"}));
  all.push_back(ValueList("存放位置", {"一楼书库", "二楼书库", "阅览室", "过刊库"}));
  all.push_back(ValueList("所属语种", {"中文", "英文", "日文", "俄文", "德文", "法文"}));
  all.push_back(ValueList("书籍开本", {"16开", "32开", "64开", "8开", "大16开", "大32开"}));
  all.push_back(ValueList("印刷版面", {"平装", "精装", "线装"}));
  all.push_back(ValueList("单位部门", {"办公室", "教务处", "图书馆"}));
  all.push_back(ValueList("区域类型", {"内地", "港台", "欧美", "日韩"}));
  all.push_back(ValueList("商品类型", {"CD", "VCD", "DVD", "磁带", "光盘"}));
  all.push_back(ValueList("密级", {"公开", "内部", "秘密"}));

  // ID is left out of the column list so that the table numbers the rows itself.
  TableRows tree{"图书类型", {"父号", "分类号", "分类名称"}, {}};
  TableRows reference{"ztfl", {"ztcode", "ztname"}, {}};
  // Each main class goes into both tables, in the tree with 父号 0 as a top-level entry.
  for (const auto& c : kMainClasses) {
    tree.rows.push_back({0, QString(c[0]), QString::fromUtf8(c[1])});
    reference.rows.push_back({QString(c[0]), QString::fromUtf8(c[1])});
  }
  // The reference list ends up with 57 rows, the 22 main classes first and then the 35 subclasses,
  // so it is not in code order as a whole.
  for (const auto& c : kSubClasses) reference.rows.push_back({QString(c[0]), QString::fromUtf8(c[1])});
  all.push_back(tree);
  all.push_back(reference);
  all.push_back({"音像制品类型",
                 {"父号", "分类号", "分类名称"},
                 {{0, "1", "音乐"}, {0, "2", "影视"}, {0, "3", "教育"}, {0, "4", "电子出版物"},
                  {0, "5", "其他"}}});
  {
    TableRows p{"出版社", {"ISBN", "出版社名称", "出版地"}, {}};
    for (const auto& r : kPublishers) {
      p.rows.push_back({QString(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    }
    all.push_back(p);
  }
  // std::size works here because the array's type is still known; inside Mapping the same array is
  // just a pointer.
  all.push_back(Mapping("marc", "图书字段", kBookMarc, int(std::size(kBookMarc))));
  all.push_back(Mapping("marcqk", "期刊字段", kPeriodicalMarc, int(std::size(kPeriodicalMarc))));
  return all;
}

}  // namespace

const std::vector<TableRows>& InitialRows() {
  // Built once, on the first call; later calls return the same rows.
  static const std::vector<TableRows> rows = BuildRows();
  return rows;
}

}  // namespace shell::schema
