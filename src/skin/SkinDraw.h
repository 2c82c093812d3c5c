#pragma once
// Drawing routines every skin painter uses: skin bitmaps drawn into rectangles of any size
// (nine parts, three frames, stretched middles), frames cut from strips, quarter turns,
// recolouring, gradients, text fitting and the shaped region of a skinned window.
// Rectangles are given as left, top, right, bottom with right and bottom exclusive.
#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QFont>
#include <QRect>
#include <QStyleOptionSlider>

class QPainter;
class QScrollBar;
class QComboBox;
class QWidget;
class QObject;
namespace platform::ui {
class TForm;
}

namespace skin {

class TskSkinEngine;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  QRect Rect() const { return QRect(left, top, right - left, bottom - top); }
};

// Frame k (1-based) of n equal-width frames side by side; null for a null source.
QImage ExtractBitmapFrame(const QImage& source, int n, int k);
QImage RotateBitmapCounterClockwise(const QImage& image);
QImage RotateBitmap180(const QImage& image);
QImage RotateBitmapClockwise(const QImage& image);
// A copy whose pixels of the skin colour (0x00BBGGRR) are transparent; unchanged for -1.
QImage Masked(const QImage& image, int transparentColor);
// Every pixel of one colour set to another.
void ReplaceBitmapColor(QImage& image, const QColor& from, const QColor& to);

void StretchDrawBitmap(QPainter& p, const QImage& image, const Box& target);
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

// Small triangles, black when enabled, grey over a white shadow when not; (x, y) is the tip
// corner as each routine places it.
void DrawDownArrow(QPainter& p, int x, int y, bool enabled);
void DrawUpArrow(QPainter& p, int x, int y, bool enabled);
void DrawLeftArrow(QPainter& p, int x, int y, bool enabled);
void DrawRightArrow(QPainter& p, int x, int y, bool enabled);
// A one-pixel frame just inside the rectangle, in the brush.
void FrameRect(QPainter& p, const QRect& r, const QBrush& brush);
void DrawFrameRect(QPainter& p, const QRect& r, const QColor& colour);
// A menu separator line at top + 2 beside the side bar (left or right of the item).
void DrawMenuSeparator(QPainter& p, const QRect& item, const QColor& colour, bool sideBarLeft,
                       int sideBarWidth);
// Right and bottom edges included.
bool XYWithinRect(int x, int y, const QRect& r);
inline bool PointWithinRect(const QPoint& pt, const QRect& r) { return XYWithinRect(pt.x(), pt.y(), r); }
QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement);
QString StripAmpersands(const QString& text);
// Left, top, width and height of a form from a rectangle.
void SetFormBoundsRect(QWidget* form, const QRect& r);
// Whether the object's class declares a property of that name.
bool HasProperty(const QObject* object, const char* name);
// Skin colours as the archive keeps them: red | green << 8 | blue << 16.
int MakeColor(int red, int green, int blue);
void SplitColor(const QColor& colour, int& red, int& green, int& blue);
void FillRectColor(QPainter& p, const QRect& r, const QColor& colour);
// A frame round the whole widget, and one more a pixel inside when asked; only while the widget
// paints (the painters call it from their paint).
void DrawWindowBorder(QWidget* window, const QColor& colour, const QColor& inner, bool withInner);
// Two-pixel bands of the colour along the four edges and a line of the skin's control border
// colour down the left; only while the control paints.
void PaintControlFrame(QWidget* control, const TskSkinEngine& engine, const QColor& colour);
// What a scroll bar shows now: where it is on the screen, its thumb along it in its own
// coordinates, and whether it is hidden or cannot be used (no thumb then).
struct TskScrollBarInfo {
  QRect BarRect;  // screen coordinates
  int ThumbTop = 0, ThumbBottom = 0;
  bool Invisible = false, Unavailable = false;
};
// The scroll bar of a scrolling control in one direction, or the scroll bar itself; null when
// the control has none.
QScrollBar* ScrollBarOf(QWidget* control, Qt::Orientation kind);
// A style option of the scroll bar as it stands.
QStyleOptionSlider ScrollBarOption(const QScrollBar* bar);
// The state of that scroll bar; false when there is none.
bool SafeGetScrollBarInfo(QWidget* control, Qt::Orientation kind, TskScrollBarInfo& info);
// A combo box's parts: the text field, the drop button (inside the border) and its list window,
// dropped down or not.
struct TskComboBoxInfo {
  QRect ItemRect, ButtonRect;
  QWidget* ListWindow = nullptr;
  bool Dropped = false;
};
bool SafeGetComboBoxInfo(QComboBox* combo, TskComboBoxInfo& info);
// The parent a widget hangs in (its window has none); null for none.
QWidget* SafeGetAncestor(const QWidget* window);
// The work area of the screen that shows the main form (else the primary one), bottom less 1.
QRect GetWorkAreaRect();
// The system fonts of window captions and menus.
void UseSystemCaptionFont(QFont& font);
void UseSystemMenuFont(QFont& font);

QString FitTextWithEllipsis(const QFontMetrics& metrics, const QString& text, int width);

// The outline of a skinned window: title and bottom bands scanned row by row for pixels that
// are not transparent, the middle taken whole.
// The form of our own that is this window, or null.
platform::ui::TForm* FindFormByHandle(const QWidget* window);
// Whether a form is drawn active: its own answer to SKINMSG_ISACTIVE when it gives one, else a
// multi-document main form always, else the form's own state.
bool IsFormActive(platform::ui::TForm* form);

QRegion ApplySkinWindowRegion(const QImage& title, const QImage& bottom, bool titleRegion,
                         bool bottomRegion, int titleMinY, int titleMaxY, int bottomMinY,
                         int bottomMaxY, int transparentColor, int height, int width);

}  // namespace skin
