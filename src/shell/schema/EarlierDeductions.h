#pragma once
// Deposit deductions written before a deduction named what it paid: the upgrade ties each to its
// charge where the rows say it plainly, so that neither side can be undone without the other.
#include "platform/db/Connection.h"

namespace shell::schema {

// Inside the caller's transaction, on a database that has 扣款对象 and 押金序号:
// - a return desk's deduction ("书籍租金罚款", "期刊租金罚款") is marked as paying a return (归还),
//   which no reversal takes back while the return's rent and fine stay counted;
// - a loss fine's deduction ("丢失罚款,书名:…") and the one loss fine of the same reader, day,
//   amount and title are tied both ways (扣款对象 丢失罚款, the fine's 押金序号), so deleting the
//   fine gives the deduction back. Where several rows share all four, none is tied: the deposits
//   list and the fine list then refuse both, saying why.
// Rows tied already are left alone: a second run changes nothing. The number of ties made.
int TieEarlierDeductions(platform::db::Connection& db);

}  // namespace shell::schema
