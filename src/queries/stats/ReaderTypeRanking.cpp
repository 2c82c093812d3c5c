/*
 * Ranks reader types through the base window: all time sums the readers' 借阅次数, while a period
 * counts the 书籍归还清单 rows that pass the condition put into %1.
 */
#include "queries/stats/ReaderTypeRanking.h"

namespace queries::stats {

TfrmReaderSortType::TfrmReaderSortType(platform::db::Connection* connection)
    : TRankingForm(
        connection,
        {"frmReaderSortType", "读者类型借阅排行榜",
         " SUM(借阅次数) AS 借阅次数,读者类型 from [读者资料] group by 读者类型 order by 1 desc",
         " COUNT(*) AS 借阅次数,读者资料.读者类型 FROM 书籍归还清单,读者资料 where 书籍归还清单.读者索引=读者资料.读者编号 %1 group by 读者资料.读者类型 order by 1 desc",
         "借阅次数", "读者类型",
         {{"读者类型", "", 120},
         {"借阅次数", "", 80, grid::fvtSum}}}) {}

}  // namespace queries::stats
