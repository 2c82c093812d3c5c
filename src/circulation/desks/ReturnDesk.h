#pragma once
// The return desk of every kind of item: a reader's current loans with rent and overdue fine
// per loan, ticked loans moved into the return history on commit, or on 从押金里扣 with their
// total deducted from the deposit in the same commit. The audio-visual desk charges nothing and
// shows no money; its commands are the tool bar's picture buttons only.
#include <QHash>

#include "circulation/desks/Charges.h"
#include "circulation/desks/LoanListDesk.h"

namespace circulation::desks {

class TReturnDesk : public TLoanListDesk {
  Q_OBJECT
 public:
  explicit TReturnDesk(const DeskKind& kind);

  void SpeedButton1Click() override;  // reader look-up
  void SpeedButton3Click();           // item look-up
  void BitBtn1Click() override;       // commit
  void BitBtn3Click() override;       // clear
  void SpeedButton2Click();           // return the ticked loans, their charges from the deposit
  void ListView1Click();              // recompute the totals

  platform::ui::TSpeedButton* SpeedButton4;  // 选中全部
  platform::ui::TEdit *Edit10, *Edit7;       // 借阅数量, the item number
  platform::ui::TSpeedButton* SpeedButton3;  // item look-up
  // Rent, fine and total and the deduction: not on a desk that charges nothing.
  platform::ui::TLabel *Label9 = nullptr, *Label6 = nullptr, *Label15 = nullptr;
  platform::ui::TSpeedButton* SpeedButton2 = nullptr;
  platform::db::Query ADOQuery2;  // the book number

  // Daily fine and rent of the reader looked up last, kept in single precision while the desk
  // lives; 0 on the audio-visual desk.
  float FineRate = 0;
  float RentRate = 0;

 protected:
  bool DeskKey(int key) override;
  void SetTicks(bool on) override;

 private:
  // A list cell by its place in the book desk's row, whose caption is 存放位置; the other
  // desks' rows have no such column and start with the number.
  QString Cell(platform::ui::TListItem* row, int column) const;
  void BuildTotals();
  // Returns the ticked loans; from the deposit, their rent and fines are deducted in the same
  // transaction.
  void ReturnTicked(bool fromDeposit);
  void AddLoans(platform::db::Query& loans);
  // The borrower of the scanned number becomes the desk's reader (ReturnMode 1).
  void FindBorrower(const QString& number);
  void ClearList();
  bool filling_ = false;
  // Each listed loan's rent and fine by its serial, and the total of the ticked ones.
  QHash<qint64, LoanCharge> charges_;
  double total_ = 0;
};

}  // namespace circulation::desks
