#pragma once
// The loss-fine dialog: records one fine for a lost item, and can hand the amount to the
// deposit dialog for a deduction. Callers fill the edits, show it modally and read Confirmed
// (true only after a fine was stored).
#include <functional>

#include "circulation/readers/ReaderMoneyForm.h"

namespace circulation::readers {

class TfrmAddFk : public TReaderMoneyForm {
  Q_OBJECT
 public:
  explicit TfrmAddFk(platform::db::Connection* connection);
  ~TfrmAddFk() override;

  bool Confirmed = false;
  // Work that stands or falls with the fine (the loss of a loan): it runs in the fine's
  // transaction and returns false, after saying why, when the fine must not be stored.
  std::function<bool(platform::db::Connection&)> WithFine;

  void FormShow() override;
  // The clearing the main menu and the fine list do before they show it.
  void ClearEntry();
  void SpeedButton1Click() override;  // look-up of Edit1
  void Button1Click();                // 从押金里扣
  void BitBtn1Click();                // 确定
  void BitBtn4Click();                // 关闭ESC

  platform::ui::TEdit *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
  platform::ui::TDateTimePicker* DateTimePicker1;
  platform::ui::TGroupBox* GroupBox2;  // 备注信息
  platform::ui::TMemo* Memo1;
  platform::ui::TButton* Button1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn4;

 private:
  // Tests 1 to 3 of the save; false after telling the user what is wrong.
  bool CheckEntry();
};

extern TfrmAddFk* frmAddFk;
// The program's loss-fine dialog, created on first use.
TfrmAddFk* AddFkDialog();

}  // namespace circulation::readers
