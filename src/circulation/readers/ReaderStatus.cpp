#include "circulation/readers/ReaderStatus.h"
#include "circulation/readers/Deposits.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/ReaderLock.h"

#include "circulation/readers/ReaderCommon.h"
#include "platform/db/Failure.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

namespace circulation::readers {

using namespace platform::ui;

TfrmReaderZx* frmReaderZx = nullptr;
TfrmReaderGs* frmReaderGs = nullptr;
TfrmReaderTk* frmReaderTk = nullptr;

TReaderStatusForm::TReaderStatusForm(platform::db::Connection* connection, const QString& caption,
                                     const QString& action)
    : ADOQuery1(connection), connection_(connection) {
  SetCaption(caption);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(210);
  GroupBox1 = Make<TGroupBox>(this, "GroupBox1", 8, 6, 344, 150, QStringLiteral("读者信息"));
  MakeLabel(GroupBox1, QStringLiteral("读者编号："), 14, 30);
  Edit1 = Make<TEdit>(GroupBox1, "Edit1", 86, 26, 180, 22);
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  SpeedButton5 = Make<TSpeedButton>(GroupBox1, "SpeedButton5", 268, 26, 24, 22, QStringLiteral("…"));
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton1 = Make<TSpeedButton>(GroupBox1, "SpeedButton1", 294, 26, 40, 22, QStringLiteral("查询"));
  SpeedButton1->SetVisible(false);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  MakeLabel(GroupBox1, QStringLiteral("读者姓名："), 14, 62);
  Edit2 = Make<TEdit>(GroupBox1, "Edit2", 86, 58, 180, 22);
  Edit2->SetReadOnly(true);
  MakeLabel(GroupBox1, QStringLiteral("读者类型："), 14, 94);
  Edit3 = Make<TEdit>(GroupBox1, "Edit3", 86, 90, 180, 22);
  Edit3->SetReadOnly(true);
  BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 150, 168, 96, 30, action);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = Make<TBitBtn>(this, "BitBtn2", 256, 168, 96, 30, QStringLiteral("关闭(&C)"));
  BitBtn2->SetCancel(true);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

void TReaderStatusForm::FormShow() {
  for (QObject* c : Components())
    if (auto* e = qobject_cast<TEdit*>(c)) e->Clear();
  Edit1->SetFocus();
}

void TReaderStatusForm::SpeedButton1Click() {
  if (!OpenReader(ADOQuery1, Edit1->Text())) {
    Warn(QStringLiteral("没有找到该读者，请重新输入读者编号！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  Edit1->SetText(ADOQuery1.FieldByName(QStringLiteral("读者编号"))->AsString());
  Edit2->SetText(ADOQuery1.FieldByName(QStringLiteral("读者姓名"))->AsString());
  Edit3->SetText(ADOQuery1.FieldByName(QStringLiteral("读者类型"))->AsString());
  Filled();
}

void TReaderStatusForm::SpeedButton5Click() {
  PickReaderInto(Edit1, [this] { SpeedButton1Click(); });
}

void TReaderStatusForm::BitBtn1Click() {
  if (Edit1->Text().trimmed().isEmpty() || Edit2->Text().isEmpty() || Edit3->Text().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  const QString number = Edit1->Text();
  // What makes the action impossible is said before the question, not after the librarian agreed.
  if (const QString refusal = Refusal(number); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  // 退卡 refunds the deposit; every change of status is asked as money is: 否 by default.
  if (AskMoney(Question(number, Edit2->Text()), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION, idNo) != idYes)
    return;
  // A number changed after the look-up that no reader has changes nothing: say so.
  int64_t changed = -1;
  try {
    changed = Apply(number);
  } catch (const platform::db::DbError& e) {
    MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), MB_ICONERROR);
    return;
  }
  if (changed < 0) return;
  if (changed == 0) {
    Warn(QStringLiteral("没有找到该读者，请重新输入读者编号！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  Inform(Done());
  Close();
}

void TReaderStatusForm::BitBtn2Click() { Close(); }

TfrmReaderZx::TfrmReaderZx(platform::db::Connection* connection)
    : TReaderStatusForm(connection, QStringLiteral("读者注销"), QStringLiteral("注销(&E)")) {
  frmReaderZx = this;
  SetName(QStringLiteral("frmReaderZx"));
}

QString TfrmReaderZx::Question(const QString& number, const QString& name) const {
  // A cancelled card still brings its items back at the return desks; the librarian sees
  // what is still out in the question itself, before deciding.
  QStringList out;
  for (shell::ItemKind kind : {shell::ItemKind::Book, shell::ItemKind::Periodical, shell::ItemKind::AudioVisual}) {
    const shell::ItemTables& t = shell::TablesOf(kind);
    platform::db::Query q(connection_);
    platform::db::OpenSql(q,
                          QStringLiteral("select [%1],[%2] from [%3],[%4] where [%3].[ID]=[%4].[%5] and [读者索引]=? "
                                         "order by [序号]")
                              .arg(t.number, t.title, t.items, t.loans, t.index),
                          {number});
    for (q.First(); !q.Eof(); q.Next())
      out << q.Fields()[0]->AsString() + QStringLiteral("  《") + q.Fields()[1]->AsString() + QStringLiteral("》");
  }
  const QString question = QStringLiteral("是否确定注销当前读者：卡号为") + number + QStringLiteral(",姓名为") +
                           name + QStringLiteral("？[Y/N]");
  if (out.isEmpty()) return question;
  return QStringLiteral("此读者还有以下借阅未归还，注销后仍可在还书处归还：\n") + out.join(u'\n') +
         QStringLiteral("\n\n") + question;
}

int64_t TfrmReaderZx::Apply(const QString& number) {
  return connection_->Execute(
      QStringLiteral("update [读者资料] set [读者状态]='注销' where  [读者编号]=?"), {number});
}

TfrmReaderGs::TfrmReaderGs(platform::db::Connection* connection)
    : TReaderStatusForm(connection, QStringLiteral("读者挂失"), QStringLiteral("确定(&E)")) {
  frmReaderGs = this;
  SetName(QStringLiteral("frmReaderGs"));
  RadioButton1 = Make<TRadioButton>(GroupBox1, "RadioButton1", 86, 120, 70, 22, QStringLiteral("挂失"));
  RadioButton1->SetChecked(true);
  RadioButton2 = Make<TRadioButton>(GroupBox1, "RadioButton2", 170, 120, 70, 22, QStringLiteral("解挂"));
}

QString TfrmReaderGs::Operation() const {
  return RadioButton2->Checked() ? QStringLiteral("解挂") : QStringLiteral("挂失");
}

QString TfrmReaderGs::Question(const QString& number, const QString& name) const {
  return QStringLiteral("您选择的操作为：[") + Operation() + QStringLiteral("],当前读者：卡号为") + number +
         QStringLiteral(",姓名为") + name + QStringLiteral(",是否确定操作？[Y/N]");
}

int64_t TfrmReaderGs::Apply(const QString& number) {
  const QString status = RadioButton2->Checked() ? QStringLiteral("正常") : QStringLiteral("挂失");
  return connection_->Execute(
      QStringLiteral("update [读者资料] set [读者状态]=? where  [读者编号]=?"), {status, number});
}

TfrmReaderTk::TfrmReaderTk(platform::db::Connection* connection)
    : TReaderStatusForm(connection, QStringLiteral("读者退卡"), QStringLiteral("退卡(&E)")) {
  frmReaderTk = this;
  SetName(QStringLiteral("frmReaderTk"));
  MakeLabel(GroupBox1, QStringLiteral("退还押金："), 14, 124);
  Edit4 = Make<TEdit>(GroupBox1, "Edit4", 86, 120, 180, 22);
  Edit4->SetReadOnly(true);
}

void TfrmReaderTk::Filled() {
  const platform::db::Field* balance = ADOQuery1.FieldByName(QStringLiteral("押金金额"));
  Edit4->SetText(platform::text::MoneyText(balance->IsNull() ? 0.0 : balance->AsFloat()));
}

QString TfrmReaderTk::Refusal(const QString& number) const {
  if (QString refusal = shell::CardReturnRefusal(*connection_, number); !refusal.isEmpty()) return refusal;
  // Handing the balance back moves money like any deposit change.
  platform::db::Query reader(connection_);
  const bool holdsMoney = OpenReader(reader, number) &&
                          reader.FieldByName(QStringLiteral("押金金额"))->AsMoney() != platform::db::Money();
  if (!holdsMoney) return {};
  if (!shell::OperatorMayMoveDeposits(*connection_)) return shell::DepositRightRefusal();
  // The refund is a deposit movement: refused on a database not yet upgraded, as the deposit dialog does.
  return shell::MoneyUpgradeRefusal(*connection_);
}

QString TfrmReaderTk::Question(const QString& number, const QString& name) const {
  return QStringLiteral("是否确定当前读者退卡：卡号为") + number + QStringLiteral(",姓名为") + name +
         QStringLiteral(",退卡后将删除此读者资料，是否确定？[Y/N]");
}

int64_t TfrmReaderTk::Apply(const QString& number) {
  // Removing a reader who still holds items would leave loans that belong to nobody. A desk may
  // lend while the question is open: the delete itself requires that no loan exists, and the
  // look-up of why it did nothing runs in the same transaction.
  platform::db::Connection& db = *connection_;
  db.BeginTrans();
  try {
    // The balance handed back is the one stored when the reader goes: no desk moves it meanwhile.
    shell::LockReader(db, number);
    // What refused the card before the question is asked again of the reader as he now stands:
    // another desk may have made a charge of his owed again while the question was open.
    if (const QString refusal = Refusal(number); !refusal.isEmpty()) {
      db.RollbackTrans();
      Warn(refusal);
      return -1;
    }
    // The balance handed back is a movement of the ledger like any other.
    platform::db::Query reader(&db);
    const bool found = OpenReader(reader, number);
    const platform::db::Money balance =
        found ? reader.FieldByName(QStringLiteral("押金金额"))->AsMoney() : platform::db::Money();
    const int64_t deleted = db.Execute(
        QStringLiteral("delete from [读者资料] where [读者编号]=?"
                       " and not exists (select 1 from [书籍借阅清单] where [读者索引]=?)"
                       " and not exists (select 1 from [期刊借阅清单] where [读者索引]=?)"
                       " and not exists (select 1 from [音像借阅清单] where [读者索引]=?)"),
        {number, number, number, number});
    const QString refusal = deleted == 0 ? shell::CardReturnRefusal(db, number) : QString();
    if (deleted > 0 && balance != platform::db::Money()) {
      DepositMovement refund;
      refund.readerNumber = number;
      refund.readerName = reader.FieldByName(QStringLiteral("读者姓名"))->AsString();
      refund.readerType = reader.FieldByName(QStringLiteral("读者类型"))->AsString();
      refund.amount = -balance;
      refund.memo = QStringLiteral("退卡退还押金");
      RecordDepositMovement(db, refund);
    }
    db.CommitTrans();
    if (refusal.isEmpty()) return deleted;
    Warn(refusal);
    return -1;
  } catch (const platform::db::DbError& e) {
    if (db.InTransaction()) db.RollbackTrans();
    MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), MB_ICONERROR);
    return -1;
  }
}

// The windows are kept for the run; a freed one must not stay reachable through its variable.
TfrmReaderZx::~TfrmReaderZx() {
  if (frmReaderZx == this) frmReaderZx = nullptr;
}
TfrmReaderGs::~TfrmReaderGs() {
  if (frmReaderGs == this) frmReaderGs = nullptr;
}
TfrmReaderTk::~TfrmReaderTk() {
  if (frmReaderTk == this) frmReaderTk = nullptr;
}

}  // namespace circulation::readers
