#pragma once
// What the renewal and return desks share: a reader's current loans in a list with tick boxes,
// and the commands commit, tick all, untick all, clear and close on the top row and, unless
// the desk works from its tool bar only, again along the bottom.
#include "circulation/desks/DeskForm.h"
#include "platform/db/Query.h"

namespace circulation::desks {

class TLoanListDesk : public TDeskForm {
  Q_OBJECT
 public:
  void FormShow() override;
  void SpeedButton5Click() { PickReader(); }
  virtual void BitBtn1Click() = 0;  // commit
  void BitBtn2Click();              // tick all
  void BitBtn5Click();              // untick all
  virtual void BitBtn3Click() = 0;  // clear
  void BitBtn4Click();              // close

  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton7, *SpeedButton10, *SpeedButton11;
  platform::ui::TSpeedButton* SpeedButton5;  // reader picker
  // The bottom row (none on a desk that works from its tool bar only).
  platform::ui::TBitBtn *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn5 = nullptr,
                        *BitBtn3 = nullptr, *BitBtn4 = nullptr;
  platform::db::Query ADOQuery1;

 protected:
  // `verb`: 续借 or 归还; `tickAllName`: the name of the top row's 选中全部 button.
  TLoanListDesk(const DeskKind& kind, const QString& name, const QString& verb,
                const QString& tickAllName, bool toolBarOnly);
  bool DeskKey(int key) override;
  // The list of loans under the reader box.
  void AddLoanList(int height);
  // The bottom row, after the list.
  void AddCommandRow();
  // Ticks or unticks every row.
  virtual void SetTicks(bool on) { TickAll(on); }
  platform::ui::TSpeedButton* TickAllButton;

 private:
  QString verb_;
};

}  // namespace circulation::desks
