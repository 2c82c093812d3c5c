// The book desks driven by keys and clicks, one after the other on the same loans.
#include "DeskFixture.h"

using namespace platform::ui;
using namespace circulation::desks;

TEST_P(DeskTest, BooksGoOutAreRenewedAndComeBackByKeysAndClicks) {
  const QStringList items{"B1", "B2", "B3"};
  DriveLend(Application::Instance().CreateForm<TfrmbookLend>(), BookDesk(), items);
  DriveRenew(Application::Instance().CreateForm<Tfrmbookxulend>(), BookDesk(), 20);
  DriveReturn(Application::Instance().CreateForm<Tfrmbookreturn>(), BookDesk(), items);
}
