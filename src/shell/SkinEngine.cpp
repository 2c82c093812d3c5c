#include "shell/SkinEngine.h"

#include <QFileInfo>

#include "shell/Login.h"

namespace shell {

TskSkinEngine::TskSkinEngine(QObject* owner) : QObject(owner) {}

void TskSkinEngine::SetSkinFile(const QString& file) {
  if (QFileInfo::exists(file)) skinFile_ = file;
}

void TskSkinEngine::SkinForm(platform::ui::TForm*) {
  // No painter yet: windows keep the platform look.
}

void SkinForm(platform::ui::TForm* form) {
  if (frmlogin) frmlogin->se->SkinForm(form);
}

}  // namespace shell
