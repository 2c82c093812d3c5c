/*
 * Books a top-up or a deduction on a reader's deposit through a modeless entry form. A lookup
 * fills the reader's fields and remembers the stored number in shownReader_, and the confirm
 * button works on that number, not on whatever text is in the box. Confirming checks the entry,
 * the operator's right and, for a deduction, the stored balance, then asks, and only then hands a
 * signed movement to BookDepositChange inside a transaction. The two kinds of movement each keep
 * their own note, swapped as the operator changes kind. A successful booking empties the form and
 * closes it.
 */
#include "circulation/readers/DepositDialog.h"

#include "circulation/readers/Deposits.h"
#include "circulation/readers/ReaderCommon.h"
#include "platform/clock/Clock.h"
#include "platform/db/Failure.h"
#include "platform/db/Types.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/MoneyAmount.h"

namespace circulation::readers {

using namespace platform::ui;

// Points at the form constructed last, and goes back to null when that form is destroyed.
TfrmReaderCz* frmReaderCz = nullptr;

namespace {

// The reader's balance as it stands in the database now.
double StoredBalance(platform::db::Connection& db, const QString& number) {
  platform::db::Query q(&db);
  q.SetSQL(QStringLiteral("select [押金金额] from [读者资料] where [读者编号]=?"));
  q.SetParams({number});
  q.Open();
  // A reader who is not there and a balance that is null both count as 0, so the check before a
  // deduction refuses every positive amount for them.
  return q.IsEmpty() || q.Fields().front()->IsNull() ? 0.0 : q.Fields().front()->AsFloat();
}

}  // namespace

TfrmReaderCz* ReaderCzDialog() {
  return Kept(frmReaderCz, &Library());
}

TfrmReaderCz::TfrmReaderCz(platform::db::Connection* connection) : TReaderMoneyForm(connection, 340) {
  frmReaderCz = this;
  SetName(QStringLiteral("frmReaderCz"));
  SetCaption(QStringLiteral("读者充扣押金"));

  TGroupBox* box = BuildReaderGroup(170);
  Edit2 = MakeShownField(box, "Edit2", QStringLiteral("读者姓名："), 12, 56, 110);
  Edit3 = MakeShownField(box, "Edit3", QStringLiteral("读者类型："), 206, 56, 110);
  Edit5 = MakeShownField(box, "Edit5", QStringLiteral("读者押金："), 12, 88, 110);
  Edit6 = MakeShownField(box, "Edit6", QStringLiteral("操 作 员："), 206, 88, 110);
  MakeLabel(box, QStringLiteral("身份证号："), 12, 124);
  Edit11 = Make<TEdit>(box, "Edit11", 84, 120, 304, 22);

  BuildPhoto(164);

  auto* box2 = Make<TGroupBox>(this, "GroupBox2", 8, 182, 544, 110, QStringLiteral("充扣信息"));
  RadioButton1 = Make<TRadioButton>(box2, "RadioButton1", 12, 24, 80, 22, QStringLiteral("充押金"));
  // Checked before OnClick is attached below, so setting the default cannot run KindChosen, which
  // needs memo1, created further down.
  RadioButton1->SetChecked(true);
  RadioButton2 = Make<TRadioButton>(box2, "RadioButton2", 96, 24, 80, 22, QStringLiteral("扣押金"));
  for (TRadioButton* r : {RadioButton1, RadioButton2}) r->OnClick = [this](TObject*) { KindChosen(); };
  MakeLabel(box2, QStringLiteral("充扣金额："), 12, 58);
  Edit4 = Make<TEdit>(box2, "Edit4", 84, 54, 100, 22);
  MakeLabel(box2, QStringLiteral("充扣日期："), 12, 84);
  DateTimePicker2 = Make<TDateTimePicker>(box2, "DateTimePicker2", 84, 80, 100, 22);
  MakeLabel(box2, QStringLiteral("备注："), 200, 28);
  memo1 = Make<TMemo>(box2, "memo1", 244, 24, 290, 78);

  BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 352, 302, 96, 30, QStringLiteral("确定(&E)"));
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = Make<TBitBtn>(this, "BitBtn2", 456, 302, 96, 30, QStringLiteral("关闭(&C)"));
  BitBtn2->SetCancel(true);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
  // Stays hidden until FormShow has looked up the operator's right.
  RightNote = MakeLabel(this, shell::DepositRightRefusal(), 8, 310, Qt::red);
  RightNote->SetName(QStringLiteral("RightNote"));
  RightNote->SetVisible(false);
}

TfrmReaderCz::~TfrmReaderCz() {
  // The test keeps the pointer intact when another instance has taken it over in the meantime.
  if (frmReaderCz == this) frmReaderCz = nullptr;
}

// Operator, date and right are set again at each showing, so nothing here carries over from an
// earlier one.
void TfrmReaderCz::FormShow() {
  Edit6->SetText(OperatorName());
  DateTimePicker2->SetDate(platform::clock::Today());
  // Whichever road opened it, only an operator with the 充扣押金 right books money here.
  const bool mayMove = shell::OperatorMayMoveDeposits(*connection_);
  BitBtn1->SetEnabled(mayMove);
  BitBtn1->SetHint(mayMove ? QString() : shell::DepositRightRefusal());
  BitBtn1->SetShowHint(!mayMove);
  RightNote->SetVisible(!mayMove);
}

void TfrmReaderCz::FormClose(TCloseAction&) {
  // A note set aside for the other kind must not turn up under the next entry.
  asideMemo_.clear();
}

// Swaps the visible note with the one set aside. With "a" written under one kind, choosing the
// other puts "a" into asideMemo_ and shows that kind's own text; choosing back restores "a".
void TfrmReaderCz::KindChosen() {
  const bool deducts = RadioButton2->Checked();
  // Clicking the kind already chosen must not swap, or its note would vanish behind the other one.
  if (deducts == memoDeducts_) return;
  const QString written = memo1->Text();
  memo1->SetText(asideMemo_);
  asideMemo_ = written;
  memoDeducts_ = deducts;
}

void TfrmReaderCz::SpeedButton1Click() {
  // Emptied before the search: after a miss the previous name and type still stand in their
  // fields, but no reader number is left to book on.
  shownReader_.clear();
  if (!OpenReader(ADOQuery1, Edit1->Text())) {
    Warn(QStringLiteral("没有找到该读者，请重新输入读者编号！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  shownReader_ = ADOQuery1.FieldByName(QStringLiteral("读者编号"))->AsString();
  // Shows the number as stored in place of what was typed.
  Edit1->SetText(shownReader_);
  Edit2->SetText(ADOQuery1.FieldByName(QStringLiteral("读者姓名"))->AsString());
  Edit3->SetText(ADOQuery1.FieldByName(QStringLiteral("读者类型"))->AsString());
  const platform::db::Field* balance = ADOQuery1.FieldByName(QStringLiteral("押金金额"));
  Edit5->SetText(platform::text::MoneyText(balance->IsNull() ? 0.0 : balance->AsFloat()));
  Edit11->SetText(ADOQuery1.FieldByName(QStringLiteral("身份证号"))->AsString());
  Image1->SetPicture(DecodePhoto(ADOQuery1.FieldByName(QStringLiteral("Image"))));
}

void TfrmReaderCz::BitBtn1Click() {
  if (Edit1->Text().trimmed().isEmpty() || Edit2->Text().isEmpty() || Edit3->Text().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  if (!StillShown(Edit1, shownReader_)) return;
  const QString typed = Edit4->Text().trimmed();
  if (typed.isEmpty() || typed == QStringLiteral("0")) {
    Warn(QStringLiteral("请输入充扣金额！"));
    Edit4->SetFocus();
    return;
  }
  // The kind says the direction: a signed amount would turn a top-up into a deduction.
  platform::db::Money amount;
  // An empty refusal means amount has been filled in; it stays positive until the sign is applied
  // after the question.
  if (const QString refusal = shell::ReadMoneyAmount(typed, QStringLiteral("充扣金额"), &amount,
                                                     QStringLiteral("金额输入错误！"));
      !refusal.isEmpty()) {
    Warn(refusal);
    Edit4->SelectAll();
    Edit4->SetFocus();
    return;
  }
  const bool deduct = RadioButton2->Checked();
  // What would be refused is said before the question, not after it.
  if (!shell::OperatorMayMoveDeposits(*connection_)) {
    Warn(shell::DepositRightRefusal());
    return;
  }
  if (const QString refusal = shell::MoneyUpgradeRefusal(*connection_); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  // Compares with the balance read now, not the one shown in Edit5, which may be old. Deducting 50
  // from 50 passes; 50.01 does not.
  if (deduct && amount > platform::db::Money::FromDouble(StoredBalance(*connection_, shownReader_))) {
    Warn(QStringLiteral("扣除金额大于押金余额，不能扣除！"));
    Edit4->SelectAll();
    Edit4->SetFocus();
    return;
  }
  // The question names the amount it agrees to.
  if (!AskMoneyYesNo((deduct ? QStringLiteral("是否确定扣押金？\n充扣金额：%1") : QStringLiteral("是否确定充押金？\n充扣金额：%1"))
                    .arg(platform::text::MoneyText(amount.ToDouble())),
                MB_ICONEXCLAMATION))
    return;
  // From here the sign carries the direction: a deduction of 50 is booked as -50. The balance
  // check and the question above need the positive amount.
  if (deduct) amount = -amount;

  // The movement and the balance go together; a number that no reader has records nothing.
  const QString number = shownReader_;
  platform::db::Connection& db = *connection_;
  db.BeginTrans();
  try {
    DepositMovement entry;
    entry.readerNumber = number;
    entry.readerName = Edit2->Text();
    entry.readerType = Edit3->Text();
    entry.amount = amount;
    entry.memo = memo1->Text();
    entry.date = DateTimePicker2->Date();
    entry.operatorName = Edit6->Text();
    // A refusal comes back as text, not as an exception, so the transaction has to be rolled back
    // here before the message is shown.
    const QString refusal = BookDepositChange(db, entry);
    if (!refusal.isEmpty()) {
      db.RollbackTrans();
      Warn(refusal);
      // Looks the reader up again to place the cursor: on the amount if the reader still exists,
      // on the number if not.
      if (OpenReader(ADOQuery1, number)) {
        Edit4->SelectAll();
        Edit4->SetFocus();
      } else {
        Edit1->SelectAll();
        Edit1->SetFocus();
      }
      return;
    }
    db.CommitTrans();
  } catch (const platform::db::DbError& e) {
    // The failure may already have ended the transaction, so the rollback is made only while one
    // is open.
    if (db.InTransaction()) db.RollbackTrans();
    // A commit that may have landed is never left ready for a second press: the entry goes.
    if (platform::db::IsOutcomeUnknown(e)) {
      Warn(e.Message());
      ClearEntry();
      Close();
      return;
    }
    // The entry stays in the form, so the operator can try again without retyping it.
    if (platform::db::IsConnectionLost(e)) {
      Warn(platform::db::UnsavedText(e));
      return;
    }
    MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), MB_ICONERROR);
    return;
  }
  // The confirmation shows the balance as it now stands, not the one looked up before.
  try {
    // This read has its own try because the movement is already committed: a failure here must not
    // be reported as unsaved.
    platform::db::Query balance(&db);
    balance.SetSQL(QStringLiteral("select [押金金额] from [读者资料] where [读者编号]=?"));
    balance.SetParams({number});
    balance.Open();
    if (!balance.IsEmpty()) Edit5->SetText(platform::text::MoneyText(balance.Fields().front()->AsFloat()));
  } catch (const platform::db::DbError&) {
    // The movement is stored; only the display stays as it was.
  }
  Inform(QStringLiteral("操作成功！"));
  ClearEntry();
  Close();
}

// Emptying the name and type with shownReader_ means the next booking has to start with a lookup,
// since BitBtn1Click stops on either being empty. The chosen kind and the date are left alone.
void TfrmReaderCz::ClearEntry() {
  for (TEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit11}) e->Clear();
  shownReader_.clear();
  memo1->Clear();
  Image1->Clear();
  Edit5->SetText(platform::text::MoneyText(0));
  Edit6->SetText(OperatorName());
}

void TfrmReaderCz::BitBtn2Click() { Close(); }

}  // namespace circulation::readers
