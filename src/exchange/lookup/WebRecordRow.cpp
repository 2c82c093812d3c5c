/*
 * Turns a decoded MARC record into the row shown by the web-record picker, and supplies the column
 * headings for it. Both lists depend on the order of WebColumn, with the caption's heading in
 * front, so a column added or moved has to change in the enum, the titles and the row together.
 */
#include "exchange/lookup/WebRecordRow.h"

#include "catalogue/Numbering.h"
#include "exchange/marc/UMarc.h"

namespace exchange::lookup {

QStringList WebRecordTitles() {
  // The heading of sub-item n is at n + 1: wcPrice is 4, and its heading is entry 5.
  return {QStringLiteral("名称"),   QStringLiteral("出版社"), QStringLiteral("作者"),
          QStringLiteral("出版地"), QStringLiteral("出版年"), QStringLiteral("价格"),
          QStringLiteral("页码"),   QStringLiteral("开本"),   QStringLiteral("语种"),
          QStringLiteral("版次"),   QStringLiteral("分类号"), QStringLiteral("分类名"),
          QStringLiteral("简介"),   QStringLiteral("卷册号"), QStringLiteral("所属丛书"),
          QStringLiteral("印刷版面"), QStringLiteral("附件"), QStringLiteral("ISBN"),
          QStringLiteral("ISSN"),   QStringLiteral("期刊价格"), QStringLiteral("地址"),
          QStringLiteral("刊期"),   QStringLiteral("附注")};
}

TWebRecordRow MakeWebRecordRow(const exchange::marc::TMarc& marc) {
  // Takes the first value when a subfield repeats, trimmed; an absent one gives an empty string.
  auto sub = [&marc](const char* tag, char code) {
    return marc.GetSubfield(QLatin1String(tag), QLatin1Char(code)).value(0).trimmed();
  };
  // A price column shows the price read from the text, "0" when the record gives none.
  auto price = [](const QString& text) { return text.isEmpty() ? QStringLiteral("0") : catalogue::getJG(text); };
  TWebRecordRow row;
  // The separators are added even for missing parts, so a record with only 200$a ends in two
  // blanks.
  row.caption = sub("200", 'a') + ' ' + sub("200", 'd') + ' ' + sub("200", 'e');
  // Positions count from 0 in WebColumn order: 010$d is the fifth value, index 4, wcPrice.
  row.subItems = {sub("210", 'c'),
                  sub("200", 'f') + ' ' + sub("200", 'g'),
                  sub("210", 'a'),
                  sub("210", 'd'),
                  price(sub("010", 'd')),
                  sub("215", 'a'),
                  sub("215", 'd'),
                  sub("101", 'a'),
                  sub("205", 'a'),
                  sub("690", 'a'),
                  sub("606", 'a'),
                  sub("330", 'a'),
                  sub("200", 'h'),
                  sub("225", 'a'),
                  sub("010", 'b'),
                  sub("215", 'e'),
                  sub("010", 'a'),
                  sub("011", 'a'),
                  price(sub("011", 'd')),
                  sub("210", 'b'),
                  sub("326", 'a'),
                  sub("327", 'a')};
  // Kept unconverted: with no 010$d this stays empty while the price column shows "0".
  row.bookPrice = sub("010", 'd');
  row.issnPrice = sub("011", 'd');
  return row;
}

}  // namespace exchange::lookup
