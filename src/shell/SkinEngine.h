#pragma once
// The skin engine as the windows see it: the login window's `se` and SkinForm.
#include "skin/SkinEngine.h"

namespace platform::ui {
class TForm;
}

namespace shell {

using TskSkinEngine = skin::TskSkinEngine;

// SkinForm of the login window's engine; does nothing before the login window exists.
void SkinForm(platform::ui::TForm* form);

}  // namespace shell
