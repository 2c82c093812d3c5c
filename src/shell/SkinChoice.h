#pragma once
// Putting a skin archive on the login window's engine, as the start and the skin menu do.
#include <QString>

#include "shell/SkinEngine.h"

namespace platform::text {
class TIniFile;
}

namespace shell {

// Puts the engine on the skin `name` of the program's skin folder and keeps in the INI's
// [skin] s the look then shown. An archive that cannot be read leaves the standard look, tells
// the operator why in a "提示" box and keeps "无"; a missing archive is said the same way and
// changes no look. The name kept is returned.
QString UseSkin(TskSkinEngine& engine, platform::text::TIniFile& ini, const QString& name);

}  // namespace shell
