#pragma once
// The audio-visual lend desk: the book lend desk's reader roads and commit, one item field, no
// limits from the reader type.
#include "circulation/desks/DeskSupport.h"
#include "platform/db/Query.h"

namespace circulation::av {

class TfrmYinXiangLend : public desks::TDeskForm {
  Q_OBJECT
 public:
  TfrmYinXiangLend();
  ~TfrmYinXiangLend() override;

  void FormShow() override;
  void SpeedButton1Click();   // reader look-up
  void SpeedButton2Click();   // item look-up
  void ComboBox1Click();      // look-up by name
  void SpeedButton8Click();   // reader picker
  void SpeedButton13Click();  // ID-card read
  void Button1Click();        // look-up by ID-card number
  void BitBtn1Click();        // commit
  void BitBtn2Click();        // remove the selected row
  void BitBtn3Click();        // clear
  void BitBtn4Click();        // close

  platform::ui::TPanel* Panel1;  // top row
  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton7, *SpeedButton10, *SpeedButton11;
  platform::ui::TGroupBox* GroupBox1;  // 读者信息
  platform::ui::TEdit* Edit1;
  platform::ui::TSpeedButton* SpeedButton8;
  platform::ui::TComboBox* ComboBox1;
  platform::ui::TEdit *Edit3, *Edit4, *Edit11, *Edit5, *Edit6, *Edit10;
  platform::ui::TSpeedButton* SpeedButton13;
  platform::ui::TPanel* Panel2;  // 读者照片
  platform::ui::TImage* Image1;
  platform::ui::TGroupBox* GroupBox2;  // 音像资料物品信息
  platform::ui::TEdit* Edit7;
  platform::ui::TSpeedButton* SpeedButton5;
  platform::ui::TListView* ListView1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
  platform::db::Query ADOQuery1;

  // The reader the last look-up accepted ("" after a clear or a refusal): the pending list is
  // lent to this reader only.
  QString AcceptedReader;

 protected:
  bool DeskKey(int key) override;

 private:
  void ReaderRefused(const QString& message, bool selectText);
  void SetReaderFromNumber(const QString& number) override;
  int PendingCount(int id) const;
  void Commit();
};

extern TfrmYinXiangLend* frmYinXiangLend;

}  // namespace circulation::av
