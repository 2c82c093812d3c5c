#pragma once
// Values of the inspector's rows as text and back (by property kind), the named colours, and the
// display units of positions and sizes.
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace report::designer {

struct NamedColor {
  const char* name;
  quint32 value;
};
// The 16 basic colours, clTransparent, then the 25 system colours.
const std::vector<NamedColor>& NamedColors();

// A text that does not convert to the row's type.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

// An enumeration's codes are given (a list parallel to its texts); without them the texts are the values.
bool HasEnumCodes(const QVariant& codes);
// The text a row shows for a value of the given kind.
QString ValueText(const QVariant& value, int kind, const QStringList& enumTexts, const QVariant& enumCodes);
// The typed value of a row's text; throws ConversionError.
QVariant RowValue(const QString& text, int kind, const QStringList& enumTexts, const QVariant& enumCodes);

// Display units: 0 pixels, 1 millimetres (18 pixels to 5 mm), 2 inches.
double PixelsToUnits(double pixels, int units);
double UnitsToPixels(double value, int units);
QString UnitName(int units);

}  // namespace report::designer
