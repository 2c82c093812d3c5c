/*
 * Ties the menu items N27, N28 and N29 to the periodical lend, renewal and return desks. Each
 * command is built from the desk's global pointer, and the shell's command registration receives
 * it.
 */
#include "circulation/periodicals/PeriodicalCommands.h"

#include "circulation/desks/DeskCommands.h"
#include "circulation/periodicals/PeriodicalLendDesk.h"
#include "circulation/periodicals/PeriodicalReturnDesk.h"
#include "circulation/periodicals/PeriodicalRenewDesk.h"

namespace circulation::periodicals {

void RegisterCommands() {
  shell::RegisterCommand(QStringLiteral("N27"), desks::DeskCommand(frmqikanlend));
  shell::RegisterCommand(QStringLiteral("N28"), desks::DeskCommand(frmqikanxulend));
  shell::RegisterCommand(QStringLiteral("N29"), desks::DeskCommand(frmqikanreturn));
}

}  // namespace circulation::periodicals
