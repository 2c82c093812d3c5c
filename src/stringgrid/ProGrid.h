#pragma once
// The advanced string grid: the cell model of the base grid with hidden rows and columns,
// row and column structure, its option objects and the operations the rest of the system
// uses. Display indexes are what Row, RowCount and painting see; real indexes count hidden
// rows too.
#include <array>
#include <functional>
#include <vector>

#include "stringgrid/BaseGrid.h"
#include "stringgrid/ProGridSettings.h"
#include "stringgrid/ProObj.h"

namespace stringgrid {

// A hidden row kept aside: its real index, its height and its cells with their properties.
struct TGridItem {
  int Idx = 0;
  int Height = 0;
  std::vector<std::pair<QString, std::unique_ptr<TCellProperties>>> Items;
};

class TProStringGrid : public TBaseGrid {
  Q_OBJECT
 public:
  static constexpr int kMaxHiddenColumns = 512;

  explicit TProStringGrid(QWidget* parent = nullptr);
  ~TProStringGrid() override;

  // ---- hidden rows and columns ----
  bool IsHiddenRow(int realRow) const;
  int HiddenRowCount() const { return static_cast<int>(hiddenRows_.size()); }
  int RealRowIndex(int displayRow) const;
  int DisplRowIndex(int realRow) const;
  bool IsHiddenColumn(int realCol) const;
  int HiddenColCount() const { return hiddenColCount_; }
  int AllColCount() const { return ColCount() + hiddenColCount_; }
  int RealColIndex(int displayCol) const;
  int DisplColIndexOf(int realCol) const;
  int DisplColIndex(int col) const override { return DisplColIndexOf(col); }
  int RealCurrentCol() const { return RealColIndex(Col()); }
  void HideRows(int fromReal, int toReal);
  void HideRow(int realRow) { HideRows(realRow, realRow); }
  void HideRowList(const std::vector<int>& realRows);
  void UnHideRows(int fromReal, int toReal);
  void UnHideRow(int realRow) { UnHideRows(realRow, realRow); }
  void UnHideAllRows();
  const std::vector<TGridItem>& HiddenRowItems() const { return hiddenRows_; }

  // ---- row and column structure ----
  virtual void InsertRows(int row, int count, bool moveControls = true);
  virtual void RemoveRows(int row, int count);
  virtual void InsertCols(int col, int count);
  virtual void RemoveCols(int col, int count);
  virtual void ClearRect(int col1, int row1, int col2, int row2);
  void ClearRows(int row, int count);
  void ClearCols(int col, int count);
  void ClearAll();
  void AddRow();
  virtual void ExchangeRows(int a, int b);
  void ResetColumnOrder();
  const std::vector<int>& ColumnOrder() const { return columnOrder_; }
  // Fires OnCellsChanged with all columns from `fromRow` over `count` rows.
  virtual void CellsChanged(const QRect& cells);
  std::function<void(TProStringGrid*, const QRect&)> OnCellsChanged;

  // ---- option objects ----
  TMouseActions MouseActions;
  TNavigation Navigation;
  TSizeWhileTyping SizeWhileTyping;
  TDragDropSettings DragDropSettings;
  TDragScrollOptions DragScrollOptions;
  TBalloonSettings Balloon;
  TFilter Filter;
  TControlLook ControlLook;
  TBackGround BackGround;
  TBands Bands;
  TShowModified ShowModified;
  TGridProgressAppearance ProgressAppearance;
  THTMLSettings HTMLSettings;
  TPrintSettings PrintSettings;
  TControlList CellControls;

 protected:
  // Replaces the displayed rows and their heights in one step, keeping the property objects'
  // coordinates in step.
  void SetRowsAndHeights(std::vector<RowCells> rows, const std::vector<int>& heights);
  std::vector<int> AllRowHeights() const;
  bool destroying_ = false;

 private:
  std::vector<TGridItem> hiddenRows_;
  std::array<bool, kMaxHiddenColumns + 1> columnVisible_{};
  int hiddenColCount_ = 0;
  std::vector<int> columnOrder_;
};

}  // namespace stringgrid
