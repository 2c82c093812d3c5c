#pragma once
// Free routines that place text and images inside a cell rectangle.
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

#include "grid/GridTypesGx.h"

class QPainter;

namespace grid {

// Paints text inside rect: single-line (placed by alignment and layout, offsets dx/dy) or
// word-wrapped; fills the rectangle with the painter's brush when asked.
void DrawTextInRect(QPainter& p, const QRect& rect, bool fill, bool rightToLeft, int rightMargin,
                    int leftMargin, bool endEllipsis, bool multiLine, TTextLayout layout,
                    TAlignment alignment, const QString& text, int dy, int dx);

// The text cut from its end and followed by "..." until it fits maxWidth.
QString ShortenTextToWidth(const QString& text, const QFontMetrics& fm, int maxWidth);

// Paints text turned by 90 degrees, running upwards; returns its extent along the run.
int DrawVerticalText(QPainter& p, const QRect& rect, bool fill, bool measureOnly, bool endEllipsis,
                     TTextLayout layout, TAlignment alignment, const QString& text, int dy, int dx);

// Draws a picture placed by alignment and centred vertically, clipped to rect.
void DrawImageClipped(QPainter& p, const QRect& rect, int offset, const QPixmap& image,
                      TAlignment alignment);

// Width of one line of text.
int TextWidthOf(const QFontMetrics& fm, const QString& text);

}  // namespace grid
