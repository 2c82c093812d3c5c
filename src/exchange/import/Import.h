#pragma once
// How the program block reaches the import windows.
namespace platform::db {
class Connection;
}

namespace exchange_import {

// The main-menu items of the import windows (导入Excel数据, 导入Marc_图书数据, 导入Marc_期刊数据).
// Each window is made on first use, on `library`, and kept.
void RegisterCommands(platform::db::Connection* library);

}  // namespace exchange_import
