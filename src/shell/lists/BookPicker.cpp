/*
 * Describes the book picker as data and hands it to TNumberPicker. BookDesign fills in the table,
 * number column, fields and grid columns before the base constructor runs, since its result is
 * that constructor's argument. The global frmSelBookLd follows the window: set on construction,
 * cleared on destruction.
 */
#include "shell/lists/BookPicker.h"

namespace shell::lists {

namespace {

PickerDesign BookDesign() {
  const QColor red(Qt::red), blue(Qt::blue);
  PickerDesign d;
  d.caption = QStringLiteral("选择书籍");
  d.name = QStringLiteral("frmSelBookLd");
  d.table = QStringLiteral("书籍资料");
  d.numberColumn = QStringLiteral("书籍编号");
  d.showLimit = 1000;
  d.fields = QStringList{"书籍编号", "书籍名称", "拼音", "标准ISBN", "作者信息", "中图分类",
                         "分类名称", "出版社名", "出版地点", "出版日期", "存放位置", "书籍开本",
                         "所属语种", "配送物品", "书籍版次", "所属丛书", "印刷版面", "内容简介",
                         "备注信息"};
  // The calls nest: Plain, Bold or Hidden makes a column from its field name, and Wide or Footed
  // takes that column and adds to it. 当前本数 is the one Plain column given a second text, 卷册号.
  d.columns = {Footed(Hidden("在馆状态"), grid::fvtStaticText, QStringLiteral("合计")),
               Footed(Plain("书籍编号"), grid::fvtCount), Wide(Plain("书籍名称")),
               Plain("当前本数", QStringLiteral("卷册号")), Plain("标准ISBN"), Plain("中图分类"),
               Plain("分类名称"), Plain("种次号"), Plain("索书号"), Wide(Plain("作者信息")),
               Footed(Bold("书籍价格", red), grid::fvtSum), Footed(Bold("藏书总量", red), grid::fvtSum),
               Plain("密级"), Footed(Bold("馆内剩余", blue), grid::fvtSum),
               Wide(Plain("出版社名")), Plain("出版地点"), Plain("出版日期"), Plain("书籍页码"),
               Plain("存放位置"), Plain("书籍开本"), Plain("所属语种"), Plain("配送物品"),
               Plain("书籍版次"), Plain("所属丛书"), Plain("印刷版面"), Plain("入库时间")};
  return d;
}

}  // namespace

TfrmSelBookLd* frmSelBookLd = nullptr;

TfrmSelBookLd::TfrmSelBookLd(platform::db::Connection* connection)
    : TNumberPicker(connection, BookDesign()) {
  frmSelBookLd = this;
}

TfrmSelBookLd::~TfrmSelBookLd() {
  // If a later picker has taken over the global, it is left alone.
  if (frmSelBookLd == this) frmSelBookLd = nullptr;
}

}  // namespace shell::lists
