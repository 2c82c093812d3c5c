/*
 * Implements the grid widget on top of TBaseGrid: its wiring and teardown, row and column counts,
 * typed cell access, cell settings and cell graphics. SetRowCount and SetColCount guard the
 * current cell and the placed controls around the methods that really change the counts. Per-cell
 * settings live in TCellProperties records, which GetCellProperties makes on demand and
 * CellPropertiesOrNull only looks up. Check boxes, radios, buttons and pictures are TCellGraphic
 * objects whose general fields change meaning with CellType, so the methods that add, toggle and
 * measure them must agree on that meaning.
 */
#include "stringgrid/ProGrid.h"
#include "stringgrid/CurrentCellKeeper.h"

#include <QApplication>
#include <cmath>
#include <utility>

#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/editing/ControlEdit.h"
#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/controls/PsgSpin.h"

#include "platform/text/FormatSettings.h"
#include "stringgrid/ProUtil.h"

namespace stringgrid {

TProStringGrid::TProStringGrid(QWidget* parent) : TBaseGrid(parent) {
  Bands.OnChange = [this] { viewport()->update(); };
  ControlLook.OnChange = [this] { viewport()->update(); };
  BackGround.OnChange = [this] { viewport()->update(); };
  ControlLook.OnFixedColor = [this](TLookFixedColor::Role role, TColor c) { fixedLook_[role] = c; };
  ShowModified.OnChange = [this] { ShowModifiedChanged(); };
  // Qt delivers drag events of a scroll area to its viewport, so the viewport has to accept drops
  // as well as the grid itself.
  DragDropSettings.OnDropTargetChange = [this](bool on) {
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
  };
  ProgressAppearance.OnChange = [this] { ActiveCellFontChanged(); };
  FixedFont = font();
  FixedFont.setBold(true);
  ActiveCellFont = font();
  ActiveCellFont.setBold(true);
  MergeColumns.SetOnChange([this](TIntList&, int, int) { RemergeColumns(); });
  columnHeaders_.OnChange = [this] { ColumnHeadersListChanged(); };
  rowHeaders_.OnChange = [this] { RowHeadersListChanged(); };
  WheelMessage = QEvent::Wheel;
  WheelScrollLines = QApplication::wheelScrollLines();
  StartGridTimer();
  SetDefaultRowHeight(22);
  SetRowCount(10);
  ResetColumnOrder();
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  UpdateScrollBars();
  CreatePanels();
  ConnectScrollHints();
  // The hint window is a child of the grid, so Qt deletes it with the grid; that also bounds the
  // life of the callback below, which holds a plain this.
  hintWindow_ = new THTMLHintWindow(this);
  hintWindow_->Pictures = [this](const QString& source) { return FindPicture(source); };
}

void TProStringGrid::ActiveCellFontChanged() { viewport()->update(); }

void TProStringGrid::SetActiveCellFont(const QFont& font) {
  ActiveCellFont = font;
  ActiveCellFontChanged();
}

void TProStringGrid::SetFixedFont(const QFont& font) {
  FixedFont = font;
  ActiveCellFontChanged();
}

void TProStringGrid::RichEditSelectionChanged() {
  if (OnRichEditSelectionChange) OnRichEditSelectionChange(this);
}

void TProStringGrid::InvalidateGridRect(const QRect& cells) {
  const QRect a = UnclippedCellRect(cells.left(), cells.top()), b = UnclippedCellRect(cells.right(), cells.bottom());
  // The area is spanned from the two corner cells alone, then widened by one grid line on each
  // side so that the lines around the block are redrawn too.
  viewport()->update(a.united(b).adjusted(-GridLineWidth(), -GridLineWidth(), GridLineWidth(), GridLineWidth()));
}

TProStringGrid::~TProStringGrid() {
  destroying_ = true;
  RemoveBalloon();
  // The editor goes first: its focus loss must not reach a grid that is half gone.
  editingActive_ = false;
  // exchange clears the member before the delete runs, so code reached from the editor's
  // destructor finds null here and not a half-destroyed widget.
  delete std::exchange(editor_, nullptr);
  // So is an open fixed-cell editor, unlinked from its cell so that nothing is stored.
  if (auto* fixedEdit = static_cast<TGridTransEdit*>(std::exchange(fixedEdit_, nullptr))) {
    fixedEdit->CellId = 0;
    delete fixedEdit;
  }
  activeControl_ = nullptr;
  for (QWidget* w : std::initializer_list<QWidget*>{spin_, editBtn_, unitEdit_, picker_, combo_, controlEdit_,
                                                   checkControl_, buttonControl_, memo_, rich_, controlCombo_,
                                                   uniEdit_, uniEditBtn_}) {
    delete w;
  }
  // Qt's base destructors still run after this body, and events on the way may come back to code
  // that tests these members, so none may keep a dangling address.
  checkControl_ = buttonControl_ = nullptr;
  spin_ = nullptr;
  editBtn_ = nullptr;
  unitEdit_ = nullptr;
  picker_ = nullptr;
  combo_ = nullptr;
  controlEdit_ = nullptr;
  memo_ = nullptr;
  uniEdit_ = nullptr;
  uniEditBtn_ = nullptr;
  rich_ = nullptr;
  controlCombo_ = nullptr;
  if (ColumnSize.Save) SaveColumnSizes();
}

void TProStringGrid::CellsChanged(const QRect& cells) {
  // The handler runs before the footer is recalculated, so values it writes into cells are already
  // part of the new footer results.
  if (OnCellsChanged) OnCellsChanged(this, cells);
  RecalcFooter();
}

// ---- dimensions and looks ----

void TProStringGrid::SetFixedRowAlways(bool on) {
  fixedRowAlways_ = on;
  viewport()->update();
}

void TProStringGrid::SetRowCount(int count) {
  // Rows added or taken off by the count have no place in the unsorted order.
  if (count != RowCount()) unsortedKnown_ = false;
  // An equal or larger count cannot push the current cell out, so it needs none of the saving and
  // restoring below.
  if (count >= RowCount()) {
    ApplyRowCount(count, true);
    return;
  }
  // Rows taken off the end: the current cell and the selection stay inside the rows left, as when
  // rows are removed; with no data row left nothing is selected until rows come back. The controls
  // of the rows taken off go with them.
  AdoptCellControls();
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  const int oldRow = Row();
  ApplyRowCount(count, true);
  // With no data row left the keeper is told to stay put and the old row is clamped by hand: from
  // row 7 with one row remaining, the current row becomes 0. The selection is hidden last, after
  // the moves that could touch it. ApplyRowCount brings it back when data rows return.
  if (RowCount() > 0 && DataRowEnd() <= FixedRows()) {
    keep.SetPolicy(CurrentCellKeeper::StayPut);
    keep.Restore();
    SetRow(std::max(0, std::min(oldRow, RowCount() - 1)));
    HideSelection();
  }
  keep.Restore();
  UpdateCellControls();
}

void TProStringGrid::ApplyRowCount(int count, bool keepFooterLast) {
  // Both states have to be taken before the base count changes, as they are compared with the
  // situation afterwards to decide whether a hidden selection comes back.
  const bool headerOnly = RowCount() == TBaseGrid::FixedRows();
  const bool noData = DataRowEnd() <= FixedRows();
  const int old = RowCount();
  // The floating footer's row (its texts and calculations) stays the last row.
  const bool moveFooter = keepFooterLast && FooterRowShown() && std::max(count, 0) != old && old > FixedRows();
  RowCells footer;
  if (moveFooter) {
    // The spare row is given the same number of cells first, so the swap leaves a blank row of
    // full width behind.
    footer.resize(Rows()[static_cast<size_t>(old - 1)].size());
    std::swap(footer, Rows()[static_cast<size_t>(old - 1)]);
  }
  TBaseGrid::SetRowCount(count);
  if (moveFooter && RowCount() > FixedRows()) {
    RowCells& last = Rows()[static_cast<size_t>(RowCount() - 1)];
    footer.resize(last.size());
    std::swap(footer, last);
    // The cells have moved to another row index, so the row is renumbered before the footer
    // calculations run over it.
    RenumberRow(RowCount() - 1);
    RecalcFooter();
  }
  // SetFixedRows may have fixed fewer rows than asked for while the grid was too short; once there
  // is room for them the asked number is applied.
  if (fixedRowAlways_ && askedFixedRows_ < RowCount() && TBaseGrid::FixedRows() != askedFixedRows_)
    TBaseGrid::SetFixedRows(askedFixedRows_);
  // A grid that held only its header gets its selection back once it has rows again.
  if (headerOnly && fixedRowAlways_ && SelectionHidden() && RowCount() > TBaseGrid::FixedRows()) {
    RestoreSelection();
  } else if (noData && SelectionHidden() && DataRowEnd() > FixedRows()) {
    // A grid emptied of its rows hid its selection: it shows again once rows are back, on the
    // first data cell (the rows it stood on are gone), and goes with its row from then on.
    hiddenSelection_ = QRect();
    RestoreSelection();
  }
}

void TProStringGrid::SetColCount(int count) {
  // Columns dropped at the end go as RemoveCols takes them: what names them goes or falls back.
  if (count >= 0 && count < ColCount()) {
    // The current cell and the selection stay inside the columns left; the controls of the
    // columns taken off go with them.
    AdoptCellControls();
    CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
    // Going from 8 columns to 5 takes out 3 columns starting at index 5. The controls are adopted
    // before this step and updated after it, once the keeper has restored the current cell.
    TakeOutColumns(count, ColCount() - count);
    keep.Restore();
    UpdateCellControls();
  } else {
    ApplyColCount(count);
  }
}

void TProStringGrid::ApplyColCount(int count) {
  TBaseGrid::SetColCount(count);
  // The fixed columns asked for earlier are applied again as soon as the grid has more columns
  // than that, in the same way ApplyRowCount treats fixed rows.
  if (fixedColAlways_ && askedFixedCols_ < ColCount() && TBaseGrid::FixedCols() != askedFixedCols_)
    TBaseGrid::SetFixedCols(askedFixedCols_);
}

void TProStringGrid::SetFixedRows(int count) {
  // The uncapped wish is remembered. Asking for 3 fixed rows in a grid of 2 with fixedRowAlways_
  // fixes 1 for now, and ApplyRowCount raises it to 3 once there are at least 4 rows.
  askedFixedRows_ = count;
  if (fixedRowAlways_ && count >= RowCount()) count = std::max(0, RowCount() - 1);
  TBaseGrid::SetFixedRows(count);
}

void TProStringGrid::SetFixedCols(int count) {
  askedFixedCols_ = count;
  TBaseGrid::SetFixedCols(count);
}

void TProStringGrid::SetFixedColAlways(bool on) {
  fixedColAlways_ = on;
  viewport()->update();
}

void TProStringGrid::SetFixedColor(TColor c) {
  fixedColor_ = c;
  viewport()->update();
}

void TProStringGrid::SetLook(TGridLook look) {
  // Setting the look that is already active must not go on, because the code below overwrites the
  // fixed cells' colours and gradients, including ones set individually since.
  if (look == look_) return;
  look_ = look;
  if (look == glVista) {
    SetComponentStyle(10);
  } else {
    SetFixedLookColors(0xFFFFFF, clBtnFace, clNone, clNone);
    ControlLook.FixedGradientFrom = 0xFFFFFF;
    ControlLook.FixedGradientTo = clBtnFace;
    ControlLook.FixedGradientMirrorFrom = ControlLook.FixedGradientMirrorTo = clNone;
    SetGridFixedLineColor(0x808080);
  }
  viewport()->update();
  InvalidateFooter();
}

QRect TProStringGrid::Selection() const { return SelectedCells(); }

void TProStringGrid::SetSelection(const QRect& cells) { SetSelectedCells(cells); }

void TProStringGrid::FocusCell(int col, int row) { SelectCell(col, row); }

void TProStringGrid::RepaintRow(int row) { InvalidateRow(row); }
void TProStringGrid::RepaintCol(int col) { InvalidateCol(col); }

bool TProStringGrid::IsFixed(int col, int row) const {
  // Footer rows are counted from the bottom and right-hand columns from the right edge: with 10
  // rows and fixedFooters_ at 1, row 9 is fixed. A row index past the end also counts as fixed,
  // whereas a column past the end does not match the right-hand test. IsFixedCell is called only
  // after this geometric answer is known.
  bool fixed = col < FixedCols() || row < FixedRows() || row >= RowCount() - fixedFooters_ ||
               (col >= ColCount() - fixedRightCols_ && col < ColCount());
  IsFixedCell(col, row, fixed);
  return fixed;
}

// ---- typed access ----

void TProStringGrid::WriteCellInteger(int col, int row, int value) {
  WriteCellText(col, row, QString::number(value));
}

int TProStringGrid::ReadCellInteger(int col, int row) const {
  QString t = ReadCellText(col, row).trimmed();
  // An empty cell and a lone minus sign read as 0; other text that is not a whole number, such as
  // 12.5, ends in the exception below.
  if (t.isEmpty() || t == QLatin1String("-")) return 0;
  bool ok = false;
  const int v = t.toInt(&ok);
  if (!ok) throw EProGridError("Cell does not contain integer value");
  return v;
}

QString TProStringGrid::FormatFloat(double value) const {
  bool ok = false;
  const QString text = FormatNumberText(FloatFormat, value, &ok);
  // When FloatFormat cannot be applied the value is still shown, in plain notation with two
  // decimals: 3.14159 becomes 3.14.
  return ok ? text : QString::number(value, 'f', 2);
}

void TProStringGrid::WriteCellFloat(int col, int row, double value) {
  WriteCellText(col, row, FormatFloat(value));
}

double TProStringGrid::ReadCellFloat(int col, int row) const {
  const QString raw = ReadCellText(col, row).trimmed();
  if (raw.isEmpty() || raw == QLatin1String("-")) return 0;
  // A text with no number in it is no 0: the clean-up would leave it empty.
  const QString t = NormalizeNumberText(raw);
  if (t == QLatin1String("-")) return 0;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) throw EProGridError("Cell does not contain a float value");
  return v;
}

void TProStringGrid::WriteCellDate(int col, int row, const QDate& value) {
  // Day 0 of the date count (1899-12-30) and earlier are written only with EmptyDateShown.
  const bool write = value.isValid() && (value > QDate(1899, 12, 30) || EmptyDateShown);
  // A date that is not to be written clears the cell, so the former text does not survive.
  WriteCellText(col, row, write ? value.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

QDate TProStringGrid::ReadCellDate(int col, int row) const {
  // The whole text must match the pattern. An empty cell, or a date followed by a time, gives an
  // invalid QDate and no exception, unlike the number readers above.
  return QDate::fromString(ReadCellText(col, row).trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// ---- cell and row operations ----

void TProStringGrid::SetCellReadOnly(int col, int row, bool readOnly) {
  if (TCellProperties* p = GetCellProperties(col, row)) p->ReadOnly = readOnly;
}

bool TProStringGrid::IsCellReadOnly(int col, int row) const {
  // Inside a merged area the base cell's flag counts for every covered cell. The lookup makes no
  // record, and a cell without one is not read-only.
  const QPoint b = BaseCell(col, row);
  const TCellProperties* p = CellPropertiesOrNull(b.x(), b.y());
  return p && p->ReadOnly;
}

void TProStringGrid::SetCellColor(int col, int row, TColor color) {
  if (TCellProperties* p = GetCellProperties(col, row)) {
    p->BrushColor = color;
    RepaintCell(col, row);
  }
}

void TProStringGrid::SetCellFontColor(int col, int row, TColor color) {
  if (TCellProperties* p = GetCellProperties(col, row)) {
    p->FontColor = color;
    RepaintCell(col, row);
  }
}

void TProStringGrid::SetCellAlignment(int col, int row, int hAlign, TVAlignment vAlign) {
  if (TCellProperties* p = GetCellProperties(col, row)) {
    p->Alignment = hAlign;
    p->VAlignment = vAlign;
    RepaintCell(col, row);
  }
}

// clNone clears the colour only: freeing the whole record would drop the cells' merges,
// graphics, fonts and read-only marks along with it.
// A row colour of clNone gives the row's cells back their plain settings: colours, fonts,
// alignment and the read-only flag go, while what holds the grid's structure (merges, node
// levels, graphics, placed controls, the program's object) stays with the cell.
void ResetRowCellSettings(TProStringGrid& grid, int row) {
  // Fixed columns are left out, so header cells at the left of the row keep their settings.
  for (int c = grid.FixedCols(); c < grid.ColCount(); ++c) {
    TCellProperties* p = grid.CellPropertiesOrNull(c, row);
    if (!p) continue;
    // The graphic is taken out of the record before FreeCellProperties destroys it; ownership
    // rests in this local until the fresh record receives it.
    std::unique_ptr<TCellGraphic> graphic = p->TakeGraphic();
        // These comparisons are against the values of a plain cell: spans of -1, its own base,
        // node level 0. A cell that matches them all gets no new record, so resetting a row also
        // gives its memory back.
        const bool structural = graphic || p->CellObject || p->Control || p->CellSpanX != -1 || p->CellSpanY != -1 ||
                            !p->IsBaseCell || p->NodeLevel != 0 || p->CalcKind != 0;
    void* object = p->CellObject;
    QWidget* control = p->Control;
    const int spanX = p->CellSpanX, spanY = p->CellSpanY, level = p->NodeLevel;
    const quint64 area = p->MergeArea;
    const bool base = p->IsBaseCell;
    const unsigned char calc = p->CalcKind;
    grid.FreeCellProperties(c, row);
    if (!structural) continue;
    // The fresh record starts with default colours, fonts, alignment and read-only flag; only the
    // values saved above are put back, so a new structural field has to be saved, tested and
    // restored here as well.
    TCellProperties* fresh = grid.GetCellProperties(c, row);
    fresh->CellObject = object;
    fresh->Control = control;
    fresh->CellSpanX = spanX;
    fresh->CellSpanY = spanY;
    fresh->IsBaseCell = base;
    fresh->MergeArea = area;
    fresh->NodeLevel = level;
    fresh->CalcKind = calc;
    if (graphic) fresh->SetGraphic(std::move(graphic));
  }
}

void TProStringGrid::SetRowColor(int row, TColor color) {
  if (color == clNone) {
    // clNone is a reset of the whole row and not just of its background: font colours, alignment
    // and read-only flags go with it.
    ResetRowCellSettings(*this, row);
  } else {
    for (int c = FixedCols(); c < ColCount(); ++c) {
      if (TCellProperties* p = GetCellProperties(c, row)) p->BrushColor = color;
    }
  }
  RepaintRow(row);
}

void TProStringGrid::SetRowFontColor(int row, TColor color) {
  if (color == clNone) {
    // The same full reset as in SetRowColor, so clearing the font colour also removes the
    // background colours of the row's cells.
    ResetRowCellSettings(*this, row);
  } else {
    for (int c = FixedCols(); c < ColCount(); ++c) {
      if (TCellProperties* p = GetCellProperties(c, row)) p->FontColor = color;
    }
  }
  RepaintRow(row);
}

// ---- graphics ----

TCellGraphic* TProStringGrid::GetCellGraphic(int col, int row) const {
  // Column 0 of the data rows shows each row's selection as a check box.
  if (col == 0 && MouseActions.HotmailRowSelect && row >= FixedRows() && row < RowCount()) {
    // One shared member object is refilled on each such call, so the pointer is good only until
    // the next one: asking for row 3 and then row 4 leaves both pointers showing row 4. Changes
    // made through it are lost, as the state comes from the row selection.
    rowCheckGraphic_.CellType = ctRowCheckBox;
    rowCheckGraphic_.CellHAlign = haCenter;
    rowCheckGraphic_.CellVAlign = vaCenter;
    rowCheckGraphic_.CellTransparent = ControlLook.ControlStyle == csFlat;
    rowCheckGraphic_.CellBoolean = RowDisjunctSelected(row);
    return &rowCheckGraphic_;
  }
  const QPoint b = BaseCell(col, row);
  return GetGraphicOfCell(b.x(), b.y());
}

TCellType TProStringGrid::GetCellType(int col, int row) const {
  if (col < 0 || row < 0) return ctEmpty;
  const TCellGraphic* g = GetCellGraphic(col, row);
  return g ? g->CellType : ctEmpty;
}

// Ownership passes to the cell and the raw pointer returned lets the Add methods fill in the
// remaining fields afterwards. It is null for a cell outside the grid, so callers test it before
// use.
TCellGraphic* TProStringGrid::AddGraphic(int col, int row, TCellType type) {
  if (!InGrid(col, row)) return nullptr;
  auto g = std::make_unique<TCellGraphic>();
  g->CellType = type;
  g->CellCreated = true;
  TCellGraphic* raw = g.get();
  SetCellGraphic(col, row, std::move(g));
  return raw;
}

void TProStringGrid::RemoveGraphic(int col, int row) {
  if (TCellProperties* p = CellPropertiesOrNull(col, row)) {
    p->SetGraphic(nullptr);
    RepaintCell(col, row);
  }
}

void TProStringGrid::AddCheckBox(int col, int row, bool state, bool dataCheckBox) {
  TCellGraphic* g = AddGraphic(col, row, dataCheckBox ? ctDataCheckBox : ctCheckBox);
  if (!g) return;
  g->CellBoolean = state;
  g->CellHAlign = haLeft;
  g->CellVAlign = vaCenter;
}

void TProStringGrid::AddRadio(int col, int row, bool inRow, const QStringList& items, int index) {
  TCellGraphic* g = AddGraphic(col, row, ctRadio);
  if (!g) return;
  g->RadioItems = items;
  g->CellBoolean = inRow;
  // An index of 0 or more makes the graphic itself hold the choice. With a negative one
  // NextRadioItem finds the current item by comparing the cell's text with the list.
  g->CellIndex = index;
  g->CellVariant = index;
}

void TProStringGrid::AddProgress(int col, int row, TColor color, TColor backColor) {
  TCellGraphic* g = AddGraphic(col, row, ctProgress);
  if (!g) return;
  g->GraphicColor = color;
  g->IconColor = backColor;
  g->CellErrFrom = 0;
  g->CellErrLen = 100;
}

void TProStringGrid::AddButton(int col, int row, int width, int height, const QString& caption,
                               TCellHAlign hAlign, TCellVAlign vAlign) {
  TCellGraphic* g = AddGraphic(col, row, ctButton);
  if (!g) return;
  g->CellText = caption;
  // Width goes into the low 16 bits and height above them: 60 by 20 is stored as 60 + 20 * 65536 =
  // 1310780. GetButtonRect and GetGraphicExtent unpack it in the same way.
  g->CellIndex = (width & 0xFFFF) | (height << 16);
  g->CellHAlign = hAlign;
  g->CellVAlign = vAlign;
}

void TProStringGrid::AddComment(int col, int row, const QString& comment) {
  if (TCellGraphic* g = AddGraphic(col, row, ctComment)) {
    g->CellText = comment;
    // For a comment the angle field carries the colour, fixed at the moment of adding; a later
    // change of CommentColor does not reach this cell through it.
    g->CellAngle = static_cast<int>(ControlLook.CommentColor);
  }
}

void TProStringGrid::AddPicture(int col, int row, const QImage& picture, int stretchMode, int margin) {
  if (TCellGraphic* g = AddGraphic(col, row, ctPicture)) {
    g->Picture = picture;
    // A picture has no angle or index of its own, so these two fields carry the stretch mode and
    // the margin.
    g->CellAngle = stretchMode;
    g->CellIndex = margin;
    g->CellHAlign = haCenter;
    g->CellVAlign = vaCenter;
  }
}

void TProStringGrid::AddRotated(int col, int row, int angle, const QString& text) {
  if (TCellGraphic* g = AddGraphic(col, row, ctRotated)) g->CellAngle = angle;
  WriteCellText(col, row, text);
}

bool TProStringGrid::IsCheckBoxCell(int col, int row) const {
  const TCellType t = GetCellType(col, row);
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
}

bool TProStringGrid::IsToggleCell(int col, int row) const {
  // Only the plain ctButton counts here, while IsButtonCell accepts ctBitButton too.
  return IsCheckBoxCell(col, row) || GetCellType(col, row) == ctRadio || GetCellType(col, row) == ctButton;
}

bool TProStringGrid::IsButtonCell(int col, int row) const {
  const TCellType t = GetCellType(col, row);
  return t == ctButton || t == ctBitButton;
}

bool TProStringGrid::IsRadioCell(int col, int row) const { return GetCellType(col, row) == ctRadio; }

QString TProStringGrid::GetCheckTrue(int col, int row) const {
  // The default stands unless the handler changes it. Reading and writing of data check boxes both
  // ask here, so a handler has to give the same answer each time for a cell, or a box just checked
  // would read as unchecked.
  QString v = QStringLiteral("Y");
  if (OnGetCheckTrue) OnGetCheckTrue(const_cast<TProStringGrid*>(this), col, row, v);
  return v;
}

QString TProStringGrid::GetCheckFalse(int col, int row) const {
  QString v = QStringLiteral("N");
  if (OnGetCheckFalse) OnGetCheckFalse(const_cast<TProStringGrid*>(this), col, row, v);
  return v;
}

void TProStringGrid::IsPasswordCell(int col, int row, bool& isPassword) const {
  if (OnIsPasswordCell) OnIsPasswordCell(const_cast<TProStringGrid*>(this), col, row, isPassword);
}

bool TProStringGrid::IsPasswordCellQuery(int col, int row) const {
  bool pw = false;
  IsPasswordCell(col, row, pw);
  return pw;
}

QString TProStringGrid::ScreenText(int col, int row, QString text) const {
  // A cell a merge covers shows its area's text: masked when the area's base cell is.
  const QPoint b = BaseCell(col, row);
  // fill keeps the length, so a text of five characters shows as five mask characters and an empty
  // cell stays empty.
  if (IsPasswordCellQuery(col, row) || (b != QPoint(col, row) && IsPasswordCellQuery(b.x(), b.y()))) text.fill(PasswordChar);
  return text;
}

bool TProStringGrid::GetCheckBoxState(int col, int row, bool& state) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox:
    case ctRowCheckBox: state = g->CellBoolean; return true;
    case ctDataCheckBox:
    // The state of these two types is the cell's text. Anything but an exact match with the true
    // text, an empty cell or a lower-case y included, reads as unchecked.
    case ctVirtCheckBox: state = ReadCellText(col, row) == GetCheckTrue(col, row); return true;
    default: return false;
  }
}

bool TProStringGrid::SetCheckBoxState(int col, int row, bool state) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox:
      g->CellBoolean = state;
      RepaintCell(col, row);
      return true;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      WriteCellText(col, row, state ? GetCheckTrue(col, row) : GetCheckFalse(col, row));
      return true;
    // A ctRowCheckBox ends up here and is refused although GetCheckBoxState can read it, because
    // its state mirrors the row selection and is not stored in the graphic.
    default: return false;
  }
}

void TProStringGrid::CanEdit(int col, int row, bool& canEdit) const {
  // canEdit is only ever lowered in this test, never raised, so callers have to start it at true
  // as ToggleCheckBox and NextRadioItem do.
  if (IsCellReadOnly(col, row) ||
      (!EditingIntended() && !MouseActions.RangeSelectAndEdit && !Navigation.AlwaysEdit))
    canEdit = false;
  CanEditCell(col, row, canEdit);
}

bool TProStringGrid::ToggleCheckBox(int col, int row, bool fromUser) {
  if (!IsCheckBoxCell(col, row)) return false;
  EditStoredFirst stored(*this, QRect(col, row, 1, 1));
  // The edit permission is asked only for a user's click; a call from the program toggles
  // read-only cells too, and CheckAlwaysActive lifts the test for the user as well.
  if (fromUser && !ControlLook.CheckAlwaysActive) {
    bool can = true;
    CanEdit(col, row, can);
    if (!can) return false;
  }
  TCellGraphic* g = GetCellGraphic(col, row);
  const QString yes = GetCheckTrue(col, row), no = GetCheckFalse(col, row);
  bool nowChecked = false;
  if (g->CellType == ctCheckBox) {
    g->CellBoolean = !g->CellBoolean;
    nowChecked = g->CellBoolean;
  } else {
    // Whatever is not the true text turns into it, so an empty cell becomes checked on the first
    // toggle and goes to the false text on the second.
    nowChecked = ReadCellText(col, row) != yes;
    WriteCellText(col, row, nowChecked ? yes : no);
  }
  RepaintCell(col, row);
  if (UndoRedo()) {
    if (nowChecked) UndoRedo()->AddChange(col, row, no, yes);
    else UndoRedo()->AddChange(col, row, yes, no);
  }
  if (OnCheckBoxClick) OnCheckBoxClick(this, col, row);
  return true;
}

void TProStringGrid::NextRadioItem(int col, int row, bool fromUser) {
  EditStoredFirst stored(*this, QRect(col, row, 1, 1));
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRadio || g->RadioItems.isEmpty()) return;
  if (fromUser && !ControlLook.RadioAlwaysActive) {
    bool can = true;
    CanEdit(col, row, can);
    if (!can) return;
  }
  // Moves on from the stored index, or from the position of the cell's text if the index is
  // negative. A text not in the list gives -1 + 1 = 0, the first item; after the last of three
  // items, 2 + 1 = 3 wraps round to 0.
  int n = g->CellIndex >= 0 ? g->CellIndex + 1
                            : static_cast<int>(g->RadioItems.indexOf(ReadCellText(col, row))) + 1;
  if (n >= g->RadioItems.size()) n = 0;
  // A negative index stays negative, so a cell whose choice follows its text goes on doing so.
  if (g->CellIndex >= 0) g->CellIndex = n;
  g->CellVariant = n;
  WriteCellText(col, row, g->RadioItems.at(n));
  if (OnRadioClick) OnRadioClick(this, col, row, n);
}

QRect TProStringGrid::GetButtonRect(int col, int row) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  const QRect r = MergedCellRect(col, row);
  if (!g) return {};
  // CellValue packs the button's offset inside the cell like the size, x low and y high: 196612 is
  // 3 * 65536 + 4, so 4 across and 3 down. It is a floating-point field, hence the rounding before
  // the bits are split.
  const int p = static_cast<int>(std::lround(g->CellValue));
  int left = r.left() + (p & 0xFFFF), top = r.top() + (p >> 16);
  int right = left + (g->CellIndex & 0xFFFF), bottom = top + (g->CellIndex >> 16);
  if (g->CellVAlign == vaFull) {
    top = r.top();
    bottom = r.top() + r.height();
  }
  if (g->CellHAlign == haFull) {
    left = r.left();
    right = r.left() + r.width();
  }
  // right and bottom are exclusive edges here, unlike those of QRect, so the plain differences are
  // the width and height.
  return QRect(left, top, right - left, bottom - top);
}

QSize TProStringGrid::GetGraphicExtent(int col, int row) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return {0, 0};
  const bool text = !ReadCellText(col, row).isEmpty();
  // Beside the text a picture needs room of its own across, over or under it room down.
  auto besideText = [&](QSize size) {
    // A 16 by 16 picture before the text and centred vertically yields 16 by 0: it takes width
    // from the text but no height. In a cell without text both sides count.
    const bool across = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText || !text;
    const bool down = g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText || !text;
    return QSize(across ? size.width() : 0, down ? size.height() : 0);
  };
  const QRect cell = MergedCellRect(col, row);
  QSize e(0, 0);
  bool captionButton = false;
  switch (g->CellType) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: e = {ControlLook.CheckSize, ControlLook.CheckSize}; break;
    case ctRadio: {
      const QFontMetrics fm(font());
      for (const QString& item : g->RadioItems) {
        // Items of 30 and 40 pixels take 42 and 52 with their 12 for the mark: side by side that
        // adds up to 94, stacked the wider one, 52, decides.
        const int iw = fm.horizontalAdvance(item) + 12;
        if (g->CellBoolean) e.rwidth() += iw;
        else e.setWidth(std::max({e.width(), 12, iw}));
      }
      e.setHeight(g->CellBoolean ? fm.height() : fm.height() * static_cast<int>(g->RadioItems.size()));
      break;
    }
    case ctBitmap: e = besideText(g->Picture.size()); break;
    case ctIcon: e = besideText(g->IconObject.size()); break;
    case ctImageList:
    case ctDataImage:
      if (GridImages) e = besideText(QSize(GridImages->Width(), GridImages->Height()));
      break;
    case ctImages: {
      if (!GridImages) break;
      const int n = static_cast<int>(g->CellVariant.toStringList().size());
      e = g->CellBoolean ? QSize(n * GridImages->Width(), GridImages->Height()) : QSize(GridImages->Width(), n * GridImages->Height());
      break;
    }
    case ctPicture:
    case ctFilePicture: e = g->FitPictureSize(cell.width(), cell.height()); break;
    case ctButton:
    case ctBitButton: {
      const int captionWidth = QFontMetrics(font()).horizontalAdvance(g->CellText) + 4;
      e = {g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF};
      if (text) {
        // A button centred over text claims no width, and one neither above nor below the text
        // claims no height, as it shares that room with the text.
        if (g->CellHAlign == haCenter) e.setWidth(0);
        else if (g->CellHAlign == haFull) e.setWidth(captionWidth);
        if (g->CellVAlign != vaUnderText && g->CellVAlign != vaAboveText) e.setHeight(0);
      } else if (g->CellHAlign == haFull) {
        e.setWidth(captionWidth);
      }
      // In a cell without text a full-width button with a caption reports the caption's width plus
      // 4. Without this flag the last step would replace that with the present cell width.
      captionButton = !text && !g->CellText.isEmpty();
      break;
    }
    case ctProgressPie: e = {20, 20}; break;
    case ctInterface:
      if (g->DrawObject) e = g->DrawObject->GetSize();
      break;
    default: break;
  }
  // Full alignment overrides the size found above, so this must stay after the switch; it also
  // applies to types the switch leaves at 0 by 0.
  if (g->CellVAlign == vaFull) e.setHeight(cell.height());
  if (g->CellHAlign == haFull && !captionButton) e.setWidth(cell.width());
  return e;
}

}  // namespace stringgrid
