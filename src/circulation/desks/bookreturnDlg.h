#pragma once
// The return desk: a reader's current loans with rent and overdue fine per loan, ticked loans
// moved into the return history on commit, the total handed to the deposit dialog. Books by
// default; the periodical desk is this desk made with the periodical kind.
#include <QHash>

#include "circulation/desks/Charges.h"
#include "circulation/desks/DeskKind.h"
#include "circulation/desks/DeskSupport.h"
#include "platform/db/Query.h"

namespace circulation::desks {

class Tfrmbookreturn : public TDeskForm {
  Q_OBJECT
 public:
  Tfrmbookreturn();
  ~Tfrmbookreturn() override;

  void FormShow() override;
  void SpeedButton1Click();   // reader look-up
  void SpeedButton3Click();   // item look-up
  void SpeedButton5Click();   // reader picker
  void Button1Click();        // look-up by ID-card number
  void SpeedButton13Click();  // ID-card read
  void BitBtn1Click();        // commit
  void BitBtn2Click();        // tick all
  void BitBtn5Click();        // untick all
  void BitBtn3Click();        // clear
  void BitBtn4Click();        // close
  void SpeedButton2Click();   // deduct from the deposit
  void ListView1Click();      // recompute the totals

  platform::ui::TPanel* Panel1;  // top row
  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton4, *SpeedButton7, *SpeedButton10,
      *SpeedButton11;
  platform::ui::TGroupBox* GroupBox1;  // 读者信息
  platform::ui::TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit10, *Edit11, *Edit7;
  platform::ui::TSpeedButton *SpeedButton5, *SpeedButton13, *SpeedButton3, *SpeedButton2;
  platform::ui::TPanel* Panel2;  // 读者照片
  platform::ui::TImage* Image1;
  platform::ui::TLabel *Label9, *Label6, *Label15;  // rent, fine, total
  platform::ui::TListView* ListView1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2, *BitBtn5, *BitBtn3, *BitBtn4;
  platform::db::Query ADOQuery1;
  platform::db::Query ADOQuery2;  // the book number

  // The reader whose loans are listed ("" after a clear or a refusal).
  QString AcceptedReader;

 protected:
  explicit Tfrmbookreturn(const DeskKind& kind);
  bool DeskKey(int key) override;

 private:
  const DeskKind& kind_;
  // A list cell by its place in the book desk's row, whose caption is 存放位置; the periodical
  // rows have no such column and start with the number.
  QString Cell(platform::ui::TListItem* row, int column) const;
  float& Fine();
  float& Rent();
  void ReaderRefused(const QString& message, bool selectText);
  void AddLoans(platform::db::Query& loans);
  void SetReaderFromNumber(const QString& number) override;
  void ClearList();
  bool filling_ = false;
  // Each listed loan's rent and fine by its serial, and the total of the ticked ones.
  QHash<qint64, LoanCharge> charges_;
  double total_ = 0;
};

// Daily fine and rent of the reader looked up last, kept in single precision across shows; the
// periodical desk keeps its own pair.
extern float FineRate;
extern float RentRate;
extern float PeriodicalFineRate;
extern float PeriodicalRentRate;

extern Tfrmbookreturn* frmbookreturn;

}  // namespace circulation::desks
