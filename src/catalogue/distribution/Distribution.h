#pragma once
// How the program block reaches the distribution windows.

namespace catalogue::distribution {

// 书籍发放 (N69), 书籍发放管理 (N71), 书籍发放查询 (N133).
void RegisterCommands();

}  // namespace catalogue::distribution
