/*
 * Supplies the base ranking window with two statements: all time sums the 借出次数 counter of 期刊资料,
 * while a period counts 期刊归还清单 rows joined through 期刊索引. Both select the figure first, because
 * "order by 1 desc" ranks by the first column.
 */
#include "queries/stats/PeriodicalRanking.h"

namespace queries::stats {

Tfrmqikansort::Tfrmqikansort(platform::db::Connection* connection)
    : TRankingForm(
        connection,
        {"frmqikansort", "期刊借阅排行榜",
         " SUM(借出次数) AS 借出次数,期刊名称,标准ISSN,主编信息,中图分类,分类名称,出版社名 from [期刊资料] group by 期刊名称,标准ISSN,主编信息,中图分类,分类名称,出版社名 order by 1 desc",
         " COUNT(*) AS 借出次数,期刊资料.期刊名称,期刊资料.标准ISSN,期刊资料.主编信息,期刊资料.中图分类,期刊资料.分类名称,期刊资料.出版社名 FROM 期刊归还清单,期刊资料 where 期刊归还清单.期刊索引=期刊资料.ID %1 group by 期刊资料.期刊名称,期刊资料.标准ISSN,期刊资料.主编信息,期刊资料.中图分类,期刊资料.分类名称,期刊资料.出版社名 order by 1 desc",
         "借出次数", "期刊名称",
         {{"期刊名称", "", 200},
         {"借出次数", "", 65, grid::fvtSum},
         {"标准ISSN", "", 100},
         {"主编信息", "", 100},
         {"中图分类", "", 80},
         {"分类名称", "", 80},
         {"出版社名", "", 80}}}) {}

}  // namespace queries::stats
