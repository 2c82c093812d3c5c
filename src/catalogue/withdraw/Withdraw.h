#pragma once
// How the program block reaches the withdrawal windows (and, in the same menu group, the
// distribution windows).

namespace catalogue::withdraw {

// 书籍注销 (N94), 书籍注销管理 (N159), 书籍注销查询 (N161), 期刊注销 (N163), 期刊注销管理 (N162),
// 期刊注销查询 (N164), and the distribution group's 书籍发放 (N69), 书籍发放管理 (N71), 书籍发放查询 (N133).
void RegisterCommands();

}  // namespace catalogue::withdraw
