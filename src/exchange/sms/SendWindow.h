#pragma once
// The send window: a list of mobile numbers (typed, from a text file or from the readers) and
// one text sent to each through the SMS gateway.
#include "platform/db/Connection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace exchange::sms {

// Typed numbers, one a line.
class TfrmDuanxinAdd : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmDuanxinAdd();
  ~TfrmDuanxinAdd() override;
  void FormShow() override;
  void BitBtn1Click();
  void BitBtn2Click();

  platform::ui::TMemo* Memo1;
  platform::ui::TLabel* Label1;
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
  bool Confirmed = false;
};

class TfrmDuanXinMain : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmDuanXinMain(platform::db::Connection* connection);
  ~TfrmDuanXinMain() override;
  void FormShow() override;

  void BitBtn1Click();   // typed numbers
  void BitBtn4Click();   // numbers from a text file
  void Button1Click();   // all readers
  void Button2Click();   // expired readers
  void Button3Click();   // birthdays this month
  void Button4Click();   // birthdays today
  void Button5Click();   // readers expiring this month
  void BitBtn3Click();   // clear the list
  void BitBtn2Click();   // delete the selected row
  void BitBtn11Click();  // send
  void BitBtn8Click();   // test the account
  void Memo1Change();

  // The adding rule: 11 code units exactly, untrimmed, and not in the list yet.
  bool AddNumber(const QString& number, const QString& name = {});

  platform::ui::TListView* ListView1;
  platform::ui::TMemo* Memo1;
  platform::ui::TLabel* Label3;
  platform::ui::TEdit* Edit3;
  platform::ui::TGroupBox* GroupBox2;
  platform::ui::TMemo* Memo2;
  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TButton* Button1;
  platform::ui::TButton* Button2;
  platform::ui::TButton* Button3;
  platform::ui::TButton* Button4;
  platform::ui::TButton* Button5;
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn4;
  platform::ui::TBitBtn* BitBtn3;
  platform::ui::TBitBtn* BitBtn2;
  platform::ui::TBitBtn* BitBtn11;
  platform::ui::TBitBtn* BitBtn8;
  platform::ui::TBitBtn* BitBtn5;
  platform::ui::TBitBtn* BitBtn7;
  platform::ui::TPanel* Panel1;
  platform::ui::TLabel* Label4;

  QString AccountName, AccountPassword;

 private:
  void FillFromReaders(const QString& sql, const QVariantList& params);
  void ShowCount();

  platform::db::Connection* connection_;
};

extern TfrmDuanXinMain* frmDuanXinMain;
extern TfrmDuanxinAdd* frmDuanxinAdd;

}  // namespace exchange::sms
