/*
 * Turns values into printed text under a packed format word, and reads the short format suffix
 * that can follow an expression. SplitFormatSuffix builds a word with MakeFormatCode; FormatValue
 * unpacks such a word and picks number, date, time or boolean formatting. Date, time and boolean
 * presets take their pattern from the language strings with a built-in fallback, while the custom
 * index uses the text that travels beside the word. Nothing is kept between calls.
 */
#include "report/script/DisplayFormat.h"

#include "platform/text/DateFormat.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberFormat.h"
#include "report/LangStrings.h"
#include "report/script/Value.h"

namespace report::script {
namespace {

QString TableText(int id, const char* fallback) {
  QString t = LoadLangString(id);
  return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

QString DateFormatText(int index) {
  switch (index) {
    case 0: return TableText(55175, "yy.mm.dd");
    case 1: return TableText(55176, "yyyy.mm.dd");
    // Index 2 and any index without a case of its own land here; FormatValue has already taken out
    // 3 (the long date) and 4 (custom).
    default: return TableText(55177, "yyyy\"年\"m\"月\"d\"日\"");
  }
}

QString TimeFormatText(int index) {
  static const char* const kFallback[] = {"hh:nn:ss", "h:nn:ss", "hh:nn", "h:nn"};
  // The clamp keeps both the table access and the string id in range: index 9 becomes 3, which
  // gives id 55182 and "h:nn".
  index = qBound(0, index, 3);
  return TableText(55179 + index, kFallback[index]);
}

QString BooleanFormatText(int index) {
  // Each entry is the false text, ";" and the true text, the order in which FormatValue splits it.
  static const char* const kFallback[] = {"0;1", "否;是", "_;x", "假;真"};
  index = qBound(0, index, 3);
  return TableText(55170 + index, kFallback[index]);
}

// Number text with the chosen decimal separator in place of ".".
QString WithSeparator(QString text, QChar separator) {
  if (separator.isNull() || separator == u'.') return text;
  QString out;
  // The two characters swap places, so the thousands mark and the decimal mark stay distinct: with
  // "," the text 1,234.5 becomes 1.234,5.
  for (QChar c : text) out += c == u'.' ? separator : c == separator ? QChar(u'.') : c;
  return out;
}

QString FormatNumber(double v, int index, int decimals, QChar separator, const QString& custom) {
  using platform::text::FormatFloat;
  QString text;
  switch (index) {
    case 0: text = FormatFloat(decimals > 0 ? "##0." + RepeatChar(u'#', decimals) : QStringLiteral("##0"), v); break;
    // Decimals are padded here, 2.5 with two decimals printing as 2.50. The format word can hold
    // up to 255 decimals, hence the cap.
    case 1: text = QString::number(v, 'f', qBound(0, decimals, 15)); break;
    case 2: text = FormatFloat(decimals > 0 ? "#,##0." + RepeatChar(u'#', decimals) : QStringLiteral("#,##0"), v); break;
    case 3: text = FormatFloat(decimals > 0 ? "#,##0." + RepeatChar(u'0', decimals) : QStringLiteral("#,##0"), v); break;
    default: text = FormatFloat(custom, v); break;
  }
  // Optional decimals that all drop out can leave a bare point. It has to go before the separator
  // swap, after which it might no longer be a ".".
  if (text.endsWith(u'.')) text.chop(1);
  return WithSeparator(text, separator);
}

}  // namespace

quint32 MakeFormatCode(int category, int index, int decimals, QChar separator) {
  // Each part is masked to its own bits so that an oversized one cannot spill into its neighbour.
  // Number, index 1, two decimals and "." pack to 0x0101022E. Only the low byte of the separator
  // survives, so it must be a character below 256.
  return (static_cast<quint32>(category & 0x0F) << 24) | (static_cast<quint32>(index & 0xFF) << 16) |
         (static_cast<quint32>(decimals & 0xFF) << 8) | (separator.unicode() & 0xFF);
}

QString RepeatChar(QChar c, int count) { return count > 0 ? QString(count, c) : QString(); }

QString FormatLongDate(const QDateTime& date) {
  return platform::text::FormatDateTime(platform::text::Formats().LongDateFormat, date);
}

QString FormatValue(const QVariant& value, quint32 word, const QString& custom) {
  if (IsEmptyOrNull(value)) return QString();
  int category = FormatCategoryOf(word), index = FormatIndexOf(word);
  if (IsText(value)) {
    // Most printed values are texts under no format: read once, blank ones print nothing.
    QString text = value.toString();
    if (QStringView(text).trimmed().isEmpty()) return QString();
    // Text under a number, date, time or boolean category goes on to be converted; under any other
    // category it prints untouched, surrounding blanks included.
    if (category < fcNumber || category > fcBoolean) return text;
  }
  try {
    switch (category) {
      case fcNumber:
        return FormatNumber(ValueToFloat(value), index, FormatDecimalsOf(word), FormatSeparatorOf(word), custom);
      case fcDate: {
        QDateTime dt = ValueToDateTime(value);
        if (index == kCustomFormatIndex) return platform::text::FormatDateTime(custom, dt);
        if (index == 3) return FormatLongDate(dt);
        return platform::text::FormatDateTime(DateFormatText(index), dt);
      }
      case fcTime: {
        QDateTime dt = ValueToDateTime(value);
        return platform::text::FormatDateTime(index == kCustomFormatIndex ? custom : TimeFormatText(index), dt);
      }
      case fcBoolean: {
        QString format = index == kCustomFormatIndex ? custom : BooleanFormatText(index);
        bool truth = value.typeId() == QMetaType::Bool ? value.toBool() : !VarEqualsZero(value);
        int semi = format.indexOf(u';');
        // Without a ";" the whole pattern is the false text and true prints nothing. With "0;1"
        // the split at position 1 gives "0" for false and "1" for true.
        if (semi < 0) return truth ? QString() : format;
        return truth ? format.mid(semi + 1) : format.left(semi);
      }
      default:
        return ValueToText(value);
    }
  } catch (const std::exception&) {
    return ValueToText(value);
  }
}

QString SplitFormatSuffix(const QString& text, quint32* word, QString* custom) {
  int at = text.indexOf(u" #");
  if (at < 0) return text;
  QString expr = text.left(at);
  QString suffix = text.mid(at + 2);
  // A leading digit is shorthand for a number, so " #0.00" is read like " #N0.00".
  if (!suffix.isEmpty() && suffix[0].isDigit()) suffix.prepend(u'N');
  if (suffix.isEmpty()) return expr;
  QChar kind = suffix[0].toUpper();
  QString rest = suffix.mid(1);
  auto lastSeparator = [](const QString& s) {
    int p = -1;
    for (QChar c : {u',', u'-', u'.'}) p = qMax(p, static_cast<int>(s.lastIndexOf(c)));
    return p;
  };
  if (kind == u'N') {
    int p = lastSeparator(rest);
    QChar separator = p >= 0 ? rest[p] : QChar(u'.');
    if (!rest.isEmpty() && rest[0].isDigit()) {
      int decimals = 0;
      if (p >= 0) decimals = static_cast<int>(rest.size()) - p - 1;  // "0.00": two
      *word = MakeFormatCode(fcNumber, 1, decimals, separator);
    } else {
      // The pattern keeps "." as its decimal point while the character actually written goes into
      // the word: "##0,00" is stored as "##0.00", and WithSeparator puts the comma back when
      // printing.
      if (p >= 0) rest[p] = u'.';
      *word = MakeFormatCode(fcNumber, kCustomFormatIndex, 0, separator);
      *custom = rest;
    }
  } else if (kind == u'B') {
    *word = MakeFormatCode(fcBoolean, kCustomFormatIndex, 0);
    *custom = rest;
  } else if (kind == u'D' || kind == u'T') {
    *word = MakeFormatCode(fcDate, kCustomFormatIndex, 0);
    *custom = rest;
  }
  // A suffix of an unknown kind is still cut off but leaves the word and custom text alone. D and
  // T both give a custom date format, whose branch formats the full date and time.
  return expr;
}

}  // namespace report::script
