#pragma once
// The renewal desk of books and periodicals: a reader's current loans with the renewals each
// allows and has had; the ticked ones get today as lend date and a new due date.
#include "circulation/desks/LoanListDesk.h"

namespace circulation::desks {

class TRenewDesk : public TLoanListDesk {
  Q_OBJECT
 public:
  explicit TRenewDesk(const DeskKind& kind);
  // 可借数量, 可借天数, 续借天数, 已借数量, 允许续借
  platform::ui::TEdit *Edit5, *Edit6, *Edit7, *Edit10, *Edit12;

  void SpeedButton1Click() override;  // reader look-up: the loans and what each may still have
  void BitBtn1Click() override;       // commit
  void BitBtn3Click() override;       // clear
};

}  // namespace circulation::desks
