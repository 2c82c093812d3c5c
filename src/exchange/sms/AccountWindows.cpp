/*
 * Builds three dialogs for an SMS account: one stores and tests the login, one changes its
 * password and one recharges it. The constructors stack edit boxes with AddEdit, which moves the
 * shared position nextRow_ down, and then place the buttons and the bottom edge from where it
 * stopped. A click trims the input, in most cases checks it with Missing, and passes it to the
 * gateway through GetLinkWSSoap, to the settings table through WriteAccount, or to both. The
 * outcome comes back as a message box, and the handler waits for the gateway's reply.
 */
#include "exchange/sms/AccountWindows.h"

#include "exchange/sms/Account.h"
#include "exchange/sms/GatewayClient.h"
#include "platform/db/Failure.h"
#include "platform/db/Types.h"
#include "platform/ui/Dialogs.h"

namespace exchange::sms {

using namespace platform::ui;

// Null until a window of the type is built. The constructor sets the pointer and the destructor
// clears it, so test it before use.
TfrmDuanXinServer* frmDuanXinServer = nullptr;
TfrmDuanxinEditpass* frmDuanxinEditpass = nullptr;
TfrmDuanxinCz* frmDuanxinCz = nullptr;

namespace {

constexpr int kWidth = 330;
constexpr int kRowHeight = 34;

}  // namespace

// ---- TSmsAccountForm ----

TSmsAccountForm::TSmsAccountForm(platform::db::Connection* connection, const QString& name,
                                 const QString& caption)
    : connection_(connection) {
  SetName(name);
  SetCaption(caption);
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(kWidth);
}

TEdit* TSmsAccountForm::AddEdit(const char* name, const QString& label, bool masked) {
  auto* caption = new TLabel(Client(), label);
  caption->SetBounds(20, nextRow_ + 4, 80, 18);
  auto* edit = new TEdit(Client());
  edit->SetName(QString::fromLatin1(name));
  edit->SetBounds(104, nextRow_, 200, 24);
  if (masked) edit->SetPasswordChar(u'*');
  caption->SetFocusControl(edit);
  // Rows start at 16 and are 34 apart, so four edits sit at 16, 50, 84 and 118 and leave nextRow_
  // at 152.
  nextRow_ += kRowHeight;
  return edit;
}

TBitBtn* TSmsAccountForm::AddButton(const char* name, const QString& caption, int x) {
  auto* button = new TBitBtn(Client(), caption);
  button->SetName(QString::fromLatin1(name));
  // nextRow_ stays unchanged here, so several buttons share one row and differ only in x. Add them
  // after the last edit box, or a later box would overlap them.
  button->SetBounds(x, nextRow_ + 8, 96, 30);
  return button;
}

// With four edits nextRow_ is 152, the buttons reach from 160 to 190, and a height of 206 leaves
// 16 pixels below them.
void TSmsAccountForm::FinishLayout() { SetClientHeight(nextRow_ + 54); }

bool TSmsAccountForm::Missing(TEdit* edit, const QString& message) {
  // Callers chain these checks with ||, so the first blank box stops the chain and the user gets
  // one warning at a time.
  if (!edit->Text().trimmed().isEmpty()) return false;
  Warn(message);
  edit->SetFocus();
  return true;
}

// ---- TfrmDuanXinServer ----

TfrmDuanXinServer::TfrmDuanXinServer(platform::db::Connection* connection)
    : TSmsAccountForm(connection, QStringLiteral("frmDuanXinServer"), QStringLiteral("连接服务器")) {
  frmDuanXinServer = this;
  Edit1 = AddEdit("Edit1", QStringLiteral("企业代码"), false);
  Edit2 = AddEdit("Edit2", QStringLiteral("用 户 名"), false);
  Edit3 = AddEdit("Edit3", QStringLiteral("密    码"), true);
  Edit4 = AddEdit("Edit4", QStringLiteral("扩 展 号"), false);
  BitBtn1 = AddButton("BitBtn1", QStringLiteral("确定保存"), 14);
  Button1 = new TButton(Client(), QStringLiteral("【测试】"));
  Button1->SetName(QStringLiteral("Button1"));
  // This is a TButton, which AddButton does not make, so it repeats that method's row offset and
  // size to line up with its neighbours.
  Button1->SetBounds(117, nextRow_ + 8, 96, 30);
  BitBtn2 = AddButton("BitBtn2", QStringLiteral("关闭"), 220);
  FinishLayout();
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  BitBtn2->OnClick = [this](TObject*) { Close(); };
}

TfrmDuanXinServer::~TfrmDuanXinServer() {
  // The test keeps an older window from clearing the pointer after a newer one has taken it over.
  if (frmDuanXinServer == this) frmDuanXinServer = nullptr;
}

void TfrmDuanXinServer::FormShow() {
  // The stored login is read again at each showing, which replaces text typed but not saved. If it
  // cannot be read, both boxes are blank.
  const auto account = ReadAccount(connection_);
  Edit2->SetText(account ? account->name : QString());
  Edit3->SetText(account ? account->password : QString());
}

void TfrmDuanXinServer::BitBtn1Click() {
  if (Missing(Edit2, QStringLiteral("输入短信用户名！")) || Missing(Edit3, QStringLiteral("输入短信密码！"))) return;
  try {
    // The login is stored as typed, without asking the gateway whether it is valid.
    WriteAccount(connection_, Edit2->Text().trimmed(), Edit3->Text().trimmed());
  } catch (const platform::db::DbError& e) {
    Warn(platform::db::FailureText(QStringLiteral("保存失败"), e));
    return;
  }
  Inform(QStringLiteral("保存成功！请点击【测试】按钮！"));
}

void TfrmDuanXinServer::Button1Click() {
  try {
    // The test uses what is in the boxes, not the stored login, so an account can be tried before
    // it is saved.
    const int left = GetLinkWSSoap()->SelSum(Edit2->Text().trimmed(), Edit3->Text().trimmed());
    if (left <= 0) {
      ShowMessage(QStringLiteral("帐号或密码错误，请重新输入在保存！"));
      return;
    }
    Warn(QStringLiteral("剩余短信数量：%1 条，测试通过，可以发短信，请点击保存！").arg(left));
  } catch (const GatewayError& e) {
    ShowMessage(e.Message());
  }
}

// ---- TfrmDuanxinEditpass ----

TfrmDuanxinEditpass::TfrmDuanxinEditpass(platform::db::Connection* connection)
    : TSmsAccountForm(connection, QStringLiteral("frmDuanxinEditpass"), QStringLiteral("短信帐号密码修改")) {
  frmDuanxinEditpass = this;
  Edit2 = AddEdit("Edit2", QStringLiteral("用 户 名"), false);
  Edit3 = AddEdit("Edit3", QStringLiteral("旧 密 码"), true);
  Edit4 = AddEdit("Edit4", QStringLiteral("新 密 码"), true);
  Edit1 = AddEdit("Edit1", QStringLiteral("密码确认"), true);
  BitBtn1 = AddButton("BitBtn1", QStringLiteral("确定修改"), 100);
  BitBtn2 = AddButton("BitBtn2", QStringLiteral("关闭"), 210);
  FinishLayout();
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](TObject*) { Close(); };
}

TfrmDuanxinEditpass::~TfrmDuanxinEditpass() {
  if (frmDuanxinEditpass == this) frmDuanxinEditpass = nullptr;
}

void TfrmDuanxinEditpass::FormShow() {
  // The boxes are listed from top to bottom as the constructor adds them; Edit1 comes last because
  // it holds the confirmation. Clearing them keeps passwords from an earlier showing off the form.
  for (TEdit* e : {Edit2, Edit3, Edit4, Edit1}) e->Clear();
  Edit2->SetFocus();
}

void TfrmDuanxinEditpass::BitBtn1Click() {
  if (Missing(Edit2, QStringLiteral("输入短信用户名！")) || Missing(Edit3, QStringLiteral("输入短信旧密码！")) ||
      Missing(Edit4, QStringLiteral("输入短信新密码！")))
    return;
  // Trimming once here makes sure the gateway and the settings table get the same password.
  const QString name = Edit2->Text().trimmed(), oldPassword = Edit3->Text().trimmed(),
                newPassword = Edit4->Text().trimmed();
  // An empty confirmation is caught here too, as the new password is known not to be empty by now.
  if (Edit1->Text().trimmed() != newPassword) {
    Warn(QStringLiteral("新密码确认不符！"));
    Edit1->SetFocus();
    return;
  }
  try {
    // The gateway goes first: if it refuses with a negative number or cannot be reached, the
    // stored password stays untouched.
    if (GetLinkWSSoap()->UpdPwd(name, oldPassword, newPassword) < 0) {
      ShowMessage(QStringLiteral("帐号或密码错误，请重新输入！"));
      return;
    }
  } catch (const GatewayError& e) {
    ShowMessage(e.Message());
    return;
  }
  try {
    // Only the password is written; the user name typed here does not replace the stored one.
    WriteAccount(connection_, std::nullopt, newPassword);
  } catch (const platform::db::DbError& e) {
    // The gateway already has the new password: say so, or the stored one is silently stale.
    Warn(platform::db::FailureText(QStringLiteral("短信服务器上的密码已修改，但保存到本系统失败"), e) +
         QStringLiteral("\n请在短信帐号设置中输入新密码并保存。"));
    return;
  }
  Inform(QStringLiteral("密码修改成功！"));
}

// ---- TfrmDuanxinCz ----

TfrmDuanxinCz::TfrmDuanxinCz(platform::db::Connection* connection)
    : TSmsAccountForm(connection, QStringLiteral("frmDuanxinCz"), QStringLiteral("短信充值")) {
  frmDuanxinCz = this;
  Edit2 = AddEdit("Edit2", QStringLiteral("用 户 名"), false);
  Edit3 = AddEdit("Edit3", QStringLiteral("密    码"), true);
  Edit4 = AddEdit("Edit4", QStringLiteral("充值卡号"), true);
  Edit1 = AddEdit("Edit1", QStringLiteral("充值密码"), true);
  BitBtn1 = AddButton("BitBtn1", QStringLiteral("确定充值"), 100);
  BitBtn2 = AddButton("BitBtn2", QStringLiteral("关闭"), 210);
  FinishLayout();
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](TObject*) { Close(); };
}

TfrmDuanxinCz::~TfrmDuanxinCz() {
  if (frmDuanxinCz == this) frmDuanxinCz = nullptr;
}

void TfrmDuanxinCz::FormShow() {
  // The login is not filled in from the settings, so the user types it for each recharge.
  for (TEdit* e : {Edit2, Edit3, Edit4, Edit1}) e->Clear();
  Edit2->SetFocus();
}

void TfrmDuanxinCz::BitBtn1Click() {
  if (Missing(Edit2, QStringLiteral("输入短信用户名！")) || Missing(Edit3, QStringLiteral("输入短信密码！")) ||
      Missing(Edit4, QStringLiteral("输入充值卡卡号！")) || Missing(Edit1, QStringLiteral("输入充值卡密码！")))
    return;
  try {
    // A negative number means the recharge was refused. Nothing is saved locally, as the balance
    // is kept by the gateway.
    if (GetLinkWSSoap()->ChargeUp(Edit2->Text().trimmed(), Edit3->Text().trimmed(), Edit4->Text().trimmed(),
                                  Edit1->Text().trimmed()) < 0) {
      ShowMessage(QStringLiteral("充值失败！请检查帐号或密码！"));
      return;
    }
  } catch (const GatewayError& e) {
    // This error can also come from a reply that could not be read, after the request was sent, so
    // it does not prove that the card is still unused.
    ShowMessage(e.Message());
    return;
  }
  Inform(QStringLiteral("充值成功！"));
}

}  // namespace exchange::sms
