/*
 * Holds the selection state in one coordinator, TDBGridGxSelection, and one helper each for
 * records, rectangle and columns. The coordinator's type_ says whose contents count, and the
 * helpers write it directly as friends. The rectangle and column helpers are its members, while
 * the record list is reached through the grid.
 */
#pragma once
// The grid's multiple selection: selected records (bookmarks kept in record order), a
// rectangle of cells, whole columns, or everything.
#include <QByteArray>
#include <QRect>
#include <vector>

namespace grid {

class TCustomDBGridGx;
class TColumnGx;
class TDBGridGxSelection;

enum TDBGridGxSelectionType : unsigned char {
  gstSelNon = 0,
  gstSelRecordBookmarks = 1,
  gstSelRectangle = 2,
  gstSelColumns = 3,
  gstSelAll = 4,
};

// Selected records, sorted by the data set's bookmark order so membership is a bisection.
class TBookmarkListGx {
 public:
  explicit TBookmarkListGx(TCustomDBGridGx* grid) : grid_(grid) {}

  int BookmarkCount() const { return static_cast<int>(list_.size()); }
  // Not range checked: index must lie between 0 and BookmarkCount() - 1.
  QByteArray BookmarkAt(int index) const { return list_[static_cast<std::size_t>(index)]; }
  int CompareBookmarks(const QByteArray& a, const QByteArray& b) const;
  // Throws "Cannot perform this operation on a closed dataset" while the link is inactive.
  QByteArray CurrentBookmark() const;
  bool LocateBookmark(const QByteArray& bookmark, int& index) const;
  int IndexOf(const QByteArray& bookmark) const;
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool value);
  bool Contains(const QByteArray& bookmark) const { return IndexOf(bookmark) >= 0; }
  void Clear();
  void DeleteSelectedRecords();
  void LinkActiveChanged(bool active);
  // Puts the list back in record order after the data set re-ordered its records; bookmarks
  // of records no longer visible leave the list.
  void Resort();
  QRect SelectedRowsRect() const;

 private:
  // Forgets the cached lookup; without it LocateBookmark could return a position from before list_
  // changed.
  void Changed() { cacheIndex_ = -1; }
  TCustomDBGridGx* grid_;
  std::vector<QByteArray> list_;
  // The last bookmark looked up, kept with its answer in the next two fields; mutable because
  // const lookups fill it.
  mutable QByteArray cacheBookmark_;
  // -1 means nothing is cached.
  mutable int cacheIndex_ = -1;
  mutable bool cacheFound_ = false;
  bool linkActive_ = false;
};

class TDBGridGxSelectionRect {
 public:
  explicit TDBGridGxSelectionRect(TCustomDBGridGx* grid) : grid_(grid) {}
  void SelectRectCell(int column, const QByteArray& bookmark, bool extend);
  void ResetRect();
  bool CellSelected(int column, const QByteArray& bookmark) const;
  QByteArray GetUpperRow() const;
  QByteArray GetBottomRow() const;
  // The corners may lie in either order: anchor 4 and reach 2 give 2 here and 4 as the rightmost
  // column.
  int GetLeftmostColumn() const { return std::min(anchorCol_, reachCol_); }
  int GetRightmostColumn() const { return std::max(anchorCol_, reachCol_); }
  // False for a one-cell rectangle too, although the selection type is then gstSelNon.
  bool Empty() const { return anchorCol_ < 0 && anchorRow_.isEmpty(); }

 private:
  void CheckUsable(const char* message) const;
  TCustomDBGridGx* grid_;
  // Column of the fixed corner, -1 while no rectangle has been started; the reach fields hold the
  // corner that moves.
  int anchorCol_ = -1;
  QByteArray anchorRow_;
  int reachCol_ = -1;
  QByteArray reachRow_;
};

class TDBGridGxSelectionCols {
 public:
  explicit TDBGridGxSelectionCols(TCustomDBGridGx* grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(list_.size()); }
  TColumnGx* ColumnAt(int index) const { return list_[static_cast<std::size_t>(index)]; }
  bool Contains(const TColumnGx* column) const;
  void UnselectAllColumns();
  void ToggleColumn(TColumnGx* column);
  void SelectColumn(TColumnGx* column, bool keepOthers);
  void ExtendToColumn(TColumnGx* column);
  void DropMissingColumns();
  TColumnGx* AnchorColumn() const { return anchor_; }

 private:
  void InsertInOrder(TColumnGx* column);
  void SetState(TColumnGx* column, bool selected);
  TCustomDBGridGx* grid_;
  // Kept in ascending column Index; the columns are not owned.
  std::vector<TColumnGx*> list_;
  // Where an extension starts; while null, ExtendToColumn selects its target and makes that the
  // anchor.
  TColumnGx* anchor_ = nullptr;
  TColumnGx* shift_ = nullptr;
  // Columns the last extension flipped, so that the next one can flip them back.
  std::vector<TColumnGx*> shiftChanged_;
};

class TDBGridGxSelection {
 public:
  explicit TDBGridGxSelection(TCustomDBGridGx* grid);
  TDBGridGxSelectionType SelectionType() const { return type_; }
  TBookmarkListGx& RowList() const;
  TDBGridGxSelectionRect& Rect() { return rect_; }
  TDBGridGxSelectionCols& Columns() { return columns_; }
  bool IsDataCellSelected(int columnIndex, const QByteArray& bookmark) const;
  void DropSelection();
  void DataLinkSwitched(bool active);
  void SelectEverything();
  void ChangeKind(TDBGridGxSelectionType kind);
  void FallBackWhenEmpty();
  void SelectionChanged();

 private:
  friend class TBookmarkListGx;
  friend class TDBGridGxSelectionRect;
  friend class TDBGridGxSelectionCols;
  TCustomDBGridGx* grid_;
  TDBGridGxSelectionType type_ = gstSelNon;
  TDBGridGxSelectionRect rect_;
  TDBGridGxSelectionCols columns_;
};

}  // namespace grid
