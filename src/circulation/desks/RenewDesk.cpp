#include "circulation/desks/RenewDesk.h"

#include <QStyle>

#include "platform/ui/Build.h"
#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"
#include "shell/LoanRules.h"

namespace circulation::desks {

using namespace platform::ui;
using platform::db::Field;
using platform::db::Query;

namespace {

// Sub-item positions of a list row (the caption is 书籍编号).
enum { kRenewTitle, kRenewKind, kRenewPrice, kRenewPublisher, kRenewDue, kRenewId, kRenewLent, kRenewAllowed, kRenewDone };

}  // namespace

TRenewDesk::TRenewDesk(const DeskKind& kind)
    : TLoanListDesk(kind, kind.Say("frmbookxulend", "frmqikanxulend"), QStringLiteral("续借"),
                    kind.Say("SpeedButton2", "SpeedButton3"), false) {
  Edit5 = AddEdit(GroupBox1, QStringLiteral("Edit5"), QStringLiteral("可借数量"), 10, 90, 44, 60);
  Edit6 = AddEdit(GroupBox1, QStringLiteral("Edit6"), QStringLiteral("可借天数"), 122, 90, 44, 60);
  Edit10 = AddEdit(GroupBox1, QStringLiteral("Edit10"), QStringLiteral("已借数量"), 234, 90, 44, 60);
  Edit12 = AddEdit(GroupBox1, QStringLiteral("Edit12"), QStringLiteral("允许续借"), 346, 90, 44, 60);
  auto* times = new TLabel(GroupBox1, QStringLiteral("次"));
  times->SetBounds(452, 94, 16, 18);
  Edit7 = AddEdit(GroupBox1, QStringLiteral("Edit7"), QStringLiteral("允许续借"), 474, 90, 44, 60);
  auto* days = new TLabel(GroupBox1, QStringLiteral("天"));
  days->SetBounds(580, 94, 16, 18);
  AddPhoto();

  for (TEdit* e : {Edit5, Edit6, Edit7, Edit10, Edit12}) {
    e->SetReadOnly(true);
    MarkEntry(e, e == Edit10 ? Qt::red : Qt::blue, true);
  }

  AddLoanList(224);
  AddColumns({{kind.Number(), 110}, {kind.Title(), 190}, {kind.Kind(), 90}, {kind.Price(), 70},
              {QStringLiteral("出版社"), 110}, {QStringLiteral("应还日期"), 86}, {QStringLiteral("ID"), 0},
              {QStringLiteral("借阅日期"), 86}, {QStringLiteral("允许续借"), 64},
              {QStringLiteral("已经续借"), 64}});

  AddCommandRow();
  FinishDesk();
}

void TRenewDesk::BitBtn3Click() {
  ListView1->Clear();
  ClearDesk({Edit5, Edit6, Edit7, Edit10, Edit12});
}

void TRenewDesk::SpeedButton1Click() {
  const std::optional<ReaderInfo> reader = ShowReader(true);
  if (!reader) return;
  const DeskKind& kind = Kind();
  const QString number = Edit1->Text().trimmed();
  // The list belongs to this reader from now on, even when it stays empty.
  ListView1->Clear();
  Edit10->Clear();
  AcceptedReader = number;

  Query q(&Library());
  OpenReaderType(q, reader->type);
  if (q.IsEmpty() || FieldText(q, "无限制") == QStringLiteral("是")) {
    for (TEdit* e : {Edit5, Edit6, Edit7, Edit12}) e->SetText(QStringLiteral("1000"));
    if (q.IsEmpty()) return;  // a reader without a type lists no loans
  } else {
    Edit5->SetText(FieldText(q, kind.limitCount));
    Edit6->SetText(FieldText(q, kind.limitDays));
    Edit7->SetText(FieldText(q, kind.renewDays));
    Edit12->SetText(FieldText(q, kind.renewals));
  }

  OpenLoans(ADOQuery1, number);
  Edit10->SetText(QString::number(LoanCount(number)));
  for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
    const QString title = FieldText(ADOQuery1, kind.Title());
    const Field* volume = ADOQuery1.FindField(QStringLiteral("当前本数"));
    const Field* allowed = ADOQuery1.FindField(QStringLiteral("允许续借"));
    const Field* done = ADOQuery1.FindField(QStringLiteral("已经续借"));
    TListItem* row = ListView1->AddItem(
        FieldText(ADOQuery1, kind.Number()),
        {volume && !volume->IsNull() ? title + QStringLiteral(" ") + volume->AsString() : title,
         FieldText(ADOQuery1, "分类名称"), FieldMoneyText(ADOQuery1, kind.Price()),
         FieldText(ADOQuery1, "出版社名"), FieldDateText(ADOQuery1, "应还日期"),
         FieldText(ADOQuery1, "ID"), FieldDateText(ADOQuery1, "借阅日期"),
         allowed && !allowed->IsNull() ? allowed->AsString() : QStringLiteral("1"),
         done && !done->IsNull() ? done->AsString() : QStringLiteral("0")});
    row->SetData(ADOQuery1.FieldByName(QStringLiteral("序号"))->AsLargeInt());
  }
}

void TRenewDesk::BitBtn1Click() {
  const DeskKind& kind = Kind();
  if (!ReaderGiven()) return;
  if (ListView1->Count() == 0) {
    Warn(kind.Say("该读者没有续借图书信息！", "该读者没有续借期刊信息！"));
    Edit1->SetFocus();
    return;
  }
  // Loans at their renewal limit are not renewed.
  bool any = false;
  for (int i = 0; i < ListView1->Count(); ++i) {
    TListItem* row = ListView1->Items(i);
    const QStringList sub = row->SubItems();
    if (row->Checked() && IntOf(sub.value(kRenewDone)) >= IntOf(sub.value(kRenewAllowed)))
      row->SetChecked(false);
    any = any || row->Checked();
  }
  if (!any) {
    Warn(kind.Say("请选中要续借的书籍！达到续借次数的书籍将不能续借！",
                   "请选中要续借的期刊！达到续借次数的期刊将不能续借！"));
    return;
  }
  if (!SameReader()) return;
  const QDate today = platform::clock::Today();
  // An overdue loan owes a fine: renewing it would wipe the fine, so it is returned first.
  for (int i = 0; i < ListView1->Count(); ++i) {
    TListItem* row = ListView1->Items(i);
    const QDate listedDue = QDate::fromString(row->SubItems().value(kRenewDue), Qt::ISODate);
    if (row->Checked() && listedDue.isValid() && listedDue < today) {
      ListView1->SetItemIndex(i);
      Warn(kind.Say("此书已超期，请先归还并缴纳罚款！", "此期刊已超期，请先归还并缴纳罚款！"));
      return;
    }
  }
  // A renewal that would not move the due date later is refused, not spent for nothing.
  const int renewalDays = IntOf(Edit7->Text());
  for (int i = 0; i < ListView1->Count(); ++i) {
    TListItem* row = ListView1->Items(i);
    const QDate listedDue = QDate::fromString(row->SubItems().value(kRenewDue), Qt::ISODate);
    if (row->Checked() && !shell::RenewedDue(listedDue, today, renewalDays)) {
      ListView1->SetItemIndex(i);
      Warn(row->Caption() + QStringLiteral("：续借不会推迟应还日期（") + row->SubItems().value(kRenewDue) +
           QStringLiteral("），没有续借！"));
      return;
    }
  }
  const Outcome renewed = Transact([&](platform::db::Connection& db) -> QString {
    for (int i = 0; i < ListView1->Count(); ++i) {
      TListItem* row = ListView1->Items(i);
      if (!row->Checked()) continue;
      // Bound as a date so a renewed loan is stored like a new one (date text, no time). The
      // lend date stays: rent is owed for every day the item was out.
      const QDate due = today.addDays(renewalDays);
      // Exactly the listed loan, still due as listed (not overdue, not yet as late as the
      // renewal makes it) and below its limit: another desk may have returned or renewed it
      // since it was listed.
      if (db.Execute(QStringLiteral(
                         "update [%1] set [应还日期]=?,"
                         "[已经续借]=coalesce([已经续借],0)+1 where [序号]=? and [读者索引]=? "
                         "and [%2]=? and [应还日期]>=? and [应还日期]<? "
                         "and coalesce([已经续借],0)<coalesce([允许续借],1)")
                         .arg(kind.Loans(), kind.Index()),
                     {due, row->Data(), AcceptedReader,
                      row->SubItems().value(kRenewId).toInt(), today, due}) != 1) {
        ListView1->SetItemIndex(i);
        return row->Caption() + QStringLiteral("：借阅信息已经改变，请重新查询读者！");
      }
    }
    return QString();
  }, kind.word + QStringLiteral("续借成功！"), [](TListItem* row) { return row->SubItems().value(kRenewId).toInt(); });
  // Saved, or perhaps saved: nothing stays on the desk for a second press.
  if (renewed != Outcome::NotSaved) BitBtn3Click();
}

}  // namespace circulation::desks
