/*
 * Lets the operator who logged in replace his own password. FormShow fills in the name from the
 * login form and empties the three password boxes. The confirm button then looks up the rows of
 * that name, checks the old password against them and remembers the ID that matched. Only when the
 * new password is filled in and repeated correctly is its hash written to that one row.
 */
#include "shell/PasswordChangeDialog.h"

#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/helpers/Passwords.h"
#include "shell/Login.h"

namespace shell {

using namespace platform::ui;

TfrmModiPass* frmModiPass = nullptr;

TfrmModiPass::TfrmModiPass() : ADOQuery1(dm ? &dm->ADOConnection1 : nullptr) {
  SetName(QStringLiteral("frmModiPass"));
  SetCaption(QStringLiteral(" 管理员密码修改"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(300);
  SetClientHeight(200);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  const struct {
    TEdit** edit;
    const char* name;
    const char* label;
  } rows[] = {{&Edit1, "Edit1", "用户名："},
              {&Edit4, "Edit4", "旧密码："},
              {&Edit2, "Edit2", "新密码："},
              {&Edit3, "Edit3", "确  认："}};
  // The rows are 34 apart, at 16, 50, 84 and 118; the last edit ends at 142, above the buttons at
  // 160.
  int top = 16;
  for (const auto& row : rows) {
    auto* label = new TLabel(this, QString::fromUtf8(row.label));
    label->SetBounds(30, top + 4, 70, 18);
    auto* edit = new TEdit(this);
    edit->SetName(QString::fromUtf8(row.name));
    edit->SetBounds(100, top, 170, 24);
    *row.edit = edit;
    top += 34;
  }
  // The name selects the rows whose password is checked, so it comes from the login and cannot be
  // typed over.
  Edit1->SetReadOnly(true);
  for (TEdit* edit : {Edit4, Edit2, Edit3}) edit->SetPasswordChar(u'*');
  BitBtn1 = new TBitBtn(this, QStringLiteral("确定"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(70, 160, 76, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("关闭"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetBounds(160, 160, 76, 28);
  BitBtn2->OnClick = [this](TObject*) { Close(); };
}

// Clearing the boxes keeps passwords from an earlier showing out of this one. Without a login form
// the name is left empty.
void TfrmModiPass::FormShow() {
  Edit4->Clear();
  Edit2->Clear();
  Edit3->Clear();
  Edit1->SetText(frmlogin ? frmlogin->OperatorName : QString());
}

void TfrmModiPass::BitBtn1Click() {
  platform::db::OpenSql(ADOQuery1, QStringLiteral("select * from [管理员] where [用户名]=?"), {Edit1->Text()});
  QVariant id;
  // Several rows may carry the name, so they are tried until one accepts the old password. The ID
  // is copied out first because Next still runs once after a match; a null id after the loop means
  // no row matched.
  for (ADOQuery1.First(); !ADOQuery1.Eof() && id.isNull(); ADOQuery1.Next())
    if (helpers::VerifyPassword(Edit4->Text(), ADOQuery1.FieldByName("密码")->AsString()))
      id = ADOQuery1.FieldByName("ID")->Value();
  if (id.isNull()) {
    ADOQuery1.Close();
    MessageBox(QStringLiteral("旧密码错误！"), QStringLiteral("警告"), MB_ICONEXCLAMATION);
    Edit4->SetFocus();
    return;
  }
  ADOQuery1.Close();
  // The new password is judged only after the old one has been accepted, and a refusal from here
  // on leaves the stored hash untouched.
  if (Edit2->Text().isEmpty()) {
    MessageDlg(QStringLiteral("密码不能为空！"), mtWarning, mbOK);
    Edit2->SetFocus();
    return;
  }
  if (Edit2->Text() != Edit3->Text()) {
    MessageDlg(QStringLiteral("确认密码不符！"), mtWarning, mbOK);
    Edit3->SetFocus();
    return;
  }
  // The row the old password matched, and no other operator's of the same name.
  dm->ADOConnection1.Execute(QStringLiteral("update [管理员] set [密码]=? where [ID]=?"),
                             {helpers::HashPassword(Edit2->Text()), id});
  MessageDlg(QStringLiteral("密码修改成功！"), mtInformation, mbOK);
  Close();
}

TfrmModiPass::~TfrmModiPass() {
  if (frmModiPass == this) frmModiPass = nullptr;
}

}  // namespace shell
