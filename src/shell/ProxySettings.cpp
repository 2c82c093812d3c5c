/*
 * Edits the proxy settings, which live in the data module while the program runs and in an INI
 * file between runs. FormCreate opens the INI, FormShow fills the fields from the data module, and
 * saving writes to both and then applies the result. The data module must exist before the window
 * is shown.
 */
#include "shell/ProxySettings.h"

#include "platform/base/ProgramDir.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"

namespace shell {

using namespace platform::ui;

TfrmDaiLi* frmDaiLi = nullptr;

TfrmDaiLi::TfrmDaiLi() {
  SetName(QStringLiteral("frmDaiLi"));
  SetCaption(QStringLiteral("代理服务器上网设置"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(340);
  SetClientHeight(180);
  GroupBox1 = new TGroupBox(this, QStringLiteral("代理服务器设置"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(10, 8, 320, 124);
  CheckBox1 = new TCheckBox(GroupBox1, QStringLiteral("启用代理服务器上网"));
  CheckBox1->SetName(QStringLiteral("CheckBox1"));
  CheckBox1->SetBounds(14, 26, 200, 20);
  CheckBox1->OnClick = [this](TObject*) { CheckBox1Click(); };
  auto* address = new TLabel(GroupBox1, QStringLiteral("代理服务器地址："));
  address->SetBounds(14, 60, 110, 18);
  Edit1 = new TEdit(GroupBox1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(126, 56, 176, 24);
  auto* port = new TLabel(GroupBox1, QStringLiteral("代理服务器端口："));
  port->SetBounds(14, 92, 110, 18);
  Edit2 = new TEdit(GroupBox1);
  Edit2->SetName(QStringLiteral("Edit2"));
  Edit2->SetBounds(126, 88, 80, 24);
  Edit3 = new TEdit(GroupBox1);
  Edit3->SetName(QStringLiteral("Edit3"));
  // The two hidden edits carry the user and password from FormShow to the save, so changing the
  // address does not lose them.
  Edit3->SetVisible(false);
  Edit4 = new TEdit(GroupBox1);
  Edit4->SetName(QStringLiteral("Edit4"));
  Edit4->SetVisible(false);
  BitBtn1 = new TBitBtn(this, QStringLiteral("保存(&E)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(150, 142, 84, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("关闭(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetBounds(246, 142, 84, 28);
  BitBtn2->OnClick = [this](TObject*) { Close(); };
}

// Has to run before a save, which uses ini_ without testing it.
void TfrmDaiLi::FormCreate() {
  ini_ = std::make_unique<platform::text::TIniFile>(
      platform::ProgramPath(QStringLiteral("set_ini/init_ini.ini")));
}

void TfrmDaiLi::FormShow() {
  CheckBox1->SetChecked(dm->ProxyEnabled == 1);
  // Comes before the edits are filled, because it clears address and port when the box is off. The
  // stored values therefore still appear, disabled, while the proxy is off.
  CheckBox1Click();
  Edit1->SetText(dm->ProxyHost);
  Edit2->SetText(dm->ProxyPort);
  Edit3->SetText(dm->ProxyUser);
  Edit4->SetText(dm->ProxyPassword);
}

// Unticking empties only the edits; the data module keeps its values until a save.
void TfrmDaiLi::CheckBox1Click() {
  const bool on = CheckBox1->Checked();
  Edit1->SetEnabled(on);
  Edit2->SetEnabled(on);
  if (!on) {
    Edit1->Clear();
    Edit2->Clear();
  }
}

void TfrmDaiLi::BitBtn1Click() {
  // Both checks come before the first write, so a refused save leaves the data module and the INI
  // as they were.
  if (CheckBox1->Checked()) {
    if (Edit1->Text().trimmed().isEmpty()) {
      MessageBox(QStringLiteral("请输入代理服务器地址！"), QStringLiteral("提示"),
                 MB_ICONEXCLAMATION);
      Edit1->SetFocus();
      return;
    }
    if (Edit2->Text().trimmed().isEmpty()) {
      MessageBox(QStringLiteral("请输入代理服务器端口！"), QStringLiteral("提示"),
                 MB_ICONEXCLAMATION);
      Edit2->SetFocus();
      return;
    }
    dm->ProxyEnabled = 1;
    dm->ProxyHost = Edit1->Text().trimmed();
    dm->ProxyPort = Edit2->Text().trimmed();
    dm->ProxyUser = Edit3->Text().trimmed();
    dm->ProxyPassword = Edit4->Text().trimmed();
    // The strings below are read back from the data module, so the INI gets the same trimmed text
    // that is in use.
    ini_->WriteInteger("setnet", "dl", 1);
    ini_->WriteString("setnet", "dlip", dm->ProxyHost);
    ini_->WriteString("setnet", "dlsort", dm->ProxyPort);
    ini_->WriteString("setnet", "dlname", dm->ProxyUser);
    ini_->WriteString("setnet", "dlpass", dm->ProxyPassword);
  } else {
    // Switching off changes the flag alone. Address, port, user and password stay in both places,
    // so the next time the window opens, ticking the box is enough to use them again.
    dm->ProxyEnabled = 0;
    ini_->WriteInteger("setnet", "dl", 0);
  }
  dm->ApplyProxy();  // the proxy acts at once
  Inform(QStringLiteral("保存成功！"));
}

TfrmDaiLi::~TfrmDaiLi() {
  if (frmDaiLi == this) frmDaiLi = nullptr;
}

}  // namespace shell
