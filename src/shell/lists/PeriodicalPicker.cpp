/*
 * Supplies the periodical table's design to TNumberPicker, which does all the searching and
 * choosing. The window registers itself in frmSelQikanLd while it exists.
 */
#include "shell/lists/PeriodicalPicker.h"

namespace shell::lists {

namespace {

// The order of d.columns is the order on screen, and the first entry of d.fields is the one
// preselected at show.
PickerDesign PeriodicalDesign() {
  const QColor red(Qt::red), blue(Qt::blue);
  const QString money = QStringLiteral("￥,0.00");
  PickerDesign d;
  d.caption = QStringLiteral("选择期刊");
  d.name = QStringLiteral("frmSelQikanLd");
  d.table = QStringLiteral("期刊资料");
  d.numberColumn = QStringLiteral("期刊编号");
  d.showLimit = 1000;
  d.fields = QStringList{"期刊编号", "期刊名称", "拼音", "标准ISSN", "主编信息", "中图分类",
                         "分类名称", "出版社名", "出版地点", "期刊刊次", "存放位置", "期刊开本",
                         "所属语种", "配送物品", "期刊刊期", "总刊次数", "备注信息"};
  // Four columns carry a sum and 期刊编号 a record count; the price sum is formatted with money like
  // its cells.
  const auto sum = grid::fvtSum;
  d.columns = {Footed(Plain("期刊编号"), grid::fvtCount), Wide(Plain("期刊名称")), Plain("标准ISSN"),
               Wide(Plain("主编信息")), Footed(Bold("期刊价格", red, money), sum), Plain("中图分类"),
               Plain("分类名称"), Footed(Bold("馆藏总量", red), sum),
               Footed(Bold("馆内剩余", blue), sum), Plain("期刊刊次"), Wide(Plain("出版社名")),
               Plain("出版地点"), Plain("所属语种"), Plain("配送物品"), Plain("存放位置"),
               Plain("期刊开本"), Plain("期刊刊期"), Plain("总刊次数"), Plain("期刊页数"),
               Footed(Plain("借出次数"), sum), Plain("入库时间"), Wide(Plain("备注信息"))};
  return d;
}

}  // namespace

TfrmSelQikanLd* frmSelQikanLd = nullptr;

TfrmSelQikanLd::TfrmSelQikanLd(platform::db::Connection* connection)
    : TNumberPicker(connection, PeriodicalDesign()) {
  frmSelQikanLd = this;
  // Several rows may be marked; only the current one counts.
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgMultiSelect);
}

// Clears the shared pointer only if it still names this window, so destroying an older instance
// leaves a newer one registered.
TfrmSelQikanLd::~TfrmSelQikanLd() {
  if (frmSelQikanLd == this) frmSelQikanLd = nullptr;
}

}  // namespace shell::lists
