// The periodical desks driven by keys and clicks, one after the other on the same loans.
#include "PeriodicalFixture.h"
#include "circulation/periodicals/PeriodicalLendDesk.h"
#include "circulation/periodicals/PeriodicalReturnDesk.h"
#include "circulation/periodicals/PeriodicalRenewDesk.h"

using namespace platform::ui;
using namespace circulation::periodicals;
using circulation::desks::PeriodicalDesk;

// The order matters: the renewal works on the loans the lend desk has just written, and the return
// desk takes back the same three periodicals, so a failure in an early desk also upsets the later
// ones.
TEST_P(PeriodicalDeskTest, PeriodicalsGoOutAreRenewedAndComeBackByKeysAndClicks) {
  // The fixture has only Q1 and Q2 free to lend; Q5 makes the third.
  Exec("insert into [期刊资料] ([期刊编号],[期刊名称],[分类名称],[期刊价格],[馆藏总量],[馆内剩余],"
       "[在馆状态],[借出次数]) values ('Q5','故事会','文摘',4,1,1,'在馆',0)");
  const QStringList items{"Q1", "Q2", "Q5"};
  DriveLend(Application::Instance().CreateForm<Tfrmqikanlend>(), PeriodicalDesk(), items);
  DriveRenew(Application::Instance().CreateForm<Tfrmqikanxulend>(), PeriodicalDesk(), 5);
  DriveReturn(Application::Instance().CreateForm<Tfrmqikanreturn>(), PeriodicalDesk(), items);
}
