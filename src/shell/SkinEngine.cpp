#include "shell/SkinEngine.h"
#include "shell/SkinChoice.h"

#include <QDir>
#include <QFileInfo>

#include "platform/base/ProgramDir.h"
#include "platform/text/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "shell/Login.h"

namespace shell {

void SkinForm(platform::ui::TForm* form) {
  if (frmlogin && frmlogin->se) frmlogin->se->SkinForm(form);
}

QString UseSkin(TskSkinEngine& engine, platform::text::TIniFile& ini, const QString& name) {
  // The look shown is what the next start puts on again, and what the menu ticks.
  auto keep = [&ini](const QString& shown) {
    if (ini.ReadString("skin", "s", QStringLiteral("无")) != shown) ini.WriteString("skin", "s", shown);
    return shown;
  };
  const QString file = platform::ProgramPath(QStringLiteral("skin/") + name);
  if (TskSkinEngine::FindSkinFile(file).isEmpty()) {
    // Nothing to load: the look stays as it is, and so do the INI and the tick.
    const bool skinned = engine.Active() && !engine.SkinFile().isEmpty();
    if (!skinned) engine.SetActive(false);
    platform::ui::Warn(QStringLiteral("找不到皮肤文件：") + QDir::toNativeSeparators(file) +
                       (skinned ? QStringLiteral("\n外观不变。") : QStringLiteral("\n使用标准外观。")));
    return keep(skinned ? QFileInfo(engine.SkinFile()).fileName() : QStringLiteral("无"));
  }
  engine.SetActive(false);
  try {
    engine.SetSkinFile(file);
  } catch (const platform::ui::Exception& e) {
    // The engine's own message is for programmers; the operator reads why in the system's words.
    const bool password = e.Message() == QLatin1String("Wrong password!");
    engine.SetActive(false);
    const QString kept = keep(QStringLiteral("无"));
    platform::ui::Warn((password ? QStringLiteral("皮肤文件有密码保护，无法读取：")
                                 : QStringLiteral("皮肤文件已损坏，无法读取：")) +
                       QDir::toNativeSeparators(file) + QStringLiteral("\n已恢复标准外观。"));
    return kept;
  }
  engine.SetActive(true);
  return keep(name);
}

}  // namespace shell
