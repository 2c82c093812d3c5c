/*
 * Supplies the base grouping window with a statement over 读者资料 that counts the readers of each
 * group and sums their deposits and loans. Red bars count readers, green bars show deposits, the
 * one money column.
 */
#include "queries/stats/ReaderGrouping.h"

namespace queries::stats {

TfrmReaderFenlei::TfrmReaderFenlei(platform::db::Connection* connection)
    : TGroupingForm(
        connection,
        {"frmReaderFenlei", "读者资料分类统计", "读者分类报表",
         "count(*) as 合计数量,sum(押金金额) as 押金金额,sum(借阅次数) as 借阅次数  from [读者资料] group by %1",
         {{"按读者性别统计", "读者性别"}, {"按读者类型统计", "读者类型"}, {"按单位部门统计", "单位部门"}},
         {{"统计名", 200, Qt::blue, grid::fvtCount},
         {"合计数量", 100, Qt::blue, grid::fvtSum},
         {"押金金额", 120, Qt::red, grid::fvtSum, true},
         {"借阅次数", 100, QColor(0x80, 0, 0), grid::fvtSum}},
         "合计数量", "押金金额", "红色代表[合计数量]", "绿色代表[押金金额]"}) {}

}  // namespace queries::stats
