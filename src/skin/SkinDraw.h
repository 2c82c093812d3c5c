#pragma once
// Drawing routines every skin painter uses: skin bitmaps drawn into rectangles of any size
// (nine parts, three frames, stretched middles), frames cut from strips, quarter turns,
// recolouring, gradients, text fitting and the shaped region of a skinned window.
// Rectangles are given as left, top, right, bottom with right and bottom exclusive.
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <QString>

class QPainter;

namespace skin {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  QRect Rect() const { return QRect(left, top, right - left, bottom - top); }
};

// Frame k (1-based) of n equal-width frames side by side; null for a null source.
QImage ExtractBitmapFrame(const QImage& source, int n, int k);
QImage RotateCounterClockwise(const QImage& image);
QImage Rotate180(const QImage& image);
QImage RotateClockwise(const QImage& image);
// A copy whose pixels of the skin colour (0x00BBGGRR) are transparent; unchanged for -1.
QImage Masked(const QImage& image, int transparentColor);
// Every pixel of one colour set to another.
void ReplaceColor(QImage& image, const QColor& from, const QColor& to);

void StretchDraw(QPainter& p, const QImage& image, const Box& target);
// The nine-grid rule: corners copied 1:1 (bottom and right ones start one pixel further in),
// edges and centre stretched. Returns the four corner boxes drawn (TL, TR, BL, BR).
struct NineGridResult {
  Box tl, tr, bl, br;
};
NineGridResult DrawNineGridBitmap(QPainter& p, const QImage& image, const Box& r, bool masked,
                                  int maskColor);
// Three frames (left end, middle, right end) across a rectangle, always the bitmap's height.
void DrawThreeFrameBitmap(QPainter& p, const QImage& image, const Box& r, bool masked,
                          int maskColor);
// Caps copied, middle stretched; cap 0 means a third of the bitmap (vertical only).
void DrawVertStretchedBitmap(QPainter& p, const QImage& image, const Box& r, int cap);
void DrawHorzStretchedBitmap(QPainter& p, const QImage& image, const Box& r, int cap);

void GradientFillVertical(QPainter& p, const Box& r, const QColor& start, const QColor& end);
void GradientFillHorizontal(QPainter& p, const Box& r, const QColor& start, const QColor& end);

QString FitTextWithEllipsis(const QFontMetrics& metrics, const QString& text, int width);

// The outline of a skinned window: title and bottom bands scanned row by row for pixels that
// are not transparent, the middle taken whole.
QRegion SkinWindowRegion(const QImage& title, const QImage& bottom, bool titleRegion,
                         bool bottomRegion, int titleMinY, int titleMaxY, int bottomMinY,
                         int bottomMaxY, int transparentColor, int height, int width);

}  // namespace skin
