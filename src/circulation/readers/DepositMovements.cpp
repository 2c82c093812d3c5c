/*
 * Lists the deposit ledger 读者充押金 and starts the two actions that change it: booking through the
 * deposit dialog and reversing the chosen row. Run fills the list by reopening ADOQuery1, which
 * the grid reads through DataSource1, so the row current in that query is the one a reversal works
 * on. The dialog and ReverseDepositMovement move the money; this form asks first, holds the
 * reversal's transaction and reloads the list afterwards.
 */
#include "circulation/readers/DepositMovements.h"

#include "circulation/readers/ReaderCommon.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/Deductions.h"
#include "platform/db/Failure.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "queries/Find.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/SkinEngine.h"
#include "shell/ToolRow.h"
#include "shell/lists/ListServices.h"

namespace circulation::readers {

using namespace platform::ui;

// Points to the form constructed last, and is null again once that form is destroyed.
TfrmReaderCzMan* frmReaderCzMan = nullptr;

TfrmReaderCzMan::TfrmReaderCzMan(platform::db::Connection* connection) : ADOQuery1(connection) {
  frmReaderCzMan = this;
  SetName(QStringLiteral("frmReaderCzMan"));
  SetCaption(QStringLiteral("读者充押金"));
  SetClientWidth(900);
  SetClientHeight(520);
  SetWindowState(wsMaximized);
  ADOQuery1.SetReadOnly(false);

  shell::ToolRow row(this, "Panel1", 900);
  Panel1 = row.Panel();
  ToolButton1 = row.Button("ToolButton1", QStringLiteral("显示全部"));
  ToolButton2 = row.Button("ToolButton2", QStringLiteral("充押金"));
  ToolButton3 = row.Button("ToolButton3", QStringLiteral("删除记录"));
  ToolButton13 = row.Separator("ToolButton13");
  ToolButton5 = row.Button("ToolButton5", QStringLiteral("高级查询"));
  ToolButton6 = row.Button("ToolButton6", QStringLiteral("选择输出列"));
  ToolButton7 = row.Button("ToolButton7", QStringLiteral("导出数据"));
  ToolButton8 = row.Button("ToolButton8", QStringLiteral("报表打印"));
  ToolButton9 = row.Button("ToolButton9", QStringLiteral("退出操作"));
  ToolButton1->OnClick = [this](TObject*) { ToolButton1Click(); };
  ToolButton2->OnClick = [this](TObject*) { ToolButton2Click(); };
  ToolButton3->OnClick = [this](TObject*) { ToolButton3Click(); };
  ToolButton5->OnClick = [this](TObject*) { ToolButton5Click(); };
  ToolButton6->OnClick = [this](TObject*) { ToolButton6Click(); };
  ToolButton7->OnClick = [this](TObject*) { ToolButton7Click(); };
  ToolButton8->OnClick = [this](TObject*) { ToolButton8Click(); };
  ToolButton9->OnClick = [this](TObject*) { ToolButton9Click(); };

  DBGridGx1 = MakeListGrid(this);
  AddListColumn(DBGridGx1, QStringLiteral("读者编号"), {}, 90, grid::fvtStaticText);
  AddListColumn(DBGridGx1, QStringLiteral("读者姓名"), {}, 90, grid::fvtCount);
  AddListColumn(DBGridGx1, QStringLiteral("读者类型"), {}, 80);
  // Deductions are stored as negative amounts, so the footer sum is a net figure: a top-up of 100
  // and a deduction of 30 add up to 70.
  AddListColumn(DBGridGx1, QStringLiteral("充押金额"), {}, 90, grid::fvtSum, QStringLiteral("￥,0.00"));
  AddListColumn(DBGridGx1, QStringLiteral("充值日期"), QStringLiteral("日期"), 90);
  AddListColumn(DBGridGx1, QStringLiteral("操作员"), {}, 80);
  AddListColumn(DBGridGx1, QStringLiteral("备注"), {}, 260);
  DBGridGx1->SetDataSource(&DataSource1);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::OddRows, false);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

TfrmReaderCzMan::~TfrmReaderCzMan() {
  // A form constructed later may have taken over the pointer, so it is cleared only while it still
  // names this one.
  if (frmReaderCzMan == this) frmReaderCzMan = nullptr;
}

// Works on visibility, while FormShow sets the enabled state from the operator's right. The two
// are independent: in management mode an operator without the right sees both buttons greyed.
void TfrmReaderCzMan::SetManagement(bool on) {
  ToolButton2->SetVisible(on);
  ToolButton3->SetVisible(on);
  ToolButton13->SetVisible(on);
}

void TfrmReaderCzMan::Run(const QString& sql) {
  ADOQuery1.Close();
  ADOQuery1.SetSQL(sql);
  ADOQuery1.Open();
}

void TfrmReaderCzMan::FormShow() {
  // Booking and reversing move money: only with the 充扣押金 right.
  const bool mayMove = shell::OperatorMayMoveDeposits(*ADOQuery1.GetConnection());
  ToolButton2->SetEnabled(mayMove);
  ToolButton3->SetEnabled(mayMove);
  ToolButton1Click();
}

void TfrmReaderCzMan::ToolButton1Click() {
  Run(QStringLiteral("select * from [读者充押金] order by [充值日期] desc"));
}

void TfrmReaderCzMan::ToolButton2Click() {
  TfrmReaderCz* cz = ReaderCzDialog();
  shell::SkinForm(cz);
  cz->ShowModal();
  // Reloads whether or not the dialog booked something, and replaces a search result with the full
  // list.
  ToolButton1Click();
}

// Undoes the current row by booking a counter-movement, so the ledger grows by a line instead of
// losing one. What can be refused is checked before the question; the reversal then runs in a
// transaction opened after the answer, so no transaction stays open while the operator thinks.
void TfrmReaderCzMan::ToolButton3Click() {
  if (ADOQuery1.IsEmpty()) return;
  // The right is asked again here because it may have changed since FormShow set the buttons.
  if (!shell::OperatorMayMoveDeposits(*ADOQuery1.GetConnection())) {
    Warn(shell::DepositRightRefusal());
    return;
  }
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  const qint64 serial = ADOQuery1.FieldByName(QStringLiteral("序号"))->AsLargeInt();
  if (const QString refusal = shell::MoneyUpgradeRefusal(db); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  if (const QString refusal = ReversalRefusal(db, serial); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  // Say what the reversal books before it is booked, and what is owed again after.
  const auto text = [this](const char* field) { return ADOQuery1.FieldByName(QString::fromUtf8(field))->AsString(); };
  const platform::db::Money amount = ADOQuery1.FieldByName(QStringLiteral("充押金额"))->AsMoney();
  const platform::db::Field* paidField = ADOQuery1.FindField(QStringLiteral("扣款对象"));
  // Where the column 扣款对象 does not exist FindField gives null, and the row is then treated as one
  // that paid no owed charges.
  const bool owedAgain = paidField && paidField->AsString() == PaidOwed();
  const QString money = platform::text::MoneyText((amount < platform::db::Money() ? -amount : amount).ToDouble());
  // The message shows the amount without its sign and lets the wording carry the direction: a row
  // of 50 reads as 50 taken back from the deposit, a row of -30 as 30 returned to it.
  const QString moved = amount > platform::db::Money()
                            ? QStringLiteral("从读者【%1】的押金中扣回%2。").arg(text("读者姓名"), money)
                            : QStringLiteral("%2退回读者【%1】的押金。").arg(text("读者姓名"), money);
  QString effect = moved;
  if (owedAgain) effect += QStringLiteral("\n所缴的欠款重新成为欠款，借还台查到此读者时将再次收取。");
  if (!AskMoneyYesNo(QStringLiteral("此记录不会被删除，而是以今天的日期记入一笔冲销记录：\n%1\n是否确定冲销第%2号记录？")
                    .arg(effect)
                    .arg(serial),
                MB_ICONEXCLAMATION))
    return;
  // A movement is never erased: a reversing movement by this operator undoes it, the balance
  // and the charges it paid going back with it.
  QString refusal;
  db.BeginTrans();
  try {
    refusal = ReverseDepositMovement(db, serial);
    // A refusal comes back as text, not as an exception, so the transaction has to be ended here
    // in both cases.
    if (refusal.isEmpty()) db.CommitTrans();
    else db.RollbackTrans();
  } catch (const platform::db::DbError& e) {
    // The failure may already have ended the transaction, hence the test before rolling back.
    if (db.InTransaction()) db.RollbackTrans();
    refusal = platform::db::UnsavedText(e);
  }
  if (!refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  // The list gains the reversal line; the operator is told what it did.
  if (owedAgain)
    Inform(QStringLiteral("冲销成功！%1已退回押金，以下欠款重新待收：\n%2")
               .arg(money, text("备注").section(QStringLiteral("欠款："), 1)));
  else
    Inform(QStringLiteral("冲销成功！") + moved);
  // Reloading comes last because the message above still reads 备注 from the reversed row. Its
  // section call keeps what follows the first 欠款：, so a memo 欠款：《A》,《B》 is listed as 《A》,《B》.
  ToolButton1Click();
}

void TfrmReaderCzMan::ToolButton5Click() {
  // The search form is built on first use and kept, so later searches reuse the same form.
  if (!frmFind_) {
    frmFind_ = Application::Instance().CreateForm<queries::TfrmFind>(
        ADOQuery1.GetConnection()->DateDelimiter());
    shell::SkinForm(frmFind_);
  }
  frmFind_->SetCaption(QStringLiteral("读者充押金查询"));
  frmFind_->ComboBox1->SetItems({QStringLiteral("读者编号"), QStringLiteral("读者姓名"),
                                 QStringLiteral("读者类型"), QStringLiteral("操作员"), QStringLiteral("备注")});
  frmFind_->ComboBox3->SetItems({QStringLiteral("充押金额")});
  frmFind_->ComboBox7->SetItems({QStringLiteral("充值日期")});
  frmFind_->ShowModal();
  // WhereText goes straight behind the where, so it has to be a complete condition. A cancelled
  // search leaves the list as it was.
  if (frmFind_->Confirmed) Run(QStringLiteral("select * from [读者充押金] where ") + frmFind_->WhereText);
}

void TfrmReaderCzMan::ToolButton6Click() { shell::lists::ChooseColumns(DBGridGx1, QString()); }

void TfrmReaderCzMan::ToolButton7Click() { shell::lists::ExportGrid(DBGridGx1, shell::lists::ExportKind::Excel); }

void TfrmReaderCzMan::ToolButton8Click() {
  shell::lists::PrintGrid(PrintDBGridGx1, QStringLiteral("读者充押金报表"));
}

void TfrmReaderCzMan::ToolButton9Click() { Close(); }

}  // namespace circulation::readers
