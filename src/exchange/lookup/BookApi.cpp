/*
 * Builds the request addresses of the book JSON API, takes the values out of its answers by plain
 * text scanning, and writes them into the book record. It sends nothing itself: the caller fetches
 * an address and passes the text to ParseBookApiAnswer for the main fields or to
 * BookApiSingleValue for one field. FillFromBookApi then joins these results in the record.
 */
#include "exchange/lookup/BookApi.h"

#include <QStringList>

namespace exchange::lookup {

const char* const kBookApiKey = "5eb206714694d6bbdaf7d97ec6b892dc";
// Begins with "&" because BookApiUrl appends it straight after the key. A field added here also
// needs its own test in ParseBookApiAnswer, or its value is dropped.
const char* const kBookApiMainFields =
    "&fields=title,subtitle,image,publisher,pubdate,binding,price,pages,catalog";

QString BookApiUrl(const QString& base, const QString& isbn, const QString& fields) {
  return base + QStringLiteral("/v2/book/isbn/") + isbn + QStringLiteral("?apikey=") +
         QLatin1String(kBookApiKey) + fields;
}

QString TextAfter(const QString& text, QChar marker, const QString& previous) {
  const qsizetype at = text.indexOf(marker);
  return at < 0 ? previous : text.mid(at + 1);
}

// For {"title":"A","price":"CNY1,280.00"} the pieces are "{title:A", "price:CNY1" and "280.00";
// the last has no colon and is joined on again, giving the price "CNY1,280.00".
TBookApiAnswer ParseBookApiAnswer(const QString& answer) {
  QStringList pieces;
  QString rest = answer;
  for (qsizetype comma = rest.indexOf(','); comma >= 0; comma = rest.indexOf(',')) {
    pieces << rest.left(comma).remove('"');
    rest = rest.mid(comma + 1);
  }
  // The text after the last comma never enters the loop, and it alone carries the closing brace.
  pieces << rest.remove('"').remove('}');

  TBookApiAnswer a;
  bool inPrice = false;  // the last piece holding a key was the price
  for (const QString& line : pieces) {
    // A price holds its thousands separators ("CNY1,280.00"): the pieces the cut split off it
    // hold no key and go back into it, or the price reader would see "CNY1".
    if (inPrice && !line.contains(':')) {
      a.price += ',' + line;
      continue;
    }
    // Pieces without a key leave the flag alone, so a price split more than once, such as
    // "1,280,000", is joined up whole.
    if (line.contains(':')) inPrice = line.contains("price");
    auto value = [&line] { return TextAfter(line, ':', QString()); };
    // "subtitle" contains "title", so without the second test a subtitle would overwrite the
    // title.
    if (line.contains("title") && !line.contains("subtitle")) a.title = value();
    // JSON may write "/" as "\/"; dropping the backslashes turns "http:\/\/x" into a usable
    // address.
    if (line.contains("image")) a.image = value().remove('\\').replace("mpic", "lpic");
    if (line.contains("publisher")) a.publisher = value();
    if (line.contains("pubdate")) a.pubdate = value();
    if (line.contains("binding")) a.binding = value();
    if (line.contains("price")) a.price = value();
    if (line.contains("pages")) a.pages = value();
    if (line.contains("catalog")) a.catalog = value();
  }
  return a;
}

// Commas stay, unlike in the main answer: {"author":["A","B"]} becomes "{author:A,B" and then
// "A,B". An empty answer gives an empty text.
QString BookApiSingleValue(const QString& answer, bool dropBackslashes) {
  QString cleaned = answer;
  cleaned.remove('"').remove('[').remove(']').remove('}');
  if (dropBackslashes) cleaned.remove('\\');
  return TextAfter(cleaned, ':', cleaned);
}

QString FillFromBookApi(const TBookApiAnswer& a, const QString& author, const QString& summary,
                     const QString& typedIsbn, const TLookupTarget& target) {
  platform::db::DataSet& record = *target.record;
  SetFieldText(record, QStringLiteral("标准ISBN"), typedIsbn.trimmed());
  SetFieldText(record, QStringLiteral("书籍名称"), a.title);
  SetFieldText(record, QStringLiteral("出版社名"), a.publisher);
  SetFieldText(record, QStringLiteral("作者信息"), author);
  SetFieldText(record, QStringLiteral("出版日期"), a.pubdate);
  const QString word = SetPriceField(record, QStringLiteral("书籍价格"), a.price);
  SetFieldText(record, QStringLiteral("书籍页码"), a.pages);
  SetFieldText(record, QStringLiteral("印刷版面"), a.binding);
  SetFieldText(record, QStringLiteral("内容简介"), summary);
  // Keeps the price text as it was answered, beside the price field that SetPriceField fills from
  // it.
  SetFieldText(record, QStringLiteral("备注信息"), a.price + ' ' + a.catalog);
  return word;
}

}  // namespace exchange::lookup
