/*
 * Ties older deposit deductions to the charges they paid. Return deductions are marked by one
 * update. Loss deductions and loss fines are then read into two maps under the same key, and a
 * pair is tied when each side has exactly one row under that key. The caller owns the transaction,
 * so a failure part way undoes every tie.
 */
#include "shell/schema/EarlierDeductions.h"

#include <QDate>
#include <QMap>

#include "platform/db/Query.h"

namespace shell::schema {

namespace {

const QString kLossMemo = QStringLiteral("丢失罚款,书名:");

QDate DayOf(const platform::db::Field* f) { return f->IsNull() ? QDate() : f->AsDateTime().date(); }

// Reader, day, amount in cents and title: what a deduction and its loss fine share.
QString Key(const QString& reader, const QDate& day, qint64 cents, const QString& title) {
  // The separator keeps neighbouring parts from running together: without it, reader 1 with 23 and
  // reader 12 with 3 could give the same key. The amount is a whole number, so equal amounts give
  // equal text.
  return reader + u'\x1f' + day.toString(Qt::ISODate) + u'\x1f' + QString::number(cents) + u'\x1f' + title;
}

}  // namespace

int TieEarlierDeductions(platform::db::Connection& db) {
  // The null test skips rows already marked, so a second run counts none of them.
  int ties = db.Execute(QStringLiteral("update [读者充押金] set [扣款对象]='归还' where [扣款对象] is null and "
                                       "[充押金额]<0 and [备注] in ('书籍租金罚款','期刊租金罚款')"));
  QMap<QString, QList<qint64>> deductions;
  {
    platform::db::Query q(&db);
    platform::db::OpenSql(q,
                          QStringLiteral("select [序号],[读者编号],[充值日期],[充押金额],[备注] from [读者充押金] where "
                                         "[扣款对象] is null and [充押金额]<0 and [备注] like ?"),
                          {kLossMemo + u'%'});
    // The sign is turned and the memo prefix cut off to meet the fine's side: -25 with 丢失罚款,书名:小说
    // gets the key of a fine of 25 on 小说.
    for (q.First(); !q.Eof(); q.Next())
      deductions[Key(q.Fields()[1]->AsString(), DayOf(q.Fields()[2]), -q.Fields()[3]->AsMoney().Units(),
                     q.Fields()[4]->AsString().mid(kLossMemo.size()))]
          << q.Fields()[0]->AsLargeInt();
  }
  if (deductions.isEmpty()) return ties;
  struct Fine {
    QString reader, title;
    QDate day;
    double amount = 0;
  };
  QMap<QString, QList<Fine>> fines;
  {
    platform::db::Query q(&db);
    platform::db::OpenSql(q, QStringLiteral("select [读者编号],[罚款日期],[罚款金额],[书籍名称] from [丢失罚款] where "
                                            "[押金序号] is null and [罚款金额]>0"));
    for (q.First(); !q.Eof(); q.Next()) {
      const Fine f{q.Fields()[0]->AsString(), q.Fields()[3]->AsString(), DayOf(q.Fields()[1]),
                   q.Fields()[2]->AsFloat()};
      fines[Key(f.reader, f.day, q.Fields()[2]->AsMoney().Units(), f.title)] << f;
    }
  }
  for (auto it = deductions.cbegin(); it != deductions.cend(); ++it) {
    const QList<Fine> matched = fines.value(it.key());
    if (it->size() != 1 || matched.size() != 1) continue;  // not one to one: both stay refused
    const Fine& f = matched.front();
    const qint64 serial = it->front();
    // The fine is found again by its values. The day is a half-open range, so a fine stamped 14:30
    // still falls within its day, and the small tolerance absorbs rounding in the floating-point
    // amount. Unless exactly one row changes, the deduction stays unmarked.
    if (db.Execute(QStringLiteral("update [丢失罚款] set [押金序号]=? where [押金序号] is null and [读者编号]=? and "
                                  "coalesce([书籍名称],'')=? and abs([罚款金额]-?)<0.00005 and [罚款日期]>=? and "
                                  "[罚款日期]<?"),
                   {serial, f.reader, f.title, f.amount, f.day.toString(Qt::ISODate),
                    f.day.addDays(1).toString(Qt::ISODate)}) != 1)
      continue;
    db.Execute(QStringLiteral("update [读者充押金] set [扣款对象]='丢失罚款' where [序号]=?"), {serial});
    ++ties;
  }
  return ties;
}

}  // namespace shell::schema
