/*
 * Binds the distribution menu commands to their windows; N71 and N133 share the ledger window,
 * told apart by the last argument.
 */
#include "catalogue/distribution/Distribution.h"

#include "catalogue/distribution/HandOutDesk.h"
#include "shell/KeptCommands.h"

namespace catalogue::distribution {

void RegisterCommands() {
  shell::RegisterKeptDialog("N69", frmBookFF);
  shell::RegisterKeptList("N71", frmBookFFman, true);
  shell::RegisterKeptList("N133", frmBookFFman, false);
}

}  // namespace catalogue::distribution
