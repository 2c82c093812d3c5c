#pragma once
// How the program reaches the reader windows: the windows made at start-up and the main-menu
// commands of the windows made on first use.
#include "platform/db/Connection.h"

namespace circulation::readers {

// The readers list, the reader form, the reader types and their edit dialog, in that order.
void CreateLongLivedForms(platform::db::Connection* library);
// 读者资料管理 (N15), 新增读者 (N33), 读者类型设置 (N7), 充扣押金 (N165), 读者充扣押金管理 (N167),
// 读者充押扣金查询 (N168), 读者挂失 (N35), 读者注销 (N36), 读者退卡 (N17), 丢失罚款 (N63),
// 书籍丢失罚款管理 (N66).
void RegisterCommands(platform::db::Connection* library);

}  // namespace circulation::readers
