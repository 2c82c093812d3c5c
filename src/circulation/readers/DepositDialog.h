#pragma once
// The deposit dialog: tops up or deducts a reader's deposit and records the movement. The
// return desks and the loss-fine dialog open it pre-filled for a deduction:
//
//   TfrmReaderCz* cz = ReaderCzDialog();
//   cz->Edit1->SetText(number); cz->SpeedButton1Click();
//   cz->RadioButton2->SetChecked(true); cz->Edit4->SetText(total); cz->memo1->SetText(remark);
//   shell::SkinForm(cz); cz->ShowModal();
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace circulation::readers {

class TfrmReaderCz : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmReaderCz(platform::db::Connection* connection);
  ~TfrmReaderCz() override;

  void FormShow() override;
  void SpeedButton1Click();   // look-up of Edit1 (Enter, the picker, the ID card, the callers)
  void SpeedButton5Click();   // reader picker
  void SpeedButton13Click();  // 读身份证
  void BitBtn1Click();        // 确定
  void BitBtn2Click();        // 关闭

  platform::ui::TEdit *Edit1, *Edit2, *Edit3, *Edit5, *Edit6, *Edit11, *Edit4;
  platform::ui::TPanel* Panel1;  // 读者照片
  platform::ui::TImage* Image1;
  platform::ui::TDateTimePicker* DateTimePicker2;
  platform::ui::TMemo* memo1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2;
  platform::ui::TSpeedButton *SpeedButton5, *SpeedButton13, *SpeedButton1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
  platform::db::Query ADOQuery1;  // the looked-up reader

 private:
  platform::db::Connection* connection_;
  // The number of the reader on display; money goes to this reader only, and a number typed
  // since must be looked up first.
  QString shownReader_;
};

extern TfrmReaderCz* frmReaderCz;
// The program's deposit dialog, created on first use.
TfrmReaderCz* ReaderCzDialog();

}  // namespace circulation::readers
