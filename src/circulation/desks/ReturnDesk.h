#pragma once
// The return desk of every kind of item: a reader's current loans with rent and overdue fine
// per loan, ticked loans moved into the return history on commit, the total handed to the
// deposit dialog. The audio-visual desk charges nothing and shows no money; its commands are
// the tool bar's picture buttons only.
#include <QHash>

#include "circulation/desks/Charges.h"
#include "circulation/desks/DeskForm.h"
#include "platform/db/Query.h"

namespace circulation::desks {

class TReturnDesk : public TDeskForm {
  Q_OBJECT
 public:
  explicit TReturnDesk(const DeskKind& kind);
  ~TReturnDesk() override;

  void FormShow() override;
  void SpeedButton1Click() override;  // reader look-up
  void SpeedButton3Click();           // item look-up
  void SpeedButton5Click() { PickReader(); }
  void BitBtn1Click();       // commit
  void BitBtn2Click();       // tick all
  void BitBtn5Click();       // untick all
  void BitBtn3Click();       // clear
  void BitBtn4Click();       // close
  void SpeedButton2Click();  // deduct from the deposit
  void ListView1Click();     // recompute the totals

  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton4, *SpeedButton7, *SpeedButton10,
      *SpeedButton11;
  platform::ui::TEdit *Edit10, *Edit7;  // 借阅数量, the item number
  platform::ui::TSpeedButton* SpeedButton5;  // reader picker
  platform::ui::TSpeedButton* SpeedButton3;  // item look-up
  // Rent, fine and total, the deduction and the bottom buttons: not on the audio-visual desk.
  platform::ui::TLabel *Label9 = nullptr, *Label6 = nullptr, *Label15 = nullptr;
  platform::ui::TSpeedButton* SpeedButton2 = nullptr;
  platform::ui::TBitBtn *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn5 = nullptr,
                        *BitBtn3 = nullptr, *BitBtn4 = nullptr;
  platform::db::Query ADOQuery1;
  platform::db::Query ADOQuery2;  // the book number

  // Daily fine and rent of the reader looked up last, kept in single precision while the desk
  // lives; 0 on the audio-visual desk.
  float FineRate = 0;
  float RentRate = 0;

 protected:
  bool DeskKey(int key) override;

 private:
  // A list cell by its place in the book desk's row, whose caption is 存放位置; the other
  // desks' rows have no such column and start with the number.
  QString Cell(platform::ui::TListItem* row, int column) const;
  void BuildTotals();
  void AddLoans(platform::db::Query& loans);
  // The borrower of the scanned number becomes the desk's reader (ReturnMode 1).
  void FindBorrower(const QString& number);
  void ClearList();
  void TickAllRows(bool on);
  bool filling_ = false;
  // Each listed loan's rent and fine by its serial, and the total of the ticked ones.
  QHash<qint64, LoanCharge> charges_;
  double total_ = 0;
};

}  // namespace circulation::desks
