#pragma once
// A price as a catalogue record or a sheet gives it ("CNY58(全2册)", "定价:30元;赠光盘",
// "CNY1,280.00", "ＣＮＹ３８.００"): the one reader every road that takes a price from outside uses
// (the on-line look-ups, the MARC import, the Excel import). The price is the text's first number,
// full-width figures and thousands separators read, never glued to digits after it; it is then
// held to the rule of the same amount typed (MoneyAmount.h), so what a box shows is what is saved.
#include <QString>
#include <optional>

#include "platform/db/Money.h"

namespace shell {

struct PriceReading {
  std::optional<platform::db::Money> price;  // none for a blank text or one without a price
  QString number;   // the first number in plain figures, separators left out ("1280.00"); empty when none
  QString refusal;  // why a text that is not blank gives no price, naming the column; empty otherwise
  bool more = false;  // digits stand after the first number: no part of the price, to be named

  bool Blank() const { return price == std::nullopt && refusal.isEmpty(); }
};

// Reads `text`; `what` names the price column in a refusal ("书籍价格不能小于0！").
PriceReading ReadPriceText(const QString& text, const QString& what);

// What a look-up tells the librarian of the price text it found and the column it filled from it:
// that the column was left empty and why, or the digits left out; empty when the text was read whole.
QString FoundPriceWord(const QString& text, const PriceReading& reading, const QString& what);

}  // namespace shell
