/*
 * Describes the grouping of books to the shared form, whose grid columns match the aliases in the
 * statement. Showing the window then hides two of them in one-to-one mode.
 */
#include "queries/stats/BookGrouping.h"
#include "queries/stats/StatsCommon.h"

namespace queries::stats {

Tfrmbookfenlei::Tfrmbookfenlei(platform::db::Connection* connection)
    : TGroupingForm(
        connection,
        {"frmbookfenlei", "书籍资料分类统计", "书籍分类报表",
         "sum(书籍价格*藏书总量) as 总价格,sum(藏书总量) as 总数量,sum(馆内剩余) as 馆内数量,sum(藏书总量-馆内剩余) as 借出数量,sum(借出次数) as 借出次数 from [书籍资料] group by %1",
         {{"按书籍名称统计", "书籍名称"}, {"按作者信息统计", "作者信息"}, {"按图书分类统计", "分类名称"}, {"按出版社名统计", "出版社名"}, {"按存放位置统计", "存放位置"}, {"按书籍开本统计", "书籍开本"}, {"按所属语种统计", "所属语种"}, {"按印刷版面统计", "印刷版面"}},
         StockGroupingColumns(),
         "总价格", "总数量", "红色代表[合计价格]", "绿色代表[合计数量]"}) {}

void Tfrmbookfenlei::FormShow() {
  // The shelf and lent sums mean something only when copies are counted.
  const bool counts = OneToOneMode() != 1;
  // Columns count from 0 in the order of StockGroupingColumns: 3 is 馆内数量 and 4 is 借出数量.
  DBGridGx1->ColumnAt(3)->SetVisible(counts);
  DBGridGx1->ColumnAt(4)->SetVisible(counts);
}

}  // namespace queries::stats
