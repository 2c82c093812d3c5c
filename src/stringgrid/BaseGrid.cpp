/*
 * Stores a grid's cell texts and optional cell properties, handles merged cells and their
 * painting, and keeps an undo log that finds its cells again after rows have moved. Properties are
 * made only on demand, so a cell without them is plain and unmerged. In a merged area the covered
 * cells hold their distance to the base cell, and reading, writing, painting and key moves are led
 * there. Changes to cells announce themselves through CellsWillChange, which can run the program's
 * events, so cells are looked up again after it. The log names cells by id and writes back through
 * WriteLoggedCell.
 */
#include "stringgrid/BaseGrid.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <numeric>

#include "stringgrid/CellGraphic.h"
#include "stringgrid/ProUtil.h"

namespace stringgrid {

using grid::gdFixed;
using grid::gdFocused;
using grid::gdSelected;

TCellProperties::~TCellProperties() = default;

// Unmerged cells hold -1 and are their own base. A covered cell steps back by its spans: column 5,
// row 4 with spans 2 and 1 leads to column 3, row 3. This relies on OwnerCol and OwnerRow being
// current, which RenumberRow sees to.
QPoint TCellProperties::BaseCell() const {
  if (IsBaseCell || CellSpanX == -1 || CellSpanY == -1) return {OwnerCol, OwnerRow};
  return {OwnerCol - CellSpanX, OwnerRow - CellSpanY};
}

// The owner position is copied as well, so properties assigned to another cell need their position
// set anew before BaseCell is right. The graphic has a single owner and is not copied; it changes
// hands through TakeGraphic and SetGraphic.
void TCellProperties::Assign(const TCellProperties& o) {
  IsBaseCell = o.IsBaseCell;
  CellSpanX = o.CellSpanX;
  CellSpanY = o.CellSpanY;
  MergeArea = o.MergeArea;
  OwnerRow = o.OwnerRow;
  OwnerCol = o.OwnerCol;
  Alignment = o.Alignment;
  BorderColor = o.BorderColor;
  BorderWidth = o.BorderWidth;
  BrushColor = o.BrushColor;
  BrushStyle = o.BrushStyle;
  FontColor = o.FontColor;
  FontStyle = o.FontStyle;
  FontName = o.FontName;
  FontSize = o.FontSize;
  ReadOnly = o.ReadOnly;
  Editor = o.Editor;
  VAlignment = o.VAlignment;
  WordWrap = o.WordWrap;
  NodeLevel = o.NodeLevel;
  Control = o.Control;
}

void TCellProperties::SetGraphic(std::unique_ptr<TCellGraphic> graphic) { graphic_ = std::move(graphic); }
std::unique_ptr<TCellGraphic> TCellProperties::TakeGraphic() { return std::move(graphic_); }

// ---- undo log ----

TProGridUndoRedo::TProGridUndoRedo(QObject* parent) : QObject(parent) {}

void TProGridUndoRedo::SetGrid(TBaseGrid* grid) { grid_ = grid; }

// Adds a step at position_, the number of steps that can still be undone. Sequence marks pass
// mayDrop as false, so a mark never pushes out an older step, and the log may exceed its limit by
// them until the next plain change.
void TProGridUndoRedo::Append(TUndoRedoItem item, bool mayDrop) {
  // A new change forgets what could have been redone.
  items_.resize(static_cast<size_t>(position_));
  // A limit of 0 or less means no limit. With a limit of 3 and three items stored, the oldest goes
  // first and the new one makes three again.
  if (mayDrop && maxLevel_ > 0) {
    while (static_cast<int>(items_.size()) >= maxLevel_ && !items_.empty()) items_.erase(items_.begin());
  }
  items_.push_back(std::move(item));
  // This counter only grows, so a caller can tell that something was logged in between even when
  // the number of items is the same as before.
  ++appended_;
  level_ = static_cast<int>(items_.size());
  position_ = level_;
}

void TProGridUndoRedo::AddChange(int col, int row, const QString& origValue, const QString& value) {
  // LogWillChange can store an open edit, which logs through this same object. Say the cell holds
  // "a", the edit stores "b" and the caller now logs "a" to "c": the edit is its own step from "a"
  // to "b", and this one is corrected to run from "b" to "c".
  const quint64 appended = appended_;
  if (grid_) grid_->LogWillChange();
  TUndoRedoItem item;
  item.Col = col;
  item.Row = row;
  item.Value = value;
  item.OrigValue = origValue;
  if (grid_) item.CellId = grid_->CellIdentity(col, row);
  // An edit of this very cell stored just now: this change starts from what it stored, which the
  // caller read too early to know.
  // (The program may have cleared the log from the events the store fired.)
  if (appended_ != appended && item.CellId != 0 && !items_.empty() && items_.back().CellId == item.CellId)
    item.OrigValue = items_.back().Value;
  Append(std::move(item), true);
}

void TProGridUndoRedo::StartSequence() {
  // Done before the mark is added, so an open edit becomes a step before the sequence and not a
  // part of it.
  if (grid_) grid_->LogWillChange();
  TUndoRedoItem item;
  item.SequenceStart = true;
  Append(std::move(item), false);
}

void TProGridUndoRedo::EndSequence() {
  TUndoRedoItem item;
  item.SequenceStop = true;
  Append(std::move(item), false);
}

// Writes one side of a step and then tells the program. The logged column and row are only a
// starting point: FindCellIdentity replaces them by the cell's present place, and the event gets
// that place too. A step with id 0 is written at the place it was logged for.
void TProGridUndoRedo::Apply(const TUndoRedoItem& item, bool undo) {
  if (item.Col < 0 || item.Row < 0) return;
  int col = item.Col, row = item.Row;
  // Rows sorted, inserted or moved since: the change goes where its cell is now, never to the
  // cell that happens to stand at the old place.
  const QString& text = undo ? item.OrigValue : item.Value;
  if (grid_ && item.CellId != 0 && !grid_->FindCellIdentity(item.CellId, col, row)) {
    // Its row hidden since (filtered out, in a contracted node): the cell is written where the
    // grid keeps it, so the step is not spent on nothing.
    if (!grid_->WriteKeptCell(item.CellId, text, col, row)) return;
  } else if (grid_) {
    grid_->WriteLoggedCell(col, row, text);
  }
  const Event& event = undo ? OnUndo : OnRedo;
  // Both values are passed in their logged order, for undo as for redo.
  if (event) event(this, grid_, col, row, item.OrigValue, item.Value);
}

// Walks the items the next Undo or Redo would take, without moving position_, and tells whether
// one of their cells is grouped away. The first item is read before any bound is checked, so a
// step in that direction must exist.
bool TProGridUndoRedo::StepWaits(bool undo) const {
  if (!grid_) return false;
  int at = position_, depth = 0;
  do {
    // Undo reads the item before the position, redo the one at it, just as the real walks do.
    const TUndoRedoItem& item = items_[static_cast<size_t>(undo ? --at : at++)];
    // Going back, a stop mark opens a sequence and a start mark closes it; going forward it is the
    // other way round. Comparing SequenceStop with the direction covers both.
    if (item.SequenceStart || item.SequenceStop) depth += item.SequenceStop == undo ? 1 : -1;
    else if (grid_->CellGroupedAway(item.CellId)) return true;
  } while (depth > 0 && (undo ? at > 0 : at < static_cast<int>(items_.size())));
  return false;
}

// An edit open on the grid is stored first, as a step of its own, then the walk begins: Undo takes
// back that step (Redo gives it again), and every value before it stays reachable.
void TProGridUndoRedo::Undo() {
  // Must come before CanUndo, as storing an open edit can create the very step to be undone.
  if (grid_) grid_->LogWillChange();
  if (!CanUndo()) return;
  // The program may log a change of its own from OnUndo: the step is taken by value, and a change
  // logged ends the walk (it leaves nothing to walk on to).
  const quint64 appended = appended_;
  // A sequence is undone in one call. With start, A, B, stop and position 4, the stop mark raises
  // the depth to 1, B and A are applied, and the start mark brings it back to 0 at position 0. A
  // step outside a sequence leaves the depth at 0 and ends the loop at once. The position check
  // also ends the walk if OnUndo clears the log.
  int depth = 0;
  do {
    const TUndoRedoItem item = items_[static_cast<size_t>(--position_)];
    if (item.SequenceStop) ++depth;
    else if (item.SequenceStart) --depth;
    else Apply(item, true);
  } while (depth > 0 && position_ > 0 && appended_ == appended);
  level_ = position_;
  if (grid_) grid_->CellsRestored();
}

// The open edit stored first is a new change: as any new change, it leaves nothing to redo.
void TProGridUndoRedo::Redo() {
  if (grid_) grid_->LogWillChange();
  if (!CanRedo()) return;
  const quint64 appended = appended_;
  // The mirror of Undo: start marks open a sequence and stop marks close it. The size is read
  // afresh on each turn, so a log cleared from OnRedo ends the walk too.
  int depth = 0;
  do {
    const TUndoRedoItem item = items_[static_cast<size_t>(position_++)];
    if (item.SequenceStart) ++depth;
    else if (item.SequenceStop) --depth;
    else Apply(item, false);
  } while (depth > 0 && position_ < static_cast<int>(items_.size()) && appended_ == appended);
  level_ = position_;
  if (grid_) grid_->CellsRestored();
}

// The appended_ counter is kept, since a running walk or AddChange may still compare against it.
void TProGridUndoRedo::Clear() {
  items_.clear();
  level_ = position_ = 0;
}

// ---- base grid ----

TBaseGrid::TBaseGrid(QWidget* parent) : grid::TCustomGrid(parent) {
  // The base grid gets no line width of its own, because DrawCellFrame draws the lines inside each
  // cell's rectangle. The width used there is gridLineWidth_.
  grid::TCustomGrid::SetGridLineWidth(0);
  // A virtual call from the base constructor would not reach this class's SizeChanged, so the cell
  // store gets its first size here.
  rows_.resize(static_cast<size_t>(RowCount()));
  for (RowCells& r : rows_) r.resize(static_cast<size_t>(ColCount()));
  eventRowLimit_ = RowCount();
}

TBaseGrid::~TBaseGrid() {
  // A log that is the grid's child dies after this part of the grid, in the widget's own
  // destructor: its end must not reach back into the grid.
  QObject::disconnect(undoConnection_);
  if (undoRedo_) undoRedo_->SetGrid(nullptr);
}

// Keeps rows_ at exactly RowCount by ColCount, which CellAt relies on when it indexes after
// nothing more than an InGrid check. Cells beyond a smaller size are destroyed with their texts
// and properties.
void TBaseGrid::SizeChanged(int oldColCount, int oldRowCount) {
  rows_.resize(static_cast<size_t>(RowCount()));
  for (int r = 0; r < RowCount(); ++r) {
    RowCells& cells = rows_[static_cast<size_t>(r)];
    cells.resize(static_cast<size_t>(ColCount()));
  }
  eventRowLimit_ = RowCount();
}

// The pointer holds only until rows_ or the row is resized. Callers that run CellsWillChange must
// fetch it again afterwards.
TBaseGrid::Cell* TBaseGrid::CellAt(int col, int row) {
  if (!InGrid(col, row)) return nullptr;
  return &rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

const TBaseGrid::Cell* TBaseGrid::CellAt(int col, int row) const {
  if (!InGrid(col, row)) return nullptr;
  return &rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// Needed once a row's cells stand at another index, because BaseCell counts from the owner
// position. The spans are relative and stay valid when a merged area moves as a whole.
void TBaseGrid::RenumberRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  RowCells& cells = rows_[static_cast<size_t>(row)];
  for (size_t c = 0; c < cells.size(); ++c) {
    if (cells[c].props) {
      cells[c].props->OwnerCol = static_cast<int>(c);
      cells[c].props->OwnerRow = row;
    }
  }
}

// Returns the given rows ordered by the memory page their cells lie on, so that a caller going
// through them touches memory roughly in sequence. The row numbers must be valid. The cell
// pointers are writable although the method is const, and hold until a row is resized.
std::vector<TBaseGrid::PlacedRow> TBaseGrid::PlaceRows(const std::vector<int>& rows) const {
  const size_t n = rows.size();
  std::vector<PlacedRow> placed(n);
  std::vector<quintptr> page(n, 0);
  quintptr low = ~quintptr(0), high = 0;
  bool inOrder = true;  // rows not moved since their cells were made lie in row order
  for (size_t i = 0; i < n; ++i) {
    // The records stand in row order: read in that order, they give where their cells lie.
    const RowCells& cells = rows_[static_cast<size_t>(rows[i])];
    placed[i] = {rows[i], static_cast<int>(cells.size()), const_cast<Cell*>(cells.data())};
    if (cells.empty()) continue;
    // Dropping 12 bits groups addresses into blocks of 4096 bytes; a finer order is not attempted.
    page[i] = reinterpret_cast<quintptr>(cells.data()) >> 12;
    // Here high is the largest page so far, so the order breaks as soon as a page lies below an
    // earlier one. Rows without cells were skipped above and cannot break it.
    inOrder = inOrder && page[i] >= high;
    low = std::min(low, page[i]);
    high = std::max(high, page[i]);
  }
  if (inOrder) return placed;
  // Pages 0, 105 and 103 become 0, 2 and 0, so the lowest real page shares first place with the
  // empty rows. If no row had cells, inOrder stayed true and the method has already returned, so
  // low is a real page here.
  for (quintptr& p : page) p = p == 0 ? 0 : p - low;  // rows without cells first
  std::vector<PlacedRow> ordered(n);
  const quintptr pages = high - low + 1;
  // Bounds the counting table by the number of rows: 1000 rows allow 8096 pages, and a wider
  // spread is sorted instead.
  if (pages > 4 * n + 4096) {
    // Cells far apart: a comparison sort of the pages.
    std::vector<size_t> at(n);
    std::iota(at.begin(), at.end(), size_t{0});
    std::sort(at.begin(), at.end(), [&](size_t a, size_t b) { return page[a] < page[b]; });
    for (size_t i = 0; i < n; ++i) ordered[i] = placed[at[i]];
    return ordered;
  }
  // A count of the rows on each page, then each row in its page's place.
  std::vector<int> start(static_cast<size_t>(pages) + 1, 0);
  // Counting one slot further makes the sums below give each page's first place. Pages 0, 2, 0
  // count to 0, 2, 0, 1 and sum to 0, 2, 2, 3, so the rows go to places 0, 2 and 1. Rows on the
  // same page keep the order they were given in.
  for (const quintptr p : page) ++start[static_cast<size_t>(p) + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  for (size_t i = 0; i < n; ++i) ordered[static_cast<size_t>(start[static_cast<size_t>(page[i])]++)] = placed[i];
  return ordered;
}

// Reads the cell's own stored text: no merge is followed and the display event is not asked.
QString TBaseGrid::ReadRawCellText(int col, int row) const {
  const Cell* c = CellAt(col, row);
  return c ? c->text : QString();
}

void TBaseGrid::WriteRawCellText(int col, int row, const QString& value) {
  if (!InGrid(col, row)) return;
  CellsWillChange(QRect(col, row, 1, 1));
  if (Cell* c = CellAt(col, row)) {
    c->text = value;
    InvalidateCell(col, row);
  }
}

void TBaseGrid::GetDisplText(int col, int row, QString& value) const {
  if (OnGetDisplText) OnGetDisplText(const_cast<TBaseGrid*>(this), col, row, value);
}

// Any cell of a merged area gives the base cell's text, and the event is asked with the base
// cell's position. Rows from EventRowLimit on show their stored text without the event.
QString TBaseGrid::ReadCellText(int col, int row) const {
  if (!InGrid(col, row)) return {};
  const QPoint b = BaseCell(col, row);
  const Cell* c = CellAt(b.x(), b.y());
  if (!c) return {};
  QString value = c->text;
  if (b.y() < EventRowLimit()) GetDisplText(b.x(), b.y(), value);
  return value;
}

// Saves a copy where it can: the stored text itself is returned unless the display event has a
// say, and only then is the text built in held. The reference is good only while held lives and
// the cell is unchanged. With shown false it reads the cell's own text, as ReadRawCellText does.
const QString& TBaseGrid::CellTextRef(int col, int row, bool shown, QString& held) const {
  held.clear();
  if (!shown) {
    const Cell* c = CellAt(col, row);
    return c ? c->text : held;
  }
  if (!InGrid(col, row)) return held;
  const QPoint b = BaseCell(col, row);
  const Cell* c = CellAt(b.x(), b.y());
  if (!c) return held;
  if (b.y() >= EventRowLimit() || !DisplTextHooked(b.x(), b.y())) return c->text;
  held = c->text;
  GetDisplText(b.x(), b.y(), held);
  return held;
}

void TBaseGrid::WriteCellText(int col, int row, const QString& value) {
  if (!InGrid(col, row)) return;
  CellsWillChange(QRect(col, row, 1, 1));
  // The edit stored there fires the program's events, which may have taken the cell away.
  if (!InGrid(col, row)) return;
  // Only a cell with properties can be merged, so only then is the base cell looked up and the
  // whole area repainted.
  if (HasCellProperties(col, row)) {
    const QPoint b = BaseCell(col, row);
    if (Cell* c = CellAt(b.x(), b.y())) c->text = value;
    RepaintCell(col, row);
  } else {
    CellAt(col, row)->text = value;
    InvalidateCell(col, row);
  }
  // DrawCell paints a covered last row as a blank strip, so a new text there is passed on through
  // UpdateFooter.
  if (lastRowCovered_ && row == RowCount() - 1) UpdateFooter();
}

void TBaseGrid::WriteLoggedCell(int col, int row, const QString& value) {
  // A logged value is its own cell's, whatever merge covers that cell since: through the area's
  // rule it would go to the base cell, another record's.
  if (BaseCell(col, row) == QPoint(col, row)) {
    WriteCellText(col, row, value);
    return;
  }
  WriteRawCellText(col, row, value);
  RepaintCell(col, row);
}

bool TBaseGrid::HasCellProperties(int col, int row) const {
  const Cell* c = CellAt(col, row);
  return c && c->props;
}

TCellProperties* TBaseGrid::CellPropertiesOrNull(int col, int row) const {
  const Cell* c = CellAt(col, row);
  return c ? c->props.get() : nullptr;
}

void TBaseGrid::GetCellFormat(int col, int row, CellFormat& f) const {
  f.font = font();
  f.brush = color_;
  f.colorTo = f.mirrorColor = f.mirrorColorTo = clNone;
  f.hAlign = grid::taLeftJustify;
  f.vAlign = vtaTop;
  f.wordWrap = wordWrap_;
  f.gradient = GradientVertical;
}

// Makes the properties when the cell has none, so code that only wants to look should use
// CellPropertiesOrNull. New properties are filled from GetCellFormat, which keeps the cell looking
// as it did. The result is null only outside the grid.
TCellProperties* TBaseGrid::GetCellProperties(int col, int row) {
  Cell* c = CellAt(col, row);
  if (!c) return nullptr;
  if (!c->props) {
    auto props = std::make_unique<TCellProperties>(this, col, row);
    cellPropsInUse_ = true;
    // The cell still has no properties while the format is asked for; they are put in place once
    // filled.
    CellFormat f;
    GetCellFormat(col, row, f);
    props->CalcKind = 0;
    props->Alignment = f.hAlign;
    props->VAlignment = f.vAlign;
    props->WordWrap = f.wordWrap;
    props->FontName = f.font.family();
    props->FontSize = f.font.pointSize();
    props->FontStyle = static_cast<TFontStyles>((f.font.bold() ? fsBold : 0) | (f.font.italic() ? fsItalic : 0) |
                                                (f.font.underline() ? fsUnderline : 0) |
                                                (f.font.strikeOut() ? fsStrikeOut : 0));
    props->FontColor = f.fontColor;
    props->BrushColor = f.brush;
    props->BrushColorTo = f.colorTo;
    props->GradientDirection = f.gradient;
    c->props = std::move(props);
  }
  return c->props.get();
}

void TBaseGrid::FreeCellProperties(int col, int row) {
  Cell* c = CellAt(col, row);
  if (!c || !c->props) return;
  // A merge goes with the properties.
  if (c->props->CellSpanX != -1 || c->props->CellSpanY != -1) CellsWillChange(QRect(col, row, 1, 1));
  // Looked up again, since the announcement above may have changed the grid. The graphic and the
  // cell object pointer go with the properties.
  if ((c = CellAt(col, row))) c->props.reset();
}

void TBaseGrid::FreeCellPropertiesRange(int fromCol, int fromRow, int toCol, int toRow) {
  if (!CellPropsInUse()) return;
  for (int r = std::max(0, fromRow); r <= toRow && r < RowCount(); ++r) {
    for (int c = std::max(0, fromCol); c <= toCol && c < ColCount(); ++c) FreeCellProperties(c, r);
  }
}

void TBaseGrid::FreeAllCellProperties() { FreeCellPropertiesRange(0, 0, ColCount() - 1, RowCount() - 1); }

void TBaseGrid::SetCellObject(int col, int row, void* object) {
  if (!InGrid(col, row)) return;
  GetCellProperties(col, row)->CellObject = object;
}

void* TBaseGrid::GetCellObject(int col, int row) const {
  const TCellProperties* p = CellPropertiesOrNull(col, row);
  return p ? p->CellObject : nullptr;
}

void TBaseGrid::SetCellGraphic(int col, int row, std::unique_ptr<TCellGraphic> graphic) {
  if (!InGrid(col, row)) return;
  Cell* c = CellAt(col, row);
  // Read before GetCellProperties, so that the value the cell had is what it keeps, or 0 if it had
  // no properties.
  const unsigned char calc = c->props ? c->props->CalcKind : 0;
  GetCellProperties(col, row)->CalcKind = calc;
  c->props->SetGraphic(std::move(graphic));
  RepaintCell(col, row);
}

TCellGraphic* TBaseGrid::GetGraphicOfCell(int col, int row) const {
  const TCellProperties* p = CellPropertiesOrNull(col, row);
  return p ? p->Graphic() : nullptr;
}

// Detaching would leave the properties without an owner here, so clearing frees them.
void TBaseGrid::ClearCell(int col, int row) {
  if (!InGrid(col, row)) return;
  CellsWillChange(QRect(col, row, 1, 1));
  if (Cell* c = CellAt(col, row)) {
    c->text.clear();
    c->props.reset();
    InvalidateCell(col, row);
  }
}

void TBaseGrid::ClearColumn(int col) {
  for (int r = 0; r < RowCount(); ++r) ClearCell(col, r);
}

void TBaseGrid::ClearRow(int row) {
  for (int c = 0; c < ColCount(); ++c) ClearCell(c, row);
}

// If the computed base lies outside the grid the cell counts as its own base, so for a cell in the
// grid the result can be used as an index.
QPoint TBaseGrid::BaseCell(int col, int row) const {
  const TCellProperties* p = CellPropertiesOrNull(col, row);
  if (!p) return {col, row};
  const QPoint b = p->BaseCell();
  return InGrid(b.x(), b.y()) ? b : QPoint(col, row);
}

bool TBaseGrid::FindBaseCell(int col, int row, int& baseCol, int& baseRow) const {
  const QPoint b = BaseCell(col, row);
  baseCol = b.x();
  baseRow = b.y();
  return b == QPoint(col, row);
}

bool TBaseGrid::IsBaseCell(int col, int row) const {
  const TCellProperties* p = CellPropertiesOrNull(col, row);
  return !p || p->IsBaseCell;
}

// A merge of one cell by one leaves both spans at 0 and does not count as merged. A span of 1 or
// more marks a base cell with extent as well as a cell it covers.
bool TBaseGrid::IsMergedCell(int col, int row) const {
  const TCellProperties* p = CellPropertiesOrNull(col, row);
  return p && (p->CellSpanX >= 1 || p->CellSpanY >= 1);
}

bool TBaseGrid::IsCoveredCell(int col, int row) const { return IsMergedCell(col, row) && !IsBaseCell(col, row); }

bool TBaseGrid::SpansColumns(int col, int row) const { return CellSpan(col, row).x() > 0; }
bool TBaseGrid::SpansRows(int col, int row) const { return CellSpan(col, row).y() > 0; }

// Counts the columns and rows beyond the first: any cell of an area three wide and two high gives
// 2 and 1. An unmerged cell, or one whose base is no longer a merge, gives 0 and 0.
QPoint TBaseGrid::CellSpan(int col, int row) const {
  const TCellProperties* p = CellPropertiesOrNull(col, row);
  if (!p || p->CellSpanX == -1 || p->CellSpanY == -1) return {0, 0};
  const QPoint b = BaseCell(col, row);
  const TCellProperties* bp = CellPropertiesOrNull(b.x(), b.y());
  if (!bp || bp->CellSpanX < 0 || bp->CellSpanY < 0) return {0, 0};
  return {bp->CellSpanX, bp->CellSpanY};
}

QRect TBaseGrid::UnclippedCellRect(int col, int row) const {
  // Adds the fixed cells and those before this one, then takes off what is scrolled away. With one
  // fixed column of 20, others of 50 and LeftCol 3, column 4 lies at 20 + 150 - 100 = 70. A column
  // scrolled out of view gets a place further left, such as -80 for column 1, which merged areas
  // need.
  auto pos = [](int cell, int fixed, int first, const std::function<int(int)>& size) {
    int p = 0;
    for (int i = 0; i < std::min(cell, fixed); ++i) p += size(i);
    if (cell < fixed) return p;
    for (int i = fixed; i < cell; ++i) p += size(i);
    for (int i = fixed; i < first; ++i) p -= size(i);
    return p;
  };
  int x = pos(col, FixedCols(), LeftCol(), [this](int i) { return ColWidths(i); });
  int y = pos(row, FixedRows(), TopRow(), [this](int i) { return RowHeights(i); });
  // Footer rows and right columns sit where the view pins them, whatever the scroll position.
  const bool pinnedCol = TrailingFixedCols() > 0 && col > LastScrollCol();
  const bool pinnedRow = TrailingFixedRows() > 0 && row > LastScrollRow();
  if (pinnedCol || pinnedRow) {
    grid::AxisDrawInfo h, v;
    CalcDrawInfo(h, v);
    if (pinnedCol) {
      x = h.TrailingStart;
      for (int i = LastScrollCol() + 1; i < col; ++i) x += ColWidths(i);
    }
    if (pinnedRow) {
      y = v.TrailingStart;
      for (int i = LastScrollRow() + 1; i < row; ++i) y += RowHeights(i);
    }
  }
  return QRect(x, y, ColWidths(col), RowHeights(row));
}

// Joins the rectangles of the area's first and last cell. The last one is limited to the grid
// because an area may have been merged past its edge, or the grid may have shrunk since.
QRect TBaseGrid::MergedCellRect(int col, int row) const {
  const TCellProperties* p = CellPropertiesOrNull(col, row);
  if (p && (p->CellSpanX != -1 || p->CellSpanY != -1)) {
    const QPoint b = BaseCell(col, row);
    const QPoint span = CellSpan(b.x(), b.y());
    const int lastCol = std::min(ColCount() - 1, b.x() + span.x());
    const int lastRow = std::min(RowCount() - 1, b.y() + span.y());
    return UnclippedCellRect(b.x(), b.y()) | UnclippedCellRect(lastCol, lastRow);
  }
  return UnclippedCellRect(col, row);
}

QSize TBaseGrid::CellExtent(int col, int row) const { return MergedCellRect(col, row).size(); }

void TBaseGrid::RepaintCell(int col, int row) {
  // A view that paints nothing now needs no rectangle: finding one walks every row above.
  if (!InGrid(col, row) || !viewport()->isVisible() || !viewport()->updatesEnabled()) return;
  viewport()->update(MergedCellRect(col, row).adjusted(-1, -1, 1, 1));
}

void TBaseGrid::FocusBaseCell() {
  if (!HasCellProperties(Col(), Row())) return;
  // Taken before SetCol, which changes the current cell. A base column or row in the fixed part is
  // not moved to, so that direction stays as it is.
  const QPoint b = BaseCell(Col(), Row());
  if (b.x() >= FixedCols()) SetCol(b.x());
  if (b.y() >= FixedRows()) SetRow(b.y());
}

// One column whose areas start in different rows is enough for false. Columns where either row is
// not spanned are passed over, and if that leaves none the answer is false too.
bool TBaseGrid::RowsShareMergedArea(int row1, int row2) const {
  bool shared = false;
  for (int c = 0; c < ColCount(); ++c) {
    if (!SpansRows(c, row1) || !SpansRows(c, row2)) continue;
    if (BaseCell(c, row1).y() != BaseCell(c, row2).y()) return false;
    shared = true;
  }
  return shared;
}

int TBaseGrid::FixedColsWidth() const {
  int w = 0;
  for (int c = 0; c < FixedCols(); ++c) w += ColWidths(c);
  return w;
}

int TBaseGrid::FixedRowsHeight() const {
  int h = 0;
  for (int r = 0; r < FixedRows(); ++r) h += RowHeights(r);
  return h;
}

// Covered cells keep their own texts, which are merely not shown. Parts of the area outside the
// grid are skipped, as GetCellProperties gives null there.
void TBaseGrid::MergeCells(int col, int row, int nCols, int nRows) {
  if (nCols < 1 || nRows < 1) return;
  CellsWillChange(QRect(col, row, nCols, nRows));
  const quint64 area = ++lastMergeArea_;
  for (int c = col; c < col + nCols; ++c) {
    for (int r = row; r < row + nRows; ++r) {
      TCellProperties* p = GetCellProperties(c, r);
      if (!p) continue;
      const bool base = c == col && r == row;
      p->IsBaseCell = base;
      // The base stores the area's extent, the others their distance to the base. In a merge of 3
      // by 2 at column 2, row 5, both the base and the cell at column 4, row 6 hold 2 and 1, so
      // IsBaseCell is what tells them apart.
      p->CellSpanX = base ? nCols - 1 : c - col;
      p->CellSpanY = base ? nRows - 1 : r - row;
      p->MergeArea = area;
    }
  }
  viewport()->update();
}

// Gives each merged area whose base lies in the rectangle a new number and writes it to all its
// members, also those outside the rectangle. Areas that merely reach into it keep theirs.
void TBaseGrid::NameMergedAreas(const QRect& cells) {
  for (int r = std::max(0, cells.top()); r <= cells.bottom() && r < RowCount(); ++r) {
    for (int c = std::max(0, cells.left()); c <= cells.right() && c < ColCount(); ++c) {
      TCellProperties* b = CellPropertiesOrNull(c, r);
      if (!b || !b->IsBaseCell || b->CellSpanX < 0 || b->CellSpanY < 0) continue;
      const quint64 area = ++lastMergeArea_;
      for (int y = r; y <= r + b->CellSpanY && y < RowCount(); ++y) {
        for (int x = c; x <= c + b->CellSpanX && x < ColCount(); ++x) {
          TCellProperties* p = CellPropertiesOrNull(x, y);
          // A cell inside the extent belongs only if its spans lead back to exactly this base;
          // others may be left from another merge.
          const bool member = p == b || (p && !p->IsBaseCell && p->CellSpanX == x - c && p->CellSpanY == y - r);
          if (member) p->MergeArea = area;
        }
      }
    }
  }
}

// Any cell of the area may be given. The merge is first looked at without making properties, so
// that the change can be announced before anything is altered.
void TBaseGrid::SplitCells(int col, int row) {
  const QPoint b = BaseCell(col, row);
  const TCellProperties* merged = CellPropertiesOrNull(b.x(), b.y());
  if (merged && (merged->CellSpanX >= 0 || merged->CellSpanY >= 0))
    CellsWillChange(QRect(b.x(), b.y(), std::max(0, merged->CellSpanX) + 1, std::max(0, merged->CellSpanY) + 1));
  TCellProperties* bp = GetCellProperties(b.x(), b.y());
  if (!bp) return;
  // Copied because the loop starts with the base cell and resets its spans, which would cut the
  // loop short if they were read from there.
  const int sx = bp->CellSpanX, sy = bp->CellSpanY;
  if (sx < 0 && sy < 0) return;
  for (int c = b.x(); c <= b.x() + std::max(0, sx); ++c) {
    for (int r = b.y(); r <= b.y() + std::max(0, sy); ++r) {
      if (TCellProperties* p = CellPropertiesOrNull(c, r)) {
        p->IsBaseCell = true;
        p->CellSpanX = -1;
        p->CellSpanY = -1;
        p->MergeArea = 0;
      }
    }
  }
  viewport()->update();
}

void TBaseGrid::SetColor(TColor color) {
  color_ = color;
  viewport()->update();
}

void TBaseGrid::SetGridLineWidth(int width) {
  gridLineWidth_ = std::max(0, width);
  viewport()->update();
}

void TBaseGrid::SetGridLineColor(TColor c) {
  gridLineColor_ = c;
  viewport()->update();
}

void TBaseGrid::SetGridFixedLineColor(TColor c) {
  gridFixedLineColor_ = c;
  viewport()->update();
}

void TBaseGrid::SetActiveRowColor(TColor c) {
  activeRowColor_ = c;
  viewport()->update();
}

void TBaseGrid::SetActiveRowShow(bool on) {
  if (activeRowShow_ == on) return;
  activeRowShow_ = on;
  if (Row() >= 0 && Row() < RowCount()) InvalidateRow(Row());
}

void TBaseGrid::SetWordWrap(bool on) {
  wordWrap_ = on;
  viewport()->update();
}

void TBaseGrid::SetShowSelection(bool on) {
  if (showSelection_ == on) return;
  showSelection_ = on;
  viewport()->update();
}

void TBaseGrid::SetUndoRedo(TProGridUndoRedo* log) {
  // Done first, so that the end of a log replaced here cannot clear the pointer to the new one.
  QObject::disconnect(undoConnection_);
  undoRedo_ = log;
  if (log) {
    log->SetGrid(this);
    undoConnection_ = connect(log, &QObject::destroyed, this, [this] { undoRedo_ = nullptr; });
  }
}

// An id is given on first request and comes from a counter that only rises, with 0 meaning none.
// It sits in the cell record, so it travels along when the row moves. All cells of a merged area
// answer with the base cell's id.
quint64 TBaseGrid::CellIdentity(int col, int row) {
  if (!InGrid(col, row)) return 0;
  const QPoint b = BaseCell(col, row);
  Cell* c = CellAt(b.x(), b.y());
  if (c->id == 0) c->id = ++lastCellId_;
  return c->id;
}

// The position passed in is the first guess and is overwritten only when the cell is found
// elsewhere. The full search over all cells runs only after the old place and its base cell have
// failed. False means that no cell now in the grid carries the id.
bool TBaseGrid::FindCellIdentity(quint64 id, int& col, int& row) const {
  if (id == 0) return false;
  if (const Cell* c = CellAt(col, row); c && c->id == id) return true;  // still in place
  // Merged since: the name stays with the cell that carries it, never with the whole area.
  const QPoint b = BaseCell(col, row);
  if (const Cell* c = CellAt(b.x(), b.y()); c && c->id == id) {
    col = b.x();
    row = b.y();
    return true;
  }
  for (size_t r = 0; r < rows_.size(); ++r) {
    const RowCells& cells = rows_[r];
    for (size_t c = 0; c < cells.size(); ++c) {
      if (cells[c].id != id) continue;
      col = static_cast<int>(c);
      row = static_cast<int>(r);
      return true;
    }
  }
  return false;
}

void TBaseGrid::Paint(QPainter& p) {
  p.fillRect(viewport()->rect(), ToQColor(color_));
  grid::TCustomGrid::Paint(p);
  // Raised after the cells are drawn, so the marks DrawCell left in the properties count as old in
  // the next pass.
  ++paintPass_;
}

void TBaseGrid::DrawCell(QPainter& p, int col, int row, const QRect&, grid::TGridDrawState state) {
  if (lastRowCovered_ && row == RowCount() - 1) {
    p.fillRect(UnclippedCellRect(col, row), ToQColor(color_));
    return;
  }
  int bc = col, br = row;
  if (!FindBaseCell(col, row, bc, br)) {
    TCellProperties* bp = CellPropertiesOrNull(bc, br);
    // The base cell may be scrolled out of view, so the first covered cell to be drawn paints the
    // whole area for it. The mark stops the area's other cells from painting it again.
    if (bp && bp->PaintPass != paintPass_) {
      bp->PaintPass = paintPass_;
      // The state passed in belongs to the covered cell, so the base cell's state is worked out
      // anew.
      grid::TGridDrawState baseState = (bc < FixedCols() || br < FixedRows()) ? gdFixed : 0;
      if (bc == Col() && br == Row()) baseState |= gdFocused | gdSelected;
      DrawCellFrame(p, bc, br, baseState);
    }
    return;
  }
  if (TCellProperties* own = CellPropertiesOrNull(col, row)) {
    // A covered cell has already painted this area. Unmerged cells with properties pass the test
    // and are drawn even when asked for twice in one pass.
    if (own->PaintPass == paintPass_ && IsMergedCell(col, row)) return;
    own->PaintPass = paintPass_;
  }
  DrawCellFrame(p, col, row, state);
}

void TBaseGrid::DrawCellFrame(QPainter& p, int col, int row, grid::TGridDrawState state) {
  if (IsFixed(col, row)) {
    state |= gdFixed;
    state &= ~gdSelected;
  }
  QRect r = MergedCellRect(col, row);
  p.save();
  const int x0 = col < FixedCols() ? 0 : FixedColsWidth();
  const int y0 = row < FixedRows() ? 0 : FixedRowsHeight();
  // A cell partly scrolled under the fixed part would paint over it, so it is clipped to the
  // scrolling part. This happens to the first visible cell of a merged area whose start is out of
  // view.
  if ((FixedCols() > 0 && col >= FixedCols() && r.left() < x0) ||
      (FixedRows() > 0 && row >= FixedRows() && r.top() < y0)) {
    p.setClipRect(QRect(x0, y0, viewport()->width() - x0, viewport()->height() - y0), Qt::IntersectClip);
  }
  // A merged area that scrolls under the footer rows or right columns is cut where they begin.
  if ((TrailingFixedCols() > 0 || TrailingFixedRows() > 0) && !r.isEmpty()) {
    p.setClipRect(CellPaintArea(col, row), Qt::IntersectClip);
  }
  CellFormat f;
  GetCellFormat(col, row, f);
  GetCellAppearance(col, row, state, false, true, f);
  TColor brush = f.brush;
  // The active row's colour also covers the current cell when the selection is not shown. With a
  // gradient it replaces only the first colour.
  if (ActiveRowShow() && row == Row() && (col != Col() || !showSelection_)) brush = activeRowColor_;
  if (f.colorTo == clNone) {
    p.fillRect(r, ToQColor(brush));
  } else if (f.mirrorColorTo == clNone) {
    FillGradientRect(p, r, brush, f.colorTo, 64, f.gradient == GradientHorizontal);
  } else {
    FillMirrorGradient(p, r, brush, f.colorTo, f.mirrorColor, f.mirrorColorTo);
  }
  const bool fixed = state & gdFixed;
  const grid::TGridOptions o = GridOptions();
  int w = 1;
  if (fixed) {
    p.setPen(QPen(ToQColor(GridFixedLineColor()), 1));
  } else {
    // Half the line width rounded up, because the pen is centred on its line: at width 3 the
    // offset is 2 and the line fills the cell's last three pixels.
    w = (gridLineWidth_ + 1) / 2;
    p.setPen(QPen(ToQColor(gridLineColor_), std::max(1, gridLineWidth_), Qt::SolidLine, Qt::FlatCap));
  }
  // QRect's own right and bottom lie one pixel inside these, so the edges are added up by hand.
  const int right = r.left() + r.width(), bottom = r.top() + r.height();
  const bool lines = fixed || gridLineWidth_ > 0;
  if (lines && (((o & grid::goHorzLine) && !fixed) || ((o & grid::goFixedHorzLine) && fixed)) &&
      !(BaseCell(col, row).x() == 0 && HasNodes())) {
    p.drawLine(r.left() - w + 1, bottom - w, right - w, bottom - w);
  }
  if (lines && (((o & grid::goVertLine) && !fixed) || ((o & grid::goFixedVertLine) && fixed))) {
    p.drawLine(right - w, bottom - w, right - w, r.top() - w + 1);
  }
  // Keeps the content clear of the lines at the right and bottom: a cell of 100 by 20 with lines
  // of width 1 leaves 99 by 19.
  const int shrink = fixed ? 1 : gridLineWidth_;
  DrawCellContent(p, col, row, QRect(r.left(), r.top(), r.width() - shrink, r.height() - shrink), state);
  p.restore();
}

void TBaseGrid::DrawCellContent(QPainter& p, int col, int row, const QRect& rect, grid::TGridDrawState) {
  p.setPen(ToQColor(clWindowText));
  p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, ReadCellText(col, row));
}

void TBaseGrid::MoveCurrentCell(int col, int row) {
  // Merged areas repaint whole.
  RepaintCell(Col(), Row());
  grid::TCustomGrid::MoveCurrentCell(col, row);
  RepaintCell(Col(), Row());
}

// Moves the starting point of an arrow key to the edge of the merged area that faces the step. In
// an area over columns 2 to 4, Right starts from 4 and so reaches 5, while Left starts from 2 and
// reaches 1.
void TBaseGrid::KeyMoveOrigin(int key, int& col, int& row) const {
  if (!HasCellProperties(col, row)) return;
  const QPoint b = BaseCell(col, row);
  const QPoint span = CellSpan(b.x(), b.y());
  // Step from the area's far edge, so the one-cell step leaves the area.
  if (key == Qt::Key_Right) {
    const int end = b.x() + span.x();
    // An area that runs past the last column gives no starting point, and the column stays as it
    // was.
    if (end >= col && col < ColCount() - 1 && b.x() < ColCount() - 1 && end < ColCount()) col = end;
  } else if (key == Qt::Key_Down) {
    const int end = b.y() + span.y();
    if (end >= row && row < RowCount() - 1 && b.y() < RowCount() - 1) row = end;
  } else if (key == Qt::Key_Left) {
    col = b.x();
  } else if (key == Qt::Key_Up) {
    row = b.y();
  }
}

// With 10 rows and the last one covered the limit is row 8, otherwise row 9.
int TBaseGrid::PageDownLimit() const {
  // A covered last row (the footer) is not paged onto.
  return lastRowCovered_ && RowCount() > 1 ? RowCount() - 2 : RowCount() - 1;
}

// A key can land on a covered cell when it enters an area from the side, and the base cell is the
// one to be current.
void TBaseGrid::CellMovedByKey() { FocusBaseCell(); }

}  // namespace stringgrid
