/*
 * Supplies the base grouping window with one statement over 期刊资料, grouped by the chosen column
 * through %1; the total value sums price times copies held, and lent copies are those held minus
 * those on the shelf.
 */
#include "queries/stats/PeriodicalGrouping.h"

namespace queries::stats {

TfrmQikanFenLei::TfrmQikanFenLei(platform::db::Connection* connection)
    : TGroupingForm(
        connection,
        {"frmQikanFenLei", "期刊资料分类统计", "期刊分类报表",
         "sum(期刊价格*馆藏总量) as 总价格,sum(馆藏总量) as 总数量,sum(馆内剩余) as 馆内数量,sum(馆藏总量-馆内剩余) as 借出数量,sum(借出次数) as 借出次数 from [期刊资料] group by %1",
         {{"按期刊名称统计", "期刊名称"}, {"按主编信息统计", "主编信息"}, {"按期刊分类统计", "分类名称"}, {"按出版社名统计", "出版社名"}, {"按存放位置统计", "存放位置"}, {"按期刊刊期统计", "期刊刊期"}, {"按期刊开本统计", "期刊开本"}, {"按所属语种统计", "所属语种"}},
         StockGroupingColumns(),
         "总价格", "总数量", "红色代表[合计价格]", "绿色代表[合计数量]"}) {}

}  // namespace queries::stats
