#pragma once
// Putting a skin archive on the login window's engine, as the start and the skin menu do.
#include <QString>

#include "shell/SkinEngine.h"

namespace shell {

// Puts the engine on the skin archive `file` (a path). An archive that cannot be read leaves the
// standard look and tells the operator why in a "提示" box; false then.
bool UseSkin(TskSkinEngine& engine, const QString& file);

}  // namespace shell
