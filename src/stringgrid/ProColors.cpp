/*
 * Resolves system colour numbers to fixed RGB values and converts between TColor and QColor, with
 * clNone and the invalid QColor standing for each other in both directions.
 */
#include "stringgrid/ProColors.h"

#include <array>

namespace stringgrid {

namespace {

// The classic values of the system colours, indexed as the platform numbers them.
constexpr std::array<TColor, 25> kSystemColors = {
    0xC8D0D4, 0x984E00, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF};

}  // namespace

TColor ColorToRGB(TColor color) {
  if (color == clNone) return clNone;
  if ((color & 0xFF000000u) == 0xFF000000u) {
    // Only the low byte is the index: clHighlight, 0xFF00000D, reads entry 13, 0x6A240A, which
    // ToQColor turns into red 10, green 36, blue 106. An index past the table gives black.
    const unsigned index = color & 0xFFu;
    return index < kSystemColors.size() ? kSystemColors[index] : 0;
  }
  return color & 0xFFFFFFu;
}

QColor ToQColor(TColor color) {
  if (color == clNone) return {};
  const TColor rgb = ColorToRGB(color);
  return QColor(static_cast<int>(rgb & 255), static_cast<int>((rgb >> 8) & 255),
                static_cast<int>((rgb >> 16) & 255));
}

TColor FromQColor(const QColor& color) {
  if (!color.isValid()) return clNone;
  return RGBColor(color.red(), color.green(), color.blue());
}

}  // namespace stringgrid
