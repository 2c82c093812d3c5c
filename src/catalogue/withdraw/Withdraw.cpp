/*
 * Ties menu command ids to the withdrawal windows through their global form pointers, then lets
 * the distribution group register its own commands.
 */
#include "catalogue/withdraw/Withdraw.h"

#include "catalogue/distribution/Distribution.h"
#include "catalogue/withdraw/BookWithdrawDialog.h"
#include "catalogue/withdraw/WithdrawnBooksList.h"
#include "catalogue/withdraw/PeriodicalWithdrawDialog.h"
#include "catalogue/withdraw/WithdrawnPeriodicalsList.h"
#include "shell/KeptCommands.h"

namespace catalogue::withdraw {

void RegisterCommands() {
  shell::RegisterKeptDialog("N94", frmbookZx);
  // N159 and N161 name the same list window, so management and query differ only in the flag.
  shell::RegisterKeptList("N159", frmBookZxMan, true);
  shell::RegisterKeptList("N161", frmBookZxMan, false);
  shell::RegisterKeptDialog("N163", frmQikanZx);
  shell::RegisterKeptList("N162", frmQikanZxMan, true);
  shell::RegisterKeptList("N164", frmQikanZxMan, false);
  distribution::RegisterCommands();
}

}  // namespace catalogue::withdraw
