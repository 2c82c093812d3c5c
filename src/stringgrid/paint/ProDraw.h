#pragma once
// Small painters and text helpers the grid draws with: pie and signed bars, the little
// triangle, spin and drop-down glyphs through the platform style, the error underline,
// keyed bitmaps, colour blending, wide-text search and the window fading calls.
#include <QImage>
#include <QRect>
#include <QString>

#include "stringgrid/ProColors.h"

class QPainter;
class QWidget;

namespace stringgrid {

void DrawPercentPie(QPainter& p, const QRect& r, TColor color, bool seedAbove, int percent);
void DrawSignedBar(QPainter& p, const QRect& r, int value, TColor positive, TColor negative, bool showValue, int max);
void DrawSmallTriangle(QPainter& p, int x, int y, TColor color);
// Themed: the platform style's spin and combo parts; else the classic frame controls.
void DrawSpinGlyphs(QPainter& p, QWidget* window, const QRect& r, bool themed);
void DrawDropDownGlyph(QPainter& p, QWidget* window, const QRect& r, bool themed);
// A red zig-zag under `count` characters from the 0-based `start` of a one-line text.
void DrawErrorUnderline(QWidget* owner, QPainter& p, const QString& text, int count, int start, int offsetY,
                        const QRect& r);
void FillSolidRect(QPainter& p, const QRect& r, TColor color);
// The bitmap over `back`, its top-left pixel's colour transparent, at r's top-left corner.
void DrawKeyedBitmap(QPainter& p, const QImage& bitmap, TColor back, const QRect& r);
// One of the program's own pictures by name (check boxes, radio buttons, node glyphs, the
// filter button); the top-left pixel is its transparent colour. Null for an unknown name.
QImage OwnPicture(const QString& name);
// The same with one of the program's own pictures, by name.
void DrawKeyedResourceBitmap(QPainter& p, TColor back, const QRect& r, const QString& name);
TColor BlendColorAt(TColor color, TColor colorTo, int min, int pos, int max);
// Text from the console code page; the platform's texts are Unicode already.
void ConvertOemText(QString& text);
// 1-based UTF-16 position of `sub` in `text`; 0 when absent or either is empty.
int WideTextPos(const QString& sub, const QString& text);
// Pointer to the first `sub` in the zero-terminated `text`, nullptr when none.
const char16_t* FindWideSubstring(const char16_t* sub, const char16_t* text);
// As IndexOfChar; when found the position also goes to `pos`.
int LocateChar(QChar ch, const QString& text, int& pos);
// Window fading: the desktop composes windows itself; these set the window's opacity.
bool SetLayeredAttributesIfPresent(QWidget* window, TColor keyColor, unsigned char alpha, unsigned flags);
bool UpdateLayeredWindowIfPresent(QWidget* window, unsigned char alpha);

}  // namespace stringgrid
