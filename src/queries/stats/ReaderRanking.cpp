/*
 * Supplies the base ranking window with loans per reader, from counters or from 书籍归还清单 rows
 * matched on 读者索引 = 读者编号. Readers who share name, type and department fall into one row.
 */
#include "queries/stats/ReaderRanking.h"

namespace queries::stats {

TfrmReaderSort::TfrmReaderSort(platform::db::Connection* connection)
    : TRankingForm(
        connection,
        {"frmReaderSort", "读者借阅排行榜",
         " SUM(借阅次数) AS 借阅次数,读者姓名,读者类型,单位部门 from [读者资料] group by 读者姓名,读者类型,单位部门 order by 1 desc",
         " COUNT(*) AS 借阅次数,读者资料.读者姓名,读者资料.读者类型,读者资料.单位部门 FROM 书籍归还清单,读者资料 where 书籍归还清单.读者索引=读者资料.读者编号 %1 group by 读者资料.读者姓名,读者资料.读者类型,读者资料.单位部门 order by 1 desc",
         "借阅次数", "读者姓名",
         {{"读者姓名", "", 100, grid::fvtStaticText},
         {"借阅次数", "", 80, grid::fvtSum},
         {"读者类型", "", 120},
         {"单位部门", "", 120}}}) {}

}  // namespace queries::stats
