#pragma once
// How the program block and the add forms reach the settings dialogs.

namespace shell::settings {

// 系统参数设置 (N20), 编号宽度设置 (N67), 数据字典设置 (N134).
void RegisterCommands();
// The number formats dialog, created on first use, skinned and kept; for the 编号设置 buttons.
void ShowNumberFormats();

}  // namespace shell::settings
