#include "circulation/periodicals/PeriodicalCommands.h"

#include "circulation/desks/DeskCommands.h"
#include "circulation/periodicals/qikanlendDlg.h"
#include "circulation/periodicals/qikanreturnDlg.h"
#include "circulation/periodicals/qikanxulenddlg.h"

namespace circulation::periodicals {

void RegisterCommands() {
  shell::RegisterCommand(QStringLiteral("N27"), desks::DeskCommand(frmqikanlend));
  shell::RegisterCommand(QStringLiteral("N28"), desks::DeskCommand(frmqikanxulend));
  shell::RegisterCommand(QStringLiteral("N29"), desks::DeskCommand(frmqikanreturn));
}

}  // namespace circulation::periodicals
