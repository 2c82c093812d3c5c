/*
 * Ties menu codes N180 and N181 to the audio-visual lend and return desks, each through a command
 * built from that desk's global pointer.
 */
#include "circulation/av/AvDeskCommands.h"

#include "circulation/av/AvLendDesk.h"
#include "circulation/av/AvReturnDesk.h"
#include "circulation/desks/DeskCommands.h"

namespace circulation::av {

void RegisterCommands() {
  shell::RegisterCommand(QStringLiteral("N180"), desks::DeskCommand(frmYinXiangLend));
  shell::RegisterCommand(QStringLiteral("N181"), desks::DeskCommand(frmYinXiangReturn));
}

}  // namespace circulation::av
