#include "shell/SkinEngine.h"
#include "shell/SkinChoice.h"

#include <QDir>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "shell/Login.h"

namespace shell {

void SkinForm(platform::ui::TForm* form) {
  if (frmlogin && frmlogin->se) frmlogin->se->SkinForm(form);
}

bool UseSkin(TskSkinEngine& engine, const QString& file) {
  try {
    engine.SetSkinFile(file);
  } catch (const platform::ui::Exception& e) {
    // The engine's own message is for programmers; the operator reads why in the system's words.
    const bool password = e.Message() == QLatin1String("Wrong password!");
    platform::ui::Warn((password ? QStringLiteral("皮肤文件有密码保护，无法读取：")
                                 : QStringLiteral("皮肤文件已损坏，无法读取：")) +
                       QDir::toNativeSeparators(file) + QStringLiteral("\n已恢复标准外观。"));
    engine.SetActive(false);
    return false;
  }
  engine.SetActive(true);
  return true;
}

}  // namespace shell
