#pragma once
// How the program block reaches the periodical catalogue windows.
namespace platform::db {
class Connection;
}

namespace catalogue::periodicals {

// The periodical windows that live for the whole run, in their start-up order.
void CreateLongLivedForms(platform::db::Connection* library);
// 期刊资料管理 (N6) and 新增期刊 (N32).
void RegisterCommands();

}  // namespace catalogue::periodicals
