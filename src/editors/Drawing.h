#pragma once
// Drawing and placement routines shared by the editors and their popup panels: rectangles with
// exclusive right and bottom sides (as the frame arithmetic is written), raised and sunken
// edges, editor text, drop shadows, popup frames and popup placement on the screen.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class QPixmap;

namespace editors {

struct XRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
  XRect adjusted(int l, int t, int r, int b) const { return {left + l, top + t, right + r, bottom + b}; }
  XRect translated(int dx, int dy) const { return adjusted(dx, dy, dx, dy); }
  QRect toQRect() const { return QRect(left, top, width(), height()); }
  static XRect from(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
  bool operator==(const XRect&) const = default;
};

// Edge kinds and sides, as the frame painting names them.
enum EdgeKind : int {
  BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4, BDR_SUNKENINNER = 8,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
};
enum EdgeFlag : int {
  BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_RECT = 15,
  BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000,
};
// Draws a raised or sunken edge in the palette's button colours; with BF_ADJUST r shrinks past it.
void DrawEdge(QPainter& p, XRect& r, int edge, int flags, const QPalette& pal);

// Flags of DrawEditText.
enum EditTextFlag : int {
  dtCenter = 1, dtRight = 2, dtVCenter = 4, dtBottom = 8, dtMultiLine = 16,
  dtEndEllipsis = 0x100, dtPathEllipsis = 0x200, dtFocusRect = 0x400, dtFocusOnText = 0x800,
  dtNoFill = 0x1000, dtPrefix = 0x2000, dtMeasure = 0x4000, dtKeepBkMode = 0x8000,
};
// Draws (or with dtMeasure measures) one editor text. Measuring returns the height fillRect
// needs and sets *height to the text height; drawing returns 0.
int DrawEditText(QPainter* p, const QString& text, int* height, const QColor& textColor,
                 const QColor& bkColor, const QFont& font, const QBrush& brush, int flags,
                 const XRect& textRect, const XRect& fillRect);

// Fills the bottom and right bands of w pixels of r.
void FillShadowEdges(QPainter& p, const XRect& r, int w, const QBrush& brush);

enum TxePopupBorder { pbDefault, pbSingle, pbFrame3D, pbFlat };
// The frame width each popup border takes from the client area.
int PopupBorderWidth(TxePopupBorder border);
// Paints a popup's frame and shadow around r; r becomes the client rectangle.
void PaintPopupFrame(QPainter& p, XRect& r, TxePopupBorder border, int shadowWidth, bool shadow,
                     bool sizeGrip, const QPalette& pal);

// The work area of the screen nearest to p.
QRect WorkAreaOfPoint(QPoint p);
// Keeps a popup of the given size with top-left p inside the work area; opens it above the
// editor when there is more room there.
void KeepPopupOnScreen(QPoint& p, int width, int height, int editorHeight, const QRect& workArea);
void KeepPopupOnScreen(QPoint& p, int width, int height, int editorHeight);

// Copies bitmap to dest; its transparent colour (the bottom-left pixel) shows the brush.
void DrawBitmapTransparent(QPainter& p, const QBrush& brush, const XRect& area,
                           const QPixmap& bitmap, const XRect& dest);

// Windows-style rounding of a * b / c.
int MulDiv(int a, int b, int c);

}  // namespace editors
