#include "circulation/desks/DeskCommands.h"

#include "circulation/desks/booklendDlg.h"
#include "circulation/desks/bookreturnDlg.h"
#include "circulation/desks/bookxulendDlg.h"

namespace circulation::desks {

void RegisterCommands() {
  shell::RegisterCommand(QStringLiteral("N23"), DeskCommand(frmbookLend));
  shell::RegisterCommand(QStringLiteral("N24"), DeskCommand(frmbookxulend));
  shell::RegisterCommand(QStringLiteral("N25"), DeskCommand(frmbookreturn));
}

}  // namespace circulation::desks
