/*
 * Supplies the grouping form with nothing but data. In the statement %1 takes the chosen column in
 * brackets, and the form itself puts that column in front as 统计名, the first grid column.
 */
#include "queries/stats/AvGrouping.h"

namespace queries::stats {

TfrmYinXiangFenlei::TfrmYinXiangFenlei(platform::db::Connection* connection)
    : TGroupingForm(
        connection,
        {"frmYinXiangFenlei", "音像制品分类统计", "音像分类报表",
         "sum(价格*总数量) as 总价格,sum(总数量) as 总数量 from [音像制品] group by %1",
         {{"按名称统计", "名称"}, {"按分类名称统计", "分类名称"}, {"按商品类型统计", "商品类型"}, {"按主演统计", "主演"}, {"按导演统计", "导演"}, {"按区域类型统计", "区域类型"}, {"按出版社名统计", "出版社名"}, {"按所属语种统计", "所属语种"}},
         {{"统计名", 350, Qt::blue, grid::fvtCount},
         {"总价格", 120, Qt::red, grid::fvtSum, true},
         {"总数量", 100, Qt::blue, grid::fvtSum}},
         "总价格", "总数量", "红色代表[合计价格]", "绿色代表[合计数量]"}) {}

}  // namespace queries::stats
