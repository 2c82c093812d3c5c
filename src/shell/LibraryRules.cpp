#include "shell/LibraryRules.h"

#include <QMap>
#include <exception>
#include <map>

#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "shell/Income.h"
#include "shell/LoanRules.h"
#include "shell/WholeNumber.h"
#include "shell/Session.h"
#include "shell/schema/Migrator.h"

namespace shell {

using platform::db::Query;

const ItemTables& TablesOf(ItemKind kind) {
  static const ItemTables book{QStringLiteral("书籍资料"), QStringLiteral("书籍编号"), QStringLiteral("书籍名称"),
                               QStringLiteral("书籍借阅清单"),
                               QStringLiteral("书籍归还清单"), QStringLiteral("书籍索引"), true,
                               QStringLiteral("书籍价格")};
  static const ItemTables periodical{QStringLiteral("期刊资料"), QStringLiteral("期刊编号"),
                                     QStringLiteral("期刊名称"), QStringLiteral("期刊借阅清单"), QStringLiteral("期刊归还清单"),
                                     QStringLiteral("期刊索引"), true, QStringLiteral("期刊价格")};
  static const ItemTables av{QStringLiteral("音像制品"), QStringLiteral("编号"), QStringLiteral("名称"),
                             QStringLiteral("音像借阅清单"),
                             QStringLiteral("音像归还清单"), QStringLiteral("音像索引"), false, QStringLiteral("价格")};
  switch (kind) {
    case ItemKind::Periodical: return periodical;
    case ItemKind::AudioVisual: return av;
    case ItemKind::Book: break;
  }
  return book;
}

bool ReaderTypeExists(platform::db::Connection& db, const QString& type) {
  Query q(&db);
  q.SetSQL(QStringLiteral("select count(*) from [读者类型] where [类型名称]=?"));
  q.SetParams({type});
  q.Open();
  return !type.isEmpty() && !q.IsEmpty() && q.Fields().front()->AsInteger() > 0;
}

bool AccessionNumberTaken(platform::db::Connection& db, ItemKind kind, const QString& number, qint64 exceptId) {
  const ItemTables& t = TablesOf(kind);
  Query q(&db);
  q.SetSQL(QStringLiteral("select count(*) from [%1] where [%2]=? and [ID]<>?").arg(t.items, t.number));
  q.SetParams({number, exceptId});
  q.Open();
  return !q.IsEmpty() && q.Fields().front()->AsInteger() > 0;
}

QSet<QString> StoredAccessionNumbers(platform::db::Connection& db, ItemKind kind) {
  const ItemTables& t = TablesOf(kind);
  QSet<QString> stored;
  Query q(&db);
  q.SetSQL(QStringLiteral("select [%1] from [%2] where [%1] is not null").arg(t.number, t.items));
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) stored.insert(q.Fields().front()->AsString());
  return stored;
}

int CloseLoansOfItem(platform::db::Connection& db, ItemKind kind, qint64 id) {
  return static_cast<int>(EndLoansOfItem(db, kind, id, LoanEnd::Withdrawal).size());
}

}  // namespace shell

// ---- Reader types and the deposit right ----

namespace shell {

int ReadersOfType(platform::db::Connection& db, const QString& type) {
  Query q(&db);
  q.SetSQL(QStringLiteral("select count(*) from [读者资料] where [读者类型]=?"));
  q.SetParams({type});
  q.Open();
  return q.IsEmpty() ? 0 : static_cast<int>(q.Fields().front()->AsInteger());
}

QString ReaderTypeDeleteRefusal(platform::db::Connection& db, const QString& type) {
  const int readers = ReadersOfType(db, type);
  if (readers == 0) return {};
  return QStringLiteral("读者类型【%1】还有%2位读者在使用，不能删除！\n请先在读者资料中修改这些读者的读者类型。")
      .arg(type)
      .arg(readers);
}

QString ReaderTypeNameRefusal(platform::db::Connection& db, const QString& name, const QString& self) {
  if (name == self || !ReaderTypeExists(db, name)) return {};
  return QStringLiteral("读者类型【%1】已经存在，请输入其他的类型名称！").arg(name);
}

bool ReaderTypeMoneyColumn(const QString& column) {
  return column.endsWith(QStringLiteral("租金")) || column.endsWith(QStringLiteral("罚款"));
}

QString ReaderTypeCountRefusal(const QString& text, const QString& what) {
  // An empty box leaves the limit unset, as a type stored before the column was added has it.
  if (text.trimmed().isEmpty()) return {};
  qint64 value = 0;
  return ReadWholeNumber(text, what, &value);
}

int CarryReaderTypeRename(platform::db::Connection& db, const QString& oldName, const QString& newName) {
  if (oldName == newName) return 0;
  return static_cast<int>(
      db.Execute(QStringLiteral("update [读者资料] set [读者类型]=? where [读者类型]=?"), {newName, oldName}));
}

QString LendingTypeRefusal(platform::db::Connection& db, const QString& type) {
  if (ReaderTypeExists(db, type)) return {};
  return QStringLiteral("该读者的读者类型【%1】不存在，不能借阅！\n请先在读者类型设置中添加此类型，或修改读者资料。")
      .arg(type);
}

namespace {

// Whether the operator's row of 管理员 grants the right in `column`. Before any login there is
// no operator to ask; a NULL right reads as granted, as the menus read it.
bool OperatorHolds(platform::db::Connection& db, const QString& column) {
  const QString name = OperatorName();
  if (name.isEmpty()) return true;
  Query q(&db);
  q.SetSQL(QStringLiteral("select [%1] from [管理员] where [用户名]=?").arg(column));
  q.SetParams({name});
  q.Open();
  if (q.IsEmpty()) return false;
  const platform::db::Field* right = q.Fields().front();
  if (right->IsNull()) return true;
  try {
    return right->AsBoolean();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool OperatorMayMoveDeposits(platform::db::Connection& db) { return OperatorHolds(db, QStringLiteral("读者续费")); }

QString DepositRightRefusal() { return QStringLiteral("您没有充扣押金的权限，不能修改读者押金！"); }

}  // namespace shell

// ---- The reader number and what is kept under it ----

namespace shell {

const std::vector<ReaderKeyedTable>& ReaderNumberTables() {
  static const std::vector<ReaderKeyedTable> tables = {
      {"书籍借阅清单", "读者索引"}, {"书籍归还清单", "读者索引"}, {"期刊借阅清单", "读者索引"},
      {"期刊归还清单", "读者索引"}, {"音像借阅清单", "读者索引"}, {"音像归还清单", "读者索引"},
      {"读者充押金", "读者编号"},   {"丢失罚款", "读者编号"},     {"读者预定", "读者编号"},
      {"申请归还", "读者编号"},     {"书籍发放", "读者编号"},     {"我的收藏", "读者编号"},
      {"我的借书车", "读者编号"},   {"我的评论", "读者编号"}, {"罚款修改记录", "读者编号"},
      {"收入更正", "读者编号"}};
  return tables;
}

int64_t CarryReaderNumber(platform::db::Connection& db, const QString& oldNumber, const QString& newNumber) {
  if (oldNumber == newNumber) return 0;
  int64_t moved = 0;
  schema::Migrator catalogue(db);
  for (const ReaderKeyedTable& t : ReaderNumberTables()) {
    // A database not yet upgraded lacks the later tables: there is nothing of his in them.
    if (!catalogue.HasTable(QString::fromUtf8(t.table))) continue;
    moved += db.Execute(QStringLiteral("update [%1] set [%2]=? where [%2]=?")
                            .arg(QString::fromUtf8(t.table), QString::fromUtf8(t.column)),
                        {newNumber, oldNumber});
  }
  return moved;
}

QString OpenLoanKind(platform::db::Connection& db, const QString& number) {
  for (ItemKind kind : {ItemKind::Book, ItemKind::Periodical, ItemKind::AudioVisual}) {
    Query q(&db);
    q.SetSQL(QStringLiteral("select count(*) from [%1] where [读者索引]=?").arg(TablesOf(kind).loans));
    q.SetParams({number});
    q.Open();
    if (q.Fields().front()->AsInteger() > 0)
      return kind == ItemKind::Book ? QStringLiteral("书籍")
             : kind == ItemKind::Periodical ? QStringLiteral("期刊")
                                            : QStringLiteral("音像制品");
  }
  return {};
}

QString ReaderDeleteRefusal(platform::db::Connection& db, const QString& number) {
  const QString kind = OpenLoanKind(db, number);
  if (!kind.isEmpty()) return QStringLiteral("此读者有") + kind + QStringLiteral("未归还，不能删除！");
  if (QString owed = OwedRefusal(db, number, QStringLiteral("删除")); !owed.isEmpty()) return owed;
  Query q(&db);
  q.SetSQL(QStringLiteral("select [押金金额] from [读者资料] where [读者编号]=?"));
  q.SetParams({number});
  q.Open();
  if (q.IsEmpty() || q.Fields().front()->IsNull()) return {};
  const platform::db::Money balance = q.Fields().front()->AsMoney();
  if (balance == platform::db::Money()) return {};
  // A plain delete would take the money out of the books: only the card return refunds it.
  return QStringLiteral("此读者还有押金余额%1，不能删除！\n请在【读者退卡】中办理退卡，退还押金后自动删除读者资料。")
      .arg(platform::text::MoneyText(balance.ToDouble()));
}

QString ReaderRemovableCondition(platform::db::Connection& db) {
  QString condition = QStringLiteral(
      "not exists (select 1 from [书籍借阅清单] where [读者索引]=[读者资料].[读者编号])"
      " and not exists (select 1 from [期刊借阅清单] where [读者索引]=[读者资料].[读者编号])"
      " and not exists (select 1 from [音像借阅清单] where [读者索引]=[读者资料].[读者编号])"
      " and abs(coalesce([押金金额],0))<0.00005");
  // A charge owed stays with a reader who is still there to pay it.
  for (const ItemKind kind : {ItemKind::Book, ItemKind::Periodical}) {
    const QString returns = TablesOf(kind).returns;
    if (platform::db::HasColumn(db, returns, QStringLiteral("收款日期")))
      condition += QStringLiteral(" and not exists (select 1 from [%1] where [读者索引]=[读者资料].[读者编号] and %2)")
                       .arg(returns, OwedCondition());
  }
  return condition;
}

QString CardReturnRefusal(platform::db::Connection& db, const QString& number) {
  const QString kind = OpenLoanKind(db, number);
  if (!kind.isEmpty()) return QStringLiteral("此读者有") + kind + QStringLiteral("未归还，不能退卡！");
  return OwedRefusal(db, number, QStringLiteral("退卡"));
}

}  // namespace shell

// ---- Loss fines and charges owed ----

namespace shell {

bool OperatorMayFineLosses(platform::db::Connection& db) { return OperatorHolds(db, QStringLiteral("丢失罚款")); }

QString LossFineRightRefusal() { return QStringLiteral("您没有丢失罚款的权限，不能记录丢失罚款！"); }

QString OwedRefusal(platform::db::Connection& db, const QString& reader, const QString& act) {
  const platform::db::Money owed = OwedTotal(OwedCharges(db, reader));
  if (owed <= platform::db::Money()) return {};
  return QStringLiteral("此读者尚有欠款%1未交，不能%2！\n请在借还台查到此读者时收取欠款。")
      .arg(platform::text::MoneyText(owed.ToDouble()), act);
}

QString OwedCondition() {
  return QStringLiteral("coalesce([归还方式],'')<>'' and [收款日期] is null and "
                        "coalesce([罚款金额],0)+coalesce([租金金额],0)>0");
}

std::vector<OwedCharge> OwedCharges(platform::db::Connection& db, const QString& reader) {
  std::vector<OwedCharge> owed;
  for (const ItemKind kind : {ItemKind::Book, ItemKind::Periodical}) {
    const ItemTables& t = TablesOf(kind);
    if (!platform::db::HasColumn(db, t.returns, QStringLiteral("收款日期"))) continue;
    const QString archive = kind == ItemKind::Book ? QStringLiteral("书籍注销") : QStringLiteral("期刊注销");
    // The title of a withdrawn item is found in its withdrawal record (原ID comes with 收款日期,
    // in one upgrade step).
    const QString archived = QStringLiteral("(select max(z.[%1]) from [%2] z where z.[原ID]=h.[%3])")
                                 .arg(t.title, archive, t.index);
    Query q(&db);
    // The fine and the rent as their own columns, each read as the money it is.
    q.SetSQL(QStringLiteral("select h.[序号],h.[归还方式],h.[罚款金额],"
                            "coalesce((select max(b.[%1]) from [%2] b where b.[ID]=h.[%3]),%4),h.[%3],h.[租金金额] "
                            "from [%5] h where h.[读者索引]=? and %6 order by h.[序号]")
                 .arg(t.title, t.items, t.index, archived, t.returns, OwedCondition()));
    q.SetParams({reader});
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const auto& f = q.Fields();
      // An item gone without a withdrawal record that names it (withdrawn before 原ID was kept) is
      // named by the ID its loans knew.
      const QString title = f[3]->IsNull() || f[3]->AsString().isEmpty()
                                ? (kind == ItemKind::Book ? QStringLiteral("书籍ID ") : QStringLiteral("期刊ID ")) +
                                      f[4]->AsString()
                                : f[3]->AsString();
      const auto money = [](const platform::db::Field* m) { return m->IsNull() ? platform::db::Money() : m->AsMoney(); };
      owed.push_back({kind, f[0]->AsLargeInt(), title, f[1]->AsString(), money(f[2]) + money(f[5])});
    }
  }
  return owed;
}

platform::db::Money OwedTotal(const std::vector<OwedCharge>& owed) {
  platform::db::Money total;
  for (const OwedCharge& c : owed) total += c.amount;
  return total;
}

int MarkChargesTaken(platform::db::Connection& db, const std::vector<OwedCharge>& charges, const QString& how) {
  int marked = 0;
  // Who took it, where the database keeps that yet (an upgrade adds the column): asked once a history.
  std::map<ItemKind, bool> takers;
  for (const OwedCharge& c : charges) {
    const QString returns = TablesOf(c.kind).returns;
    const auto probed = takers.try_emplace(c.kind, false);
    if (probed.second) probed.first->second = platform::db::HasColumn(db, returns, QStringLiteral("收款操作员"));
    const bool taker = probed.first->second;
    QVariantList values{platform::clock::Today(), how};
    if (taker) values << OperatorName();
    values << c.serial;
    marked += static_cast<int>(db.Execute(
        QStringLiteral("update [%1] set [收款日期]=?,[收款方式]=?%2 where [序号]=? and %3")
            .arg(returns, taker ? QStringLiteral(",[收款操作员]=?") : QString(), OwedCondition()),
        values));
  }
  return marked;
}

namespace {

// The money the rows of `kind` under `where` carry, by the day it was taken (a return at the desk
// on its return day, an owed charge on the day a desk took it): kept as each day's total, so the
// days read the same once the rows are gone.
void KeepCleanedTakings(platform::db::Connection& db, ItemKind kind, const QString& where, const QVariantList& params,
                        bool owes) {
  Query q(&db);
  q.SetSQL(QStringLiteral("select %1,[归还日期],[罚款金额],[租金金额] from [%2] where %3")
               .arg(owes ? QStringLiteral("coalesce([归还方式],''),[收款日期]") : QStringLiteral("'',null"),
                    TablesOf(kind).returns, where));
  q.SetParams(params);
  q.Open();
  QMap<QDate, std::pair<platform::db::Money, platform::db::Money>> days;
  const auto money = [&q](int at) { return q.Fields()[at]->IsNull() ? platform::db::Money() : q.Fields()[at]->AsMoney(); };
  for (q.First(); !q.Eof(); q.Next()) {
    const bool atDesk = q.Fields()[0]->AsString().isEmpty();
    const platform::db::Field* day = q.Fields()[atDesk ? 2 : 1];
    if (day->IsNull()) continue;  // a charge of nothing, never taken
    auto& sums = days[day->AsDate()];
    sums.first += money(3);
    sums.second += money(4);
  }
  const bool book = kind == ItemKind::Book;
  for (auto it = days.cbegin(); it != days.cend(); ++it) {
    KeepIncomeOfCleanedRows(db, book ? IncomeItem::BookFine : IncomeItem::PeriodicalFine, it->first, it.key(),
                            QStringLiteral("旧数据清理"));
    KeepIncomeOfCleanedRows(db, book ? IncomeItem::BookRent : IncomeItem::PeriodicalRent, it->second, it.key(),
                            QStringLiteral("旧数据清理"));
  }
}

}  // namespace

std::vector<KeptCharge> CleanReturnHistory(platform::db::Connection& db, ItemKind kind, const QDate& from,
                                           const QDate& to, const QString& reader) {
  const ItemTables& t = TablesOf(kind);
  // Whole days: a return stored with a time of day still belongs to its date.
  QString range = QStringLiteral("[归还日期]>=? and [归还日期]<?");
  QVariantList params{from.toString(QStringLiteral("yyyy-MM-dd")),
                      to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))};
  if (!reader.isEmpty()) {
    range += QStringLiteral(" and [读者索引]=?");
    params << reader;
  }
  const bool owes = t.charges && platform::db::HasColumn(db, t.returns, QStringLiteral("收款日期"));
  // What goes: neither owed nor paid from a deposit by a deduction that may still be reversed
  // (its charges must be there to be owed again).
  QString goes = range;
  if (owes) goes += QStringLiteral(" and not (") + OwedCondition() + ')';
  if (t.charges && platform::db::HasColumn(db, t.returns, QStringLiteral("押金序号")))
    goes += QStringLiteral(" and not (coalesce([归还方式],'')<>'' and [押金序号] is not null)");
  db.BeginTrans();
  try {
    // Nothing in the history changes between reading what goes and deleting it: a charge taken or
    // a return made in between would leave without its day keeping its money. (The embedded
    // engine's writers already take turns for a whole transaction.)
    if (!db.IsAccess()) db.Execute(QStringLiteral("lock table [%1] in exclusive mode").arg(t.returns));
    if (t.charges) KeepCleanedTakings(db, kind, goes, params, owes);
    db.Execute(QStringLiteral("delete from [%1] where %2").arg(t.returns, goes), params);
  } catch (...) {
    db.RollbackTrans();
    throw;
  }
  db.CommitTrans();  // a failed commit rolls back itself
  std::vector<KeptCharge> kept;
  if (!owes) return kept;
  // What is left in the range is owed: named as the desks name it.
  Query q(&db);
  q.SetSQL(QStringLiteral("select [读者索引],[序号] from [%1] where %2 order by [读者索引],[序号]").arg(t.returns, range));
  q.SetParams(params);
  q.Open();
  QString named;
  bool looked = false;
  std::vector<OwedCharge> owed;
  for (q.First(); !q.Eof(); q.Next()) {
    const QString who = q.Fields()[0]->AsString();
    if (!looked || who != named) {
      owed = OwedCharges(db, who);
      named = who;
      looked = true;
    }
    const qint64 serial = q.Fields()[1]->AsLargeInt();
    for (const OwedCharge& c : owed)
      if (c.kind == kind && c.serial == serial) kept.push_back({who, c});
  }
  return kept;
}

PeriodCondition TakenInPeriod(platform::db::Connection& db, const QString& returns, const QString& from,
                              const QString& to) {
  if (platform::db::HasColumn(db, returns, QStringLiteral("收款日期")))
    return {QStringLiteral("((coalesce([归还方式],'')='' and [归还日期]>=? and [归还日期]<=?) or "
                           "([收款日期]>=? and [收款日期]<=?))"),
            {from, to, from, to}};
  // A database not yet upgraded keeps no owed charges apart.
  return {QStringLiteral("([归还日期]>=? and [归还日期]<=?)"), {from, to}};
}

}  // namespace shell
