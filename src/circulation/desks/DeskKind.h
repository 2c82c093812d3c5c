#pragma once
// What the lend, renewal and return desks need to know about the kind of item they circulate:
// its tables and columns, the reader type's limit and rate columns, and the few behaviours in
// which the periodical desks differ from the book desks.
#include <QString>

namespace circulation::desks {

struct DeskKind {
  bool periodical = false;
  QString word;        // 书籍 / 期刊: the prefix of the item's tables and columns
  QString code;        // 标准ISBN / 标准ISSN
  QString limitCount;  // 读者类型 columns
  QString limitDays;
  QString renewDays;
  QString renewals;
  QString dailyRent;
  QString dailyFine;

  QString Items() const { return word + QStringLiteral("资料"); }
  QString Loans() const { return word + QStringLiteral("借阅清单"); }
  QString Returns() const { return word + QStringLiteral("归还清单"); }
  QString Index() const { return word + QStringLiteral("索引"); }
  QString Number() const { return word + QStringLiteral("编号"); }
  QString Title() const { return word + QStringLiteral("名称"); }
  QString Price() const { return word + QStringLiteral("价格"); }
  QString Kind() const { return word + QStringLiteral("类型"); }

  // The book desk's text or the periodical desk's.
  QString Say(const char* book, const char* periodicalText) const {
    return QString::fromUtf8(periodical ? periodicalText : book);
  }
};

const DeskKind& BookDesk();
const DeskKind& PeriodicalDesk();

}  // namespace circulation::desks
