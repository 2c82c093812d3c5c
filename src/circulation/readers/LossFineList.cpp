#include "circulation/readers/LossFineList.h"

#include <algorithm>

#include "circulation/readers/Deductions.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/ReaderCommon.h"
#include "platform/clock/Clock.h"
#include "platform/db/Failure.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/MoneyAmount.h"
#include "shell/SkinEngine.h"
#include "shell/ToolRow.h"
#include "shell/lists/ListServices.h"

namespace circulation::readers {

using namespace platform::ui;

Tfrmfk* frmfk = nullptr;

namespace {

// A fine tied to no deduction, while the reader has a deduction of the version before for a
// loss fine of this title that the upgrade could tie to no fine: it may have been paid from the
// deposit, and deleting it alone would keep the money taken with no fine and no road back.
QString UntiedLossFineRefusal(platform::db::Connection& db, const QString& reader, const QString& title) {
  if (!platform::db::HasColumn(db, QStringLiteral("读者充押金"), QStringLiteral("扣款对象"))) return {};
  platform::db::Query q(&db);
  platform::db::OpenSql(q,
                        QStringLiteral("select count(*) from [读者充押金] where [读者编号]=? and [充押金额]<0 and "
                                       "[扣款对象] is null and [备注]=?"),
                        {reader, QStringLiteral("丢失罚款,书名:") + title});
  if (q.Fields().front()->AsInteger() == 0) return {};
  return QStringLiteral("此罚款可能是旧版本从读者押金中扣除的，找不到与之对应的扣款记录，不能删除！\n"
                        "请在读者充押金管理中核对该读者的“丢失罚款,书名:%1”扣款。")
      .arg(title);
}

// The fine the list shows as it is stored now, its row held until the transaction ends: no other
// desk changes or deletes it before this one has written.
struct StoredFine {
  bool found = false;
  QVariant amount, finedOn, takenOn;
  qint64 deduction = 0;  // the deposit deduction that paid it
};
StoredFine HoldFine(platform::db::Query& list) {
  platform::db::Connection& db = *list.GetConnection();
  const bool taken = platform::db::HasColumn(db, QStringLiteral("丢失罚款"), QStringLiteral("收款日期"));
  const bool tied = platform::db::HasColumn(db, QStringLiteral("丢失罚款"), QStringLiteral("押金序号"));
  QStringList columns{QStringLiteral("罚款金额"), QStringLiteral("罚款日期")};
  if (taken) columns << QStringLiteral("收款日期");
  if (tied) columns << QStringLiteral("押金序号");
  const QVariantList row = list.HoldCurrentRow(columns);
  StoredFine fine;
  if (row.isEmpty()) return fine;
  fine.found = true;
  fine.amount = row[0];
  fine.finedOn = row[1];
  if (taken) fine.takenOn = row[2];
  if (tied && !row.back().isNull()) fine.deduction = row.back().toLongLong();
  return fine;
}

bool SameAmount(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return platform::db::Money::FromDouble(a.toDouble()) == platform::db::Money::FromDouble(b.toDouble());
}

// Why the fine is no longer the one the librarian saw (`amount`, paid by `deduction`), or empty.
QString ChangedMeanwhile(const StoredFine& stored, const QVariant& amount, qint64 deduction) {
  if (!stored.found) return QStringLiteral("此罚款已被其他操作员删除，请刷新列表！");
  if (!SameAmount(stored.amount, amount) || stored.deduction != deduction)
    return QStringLiteral("此罚款已被其他操作员修改，请刷新列表！");
  return {};
}

// The fine's book as a note names it: 《title》, or nothing for a fine that names no book.
QString BookInNote(const QString& title) {
  return title.trimmed().isEmpty() ? QString() : QStringLiteral("《%1》").arg(title);
}

// Why the amount of a fine paid by `deduction` (0: none) may not be changed, or empty.
QString AmountChangeRefusal(platform::db::Connection& db, qint64 deduction) {
  // A fine paid from the deposit is as much as its deduction took: a wrong one is deleted (the
  // deduction goes back with it) and recorded anew.
  if (deduction)
    return QStringLiteral("此罚款已从读者押金中扣除，不能修改金额！\n如需更正，请删除该罚款（扣款随之退回押金）后重新录入。");
  return shell::MoneyUpgradeRefusal(db);
}

// Why the fine of `reader` for `title`, paid by `deduction` (0: none), may not be deleted, or empty.
QString DeleteRefusal(platform::db::Connection& db, const QString& reader, const QString& title, qint64 deduction) {
  if (QString refusal = shell::MoneyUpgradeRefusal(db); !refusal.isEmpty()) return refusal;
  // A fine paid from the deposit goes with its deduction: the money back to the deposit, in
  // the fine's own transaction; that needs the 充扣押金 right.
  if (deduction) return shell::OperatorMayMoveDeposits(db) ? QString() : shell::DepositRightRefusal();
  return UntiedLossFineRefusal(db, reader, title);
}

}  // namespace

Tfrmfk::Tfrmfk(platform::db::Connection* connection) : ADOQuery1(connection) {
  frmfk = this;
  SetName(QStringLiteral("frmfk"));
  SetCaption(QStringLiteral("丢失罚款管理"));
  SetClientWidth(900);
  SetClientHeight(520);
  SetWindowState(wsMaximized);

  shell::ToolRow row(this, "Panel1", 900);
  Panel1 = row.Panel();
  ToolButton1 = row.Button("ToolButton1", QStringLiteral("添加(F3)"));
  ToolButton2 = row.Button("ToolButton2", QStringLiteral("删除(F6)"));
  ToolButton3 = row.Button("ToolButton3", QStringLiteral("显示全部"));
  ToolButton4 = row.Button("ToolButton4", QStringLiteral("报表打印"));
  ToolButton5 = row.Button("ToolButton5", QStringLiteral("导出数据"));
  ToolButton6 = row.Button("ToolButton6", QStringLiteral("退出操作"));
  ToolButton1->OnClick = [this](TObject*) { ToolButton1Click(); };
  ToolButton2->OnClick = [this](TObject*) { ToolButton2Click(); };
  ToolButton3->OnClick = [this](TObject*) { ToolButton3Click(); };
  ToolButton4->OnClick = [this](TObject*) { ToolButton4Click(); };
  ToolButton5->OnClick = [this](TObject*) { ToolButton5Click(); };
  ToolButton6->OnClick = [this](TObject*) { ToolButton6Click(); };

  Panel2 = new TPanel(this);
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetAlign(alTop);
  Panel2->SetHeight(34);
  MakeLabel(Panel2, QStringLiteral("快速查询=>"), 8, 9);
  MakeLabel(Panel2, QStringLiteral("编号"), 84, 9);
  Edit1 = Make<TEdit>(Panel2, "Edit1", 114, 6, 100, 22);
  SpeedButton1 = Make<TSpeedButton>(Panel2, "SpeedButton1", 216, 6, 40, 22, QStringLiteral("查询"));
  MakeLabel(Panel2, QStringLiteral("读者姓名"), 270, 9);
  Edit2 = Make<TEdit>(Panel2, "Edit2", 326, 6, 100, 22);
  SpeedButton2 = Make<TSpeedButton>(Panel2, "SpeedButton2", 428, 6, 40, 22, QStringLiteral("查询"));
  MakeLabel(Panel2, QStringLiteral("罚款时间"), 482, 9);
  DateTimePicker1 = Make<TDateTimePicker>(Panel2, "DateTimePicker1", 538, 6, 100, 22);
  MakeLabel(Panel2, QStringLiteral("到"), 644, 9);
  DateTimePicker2 = Make<TDateTimePicker>(Panel2, "DateTimePicker2", 662, 6, 100, 22);
  SpeedButton3 = Make<TSpeedButton>(Panel2, "SpeedButton3", 764, 6, 40, 22, QStringLiteral("查询"));
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit2->OnKeyPress = RunOnEnter([this] { SpeedButton2Click(); });
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };

  DBGridGx1 = MakeListGrid(this);
  DBGridGx1->SetReadOnly(false);
  DBGridGx1->SetOptions((DBGridGx1->Options() & ~grid::dgRowSelect) | grid::dgEditing);
  // Only the amount (asked for and traced) and the note are typed here. Who was fined, for which
  // book and on which day (the day the income counts) stay as recorded: a wrong fine is deleted
  // and recorded anew.
  AddListColumn(DBGridGx1, QStringLiteral("读者编号"), {}, 90, grid::fvtStaticText)->SetReadOnly(true);
  AddListColumn(DBGridGx1, QStringLiteral("读者姓名"), {}, 90, grid::fvtCount)->SetReadOnly(true);
  AddListColumn(DBGridGx1, QStringLiteral("读者性别"), {}, 70)->SetReadOnly(true);
  AddListColumn(DBGridGx1, QStringLiteral("读者类型"), {}, 80)->SetReadOnly(true);
  AddListColumn(DBGridGx1, QStringLiteral("罚款金额"), {}, 90, grid::fvtSum);
  AddListColumn(DBGridGx1, QStringLiteral("书籍名称"), {}, 200)->SetReadOnly(true);
  AddListColumn(DBGridGx1, QStringLiteral("罚款日期"), {}, 90)->SetReadOnly(true);
  AddListColumn(DBGridGx1, QStringLiteral("备注"), {}, 200);
  DBGridGx1->SetDataSource(&DataSource1);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::OddRows, false);
  shell::lists::KeepRowsToWindow(DBGridGx1, ADOQuery1);
  ADOQuery1.BeforePost = [this](platform::db::DataSet&) { AmountChanging(); };
  ADOQuery1.AfterPost = [this](platform::db::DataSet&) {
    if (!traceOpen_) return;
    traceOpen_ = false;
    // A failed commit has rolled back itself, the amount shown with it.
    try {
      ADOQuery1.GetConnection()->CommitTrans();
    } catch (const platform::db::DbError& e) {
      Warn(platform::db::UnsavedText(e));
    }
  };
  ADOQuery1.AfterCancel = [this](platform::db::DataSet&) { DropOpenTrace(); };
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

Tfrmfk::~Tfrmfk() {
  if (frmfk == this) frmfk = nullptr;
}

void Tfrmfk::DropOpenTrace() {
  if (!traceOpen_) return;
  traceOpen_ = false;
  platform::db::Connection* db = ADOQuery1.GetConnection();
  if (db->InTransaction()) db->RollbackTrans();
}

void Tfrmfk::AmountChanging() {
  DropOpenTrace();  // a post that failed before left its trace uncommitted
  platform::db::Field* amount = ADOQuery1.FieldByName(QStringLiteral("罚款金额"));
  const QVariant before = amount->OldValue();
  const double oldAmount = before.isNull() ? 0.0 : before.toDouble();
  const double newAmount = amount->IsNull() ? 0.0 : amount->AsFloat();
  if (before.isNull() == amount->IsNull() && qAbs(oldAmount - newAmount) < 0.00005) return;
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  const platform::db::Field* paidBy = ADOQuery1.FindField(QStringLiteral("押金序号"));
  const qint64 deduction = paidBy && !paidBy->IsNull() ? paidBy->AsLargeInt() : 0;
  if (deduction) {
    Warn(AmountChangeRefusal(db, deduction));
    amount->SetValue(before);
    return;
  }
  // The new amount is money typed: refused before the question, which shows what is stored.
  if (const QString refusal = shell::MoneyAmountRefusal(amount->AsMoney(), QStringLiteral("罚款金额"));
      !refusal.isEmpty()) {
    Warn(refusal);
    amount->SetValue(before);
    return;
  }
  const QString name = ADOQuery1.FieldByName(QStringLiteral("读者姓名"))->AsString();
  if (!AskMoneyYesNo(QStringLiteral("是否确定将读者【%1】的罚款金额由%2改为%3？")
                    .arg(name, platform::text::MoneyText(oldAmount), platform::text::MoneyText(newAmount)),
                MB_ICONEXCLAMATION)) {
    amount->SetValue(before);
    return;
  }
  const auto refuse = [&](const QString& refusal, bool reload) {
    DropOpenTrace();
    amount->SetValue(before);
    Warn(refusal);
    if (reload) PostToSelf([this] { Reload(); });
  };
  if (const QString refusal = shell::MoneyUpgradeRefusal(db); !refusal.isEmpty()) return refuse(refusal, false);
  db.BeginTrans();
  traceOpen_ = true;
  try {
    // Another desk may have changed, deleted or paid the fine since the list read it: the
    // correction is worked out from the amount stored, which must be the one the librarian saw.
    const StoredFine stored = HoldFine(ADOQuery1);
    if (const QString changed = ChangedMeanwhile(stored, before, 0); !changed.isEmpty()) return refuse(changed, true);
    if (const QString refusal = AmountChangeRefusal(db, stored.deduction); !refusal.isEmpty())
      return refuse(refusal, false);
    TraceFineChange(db, before, amount->Value());
    // The day the fine counted keeps what it read; the difference counts today.
    shell::KeepIncomeOfUndo(db, shell::IncomeItem::LossFine,
                            platform::db::Money::FromDouble(oldAmount) - platform::db::Money::FromDouble(newAmount),
                            shell::LossFineIncomeDay(stored.takenOn, stored.finedOn),
                            ADOQuery1.FieldByName(QStringLiteral("读者编号"))->OldValue().toString(),
                            QStringLiteral("修改丢失罚款%1的金额")
                                .arg(BookInNote(ADOQuery1.FieldByName(QStringLiteral("书籍名称"))->OldValue().toString())));
  } catch (const platform::db::DbError& e) {
    refuse(platform::db::UnsavedText(e), false);
  }
}

void Tfrmfk::TraceFineChange(platform::db::Connection& db, const QVariant& before, const QVariant& after) {
  const auto old = [this](const char* field) { return ADOQuery1.FieldByName(QString::fromUtf8(field))->OldValue(); };
  db.Execute(QStringLiteral("insert into [罚款修改记录] ([读者编号],[读者姓名],[书籍名称],[罚款日期],[原罚款金额],"
                            "[新罚款金额],[修改时间],[操作员]) values (?,?,?,?,?,?,?,?)"),
             {old("读者编号"), old("读者姓名"), old("书籍名称"), old("罚款日期"), before, after,
              platform::clock::Now(), OperatorName()});
}

void Tfrmfk::Run(const QString& sql, const QVariantList& params) {
  platform::db::OpenSql(ADOQuery1, sql, params);
}

void Tfrmfk::FormShow() {
  Edit1->Clear();
  Edit2->Clear();
  DateTimePicker1->SetDate(platform::clock::Today());
  DateTimePicker2->SetDate(platform::clock::Today());
  ToolButton3Click();
}

void Tfrmfk::ToolButton3Click() { Run(QStringLiteral("select * from [丢失罚款] order by 罚款日期 desc")); }

void Tfrmfk::ToolButton1Click() {
  TfrmAddFk* fk = AddFkDialog();
  fk->ClearEntry();
  shell::SkinForm(fk);
  fk->ShowModal();
  if (fk->Confirmed) Run(QStringLiteral("select * from [丢失罚款]"));
}

void Tfrmfk::ToolButton2Click() {
  if (ADOQuery1.IsEmpty()) return;
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  const auto value = [this](const char* field) { return ADOQuery1.FieldByName(QString::fromUtf8(field))->Value(); };
  const QString reader = value("读者编号").toString(), name = value("读者姓名").toString(),
                title = value("书籍名称").toString();
  const QVariant shown = value("罚款金额");
  const platform::db::Field* paidBy = ADOQuery1.FindField(QStringLiteral("押金序号"));
  const qint64 deduction = paidBy && !paidBy->IsNull() ? paidBy->AsInteger() : 0;
  if (const QString refusal = DeleteRefusal(db, reader, title, deduction); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  const QString money =
      platform::text::MoneyText(shown.isNull() ? 0.0 : platform::db::Money::FromDouble(shown.toDouble()).ToDouble());
  const QString question =
      deduction ? QStringLiteral("此罚款是从读者押金中扣除的，删除后扣款%1将退回押金。\n是否确定删除？").arg(money)
                : QStringLiteral("是否确定删除读者【%1】的罚款%2？\n删除将记入罚款修改记录，这笔收入在今天的资金汇总中退回。")
                      .arg(name, money);
  if (AskMoneyDlg(question, mtConfirmation, mbYes | mbNo, mrNo) != mrYes) return;
  QString refusal;
  bool changed = false;
  db.BeginTrans();
  try {
    // What was refused before the question is asked again of the fine as now stored, held.
    const StoredFine stored = HoldFine(ADOQuery1);
    refusal = ChangedMeanwhile(stored, shown, deduction);
    changed = !refusal.isEmpty();
    if (refusal.isEmpty()) refusal = DeleteRefusal(db, reader, title, stored.deduction);
    if (refusal.isEmpty() && stored.deduction) refusal = ReverseDepositMovement(db, stored.deduction, true);
    if (refusal.isEmpty()) {
      // The day the fine counted keeps it; today shows it going back. The deletion is traced as
      // a change of its amount is, with no new amount.
      TraceFineChange(db, stored.amount, QVariant());
      shell::KeepIncomeOfUndo(db, shell::IncomeItem::LossFine,
                              stored.amount.isNull() ? platform::db::Money()
                                                     : platform::db::Money::FromDouble(stored.amount.toDouble()),
                              shell::LossFineIncomeDay(stored.takenOn, stored.finedOn), reader,
                              QStringLiteral("删除丢失罚款") + BookInNote(title));
      ADOQuery1.Delete();
      db.CommitTrans();
    } else {
      db.RollbackTrans();
    }
  } catch (const platform::db::DbError& e) {
    if (db.InTransaction()) db.RollbackTrans();
    refusal = platform::db::UnsavedText(e);
  }
  if (refusal.isEmpty()) {
    Inform(deduction ? QStringLiteral("删除成功！扣款%1已退回读者【%2】的押金。").arg(money, name)
                     : QStringLiteral("删除成功！"));
    return;
  }
  Warn(refusal);
  if (changed) Reload();
}

void Tfrmfk::Reload() {
  const int at = ADOQuery1.RecNo();
  ADOQuery1.Close();
  ADOQuery1.Open();
  if (at > 0 && !ADOQuery1.IsEmpty()) ADOQuery1.SetRecNo(std::min(at, ADOQuery1.RecordCount()));
}

void Tfrmfk::ToolButton4Click() { shell::lists::PrintGrid(PrintDBGridGx1, QStringLiteral("丢失罚款报表")); }

void Tfrmfk::ToolButton5Click() { shell::lists::ExportGrid(DBGridGx1, shell::lists::ExportKind::Excel); }

void Tfrmfk::ToolButton6Click() { Close(); }

void Tfrmfk::SpeedButton1Click() {
  Run(QStringLiteral("select * from [丢失罚款] where [读者编号]=?"), {Edit1->Text()});
}

void Tfrmfk::SpeedButton2Click() {
  Run(QStringLiteral("select * from [丢失罚款] where [读者姓名] like ?"), {"%" + Edit2->Text() + "%"});
}

void Tfrmfk::SpeedButton3Click() {
  const QString from = DateTimePicker1->Date().toString(QStringLiteral("yyyy-MM-dd"));
  // Whole days: a fine stored with a time of day still belongs to its date.
  Run(QStringLiteral("select * from [丢失罚款] where [罚款日期]>=? and [罚款日期]<?"),
      {from, DateTimePicker2->Date().addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
}

}  // namespace circulation::readers
