#pragma once
// The grid family's 32-bit colour values: $00BBGGRR for a direct colour, $FF0000nn for the
// system colour with index nn and clNone for "no colour, the default applies".
#include <QColor>
#include <cstdint>

namespace stringgrid {

using TColor = std::uint32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clHighlight = 0xFF00000D;
inline constexpr TColor clHighlightText = 0xFF00000E;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clBtnShadow = 0xFF000010;
inline constexpr TColor clGrayText = 0xFF000011;
inline constexpr TColor clInfoText = 0xFF000017;
inline constexpr TColor clInfoBk = 0xFF000018;

constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
// Resolves a system colour to its current RGB value; clNone stays clNone.
TColor ColorToRGB(TColor color);
// An invalid QColor for clNone.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

}  // namespace stringgrid
