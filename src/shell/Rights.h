#pragma once
// The operators' rights: each Boolean column of 管理员 and the main-menu items it governs.
#include <QStringList>
#include <vector>

namespace shell {

struct Right {
  QString column;
  QStringList items;  // names of main-menu items ("N1" is the whole 【系统设置】 menu)
};

// The 25 rights in the order they are applied.
const std::vector<Right>& Rights();

}  // namespace shell
