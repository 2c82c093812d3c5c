#pragma once
// The cell model under the advanced string grid: one text and one property object per cell,
// merged areas mapped to their base cell, display-text events, cell frame drawing and
// merge-aware navigation, and the undo/redo log of cell changes.
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "grid/CustomGrid.h"
#include "stringgrid/CellGraphic.h"
#include "stringgrid/ProColors.h"

namespace stringgrid {

class TBaseGrid;


enum TVAlignment { vtaTop, vtaCenter, vtaBottom };
enum TCellGradientDirection { GradientVertical, GradientHorizontal };
enum TFontStyle : unsigned char { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned char;

enum TEditorType {
  edNormal, edSpinEdit, edComboEdit, edComboList, edEditBtn, edCheckBox, edDateEdit,
  edDateEditUpDown, edTimeEdit, edButton, edDataCheckBox, edNumeric, edPositiveNumeric,
  edFloat, edCapital, edMixedCase, edPassword, edUnitEditBtn, edLowerCase, edUpperCase,
  edFloatSpinEdit, edTimeSpinEdit, edDateSpinEdit, edNumericEditBtn, edFloatEditBtn,
  edCustom, edRichEdit, edNone, edUniEdit, edUniComboEdit, edUniComboList, edUniEditBtn,
  edUniMemo, edValidChars, edDateTimeEdit
};

class TCellProperties {
 public:
  TCellProperties(TBaseGrid* grid, int col, int row) : OwnerGrid(grid), OwnerCol(col), OwnerRow(row) {}
  ~TCellProperties();
  TCellProperties(const TCellProperties&) = delete;
  TCellProperties& operator=(const TCellProperties&) = delete;

  // The base cell of this one in grid coordinates.
  QPoint BaseCell() const;
  void Assign(const TCellProperties& other);
  void SetGraphic(std::unique_ptr<TCellGraphic> graphic);
  TCellGraphic* Graphic() const { return graphic_.get(); }
  std::unique_ptr<TCellGraphic> TakeGraphic();

  TBaseGrid* OwnerGrid;
  int OwnerCol;
  int OwnerRow;
  void* CellObject = nullptr;  // never freed by the grid
  int BrushStyle = 0;          // 0 solid
  TColor BrushColor = clNone;
  TColor BrushColorTo = clNone;
  int FontSize = 0;
  TColor FontColor = clNone;
  TFontStyles FontStyle = 0;
  int CellSpanY = -1;
  int CellSpanX = -1;
  int BorderWidth = 0;
  TColor BorderColor = 0;
  int Alignment = 0;  // grid::TAlignment
  TVAlignment VAlignment = vtaTop;
  int PaintPass = 0;
  bool WordWrap = true;
  bool IsBaseCell = true;
  // The merged area the cell belongs to, named when it was merged (0: none, or merged by a road
  // that gave no name); rows moved apart under a named area split it.
  quint64 MergeArea = 0;
  unsigned char CalcKind = 0;
  int NodeLevel = 0;
  TEditorType Editor = edNormal;
  QString FontName;
  bool ReadOnly = false;
  TCellGradientDirection GradientDirection = GradientVertical;
  QWidget* Control = nullptr;  // not owned

 private:
  std::unique_ptr<TCellGraphic> graphic_;
};

struct TUndoRedoItem {
  int Row = -1;
  int Col = -1;
  QString Value;
  QString OrigValue;
  bool SequenceStart = false;
  bool SequenceStop = false;
  // The changed cell itself, which sorts, row inserts and moves carry along; Col and Row are
  // where it stood when the change was logged.
  quint64 CellId = 0;
};

// The log of cell text changes of one grid, oldest entry first.
class TProGridUndoRedo : public QObject {
  Q_OBJECT
 public:
  using Event = std::function<void(TProGridUndoRedo*, TBaseGrid*, int col, int row,
                                   const QString& origValue, const QString& newValue)>;
  explicit TProGridUndoRedo(QObject* parent = nullptr);

  virtual void AddChange(int col, int row, const QString& origValue, const QString& value);
  virtual void StartSequence();
  virtual void EndSequence();
  // Walk the log: undo writes OrigValue back, redo writes Value again, a whole group at a time,
  // into the cell wherever it stands now, a hidden row's cell too (the events then name its real
  // row); a cell no longer in the grid (its row or column removed) is left out.
  // A step that waits for UnGroup (StepWaits) cannot be taken yet.
  bool CanUndo() const { return position_ > 0 && !StepWaits(true); }
  bool CanRedo() const { return position_ < static_cast<int>(items_.size()) && !StepWaits(false); }
  void Undo();
  void Redo();
  void Clear();

  const std::vector<TUndoRedoItem>& Items() const { return items_; }
  int Level() const { return level_; }
  int MaxLevel() const { return maxLevel_; }
  void SetMaxLevel(int level) { maxLevel_ = level; }
  TBaseGrid* Grid() const { return grid_; }
  void SetGrid(TBaseGrid* grid);
  Event OnUndo;
  Event OnRedo;

 private:
  void Append(TUndoRedoItem item, bool mayDrop);
  // A step with a cell of the grouped column waits in the log, untouched, for UnGroup: while
  // grouped that cell is its group's title, and writing it would move the book.
  bool StepWaits(bool undo) const;
  void Apply(const TUndoRedoItem& item, bool undo);
  std::vector<TUndoRedoItem> items_;
  TBaseGrid* grid_ = nullptr;
  int level_ = 0;
  int maxLevel_ = 0;
  int position_ = 0;  // entries applied; the rest can be redone
  quint64 appended_ = 0;  // entries ever appended
};

class TBaseGrid : public grid::TCustomGrid {
  Q_OBJECT
 public:
  explicit TBaseGrid(QWidget* parent = nullptr);
  ~TBaseGrid() override;

  // Text to show for the cell: the base cell's text through the display-text events.
  // Outside the grid: "".
  QString ReadCellText(int col, int row) const;
  // The same text (`shown`) or the stored one, read in place where no event can change it, so a
  // pass over many rows raises no count of a shared text it only looks at; else read into `held`.
  // Valid until the cell changes.
  const QString& CellTextRef(int col, int row, bool shown, QString& held) const;
  // Stores in the base cell; writes outside the grid are dropped.
  void WriteCellText(int col, int row, const QString& value);
  QString ReadRawCellText(int col, int row) const;
  void WriteRawCellText(int col, int row, const QString& value);
  bool InGrid(int col, int row) const { return col >= 0 && row >= 0 && col < ColCount() && row < RowCount(); }

  bool HasCellProperties(int col, int row) const;
  // Created on first use; nullptr outside the grid.
  TCellProperties* GetCellProperties(int col, int row);
  TCellProperties* CellPropertiesOrNull(int col, int row) const;
  void FreeCellProperties(int col, int row);
  void FreeCellPropertiesRange(int fromCol, int fromRow, int toCol, int toRow);
  void FreeAllCellProperties();
  void SetCellObject(int col, int row, void* object);
  void* GetCellObject(int col, int row) const;
  void SetCellGraphic(int col, int row, std::unique_ptr<TCellGraphic> graphic);
  TCellGraphic* GetGraphicOfCell(int col, int row) const;
  void ClearCell(int col, int row);
  void ClearColumn(int col);
  void ClearRow(int row);

  QPoint BaseCell(int col, int row) const;
  bool FindBaseCell(int col, int row, int& baseCol, int& baseRow) const;
  bool IsBaseCell(int col, int row) const;
  bool IsMergedCell(int col, int row) const;
  bool IsCoveredCell(int col, int row) const;
  bool SpansColumns(int col, int row) const;
  bool SpansRows(int col, int row) const;
  QPoint CellSpan(int col, int row) const;
  QSize CellExtent(int col, int row) const;
  QRect MergedCellRect(int col, int row) const;
  QRect UnclippedCellRect(int col, int row) const;
  void RepaintCell(int col, int row);
  void FocusBaseCell();
  bool RowsShareMergedArea(int row1, int row2) const;
  int FixedColsWidth() const;
  int FixedRowsHeight() const;

  virtual void MergeCells(int col, int row, int nCols, int nRows);
  virtual void SplitCells(int col, int row);
  // Names the merged areas whose base cells lie in `cells` (merges read in from a stream), as
  // MergeCells names those it makes.
  void NameMergedAreas(const QRect& cells);
  // Whether a merged area was ever named in this grid: before that no row move can split one.
  bool MergeAreasNamed() const { return lastMergeArea_ != 0; }

  virtual bool IsFixed(int col, int row) const { return false; }
  virtual int RowIndent(int row) const { return 0; }
  virtual bool HasNodes() const { return false; }
  virtual void UpdateFooter() {}
  virtual void GetDisplText(int col, int row, QString& value) const;
  // False where GetDisplText leaves the text as it is stored.
  virtual bool DisplTextHooked(int col, int row) const { return static_cast<bool>(OnGetDisplText); }
  virtual int DisplColIndex(int col) const { return col; }

  struct CellFormat {
    QFont font;
    TColor brush = clWindow;
    TColor colorTo = clNone;
    TColor mirrorColor = clNone;
    TColor mirrorColorTo = clNone;
    TColor fontColor = clWindowText;
    int hAlign = 0;  // grid::TAlignment
    TVAlignment vAlign = vtaTop;
    bool wordWrap = true;
    TCellGradientDirection gradient = GradientVertical;
  };
  virtual void GetCellFormat(int col, int row, CellFormat& format) const;
  virtual void GetCellAppearance(int col, int row, grid::TGridDrawState& state, bool print,
                                 bool select, CellFormat& format) const {}

  std::function<void(TBaseGrid*, int col, int row, QString& value)> OnGetDisplText;

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // The grid's own line width; the base grid's cells sit edge to edge and lines are drawn
  // inside them.
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int width);
  TColor GridLineColor() const { return gridLineColor_; }
  void SetGridLineColor(TColor c);
  TColor GridFixedLineColor() const { return gridFixedLineColor_; }
  void SetGridFixedLineColor(TColor c);
  bool ActiveRowShow() const { return activeRowShow_; }
  // Repaints the current row, whose look it changes.
  void SetActiveRowShow(bool on);
  TColor ActiveRowColor() const { return activeRowColor_; }
  void SetActiveRowColor(TColor c);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  bool ShowSelection() const { return showSelection_; }
  void SetShowSelection(bool on);
  bool LastRowCovered() const { return lastRowCovered_; }
  void SetLastRowCovered(bool on) { lastRowCovered_ = on; }
  int EventRowLimit() const { return eventRowLimit_; }
  void SetEventRowLimit(int limit) { eventRowLimit_ = limit; }
  int PaintPass() const { return paintPass_; }
  bool CellPropsInUse() const { return cellPropsInUse_; }
  TProGridUndoRedo* UndoRedo() const { return undoRedo_; }
  void SetUndoRedo(TProGridUndoRedo* log);
  // A lasting name of the cell (of its base cell when merged) that follows it through row and
  // column moves; 0 outside the grid.
  quint64 CellIdentity(int col, int row);
  // Where the named cell stands now, looked for first at (col, row) as given and at its base;
  // false when it is no longer among the grid's cells.
  bool FindCellIdentity(quint64 id, int& col, int& row) const;
  // Writes a text into the named cell where the grid keeps it aside (a hidden row, the grouped
  // column's heading), giving its column and real row; false when no such cell is kept.
  virtual bool WriteKeptCell(quint64 id, const QString& text, int& col, int& row) { return false; }
  // Whether the named cell is out of the grid while its column is grouped.
  virtual bool CellGroupedAway(quint64 id) const { return false; }
  // The undo log wrote cells back: what the grid works out from its cells follows them.
  virtual void CellsRestored() {}
  // The undo log is about to take a change or to walk its steps: whatever would change a cell
  // behind its back (an open edit) is done with first, so the log and the cells stay alike.
  virtual void LogWillChange() {}
  // The undo log writes a logged value back into the very cell it was logged for, a cell a merge
  // covers since too.
  virtual void WriteLoggedCell(int col, int row, const QString& text);

  // A cell as the grid keeps it; a hidden row keeps its cells in this form too.
  struct Cell {
    QString text;
    std::unique_ptr<TCellProperties> props;
    quint64 id = 0;  // given when a change of the cell is logged; travels with the cell
  };
  // A row as the grid keeps it: its cells and the marks that belong to the row, which go wherever
  // the row goes (moved, sorted, hidden, grouped) with nothing to carry them.
  struct RowCells : std::vector<Cell> {
    using std::vector<Cell>::vector;
    bool modified = false;  // the row-modified mark
    bool picked = false;    // the disjunct row pick
    int unsortedPlace = 0;  // the row's place before any sort, while the grid knows that order
    quint64 id = 0;         // a lasting name, given when a control is placed in the row or it
                            // holds the current cell or the selection's anchor
    quint64 groupedCellId = 0;  // the lasting name of its cell of the grouped column, while grouped
    // While grouped, the group it was filed under and its own text of the grouped column, where
    // the two differ (a cell a merge covers shows its area's text): ungrouped in that group still,
    // it gets its own text back.
    std::optional<std::pair<QString, QString>> groupedOwnText;
    // The row's cells picked one by one: (the column's lasting id, when it was picked).
    std::vector<std::pair<int, int>> pickedCells;
  };

  // Reads the cells of `col` in the rows given in the order the rows' cells lie in memory, calling
  // read(row, text, bare): the text as ReadCellText (`shown`) or ReadRawCellText gives it, read in
  // place where no event can change it; `bare` when the cell has no properties (no graphic, no
  // merge). A row's cells stay where they were made while the row moves, so once rows are sorted
  // a pass in row order jumps about memory, a page (and a walk of the page tables) a row, twice
  // (the cell, then its text); in this order it reads memory in sequence. For passes whose
  // result does not hang on the order they read in.
  template <class Read>
  void ReadColumnInMemoryOrder(int col, const std::vector<int>& rows, bool shown, Read&& read) const {
    QString held;
    for (const PlacedRow& p : PlaceRows(rows)) {
      const Cell* c = col >= 0 && col < p.size ? p.cells + col : nullptr;
      if (c && !c->props && !(shown && p.row < EventRowLimit() && DisplTextHooked(col, p.row)))
        read(p.row, c->text, true);
      else
        read(p.row, CellTextRef(col, p.row, shown, held), false);
    }
  }

 protected:

  void DrawCell(QPainter& p, int col, int row, const QRect& rect, grid::TGridDrawState state) override;
  void Paint(QPainter& p) override;
  virtual void DrawCellContent(QPainter& p, int col, int row, const QRect& rect, grid::TGridDrawState state);
  void SizeChanged(int oldColCount, int oldRowCount) override;
  void MoveCurrentCell(int col, int row) override;
  void KeyMoveOrigin(int key, int& col, int& row) const override;
  int PageDownLimit() const override;
  void CellMovedByKey() override;

  // Row storage, for the structure operations of the grid object.
  std::vector<RowCells>& Rows() { return rows_; }
  const std::vector<RowCells>& Rows() const { return rows_; }
  Cell* CellAt(int col, int row);
  const Cell* CellAt(int col, int row) const;
  // Retargets the owner coordinates of the property objects of a row after it moved.
  void RenumberRow(int row);
  // Every change of a cell's text or of a merge passes here first, naming the cells it changes;
  // the string grid stores an open edit there before a cell under it changes.
  virtual void CellsWillChange(const QRect& cells) {}

 private:
  // A row and where its cells lie.
  struct PlacedRow {
    int row, size;
    Cell* cells;
  };
  // The rows given (rows of the grid) in the order their cells lie in memory.
  std::vector<PlacedRow> PlaceRows(const std::vector<int>& rows) const;
  void DrawCellFrame(QPainter& p, int col, int row, grid::TGridDrawState state);
  std::vector<RowCells> rows_;
  TColor color_ = clWindow;
  int gridLineWidth_ = 1;
  TColor gridLineColor_ = 0xC0C0C0;
  TColor gridFixedLineColor_ = 0x808080;
  bool activeRowShow_ = false;
  TColor activeRowColor_ = clInfoBk;
  bool wordWrap_ = true;
  bool showSelection_ = true;
  bool lastRowCovered_ = false;
  int eventRowLimit_ = 0;
  int paintPass_ = 1;
  bool cellPropsInUse_ = false;
  TProGridUndoRedo* undoRedo_ = nullptr;
  QMetaObject::Connection undoConnection_;
  quint64 lastCellId_ = 0;
  quint64 lastMergeArea_ = 0;
};

}  // namespace stringgrid
