#pragma once
// The price reader over any text a record or a sheet may hold: what it reads is a price a typed
// amount could be, the same price again when its own figures are read, never glued from later
// digits; a text that is not blank gives a price or a refusal; the look-up's word can be said.
#include <QString>
#include <cstdlib>

#include "shell/MoneyAmount.h"
#include "shell/PriceText.h"

inline void PriceTextFuzzOne(const QString& text) {
  using platform::db::Money;
  const shell::PriceReading r = shell::ReadPriceText(text, QStringLiteral("书籍价格"));
  if (r.price) {
    if (!r.refusal.isEmpty() || r.number.isEmpty()) std::abort();
    if (*r.price < Money() || *r.price > shell::kMaxMoneyAmount || r.price->Units() % (Money::kScale / 100) != 0)
      std::abort();
    const shell::PriceReading again = shell::ReadPriceText(r.number, QStringLiteral("书籍价格"));
    if (again.price != r.price || again.more) std::abort();
  } else if (r.refusal.isEmpty() != text.trimmed().isEmpty()) {
    std::abort();
  }
  (void)shell::FoundPriceWord(text, r, QStringLiteral("书籍价格")).size();
}
