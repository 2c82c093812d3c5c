#include "circulation/desks/DeskKind.h"

namespace circulation::desks {

const DeskKind& BookDesk() {
  static const DeskKind kind{false,
                             QStringLiteral("书籍"),
                             QStringLiteral("标准ISBN"),
                             QStringLiteral("书籍借出册数"),
                             QStringLiteral("书籍借出天数"),
                             QStringLiteral("书籍续借天数"),
                             QStringLiteral("书籍续借次数"),
                             QStringLiteral("书籍每日租金"),
                             QStringLiteral("书籍超期罚款")};
  return kind;
}

const DeskKind& PeriodicalDesk() {
  static const DeskKind kind{true,
                             QStringLiteral("期刊"),
                             QStringLiteral("标准ISSN"),
                             QStringLiteral("杂志借出册数"),
                             QStringLiteral("杂志借出天数"),
                             QStringLiteral("期刊续借天数"),
                             QStringLiteral("期刊续借次数"),
                             QStringLiteral("期刊每日租金"),
                             QStringLiteral("期刊超期罚款")};
  return kind;
}

}  // namespace circulation::desks
