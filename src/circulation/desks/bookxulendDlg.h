#pragma once
// The renewal desk: a reader's current loans with the renewals each allows and has had; the
// ticked ones get today as lend date and a new due date. Books by default; the periodical desk
// is this desk made with the periodical kind.
#include "circulation/desks/DeskKind.h"
#include "circulation/desks/DeskSupport.h"
#include "platform/db/Query.h"

namespace circulation::desks {

class Tfrmbookxulend : public TDeskForm {
  Q_OBJECT
 public:
  Tfrmbookxulend();
  ~Tfrmbookxulend() override;

  void FormShow() override;
  void SpeedButton1Click();   // reader look-up
  void SpeedButton5Click();   // reader picker
  void Button1Click();        // look-up by ID-card number
  void SpeedButton13Click();  // ID-card read
  void BitBtn1Click();        // commit
  void BitBtn2Click();        // tick all
  void BitBtn5Click();        // untick all
  void BitBtn3Click();        // clear
  void BitBtn4Click();        // close

  platform::ui::TPanel* Panel1;  // top row
  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton2, *SpeedButton7, *SpeedButton10,
      *SpeedButton11;
  platform::ui::TGroupBox* GroupBox1;  // 读者信息
  platform::ui::TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit10, *Edit11,
      *Edit12;
  platform::ui::TSpeedButton *SpeedButton5, *SpeedButton13;
  platform::ui::TPanel* Panel2;  // 读者照片
  platform::ui::TImage* Image1;
  platform::ui::TListView* ListView1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2, *BitBtn5, *BitBtn3, *BitBtn4;
  platform::db::Query ADOQuery1;

  // The reader whose loans are listed ("" after a clear or a refusal).
  QString AcceptedReader;

 protected:
  explicit Tfrmbookxulend(const DeskKind& kind);
  bool DeskKey(int key) override;

 private:
  const DeskKind& kind_;
  void ReaderRefused(const QString& message, bool selectText);
  void SetReaderFromNumber(const QString& number) override;
};

extern Tfrmbookxulend* frmbookxulend;

}  // namespace circulation::desks
