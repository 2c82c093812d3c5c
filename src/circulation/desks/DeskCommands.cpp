/*
 * Ties three menu codes to the global desk pointers by reference, so each command sees whichever
 * desk object the pointer holds when it runs.
 */
#include "circulation/desks/DeskCommands.h"

#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/desks/BookRenewDesk.h"

namespace circulation::desks {

void RegisterCommands() {
  shell::RegisterCommand(QStringLiteral("N23"), DeskCommand(frmbookLend));
  shell::RegisterCommand(QStringLiteral("N24"), DeskCommand(frmbookxulend));
  shell::RegisterCommand(QStringLiteral("N25"), DeskCommand(frmbookreturn));
}

}  // namespace circulation::desks
