/*
 * Takes an item out of the collection in one chain: lock its row, check again that it may leave,
 * copy it to the archive, end its loans and delete it. A window first collects the refusal text,
 * the loan serials and the owing notes for its question, then passes those serials to
 * WithdrawItem, which compares them with the loans found under the lock. The ClosedLoan list that
 * comes back feeds OwedNotes. Nothing here begins or commits a transaction, so a thrown DbError
 * leaves the rollback to the caller.
 */
#include "shell/ItemWithdrawal.h"

#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "shell/Income.h"
#include "shell/Session.h"

namespace shell {

namespace {

// Every kind but Book maps to the periodical archive, so an audio-visual item must not get here;
// WithdrawItem skips archiving for it.
QString ArchiveOf(ItemKind kind) {
  return kind == ItemKind::Book ? QStringLiteral("书籍注销") : QStringLiteral("期刊注销");
}

// The archive row: the item's columns the archive also has, then the withdrawal's own.
void ArchiveItemRow(platform::db::Connection& db, ItemKind kind, qint64 id, const WithdrawalNote& note) {
  platform::db::Query item(&db);
  platform::db::OpenSql(item, QStringLiteral("select * from [%1] where [ID]=?").arg(TablesOf(kind).items), {id});
  platform::db::Query archive(&db);
  // This opens the archive for its column list and for appending, not to read earlier withdrawals.
  platform::db::OpenSql(archive, QStringLiteral("select * from [%1] where [ID]=0").arg(ArchiveOf(kind)));
  archive.Append();
  for (const platform::db::Field* field : item.Fields()) {
    const QString name = field->FieldName();
    // The item's ID must not overwrite the archive row's own; it goes to 原ID below. 选中 is only the
    // list's selection mark.
    if (name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 || name == QStringLiteral("选中")) continue;
    // A column the archive lacks is dropped silently.
    if (platform::db::Field* target = archive.FindField(name)) target->SetValue(field->Value());
  }
  archive.FieldByName(QStringLiteral("注销日期"))->SetValue(note.date.isValid() ? note.date : platform::clock::Today());
  archive.FieldByName(QStringLiteral("注销原因"))->SetAsString(note.reason);
  // An empty remark leaves the item's own 备注, copied by the loop above, in place.
  if (platform::db::Field* remark = archive.FindField(QStringLiteral("备注")); remark && !note.remark.isEmpty())
    remark->SetAsString(note.remark);
  archive.FieldByName(QStringLiteral("操作员"))->SetAsString(OperatorName());
  // The ID goes with it: its history still finds it, and a restore gives it back.
  if (platform::db::Field* was = archive.FindField(QStringLiteral("原ID"))) was->SetValue(id);
  archive.Post();
}

LoansSeen SerialsOf(platform::db::Connection& db, const QString& sql, const QVariantList& params) {
  platform::db::Query loans(&db);
  platform::db::OpenSql(loans, sql, params);
  LoansSeen serials;
  for (loans.First(); !loans.Eof(); loans.Next()) serials.insert(loans.Fields().front()->AsLargeInt());
  return serials;
}

// The upgrade refusal when a loan of the kind matches `which` (a condition on its item column).
QString RefusalWhenLent(platform::db::Connection& db, ItemKind kind, const QString& which, const QVariantList& params) {
  const ItemTables& t = TablesOf(kind);
  if (!t.charges) return {};  // an audio-visual loan leaves nothing owed
  // The loans are counted only when the database has not been upgraded, so the usual case costs no
  // loan query.
  QString refusal = MoneyUpgradeRefusal(db);
  if (refusal.isEmpty()) return {};
  platform::db::Query loans(&db);
  // `which` follows the column name directly: "=?" gives [column]=? for one item, and the " in
  // (...)" form covers the marked ones.
  platform::db::OpenSql(loans, QStringLiteral("select count(*) from [%1] where [%2]%3").arg(t.loans, t.index, which),
                        params);
  return loans.IsEmpty() || loans.Fields().front()->AsInteger() == 0 ? QString() : refusal;
}

}  // namespace

QString WithdrawalRefusal(platform::db::Connection& db, ItemKind kind, qint64 id) {
  return RefusalWhenLent(db, kind, QStringLiteral("=?"), {id});
}

QString MarkedWithdrawalRefusal(platform::db::Connection& db, ItemKind kind) {
  return RefusalWhenLent(db, kind,
                         QStringLiteral(" in (select [ID] from [%1] where [选中]=%2)")
                             .arg(TablesOf(kind).items, db.BoolLiteral(true)),
                         {});
}

LoansSeen LoansOfItem(platform::db::Connection& db, ItemKind kind, qint64 id) {
  const ItemTables& t = TablesOf(kind);
  return SerialsOf(db, QStringLiteral("select [序号] from [%1] where [%2]=?").arg(t.loans, t.index), {id});
}

LoansSeen LoansOfMarkedItems(platform::db::Connection& db, ItemKind kind) {
  const ItemTables& t = TablesOf(kind);
  return SerialsOf(db,
                   QStringLiteral("select [序号] from [%1] where [%2] in (select [ID] from [%3] where [选中]=%4)")
                       .arg(t.loans, t.index, t.items, db.BoolLiteral(true)),
                   {});
}

QString NewLoanRefusal(ItemKind kind) {
  const QString noun = kind == ItemKind::Book         ? QStringLiteral("书")
                       : kind == ItemKind::Periodical ? QStringLiteral("期刊")
                                                      : QStringLiteral("音像");
  return QStringLiteral("此%1已经被借出，请重新查询！").arg(noun);
}

bool HoldItemRow(platform::db::Connection& db, ItemKind kind, qint64 id) {
  platform::db::Query there(&db);
  // The for update clause takes the row lock; it is left out on Access, whose SQL has no such
  // clause.
  platform::db::OpenSql(there,
                        QStringLiteral("select [ID] from [%1] where [ID]=?%2")
                            .arg(TablesOf(kind).items, db.IsAccess() ? QString() : QStringLiteral(" for update")),
                        {id});
  return !there.IsEmpty();
}

std::vector<ClosedLoan> WithdrawItem(platform::db::Connection& db, ItemKind kind, qint64 id, const WithdrawalNote& note,
                                     const LoansSeen& seen) {
  const ItemTables& t = TablesOf(kind);
  // A lend holds the row as well: with it held, the loans read below are all there will be.
  if (!HoldItemRow(db, kind, id)) return {};
  if (const QString refusal = WithdrawalRefusal(db, kind, id); !refusal.isEmpty()) throw platform::db::DbError(refusal);
  // With seen = {7, 8}, finding {8} now passes, since a loan returned meanwhile needs no consent,
  // while {8, 9} throws because of 9.
  for (const qint64 loan : LoansOfItem(db, kind, id))
    if (!seen.contains(loan)) throw platform::db::DbError(NewLoanRefusal(kind));
  // Copying must precede the delete below, as ArchiveItemRow reads the row from the items table.
  if (kind != ItemKind::AudioVisual) ArchiveItemRow(db, kind, id, note);
  std::vector<ClosedLoan> closed = EndLoansOfItem(db, kind, id, LoanEnd::Withdrawal);
  db.Execute(QStringLiteral("delete from [%1] where [ID]=?").arg(t.items), {id});
  return closed;
}

namespace {

// "\n读者【R1】超期3天，应交￥1.50，" + `then` for each loan that leaves a charge owed.
QString OwedLines(const std::vector<ClosedLoan>& loans, const QString& then) {
  QString notes;
  for (const ClosedLoan& loan : loans) {
    const double owed = loan.charge.fineAmount + loan.charge.rentAmount;
    if (owed <= 0) continue;
    bool late = false;
    // overdue is text: "3" parses and gives the 超期3天 part, while text that is no number leaves
    // late false and the line names only the amount.
    loan.charge.overdue.toInt(&late);
    notes += QStringLiteral("\n读者【%1】").arg(loan.reader) +
             (late ? QStringLiteral("超期%1天，").arg(loan.charge.overdue) : QString()) +
             QStringLiteral("应交%1，").arg(platform::text::MoneyText(owed)) + then;
  }
  return notes;
}

}  // namespace

QString OwedNotes(const std::vector<ClosedLoan>& closed) {
  return OwedLines(closed, QStringLiteral("已记为读者欠款，读者到借还台时收取。"));
}

QString OwingNotes(platform::db::Connection& db, ItemKind kind, const LoansSeen& loans) {
  if (!TablesOf(kind).charges) return {};
  // A serial for which ChargeToday returns nothing is skipped, so the question lists just the
  // loans that still yield a charge.
  std::vector<ClosedLoan> charged;
  for (const qint64 serial : loans)
    if (std::optional<ClosedLoan> loan = ChargeToday(db, kind, serial)) charged.push_back(std::move(*loan));
  return OwedLines(charged, QStringLiteral("将记为读者欠款。"));
}

}  // namespace shell
