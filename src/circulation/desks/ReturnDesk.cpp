#include "circulation/desks/ReturnDesk.h"

#include <QScopedValueRollback>
#include <QStyle>

#include "circulation/readers/Deductions.h"
#include "circulation/readers/Deposits.h"
#include "platform/ui/Build.h"
#include "platform/clock/Clock.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "shell/SkinEngine.h"

namespace circulation::desks {

using namespace platform::ui;
using platform::db::Field;
using platform::db::Query;

namespace {

QDate DateOf(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }

// Sub-item positions of a book desk's row (the caption is 存放位置).
enum {
  kNumber,
  kTitle,
  kKind,
  kPrice,
  kPublisher,
  kLent,
  kDue,
  kDays,
  kRent,
  kOverdue,
  kFine,
  kId
};

}  // namespace

TReturnDesk::TReturnDesk(const DeskKind& kind)
    // The audio-visual desk works from its tool bar only.
    : TLoanListDesk(kind, kind.Say("frmbookreturn", "frmqikanreturn", "frmYinXiangReturn"),
                    QStringLiteral("归还"), QStringLiteral("SpeedButton4"), kind.AudioVisual()),
      SpeedButton4(TickAllButton),
      ADOQuery2(&Library()) {
  const bool toolBarOnly = kind.AudioVisual();
  ADOQuery2.Name = QStringLiteral("ADOQuery2");
  Edit10 = AddEdit(GroupBox1, QStringLiteral("Edit10"), QStringLiteral("借阅数量"), 10, 90, 60, 96);
  Edit7 = AddEdit(GroupBox1, QStringLiteral("Edit7"), kind.returnNumber + QStringLiteral("【F3】"),
                  272, 90, 160, 96);
  SpeedButton3 = SideButton(GroupBox1, QStringLiteral("SpeedButton3"),
                            QStyle::SP_FileDialogContentsView, 530, 90);
  AddPhoto();

  Edit7->SetColor(Bgr(0xC6FBFB));
  Edit10->SetReadOnly(true);
  MarkEntry(Edit7, Qt::blue, true);
  MarkEntry(Edit10, Qt::red, true);

  AddLoanList(toolBarOnly ? 264 : 190);
  // Only books have a shelf place column.
  if (kind.item == DeskItem::Book) AddColumns({{QStringLiteral("归还（存放位置）"), 110}});
  // Without charges, rent, overdue days and fine ride along unseen.
  const bool charged = kind.TypeLimits();
  const auto charge = [charged](const char* caption) {
    return std::pair<QString, int>{charged ? QString::fromUtf8(caption) : QString(),
                                   charged ? 64 : 0};
  };
  AddColumns({{kind.Number(), 100}, {kind.Title(), 180}, {kind.Kind(), 80}, {kind.Price(), 70},
              {QStringLiteral("出版社"), 110}, {QStringLiteral("借阅日期"), 86},
              {QStringLiteral("应还日期"), 86}, {QStringLiteral("借出天数"), 64}, charge("租金金额"),
              charge("超期天数"), charge("罚款金额"), {QStringLiteral("ID"), 1}});
  ListView1->OnClick = [this](TObject*) { ListView1Click(); };
  ListView1->OnItemChecked = [this](TObject*, TListItem*) {
    if (!filling_) ListView1Click();
  };

  if (!toolBarOnly) {
    BuildTotals();
    AddCommandRow();
  }
  FinishDesk();
  Edit7->OnKeyPress = RunOnEnter([this] { SpeedButton3Click(); });
  Wire(SpeedButton3, [this] { SpeedButton3Click(); });
  Wire(SpeedButton2, [this] { SpeedButton2Click(); });
}

void TReturnDesk::BuildTotals() {
  // Totals line: 应收租金 Label9, 应收罚款 Label6, 合计 Label15, and the deduction button.
  const struct {
    const char* caption;
    TLabel** value;
    const char* name;
    int left;
  } totals[] = {{"应收租金：", &Label9, "Label9", 8},
                {"应收罚款：", &Label6, "Label6", 168},
                {"合计：", &Label15, "Label15", 328}};
  for (const auto& t : totals) {
    auto* caption = new TLabel(this, QString::fromUtf8(t.caption));
    caption->SetBounds(t.left, 410, 72, 18);
    auto* value = new TLabel(this, QStringLiteral("0"));
    value->SetName(QString::fromUtf8(t.name));
    value->SetAutoSize(
        false);  // a long amount stays in its slot instead of covering the next caption
    value->SetBounds(t.left + 72, 410, 80, 18);
    QFont font = value->font();
    font.setBold(true);
    value->SetFont(font);
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    value->setPalette(palette);
    *t.value = value;
  }
  SpeedButton2 = new TSpeedButton(this, QStringLiteral("从押金里扣"));
  SpeedButton2->SetName(QStringLiteral("SpeedButton2"));
  SpeedButton2->SetBounds(500, 406, 110, 26);
}

bool TReturnDesk::DeskKey(int key) {
  if (key != VK_F3) return TLoanListDesk::DeskKey(key);
  Edit7->SetFocus();
  return true;
}

QString TReturnDesk::Cell(TListItem* row, int column) const {
  if (Kind().item == DeskItem::Book) return row->SubItems().value(column);
  return column == kNumber ? row->Caption() : row->SubItems().value(column - 1);
}

void TReturnDesk::BitBtn3Click() {
  ClearList();
  ClearDesk({Edit7, Edit10});
}

void TReturnDesk::SpeedButton1Click() {
  // Expired, lost and cancelled cards bring items back too.
  const std::optional<ReaderInfo> reader = ShowReader(false, true);
  if (!reader) return;
  const DeskKind& kind = Kind();
  const QString number = Edit1->Text().trimmed();
  FineRate = RentRate = 0;
  if (kind.TypeLimits()) {
    Query q(&Library());
    OpenReaderType(q, reader->type);
    if (!q.IsEmpty()) {
      const Field* fine = q.FindField(kind.dailyFine);
      const Field* rent = q.FindField(kind.dailyRent);
      FineRate = fine && !fine->IsNull() ? static_cast<float>(fine->AsFloat()) : 0.0f;
      RentRate = rent && !rent->IsNull() ? static_cast<float>(rent->AsFloat()) : 0.0f;
    }
  }
  const int loans = LoanCount(number);
  Edit10->SetText(QString::number(loans));
  ClearList();
  AcceptedReader = number;
  if (loans == 0) {
    Inform(QStringLiteral("该读者还未借阅") + kind.thing + QStringLiteral("！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  if (ReturnMode() != 1) {
    Edit7->SetFocus();
    return;
  }
  OpenLoans(ADOQuery1, number);
  AddLoans(ADOQuery1);
}

void TReturnDesk::AddLoans(Query& loans) {
  const DeskKind& kind = Kind();
  const QDate today = platform::clock::Today();
  filling_ = true;
  for (loans.First(); !loans.Eof(); loans.Next()) {
    const qint64 serial = loans.FieldByName(QStringLiteral("序号"))->AsLargeInt();
    // A loan is listed once, however often its item is scanned.
    bool listed = false;
    for (int i = 0; i < ListView1->Count() && !listed; ++i)
      listed = ListView1->Items(i)->Data().toLongLong() == serial;
    if (listed) continue;
    const QString lent = FieldDateText(loans, "借阅日期");
    const QString due = FieldDateText(loans, "应还日期");
    const LoanCharge charge = ChargeOf(DateOf(lent), DateOf(due), today, RentRate, FineRate);
    const QString title = FieldText(loans, kind.Title());
    const Field* volume = loans.FindField(QStringLiteral("当前本数"));
    QStringList cells{
        FieldText(loans, kind.Number()),
        volume && !volume->IsNull() ? title + QStringLiteral(" ") + volume->AsString() : title,
        FieldText(loans, "分类名称"), FieldMoneyText(loans, kind.Price()),
        FieldText(loans, "出版社名"), lent, due, charge.days,
        platform::text::MoneyText(charge.rentAmount), charge.overdue,
        platform::text::MoneyText(charge.fineAmount), FieldText(loans, kind.Index())};
    if (kind.item == DeskItem::Book) cells.prepend(FieldText(loans, "存放位置"));
    const QString caption = cells.takeFirst();
    TListItem* row = ListView1->AddItem(caption, cells);
    row->SetData(serial);
    row->SetChecked(true);
    charges_.insert(serial, charge);
  }
  filling_ = false;
  ListView1Click();
}

void TReturnDesk::ClearList() {
  ListView1->Clear();
  charges_.clear();
  ListView1Click();
}

void TReturnDesk::ListView1Click() {
  double rent = 0, fine = 0;
  for (int i = 0; i < ListView1->Count(); ++i) {
    TListItem* row = ListView1->Items(i);
    if (!row->Checked()) continue;
    const LoanCharge charge = charges_.value(row->Data().toLongLong());
    rent += charge.rentAmount;
    fine += charge.fineAmount;
  }
  total_ = rent + fine;
  if (!Label9) return;  // a desk that charges nothing shows no money
  Label9->SetCaption(platform::text::MoneyText(rent));
  Label6->SetCaption(platform::text::MoneyText(fine));
  Label15->SetCaption(platform::text::MoneyText(total_));
}

void TReturnDesk::SetTicks(bool on) {
  filling_ = true;
  TickAll(on);
  filling_ = false;
  ListView1Click();
}

void TReturnDesk::FindBorrower(const QString& number) {
  const DeskKind& kind = Kind();
  Query q(&Library());
  if (kind.item == DeskItem::Book) {
    // The book by its number, picked among several, then its loan.
    platform::db::OpenSql(ADOQuery2, QStringLiteral("select * from [书籍资料] where [书籍编号]=?"), {number});
    if (ADOQuery2.IsEmpty()) {
      Warn(QStringLiteral("没有找到该书籍编号！"));
      Edit7->SelectAll();
      Edit7->SetFocus();
      return;
    }
    if (ADOQuery2.RecordCount() > 1 && !PickBook(ADOQuery2, Edit7)) return;
    q.SetSQL(QStringLiteral("select [读者索引] from [书籍借阅清单] where [书籍索引]=?"));
    q.SetParams({ADOQuery2.FieldByName(QStringLiteral("ID"))->AsInteger()});
  } else {
    // The first loan of any row with this number finds its borrower.
    q.SetSQL(QStringLiteral("select [读者索引] from [%1] where [%2] in (select [ID] from [%3] "
                            "where [%4]=?) order by [序号]")
                 .arg(kind.Loans(), kind.Index(), kind.Items(), kind.Number()));
    q.SetParams({number});
  }
  q.Open();
  if (q.IsEmpty()) {
    Warn(kind.self + QStringLiteral("还没有借出！"));
    Edit7->SelectAll();
    Edit7->SetFocus();
    return;
  }
  const QScopedValueRollback borrower(lookingUpBorrower_, true);
  SetReaderFromNumber(q.Fields().front()->AsString());
}

void TReturnDesk::SpeedButton3Click() {
  const DeskKind& kind = Kind();
  const QString number = Edit7->Text().trimmed();
  if (ReturnMode() == 1) {
    FindBorrower(number);
    return;
  }
  // Card first, then each item.
  if (!ReaderGiven()) return;
  // A number typed without its look-up is looked up first, so the rates are that reader's.
  if (Edit1->Text().trimmed() != AcceptedReader) {
    SpeedButton1Click();
    if (AcceptedReader != Edit1->Text().trimmed()) return;
  }
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [%1],[%2] where [%1].[ID]=[%2].[%3] and "
                                  "[读者索引]=? and [%3] in (select [ID] from [%1] where [%4]=?) "
                                  "order by [序号]")
                       .arg(kind.Items(), kind.Loans(), kind.Index(), kind.Number()));
  ADOQuery1.SetParams({AcceptedReader, number});
  ADOQuery1.Open();
  AddLoans(ADOQuery1);
  Edit7->SelectAll();
  Edit7->SetFocus();
}

void TReturnDesk::SpeedButton2Click() {
  if (ListView1->Count() == 0 || total_ == 0) return;
  ReturnTicked(true);
}

void TReturnDesk::BitBtn1Click() { ReturnTicked(false); }

void TReturnDesk::ReturnTicked(bool fromDeposit) {
  const DeskKind& kind = Kind();
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号或") + kind.returnNumber + QStringLiteral("！"));
    Edit1->SetFocus();
    return;
  }
  if (ListView1->Count() == 0) {
    Warn(kind.Say("该读者没有借阅图书！", "该读者没有借阅期刊！", "该读者没有借阅音像资料物品！"));
    Edit1->SetFocus();
    return;
  }
  bool ticked = false;
  for (int i = 0; i < ListView1->Count(); ++i) ticked = ticked || ListView1->Items(i)->Checked();
  if (!ticked) {
    Warn(QStringLiteral("请选中要归还的") + kind.word + QStringLiteral("！"));
    return;
  }
  // The listed loans belong to the reader looked up last.
  if (!SameReader()) return;
  // From the deposit, the rent and fines of the ticked loans are paid by a deduction made in the
  // return's own transaction: no return, no deduction, and a second press finds nothing to pay.
  platform::db::Money owed;
  for (int i = 0; i < ListView1->Count(); ++i)
    if (ListView1->Items(i)->Checked()) {
      const LoanCharge charge = charges_.value(ListView1->Items(i)->Data().toLongLong());
      owed += platform::db::Money::FromDouble(charge.rentAmount) + platform::db::Money::FromDouble(charge.fineAmount);
    }
  if (fromDeposit) {
    if (owed <= platform::db::Money()) return;
    if (const QString refusal = readers::DeductionRefusal(Library(), AcceptedReader, owed); !refusal.isEmpty()) {
      Warn(refusal);
      return;
    }
    if (!AskMoneyYesNo(QStringLiteral("是否确定从读者押金中扣除租金罚款%1，并归还选中的%2？")
                      .arg(platform::text::MoneyText(owed.ToDouble()), kind.word),
                  MB_ICONEXCLAMATION))
      return;
  }
  const bool tie = fromDeposit && platform::db::HasColumn(Library(), kind.Returns(), QStringLiteral("押金序号"));
  const bool perCopy = OneToOneMode() == 1;
  const QDateTime today(platform::clock::Today(), QTime(0, 0));
  const Outcome returned = Transact([&](platform::db::Connection& db) -> QString {
    // Each statement is a round trip to a server that other desks wait on: the loans end in one
    // delete when all are still there, the history gets its rows in one insert, and the copies
    // go back on the shelf in one update.
    QList<int> ticked;  // rows of the list
    for (int i = 0; i < ListView1->Count(); ++i)
      if (ListView1->Items(i)->Checked()) ticked << i;
    const QString loan = QStringLiteral("[序号]=? and [%1]=?").arg(kind.Index());
    QStringList listed;
    QVariantList loanKeys;
    for (int i : ticked) {
      TListItem* row = ListView1->Items(i);
      listed << loan;
      loanKeys << row->Data() << Cell(row, kId).toInt();
    }
    // Exactly the listed loans; all of them or none, and then one by one, which names the loan
    // that was returned elsewhere meanwhile.
    const QString those = QStringLiteral("[读者索引]=? and (%1)").arg(listed.join(QStringLiteral(" or ")));
    const QVariantList theirKeys = QVariantList{AcceptedReader} + loanKeys;
    const bool allEnded =
        ticked.size() > 1 &&
        db.Execute(QStringLiteral("delete from [%1] where %2 and (select count(*) from [%1] where %2)=%3")
                       .arg(kind.Loans(), those)
                       .arg(ticked.size()),
                   theirKeys + theirKeys) == ticked.size();
    QStringList columns{QStringLiteral("[读者索引]"), QStringLiteral("[%1]").arg(kind.Index()),
                        QStringLiteral("[借阅日期]"), QStringLiteral("[归还日期]"), QStringLiteral("[借出天数]")};
    if (kind.TypeLimits())
      columns << QStringLiteral("[租金金额]") << QStringLiteral("[超期天数]") << QStringLiteral("[罚款金额]");
    columns << QStringLiteral("[操作员]");
    qint64 deduction = 0;
    if (fromDeposit) {
      readers::DepositMovement paid;
      paid.readerNumber = AcceptedReader;
      paid.readerName = Edit2 ? Edit2->Text() : ComboBox1->Text();
      paid.readerType = Edit4->Text();
      paid.amount = -owed;
      paid.memo = kind.word + QStringLiteral("租金罚款");
      paid.paid = readers::PaidByReturn();
      if (QString refusal = readers::BookDepositChange(db, paid, &deduction); !refusal.isEmpty()) return refusal;
      // Each return row says it was paid from the deposit, and by which deduction.
      if (tie) columns << QStringLiteral("[收款日期]") << QStringLiteral("[收款方式]") << QStringLiteral("[押金序号]");
    }
    QVariantList history;  // the history's new rows, value after value
    QStringList shelved;  // parameter marks of the copies going back
    QVariantList shelvedIds;
    for (int i : ticked) {
      TListItem* row = ListView1->Items(i);
      const int id = Cell(row, kId).toInt();
      if (!allEnded && db.Execute(QStringLiteral("delete from [%1] where [读者索引]=? and %2").arg(kind.Loans(), loan),
                                  {AcceptedReader, row->Data(), id}) != 1) {
        ListView1->SetItemIndex(i);
        return Cell(row, kNumber) + QStringLiteral("：") + kind.self + QStringLiteral("还没有借出！");
      }
      const QDate lent = DateOf(Cell(row, kLent));
      const QString days = Cell(row, kDays);
      history << AcceptedReader << id << (lent.isValid() ? QVariant(QDateTime(lent, QTime(0, 0))) : QVariant())
              << today << (days.isEmpty() ? QVariant() : QVariant(days.toLongLong()));
      if (kind.TypeLimits()) {
        // The amounts as numbers, not as the list shows them.
        const LoanCharge charge = charges_.value(row->Data().toLongLong());
        history << charge.rent << charge.overdue << charge.fine;
      }
      history << OperatorName();
      if (tie) history << today << QStringLiteral("押金") << deduction;
      // A counted item goes up once for each listed loan; copies go back on the shelf together.
      if (perCopy) {
        shelved << QStringLiteral("?");
        shelvedIds << id;
      } else {
        db.Execute(QStringLiteral("update [%1] set [%2]=[%2]+1 where [ID]=?").arg(kind.Items(), kind.copiesLeft), {id});
      }
    }
    const QString marks = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    db.Execute(QStringLiteral("insert into [%1] (%2) values %3")
                   .arg(kind.Returns(), columns.join(u','), QStringList(ticked.size(), marks).join(u',')),
               history);
    if (!shelved.isEmpty())
      db.Execute(QStringLiteral("update [%1] set [在馆状态]='在馆' where [ID] in (%2)").arg(kind.Items(), shelved.join(u',')),
                 shelvedIds);
    return QString();
  }, fromDeposit ? kind.word + QStringLiteral("归还成功！已从押金中扣除租金罚款%1。").arg(platform::text::MoneyText(owed.ToDouble()))
                 : kind.word + QStringLiteral("归还成功！"),
     [this](TListItem* row) { return Cell(row, kId).toInt(); });
  // Saved, or perhaps saved: nothing stays on the desk for a second press.
  if (returned != Outcome::NotSaved) BitBtn3Click();
}

}  // namespace circulation::desks
