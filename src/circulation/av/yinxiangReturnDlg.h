#pragma once
// The audio-visual return desk: the book return desk's look-ups and commit with nothing charged;
// days on loan and overdue days are still worked out.
#include "circulation/desks/DeskSupport.h"
#include "platform/db/Query.h"

namespace circulation::av {

class TfrmYinXiangReturn : public desks::TDeskForm {
  Q_OBJECT
 public:
  TfrmYinXiangReturn();
  ~TfrmYinXiangReturn() override;

  void FormShow() override;
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;  // Esc closes
  void SpeedButton1Click();   // reader look-up
  void SpeedButton3Click();   // item look-up
  void SpeedButton5Click();   // reader picker
  void Button1Click();        // look-up by ID-card number
  void SpeedButton13Click();  // ID-card read
  void SpeedButton6Click();   // commit
  void SpeedButton4Click();   // tick all
  void SpeedButton7Click();   // untick all
  void SpeedButton10Click();  // clear
  void SpeedButton11Click();  // close

  platform::ui::TPanel* Panel1;  // tool bar
  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton4, *SpeedButton7, *SpeedButton10,
      *SpeedButton11;
  platform::ui::TGroupBox* GroupBox1;  // 读者信息
  platform::ui::TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit10, *Edit11, *Edit7;
  platform::ui::TSpeedButton *SpeedButton5, *SpeedButton13, *SpeedButton3;
  platform::ui::TPanel* Panel2;  // 读者照片
  platform::ui::TImage* Image1;
  platform::ui::TListView* ListView1;
  platform::db::Query ADOQuery1;

  // The reader whose loans are listed ("" after a clear or a refusal).
  QString AcceptedReader;

 protected:
  bool DeskKey(int key) override;

 private:
  void ReaderRefused(const QString& message, bool selectText);
  void AddLoans(platform::db::Query& loans);
  void SetReaderFromNumber(const QString& number) override;
};

extern TfrmYinXiangReturn* frmYinXiangReturn;

}  // namespace circulation::av
