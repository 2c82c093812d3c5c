#pragma once
// How the program reaches the statistics and ranking windows (all made on first use).
#include "platform/db/Connection.h"

namespace queries::stats {

// 【排行统计】: the rankings N57 N58 N59 N140 N171 (also the toolbar's 借阅排行 popup), the
// grouping items N8/N73..N79 (books), N81..N88 (periodicals), N142 (audio-visual), N89..N91
// (readers), and 租金罚款统计分析 N122 (also the toolbar's 资金汇总).
void RegisterCommands(platform::db::Connection* library);

}  // namespace queries::stats
