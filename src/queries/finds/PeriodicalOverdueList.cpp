/*
 * Sets up the overdue list for periodicals by giving TOverdueForm the periodical tables, then
 * adding a close button and the columns; query, printing and export are the base's.
 */
#include "queries/finds/PeriodicalOverdueList.h"

#include "queries/finds/FindSupport.h"

namespace queries::finds {

using grid::fvtCount;
using grid::fvtStaticText;
using grid::fvtSum;

TfrmshowqkCq::TfrmshowqkCq(platform::db::Connection* connection)
    : TOverdueForm(connection, QStringLiteral("期刊资料"), QStringLiteral("期刊借阅清单"),
                   QStringLiteral("期刊索引"), QStringLiteral(" 期刊借阅超期报表")) {
  SetName(QStringLiteral("frmshowqkCq"));
  SetCaption(QStringLiteral("期刊未还超期查询"));
  SetPosition(platform::ui::poDesktopCenter);
  SetClientWidth(650);
  SetClientHeight(500);
  // Third button on the bar, after the two of the base, so it lands at 4 + 2 * 74 = 152.
  SpeedButton25 = AddButton("SpeedButton25", QStringLiteral("退出操作"));
  SpeedButton25->OnClick = [this](platform::ui::TObject*) { Close(); };
  // The names must match fields of the joined view that cq() selects. The footer carries the total
  // label, a count of the loans and the sum of the prices.
  AddColumns(DBGridGx1, {{"读者编号", "", 100, fvtStaticText, "合计", true}, {"读者姓名", "", 80},
                         {"读者类型", "", 80}, {"期刊编号", "", 120, fvtCount, "", true}, {"期刊名称", "", 200},
                         {"中图分类", "", 100}, {"借阅日期", "", 80}, {"应还日期", "", 80},
                         {"期刊价格", "", 80, fvtSum}, {"主编信息", "", 100}, {"分类名称", "", 80},
                         {"出版社名", "", 100}, {"期刊刊期", "", 100}, {"期刊页数", "", 80}, {"操作员", "", 80}});
}

}  // namespace queries::finds
