#pragma once
// How the program reaches 书籍类型统计 and the books list's 统计汇总.
#include <QString>

#include "platform/db/Connection.h"

namespace queries::bookstats {

// 书籍类型统计 (N176), and the books list's statistics hook.
void RegisterCommands(platform::db::Connection* library);
// The books list's 统计汇总: the statistics dialog on its filter and kind columns, modal.
void ShowBookTotals(const QString& condition, const QString& kindFields);

}  // namespace queries::bookstats
