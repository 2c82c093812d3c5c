#pragma once
// The loss-fine dialog: records one fine for a lost item, and can hand the amount to the
// deposit dialog for a deduction. Callers fill the edits, show it modally and read Confirmed
// (true only after a fine was stored).
#include <functional>

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace circulation::readers {

class TfrmAddFk : public platform::ui::TForm {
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
  void SpeedButton1Click();   // look-up of Edit1
  void SpeedButton5Click();   // reader picker
  void SpeedButton13Click();  // 读身份证
  void Button1Click();        // 从押金里扣
  void BitBtn1Click();        // 确定
  void BitBtn4Click();        // 关闭ESC

  platform::ui::TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit11, *Edit5, *Edit6;
  platform::ui::TPanel* Panel1;  // 读者照片
  platform::ui::TImage* Image1;
  platform::ui::TDateTimePicker* DateTimePicker1;
  platform::ui::TGroupBox* GroupBox2;  // 备注信息
  platform::ui::TMemo* Memo1;
  platform::ui::TSpeedButton *SpeedButton5, *SpeedButton13, *SpeedButton1;
  platform::ui::TButton* Button1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn4;
  platform::db::Query ADOQuery1;  // the looked-up reader

 private:
  // Tests 1 to 3 of the save; false after telling the user what is wrong.
  bool CheckEntry();
  platform::db::Connection* connection_;
  // The number of the reader on display; money goes to this reader only, and a number typed
  // since must be looked up first.
  QString shownReader_;
};

extern TfrmAddFk* frmAddFk;
// The program's loss-fine dialog, created on first use.
TfrmAddFk* AddFkDialog();

}  // namespace circulation::readers
