#pragma once
// What every window of the library asks of the running session: the library database, the
// logged-in operator, the stock mode and today's date.
#include <QDate>
#include <QString>

#include "platform/db/Connection.h"

namespace shell {

// The library database: the one set by SetLibrary (tests, windows made on a given connection),
// otherwise the data module's.
platform::db::Connection& Library();
void SetLibrary(platform::db::Connection* connection);

// The operator of the login; empty before a login.
QString OperatorName();
// The stock mode (1 per copy, 0 by counts) of the login, and per copy before any login: every
// desk, list and statistic asks here.
int OneToOneMode();

// A date and today as yyyy-mm-dd.
QString DateText(const QDate& date);
QString TodayText();

}  // namespace shell
