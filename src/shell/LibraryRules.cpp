#include "shell/LibraryRules.h"

#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shell/LoanRules.h"
#include "shell/Session.h"

namespace shell {

using platform::db::Query;

const ItemTables& TablesOf(ItemKind kind) {
  static const ItemTables book{QStringLiteral("书籍资料"), QStringLiteral("书籍编号"), QStringLiteral("书籍名称"),
                               QStringLiteral("书籍借阅清单"),
                               QStringLiteral("书籍归还清单"), QStringLiteral("书籍索引"), true};
  static const ItemTables periodical{QStringLiteral("期刊资料"), QStringLiteral("期刊编号"),
                                     QStringLiteral("期刊名称"), QStringLiteral("期刊借阅清单"), QStringLiteral("期刊归还清单"),
                                     QStringLiteral("期刊索引"), true};
  static const ItemTables av{QStringLiteral("音像制品"), QStringLiteral("编号"), QStringLiteral("名称"),
                             QStringLiteral("音像借阅清单"),
                             QStringLiteral("音像归还清单"), QStringLiteral("音像索引"), false};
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
