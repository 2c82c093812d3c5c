/*
 * Ranks departments with two statements: one sums the counters kept on the readers, the other
 * counts return rows joined to readers. Both sort by their first column, the total.
 */
#include "queries/stats/DepartmentRanking.h"

namespace queries::stats {

TfrmReaderSortDep::TfrmReaderSortDep(platform::db::Connection* connection)
    : TRankingForm(
        connection,
        {"frmReaderSortDep", "读者部门借阅排行榜",
         " SUM(借阅次数) AS 借阅次数,单位部门 from [读者资料] group by 单位部门 order by 1 desc",
         " COUNT(*) AS 借阅次数,读者资料.单位部门 FROM 书籍归还清单,读者资料 where 书籍归还清单.读者索引=读者资料.读者编号 %1 group by 读者资料.单位部门 order by 1 desc",
         "借阅次数", "单位部门",
         {{"单位部门", "", 120},
         {"借阅次数", "", 80, grid::fvtSum}}}) {}

}  // namespace queries::stats
