#pragma once
// How the program block reaches the audio-visual catalogue windows.
namespace platform::db {
class Connection;
}

namespace catalogue::av {

// The list, its add/edit dialog, the type tree editor and its code/name dialog, created at start.
void CreateLongLivedForms(platform::db::Connection* library);
// 音像制品、电子资料、物品分类 (N136), 物品管理 (N137) and 物品查询 (N138).
void RegisterCommands();

}  // namespace catalogue::av
