#include "shell/PriceText.h"

#include "platform/text/Strings.h"
#include "shell/MoneyAmount.h"

namespace shell {

namespace {

bool Figure(QChar c) { return c >= u'0' && c <= u'9'; }

qsizetype FiguresFrom(const QString& s, qsizetype at) {
  while (at < s.size() && Figure(s[at])) ++at;
  return at;
}

}  // namespace

PriceReading ReadPriceText(const QString& text, const QString& what) {
  PriceReading r;
  // Full-width figures and signs read as plain ones: "ＣＮＹ３８．００" as "CNY38.00".
  const QString s = platform::text::PlainForms(text);
  if (s.trimmed().isEmpty()) return r;
  qsizetype start = 0;
  while (start < s.size() && !Figure(s[start]) && !(s[start] == u'.' && start + 1 < s.size() && Figure(s[start + 1])))
    ++start;
  if (start == s.size()) {
    r.refusal = what + QStringLiteral("中没有数字！");
    return r;
  }
  qsizetype end = FiguresFrom(s, start);
  QString number = s.mid(start, end - start);
  // A comma after one to three figures, followed by exactly three, groups thousands
  // ("1,280.00"); any other comma ("12,50", "38.00元,2册") ends the price.
  if (!number.isEmpty() && number.size() <= 3)
    while (end + 4 <= s.size() && s[end] == u',' && FiguresFrom(s, end + 1) == end + 4) {
      number += s.mid(end + 1, 3);
      end += 4;
    }
  if (end + 1 < s.size() && s[end] == u'.' && Figure(s[end + 1])) {
    const qsizetype stop = FiguresFrom(s, end + 1);
    number += s.mid(end, stop - end);
    end = stop;
  }
  if (number.startsWith(u'.')) number.prepend(u'0');
  // "1e3" is one number written with an exponent, not 1 and a 3 left over; typed it is refused too.
  if (qsizetype at = end + 1; end < s.size() && (s[end] == u'e' || s[end] == u'E')) {
    if (at < s.size() && (s[at] == u'+' || s[at] == u'-')) ++at;
    if (at < s.size() && Figure(s[at])) {
      r.refusal = QStringLiteral("%1“%2”不是有效的金额！").arg(what, s.mid(start, FiguresFrom(s, at) - start));
      return r;
    }
  }
  // Bytes that could not be read may hide a sign, a point or a figure of the price.
  if (s.left(end + 1).contains(QChar::ReplacementCharacter)) {
    r.refusal = what + QStringLiteral("中有无法识别的字节！");
    return r;
  }
  qsizetype before = start;
  while (before > 0 && s[before - 1] == u' ') --before;
  const bool negative = before > 0 && s[before - 1] == u'-';
  for (qsizetype i = end; i < s.size() && !r.more; ++i) r.more = Figure(s[i]);
  r.number = number;
  platform::db::Money amount;
  r.refusal = ReadMoneyAmount((negative ? QStringLiteral("-") : QString()) + number, what, &amount);
  if (r.refusal.isEmpty()) r.price = amount;
  return r;
}

QString FoundPriceWord(const QString& text, const PriceReading& reading, const QString& what) {
  if (!reading.refusal.isEmpty())
    return QStringLiteral("找到的价格“%1”：%2\n%3已留空，请输入。").arg(text.trimmed(), reading.refusal, what);
  if (reading.more && reading.price)
    return QStringLiteral("找到的价格“%1”中第一个数之后还有数字，%2只取了第一个数%3，请核对。")
        .arg(text.trimmed(), what, FenText(*reading.price));
  return {};
}

}  // namespace shell
