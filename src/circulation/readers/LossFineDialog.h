#pragma once
// The loss-fine dialog: records one fine for a lost item, taken in cash (确定) or from the
// reader's deposit (从押金里扣); either way the fine row, the deduction and the close of the
// lost loan are one transaction. Callers fill the edits, show it modally and read Confirmed
// (true only after a fine was stored).
#include <vector>

#include "circulation/readers/ReaderMoneyForm.h"
#include "shell/LoanRules.h"

namespace circulation::readers {

class TfrmAddFk : public TReaderMoneyForm {
  Q_OBJECT
 public:
  explicit TfrmAddFk(platform::db::Connection* connection);
  ~TfrmAddFk() override;

  bool Confirmed = false;
  // True after 确定 found the chosen loan already closed (returned at another desk): no fine
  // was stored and the caller's list of loans is out of date.
  bool LoanGone = false;
  // Set by a caller that reports the success itself (the loss processing of the loan lists);
  // the dialog then closes without its own "操作成功！". Reset when the dialog closes.
  bool CallerReports = false;
  // What the success said beyond "操作成功！" (an overdue fine left owed), for such a caller.
  QString SavedNote;

  // A book loan of the shown reader that the fine can be for. The fine stored with a chosen
  // loan closes it as lost, in the same transaction (shell::CloseLoan).
  struct LostLoan {
    shell::LoanKey key;
    QString number, title, price;
  };
  // Chooses the loan the fine is for (the loss processing of a loan list), listing it when
  // the reader's loans do not hold it, and fills the fine, the title and the remark from it.
  void ChooseLoan(const LostLoan& loan);

  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  // The clearing the main menu and the fine list do before they show it.
  void ClearEntry();
  void SpeedButton1Click() override;  // look-up of Edit1
  void Button1Click();                // 从押金里扣: the fine taken from the deposit
  void BitBtn1Click();                // 确定
  void BitBtn4Click();                // 关闭ESC

  void ComboBox1Change();             // 丢失书籍 chosen

  platform::ui::TEdit *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
  // 丢失书籍: "无" (a fine for no loan), then the shown reader's book loans.
  platform::ui::TComboBox* ComboBox1;
  platform::ui::TDateTimePicker* DateTimePicker1;
  platform::ui::TGroupBox* GroupBox2;  // 备注信息
  platform::ui::TMemo* Memo1;
  platform::ui::TButton* Button1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn4;

 private:
  // The right and tests 1 to 3 of the save; false after telling the user what is wrong.
  bool CheckEntry();
  // Stores the fine and closes the chosen loan; with `fromDeposit` the deposit pays it, in
  // the same transaction.
  void Save(bool fromDeposit);
  // Lists the book loans of the shown reader (none when no reader is shown).
  void FillLoans();
  // The chosen loan, or nullptr for a fine that is for no loan.
  const LostLoan* ChosenLoan() const;

  std::vector<LostLoan> loans_;  // the entries of ComboBox1 after the first
};

extern TfrmAddFk* frmAddFk;
// The program's loss-fine dialog, created on first use.
TfrmAddFk* AddFkDialog();

}  // namespace circulation::readers
