#pragma once
// A scrollable matrix of painted cells with fixed rows and columns: the one base of the data grid
// and the string grid. It keeps no cell data; a subclass paints each cell in DrawCell. The base
// owns what every grid does alike: cell navigation by key, the current cell and the selected
// range, row and column sizing and column moving by mouse, and auto-scroll while dragging.
#include <QAbstractScrollArea>
#include <algorithm>
#include <functional>
#include <vector>

#include "grid/GridTypesGx.h"

class QPainter;
class QMouseEvent;
class QKeyEvent;
class QTimerEvent;

namespace grid {

class TInplaceEdit;

enum TGridOption {
  goFixedVertLine = 1 << 0,
  goFixedHorzLine = 1 << 1,
  goVertLine = 1 << 2,
  goHorzLine = 1 << 3,
  goColSizing = 1 << 4,
  goColMoving = 1 << 5,
  goEditing = 1 << 6,
  goTabs = 1 << 7,
  goRowSelect = 1 << 8,
  goAlwaysShowEditor = 1 << 9,
  goRangeSelect = 1 << 10,
  goRowSizing = 1 << 11,
};
using TGridOptions = unsigned;

// Geometry of one axis as painting sees it.
struct AxisDrawInfo {
  int EffectiveLineWidth = 0;
  int FixedBoundary = 0;
  int GridBoundary = 0;
  int GridExtent = 0;
  int LastFullVisibleCell = 0;
  int FullVisBoundary = 0;
  int FixedCellCount = 0;
  int FirstGridCell = 0;
  int GridCellCount = 0;
  int FrozenExtent = 0;
  // Cells pinned at the far end of the axis (footer rows, right columns): how many, the pixels
  // they take and where they start. The scrolling cells end at TrailingStart.
  int FooterExtent = 0;
  int TrailingCellCount = 0;
  int TrailingStart = 0;
  std::function<int(int)> GetExtent;
};

class TCustomGrid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TCustomGrid(QWidget* parent = nullptr);
  ~TCustomGrid() override;

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  void SetColCount(int count);
  int RowCount() const { return static_cast<int>(rowHeights_.size()); }
  void SetRowCount(int count);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int count);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int count);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  // The heights of the first rows at once, with one notice of the change.
  void SetRowHeightList(const std::vector<int>& heights);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int height);
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int width);
  bool TabStops(int col) const;
  void SetTabStops(int col, bool stop);
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int col);
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int Col() const { return col_; }
  void SetCol(int col);
  int Row() const { return row_; }
  void SetRow(int row);
  TGridOptions GridOptions() const { return gridOptions_; }
  void SetGridOptions(TGridOptions options);

  // Cell rectangle in viewport coordinates; empty when the cell is not in view.
  QRect CellRect(int col, int row) const;
  // The cell under a viewport point; (-1, -1) outside the cells.
  QPoint MouseCoord(int x, int y) const;
  int VisibleColCount() const;
  int VisibleRowCount() const;
  void InvalidateCell(int col, int row);
  void InvalidateRow(int row);
  void InvalidateCol(int col);
  void InvalidateGrid();

  void CalcDrawInfo(AxisDrawInfo& horz, AxisDrawInfo& vert) const;
  // Cells fixed at the far end of each axis, which stay put while the others scroll: footer rows
  // along the bottom, fixed columns along the right. None in the base.
  virtual int TrailingFixedCols() const { return 0; }
  virtual int TrailingFixedRows() const { return 0; }
  // The part of the view a cell may paint in: the band of its row (fixed, scrolling or trailing)
  // crossed with the band of its column, so scrolled cells never paint over pinned ones.
  QRect CellPaintArea(int col, int row) const;
  // The last column and row that scroll (LeftCol and TopRow go no further).
  int LastScrollCol() const { return std::max(fixedCols_, ColCount() - 1 - std::max(0, TrailingFixedCols())); }
  int LastScrollRow() const { return std::max(fixedRows_, RowCount() - 1 - std::max(0, TrailingFixedRows())); }

  // The in-place editor over the current cell (goEditing). It is created on first use by
  // CreateEditor and moved from cell to cell; EditorMode says whether it is meant to show.
  bool EditorMode() const { return editorMode_; }
  void SetEditorMode(bool on);
  TInplaceEdit* InplaceEditor() const { return inplaceEdit_; }
  void ShowEditor();
  void HideEditor();
  // Re-reads the current cell into a shown editor and places it over that cell.
  void UpdateEditor();
  // The open editor re-reads its cell and repaints.
  void InvalidateEditor();
  // Places a shown editor over the current cell again (after scrolling or sizing).
  void UpdateEditorPosition();

  // The hooks of the editor; a subclass answers them for its cells.
  virtual bool CanEditShow() const;
  virtual QString GetEditText(int col, int row);
  virtual void SetEditText(int col, int row, const QString& text) {}
  virtual QString GetEditMask(int col, int row) const { return {}; }
  virtual int GetEditLimit() const { return 0; }
  virtual bool CanEditModify() { return true; }
  virtual bool CanEditAcceptKey(QChar key) const { return true; }

  // Column sizing and moving by mouse on the fixed rows (goColSizing, goColMoving), row sizing
  // on the fixed columns (goRowSizing).
  // The column whose right border lies under a viewport point of the fixed rows, else -1.
  int ColumnBorderAt(const QPoint& pos) const;
  // The row whose lower border lies under a viewport point of the fixed columns, else -1.
  int RowBorderAt(const QPoint& pos) const;
  bool ColumnSizing() const { return colMouse_ == ColMouse::Sizing; }
  bool ColumnMoving() const { return colMouse_ == ColMouse::Moving; }
  bool RowSizingActive() const { return colMouse_ == ColMouse::RowSizing; }

  // The selected range in cells (left col, top row, right col, bottom row); one cell, the
  // current one, unless a range was extended. Setting it makes its top left cell current.
  QRect SelectedCells() const { return selRange_; }
  void SetSelectedCells(const QRect& cells);
  // The cell the range is stretched from: where a Shift move started, else its top left.
  QPoint SelectionAnchor() const { return selAnchor_; }
  // Scrolls a cell of the scrolling area into view.
  void MakeCellVisible(int col, int row);
  // The delay of the auto-scroll timer in ms; shorter the farther the pointer is outside.
  int AutoScrollInterval() const { return autoScrollInterval_; }

 protected:
  friend class TInplaceEdit;
  virtual TInplaceEdit* CreateEditor();
  // A key the editor passes on (navigation, Enter, Esc): the grid's own key handling.
  virtual void EditorKeyDown(QKeyEvent* event);
  // The focus left the editor for a window outside the grid.
  virtual void EditorExit() {}
  // The current cell is about to change while the editor is in use.
  virtual void EditorCellLeaving() {}
  // A column moved by the user; the default moves its width and tab stop along.
  virtual void ColumnMoved(int fromIndex, int toIndex);
  // A double click on a title border: fit the column to its content.
  virtual void ColumnSizeFit(int col) {}
  // Smallest width a user may size a column to.
  virtual int MinColumnWidth(int col) const { return 1; }
  // The first column a user may size (fixed columns before it keep their width).
  virtual int FirstSizableCol() const { return fixedCols_; }

  // The column (and row) mouse operations; the subclass's mouse handlers call these first.
  // A press that starts sizing (true), or arms a move when allowMove (true as well).
  bool StartColumnMouse(const QPoint& pos, bool allowMove);
  // True while the move is consumed by sizing or moving.
  bool ColumnMouseMove(const QPoint& pos);
  // True when the release ended a sizing or a move; false for a plain click.
  bool ColumnMouseRelease(const QPoint& pos);
  bool ColumnMouseDoubleClick(const QPoint& pos);
  bool ColumnMouseArmed() const { return colMouse_ != ColMouse::None; }
  void CancelColumnMouse();
  void UpdateColumnCursor(const QPoint& pos);
  // The end of a sizing by mouse.
  virtual void ColumnSized(int col) {}
  virtual void RowSized(int row) {}
  // Whether a sizing released outside the view goes back to the old size.
  virtual bool SizingCancelsOutside() const { return false; }
  // Whether a column being sized follows the pointer; otherwise a dotted line shows the new
  // border and the width changes when the button is let go.
  virtual bool LiveColumnSizing() const { return true; }
  virtual bool RowSizingAllowed() const { return gridOptions_ & goRowSizing; }
  virtual int FirstSizableRow() const { return fixedRows_; }

  // Current cell and selection. CanSelectCell may refuse a move (an editor that will not close).
  virtual bool CanSelectCell(int col, int row) { return true; }
  // Makes a cell current, scrolls it into view and collapses the range to it.
  virtual void SelectCell(int col, int row);
  // Around a change of the current column.
  virtual void CurrentColLeaving() {}
  virtual void CurrentColEntered() {}
  // Makes a cell current and stretches the range from its anchor to it.
  void ExtendSelection(int col, int row);
  // Sets the range and its anchor; the current cell stays where it is.
  void SetSelectedRange(const QRect& cells, const QPoint& anchor);
  // Called with the new range just before the selected range takes it (the current cell has
  // already moved); SelectedCells() still gives the old range.
  virtual void SelectionAboutToChange(const QRect& cells) {}
  // Moves the current cell and scrolls it into view; a subclass repaints more (merged areas).
  virtual void MoveCurrentCell(int col, int row);
  virtual bool RangeSelectAllowed() const { return gridOptions_ & goRangeSelect; }

  // Cell navigation: arrows, pages, Home/End (Ctrl for rows), Tab with goTabs, Shift to extend a
  // range, Ctrl+A for all cells. False for a key it does not move by.
  bool HandleNavigationKey(QKeyEvent* event);
  // Where a key's step starts; a subclass steps from the far edge of a merged area.
  virtual void KeyMoveOrigin(int key, int& col, int& row) const {}
  virtual int PageDownLimit() const { return RowCount() - 1; }
  virtual void CellMovedByKey() {}
  void keyPressEvent(QKeyEvent* event) override;

  // A press on a scrolling cell: selects it (Shift extends with range select) and starts the
  // drag that stretches the range. False outside the scrolling cells.
  bool PressCell(const QPoint& pos, Qt::KeyboardModifiers modifiers);
  bool CellDragging() const { return cellDrag_; }
  void EndCellDrag();

  // Auto-scroll: the base runs the timer, AutoScrollTick does one step.
  struct DragOutside {
    int hdir = 0, vdir = 0, distance = 0;
  };
  // How far a point lies outside the rows top..bottom and the view's width.
  DragOutside DistanceOutside(const QPoint& pos, int top, int bottom) const;
  static int AutoScrollDelay(int distance) { return std::max(200 - 15 * distance, 0); }
  void StartAutoScrollTimer(int interval);
  void StopAutoScrollTimer();
  bool AutoScrollRunning() const { return autoScrollTimer_ != 0; }
  virtual void AutoScrollTick();
  void timerEvent(QTimerEvent* event) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

  virtual void DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state) = 0;
  // Paints lines and cells; the data grid replaces it.
  virtual void Paint(QPainter& p);
  virtual void ColWidthsChanged() {}
  virtual void RowHeightsChanged() {}
  virtual void TopLeftChanged() {}
  virtual void SizeChanged(int oldColCount, int oldRowCount) {}

  void paintEvent(QPaintEvent* event) override;
  // What a paint draws: the cells, then the marks of a running column sizing or move.
  void PaintAll(QPainter& p);
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void UpdateHorzScrollRange();

  bool updatingScroll_ = false;
  // How the opening editor takes the focus (the composing reason while a composition opens it).
  Qt::FocusReason editorFocusReason_ = Qt::OtherFocusReason;

 private:
  enum class ColMouse { None, Sizing, MoveArmed, Moving, RowSizing };
  void CellDragTo(const QPoint& pos);
  int MoveTargetAt(int x) const;
  void PaintColumnMouse(QPainter& p);

  TInplaceEdit* inplaceEdit_ = nullptr;
  bool editorMode_ = false;
  ColMouse colMouse_ = ColMouse::None;
  int colMouseCol_ = -1;
  int colMouseStartX_ = 0;
  int colMouseStartWidth_ = 0;
  int sizingLineWidth_ = -1;  // the width the dotted line shows, -1 while none
  int moveTarget_ = -1;
  QRect selRange_{1, 1, 1, 1};
  QPoint selAnchor_{1, 1};
  bool cellDrag_ = false;
  QPoint dragPos_;
  int autoScrollTimer_ = 0;
  int autoScrollInterval_ = 0;

  void CalcAxis(AxisDrawInfo& axis, int fixedCount, int trailingCount, int firstCell, int cellCount,
                int lineWidth, int extent, const std::function<int(int)>& size) const;

  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  std::vector<bool> tabStops_;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  int gridLineWidth_ = 1;
  int leftCol_ = 1;
  int topRow_ = 1;
  int col_ = 1;
  int row_ = 1;
  TGridOptions gridOptions_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
};

}  // namespace grid
