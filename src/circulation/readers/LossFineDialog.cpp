/*
 * Fines a reader for a lost book, in cash or from the deposit, and closes the loan of that book.
 * The look-up sets shownReader_, which FillLoans uses to list the reader's open loans; choosing
 * one proposes its price and title. Both saving buttons end in Save, which writes the deduction,
 * the fine and the loan's closing in one transaction. Callers learn the outcome from Confirmed,
 * LoanGone and SavedNote, and can silence the success message with CallerReports.
 */
#include "circulation/readers/LossFineDialog.h"

#include "circulation/readers/ReaderCommon.h"
#include "circulation/readers/Deductions.h"
#include "circulation/readers/Deposits.h"
#include "platform/clock/Clock.h"
#include "platform/db/Failure.h"
#include "platform/db/Types.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/Income.h"
#include "shell/ItemWithdrawal.h"
#include "shell/LibraryRules.h"
#include "shell/MoneyAmount.h"

namespace circulation::readers {

using namespace platform::ui;

TfrmAddFk* frmAddFk = nullptr;

// Hands out the one shared dialog held in frmAddFk, on the library's connection.
TfrmAddFk* AddFkDialog() {
  return Kept(frmAddFk, &Library());
}

TfrmAddFk::TfrmAddFk(platform::db::Connection* connection) : TReaderMoneyForm(connection, 382) {
  frmAddFk = this;
  SetName(QStringLiteral("frmAddFk"));
  SetCaption(QStringLiteral("丢失罚款"));

  TGroupBox* box = BuildReaderGroup(180);
  Edit2 = MakeShownField(box, "Edit2", QStringLiteral("读者姓名："), 12, 58, 110);
  Edit3 = MakeShownField(box, "Edit3", QStringLiteral("读者性别："), 206, 58, 110);
  Edit4 = MakeShownField(box, "Edit4", QStringLiteral("读者类型："), 12, 90, 110);
  Edit11 = MakeShownField(box, "Edit11", QStringLiteral("身份证号："), 12, 122, 304);

  BuildPhoto(174);

  MakeLabel(this, QStringLiteral("罚款金额："), 16, 200);
  Edit5 = Make<TEdit>(this, "Edit5", 88, 196, 110, 22);
  // The lambda reads BitBtn1 when Enter is pressed, so it may be set up here although the button
  // is created further down.
  Edit5->OnKeyPress = RunOnEnter([this] { BitBtn1->SetFocus(); });
  MakeLabel(this, QStringLiteral("罚款日期："), 214, 200);
  DateTimePicker1 = Make<TDateTimePicker>(this, "DateTimePicker1", 286, 196, 110, 22);
  MakeLabel(this, QStringLiteral("丢失书籍："), 16, 230);
  ComboBox1 = Make<TComboBox>(this, "ComboBox1", 88, 226, 308, 22);
  ComboBox1->SetStyle(csDropDownList);
  ComboBox1->OnChange = [this](TObject*) { ComboBox1Change(); };
  MakeLabel(this, QStringLiteral("书籍名称："), 16, 260);
  Edit6 = Make<TEdit>(this, "Edit6", 88, 256, 308, 22);
  GroupBox2 = Make<TGroupBox>(this, "GroupBox2", 8, 284, 400, 90, QStringLiteral("备注信息"));
  Memo1 = Make<TMemo>(GroupBox2, "Memo1", 8, 20, 384, 62);

  Button1 = Make<TButton>(this, "Button1", 416, 206, 136, 30, QStringLiteral("从押金里扣"));
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 416, 292, 136, 30, QStringLiteral("确定"));
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn4 = Make<TBitBtn>(this, "BitBtn4", 416, 336, 136, 30, QStringLiteral("关闭ESC"));
  BitBtn4->SetCancel(true);
  BitBtn4->OnClick = [this](TObject*) { BitBtn4Click(); };
  // With no reader shown yet this leaves 无 as the sole entry, so the box has a valid selection
  // from the start.
  FillLoans();
}

TfrmAddFk::~TfrmAddFk() {
  if (frmAddFk == this) frmAddFk = nullptr;
}

// Clears the results of the previous showing, so a caller cannot mistake an old success for a new
// one. The entry itself is left alone, which lets a caller fill it before showing the dialog.
void TfrmAddFk::FormShow() {
  Confirmed = false;
  LoanGone = false;
}

void TfrmAddFk::ClearEntry() {
  Image1->Clear();
  for (TEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit11}) e->Clear();
  // Must come before FillLoans, which would otherwise list the former reader's loans again.
  shownReader_.clear();
  FillLoans();
  Memo1->Clear();
  // CheckEntry refuses a fine of 0, so an amount has to be entered before saving.
  Edit5->SetText(QStringLiteral("0"));
  DateTimePicker1->SetDate(platform::clock::Today());
}

// Rebuilds the box and loans_ together. Entry 0 is 无, so the loan at position n of loans_ stands
// at n + 1 in the box; whatever adds to one must add to the other in the same order.
void TfrmAddFk::FillLoans() {
  loans_.clear();
  ComboBox1->SetItems({QStringLiteral("无")});
  ComboBox1->SetItemIndex(0);
  if (shownReader_.isEmpty()) return;
  platform::db::Query q(connection_);
  q.SetSQL(QStringLiteral("select l.[序号],l.[书籍索引],l.[借阅日期],l.[应还日期],b.[书籍编号],b.[书籍名称],"
                          "b.[书籍价格] from [书籍借阅清单] l,[书籍资料] b where b.[ID]=l.[书籍索引] and "
                          "l.[读者索引]=? order by l.[序号]"));
  q.SetParams({shownReader_});
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    const platform::db::Field* lent = q.FieldByName(QStringLiteral("借阅日期"));
    const platform::db::Field* due = q.FieldByName(QStringLiteral("应还日期"));
    // The key carries serial, reader, book and lending date, which CloseLoan later uses to find
    // exactly this loan. A missing lending date is passed on as an empty QVariant, not as some
    // default date.
    LostLoan loan{{q.FieldByName(QStringLiteral("序号"))->AsLargeInt(), shownReader_,
                   q.FieldByName(QStringLiteral("书籍索引"))->AsLargeInt(),
                   lent->IsNull() ? QVariant() : QVariant(lent->AsDate())},
                  q.FieldByName(QStringLiteral("书籍编号"))->AsString(),
                  q.FieldByName(QStringLiteral("书籍名称"))->AsString(),
                  q.FieldByName(QStringLiteral("书籍价格"))->AsString()};
    ComboBox1->AddItem(loan.number + QStringLiteral(" ") + loan.title + QStringLiteral("（应还日期") +
                       (due->IsNull() ? QString() : due->AsDate().toString(QStringLiteral("yyyy-MM-dd"))) +
                       QStringLiteral("）"));
    loans_.push_back(std::move(loan));
  }
}

// Turns the box position into a loan: index 2 gives loans_[1], while 无 (0) and no selection (-1)
// give null. The pointer leads into loans_ and is invalid once FillLoans runs or a loan is added.
const TfrmAddFk::LostLoan* TfrmAddFk::ChosenLoan() const {
  const int at = ComboBox1->ItemIndex() - 1;
  return at >= 0 && at < static_cast<int>(loans_.size()) ? &loans_[size_t(at)] : nullptr;
}

void TfrmAddFk::ComboBox1Change() {
  const LostLoan* loan = ChosenLoan();
  // Choosing 无 leaves amount, title and memo as they are, so a fine typed by hand is kept.
  if (!loan) return;
  // A book without a price proposes 0, which CheckEntry refuses until the librarian enters an
  // amount.
  Edit5->SetText(loan->price.isEmpty() ? QStringLiteral("0") : loan->price);
  Edit6->SetText(loan->title);
  Memo1->SetText(loan->number);
}

// Preselects a loan handed in by a caller. Loans are matched by serial: a listed one is replaced
// by the caller's copy, and one not listed is appended to both loans_ and the box, which keeps
// their positions aligned.
void TfrmAddFk::ChooseLoan(const LostLoan& loan) {
  size_t at = 0;
  while (at < loans_.size() && loans_[at].key.serial != loan.key.serial) ++at;
  if (at == loans_.size()) {
    loans_.push_back(loan);
    ComboBox1->AddItem(loan.number + QStringLiteral(" ") + loan.title);
  } else {
    loans_[at] = loan;
  }
  ComboBox1->SetItemIndex(static_cast<int>(at) + 1);
  // Fills amount, title and memo from the loan just selected.
  ComboBox1Change();
}

void TfrmAddFk::SpeedButton1Click() {
  // The former reader is dropped before anything can fail, so an empty or unknown number leaves no
  // loans on offer and no reader to fine.
  shownReader_.clear();
  FillLoans();
  const QString number = Edit1->Text().trimmed();
  if (number.isEmpty()) {
    Warn(QStringLiteral("请输入读者编号！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  if (!OpenReader(ADOQuery1, number)) {
    Warn(QStringLiteral("没有找到该读者编号！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  for (TEdit* e : {Edit2, Edit11, Edit3, Edit4}) e->Clear();
  // The number is taken from the record, not from the typed text; loans, deduction and fine all
  // use this stored form.
  shownReader_ = ADOQuery1.FieldByName(QStringLiteral("读者编号"))->AsString();
  Edit2->SetText(ADOQuery1.FieldByName(QStringLiteral("读者姓名"))->AsString());
  Edit3->SetText(ADOQuery1.FieldByName(QStringLiteral("读者性别"))->AsString());
  Edit4->SetText(ADOQuery1.FieldByName(QStringLiteral("读者类型"))->AsString());
  Edit11->SetText(ADOQuery1.FieldByName(QStringLiteral("身份证号"))->AsString());
  Image1->SetPicture(DecodePhoto(ADOQuery1.FieldByName(QStringLiteral("Image"))));
  // Runs again now that shownReader_ is set, this time listing the reader's loans.
  FillLoans();
  Edit5->SetFocus();
}

// Checks the operator's right, then the reader, then the amount, and puts the focus on the field
// to correct. It writes nothing.
bool TfrmAddFk::CheckEntry() {
  if (!shell::OperatorMayFineLosses(*connection_)) {
    Warn(shell::LossFineRightRefusal());
    return false;
  }
  if (Edit1->Text().trimmed().isEmpty() || Edit2->Text().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return false;
  }
  // Edit1 may have been edited after the look-up, and the fine would then go to a reader other
  // than the number on screen.
  if (!StillShown(Edit1, shownReader_)) return false;
  if (Edit5->Text().isEmpty() || Edit5->Text() == QStringLiteral("0")) {
    Warn(QStringLiteral("请输入罚款金额！"));
    Edit5->SetFocus();
    return false;
  }
  // Refused before any question: a fine below zero would pay the reader, one below the fen
  // would store more than the question says.
  platform::db::Money fine;
  if (const QString refusal = shell::ReadMoneyAmount(Edit5->Text(), QStringLiteral("罚款金额"), &fine);
      !refusal.isEmpty()) {
    Warn(refusal);
    Edit5->SelectAll();
    Edit5->SetFocus();
    return false;
  }
  return true;
}

void TfrmAddFk::BitBtn1Click() { Save(false); }

void TfrmAddFk::Button1Click() { Save(true); }

// Refusals and questions come first and the transaction after them, so no transaction is held open
// while a question waits. An exit before the commit leaves nothing written.
void TfrmAddFk::Save(bool fromDeposit) {
  if (!CheckEntry()) return;
  if (const QString refusal = shell::MoneyUpgradeRefusal(*connection_); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  // Points into loans_, so the list must not be refilled before the loan has been closed below.
  const LostLoan* lost = ChosenLoan();
  platform::db::Money fine;
  // The same text has just passed in CheckEntry, so the returned refusal is not looked at again.
  shell::ReadMoneyAmount(Edit5->Text(), QStringLiteral("罚款金额"), &fine);
  // What would be refused is said before any question.
  if (fromDeposit) {
    // An early answer to spare the librarian the questions. BookDepositChange tests the balance
    // again inside the transaction, and that later test is the binding one.
    if (const QString refusal = DeductionRefusal(*connection_, shownReader_, fine);
        !refusal.isEmpty()) {
      Warn(refusal);
      Edit5->SetFocus();
      return;
    }
  }
  // A reader who has books out is fined for one of them unless the librarian says otherwise.
  if (!lost && !loans_.empty() &&
      !AskMoneyYesNo(QStringLiteral("该读者还有%1本书籍未还，本次罚款%2不对应其中任何一本，是否继续？")
                    .arg(loans_.size())
                    .arg(platform::text::MoneyText(fine.ToDouble())),
                MB_ICONEXCLAMATION)) {
    ComboBox1->SetFocus();
    return;
  }
  if (fromDeposit && !AskMoneyYesNo(QStringLiteral("是否确定从读者押金中扣除罚款%1？")
                                   .arg(platform::text::MoneyText(fine.ToDouble())),
                               MB_ICONEXCLAMATION))
    return;
  platform::db::Query q(connection_);
  // Stays empty when no loan was chosen. It is declared outside the try block because the note
  // after the commit needs it.
  std::optional<shell::ClosedLoan> closed;
  connection_->BeginTrans();
  try {
    // What was refused before the questions is asked again where the fine is written: the right
    // may have been taken away, or the database changed, while they were open.
    if (const QString refusal = !shell::OperatorMayFineLosses(*connection_) ? shell::LossFineRightRefusal()
                                                                            : shell::MoneyUpgradeRefusal(*connection_);
        !refusal.isEmpty()) {
      connection_->RollbackTrans();
      Warn(refusal);
      return;
    }
    // Stays 0 for a cash fine, and the fine then names no deduction.
    qint64 deduction = 0;
    if (fromDeposit) {
      // The deposit pays the fine in the same transaction: without the fine, no deduction.
      DepositMovement paid;
      paid.readerNumber = shownReader_;
      paid.readerName = Edit2->Text();
      paid.readerType = Edit4->Text();
      // A fine of 35 is booked as a movement of -35, since deductions are negative in the ledger.
      paid.amount = -fine;
      paid.memo = QStringLiteral("丢失罚款,书名:") + Edit6->Text();
      paid.paid = PaidLossFine();
      const QString refusal = BookDepositChange(*connection_, paid, &deduction);
      if (!refusal.isEmpty()) {
        connection_->RollbackTrans();
        Warn(refusal);
        Edit5->SetFocus();
        return;
      }
    }
    // Opened for its columns, as a layout for the appended row.
    q.SetSQL(QStringLiteral("select * from [丢失罚款] where [读者编号]='0'"));
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("读者编号"))->SetAsString(shownReader_);
    q.FieldByName(QStringLiteral("读者姓名"))->SetAsString(Edit2->Text());
    q.FieldByName(QStringLiteral("读者性别"))->SetAsString(Edit3->Text());
    q.FieldByName(QStringLiteral("读者类型"))->SetAsString(Edit4->Text());
    q.FieldByName(QStringLiteral("罚款金额"))->SetAsMoney(fine);
    q.FieldByName(QStringLiteral("书籍名称"))->SetAsString(Edit6->Text());
    q.FieldByName(QStringLiteral("罚款日期"))
        ->SetAsString(DateTimePicker1->Date().toString(QStringLiteral("yyyy-MM-dd")));
    q.FieldByName(QStringLiteral("备注"))->SetAsString(Memo1->Text());
    // The income counts on the day the money is taken, whatever day the loss is dated.
    q.FieldByName(QStringLiteral("收款日期"))->SetValue(platform::clock::Today());
    // The fine names the deduction that paid it, so deleting the fine gives it back.
    if (platform::db::Field* paidBy = q.FindField(QStringLiteral("押金序号")); paidBy && deduction)
      paidBy->SetAsInteger(deduction);
    q.Post();
    // The lost book's loan ends with the fine, as lost, its overdue days kept in the return
    // history. Exactly the chosen loan: another desk may have returned it meanwhile.
    if (lost) {
      closed = shell::CloseLoan(*connection_, shell::ItemKind::Book, lost->key, shell::LoanEnd::Loss);
      if (!closed) {
        // Takes back the fine and the deduction as well: a book that may have been returned must
        // not be charged as lost. LoanGone lets the caller tell this apart from a plain cancel.
        connection_->RollbackTrans();
        LoanGone = true;
        Confirmed = false;
        Warn("图书【" + lost->title + "】的借阅记录已经不存在（可能已经归还），未做丢失处理！");
        Close();
        return;
      }
    }
    connection_->CommitTrans();
  } catch (const platform::db::DbError& e) {
    // The failure may have ended the transaction already, so it is rolled back only if still open.
    if (connection_->InTransaction()) connection_->RollbackTrans();
    MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), MB_ICONERROR);
    // A fine that may have been saved is not offered for a second press.
    if (platform::db::IsOutcomeUnknown(e)) {
      Confirmed = false;
      Close();
    }
    // After an ordinary failure the dialog stays open with its entry, so the librarian can try
    // again.
    return;
  }
  // All the loan leaves owed, rent and fine, said as a withdrawal says it.
  SavedNote = closed ? shell::OwedNotes({*closed}) : QString();
  // A caller that sets CallerReports shows SavedNote itself, so the librarian does not get two
  // messages.
  if (!CallerReports) Inform(QStringLiteral("操作成功！") + SavedNote);
  Confirmed = true;
  // The loan closed above drops out of the list, which also resets the box to 无.
  FillLoans();
  Close();
}

void TfrmAddFk::BitBtn4Click() {
  Confirmed = false;
  Close();
}

// The silence asked for by a caller lasts for one showing, so it has to set CallerReports again
// before each.
void TfrmAddFk::FormClose(TCloseAction&) { CallerReports = false; }

}  // namespace circulation::readers
