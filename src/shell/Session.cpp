/*
 * Answers questions about the running session from the login window and the data module, with
 * fixed answers when no login window exists.
 */
#include "shell/Session.h"

#include "platform/clock/Clock.h"
#include "shell/DataModule.h"
#include "shell/Login.h"

namespace shell {

namespace {
// Not owned: whoever sets it keeps the connection alive, and setting null returns to the data
// module's.
platform::db::Connection* library = nullptr;
}

platform::db::Connection& Library() { return library ? *library : dm->ADOConnection1; }
void SetLibrary(platform::db::Connection* connection) { library = connection; }

QString OperatorName() { return frmlogin ? frmlogin->OperatorName : QString(); }
int OneToOneMode() { return frmlogin ? frmlogin->OneToOneMode : 1; }

QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
QString TodayText() { return DateText(platform::clock::Today()); }

}  // namespace shell
