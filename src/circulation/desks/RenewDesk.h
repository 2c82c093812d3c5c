#pragma once
// The renewal desk of books and periodicals: a reader's current loans with the renewals each
// allows and has had; the ticked ones get today as lend date and a new due date.
#include "circulation/desks/DeskForm.h"
#include "platform/db/Query.h"

namespace circulation::desks {

class TRenewDesk : public TDeskForm {
  Q_OBJECT
 public:
  explicit TRenewDesk(const DeskKind& kind);
  ~TRenewDesk() override;

  void FormShow() override;
  void SpeedButton1Click() override;  // reader look-up
  void SpeedButton5Click() { PickReader(); }
  void BitBtn1Click();  // commit
  void BitBtn2Click();  // tick all
  void BitBtn5Click();  // untick all
  void BitBtn3Click();  // clear
  void BitBtn4Click();  // close

  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton7, *SpeedButton10, *SpeedButton11;
  // 可借数量, 可借天数, 续借天数, 已借数量, 允许续借
  platform::ui::TEdit *Edit5, *Edit6, *Edit7, *Edit10, *Edit12;
  platform::ui::TSpeedButton* SpeedButton5;  // reader picker
  platform::ui::TBitBtn *BitBtn1, *BitBtn2, *BitBtn5, *BitBtn3, *BitBtn4;
  platform::db::Query ADOQuery1;

 protected:
  bool DeskKey(int key) override;
  platform::ui::TSpeedButton* TickAllButton;  // 选中全部 of the top row
};

}  // namespace circulation::desks
