/*
 * Supplies one constant description for each kind of item, from which desk code takes its table
 * names, column names and message words. Books and periodicals share a builder that derives nearly
 * all names from a single word, while the audio-visual kind is spelled out because its names
 * follow no such pattern. Each description is built on the first call of its function and handed
 * out by reference, so callers share one object.
 */
#include "circulation/desks/DeskKind.h"

namespace circulation::desks {

namespace {

// A kind whose tables and columns all start with its word (书籍资料, 书籍编号, ...).
DeskKind Prefixed(DeskItem item, const QString& word, const QString& self, const QString& code,
                  const QString& limitWord) {
  DeskKind k;
  k.item = item;
  k.word = k.caption = k.thing = word;
  k.group = word + QStringLiteral("信息");
  k.self = self;
  k.itemTable = word + QStringLiteral("资料");
  k.loanTable = word + QStringLiteral("借阅清单");
  k.returnTable = word + QStringLiteral("归还清单");
  k.indexColumn = word + QStringLiteral("索引");
  // The number's name at the return desk equals the column name here; on the audio-visual desk the
  // two differ (编号 and 资料编号).
  k.numberColumn = k.returnNumber = word + QStringLiteral("编号");
  k.titleColumn = word + QStringLiteral("名称");
  k.priceColumn = word + QStringLiteral("价格");
  k.code = code;
  k.copiesLeft = QStringLiteral("馆内剩余");
  // Only the two lend limits use limitWord. For periodicals they become 杂志借出册数 and 杂志借出天数, while
  // the renewal and rate columns keep 期刊. A non-empty limitCount is also what makes TypeLimits()
  // true.
  k.limitCount = limitWord + QStringLiteral("借出册数");
  k.limitDays = limitWord + QStringLiteral("借出天数");
  k.renewDays = word + QStringLiteral("续借天数");
  k.renewals = word + QStringLiteral("续借次数");
  k.dailyRent = word + QStringLiteral("每日租金");
  k.dailyFine = word + QStringLiteral("超期罚款");
  return k;
}

}  // namespace

const DeskKind& BookDesk() {
  static const DeskKind kind = Prefixed(DeskItem::Book, QStringLiteral("书籍"), QStringLiteral("此书"),
                                        QStringLiteral("标准ISBN"), QStringLiteral("书籍"));
  return kind;
}

const DeskKind& PeriodicalDesk() {
  // The reader type's lend limits of periodicals are named 杂志.
  static const DeskKind kind = Prefixed(DeskItem::Periodical, QStringLiteral("期刊"),
                                        QStringLiteral("此期刊"), QStringLiteral("标准ISSN"),
                                        QStringLiteral("杂志"));
  return kind;
}

// The values are matched to DeskKind's members by position, so a member added or moved there must
// be followed here. The list ends at returnNumber; the six limit and rate names after it stay
// empty, which makes TypeLimits() false.
const DeskKind& AudioVisualDesk() {
  // No word of its own, no code, and nothing from the reader's type.
  static const DeskKind kind{DeskItem::AudioVisual, QString(), QStringLiteral("音像、资料、物品"),
                             QStringLiteral("音像资料物品"), QStringLiteral("音像资料物品信息"),
                             QString(), QStringLiteral("音像制品"), QStringLiteral("音像借阅清单"),
                             QStringLiteral("音像归还清单"), QStringLiteral("音像索引"),
                             QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("价格"),
                             QString(), QStringLiteral("剩余数量"), QStringLiteral("资料编号")};
  return kind;
}

}  // namespace circulation::desks
