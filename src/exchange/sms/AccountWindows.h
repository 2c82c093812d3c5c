#pragma once
// The SMS account windows: account settings with a test, password change and recharge.
#include "platform/db/Connection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace exchange::sms {

// A form of labelled edit boxes with a confirm and a close button.
class TSmsAccountForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TSmsAccountForm(platform::db::Connection* connection, const QString& name, const QString& caption);

 protected:
  platform::ui::TEdit* AddEdit(const char* name, const QString& label, bool masked);
  platform::ui::TBitBtn* AddButton(const char* name, const QString& caption, int x);
  // Empty after trimming: the message, focus, and true.
  bool Missing(platform::ui::TEdit* edit, const QString& message);
  void FinishLayout();

  platform::db::Connection* connection_;
  int nextRow_ = 16;
};

class TfrmDuanXinServer : public TSmsAccountForm {
  Q_OBJECT
 public:
  explicit TfrmDuanXinServer(platform::db::Connection* connection);
  ~TfrmDuanXinServer() override;
  void FormShow() override;
  void BitBtn1Click();  // save
  void Button1Click();  // test

  platform::ui::TEdit* Edit1;  // company code, not used
  platform::ui::TEdit* Edit2;
  platform::ui::TEdit* Edit3;
  platform::ui::TEdit* Edit4;  // extension, not used
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TButton* Button1;
  platform::ui::TBitBtn* BitBtn2;
};

class TfrmDuanxinEditpass : public TSmsAccountForm {
  Q_OBJECT
 public:
  explicit TfrmDuanxinEditpass(platform::db::Connection* connection);
  ~TfrmDuanxinEditpass() override;
  void FormShow() override;
  void BitBtn1Click();

  platform::ui::TEdit* Edit2;
  platform::ui::TEdit* Edit3;
  platform::ui::TEdit* Edit4;
  platform::ui::TEdit* Edit1;
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
};

class TfrmDuanxinCz : public TSmsAccountForm {
  Q_OBJECT
 public:
  explicit TfrmDuanxinCz(platform::db::Connection* connection);
  ~TfrmDuanxinCz() override;
  void FormShow() override;
  void BitBtn1Click();

  platform::ui::TEdit* Edit2;
  platform::ui::TEdit* Edit3;
  platform::ui::TEdit* Edit4;
  platform::ui::TEdit* Edit1;
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
};

extern TfrmDuanXinServer* frmDuanXinServer;
extern TfrmDuanxinEditpass* frmDuanxinEditpass;
extern TfrmDuanxinCz* frmDuanxinCz;

}  // namespace exchange::sms
