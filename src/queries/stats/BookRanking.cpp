/*
 * Gives the ranking form two statements: one sums the counters kept on the book rows, the other
 * counts return rows joined to books. Text put in for %1 follows the join condition, so it has to
 * begin with "and".
 */
#include "queries/stats/BookRanking.h"

namespace queries::stats {

TfrmBookSort::TfrmBookSort(platform::db::Connection* connection)
    : TRankingForm(
        connection,
        {"frmBookSort", "书籍借阅排行榜",
         " SUM(借出次数) AS 借出次数,书籍名称,标准ISBN,作者信息,中图分类,分类名称,出版社名 from [书籍资料] group by 书籍名称,标准ISBN,作者信息,中图分类,分类名称,出版社名 order by 1 desc",
         " COUNT(*) AS 借出次数,书籍资料.书籍名称,书籍资料.标准ISBN,书籍资料.作者信息,书籍资料.中图分类,书籍资料.分类名称,书籍资料.出版社名 FROM 书籍归还清单,书籍资料 where 书籍归还清单.书籍索引=书籍资料.ID %1 group by 书籍资料.书籍名称,书籍资料.标准ISBN,书籍资料.作者信息,书籍资料.中图分类,书籍资料.分类名称,书籍资料.出版社名 order by 1 desc",
         "借出次数", "书籍名称",
         {{"书籍名称", "", 200, grid::fvtStaticText},
         {"借出次数", "", 65, grid::fvtSum},
         {"标准ISBN", "ISBN", 120},
         {"作者信息", "", 100},
         {"中图分类", "分类号", 60},
         {"分类名称", "", 100},
         {"出版社名", "", 120}}}) {}

}  // namespace queries::stats
