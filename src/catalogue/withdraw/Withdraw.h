#pragma once
// How the program block reaches the withdrawal and distribution windows.
#include <QString>

namespace platform::db {
class Connection;
}

namespace catalogue::withdraw {

// 书籍注销 (N94), 书籍注销管理 (N159), 书籍注销查询 (N161), 期刊注销 (N163), 期刊注销管理 (N162),
// 期刊注销查询 (N164), 书籍发放 (N69), 书籍发放管理 (N71), 书籍发放查询 (N133).
void RegisterCommands();
// The pre-cataloguing window, which lives for the whole run.
void CreateLongLivedForms(platform::db::Connection* library);
// 书籍预编管理: registers the pre-cataloguing window under the main menu's item of that name.
void RegisterPrecataloguingCommand(const QString& menuItem);

}  // namespace catalogue::withdraw
