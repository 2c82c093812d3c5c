#pragma once
// The deposit dialog: tops up or deducts a reader's deposit and records the movement, a
// stand-alone movement that pays no charge. The desks and the loss-fine dialog deduct what
// they charge inside their own commits (circulation/readers/Deductions.h), never through it.
#include "circulation/readers/ReaderMoneyForm.h"

namespace circulation::readers {

class TfrmReaderCz : public TReaderMoneyForm {
  Q_OBJECT
 public:
  explicit TfrmReaderCz(platform::db::Connection* connection);
  ~TfrmReaderCz() override;

  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  // Look-up of Edit1: Enter, the picker, the ID card and the callers run it.
  void SpeedButton1Click() override;
  void BitBtn1Click();  // 确定
  void BitBtn2Click();  // 关闭

  platform::ui::TEdit *Edit2, *Edit3, *Edit5, *Edit6, *Edit4;
  platform::ui::TDateTimePicker* DateTimePicker2;
  platform::ui::TMemo* memo1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
  // Beside the grey 确定 of an operator without the 充扣押金 right: why it is grey.
  platform::ui::TLabel* RightNote;

 private:
  // The memo belongs to the kind it was written for: a deduction's memo (a fine) is put aside
  // when the librarian switches to 充押金, and comes back with 扣押金.
  void KindChosen();
  // Empties the entry, as after a booked movement.
  void ClearEntry();
  bool memoDeducts_ = false;
  QString asideMemo_;
};

extern TfrmReaderCz* frmReaderCz;
// The program's deposit dialog, created on first use.
TfrmReaderCz* ReaderCzDialog();

}  // namespace circulation::readers
