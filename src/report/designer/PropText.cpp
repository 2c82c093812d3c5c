/*
 * Converts property values to the text of a row and back, steered by the bits of `kind`, and
 * converts lengths between pixels and the designer's units. ValueText and RowValue are
 * counterparts that share the colour table and the parallel lists of enum texts and codes. Both
 * test the bits in a fixed order and the first match decides. Numbers that cannot be read end in a
 * ConversionError through Refuse.
 */
#include "report/designer/PropText.h"

#include <cmath>

#include "report/LangStrings.h"
#include "report/RpObject.h"
#include "report/Stream.h"

namespace report::designer {

// Red is in the lowest byte and blue in the third: clRed is 0xFF, clBlue 0xFF0000. The table is
// built on the first call and shared afterwards.
const std::vector<NamedColor>& NamedColors() {
  static const std::vector<NamedColor> colors = {
      {"clWhite", 0xFFFFFF}, {"clBlack", 0}, {"clMaroon", 0x80}, {"clGreen", 0x8000},
      {"clOlive", 0x8080}, {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000},
      {"clGray", 0x808080}, {"clSilver", 0xC0C0C0}, {"clRed", 0xFF}, {"clLime", 0xFF00},
      {"clYellow", 0xFFFF}, {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
      {"clTransparent", 0x1FFFFFFF}, {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001},
      {"clActiveCaption", 0xFF000002}, {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004},
      {"clWindow", 0xFF000005}, {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007},
      {"clWindowText", 0xFF000008}, {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A},
      {"clInactiveBorder", 0xFF00000B}, {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D},
      {"clHighlightText", 0xFF00000E}, {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010},
      {"clGrayText", 0xFF000011}, {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013},
      {"clBtnHighlight", 0xFF000014}, {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016},
      {"clInfoText", 0xFF000017}, {"clInfoBk", 0xFF000018},
  };
  return colors;
}

namespace {

[[noreturn]] void Refuse(const QString& text, const QString& what) {
  throw ConversionError(QStringLiteral("“%1”不是有效的%2").arg(text, what));
}

// A leading $ marks hexadecimal: "$FF" gives 255, "255" the same. The error quotes the text as it
// was typed, before trimming.
qint64 ToInteger(const QString& text) {
  QString t = text.trimmed();
  bool ok = false;
  qint64 v = t.startsWith('$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
  if (!ok) Refuse(text, QStringLiteral("整数"));
  return v;
}

double ToFloat(const QString& text) {
  double v = 0;
  if (!StrToFloatAnySep(text, &v)) Refuse(text, QStringLiteral("数值"));
  return v;
}

}  // namespace

// Only a QVariantList counts as codes. With anything else, such as an invalid variant, the enum's
// value is its text.
bool HasEnumCodes(const QVariant& codes) { return codes.metaType().id() == QMetaType::QVariantList; }

QString ValueText(const QVariant& value, int kind, const QStringList& enumTexts, const QVariant& enumCodes) {
  QString text = value.toString();
  if (value.typeId() == QMetaType::Bool) text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  // Empty values must leave here, since the number conversions below would refuse them.
  if (text.isEmpty()) return text;
  if (kind & rppkFloat) {
    double v = ToFloat(text);
    // Two decimals are shown, so 3.14159 becomes "3.14", and reading the row back gives the
    // rounded value.
    return QString::number(v, 'f', 2);
  }
  if (kind & rppkBoolean) {
    if (text.compare("True", Qt::CaseInsensitive) == 0) return QStringLiteral("True");
    if (text.compare("False", Qt::CaseInsensitive) == 0) return QStringLiteral("False");
    bool ok = false;
    qint64 n = text.toLongLong(&ok);
    return ok && n != 0 ? QStringLiteral("True") : QStringLiteral("False");
  }
  if (kind & rppkColor) {
    // The cast makes signed and unsigned forms of a colour equal: -16777201 becomes 0xFF00000F and
    // is found as clBtnFace.
    quint32 v = static_cast<quint32>(ToInteger(text));
    for (const NamedColor& c : NamedColors())
      if (c.value == v) return QString::fromLatin1(c.name);
    // Padded to at least six digits, as in "$001234", a form that ToInteger reads back.
    return "$" + QStringLiteral("%1").arg(v, 6, 16, QLatin1Char('0')).toUpper();
  }
  if ((kind & rppkEnum) && HasEnumCodes(enumCodes)) {
    bool ok = false;
    qint64 n = text.toLongLong(&ok);
    if (!ok) return text;
    QVariantList codes = enumCodes.toList();
    // Searching from the end lets the last of equal codes win: with codes 0, 1, 1 the value 1
    // shows the third text. A code without a text falls through to the plain number.
    for (int i = static_cast<int>(codes.size()) - 1; i >= 0; --i)
      if (codes[i].toLongLong() == n && i < enumTexts.size()) return enumTexts[i];
  }
  return text;
}

// A kind with none of the known bits gives an invalid QVariant.
QVariant RowValue(const QString& text, int kind, const QStringList& enumTexts, const QVariant& enumCodes) {
  if ((kind & rppkText) || ((kind & rppkEnum) && !HasEnumCodes(enumCodes))) return text;
  if (kind & rppkInteger) return ToInteger(text);
  if (kind & rppkFloat) return ToFloat(text);
  if (kind & rppkBoolean) {
    QString u = text.toUpper();
    if (u == "TRUE" || u == "FALSE" || u.isEmpty()) return u == "TRUE";
    // Exactly "0" is false, other integers such as "5" or "-1" are true, and a word such as "abc"
    // is refused.
    if (text == "0") return false;
    bool ok = false;
    text.toLongLong(&ok);
    if (!ok && text.trimmed() == text) Refuse(text, QStringLiteral("布尔值"));
    return true;
  }
  if (kind & rppkColor) {
    for (const NamedColor& c : NamedColors())
      if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c.value;
    return static_cast<quint32>(ToInteger(text));
  }
  if (kind & rppkEnum) {
    // The first equal text wins. Text outside the list is read as a number, so a code that
    // ValueText showed as it stands can be entered again.
    int i = enumTexts.indexOf(text);
    if (i >= 0 && i < enumCodes.toList().size()) return enumCodes.toList()[i];
    return ToInteger(text);
  }
  return QVariant();
}

// 18 pixels make 5 mm: 36 pixels are 10 mm (units 1) or about 0.39 inch (units 2). Other units
// return the pixels unchanged.
double PixelsToUnits(double pixels, int units) {
  double mm = pixels / 18.0 * 5.0;
  return units == 1 ? mm : units == 2 ? mm / 25.4 : pixels;
}

// The inverse of PixelsToUnits, not rounded: 1 inch gives 91.44 pixels.
double UnitsToPixels(double value, int units) {
  if (units == 1) return value / 5.0 * 18.0;
  if (units == 2) return value * 25.4 / 5.0 * 18.0;
  return value;
}

// The clamp keeps the number within the three unit texts, 55330 to 55332.
QString UnitName(int units) { return LoadLangString(55330 + std::clamp(units, 0, 2)); }

}  // namespace report::designer
