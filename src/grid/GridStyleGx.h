#pragma once
// The style shared by all grids: colours of highlighted cells and whether focus rectangles show.
#include <QColor>
#include <QRect>
#include <QString>
#include <vector>

#include "grid/GridTypesGx.h"

class QFontMetrics;
class QImage;
class QSize;
class QObject;

namespace grid {

class TCustomDBGridGx;
struct CellFont;

// Tints colour towards glass; with darkening the result is a little darker (selection colours).
QColor BlendColour(const QColor& colour, const QColor& glass, bool darken);
// Each channel c becomes min(255, c + round(c / factor)).
QColor BrightenColor(const QColor& colour, double factor);

class TDBGridGxStyle {
 public:
  TDBGridGxStyle();
  virtual ~TDBGridGxStyle();
  TDBGridGxStyle(const TDBGridGxStyle&) = delete;
  TDBGridGxStyle& operator=(const TDBGridGxStyle&) = delete;

  bool BlendSelection = true;
  bool FilterCloseUpApplies = false;
  bool ShowFocusRect = true;
  // Palette colours of the display; -1 above 256.
  int ScreenColours() const { return screenColours_; }
  void SetScreenColoursForTest(int colours) { screenColours_ = colours; }

  void AttachGrid(TCustomDBGridGx* grid);
  bool HasGrid(const TCustomDBGridGx* grid) const;
  void DetachGrid(TCustomDBGridGx* grid);
  const std::vector<TCustomDBGridGx*>& AttachedGrids() const { return grids_; }
  // The hidden object that learns of system colour changes (the application's palette).
  QObject* ColourWindow() const { return colourWindow_; }

  // Whether a data cell is highlighted, and its colours.
  virtual bool DataCellHighlight(TCustomDBGridGx& grid, int gridCol, CellFont& font, QColor& background,
                                 bool marked, TGridDrawState state, int dataCol, int dataRow);
  // The same for fixed cells; answers false when not highlighted.
  virtual bool FixedCellHighlight(TCustomDBGridGx& grid, int gridCol, int gridRow, CellFont& font,
                                  QColor& background, bool highlighted, TGridDrawState state);
  virtual void SystemColoursChanged();

 private:
  bool CanBlend() const;

  std::vector<TCustomDBGridGx*> grids_;
  QObject* colourWindow_ = nullptr;
  int screenColours_ = -1;
};

// The shared default style (created on first use, freed when the application ends).
TDBGridGxStyle* DefaultGridStyle();

// Small routines the grid's units share.
inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline int MinOf(int a, int b) { return a < b ? a : b; }
inline int IfThenInt(bool flag, int a, int b) { return flag ? a : b; }
inline bool PointInGridRect(int col, int row, const QRect& gridRect) {
  return col >= gridRect.left() && col <= gridRect.right() && row >= gridRect.top() && row <= gridRect.bottom();
}
QRect TurnRectUpright(const QRect& r);
// A rectangle of grid cells from its corner cells.
inline QRect MakeGridRect(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right, bottom));
}
// Repaints every cell of one grid row.
void InvalidateGridRow(TCustomDBGridGx* grid, int row);
// An off-screen buffer of the size (device pixels) at the ratio; EOutOfResources when it cannot
// be made.
QImage MakePaintBuffer(const QSize& size, qreal pixelRatio);
// Drops the waiting event of that type from the receiver's queue (the grid queues at most one
// of each of its own). Quitting is no queued event of a receiver, so it is never dropped here.
void EatPendingMessage(QObject* receiver, int type);
// True when the text, laid out in rect less rightIndent and 2 pixels, does not fit: a hint must
// show it whole.
bool MeasureHintText(const QFontMetrics& fm, int rightIndent, int& height, int& width, bool wordWrap,
                     const QRect& rect, const QString& text, int lineSpacing);

}  // namespace grid
