#pragma once
// What the lend, renewal and return desks need to know about the kind of item they circulate:
// its tables and columns, the reader type's limit and rate columns, the words of its messages,
// and the few behaviours in which the periodical and audio-visual desks differ from the book
// desks.
#include <QString>

namespace circulation::desks {

enum class DeskItem { Book, Periodical, AudioVisual };

struct DeskKind {
  DeskItem item = DeskItem::Book;
  QString word;     // 书籍 / 期刊 / "": the item in captions and messages ("书籍借阅成功！")
  QString caption;  // the windows' caption before 借阅 / 续借 / 归还
  QString thing;    // 书籍 / 期刊 / 音像资料物品: "该读者还未借阅…"
  QString group;    // the lend desk's item group: 书籍信息 / 期刊信息 / 音像资料物品信息
  QString self;     // 此书 / 此期刊 / "": the item a refusal speaks of
  QString itemTable, loanTable, returnTable;
  QString indexColumn;   // the loan's item key column
  QString numberColumn, titleColumn, priceColumn;
  QString code;          // 标准ISBN / 标准ISSN ("" when the items have none)
  QString copiesLeft;    // 馆内剩余 / 剩余数量 (count mode)
  QString returnNumber;  // the number's name at the return desk
  // 读者类型 columns; empty when the reader type sets no limits or rates for this kind.
  QString limitCount, limitDays, renewDays, renewals, dailyRent, dailyFine;

  bool Periodical() const { return item == DeskItem::Periodical; }
  bool AudioVisual() const { return item == DeskItem::AudioVisual; }
  // Limits, renewals and rates come from the reader's type.
  bool TypeLimits() const { return !limitCount.isEmpty(); }

  QString Items() const { return itemTable; }
  QString Loans() const { return loanTable; }
  QString Returns() const { return returnTable; }
  QString Index() const { return indexColumn; }
  QString Number() const { return numberColumn; }
  QString Title() const { return titleColumn; }
  QString Price() const { return priceColumn; }
  QString Kind() const { return word + QStringLiteral("类型"); }

  // The book desk's text, the periodical desk's or the audio-visual desk's.
  QString Say(const char* book, const char* periodical, const char* audioVisual = "") const {
    return QString::fromUtf8(item == DeskItem::Book         ? book
                             : item == DeskItem::Periodical ? periodical
                                                            : audioVisual);
  }
};

const DeskKind& BookDesk();
const DeskKind& PeriodicalDesk();
const DeskKind& AudioVisualDesk();

}  // namespace circulation::desks
