#pragma once
// The data-aware grid: records of one data set in rows, its fields in columns, with an
// indicator column, title rows (optionally nested by '|') and footer rows.
#include <QColor>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "grid/MemTableGx.h"
#include "grid/CustomGrid.h"
#include "grid/DBGridColumnsGx.h"
#include "grid/GridScrollBarGx.h"
#include "grid/GridSelectionGx.h"
#include "grid/GxSumLst.h"
#include "grid/HeadTreeGx.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Control.h"

class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;

namespace platform::db {
class DataSet;
}

namespace grid {

class TCustomDBGridGx;
class TDBGridGxStyle;
class TSTDBGridGxFilter;
class TInplaceFilterEditGx;

// The clipboard's name of the grid's record format.
inline constexpr const char* kVclDbifMime = "application/x-library-grid-records";

// The clipboard commands the grid's keys may run (EditActions).
enum TDBGridGxEditAction : unsigned { geaCutGx = 1u << 0, geaCopyGx = 1u << 1, geaPasteGx = 1u << 2, geaDeleteGx = 1u << 3, geaSelectAllGx = 1u << 4 };
using TDBGridGxEditActions = unsigned;
using platform::db::DataSet;
using platform::db::DataSource;

// The grid's data link: the field map of its columns and the data set's callbacks.
class TGridDataLinkGx : public platform::db::DataLink {
 public:
  explicit TGridDataLinkGx(TCustomDBGridGx* grid);
  ~TGridDataLinkGx() override;

  // Adds a field to the map; a name the data set lacks maps to -1 when the map is sparse.
  void MapField(const QString& name);
  void ClearMapping();
  int MapCount() const { return count_; }
  int MapCapacity() const { return capacity_; }
  Field* Fields(int index) const;
  bool DefaultFields() const;
  bool SparseMap() const { return sparse_; }
  void SetSparseMap(bool sparse) { sparse_ = sparse; }
  // The editor changed its text.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  void Reset();
  int MoveBy(int distance) override;
  // Capacity limit of the map; lowered only by tests.
  int MaxMapCount = 268435455;

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void LayoutChanged() override;
  void FocusControl(Field** field) override;
  void EditingChanged() override;
  void RecordChanged(Field* field) override;
  void UpdateData() override;

 private:
  TCustomDBGridGx* grid_;
  std::unique_ptr<int[]> map_;
  int capacity_ = 0;
  int count_ = 0;
  bool sparse_ = false;
  bool modified_ = false;
  bool inUpdateData_ = false;
};

// The grid's sum list: inactive until the form switches it on; follows the grid's data set.
class TDBGridGxSumList : public TDBSumListProducer {
 public:
  explicit TDBGridGxSumList(TCustomDBGridGx* grid);

 protected:
  bool OwnerLoading() const override;
  bool DataSetReachable() const override;

 private:
  TCustomDBGridGx* grid_;
};

// Scroll requests of the vertical bar.
enum TScrollCodeGx { scLineUp, scLineDown, scPageUp, scPageDown, scThumbPosition, scThumbTrack, scTop, scBottom };

// The grid is one of our controls: the common control properties come from TControl; its
// colour is the palette's Base role and its Font() carries the text colour as well.
class TCustomDBGridGx : public TCustomGrid, public platform::ui::TControl {
  Q_OBJECT
 public:
  explicit TCustomDBGridGx(QWidget* parent = nullptr);
  ~TCustomDBGridGx() override;

  // Data binding.
  DataSource* GetDataSource() const { return dataLink_->GetDataSource(); }
  void SetDataSource(DataSource* source);
  TGridDataLinkGx* DataLink() const { return dataLink_.get(); }
  TDBGridColumnsGx* Columns() const { return columns_.get(); }
  TColumnGx* ColumnAt(int index) const { return columns_->ColumnAt(index); }
  TDBGridGxColumnDefValuesGx& ColumnDefValues();
  const TDBGridGxColumnDefValuesGx& ColumnDefValues() const;

  // Published properties.
  TAllowedOperations AllowedOperations = alopInsertGx | alopUpdateGx | alopDeleteGx | alopAppendGx;
  TAllowedSelections AllowedSelections = gstRecordBookmarks | gstRectangle | gstColumns | gstAll;
  TDBGridGxEditActions EditActions = 0;
  bool AutoFitColWidths() const { return autoFitColWidths_; }
  void SetAutoFitColWidths(bool value);
  QColor Color() const { return TControl::Color(); }
  void SetColor(const QColor& color);
  CellFont Font() const;
  void SetFont(const CellFont& font);
  void SetFont(const QFont& font) { SetFont(CellFont{font, font_.color}); }
  bool DefaultDrawing = true;
  bool DrawMemoText() const { return drawMemoText_; }
  void SetDrawMemoText(bool value);
  QColor EvenRowColor() const { return evenRowColorSet_ ? evenRowColor_ : Color(); }
  void SetEvenRowColor(const QColor& color);
  QColor OddRowColor() const { return oddRowColorSet_ ? oddRowColor_ : Color(); }
  void SetOddRowColor(const QColor& color);
  QColor FixedColor() const;
  void SetFixedColor(const QColor& color);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  QColor FooterColor() const { return footerColor_; }
  void SetFooterColor(const QColor& color);
  CellFont FooterFont() const { return footerFont_; }
  void SetFooterFont(const CellFont& font);
  int FooterRowCount() const { return footerRowCount_; }
  // The data set's memory-table side, when it has one.
  IMemTableGx* MemTable() const;
  bool UsesMemTableInterface() const { return MemTable() != nullptr; }
  // On with a memory table and no footers.
  bool ViewMode() const { return MemTable() && footerRowCount_ == 0; }
  // The current record's tree indent in screen pixels (0 without a tree or outside the view mode).
  int TreeIndentWidth() const;
  // The view mode keeps one grid row per record and scrolls its top row over them.
  void ScrollTopRowTo(int row);
  // The largest top row that still fills the client area, for a wanted top row.
  int MTClampTopRow(int row) const;
  // The tree area's width in a data cell (0 outside the first visible column or without a tree).
  int TreeIndentOfCell(int dataCol, int dataRow) const;
  // A press on the tree indent of a data row opens or closes the node (testOnly: only says so).
  virtual bool TreeNodeClick(int x, int y, bool testOnly);
  void SetFooterRowCount(int count);
  int FrozenCols() const { return frozenCols_; }
  void SetFrozenCols(int count);
  int MinAutoFitWidth() const { return minAutoFitWidth_; }
  void SetMinAutoFitWidth(int width);
  TDBGridOptions Options() const { return options_; }
  void SetOptions(TDBGridOptions options);
  TDBGridGxOptions OptionsGx() const { return optionsGx_; }
  void SetOptionsGx(TDBGridGxOptions options);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value);
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value);
  // The user may size the rows by dragging a row border in the indicator column: every data
  // row then takes that height, which becomes RowHeight.
  bool RowSizingAllowed() const override { return rowSizingAllowed_; }
  void SetRowSizingAllowed(bool on);
  CellFont TitleFont() const { return titleFont_; }
  void SetTitleFont(const CellFont& font);
  int TitleHeight() const { return titleHeight_; }
  void SetTitleHeight(int value);
  int TitleLines() const { return titleLines_; }
  void SetTitleLines(int value);
  const std::vector<QPixmap>* TitleImages() const { return titleImages_; }
  void SetTitleImages(const std::vector<QPixmap>* images);
  bool UseMultiTitle() const { return useMultiTitle_; }
  void SetUseMultiTitle(bool value);
  int VTitleMargin() const { return vTitleMargin_; }
  void SetVTitleMargin(int value);

  // Sums and footers. The sum list starts inactive, as a grid that shows no aggregates should
  // not reroute its data set's events: a window whose footers show sums, averages or counts calls
  // SumList()->SetActive(true) once (before or after SetDataSource); until then they show 0.
  TDBGridGxSumList* SumList() const { return sumList_.get(); }
  // Text of footer row `footerRow` (0-based) of the column at `dataCol`.
  virtual QString FooterValueText(int footerRow, int dataCol);
  void InvalidateFooters();

  // Scrolling over the record window.
  TVertDBGridGxScrollBar VertScrollBar{this};
  TDBGridGxScrollBar HorzScrollBar{this, TDBGridGxScrollBar::sbHorizontal};
  void VertScroll(TScrollCodeGx code, int position = 0);
  void RefreshScrollBars();
  // Data rows between the titles and the footers, and those fully visible (at least 1).
  int DataRowCount() const;
  int VisibleDataRows() const;
  void SaveViewPosition();
  void RestoreViewPosition();

  // Selection.
  TBookmarkListGx& SelectedRows() { return selectedRows_; }
  TDBGridGxSelection& Selection() { return selection_; }
  bool SelectionTypeAllowed(TGridSelectionType kind) const;
  void SetAllowedSelections(TAllowedSelections kinds);
  bool IsCellSelected(int dataCol, int dataRow);
  void FocusColumn(int col, int direction, bool extendRectangle);
  void SelectRowsByMove(bool select, int distance, bool rowsMode, bool toEnd);
  void ClearSelectionByKey();
  void TabToColumn(bool forward);
  // Ends a running mouse operation (selection, title press, auto-scroll).
  void EndMouseTracking();
  void SortMarkingChanged();
  // One step of auto-scrolling while the button is held outside the data area.
  void AutoScrollStep();
  int MouseMode() const { return mouseMode_; }
  // The state of a mouse operation: a press on cells (TrackingMouse), on the data area
  // (AreaTracking), a row drag that selects (RowDragSelecting), the last pressed check-box or
  // image cell (-1, -1 none), a click moving the data set (SelectingByMouse) and a press on
  // a selected cell waiting for a move to start dragging (DragPending).
  bool TrackingMouse() const { return trackingMouse_; }
  bool AreaTracking() const { return areaTracking_; }
  bool RowDragSelecting() const { return rowDragSelecting_; }
  QPoint ClickedCell() const { return clickedCell_; }
  bool SelectingByMouse() const { return selectingByMouse_; }
  bool DragPending() const { return dragPending_; }
  bool AutoScrollTimerOn() const { return AutoScrollRunning(); }
  // dmAutomatic: a press on a selected cell and a move drag the selection out of the grid.
  enum TDragMode { dmManual, dmAutomatic };
  TDragMode DragMode = dmManual;
  // Starts dragging the selection (set by the host; without it the platform's drag runs).
  std::function<void(TCustomDBGridGx* Sender)> OnStartDrag;
  // What a drag of the grid does: dkDrag drags it onto other controls; dkDock would dock it,
  // which no window here supports, so such a drag does not start.
  enum TDragKind { dkDrag, dkDock };
  TDragKind DragKind = dkDrag;
  // The cursor over the targets while the grid is dragged; a shape cursor leaves the platform's
  // drag cursors, a picture cursor replaces them.
  QCursor DragCursor{Qt::DragMoveCursor};
  // The platform's drag of the grid (what a move after a press on the selection runs): the
  // targets see it through their OnDragOver and OnDragDrop, the grid's OnEndDrag follows.
  void BeginDrag();
  // The grid as a drop target: OnDragOver (entering, moving over, leaving) says whether a drop
  // is accepted there; without it nothing is. OnDragDrop takes the drop. Source is the
  // dragged control, null for a drag from another program; X and Y are in the data area.
  enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
  std::function<void(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept)> OnDragOver;
  std::function<void(QObject* Sender, QObject* Source, int X, int Y)> OnDragDrop;
  // The grid's own drag ended: Target is the control it was dropped on, null when refused or
  // cancelled; X and Y are where, in the target.
  std::function<void(QObject* Sender, QObject* Target, int X, int Y)> OnEndDrag;
  // A right click on the grid: MousePos in the data area ((-1, -1) from the keyboard). Handled
  // stops the rest (the handler showed a menu of its own, or none is wanted); otherwise the
  // column under a click shows its own PopupMenu when that pops up by itself, else the grid's.
  std::function<void(QObject* Sender, QPoint MousePos, bool& Handled)> OnContextPopup;

  // Moving records by dragging their indicator cell (dghRecordMoving): a dotted line shows where
  // they land; the drop goes to OnMoveRecords, or without one to the grid data service.
  bool StartRecordDrag(int x, int y, bool testOnly);
  // Whether a record drag may start once its conditions hold.
  virtual bool MayStartRecordDrag() const { return true; }
  void TrackRecordDrag(const QPoint& pos, bool fromTimer);
  void EndRecordDrag(bool drop);
  // Moves the selected records, or the dragged one when none is selected, to a data row.
  bool MoveDraggedRecords(int toDataRow, int treeLevel, bool checkOnly);
  bool MoveRecordList(const std::vector<QByteArray>& bookmarks, int toDataRow, bool checkOnly, int treeLevel);
  bool MoveRecordsThroughService(const std::vector<QByteArray>& bookmarks, int toRecNo, bool checkOnly,
                                 int treeLevel);
  int DragFromRow() const { return dragFromRow_; }
  int DragFromLevel() const { return dragFromLevel_; }
  int DragToLevel() const { return dragToLevel_; }
  int DropLineLeft() const { return dropLineLeft_; }
  int DragToRow() const { return dragToRow_; }
  // The y of the drop line while a drag runs, else -1.
  int DropLineY() const;
  std::function<bool(QObject* Sender, const std::vector<QByteArray>& BookmarkList, int ToRecNo, int TreeLevel,
                     bool CheckOnly)>
      OnMoveRecords;

  // The tooltip for a point of the viewport: true with the whole text and the cell when the
  // text there does not fit.
  bool CellHintAt(const QPoint& pos, QString& text, QRect& area);

  // Best width for a column (with the selected columns).
  void OptimizeColumnWidth(TColumnGx* column);

  // Events.
  std::function<void(QObject* Sender, TColumnGx* Column)> OnTitleClick;
  std::function<void(QObject* Sender, int ACol, TColumnGx* Column)> OnTitleBtnClick;
  std::function<void(QObject* Sender, int ACol, TColumnGx* Column, bool& Enabled)> OnCheckButton;
  std::function<void(TColumnGx* Column)> OnCellClick;
  std::function<void(QObject* Sender)> OnSelectionChanged;
  std::function<void(QObject* Sender, TColumnGx* Column, CellFont& AFont, QColor& Background,
                     TGridDrawState State)>
      OnGetCellParams;
  std::function<void(QObject* Sender, const QRect& Rect, int DataCol, TColumnGx* Column,
                     TGridDrawState State)>
      OnDrawColumnCell;
  std::function<void(QObject* Sender, const QRect& Rect, Field* Field, TGridDrawState State)> OnDrawDataCell;
  std::function<void(QObject* Sender, int DataCol, int Row, TColumnGx* Column, CellFont& AFont,
                     QColor& Background, TAlignment& Alignment, TGridDrawState State, QString& Text)>
      OnGetFooterParams;
  std::function<void(QObject* Sender, int DataCol, int Row, TColumnGx* Column, const QRect& Rect,
                     TGridDrawState State)>
      OnDrawFooterCell;
  std::function<void(QObject* Sender, TColumnGx* Column, CellFont& AFont, QColor& Background,
                     TSortMarkerGx& SortMarker, bool IsDown)>
      OnGetBtnParams;
  std::function<void(QObject* Sender)> OnSortMarkingChanged;
  std::function<void(QObject* Sender)> OnColWidthsChanged;
  std::function<void(QObject* Sender, int FromIndex, int ToIndex)> OnColumnMoved;
  // The current column is left and another entered.
  std::function<void(QObject* Sender)> OnColExit;
  std::function<void(QObject* Sender)> OnColEnter;
  // Forwarded from the sum list: a full recount starts, and has ended.
  std::function<void(TDBSumListProducer* Sender)> OnSumListRecalcAll;
  std::function<void(TDBSumListProducer* Sender)> OnSumListAfterRecalcAll;

  // Reading order: while ParentBiDiMode is on the grid takes its parent's; setting a mode turns
  // it off. Columns without an order of their own read the grid's.
  TColumnGx::TBiDiMode BiDiMode() const;
  void SetBiDiMode(TColumnGx::TBiDiMode mode);
  bool ParentBiDiMode() const;
  void SetParentBiDiMode(bool on);

  // The input-method mode of cells whose column has none of its own.
  TImeMode ImeMode() const { return imeMode_; }
  void SetImeMode(TImeMode mode);
  // Typing goes through the input method as the current column's mode says.
  void ApplyColumnIme();
  // A sort marking changed without a handler sorts the rows in the grid's data set.
  bool SortLocal() const { return sortLocal_; }
  void SetSortLocal(bool on) { sortLocal_ = on; }

  // The painter of the cell being painted (null outside painting): drawing handlers use it.
  QPainter* Canvas() const { return canvas_; }

  // Layout locks.
  void BeginUpdate();
  void EndUpdate();
  void BeginLayout();
  void EndLayout();
  void EndLayoutQuietly();
  bool TryLockLayout();
  void RefitColumns();
  // The size change held back by the update lock, once it ends: refit with AutoFitColWidths,
  // else recount the rows and scroll bars and place the filter editor again.
  virtual void DeferredResize();
  // Whether painting goes through an off-screen buffer first: a tree drawn with row lines,
  // whose connecting lines would otherwise flicker while the rows scroll.
  virtual bool WantsBufferedPaint() const;
  void DeferLayout();
  void RelayoutColumns();
  int UpdateLock() const { return updateLock_; }
  int LayoutLock() const { return layoutLock_; }
  bool LayoutFromLink() const { return layoutFromLink_; }
  // How many times the columns were laid out (for observers such as tests).
  int RelayoutCount() const { return relayoutCount_; }

  // Mapping.
  int IndicatorOffset() const { return indicatorOffset_; }
  int TopDataOffset() const { return topDataOffset_; }
  int TitleRowCount() const { return (options_ & dgTitles) ? 1 : 0; }
  int FilterRowCount() const { return stFilter_->Visible() ? 1 : 0; }
  // Fixed rows a subclass keeps below the titles and the filter row (the lookup grid's special row).
  virtual int SpecRowCount() const { return 0; }
  // A new column of the grid's column class (the lookup grid's columns have a special cell).
  virtual std::unique_ptr<TColumnGx> CreateColumn(TDBGridColumnsGx* columns) {
    return std::make_unique<TColumnGx>(columns);
  }
  int SelectedColumnIndex() const;
  // Window record of the data set's current record (painting reads other records out of turn).
  int CurrentDataRow() const;
  void SetSelectedColumnIndex(int index);
  Field* SelectedField() const;
  TColumnGx* CurrentColumn() const;
  const TColumnsGxList& VisibleColumns() const { return visibleColumns_; }
  const TColumnsGxList& SortedColumns() const { return sortedColumns_; }
  THeadTreeNode& HeadTree() { return headTree_; }
  const std::vector<THeadTreeNode*>& LeafColumns() const { return leafColumns_; }
  int CellTextMargin() const { return flat_ ? 2 : 4; }
  bool MultiLineRowsPossible() const { return multiLineRows_; }
  // Paints one button of a cell whose edit buttons always show, clipped to the cell when it
  // starts left of it.
  void DrawEditButton(TColumnGx* column, QPainter& p, const QPixmap& glyph, const QColor& background, bool enabled,
                      bool flat, const QRect& cell, const QRect& button, TEditButtonStyleGx style);
  int EditButtonWidth() const { return editButtonWidth_; }
  int EditButtonHeight() const { return editButtonHeight_; }

  // Editing rules.
  bool ColumnEditable(int columnIndex) const;
  bool BeginCellEdit();
  bool CanEditModify() override;
  bool CanEditShow() const override;
  bool CanEditAcceptKey(QChar key) const override;
  QString GetEditText(int gridCol, int gridRow) override;
  QString GetEditMask(int gridCol, int gridRow) const override;
  int GetEditLimit() const override;

  // The cell editor's pending text (what the grid will write into the field), the column it
  // belongs to, and the key a key-list column chose.
  void SetEditText(int gridCol, int gridRow, const QString& text) override;
  QString EditText() const { return editText_; }
  QVariant EditKeyValue;
  // The text the pending key of a lookup column stands for; another text is looked up anew.
  QString EditKeyText;
  // Writes the pending text into the field of its column (the data link calls it).
  void WriteEditTextToField();
  // The key of the lookup column's list record whose result text is `text` (any case); an
  // empty text is no key. False when no record has it.
  static bool LookupKeyOfText(TColumnGx* column, const QString& text, QVariant& key);
  // Copies the focused column's value from the record above and opens the editor.
  void CopyValueFromRecordAbove();
  // Whether the current record may change: an active link with updates allowed (or an insert
  // under way) and, on an empty data set, inserting or appending allowed.
  bool CanModifyRecord() const;
  // The tests of the edit actions.
  bool CanCopy() const;
  bool CanPaste() const;
  bool CanCut() const;
  bool CanSelectAll() const;
  bool CanDeleteSelection() const;
  // Runs the first of the given actions that EditActions holds and whose test passes (copy,
  // paste, cut, select all, delete, in that order); UpdateAction answers whether one would.
  bool ExecuteAction(TDBGridGxEditActions actions);
  bool UpdateAction(TDBGridGxEditActions actions) const;
  // The find dialog on the grid (Ctrl+F with dghDialogFind).
  void ShowFindDialog();
  // Incremental search by typing in the focused column (dghIncSearch): the records whose
  // display text starts with the typed text; a negative timeout never ends the search.
  void IncrementalSearch(const QString& typed, int timeout, bool next, bool backward = false);
  void StopIncrementalSearch();
  bool SearchActive() const { return searchActive_; }
  // The search is moving the data set itself (that scroll does not end it).
  bool SearchMoving() const { return searchMoving_; }
  // The running search's time-out in milliseconds; negative: none.
  int SearchTimeout() const { return searchTimeout_; }
  QString SearchText() const { return searchText_; }
  // Answers whether the grid wants Return and Escape (its editor is open) for the key dispatcher.
  int DialogCodes() const override;
  std::function<void(QObject* Sender)> OnEditButtonClick;

  // The filter row under the titles (STFilter()->SetVisible): a cell per column with a visible
  // column filter; a click opens the filter editor over it. Applying hands the conditions to
  // OnApplyFilter, or without one to the grid data service.
  TSTDBGridGxFilter* STFilter() const { return stFilter_.get(); }
  bool IsFilterCell(int gridCol, int gridRow) const;
  void StartFilterEdit(int dataCol);
  void PlaceFilterEditor(bool first);
  void EndFilterEdit();
  void HideFilterEditor();
  // Parses the editor's text into the column's filter; a rejected text raises the parser's error.
  void StoreFilterText(int dataCol);
  void ApplyColumnFilters();
  void ClearAllFilters();
  bool FilterEditorMayShow() const;
  int FilterColumn() const { return filterColumn_; }
  bool FilterEditing() const { return filterEditing_; }
  TInplaceFilterEditGx* FilterEditor() const { return filterEditor_; }
  // The filter row's editor, made on first use.
  virtual TInplaceFilterEditGx* MakeFilterEditor();
  // Relays the grid out after the filter row was shown or hidden.
  void FilterRowShown();
  std::function<void(QObject* Sender)> OnApplyFilter;

  // Style.
  TDBGridGxStyle* Style() const { return style_; }
  void AttachStyle(TDBGridGxStyle* style);
  bool SelectionHasFocus() const;
  // Takes the keyboard focus; false when the focus was refused (a grid that cannot take the
  // focus answers true without trying).
  virtual bool TakeFocus();
  // The grid is its window's active control (the focus is in the grid or its editor).
  bool IsFormActiveControl() const;
  // dgAlwaysShowEditor while the filter row is not being edited.
  virtual bool EditorAlwaysShown() const;
  // Ends filter-row editing and shows the cell editor.
  virtual void ShowCellEditor();
  // Re-reads the open editor's cell, or hides it when its cell can no longer be edited.
  void RefreshEditor();
  // Makes every column bound to the field current in turn (the last one wins).
  void FocusField(Field* field);
  // Every field of the data set, in order.
  void DataSetFields(std::vector<Field*>& fields) const;
  // Repaints the selection when the grid gained or lost the focus.
  virtual void SelectionActivityChanged();
  // Whether the style asks for the dotted frame around the focused cell or row.
  virtual bool RowFocusRectWanted() const;

  // Highlight rules (handed to the style when one is attached).
  virtual bool DataCellHighlight(int gridCol, CellFont& font, QColor& background, bool marked, TGridDrawState state,
                         int dataCol, int dataRow);
  bool FixedCellHighlight(int gridCol, int gridRow, CellFont& font, QColor& background, bool selected,
                          TGridDrawState state);
  bool CellHas3DFrame(int col, int row, TGridDrawState state) const;

  // Data link reactions.
  void DataLinkActiveChanged();
  void UpdateView();
  void DataScrolled(int distance);
  void FieldChanged(Field* field);
  void RecountRows();
  void SyncCurrentRow();
  void UpdateColumnAttributes();
  void MapDataFields();
  void RebuildSortedColumns();
  // Text painting of one data cell (margins, ellipsis, wrap, layout, alignment).
  void DrawColumnCellText(TColumnGx* column, QPainter& p, const QRect& rect, bool fill, int dx, int dy,
                          TAlignment alignment, TTextLayout layout, bool wordWrap, bool endEllipsis,
                          const QString& text);
  // Moves the column at a grid column to another (user drag).
  void ColumnMoved(int fromGridCol, int toGridCol) override;
  // Title row height as the last layout measured it.
  int TitleRowHeight() const { return (options_ & dgTitles) && RowCount() > 0 ? RowHeights(0) : 0; }
  bool Loading() const { return loading_; }
  void SetLoading(bool loading);

 protected:
  TInplaceEdit* CreateEditor() override;
  void EditorExit() override;
  void EditorCellLeaving() override;
  void ColumnSizeFit(int gridCol) override;
  int MinColumnWidth(int gridCol) const override;
  int FirstSizableCol() const override { return indicatorOffset_; }
  // dghTraceColSizing: the column follows the pointer while it is sized.
  bool LiveColumnSizing() const override;
  // The editor's key handling of the grid: F2, Enter, Esc, typing.
  bool EditKeyPress(QKeyEvent* event);
  void DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state) override;
  virtual void DrawSpecRowCell(QPainter& p, TColumnGx* column, const QRect& rect) {}
  void CurrentColLeaving() override;
  void SortRowsByMarkers();
  void CurrentColEntered() override;
  void Paint(QPainter& p) override;
  void DrawFocusFrame(QPainter& p, const QRect& rect);
  void ColWidthsChanged() override;
  void RowSized(int row) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void timerEvent(QTimerEvent* event) override;
  void AutoScrollTick() override;
  bool viewportEvent(QEvent* event) override;

 private:
  friend class TColumnGx;
  friend class TDBGridColumnsGx;
  friend class TGridDataLinkGx;
  friend class TDBGridGxStyle;
  friend class TColumnTitleGx;
  friend class TDBGridInplaceEdit;
  friend class TDBGridGxScrollBar;

  void LayoutChangedFromLink();
  bool ContextPopup(QContextMenuEvent* event);
  // The menu key and Shift+F10: the menu request of a right click on the current cell.
  void KeyboardContextPopup();
  void DragOverEvent(QDragMoveEvent* event, TDragState state);
  void DoRelayout();
  void MeasureTitleRow(const QFontMetrics& gridFm);
  void BuildMultiTitle();
  void FitColumns();
  void UpdateVertScrollBar() { RefreshScrollBars(); }
  // A scroll request from the vertical bar (the grid's own or an attached one).
  void ScrollBarAction(QScrollBar* bar, int action);
  void DataPress(QMouseEvent* event, const QPoint& cell);
  void DrawFilterCell(QPainter& p, TColumnGx* column, const QRect& rect);
  void SetupFilterEditor(int dataCol);
  void StoreFilterTextQuietly(int dataCol);
  void ApplyFilterFromEditor();
  void ChooseFilterItem(int index);
  int NextFilterColumn(int from, int direction) const;
  int EndFilterColumn(bool last) const;
  bool FilterEditorKey(QKeyEvent* event);
  void DataMove(const QPoint& pos, Qt::KeyboardModifiers modifiers, bool leftHeld);
  bool InDataArea(const QPoint& cell) const;
  int SeparatorRow() const;
  QByteArray CurrentBookmarkOrEmpty() const;
  void StepCheckBox(bool back, int dataCol = -1);
  void AfterDataSetReordered();
  bool RecordNumbersKnown() const;
  int RecordNumberOfBufferRow(int bufferRow);
  QByteArray BookmarkOfBufferRow(int bufferRow);
  int LastDataGridRow() const;
  void PaintDropLine(QPainter& p);
  void DrawIndicatorCell(QPainter& p, int row, const QRect& rect, TGridDrawState state, int dx);
  void DrawTitleCell(QPainter& p, TColumnGx* column, int gridCol, const QRect& cellRect, const QRect& rect,
                     TGridDrawState state, int dx, int dy);
  void DrawMultiTitleBands(QPainter& p, TColumnGx* column, int dataCol, const QRect& cellRect);
  void DrawDataCell(QPainter& p, TColumnGx* column, int gridCol, int dataCol, int dataRow, const QRect& rect,
                    TGridDrawState state, int dx, int dy);
  // The always-shown buttons of a cell at the right of `area`, built-in one first.
  void DrawCellEditButtons(QPainter& p, TColumnGx* column, const QRect& cell, const QRect& area,
                           const QColor& background);
  void DrawFooterCell(QPainter& p, TColumnGx* column, int dataCol, int footerRow, const QRect& rect,
                      TGridDrawState state, int dx, int dy);
  // The memory-table view: rows, current row, scroll bar, scrolling and fetching.
  void MTRecountRows();
  void MTSyncCurrentRow();
  void MTRefreshScrollBar();
  void MTScroll(TScrollCodeGx code, int position);
  void MTWheel(int steps, Qt::KeyboardModifiers modifiers);
  void FetchVisibleRecords();
  // The vertical bar's range, page and position, and whether it shows.
  void ApplyVertScrollBar(int min, int max, int page, int pos);
  virtual void DrawTreeArea(QPainter& p, int dataRow, const QRect& area, TGridDrawState state);
  // The tree level a drop on a data row lands at (-1 without a tree) and where its line starts.
  virtual int TreeDropPosition(int dataRow, int& lineLeft) const;
  // The keypad's *, + and - over a tree: expand all, expand, collapse.
  bool TreeKey(QKeyEvent* event);
  void Draw3DFrame(QPainter& p, const QRect& rect, bool pressed);
  void DrawLines(QPainter& p, const AxisDrawInfo& h, const AxisDrawInfo& v);
  void ColumnsChanged(TColumnGx* column);
  void RefreshDefaultFonts();
  QFontMetrics CanvasMetrics(const QFont& font) const;

  QString editText_;
  int editTextCol_ = -1;
  bool searchActive_ = false;
  bool searchMoving_ = false;
  QString searchText_;
  int searchTimer_ = 0;
  int searchTimeout_ = -1;
  std::unique_ptr<TDBGridGxSumList> sumList_;
  std::unique_ptr<TSTDBGridGxFilter> stFilter_ = std::make_unique<TSTDBGridGxFilter>(this);
  TInplaceFilterEditGx* filterEditor_ = nullptr;
  // Set while the grid itself fills the filter editor: its text changes are not typing.
  bool fillingFilterEditor_ = false;
  int filterColumn_ = -1;
  bool filterEditing_ = false;
  TBookmarkListGx selectedRows_{this};
  TDBGridGxSelection selection_{this};
  int mouseMode_ = 0;
  int dragFromRow_ = -1;
  int dragToRow_ = -1;
  QByteArray dragBookmark_;
  // Tree levels of the dragged and the target record (-1 outside the view mode), and where the
  // drop line starts.
  int dragFromLevel_ = -1;
  int dragToLevel_ = -1;
  int dropLineLeft_ = 0;
  int dragTimer_ = 0;
  bool trackingMouse_ = false;
  bool areaTracking_ = false;
  bool rowDragSelecting_ = false;
  bool selectingByMouse_ = false;
  bool dragPending_ = false;
  bool selectionActive_ = false;
  int pressedTitleColumn_ = -1;
  bool titlePressedLook_ = false;
  bool pendingSortMarking_ = false;
  QPoint mouseDownPoint_;
  Qt::KeyboardModifiers mouseDownModifiers_;
  QPoint clickedCell_{-1, -1};
  QByteArray clickedRecord_;  // the record under ClickedCell when it was pressed
  bool changedRecord_ = false;  // the record in edit was changed through this grid
  QPoint lastMousePos_;
  bool toggleMode_ = false;
  bool anchorTaken_ = false;
  QByteArray anchorBookmark_;
  bool anchorSelected_ = false;
  bool thumbMoved_ = false;
  bool fetchingRecords_ = false;
  int savedViewOffset_ = 0;
  QByteArray savedViewBookmark_;
  QString lastSort_;
  std::unique_ptr<TGridDataLinkGx> dataLink_;
  std::unique_ptr<TDBGridColumnsGx> columns_;
  TDBGridGxColumnDefValuesGx columnDefValues_;
  TColumnsGxList visibleColumns_;
  TImeMode imeMode_ = imDontCare;
  TColumnGx::TBiDiMode biDiMode_ = TColumnGx::bdLeftToRight;
  bool sortLocal_ = false;
  TColumnsGxList sortedColumns_;
  THeadTreeNode headTree_{QStringLiteral("Root"), 0, 0};
  std::vector<THeadTreeNode*> leafColumns_;
  TDBGridGxStyle* style_ = nullptr;
  QPainter* canvas_ = nullptr;
  TColCellParamsGx cellParams_;

  int indicatorOffset_ = 1;
  int topDataOffset_ = 1;
  int updateLock_ = 0;
  int layoutLock_ = 0;
  bool layoutFromLink_ = false;
  bool layoutRunning_ = false;
  bool layoutQueued_ = false;
  bool resizePending_ = false;
  QPointer<QObject> dragSource_;
  QPoint dragOverPos_;
  bool inUpdateView_ = false;
  bool loading_ = false;
  bool multiLineRows_ = false;
  int editButtonWidth_ = 16;
  int editButtonHeight_ = 16;
  int titleRowHeight_ = 0;
  int relayoutCount_ = 0;
  int savedActiveRecord_ = -1;
  int indicatorRow_ = -1;

  bool autoFitColWidths_ = false;
  bool drawMemoText_ = false;
  QColor evenRowColor_, oddRowColor_;
  bool evenRowColorSet_ = false, oddRowColorSet_ = false;
  bool flat_ = false;
  QColor footerColor_;
  CellFont footerFont_;
  CellFont titleFont_;
  CellFont font_;
  int footerRowCount_ = 0;
  int frozenCols_ = 0;
  int minAutoFitWidth_ = 0;
  TDBGridOptions options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                            dgTabs | dgConfirmDelete | dgCancelOnExit;
  TDBGridGxOptions optionsGx_ = dghFixed3D | dghHighlightFocus | dghClearSelection | dghDialogFind;
  bool readOnly_ = false;
  int rowHeight_ = 0;
  int rowLines_ = 0;
  bool rowSizingAllowed_ = false;
  int titleHeight_ = 0;
  int titleLines_ = 0;
  const std::vector<QPixmap>* titleImages_ = nullptr;
  bool useMultiTitle_ = false;
  int vTitleMargin_ = 10;
};

// The grid the application places on its forms.
class TDBGridGx : public TCustomDBGridGx {
  Q_OBJECT
 public:
  explicit TDBGridGx(QWidget* parent = nullptr) : TCustomDBGridGx(parent) {}
};

// The clipboard command behind a key (set by the grid's output library when it is in use).
extern void (*GridClipboardCommandHook)(TCustomDBGridGx* grid, TDBGridGxEditAction action);

// The find dialog the grid opens on Ctrl+F (grid, initial text, modal); set by the dialog's unit.
extern void (*ShowGridFindDialogHook)(TCustomDBGridGx* grid, const QString& text, bool modal);

// The data set's own bookmark order.
int CompareBookmarkStrings(const DataSet* dataSet, const QByteArray& a, const QByteArray& b);
// True when every field of the list can be modified.
bool AllFieldsModifiable(const std::vector<Field*>& fields);
// Whether a field may be written.
bool FieldCanBeModified(const Field* field);

}  // namespace grid
