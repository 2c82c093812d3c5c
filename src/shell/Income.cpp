/*
 * Adds up the library's takings over a span of days and writes the signed correction rows that
 * keep past totals stable. IncomeOfPeriod sums the return histories and the loss fines, then adds
 * the corrections on top, so whatever the two Keep functions write shows up in the next sum. Those
 * functions open no transaction themselves; their rows must be committed together with the change
 * they balance.
 */
#include "shell/Income.h"

#include <QStringList>
#include <iterator>

#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shell/LibraryRules.h"
#include "shell/Session.h"
#include "shell/schema/Migrator.h"

namespace shell {

using platform::db::Money;

namespace {

const QString kCorrections = QStringLiteral("收入更正");

QString DayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

bool HasCorrections(platform::db::Connection& db) { return schema::Migrator(db).HasTable(kCorrections); }

// A sum over no rows comes back as one row holding NULL, which counts as zero here, as does an
// empty result.
Money MoneyAt(platform::db::Query& q, int column) {
  if (q.IsEmpty()) return Money();
  const platform::db::Field* f = q.Fields()[column];
  return f->IsNull() ? Money() : f->AsMoney();
}

void WriteCorrection(platform::db::Connection& db, IncomeItem item, Money amount, const QDate& day,
                     const QString& reader, const QString& note) {
  db.Execute(QStringLiteral("insert into [收入更正] ([计入日期],[项目],[金额],[读者编号],[说明],[操作员],[记录时间]) "
                            "values (?,?,?,?,?,?,?)"),
             {DayText(day), IncomeItemName(item), amount.ToDouble(), reader.isEmpty() ? QVariant() : QVariant(reader),
              note, OperatorName(), platform::clock::Now()});
}

}  // namespace

// These texts are stored in 项目 and matched again by IncomeOfPeriod, so changing one drops the rows
// already written under the old text from the sums.
QString IncomeItemName(IncomeItem item) {
  switch (item) {
    case IncomeItem::BookFine: return QStringLiteral("书籍超期罚款");
    case IncomeItem::BookRent: return QStringLiteral("书籍租金");
    case IncomeItem::PeriodicalFine: return QStringLiteral("期刊超期罚款");
    case IncomeItem::PeriodicalRent: return QStringLiteral("期刊租金");
    case IncomeItem::LossFine: return QStringLiteral("丢失罚款");
  }
  return {};
}

QDate LossFineIncomeDay(const QVariant& takenOn, const QVariant& finedOn) {
  const QVariant& day = takenOn.isNull() || !takenOn.isValid() ? finedOn : takenOn;
  if (day.isNull() || !day.isValid()) return {};
  // A text value may carry a time after the date, so only its first ten characters are parsed;
  // text of another form gives an invalid date.
  if (day.typeId() == QMetaType::QString) return QDate::fromString(day.toString().left(10), QStringLiteral("yyyy-MM-dd"));
  return day.toDate();
}

PeriodIncome IncomeOfPeriod(platform::db::Connection& db, const QDate& from, const QDate& to) {
  // `after` is the day following `to`: comparing with < against it keeps a row stamped 18:00 on
  // the last day, which <= against the bare date would lose.
  const QString first = DayText(from), last = DayText(to), after = DayText(to.addDays(1));
  PeriodIncome income;
  auto returns = [&](const QString& table, Money* fine, Money* rent) {
    const PeriodCondition taken = TakenInPeriod(db, table, first, last);
    platform::db::Query q(&db);
    platform::db::OpenSql(q, "select sum([罚款金额]),sum([租金金额]) from [" + table + "] where " + taken.sql,
                          taken.params);
    *fine = MoneyAt(q, 0);
    *rent = MoneyAt(q, 1);
  };
  returns(QStringLiteral("书籍归还清单"), &income.bookFine, &income.bookRent);
  returns(QStringLiteral("期刊归还清单"), &income.periodicalFine, &income.periodicalRent);
  {
    // A loss fine counts on the day it was taken; one of the version before on its 罚款日期.
    platform::db::Query q(&db);
    if (platform::db::HasColumn(db, QStringLiteral("丢失罚款"), QStringLiteral("收款日期")))
      platform::db::OpenSql(q,
                            QStringLiteral("select sum([罚款金额]) from [丢失罚款] where ([收款日期]>=? and [收款日期]<?) or "
                                           "([收款日期] is null and [罚款日期]>=? and [罚款日期]<?)"),
                            {first, after, first, after});
    else
      platform::db::OpenSql(q, QStringLiteral("select sum([罚款金额]) from [丢失罚款] where [罚款日期]>=? and [罚款日期]<?"),
                            {first, after});
    income.lossFine = MoneyAt(q, 0);
  }
  if (HasCorrections(db)) {
    // One row, a column per item.
    const std::pair<IncomeItem, Money*> items[] = {{IncomeItem::BookFine, &income.bookFine},
                                                   {IncomeItem::BookRent, &income.bookRent},
                                                   {IncomeItem::PeriodicalFine, &income.periodicalFine},
                                                   {IncomeItem::PeriodicalRent, &income.periodicalRent},
                                                   {IncomeItem::LossFine, &income.lossFine}};
    QStringList sums;
    QVariantList params;
    for (const auto& [item, sum] : items) {
      // With no else branch, rows of other items give NULL and stay out of the sum; an item
      // without rows yields NULL, which MoneyAt turns into zero.
      sums << QStringLiteral("sum(case when [项目]=? then [金额] end)");
      params << IncomeItemName(item);
    }
    // Parameters bind by position: the five item names of the select list come first, then the two
    // dates of the where clause.
    params << first << after;
    platform::db::Query q(&db);
    platform::db::OpenSql(q,
                          QStringLiteral("select %1 from [收入更正] where [计入日期]>=? and [计入日期]<?")
                              .arg(sums.join(QStringLiteral(","))),
                          params);
    // Column i belongs to items[i]. Amounts are added with their sign, so a negative correction
    // lowers the item.
    for (int i = 0; i < int(std::size(items)); ++i) *items[i].second += MoneyAt(q, i);
  }
  return income;
}

void KeepIncomeOfUndo(platform::db::Connection& db, IncomeItem item, Money amount, const QDate& counted,
                      const QString& reader, const QString& note) {
  const QDate today = platform::clock::Today();
  if (amount == Money() || !counted.isValid() || counted == today) return;
  // The day it counted keeps it; the money goes back today.
  WriteCorrection(db, item, amount, counted, reader, note);
  // Example: a fine of 5.00 counted on Monday is deleted on Wednesday. Monday's rows now sum 5.00
  // less and the +5.00 row makes up for it; this -5.00 row lowers Wednesday, and the two
  // corrections cancel over a period holding both days.
  WriteCorrection(db, item, -amount, today, reader, note);
}

void KeepIncomeOfCleanedRows(platform::db::Connection& db, IncomeItem item, Money amount, const QDate& day,
                             const QString& note) {
  if (amount == Money() || !day.isValid()) return;
  WriteCorrection(db, item, amount, day, QString(), note);
}

QString MoneyUpgradeRefusal(platform::db::Connection& db) {
  // 升级 marks the charged rows of a return history without 收款日期 as taken: only the version
  // before may have written them.
  const auto has = [&db](const char* table, const char* column) {
    return platform::db::HasColumn(db, QString::fromUtf8(table), QString::fromUtf8(column));
  };
  // One missing table or column is enough to refuse, so a half-upgraded database moves no money.
  if (HasCorrections(db) && has("丢失罚款", "收款日期") && has("读者充押金", "扣款对象") &&
      has("书籍归还清单", "收款日期") && has("期刊归还清单", "收款日期"))
    return {};
  return QStringLiteral("数据库尚未升级，不能收款、扣款或退款！\n请先运行“升级”，再进行此操作。");
}

}  // namespace shell
