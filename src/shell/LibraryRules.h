#pragma once
// Rules every road that writes library data keeps, whatever window or import takes it: a
// reader's type exists, an accession number is stored once, and no loan outlives its item.
#include <QSet>
#include <QString>

namespace platform::db {
class Connection;
}

namespace shell {

enum class ItemKind { Book, Periodical, AudioVisual };

// The tables and columns of one kind of item.
struct ItemTables {
  QString items, number, title, loans, returns, index;
  bool charges;  // the return history has rent and fine columns
};
const ItemTables& TablesOf(ItemKind kind);

// True when `type` names a row of 读者类型.
bool ReaderTypeExists(platform::db::Connection& db, const QString& type);

// True when an item of this kind other than `exceptId` already carries `number`.
bool AccessionNumberTaken(platform::db::Connection& db, ItemKind kind, const QString& number,
                          qint64 exceptId = 0);
// Every accession number the items of this kind carry: read once by an import that checks many.
QSet<QString> StoredAccessionNumbers(platform::db::Connection& db, ItemKind kind);

// Moves every open loan of the item into the return history as withdrawn (shell/LoanRules.h),
// so that a deleted or withdrawn item leaves no loan behind. The number of loans closed.
int CloseLoansOfItem(platform::db::Connection& db, ItemKind kind, qint64 id);

}  // namespace shell
