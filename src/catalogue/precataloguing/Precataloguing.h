#pragma once
// How the program block reaches the pre-cataloguing window.
#include <QString>

namespace platform::db {
class Connection;
}

namespace catalogue::precataloguing {

// The pre-cataloguing window, which lives for the whole run.
void CreateLongLivedForms(platform::db::Connection* library);
// 书籍预编管理: registers the pre-cataloguing window under the main menu's item of that name.
void RegisterPrecataloguingCommand(const QString& menuItem);

}  // namespace catalogue::precataloguing
