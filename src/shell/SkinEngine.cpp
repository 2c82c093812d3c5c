#include "shell/SkinEngine.h"

#include "shell/Login.h"

namespace shell {

void SkinForm(platform::ui::TForm* form) {
  if (frmlogin && frmlogin->se) frmlogin->se->SkinForm(form);
}

}  // namespace shell
