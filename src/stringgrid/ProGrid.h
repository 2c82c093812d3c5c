#pragma once
// The advanced string grid: the cell model of the base grid with hidden rows and columns,
// row and column structure, its option objects and the operations the rest of the system
// uses. Display indexes are what Row, RowCount and painting see; real indexes count hidden
// rows too.
#include <QDate>
#include <QDateTime>
#include <QAbstractButton>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMimeData>
#include <QPen>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

#include "stringgrid/controls/PsgUniEdit.h"
#include "stringgrid/BaseGrid.h"
#include "stringgrid/arrange/FindHighlight.h"
#include "stringgrid/arrange/ProFilter.h"
#include "stringgrid/arrange/ProGridGroupSort.h"
#include "stringgrid/ProGridSettings.h"
#include "stringgrid/GridImageList.h"
#include "stringgrid/html/PictureContainer.h"
#include "stringgrid/hints/ProHintInfo.h"
#include "stringgrid/ProObj.h"
#include "stringgrid/io/PsgDD.h"
#include "stringgrid/controls/PsgUni.h"
#include "stringgrid/paint/ProXPVS.h"

class QMenu;
namespace platform::print {
class PrintSink;
}

namespace stringgrid {

// A hidden row kept aside: its real index, its height, its cells with their properties, its
// row-modified mark and its disjunct selection (kept by display row unless persistent).
struct TGridItem {
  int Idx = 0;
  int Height = 0;
  TBaseGrid::RowCells Items;  // the row's cells as they were, moved whole
  // Hidden by the program's call, not only by a contracted node or the filter: a node opening or
  // a row moving leaves it hidden; the program's own call shows it.
  bool ByProgram = false;
};

// The grid's own failures: typed reads of cells that hold no such value, bad indexes.
class EProGridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TColumnSizeLocation { clRegistry, clIniFile };
class TProStringGrid;
struct SortRowKeys;  // a sort's keys of one column
struct TColumnSize {
  bool Save = false;
  QString Key;      // INI file
  QString Section;
  bool Stretch = false;
  int StretchColumn = -1;  // -1: the last column
  bool SynchWithGrid = false;
  // clRegistry: the user's settings store, Key naming the store and Section its group.
  TColumnSizeLocation Location = clRegistry;
};

class TProStringGrid;
// The window a control sits in (itself when it is one); nullptr for none.
QWidget* FindParentForm(QWidget* control);
// Lets the pointer pass through the window to what lies under it (the hidden measuring editor).
void SetWindowTransparent(QWidget* window);
// The high 32 bits of a file's version (major << 16 | minor) from its fixed version record;
// -1 when the file has none or cannot be read.
int GetFileVersionMS(const QString& fileName);
enum TFooterStyle { fsFixedLastRow, fsColumnPreview, fsCustomPreview };
struct TFloatingFooter {
  bool Visible = false;
  TColor Color = clBtnFace;
  TFooterStyle FooterStyle = fsFixedLastRow;
  int Column = 0;
  bool CalculateHiddenRows = true;
  TColor BorderColor = clNone;
  QString CustomTemplate;
  bool EnableCalculation = true;
  bool ShowHint = false;
  int Height = 22;  // follows the grid's default row height
  std::function<void(TProStringGrid*, int col, int row, QString& value)> OnCalcFooter;  // a TCalcFooterEvent
  // The setters store and act on the grid: its footer panel, footer rows and repaint.
  void SetVisible(bool on);
  void SetColor(TColor c);
  void SetFooterStyle(TFooterStyle style);
  void SetColumn(int col);
  void SetCustomTemplate(const QString& templ);
  void SetBorderColor(TColor c);
  void SetShowHint(bool on);
  void Assign(const TFloatingFooter& o);
  TProStringGrid* Grid = nullptr;
};
class TFooterPanel;
class TSearchPanel;
using TNotifyEvent = std::function<void(TProStringGrid*)>;
using TCalcFooterEvent = std::function<void(TProStringGrid*, int col, int row, QString& value)>;
using TFooterPaintEvent = std::function<void(TProStringGrid*, int col, QPainter* canvas, const QRect& rect)>;
using TUpdateColumnSizeEvent = std::function<void(TProStringGrid*, int col, int& width)>;
using TEndColumnSizeEvent = std::function<void(TProStringGrid*, int col)>;
using TEndRowSizeEvent = std::function<void(TProStringGrid*, int row)>;

enum TScrollType { ssNormal, ssFlat, ssEncarta };
enum TScrollBarAlways { saNone, saVert, saHorz, saBoth };
enum TScrollHintType { shNone, shVertical, shHorizontal, shBoth };
using TScrollHintEvent = std::function<void(TProStringGrid*, int row, QString& hint)>;
// Directions: up 1, down 2, left 4, right 8.
using TDragScrollEvent = std::function<void(TProStringGrid*, int topRow, int leftCol, int& directions, bool& canScroll)>;
enum TGridLook { glStandard, glSoft, glClassic, glZarn, glXP, glListView, glVista };
// Rows move by dragging their fixed-column cell: an option bit beside the base grid's own.
inline constexpr grid::TGridOptions goRowMoving = 1u << 12;
// Which fixed cells take the hover look under the pointer.
enum THoverFixedCells { hfNone, hfAll, hfFixedRows, hfFixedColumns };
// The directions the middle button pans in.
enum TIntelliPan { ipVertical, ipHorizontal, ipBoth, ipNone };

class TProInplaceEdit;
class TPsgSpinEdit;
class TPsgEditBtn;
class TPsgUnitEditBtn;
class TProDateTimePicker;
class TControlEdit;
class TControlCombo;
class TGridUniMemo;
class TGridUniEdit;
class TProRichEdit;
class THTMLHintWindow;
class TProStringGrid;

// An application control used as a cell editor: in place over the cell or in a popup form of
// its own. The program derives from it and overrides the operations that build, fill, read and
// place its control; the grid drives them in a fixed order.
class TEditLink {
 public:
  enum TEditStyle { esInplace, esPopup };
  TEditLink() = default;
  TEditLink(const TEditLink&) = delete;
  TEditLink& operator=(const TEditLink&) = delete;
  virtual ~TEditLink();
  // Every key-down of the editor control arrives here: a key that ends the edit (under the
  // WantKey settings) commits and moves on; Key becomes 0 when nothing else may use it.
  virtual void KeyFromEditor(QObject* sender, int& key, Qt::KeyboardModifiers shift);
  virtual QWidget* EditorControl() const { return nullptr; }
  virtual void BuildEditor(QWidget* parent) {}
  virtual void ReleaseEditor() {}
  // Shows, enables and focuses the control (true) or gives the focus back to the grid (false).
  virtual void FocusEditor(bool value);
  virtual void PlaceEditor(const QRect& r);
  virtual void ShowEditorControl(bool value);
  virtual void ApplyProperties() {}
  virtual void ApplyCellLook(TColor color, const QFont& font) {}
  virtual QString ReadEditorValue() { return {}; }
  virtual void WriteEditorValue(const QString& value) {}
  // Writes a value into the grid's current cell.
  void StoreValue(const QString& value);
  void CommitAndHide();
  void HideEditorControl();
  // The popup form lost the activation: the edit ends unless the link moved the focus itself.
  void PopupDeactivate();
  void PopupClosed();
  TEditStyle EditStyle = esInplace;
  int PopupWidth = 0, PopupHeight = 0;
  // The popup's width follows the cell's; its screen place is the cell's unless both are set.
  bool AutoPopupWidth = false;
  int PopupLeft = -1, PopupTop = -1;
  // Keys that stay in the editor instead of ending the edit (Home always stays; Tab never does).
  bool WantKeyLeftRight = false, WantKeyUpDown = false, WantKeyHomeEnd = false, WantKeyPriorNext = false,
       WantKeyReturn = false, WantKeyEscape = false;
  int Tag = 0;
  QPoint EditCell{-1, -1};
  bool ForcedExit = false;
  // Whether a key ends the edit under the WantKey settings.
  bool EndsEdit(int key) const;
  TProStringGrid* Grid() const { return grid_; }
  // The popup form, made at the first popup edit and kept for the next ones.
  QWidget* PopupForm() const { return popup_; }

 private:
  friend class TProStringGrid;
  TProStringGrid* grid_ = nullptr;
  QWidget* popup_ = nullptr;
  QWidget* hooked_ = nullptr;  // the control whose keys the grid watches
};

// A failure to read outside data (a cell stream, a text file): the grid is left as it was.
class EProGridReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks or corrects a cell's text when an edit ends; the base changes nothing.
class TProStringGridCheck {
 public:
  virtual ~TProStringGridCheck() = default;
  virtual QString MarkText(int col, int row, const QString& value) { return value; }
  virtual QString CorrectText(int col, int row, const QString& value) { return value; }
  bool AutoCorrect = false;
  bool AutoMarkError = false;
  bool GotoCell = false, UseCorrect = false, UseMarkError = false;
};

class TProStringGrid : public TBaseGrid, public ProStyleIF {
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
  int DisplColIndex(int col) const override;
  int RealCurrentCol() const;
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
  // Each column's index when the order was last reset, in the columns' present order.
  std::vector<int> ColumnOrder() const;
  // Fires OnCellsChanged with all columns from `fromRow` over `count` rows.
  virtual void CellsChanged(const QRect& cells);
  std::function<void(TProStringGrid*, const QRect&)> OnCellsChanged;

  // ---- dimensions and looks ----
  void SetFixedRowAlways(bool on);
  bool FixedRowAlways() const { return fixedRowAlways_; }
  void SetFixedColAlways(bool on);
  bool FixedColAlways() const { return fixedColAlways_; }
  // The dimension setters keep the fixed rows and columns last asked for: with FixedRowAlways
  // (FixedColAlways) a grid that shrinks to its header keeps one, and growing again brings back
  // the count given before.
  void SetRowCount(int count);
  void SetColCount(int count);
  void SetFixedRows(int count);
  void SetFixedCols(int count);
  int FixedRows() const { return TBaseGrid::FixedRows() == 0 && fixedRowAlways_ ? 1 : TBaseGrid::FixedRows(); }
  int FixedCols() const { return TBaseGrid::FixedCols() == 0 && fixedColAlways_ ? 1 : TBaseGrid::FixedCols(); }
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor c);
  QFont FixedFont;
  TColor SelectionColor = 0xEACAB6;
  TColor SelectionTextColor = clHighlightText;
  bool EnableHTML = true;
  QString FloatFormat = QStringLiteral("%.2f");
  TGridLook Look() const { return look_; }
  void SetLook(TGridLook look);
  bool RangeSelect = false;
  bool RowSizing = false;
  int CellPaddingX = 2, CellPaddingY = 2;
  // Horizontal and vertical inset of cell text; the wide-text editors are placed inside it.
  QPoint TextInset{2, 2};
  int MinAutoColWidth = 0, MaxAutoColWidth = 0, MinAutoRowHeight = 0, MaxAutoRowHeight = 0;
  bool AutoSizeGrowOnly = false;
  bool Multilinecells = false;
  QChar PasswordChar = QChar('*');
  // The selection rectangle (left col, top row, right col, bottom row).
  QRect Selection() const;
  void SetSelection(const QRect& cells);
  void FocusCell(int col, int row);
  void RepaintRow(int row);
  void RepaintCol(int col);

  // ---- typed cell access ----
  void WriteCellInteger(int col, int row, int value);
  int ReadCellInteger(int col, int row) const;
  void WriteCellFloat(int col, int row, double value);
  double ReadCellFloat(int col, int row) const;
  void WriteCellDate(int col, int row, const QDate& value);
  // Whether WriteCellDate writes the date of day 0 (1899-12-30) rather than an empty text.
  bool EmptyDateShown = true;
  QDate ReadCellDate(int col, int row) const;
  QString FormatFloat(double value) const;

  // ---- cell and row operations ----
  void SetCellReadOnly(int col, int row, bool readOnly);
  bool IsCellReadOnly(int col, int row) const;
  void SetCellColor(int col, int row, TColor color);
  void SetRowColor(int row, TColor color);
  void SetRowFontColor(int row, TColor color);
  void SetCellFontColor(int col, int row, TColor color);
  void SetCellAlignment(int col, int row, int hAlign, TVAlignment vAlign = vtaTop);
  // Where cell text sits vertically when its cell asks for nothing else.
  TVAlignment VAlignment() const { return vAlignment_; }
  void SetVAlignment(TVAlignment v);

  // ---- cell graphics ----
  TCellType GetCellType(int col, int row) const;
  TCellGraphic* GetCellGraphic(int col, int row) const;
  TCellGraphic* AddGraphic(int col, int row, TCellType type);
  // Frees any graphic of the cell and attaches a new empty one.
  TCellGraphic* CreateCellGraphic(int col, int row);
  void RemoveGraphic(int col, int row);
  void AddCheckBox(int col, int row, bool state, bool dataCheckBox = false);
  void AddDataCheckBox(int col, int row) { AddCheckBox(col, row, false, true); }
  void AddRadio(int col, int row, bool inRow, const QStringList& items, int index = 0);
  void AddProgress(int col, int row, TColor color = clNone, TColor backColor = clNone);
  void AddButton(int col, int row, int width, int height, const QString& caption,
                 TCellHAlign hAlign = haFull, TCellVAlign vAlign = vaFull);
  void AddComment(int col, int row, const QString& comment);
  void AddPicture(int col, int row, const QImage& picture, int stretchMode = 0, int margin = 0);
  void AddRotated(int col, int row, int angle, const QString& text);
  bool IsCheckBoxCell(int col, int row) const;
  bool IsToggleCell(int col, int row) const;
  bool IsButtonCell(int col, int row) const;
  bool IsRadioCell(int col, int row) const;
  bool GetCheckBoxState(int col, int row, bool& state) const;
  bool SetCheckBoxState(int col, int row, bool state);
  virtual bool ToggleCheckBox(int col, int row, bool fromUser);
  void NextRadioItem(int col, int row, bool fromUser);
  QString GetCheckTrue(int col, int row) const;
  QString GetCheckFalse(int col, int row) const;
  QRect GetButtonRect(int col, int row) const;
  QSize GetGraphicExtent(int col, int row) const;
  virtual void CanEdit(int col, int row, bool& canEdit) const;

  // ---- sizing ----
  TColumnSize ColumnSize;
  void SetColumnStretch(bool on);
  void StretchColumn(int index);
  void SaveColumnSizes() const;
  void LoadColumnSizes();
  // Called by the owner once its settings are in place: loads the saved widths (ColumnSize.Save),
  // applies the search bar's settings and sets up the balloons switched on meanwhile. The widths
  // also load when the grid first shows. BeginLoading marks the settings as being put in place.
  virtual void Loaded();
  void BeginLoading() { loading_ = true; }
  bool Loading() const { return loading_; }
  void AutoSizeColumn(int col);
  void AutoSizeColumns(bool includeFixed, int extra = 0);
  void AutoSizeRow(int row);
  void AutoSizeRows(bool includeFixed, int extra = 0);
  void SetRowHeightForLines(int row, int lines, int extra);
  bool AutoSize() const;
  void SetAutoSize(bool on);
  // Width and height the cell's text needs (wrapped to the column when `wrap`).
  QSize MeasureCellText(int col, int row, bool wrap) const;
  // May change the size measured for a cell (real column).
  std::function<void(TProStringGrid*, int col, int row, QSize& size)> OnCustomCellSize;
  QSize MeasureStoredText(int col, int row, bool wrap) const;
  void SetScrollBars(TScrollStyle bars);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  TScrollType ScrollType = ssNormal;
  void UpdateScrollBars();

  // ---- events ----
  std::function<void(TProStringGrid*, int row, int col, grid::TGridDrawState, TColor& brush, QFont& font)> OnGetCellColor;
  std::function<void(TProStringGrid*, int col, int row, int& hAlign)> OnGetAlignment;
  // The colour and alignment hooks of a painted cell: OnGetCellColor and OnGetAlignment run here
  // (the first column of a hotmail-style row selection is centred).
  virtual void GetCellColor(int col, int row, grid::TGridDrawState state, TColor& brush, QFont& font) const;
  virtual void GetCellAlignment(int col, int row, int& hAlign) const;
  std::function<void(TProStringGrid*, int col, int row, bool& isPassword)> OnIsPasswordCell;
  std::function<void(TProStringGrid*, int col, int row, QString& value)> OnGetCheckTrue;
  std::function<void(TProStringGrid*, int col, int row, QString& value)> OnGetCheckFalse;
  std::function<void(TProStringGrid*, int col, int row, bool& canEdit)> OnCanEditCell;
  TUpdateColumnSizeEvent OnUpdateColumnSize;
  std::function<void(TProStringGrid*, int col, int row, bool& isFixed)> OnIsFixedCell;
  std::function<void(TProStringGrid*, int col, int row)> OnCheckBoxClick;
  std::function<void(TProStringGrid*, int col, int row, int index)> OnRadioClick;

  // ---- cell queries the application may answer (ProGridCellHooks.cpp) ----
  // A cell wraps its text when its properties say so; the event has the last word.
  virtual void GetWordWrap(int col, int row, bool& wordWrap) const;
  std::function<void(TProStringGrid*, int col, int row, bool& wordWrap)> OnGetWordWrap;
  // Spin buttons shown in the cell without an editor open.
  bool HasSpinEdit(int col, int row);
  std::function<void(TProStringGrid*, int col, int row, bool& has)> OnHasSpinEdit;
  virtual void IsPasswordCell(int col, int row, bool& isPassword) const;
  bool IsPasswordCellQuery(int col, int row) const;
  // What the screen may show of a cell's `text`: every character PasswordChar when the cell is
  // masked. Every road that puts a cell's text on screen takes it from here; copying, saving and
  // exporting do not (the program's own data).
  QString ScreenText(int col, int row, QString text) const;
  // The cell text as shown: numbers go through OnGetFloatFormat when it is assigned.
  virtual void GetDisplayText(int col, int row, QString& text) const;
  std::function<void(TProStringGrid*, int col, int row, bool& isFloat, QString& floatFormat)> OnGetFloatFormat;
  // Single-line texts too wide for their cell, and wrapped texts too long, end in an ellipsis.
  bool EnhTextSize = false;
  // True when the header cell of the column shows a filter button; the grid shows none.
  virtual bool HasFilterButton(int col) const { return false; }
  virtual void CanAddRow(bool& canAdd);
  // A cell fixed by the grid stays fixed; the event may fix others.
  virtual void IsFixedCell(int col, int row, bool& isFixed) const;
  virtual void CanEditCell(int col, int row, bool& canEdit) const;
  virtual void GetSortFormat(int col, TSortStyle& style, QString& prefix, QString& suffix);
  virtual void SearchFooterAction(const QString& value, int col, int row, TSearchAction action);
  // Real columns 0 .. 511 may be hidden; 512 and above never are.
  bool ColumnVisible(int realCol) const;
  virtual void CanInsertRow(int row, bool& canInsert);
  // Hint text of a cell: OnGridHint, then OnGridWideHint (a non-empty wide text wins).
  virtual void GetCellHint(int col, int row, QString& hint, QString& wideHint) const;
  std::function<void(TProStringGrid*, int row, int col, QString& hint)> OnGridWideHint;
  // The picture drawn in column 0 of the current row.
  const QPixmap& RowIndicator() const { return rowIndicator_; }
  void SetRowIndicator(const QPixmap& picture);
  // Fixed cells are pressed in and out like buttons.
  bool FixedAsButtons = false;
  // The menu the drop-down button of a hovered fixed cell opens (ControlLook.FixedDropDownButton);
  // its "Tag" property holds the column it was opened from.
  QMenu* FixedDropDownMenu = nullptr;
  std::function<void(TProStringGrid*, int col, int row, QMenu* menu, bool& keepHighlighted)> OnFixedDropDownClick;
  // True while the drop-down button of a fixed cell is held down.
  bool FixedDropDownPressed() const { return fixedDropPressed_; }
  // The hint over a link shows its title (or the link itself) through OnAnchorHint.
  bool AnchorHint = false;
  std::function<void(TProStringGrid*, int row, int col, QString& anchor)> OnAnchorHint;
  virtual quint32 VersionNumber() const { return 0x04000900; }
  void VersionString(QString& value) const;
  QString Version() const {
    QString v;
    VersionString(v);
    return v;
  }

  bool IsFixed(int col, int row) const override;
  void GetCellFormat(int col, int row, CellFormat& format) const override;
  void GetCellAppearance(int col, int row, grid::TGridDrawState& state, bool print, bool select,
                         CellFormat& format) const override;

  // ---- editing ----
  TEditorType DefaultEditor = edNormal;
  int MaxEditLength = 0;
  QString ValidChars;
  TProStringGridCheck* CellChecker = nullptr;
  bool IsCellEditable(int col, int row) const;
  bool EditMode() const { return editingActive_; }
  // An editor, the default one or a control, is in use for the current cell.
  bool EditingActive() const { return editingActive_; }
  TEditorType CurrentEditorType() const;
  // Opens the editor on the current cell; false when the cell may not be edited.
  virtual bool ShowEditor();
  // Validates and stores the edit; false when the validation refused it (the editor stays).
  bool EndEdit();
  // Escape: the text saved when the edit began goes back into the cell.
  void CancelEdit();
  // An open editor names its cell by index: what was typed is stored (or, refused, taken back)
  // before the program changes the cells or rows under it.
  void StoreOpenEdit();
  // The undo log stores an open edit as a step of its own before it logs or walks.
  void LogWillChange() override;
  TProInplaceEdit* InplaceEditor() const { return editor_; }
  QWidget* ActiveEditorControl() const;
  virtual bool ValidateCell(const QString& newText);
  // The walk after Enter to the next (or, backward, the previous) cell that may be edited.
  void AdvanceToNextCell(bool forward = true);
  virtual void NoteEditCell(int col, int row);
  void EditorKey(QKeyEvent* event);
  void EditorRefusedKey();
  void EditorFocusLost();
  // The state of the edit in progress. EditPending: opened and its value not yet validated;
  // NoticePending: a control editor's commit still owes the end-of-edit notice; PendingKey: the
  // typed character that started the edit (both halves of one beyond the basic plane), handed on
  // to the control that opens; SpinStepUp and
  // SpinStepDown: the edit began with a click on the upper or lower half of a cell's spin
  // buttons; ValidationPassed: false after a validation refused a value.
  bool EditPending = false;
  bool NoticePending = false;
  QString PendingKey;
  bool SpinStepUp = false, SpinStepDown = false;
  bool ValidationPassed = true;
  // Set when an edit changed a cell's text; the program clears it (after saving, say).
  bool Modified = false;
  // The may-show-editor test: notes the cell's text, picks the editor kind and opens a control
  // editor itself (answering false); true when the default editor is to show.
  bool AllowEditorShow();
  // The stored text of the current cell (its base cell when merged), and writing it.
  QString GetCurrentCellText() const;
  void SetCurrentCellText(const QString& text);
  // The edit-text hook of the current cell: the default editor's text after a paste.
  virtual void SetCurrentEditText(const QString& text);
  // Writes a control editor's value into a cell (OnSetEditText first).
  virtual void StoreEditorValue(int col, int row, const QString& value);
  // The text every editor kind opens on: the cell's text as the user sees it, its markup taken
  // off unless EditWithTags.
  QString CellEditText(int col, int row) const;
  // Opens the control of the current editor kind over a cell; false when none opens.
  bool ShowControlEditor(int col, int row);
  // Reads the open control's value back (the edit ends with EndEdit, which stores it); false
  // when the control holds a text it cannot read as a value (the edit is refused, left open).
  bool CommitControlEditor(bool& changed, QString& newText);
  // The end-of-edit notice: OnEditingDone now, OnEditCellDone (col, row) once the event loop
  // runs; with EditOnDblClickOnly the next edit needs a double click again.
  void EditingDone(int col, int row);
  // Ends the edit from an editor: Tab and the arrows then move the current cell, Enter walks on
  // without opening the next editor.
  void PassKeyFromEditor(int key, Qt::KeyboardModifiers shift);
  // The keys that end the check box and button editors (true: the key was used).
  bool CheckBoxEditorKey(QKeyEvent* k);
  bool ButtonEditorKey(QKeyEvent* k);
  // Validation of the wide-text editors' values (OnCellValidateWide).
  virtual bool ValidateWideCell(const QString& newText);
  // The open editor edits wide text (the uni editors).
  bool IsWideEditor() const;
  std::function<void(TProStringGrid*, int col, int row, const QString& value)> OnSetEditText;
  std::function<void(TProStringGrid*, int col, int row, TEditorType& editor)> OnGetEditorType;
  std::function<void(TProStringGrid*, int col, int row, QString& value, bool& valid)> OnCellValidate;
  std::function<void(TProStringGrid*)> OnEditingDone;
  std::function<void(TProStringGrid*, int col, int row)> OnEditCellDone;
  std::function<void(TProStringGrid*, bool& canAdd)> OnCanAddRow;
  std::function<void(TProStringGrid*, int row)> OnAutoAddRow;

  // Typing in the default editor: completion from LookupItems, the keypad's point as the
  // locale's decimal separator, the column (and row) growing with the text.
  bool Lookup = false;
  QStringList LookupItems;
  bool LookupCaseSensitive = false;
  bool LookupHistory = false;
  bool ExcelStyleDecimalSeparator = false;
  std::function<void(TProStringGrid*, int col, int row, const QString& value)> OnEditChange;
  void SizeForTyping(const QString& editText);

  // ---- cell editor controls ----
  QStringList ComboItems;
  int DropDownCount = 8;
  // The program's editor of edCustom cells; the grid never frees it.
  TEditLink* CellEditLink = nullptr;
  std::function<void(TProStringGrid*, int col, int row, QString& value)> OnEllipsClick;
  std::function<void(TProStringGrid*, int col, int row, TEditLink* link)> OnGetEditorProp;
  std::function<void(TProStringGrid*, int col, int row, TPsgSpinEdit* spin)> OnGetSpinProp;
  std::function<void(TProStringGrid*, int col, int row, const QString& id, const QString& type,
                     const QString& value)> OnControlClick;
  // Fills a COMBO control's list; `editable` false makes it a fixed list.
  std::function<void(TProStringGrid*, int col, int row, const QString& id, const QString& type, const QString& value,
                     QStringList& values, bool& editable, int& dropCount)> OnControlComboList;
  std::function<void(TProStringGrid*, int col, int row, const QString& id, const QString& type, const QString& value)>
      OnControlEditDone;
  // Opens the editor of one form control (EDIT, PASSWORD, MASK or COMBO) over its rectangle.
  void StartControlEdit(const QString& cellText, const QString& type, int row, int col, const QRect& controlRect,
                        const QString& value, const QString& id);
  // Writes the open form control's value into its tag and hides the editor.
  void EndControlEdit();
  std::function<void(TProStringGrid*, int col, int row, int value, bool up)> OnSpinClick;
  std::function<void(TProStringGrid*, int col, int row, double value, bool up)> OnFloatSpinClick;
  std::function<void(TProStringGrid*, int col, int row, const QDateTime& value, bool up)> OnDateSpinClick;
  std::function<void(TProStringGrid*, int col, int row, const QDateTime& value, bool up)> OnTimeSpinClick;
  // The wide text shown in, and taken from, the wide-text editors.
  std::function<void(TProStringGrid*, int col, int row, QString& value)> OnGetEditWideText;
  std::function<void(TProStringGrid*, int col, int row, const QString& value)> OnSetEditWideText;
  std::function<void(TProStringGrid*, int col, int row, int itemIndex, const QString& selection)> OnComboChange;
  std::function<void(TProStringGrid*, int col, int row, int itemIndex, const QString& selection, QObject* object)>
      OnComboObjectChange;
  std::function<void(TProStringGrid*, int col, int row, const QDateTime& value)> OnDateTimeChange;
  // Widens a combo's list to its widest item.
  void FitDropWidth(QComboBox* combo);
  TGridUniMemo* UniMemoEditor();
  TGridUniEdit* UniEditor();
  TProRichEdit* RichEditor();
  // A rich editor never shown, that measures rich cells.
  TProRichEdit* RichMeasurer();
  // The open control of a control editor kind, or of a form control in a cell.
  QWidget* ActiveControl() const { return activeControl_; }
  TPsgSpinEdit* SpinEditor();
  TPsgEditBtn* EditBtnEditor();
  TPsgEditBtn* UniEditBtnEditor();
  TPsgUnitEditBtn* UnitEditor();
  TProDateTimePicker* DatePicker();
  QComboBox* ComboEditor();
  // Form controls written in cell markup: the first editable one after `afterId`; none left
  // gives the focus back to the grid.
  void EditNextControl(int col, int row, const QString& afterId);
  bool ToggleCellControl(int col, int row, const QPoint& pos);

  // ---- pointer, wheel, scrolling, moving ----
  std::function<void(TProStringGrid*, int col, int row)> OnClickCell;
  std::function<void(TProStringGrid*, int col, int row)> OnDblClickCell;
  std::function<void(TProStringGrid*, int col, int row)> OnButtonClick;
  // A click on a header cell of the sort row; sorting acts on it.
  std::function<void(TProStringGrid*, int col)> OnClickSort;
  std::function<void(TProStringGrid*, int col, int row, const QString& anchor, bool& autoHandle)> OnAnchorClick;
  TEndColumnSizeEvent OnEndColumnSize;
  // A column move starting from this column; refused, the drag does nothing.
  std::function<void(TProStringGrid*, int col, bool& allow)> OnColumnMove;
  // After a column moved, by the mouse or by MoveColumn.
  std::function<void(TProStringGrid*, int from, int to)> OnColumnMoved;
  TEndRowSizeEvent OnEndRowSize;
  // Cell hints: the event's text, else a cell comment, else (with HintShowLargeText) a text
  // wider than its cell.
  std::function<void(TProStringGrid*, int col, int row, QString& hint)> OnGridHint;
  bool HintShowLargeText = false;
  QString CellHint(int col, int row) const;
  // The hint of a cell and where it shows (viewport coordinates): under the cell, over it for
  // its own text, at the top-right corner for a comment. False when the cell has none.
  bool GetCellHintInfo(const QPoint& cell, QString& hint, QPoint& at) const;
  // Opens the editor on the current cell, scrolled into view; never on a check box, radio or
  // button cell.
  bool ShowEditorAtCurrent();
  // The guide lines shown while a column or row is sized by the mouse.
  void DrawColumnSizingLine(QPainter& p, int x);
  void DrawRowSizingLine(QPainter& p, int y);
  bool EnableWheel = true;
  // Ctrl+wheel zooms the cells.
  bool IntelliZoom = true;
  // Rows one wheel notch moves when MouseActions.WheelIncrement gives none.
  int WheelScrollLines = 3;
  // The event type the wheel arrives as (QEvent::Wheel); 0: no wheel, so neither wheel turns nor
  // middle-button panning move the grid.
  int WheelMessage = 0;
  int ZoomDelta() const { return zoom_; }
  void ZoomBy(int n);
  bool ScrollProportional = false;
  // The proportional bar's range and page as the platform bar would take them; (0, 0) when
  // everything fits.
  QPair<int, int> VertProportional() const;
  // ---- scroll bar styles, hints and drag scrolling ----
  void SetScrollType(TScrollType type);
  TColor ScrollColor() const { return scrollColor_; }
  void SetScrollColor(TColor c);
  int ScrollWidth() const { return scrollWidth_; }
  void SetScrollWidth(int w);
  TScrollBarAlways ScrollBarAlways() const { return scrollBarAlways_; }
  void SetScrollBarAlways(TScrollBarAlways a);
  bool ScrollSynch() const { return scrollSynch_; }
  void SetScrollSynch(bool on);
  TScrollHintType ScrollHints = shNone;
  TColor HintColor = clInfoBk;
  TScrollHintEvent OnScrollHint;
  TDragScrollEvent OnDragScroll;
  bool FlatScrollActive() const { return flatScrollActive_; }
  void InitFlatScrollBars();
  void DoneFlatScrollBars();
  void ApplyFlatScrollBars();
  void ApplyScrollStyle();
  void ApplyScrollColor();
  void ApplyScrollWidth();
  // Property indexes as the flat bar interface numbers them: 4 and 8 widths, 64 and 128
  // background colours, 256 and 512 styles.
  void FlatSetScrollProp(int index, int value, bool redraw);
  int FlatSetScrollInfo(Qt::Orientation bar, int min, int max, int page, int pos, bool redraw);
  void FlatShowScrollBar(Qt::Orientation bar, bool show);
  void SyncFlatVertScroll();
  void SyncFlatHorzScroll();
  void UpdateScrollBarVisibility(bool force);
  void UpdateVertProportional();
  void UpdateHorzProportional();
  bool HorzProportionalActive() const;
  double HorzVisibleShare() const;
  // The hint text the thumb shows while dragged; empty when no hint shows.
  QString ScrollHintText() const { return scrollHintText_; }
  // The drag-scroll step the timer takes.
  void DragScrollTick();
  // Drags over the grid: a pointer inside a margin starts the scroll timer.
  void DragScrollOver(const QPoint& pos, bool leaving);
  int DragScrollDirections() const { return dragScrollDirs_; }
  // Moves a column with its cells, width and sort mark.
  void MoveColumn(int from, int to);
  TSortSettings SortSettings{this};
  // Follows an anchor: CELL://RxCy inside the grid moves there; http(s) and mailto go to the
  // desktop's opener; anything else (files, programs) is not started.
  void FollowAnchor(int col, int row, const QString& anchor);

  // ---- footer rows and fixed right columns ----
  int FixedFooters() const { return fixedFooters_; }
  void SetFixedFooters(int n);
  int FixedRightCols() const { return fixedRightCols_; }
  void SetFixedRightCols(int n);
  // One past the last data row: the footer rows (and the floating footer's last row) excluded.
  int DataRowEnd() const;
  // The footer rows and fixed right columns stay put while the data scrolls.
  int TrailingFixedRows() const override { return fixedFooters_; }
  int TrailingFixedCols() const override { return fixedRightCols_; }

  // ---- sorting ----
  // -1, 0 or 1 for two cells of a column, by the comparison style of the sort settings.
  int CompareCells(int col, int row1, int row2, TSortDirection direction);
  int CompareRows(int col, int row1, int row2);
  int CompareRowsIndexed(int level, int row1, int row2);
  virtual void SortByColumn();
  // Sorts on `col` in the given direction (sets Column and Direction first).
  void SortByColumn(int col, bool ascending);
  virtual void SortByIndex();
  virtual void SortGroups();
  virtual void SortGroupsIndexed();
  virtual void RestoreUnsortedOrder();
  void QuickSortRows(int col, int first, int last);
  void QuickSortRowsIndexed(int level, int first, int last);
  void QuickSortByUnsortedOrder(int first, int last);
  void SortRangeIndexed(int first, int last);
  void ResetRowOrder();
  void SplitColumnMerges(int col);
  void MergeEqualCells(int col, int first);
  // A click on a header cell of the sort row; `shift` adds to the sort index.
  void ClickSort(int col, bool shift = false);
  TSortIndexList SortIndexes;
  TIntList UnsortableColumns;
  // Columns merged again after a click sort with AutoColumnMerge.
  TIntList MergeColumns;
  // Each shown row's place before any sort, read off the rows (empty while unknown).
  const TIntList& UnsortedRowOrder() const;
  int SortCompares() const { return sortCompares_; }
  int SortSwaps() const { return sortSwaps_; }
  int SortTime() const { return sortTime_; }
  std::function<void(TProStringGrid*, int col, TSortStyle& style, QString& prefix, QString& suffix)> OnGetFormat;
  std::function<void(TProStringGrid*, const QString& str1, const QString& str2, int& res)> OnCustomCompare;
  std::function<void(TProStringGrid*, int col, int row1, int row2, int& res)> OnRawCompare;
  std::function<void(TProStringGrid*, int col, bool& allow)> OnCanSort;
  std::function<void(TProStringGrid*, int oldRow, int newRow)> OnRowUpdate;
  // The row OnRowUpdate last reported.
  int LastUpdatedRow = -1;
  // Hooks for a grid that edits formulas: the default editor reports whether its text is a
  // formula (false again when it loses the focus), and while FormulaPicking is set a click
  // reports its cell (real column) instead of selecting it.
  virtual void FormulaEditHook(bool active) {}
  virtual void FormulaClickHook(int col, int row) {}
  bool FormulaPicking = false;

  // ---- filtering ----
  bool FilterActive() const { return filterActive_; }
  void SetFilterActive(bool on);
  // Hides the data rows that fail `Filter`.
  void ApplyFilter();
  void RemoveFilter() { SetFilterActive(false); }
  virtual bool MatchFilterRow(int row) const;
  // The text a calculated cell was made from; the cell text itself for other cells.
  virtual QString GetFormulaText(int col, int row) const { return ReadRawCellText(col, row); }
  std::function<void(TProStringGrid*, int row, bool& acceptRow)> OnCustomFilter;
  std::function<void(TProStringGrid*, int progress)> OnFilterProgress;
  // Redraw lock around bulk changes.
  void SuspendRedraw();
  void ResumeRedraw();
  void RestoreSelection();

  // ---- finding ----
  // Walks the cells after `start` ((-1, -1): from the first) for `text`; `found` is
  // (-1, -1) when nothing matched.
  void FindCell(const QPoint& start, const QString& text, QPoint& found, TFindFlags flags);
  QPoint FindFirst(const QString& text, TFindFlags flags);
  QPoint FindNext();
  bool MatchCell(int col, int row) const;
  QPoint FoundCell() const { return findPos_; }
  int SearchColumn = -1;
  int SearchRow = -1;
  // Called with each row the search walks, and with -1 when it starts and ends.
  virtual void FindProgress(int row) {}
  // Highlights every occurrence of `text` in the data cells (every cell with `allCells`), those
  // shown, added or typed later too, until UnmarkTextInGrid. The cells keep their texts: the
  // painter draws the highlight.
  void MarkTextInGrid(bool allCells, bool caseSensitive, const QString& text);
  void UnmarkTextInGrid(bool allCells);
  // The text the painter draws in a cell: what it shows (masked where it is masked), with the
  // find's highlight on the matches in it where the highlight covers the cell.
  QString DrawnCellText(int col, int row) const;
  // Search footer commands.
  void SearchEditChanged(const QString& text);
  void SearchFindNext();
  void SearchFindPrevious();
  void SearchHighlightClick();
  void SearchFooterClose();
  std::function<void(TProStringGrid*, const QString& value, bool& defaultSearch)> OnSearchEditChange;
  std::function<void(TProStringGrid*, const QString& value, int col, int row, TSearchAction action)> OnSearchFooterAction;
  TNotifyEvent OnSearchFooterClose;

  // ---- footer calculations ----
  double ColumnSum(int col, int fromRow, int toRow) const;
  double ColumnAvg(int col, int fromRow, int toRow) const;
  double ColumnMin(int col, int fromRow, int toRow) const;
  double ColumnMax(int col, int fromRow, int toRow) const;
  // "<#n>" becomes the text of column n of `row`, as the screen may show it (the footer preview).
  QString ExpandFooterTemplate(const QString& templ, int row) const;
  // The last row as a footer of column totals: each column's calculation is the CalcKind of its
  // footer cell (1 sum, 2 average, 3 count, 4 minimum, 5 maximum, 7 custom).
  TFloatingFooter FloatingFooter;
  virtual void CalcFooter(int col);
  virtual void UpdateFooterCalc(int col) { CalcFooter(col); }
  void RecalcFooter() { CalcFooter(-1); }
  void InvalidateFooter();
  void UpdateFooter() override { InvalidateFooter(); }
  TCalcFooterEvent OnFooterCalc;
  virtual void UpdateColumnSize(int col, int& width);
  // Paints a footer cell instead of the grid's painter.
  TFooterPaintEvent OnFooterPaint;
  TFooterPanel* FooterPanel() const { return footerPanel_; }
  TSearchPanel* SearchPanel() const { return searchPanel_; }
  TSearchFooter SearchFooter;
  void ApplySearchFooterSettings();
  // Places the footer and search panels along the bottom edge.
  void LayoutPanels();
  virtual void UpdateAutoColumnSize(int col, int& width);

  // ---- nodes and grouping ----
  TCellNode CellNode;
  TGrouping Grouping;
  TGroupCalcEvent OnGroupCalc;
  // Each expanded group with a summary row gets, in `col` of that row, what OnGroupCalc makes
  // of the group's rows.
  void GroupCustomCalc(int col);
  // A node glyph clicked: the node's display row and its real row (rows hidden above it counted).
  using TNodeAllowEvent = std::function<void(TProStringGrid*, int row, int rowReal, bool& allow)>;
  using TNodeEvent = std::function<void(TProStringGrid*, int row, int rowReal)>;
  TNodeAllowEvent OnBeforeExpandNode;
  TNodeEvent OnExpandNode;
  TNodeAllowEvent OnBeforeContractNode;
  TNodeEvent OnContractNode;
  void AddNode(int row, int span);
  void MarkSummaryRow(int row);
  void RemoveNode(int row);
  void RemoveAllNodes();
  bool IsNodeRow(int row) const;
  bool IsSummaryRow(int row) const;
  bool IsNode(int row) const { return IsNodeRow(row); }
  bool IsContractedNode(int row) const;
  bool IsNodeContracted(int row) const { return IsContractedNode(row); }
  int RowNodeLevel(int row) const;
  int NodeSpan(int row) const;
  int NodeExtraRows(int row) const;
  void AddNodeSpan(int row, int delta);
  void AddNodeExtraRows(int row, int delta);
  int ParentNodeRow(int row) const;
  bool IsInNodeGlyph(int row, int x) const;
  int TreeLineKind(int row) const;
  void ExpandNode(int row);
  void ContractNode(int row);
  void ExpandNodeOne(int row);
  void ExpandAll();
  void ContractAll();
  // Returns the display row the new row stands on.
  int InsertNodeRow(int row, int after);
  void DeleteNodeRow(int row);
  void InsertRowShiftItems(int row);
  void RemoveRowCountingMax(int row);
  // One row inserted at, or taken out from, a grid that may have nodes: the nodes around the
  // row grow or shrink with it. A header with rows is not taken out (false).
  void InsertRowKeepingNodes(int row);
  bool DeleteRowKeepingNodes(int row);
  // MoveRow in a grid with nodes: the row leaves the nodes around it and joins those where it
  // lands; a header or a summary row moves only with its group.
  void MoveRowInNodes(int from, int to);
  // Rows by real index, shown or hidden: a row's node level, and whether it is neither a node
  // nor a summary row.
  int RealNodeLevel(int real) const;
  bool IsRealPlainRow(int real) const;
  // The node level of a row standing between two real rows: that of the plain row after it, or
  // else of the row before it (a header's own, when it stands first under that header).
  int NodeLevelBetween(int before, int after) const;
  // The nodes around a row at a real index with a node level, innermost first.
  std::vector<TCellGraphic*> NodesAbove(int real, int level) const;
  bool rowMoveInNodes_ = false;
  // A click on a node glyph: the before-events may refuse, then the node turns.
  bool ToggleNodeByUser(int row);
  // Lays the controls placed in cells over their cells again.
  void UpdateCellControls();
  int NodeCount() const { return nodeCount_; }
  bool HasNodes() const override { return nodeCount_ > 0; }
  int RowIndent(int row) const override;
  // Rows with equal values in `col` go under a node row each; column 0 cannot be grouped.
  virtual void Group(int col);
  virtual void UnGroup();
  virtual void SubGroup(int col);
  virtual void RemoveSubGroup(int col);
  int GroupedColumn() const { return groupedColumn_; }
  int GroupedColumnWidth() const { return groupedWidth_; }
  QString GroupedHeaderText() const { return groupedHeader_; }
  QString GroupedFooterText() const { return groupedFooter_; }
  // The group-count suffix of a node row's header text (empty unless ShowGroupCount).
  QString GroupCountText(int row) const;
  // The shown text; a node's title gains its group's row count with Grouping.ShowGroupCount.
  void GetDisplText(int col, int row, QString& value) const override;
  bool DisplTextHooked(int col, int row) const override;
  // The borders a cell draws and their pen: a group header's underline, a summary's top
  // line, then OnGetCellBorder.
  void GetCellBorder(int col, int row, QPen& pen, TCellBorders& borders) const;
  std::function<void(TProStringGrid*, int row, int col, QPen& pen, TCellBorders& borders)> OnGetCellBorder;
  std::function<void(TProStringGrid*, int row, int col, QPen& left, QPen& top, QPen& right, QPen& bottom)> OnGetCellBorderProp;
  void DrawCellBorders(QPainter& p, int col, int row, const QRect& rect);

  // ---- more cell graphics ----
  void CheckAllInColumn(int col);
  void UncheckAllInColumn(int col);
  bool GetRadioIndex(int col, int row, int& index) const;
  QStringList GetRadioItems(int col, int row) const;
  bool IsRotatedCell(int col, int row, int& angle) const;
  bool GetCellComment(int col, int row, QString& comment) const;
  void GetCellErrorRange(int col, int row, int& from, int& len) const;
  void SetCellBooleanFlag(int col, int row, bool value);
  // With MouseActions.PreciseCheckBoxCheck only the box itself counts.
  bool IsPointInCheckBox(int col, int row, int x, int y) const;
  // Image-list cells: image `index` of GridImages; data images add the cell's integer value.
  void AddImageIdx(int col, int row, int index, TCellHAlign hAlign = haLeft, TCellVAlign vAlign = vaTop);
  void AddDataImage(int col, int row, int index, TCellHAlign hAlign = haLeft, TCellVAlign vAlign = vaTop);
  // Several images of GridImages side by side (`inRow`) or stacked.
  void AddMultiImage(int col, int row, bool inRow, const QList<int>& indexes, TCellHAlign hAlign = haLeft,
                     TCellVAlign vAlign = vaTop);
  void AddIcon(int col, int row, const QImage& icon, TCellHAlign hAlign = haLeft, TCellVAlign vAlign = vaTop);
  void AddBitmap(int col, int row, const QImage& bitmap, bool transparent, TCellHAlign hAlign = haLeft,
                 TCellVAlign vAlign = vaTop);
  // A picture file shown stretched by `stretchMode` (as AddPicture); an unreadable file shows nothing.
  void AddFilePicture(int col, int row, const QString& fileName, int stretchMode = 0, int margin = 0);
  // False when the cell had no graphic; shared row check boxes are only unhooked.
  bool RemoveCellGraphic(int col, int row);
  bool RemoveCellGraphicOfType(int col, int row, TCellType type);
  QList<int> GetCellImages(int col, int row) const;
  // The image index of an image-list cell; -1 for other kinds (bitmaps and icons have no number here).
  int GetCellGraphicValue(int col, int row) const;
  // Size, placement and whether the text shows beside the graphic, as the painter places it.
  struct TCellGraphicSize {
    const TCellGraphic* graphic = nullptr;
    int width = 0, height = 0;
    TCellHAlign hAlign = haLeft;
    TCellVAlign vAlign = vaTop;
    bool textShown = true;
  };
  TCellGraphicSize GetCellGraphicSize(int col, int row) const;
  // The graphic's size on paper at `scale` for a cell of the given size.
  virtual QSize GetPrintGraphicExtent(int col, int row, double scale, int cellWidth, int cellHeight) const;
  TGridImageList* GridImages = nullptr;
  // Where rotated text starts so that it sits in the rectangle by the alignments.
  QPoint GetRotatedTextOrigin(const QRect& rect, int angle, TVAlignment vAlign, int hAlign, const QString& text) const;

  // ---- pictures named in cell markup ----
  TPictureContainer* PictureContainer = nullptr;
  THTMLPictureCache& ImageCache() { return imageCache_; }
  // "IDX:n" from GridImages, "SSYS:x"/"LSYS:x" the desktop's icon of x, a plain name from
  // PictureContainer, a location ("RES://", "FILE://") loaded once into ImageCache.
  QImage FindPicture(const QString& source);
  // ---- hint windows ----
  // Cell, sizing and scroll hints show in this window (created with the grid).
  THTMLHintWindow* HintWindow() const { return hintWindow_; }
  // The office hint: OnGridHint's text becomes its notes, OnOfficeHint fills the rest, and a
  // hint with a title or picture shows them above the text.
  TProHintInfo OfficeHint;
  std::function<void(TProStringGrid*, int col, int row, TProHintInfo* hint)> OnOfficeHint;
  void CreateBalloonWindow();
  void DestroyBalloonWindow();
  // Icons 0 none, 1 information, 2 warning, 3 error; any other number shows none.
  void ShowBalloonTitle(int icon, const QString& title);

  // ---- painting ----
  // Numbers (integer, decimal, exponent form) are right-justified unless the cell has an
  // alignment of its own other than left.
  bool AutoNumAlign = false;
  // The horizontal (grid::taLeftJustify ...) and vertical alignment the cell's text is drawn with.
  std::pair<int, TVAlignment> ResolveCellAlignment(int col, int row) const;
  // The headers of the current row and column take their own colours.
  bool ActiveCellShow = false;
  TColor ActiveCellColor = 8421504, ActiveCellColorTo = clNone;
  std::function<void(TProStringGrid*, int col, int row, const QRect& rect, grid::TGridDrawState state)> OnDrawCell;
  std::function<void(TProStringGrid*, QPainter* canvas, int col, int row, grid::TGridDrawState state,
                     const QRect& rect, bool printing)> OnCustomCellDraw;
  // The sort glyph (or the sort-index number) centred near (x, y).
  void DrawSortIndicator(QPainter& p, int col, int y, int x);
  bool SortIndicatorApplies(int col, int row) const;
  // Colour schemes: the desktop theme's (0 none, 1 blue, 2 olive, 3 silver, 4 newest) and the
  // numbered component styles 0 to 10.
  int GetXPColorScheme() const;
  void ApplyXPColorScheme();
  void SetComponentStyle(int style) override;
  // Follow the desktop theme: its scheme is applied at once and when the style changes.
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool on);
  // Balloon tooltips: with Balloon.Enable the text of the cell under a resting pointer shows in
  // a balloon window with a title and an icon.
  void SetupBalloon();
  void RemoveBalloon();
  void BalloonEnableChanged();
  // alpha 255 is opaque.
  void SetWindowTranslucency(QWidget* window, int alpha, const QRect& rect);
  QWidget* BalloonWindow() const;
  QPoint BalloonCell() const { return balloonCell_; }
  std::function<void(TProStringGrid*, int col, int row, QString& title, QString& text, int& icon)> OnCellBalloon;
  // The balloon asks for the text of `cell`: title, text and icon as OnCellBalloon leaves them;
  // false when there is nothing to show.
  bool HandleNotify(const QPoint& cell, QString& title, QString& text, int& icon);
  // A mark on column 0 of rows changed by the user, with ShowModified.
  void SetRowModified(int row, bool modified);
  bool IsRowModified(int row) const;

  // ---- cell stream, clipboard, delimited text, drops ----
  QByteArray WriteCellStream(const QRect& cells) const;
  // Places the cells of a stream with its first cell at `Origin` (a whole grid from its cell
  // (0, 0)); a damaged stream raises EProGridReadError and changes nothing.
  void ReadCellStream(const QPoint& Origin, const QByteArray& stream);
  bool SaveFixedCells = true;
  // Clipboard: tab-delimited text always, a rich-text cell and the cell stream when allowed.
  QPoint CopyOrigin{-1, -1};
  bool LastClipboardWasCopy = false;
  bool QuoteMultilineClipboardCells = false;
  QString CheckTrueText = QStringLiteral("Y"), CheckFalseText = QStringLiteral("N");
  using TClipboardEvent = std::function<void(TProStringGrid*, bool& allow)>;
  using TBeforeCellPasteEvent = std::function<void(TProStringGrid*, int col, int row, QString& value, bool& allow)>;
  using TBeforeCellPasteWideEvent = TBeforeCellPasteEvent;
  TClipboardEvent OnClipboardCopy, OnClipboardCut, OnClipboardPaste;
  TBeforeCellPasteEvent OnClipboardBeforePasteCell;
  TBeforeCellPasteWideEvent OnClipboardBeforePasteWideCell;
  // The text of a cell as saved, copied and exported: the stored text (check boxes as their
  // check texts), HTML kept unless IoKeepsHtmlTags is off, rich text as its plain text unless
  // IoKeepsRtf; OnSaveCell may change it.
  virtual QString CellTextForSaving(int col, int row) const;
  bool IoKeepsHtmlTags = true;
  bool IoKeepsRtf = false;
  std::function<void(TProStringGrid*, int col, int row, QString& value)> OnSaveCell;
  QString SelectionAsText() const;
  bool CellInSelection(int col, int row) const;
  void ExpandSelectionToMergedCells();
  void CopySelectionToClipboard();
  void CopyRectToClipboard(const QRect& cells, bool disjunct);
  void PutCellRtfOnClipboard(int col, int row);
  void PutCellFormatOnClipboard(const QRect& cells);
  void CutSelectionToClipboard();
  void PasteSelectionFromClipboard();
  // Pastes the best form on the clipboard with its first cell at (col, row); cells counted.
  int PasteFromClipboardAt(int col, int row);
  // Pastes tab-and-line text at (col, row); every cell and a final line end count one.
  int PasteTextAt(int col, int row, const QString& text);
  // Pastes text at the selection and fills the rest of the selection from it (smart fill).
  int PasteText(const QString& text);
  // (widest line's cells, non-empty lines - 1)
  QPoint TextBlockSize(const QString& text) const;
  virtual void PasteCellText(int col, int row, const QString& text);
  virtual void BeforePasteHook() {}
  virtual void AfterPasteHook() {}
  virtual void PastedHook(const QPoint& origin, const QRect& cells, bool wasCopy) {}
  virtual bool UsesCellClipboardFormat() const { return Navigation.AllowFmtClipboard; }
  virtual void SaveProgressHook(int phase, int row) {}
  virtual void LoadProgressHook(int phase, int row) {}
  // A key that reached the grid from an edit link's editor that keeps it (WantKey*).
  bool KeptByEditLink(QKeyEvent* event);
  QChar CsvDelimiter;  // null: detected per file
  bool CsvReadsFirstLine = true;
  static QChar DetectDelimiter(const QString& line1, const QString& line2);
  bool CsvTildeLineBreaks = false;
  bool IoIncludesHiddenColumns = false;
  // Loaded lines are read in the OEM code page (GBK) whatever they look like.
  bool OemConvert = false;
  using TCellSaveLoadEvent = std::function<void(TProStringGrid*, int col, int row, QString& value)>;
  TCellSaveLoadEvent OnLoadCell;
  using TGridProgressEvent = std::function<void(TProStringGrid*, int percent)>;
  TGridProgressEvent OnFileProgress;
  // Loads a delimited file; raises EProGridReadError when it cannot be read.
  void LoadFromCSV(const QString& fileName, int maxRows = 0);
  // Append: the file's rows go after the last row (a visible floating footer stays last).
  void LoadDelimitedText(const QString& fileName, bool append, int maxRows = 0);
  virtual void CellTextForLoading(int col, int row, const QString& text);
  // Cells that hold 16-bit text in the "|\\" marker form.
  bool IsWideCellText(int col, int row) const;
  QString WideCellText(int col, int row) const;
  void SetWideCellText(int col, int row, const QString& text);
  void SaveToCSV(const QString& fileName) const;
  void LoadFromXLS(const QString& fileName);
  // Imports the named sheet of a workbook (the first with an empty name).
  void ImportWorkbook(const QString& fileName, const QString& sheetName);
  // The line-oriented cell-copy text: sizes, column widths, then "col,row,text" per cell.
  QByteArray WriteCellCopyText() const;
  void ReadCellCopyText(const QByteArray& text);
  // Copies every cell of another grid through the cell-copy text.
  virtual void AssignCells(const TProStringGrid& source);
  // A drop of text lines or files at a viewport point, run through the drop target; false when
  // refused or when nothing was taken.
  bool DropData(const QMimeData* data, const QPoint& pos, bool move);
  // What a drag of the selection carries: its text, with the first cell's rich text.
  QMimeData* SelectionMimeData() const;
  // Drag and drop events (rows before columns, as the events have always had them).
  using TOleDragDropEvent = std::function<void(TProStringGrid*, int row, int col, const QString& data, bool& allow)>;
  using TOleDroppedEvent = std::function<void(TProStringGrid*, const QRect& cells)>;
  using TOleDropColEvent = std::function<void(TProStringGrid*, int row, int col, int dropCol)>;
  using TOleDropFileEvent = std::function<void(TProStringGrid*, int row, int col, const QString& fileName, bool& allow)>;
  using TOleDropURLEvent = std::function<void(TProStringGrid*, int row, int col, const QString& url, bool& allow)>;
  using TOleDragOverEvent = std::function<void(TProStringGrid*, int row, int col, bool& allow)>;
  TOleDragDropEvent OnOleDrop;
  TOleDroppedEvent OnOleDropped;
  TOleDropColEvent OnOleDropCol;
  TOleDropFileEvent OnOleDropFile;
  TOleDropURLEvent OnOleDropURL;
  TOleDragOverEvent OnOleDragOver;
  std::function<void(TProStringGrid*, Qt::DropAction effect)> OnOleDragStop;
  // The row (or column) marker shown where a drag would drop; null before the first drag.
  QWidget* DropIndicator() const;
  // Drop target operations, called by the grid's drop target.
  void OleDraggedOver(QPoint& pt, bool& allow, int formats);
  bool OleTextDropped(QPoint& pt, const QString& text);
  bool OleFilesDropped(QPoint& pt, const QStringList& files);
  void HideDropIndicators();

  // ---- cell text layer (ProGridPaint.cpp) ----
  // Saving, copying and exporting write the text as shown (GetDisplayText), else as stored.
  bool IoSavesDisplayText = true;
  // Selected rich-text cells keep their own text colours instead of SelectionTextColor.
  bool SelectionRTFKeep = false;
  // The text layer of a cell: `rect` is the cell, `textArea` what the graphic left of it.
  void DrawCellText(QPainter& p, int col, int row, const QRect& rect, const QRect& textArea, const CellFormat& f,
                    grid::TGridDrawState state);
  void DrawRichTextCell(QPainter& p, int col, int row, const QRect& rect, grid::TGridDrawState state);
  // BackGround inside a cell: its picture (tiled in step across cells, or placed) or its slice of
  // the gradient spread over the whole grid.
  void DrawCellBackGround(QPainter& p, int col, int row, const QRect& rect, grid::TGridDrawState state);
  // BackGround right of the last column and below the last row.
  void PaintOuterBackground(QPainter& p);

  // ---- window border (ProGridFlatBorder.cpp) ----
  // Flat: no fixed-cell looks and no border of the soft looks.
  bool Flat = false;
  // The soft looks (glSoft, glZarn, glXP, glListView, glVista) outline the framed window in a
  // thin blue-grey line, with the parent's colour just outside it; on the grid itself (from its
  // paint handling) or on a device of the grid's size.
  void DrawFlatBorder(QPaintDevice* device = nullptr);

  // ---- printing (ProGridPrint.cpp) ----
  // Prints the cells by PrintSettings: the print dialog (or, without printers, a PDF file) is
  // asked first; false when cancelled or the device failed (the librarian is told).
  bool Print();
  // Prints `cells` (display indexes; an empty rectangle: the whole grid) into `sink` as one job.
  // False when there is nothing to print, the device refuses the job or OnPrintStart leaves
  // no page; the number of pages printed is in PrintPageCount().
  bool PrintTo(platform::print::PrintSink& sink, const QRect& cells = QRect());
  int PrintPageCount() const { return printPageCount_; }
  // Whether cells are being painted for paper right now.
  bool Printing() const { return printing_; }
  // A cell's printed colours: OnGetCellPrintColor may change the brush and the font.
  virtual void GetCellPrintColor(int col, int row, grid::TGridDrawState state, TColor& brush, QFont& font) const;
  std::function<void(TProStringGrid*, int row, int col, grid::TGridDrawState state, TColor& brush, QFont& font)>
      OnGetCellPrintColor;
  // With Borders pbCustom the edges of each printed cell; the pen starts in BorderStyle.
  std::function<void(TProStringGrid*, int row, int col, QPen& pen, TCellBorders& borders)> OnGetCellPrintBorder;
  virtual void GetCellPrintBorder(int col, int row, QPen& pen, TCellBorders& borders) const;
  // The page count is known: the pages to print may be narrowed (1-based, inclusive).
  std::function<void(TProStringGrid*, int pageCount, int& fromPage, int& toPage)> OnPrintStart;
  // After the cells of a page: the application may draw on it (page rectangle in device pixels).
  std::function<void(TProStringGrid*, QPainter* canvas, int pageNr, const QRect& pageRect)> OnPrintPage;
  // A page was handed to the device; a job given up (no pages chosen, the device refused a page).
  std::function<void(TProStringGrid*)> OnPrintPageDone, OnPrintCancel;
  // Asked for each row after the first of a page: set newPage to start a page before it.
  std::function<void(TProStringGrid*, int row, bool& newPage)> OnPrintNewPage;
  // Printed sizes in screen pixels, before ColumnSpacing/RowSpacing are added.
  std::function<void(TProStringGrid*, int col, int& width)> OnPrintSetColumnWidth;
  std::function<void(TProStringGrid*, int row, int& height)> OnPrintSetRowHeight;
  // With FitToPage fpCustom: the scale that fits the width is offered; allow false prints at 1.
  std::function<void(TProStringGrid*, double& scale, bool& allow)> OnFitToPage;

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

  // ---- disjunct selections, row marks, headers, merged columns (ProGridSelect.cpp) ----
  // Rows are display rows; a row outside the grid raises EProGridError.
  bool RowDisjunctSelected(int row) const;
  void SetRowDisjunctSelected(int row, bool value);
  bool ColDisjunctSelected(int col) const;
  void SetColDisjunctSelected(int col, bool value);
  void ClearRowDisjunctSelection();
  void ClearColDisjunctSelection();
  // The cells picked one by one with DisjunctCellSelect (Ctrl+click or Ctrl+Space adds or
  // removes a cell; a plain click or Space starts the list over).
  const std::vector<QPoint>& DisjunctCells() const;
  bool CellDisjunctSelected(int col, int row) const;
  void ClearDisjunctCells();
  void SelectRowsOfRange(bool all);
  void SelectColsOfRange(bool all);
  int SelectedRowCount() const;
  // The selected rows in the order they were selected.
  const std::vector<int>& SelectedRows() const;
  std::function<void(TProStringGrid*, int row, bool state, bool& allow)> OnRowDisjunctSelect;
  std::function<void(TProStringGrid*, int row)> OnRowDisjunctSelected;
  void ShowModifiedChanged();
  void RepaintTwoCells(int col1, int row1, int row2, int col2);
  void RepaintCellRange(const QRect& cells);
  // The header lists: any change made through ColumnHeadersList() or RowHeadersList() is
  // written into the header cells at once.
  QStringList ColumnHeaders() const;
  TWideStrings& ColumnHeadersList() { return columnHeaders_; }
  void SetColumnHeaders(const QStringList& headers);
  void ApplyColumnHeaders();
  virtual void ColumnHeadersChanged() {}
  void ColumnHeadersListChanged();
  QStringList RowHeaders() const;
  TWideStrings& RowHeadersList() { return rowHeaders_; }
  void SetRowHeaders(const QStringList& headers);
  void ApplyRowHeaders();
  void RowHeadersListChanged();
  // The highlight over the cells of a range, which it follows wherever they go; a highlight of
  // another text or case replaces the one before.
  void MarkTextInRange(const QString& text, const QString& tag, int toRow, int toCol, int fromRow,
                       int fromCol, bool caseSensitive);
  void UnmarkTextInRange(const QString& tag, int toRow, int toCol, int fromRow, int fromCol);
  // A control placed in a cell stands over the merged area that covers its cell, or over its cell.
  void MergeCells(int col, int row, int nCols, int nRows) override;
  void SplitCells(int col, int row) override;
  void SplitAllMergedColumns();
  void MergeListedColumns();
  // Splits and merges again the columns listed in MergeColumns (any change of the list does).
  void RemergeColumns();
  int FixedColWidth() const;
  void SetFixedColWidth(int width);
  int FixedRowHeight() const;
  void SetFixedRowHeight(int height);
  double ReadRealCellFloat(int col, int realRow) const;
  // The selection moved outside the cells, and back.
  void HideSelection();
  bool SelectionHidden() const { return selectionHidden_; }
  QRect GetSelectionRect() const;
  void SetSelectionRect(const QRect& cells);
  int FirstSavedCol() const;
  int FirstSavedRow() const;
  int LastSavedCol() const;
  int LastSavedRow() const;
  int SavedColCount() const;
  int SavedRowCount() const;
  void ScreenToCell(const QPoint& global, int& col, int& row) const;
  bool IsOnSizingEdge(int x, int y) const;
  // Columns left out of the grid's own work; nothing of this system adds one.
  bool IsIgnoredColumn(int col) const;
  int CurrentRow() const;
  // Makes the cell current, centring it when it lies outside the visible cells.
  void GotoCell(int col, int row);
  // Sets Row; OnRowUpdate reports each change of the current row.
  void SetCurrentRow(int row);
  // Called by the key handling with the new selection just before it sets it.
  virtual void SelectionChanging(const QRect&) {}
  // Called when MouseActions or Navigation is assigned as a whole.
  virtual void MouseActionsChanged();
  virtual void NavigationChanged();
  // A component the grid refers to is going away: the grid forgets it.
  virtual void Notification(const void* component);
  // Copies settings, sizes, headers and cells of another grid.
  void Assign(const TProStringGrid& source);
  // Cell and row operations.
  TColor CellColor(int col, int row) const;
  void SetCellColorTo(int col, int row, TColor color);
  void SetRowColorTo(int row, TColor color);
  const RowCells* HiddenRowCells(int realRow) const;
  bool WriteKeptCell(quint64 id, const QString& text, int& col, int& row) override;
  bool CellGroupedAway(quint64 id) const override;
  void CellsRestored() override;
  void WriteLoggedCell(int col, int row, const QString& text) override;
  QString RealRowCellText(int col, int realRow) const;
  // The properties of a cell by real row: a hidden row's own, else the displayed row's.
  TCellProperties* RealRowCellObject(int col, int realRow) const;
  QString PlainCellText(int col, int row) const;
  // A row's value in a column: its own text, or, while the column is sub-grouped and the row's
  // cell emptied, the title of the sub-header it stands under.
  QString SubGroupedValue(int col, int row) const;
  // Logs a change of a cell's text for undo: a sub-grouped column's emptied cell had its row's
  // sub-group value before the change, and an undo gives that back.
  void LogCellChange(int col, int row, const QString& was, const QString& value);
  QWidget* CellControl(int col, int row) const;
  // The first data row whose key column starts with `text` (case-insensitive); -1 when none.
  int FindRowByPrefix(const QString& text) const;
  int MaxLinesInRow(int row) const;
  void NoteColumnWidths();
  const std::vector<int>& NotedColumnWidths() const { return notedWidths_; }
  virtual void SelectionChanged(const QRect& cells);
  virtual void AutoInsertRow(int row);
  virtual void AutoDeleteRow(int row);
  std::function<void(TProStringGrid*, int left, int top, int right, int bottom)> OnSelectionChanged;
  std::function<void(TProStringGrid*, int row)> OnAutoInsertRow;
  std::function<void(TProStringGrid*, int row)> OnAutoDeleteRow;
  // Removes the selected rows (disjunct ones, or those of the selection rectangle).
  void RemoveSelectedRows();
  virtual void RemoveRowsEx(int row, int count);
  virtual void RemoveRowsQuick(int row, int count);
  // Clears the selected rows, columns or the selection rectangle.
  void ClearSelection();
  virtual void RecalcFooterColumn(int col);
  // Footer rows, fixed right columns and fixed cells: no cell of the data area.
  bool IsFixedForNavigation(int col, int row) const;
  // ---- keyboard, mouse and focus (ProGridKeys.cpp, ProGridMouse.cpp) ----
  // Key is a Qt key code; a handler that changes it stops what the key would do next.
  std::function<void(TProStringGrid*, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
  // A key released in the grid or in its edit with a button.
  std::function<void(TProStringGrid*, int& key, Qt::KeyboardModifiers shift)> OnKeyUp;
  // A character typed on the grid itself (#13 for Enter, #27 for Esc, #8 for Backspace) or in
  // its edit-with-button and combo editors; a handler that makes it null drops it, another
  // character is typed instead.
  std::function<void(TProStringGrid*, QChar& key)> OnKeyPress;
  std::function<void(TProStringGrid*, int oldRow, int newRow, bool& allow)> OnRowChanging;
  std::function<void(TProStringGrid*, int oldCol, int newCol, bool& allow)> OnColChanging;
  std::function<void(TProStringGrid*, int oldRow, int oldCol, int newRow, int newCol, bool& allow)> OnCellChanging;
  std::function<void(TProStringGrid*, int oldRow, int oldCol, int& newRow, int& newCol, bool& allow)> OnAutoAdvance;
  // A column added by advancing down past the last cell (Navigation.AdvanceInsert).
  std::function<void(TProStringGrid*, int col)> OnAutoInsertCol;
  // The cell an advance walk started from; true while the walk moves the current cell.
  QPoint AdvanceOrigin() const;
  bool AdvancingMark() const;
  // goEditing was taken away on a cell that may not be edited / given by the grid itself.
  bool EditingSwitchedOff() const;
  bool EditingAdded() const;
  // goEditing as the programmer set it, also while the grid has taken it away on a cell.
  bool EditingIntended() const;
  std::function<void(TProStringGrid*, int row, bool& canInsert)> OnCanInsertRow;
  std::function<void(TProStringGrid*, int row, bool& canDelete)> OnCanDeleteRow;
  std::function<void(TProStringGrid*, int row, int col, bool& allow)> OnCanClickCell;
  std::function<void(TProStringGrid*, int row, int col)> OnRightClickCell;
  std::function<void(TProStringGrid*, int col, int row, bool state)> OnCheckBoxMouseUp;
  std::function<void(TProStringGrid*, int col, int row, int index)> OnRadioMouseUp;
  // The Tab walk of the grid and its editors.
  void AdvanceByTab(bool backward);
  virtual void GotoFirstRow();
  // Every key the default editor receives, for a descendant that watches them.
  virtual void EditorKeyDown(int /*key*/, Qt::KeyboardModifiers /*shift*/) {}
  virtual void EditorKeyMessage(QKeyEvent*) {}
  virtual void SelectAllHook(const QRect&) {}
  int FirstDataCol() const;
  int VisibleFixedRightCols() const;
  int LastDataRow() const;
  int LastDataCol() const;
  // The text typed so far for the row look-up (AutoGotoWhenSorted).
  QString LookupText() const;
  // The may-select test: the changing events, then the end of a running edit.
  bool AllowCellSelect(int col, int row);
  // Opens the fixed-cell editor; only an OnCanEditCell that answers yes lets it open.
  void EditFixedCell(int col, int row);
  QLineEdit* FixedCellEditor() const;
  // Editing starts by double click only: the editing option goes.
  void SetEditOnDblClickOnly(bool on);
  // Drops are taken on the grid's view.
  void SetOleDropTarget(bool on);
  // ---- pointer, hover, moving, timers (ProGridHover.cpp) ----
  // The redraw lock (SuspendRedraw, ResumeRedraw) raised without stopping paints, or dropped.
  void AddRedrawLock();
  void ClearRedrawLock();
  int RedrawLock() const { return redrawLock_; }
  THoverFixedCells HoverFixedCells = hfNone;
  // The pointer over the cells: the link, sizing, moving and panning cursors give way to it.
  QCursor Cursor() const { return gridCursor_; }
  void SetCursor(const QCursor& cursor);
  bool IsHoverFixedCell(int col, int row) const;
  QPoint HoverCell() const { return hoverCell_; }
  bool URLShow = false;
  // With URLShow, a right click on a link cell opens the editor on it.
  bool URLEdit = false;
  bool HintShowCells = false;
  bool HintShowSizing = false;
  // Cell hints show the cell's text with its tags.
  bool HTMLHint = false;
  // The text of the sizing hint while a column or row is sized ("cw=<b>85</b>").
  QString SizingHintText() const { return sizingHint_; }
  std::function<void(TProStringGrid*, int row, int col, const QString& anchor)> OnAnchorEnter;
  std::function<void(TProStringGrid*, int row, int col, const QString& anchor)> OnAnchorExit;
  std::function<void(TProStringGrid*, int col, bool& allow)> OnColumnSize;
  std::function<void(TProStringGrid*, int row, bool& allow)> OnRowSize;
  std::function<void(TProStringGrid*, int col, int& width)> OnColumnSizing;
  std::function<void(TProStringGrid*, int row, int& height)> OnRowSizing;
  std::function<void(TProStringGrid*, int col, bool& allow)> OnColumnMoving;
  std::function<void(TProStringGrid*, int row, bool& allow)> OnRowMoving;
  // A row move starting from this row; refused, the drag does nothing.
  std::function<void(TProStringGrid*, int row, bool& allow)> OnRowMove;
  std::function<void(TProStringGrid*, int from, int to)> OnRowMoved;
  // Row heights move with moved rows, widths with moved columns.
  bool EnhRowColMove = true;
  void MoveRow(int from, int to);
  // The arrows that mark the drop place while moving (created on first use).
  const std::vector<TArrowWindow*>& ArrowWindows() const { return arrows_; }
  // The 500 ms grid timer: hover selection, blinking text, the look-up reset.
  bool Hovering = false;
  bool EnableBlink = false;
  bool BlinkOn() const { return blinkOn_; }
  int BlinkRepaints() const { return blinkRepaints_; }
  void GridTimerTick();
  TIntelliPan IntelliPan = ipVertical;
  bool Panning() const { return panTimer_ != 0; }
  bool IntegralHeight() const { return integralHeight_; }
  void SetIntegralHeight(bool on);
  int IntegralHeightFor(int height) const;
  // The grid grows and shrinks with its window.
  bool SizeWithForm() const { return sizeWithForm_; }
  void SetSizeWithForm(bool on);
  void FormResized(const QSize& now);
  // The grid's own size changed (after its panels are laid out).
  TNotifyEvent OnResize;
  // The font of the header cells of the current row and column (ActiveCellShow).
  QFont ActiveCellFont;
  // Setting either font, or a change of ProgressAppearance, repaints the grid.
  void SetActiveCellFont(const QFont& font);
  void SetFixedFont(const QFont& font);
  void ActiveCellFontChanged();
  // The rich-text editor's selection moved.
  void RichEditSelectionChanged();
  std::function<void(TProStringGrid*)> OnRichEditSelectionChange;
  // Repaints the cells of a range (grid coordinates, inclusive).
  void InvalidateGridRect(const QRect& cells);
  // A picture of a range of cells as shown, for dragging them.
  QPixmap CreateDragImage(const QRect& cells);
  // ---- the selection frame and its resizer grip (ProGridSelectionFrame.cpp) ----
  bool SelectionRectangle() const { return selectionRectangle_; }
  void SetSelectionRectangle(bool on);
  bool SelectionResizer() const { return selectionResizer_; }
  void SetSelectionResizer(bool on);
  // The 6 x 6 square at the bottom-right of the selection, with both options on.
  bool IsOnSelectionGrip(const QPoint& pos) const;
  bool ResizingSelection() const { return resizingSelection_; }
  using TSelectionResizeEvent = std::function<void(TProStringGrid*, const QRect& orig, const QRect& now)>;
  // Around the paste that fills the grown selection with the original one's cells.
  TSelectionResizeEvent OnSelectionResize, OnSelectionResized;
  // ---- the editor's walk into neighbouring cells, editing on a press (ProGridEditorHooks.cpp) ----
  // Left at the text's start or Right at its end: the edit ends and the neighbour becomes current.
  void CursorWalk(bool forward);
  // The caret of a just opened editor goes to the character under a point of the view.
  void PlaceEditorCaret(const QPoint& pos);
  // A single press opens the editor (DirectEdit); true when it did.
  bool DirectEditPress(const QPoint& pos);
  // The cell the running (or last) edit was opened on.
  QPoint NotedEditCell() const { return {notedCol_, notedRow_}; }
  // The editor kind of a cell: DefaultEditor as OnGetEditorType leaves it.
  TEditorType GetEditorType(int col, int row);
  // Whether a cell shows a drop-down button without being edited.
  bool HasComboBox(int col, int row);
  std::function<void(TProStringGrid*, int col, int row, bool& has)> OnHasComboBox;
  // The button of the edit-with-button editors: OnEllipsClick, or for the wide kind
  // OnWideEllipsClick, may change the editor's text.
  void EllipsClick();
  void WideEllipsClick();
  std::function<void(TProStringGrid*, int col, int row, QString& value)> OnWideEllipsClick;
  // The combo editor's list and the date editor's calendar closing (DirectComboClose and
  // DirectDateClose then end the edit), and the picker's value changing.
  std::function<void(TProStringGrid*, int row, int col)> OnComboCloseUp;
  std::function<void(TProStringGrid*, int row, int col)> OnDatePickerCloseUp;
  void ComboClosed();
  void DatePickerClosed();
  void DateTimePickerChanged();
  // Asked before a drag of cells starts with the text it carries (which it may change; allow
  // false: no drag), and told when it has started.
  std::function<void(TProStringGrid*, int row, int col, QString& data, bool& allow)> OnOleDrag;
  std::function<void(TProStringGrid*, int row, int col)> OnOleDragStart;
  // The may-select test of every cell change, after the changing events.
  std::function<void(TProStringGrid*, int col, int row, bool& canSelect)> OnSelectCell;
  // The wide editor kinds validate through this event instead of OnCellValidate.
  std::function<void(TProStringGrid*, int col, int row, QString& value, bool& valid)> OnCellValidateWide;
  // Editing keeps a cell's tags in the editor instead of showing its plain text.
  bool EditWithTags = false;
  // The longest text the editable combo takes; 0: no limit.
  int MaxComboLength = 0;
  // Turns a cell's text into the date editors' value; the date arrives holding now.
  std::function<void(TProStringGrid*, const QString& value, QDateTime& date)> OnCustomStrToDate;
  // The cell's text when the running edit began; RestoreEditText (Escape) writes it back.
  QString SavedCellText() const { return savedCellText_; }
  void RestoreEditText();
  // Ends the running edit and stores it; false when the validation refused it.
  bool HideEditorAndCommit() { return EndEdit(); }
  // No dotted frame around the current cell.
  bool HideFocusRect = false;
  // Links shown with URLShow: their colour, and whether the scheme prefix shows too.
  TColor URLColor = 0xFF0000;
  bool URLFull = false;
  // The selected cells' gradient: SelectionColor to SelectionColorTo, the lower half from the
  // mirror colours (clNone: plain SelectionColor).
  TColor SelectionColorTo = clNone, SelectionMirrorColor = clNone, SelectionMirrorColorTo = clNone;

 protected:
  // The gate every change of a cell passes: an open edit is stored before a cell under it changes.
  void CellsWillChange(const QRect& cells) override;
  // Replaces the displayed rows and their heights in one step, keeping the property objects'
  // coordinates in step.
  void SetRowsAndHeights(std::vector<RowCells> rows, const std::vector<int>& heights);
  std::vector<int> AllRowHeights() const;
  bool destroying_ = false;
  bool loading_ = false;
  void DrawCellContent(QPainter& p, int col, int row, const QRect& rect, grid::TGridDrawState state) override;
  void DrawFilterButton(QPainter& p, const QRect& cell);
  void DrawCellGraphic(QPainter& p, int col, int row, QRect& rect, const TCellGraphic& g);
  void DrawNodeColumn(QPainter& p, int row, const QRect& rect, TColor background);
  // 1 where the tree of column 0 sits one pixel right (a fixed column under a raised look).
  int RaisedFixedTreeShift(int row) const;
  void DrawNodeGlyph(QPainter& p, int row, const QRect& rect, int level, TColor background);
  // A check box in `style`; the look's always-active settings keep it enabled.
  void DrawCheckBox(QPainter& p, const QRect& box, bool checked, bool enabled, TControlStyle style);
  // The buttons and captions of a radio group: the one at `index` checked (-1: the one whose
  // caption is the cell's text), in a row or a column going down (up with `upward`).
  void DrawRadioGroup(QPainter& p, const QRect& rect, bool upward, double scale, TControlStyle style, int row,
                      int col, bool selected, const QStringList& captions, bool disabled, bool horizontal,
                      int index, int count);
  void ColWidthsChanged() override;
  void SizeChanged(int oldColCount, int oldRowCount) override;
  void RowHeightsChanged() override;
  void TopLeftChanged() override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // Where cells are edited, typing may compose; a composition opens the cell's editor.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  // The program masks or unmasks the current cell by its OnIsPasswordCell answer and repaints
  // it: the open editor and the input method then follow, as they would on entering the cell.
  void FollowMask();
  bool maskFollowed_ = false;  // the current cell masked, as the editor and input method know it
  void inputMethodEvent(QInputMethodEvent* event) override;
  // Focus gained: with Navigation.AlwaysEdit the editor may open on the current cell.
  void focusInEvent(QFocusEvent* event) override;
  // The grid's own answer to a key once editors and edit links have passed it on.
  void HandleKeyPress(QKeyEvent* event);
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The press that may start a drag of the selection (or of a column from the header row).
  bool ArmOleDrag(const QPoint& pos, Qt::KeyboardModifiers modifiers);
  bool OleDragMouseMove(QMouseEvent* event);
  bool OleDragRelease(QMouseEvent* event);
  bool CanSelectCell(int col, int row) override;
  bool RangeSelectAllowed() const override;
  bool RowSizingAllowed() const override;
  int FirstSizableCol() const override;
  int FirstSizableRow() const override;
  bool SizingCancelsOutside() const override { return true; }
  void PinnedCellsChanged();
  void ColumnSized(int col) override;
  void RowSized(int row) override;
  void ColumnMoved(int fromIndex, int toIndex) override;
  void ColumnSizeFit(int col) override;
  bool viewportEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  int RadioItemAt(int col, int row, const QPoint& pos) const;

 public:
  // Picks the radio button of a cell under the point; false when none was picked.
  bool ClickRadioAt(int col, int row, const QPoint& pos);

 private:
  // Printing (ProGridPrint.cpp).
  bool printing_ = false;
  int printPageCount_ = 0;
  std::vector<TGridItem> hiddenRows_;  // sorted by Idx
  // Hides the given real rows (ascending, each shown now) in one pass over the rows.
  void HideShownRows(const std::vector<int>& realRows, bool byProgram);
  // HideRows and HideRowList for the program (`byProgram`) or for a node or the filter.
  void HideRealRange(int fromReal, int toReal, bool byProgram);
  void HideRealList(const std::vector<int>& realRows, bool byProgram);
  // Shows the hidden rows from .. to that `shows` accepts (all when empty); those the program hid
  // only when `byProgramToo`.
  void ShowRealRange(int fromReal, int toReal, bool byProgramToo, const std::function<bool(int)>& shows = {});
  // The real rows the program hid, ascending.
  std::vector<int> ProgramHiddenRows() const;
  // The rows the program hid, by their records, and those records hidden by the program again
  // wherever they stand: for the changes that show every row and insert or remove others.
  std::vector<quint64> ProgramHiddenRecords();
  void HideProgramRecords(const std::vector<quint64>& ids);
  // A column as the grid keeps it: the marks that belong to the column, which go wherever the
  // column goes (moved, inserted before, taken out) with nothing to carry them.
  struct ColumnRecord {
    int id = 0;              // a lasting name (from 1); a sub-header names its column by it
    bool picked = false;     // the disjunct column pick
    bool visible = true;
    int subGroupMade = 0;    // when its sub-grouping was made (0: not sub-grouped)
    int subGroupTitle = 0;   // the column whose cells hold its sub-headers' titles
    bool groupTitles = false;  // its cells hold the group headers' titles while grouped
    int firstIndex = 0;        // its index when the column order was last reset
  };
  mutable std::vector<ColumnRecord> columns_;
  mutable int lastColumnId_ = 0;
  int subGroupsMade_ = 0;
  // The record of a column (made on first use); the column of a record's id, -1 when gone.
  ColumnRecord& ColumnAt(int col) const;
  int ColumnOf(int id) const;
  ColumnRecord NewColumn() const { return ColumnRecord{++lastColumnId_}; }
  quint64 lastRowId_ = 0;
  // The record of a real row, shown or hidden; null past the rows.
  RowCells* RowRecordAt(int realRow);
  // Ties each control placed in a cell to its row's record and its column's id (once placed, or
  // when the program moved it); called before rows or columns change their places.
  void AdoptCellControls();
  // Writes back each control's cell from its records; a control whose row or column is gone goes.
  void ResolveCellControls();
  std::vector<int> ignoredColumns_;
  int hiddenColCount_ = 0;
  bool fixedRowAlways_ = false;
  bool fixedColAlways_ = false;
  int askedFixedRows_ = 1, askedFixedCols_ = 1;
  // The row count setter; with `keepFooterLast` a floating footer row moves to the new last row.
  void ApplyRowCount(int count, bool keepFooterLast);
  // The column count setter, columns dropped at the end already taken out.
  void ApplyColCount(int count);
  // Takes the columns col .. col + count - 1 out of the cells, the column records and what
  // names them (group titles, sub-groupings, ColumnNames), then sets the count.
  void TakeOutColumns(int col, int count);
  bool FooterRowShown() const { return FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow; }
  TColor fixedColor_ = clBtnFace;
  // The grid's own normal fixed-look colours (From, To, MirrorFrom, MirrorTo); clNone: the
  // painter's default (white to the fixed colour, no mirror).
  TColor fixedLook_[4] = {clNone, clNone, clNone, clNone};
  void SetFixedLookColors(TColor from, TColor to, TColor mirrorFrom, TColor mirrorTo);
  TGridLook look_ = glXP;
  bool stretching_ = false;
  bool mayStretch_ = true;
  bool autoSize_ = false;
  bool firstShown_ = false;
  TScrollStyle scrollBars_ = ssBoth;
  bool syncingScroll_ = false;
  TProInplaceEdit* editor_ = nullptr;
  TEditorType editorType_ = edNormal;
  bool editingActive_ = false;
  bool validating_ = false;
  bool ending_ = false;
  bool editorWrites_ = false;  // the open editor writes its own cell (a control's value, a measure)
  // The cells the open edit covers: its cell, or the merged area it is the base of.
  QRect EditedArea() const;
  QString savedCellText_;
  int notedCol_ = -1, notedRow_ = -1;
  QString notedText_;
  QString shownEditText_;  // the text the default editor opened with
  int zoom_ = 0;
  bool suppressClickSort_ = false;
  QPoint pressCell_{-1, -1};
  bool glyphPress_ = false;  // the left press opened or closed a node by its glyph
  bool forwardingKey_ = false;
  friend class TFooterPanel;
  TFooterPanel* footerPanel_ = nullptr;
  TSearchPanel* searchPanel_ = nullptr;
  void CreatePanels();
  // Widths and heights when a user sizing began, for sizing all columns or rows alike.
  std::vector<int> sizeStartWidths_, sizeStartHeights_;
  void NoteSizingStart();
  void UserColumnSized(int col);
  void UserRowSized(int row);
  bool autoThemeAdapt_ = false;
  THTMLPictureCache imageCache_;
  THTMLHintWindow* hintWindow_ = nullptr;
  QPoint hintCell_{-1, -1};
  void ShowCellHint(const QPoint& cell, const QPoint& globalPos);
  class TBalloonWindow* balloon_ = nullptr;
  QPoint balloonCell_{-1, -1};
  friend class TBalloonWindow;
  TColor scrollColor_ = clNone;
  int scrollWidth_ = 0;
  TScrollBarAlways scrollBarAlways_ = saNone;
  bool scrollSynch_ = false;
  bool flatScrollActive_ = false;
  bool scrollHintShown_ = false;
  QString scrollHintText_;
  class QTimer* dragScrollTimer_ = nullptr;
  int dragScrollDirs_ = 0;
  void ScrollThumbMoved(Qt::Orientation bar, int value);
  void ScrollThumbReleased();
  void ConnectScrollHints();
  void changeEvent(QEvent* event) override;
  // The rows carry their places in the unsorted order; rows inserted or removed make it unknown
  // until the next sort takes the rows as they stand.
  bool unsortedKnown_ = false;
  mutable TIntList unsortedView_;  // what UnsortedRowOrder last read off the rows
  int sortSign_ = 1;
  class SortKeys* sortKeys_ = nullptr;  // the keys of the rows a running sort compares
  int sortCompares_ = 0, sortSwaps_ = 0, sortTime_ = 0;
  int fixedFooters_ = 0, fixedRightCols_ = 0;
  int redrawLock_ = 0;
  int filterFixedRows_ = 0;
  // The filter's conditions taken apart once while it runs over the rows.
  std::vector<TFilterCondition> preparedFilter_;
  // Ends a pending edit with its text: ValidateCell's steps, for a wide editor without the cell
  // checker and the undo log.
  bool ValidateEdit(const QString& newText, bool wide);
  // A data row (not a group's header or summary) that the filter leaves out.
  bool FailsFilter(int row) const;
  // With the filter on, hides the display rows from .. to - 1 that it leaves out: rows a node
  // opened or a group expanded stay filtered.
  void HideFilteredRows(int from, int to);
  // Takes the filter's conditions apart for one run over the rows (preparedFilter_), unless a
  // run is preparing them already; the returned guard forgets them at the run's end.
  struct PreparedFilterRun {
    std::vector<TFilterCondition>* prepared = nullptr;
    ~PreparedFilterRun() {
      if (prepared) prepared->clear();
    }
  };
  PreparedFilterRun PrepareFilter();
  // Every row shown and every node open, the filter aside: grouping and ungrouping rebuild the
  // rows from all of them. The regrouping functions filter again when they end.
  void ShowEveryRow();
  // Row i of the grid becomes old row source[i], or a new empty row where source[i] is -1; old
  // rows not named go with their controls. One pass, for a grid with no row hidden.
  void RebuildRows(const std::vector<int>& source);
  // A row's group value while grouped: the title of the group header above it. Rows come in
  // order within a filter run, so the row before's answer is kept for the next.
  QString GroupValueOf(int row) const;
  bool IsGroupHeader(int row) const;
  mutable std::pair<int, QString> groupValueAt_{-1, QString()};
  // The column the group headers hold their titles in (1 when not grouped).
  int GroupTitleCol() const;
  // Before columns are taken out: the group titles among them move to the column beside them.
  void MoveGroupTitlesOutOf(int col, int count);
  // The sub-grouped columns, in the order their sub-groupings were made.
  std::vector<int> SubGroupedColumns() const;
  // The ids of the columns in their order, and the sub-headers' column indexes made to follow
  // the columns after a change (given the ids before it).
  std::vector<int> ColumnIds() const;
  void SubHeadersFollowColumns(const std::vector<int>& idsBefore);
  // What the program names a column by its index (the sort column and the shown sort index,
  // the unsortable and the merged columns, the filter's items, the footer's preview column, the
  // stretched column, the search bar's column) and the sub-headers, noted by the columns' ids
  // before columns move, come or go, and written back from where those columns stand then. A
  // column taken out takes its filter items, sort index entries and list entries along; the sort
  // column becomes -1, the footer previews column 0, the last column stretches and the search
  // bar searches every column.
  struct ColumnNames {
    std::vector<int> idsBefore;
    int sortColumn = 0;
    std::vector<int> sortIndexes, unsortable, merged, filters;  // 0: names no column
    int footerColumn = 0, stretchColumn = 0, searchColumn = 0;
  };
  ColumnNames NoteColumnNames() const;
  void FollowColumnNames(const ColumnNames& names);
  int SubGroupTitleCol(int col) const;
  QString groupedFooter_;
  bool grouping_ = false;
  void SortRows(int first, int last, const std::function<int(int, int)>& compare);
  void SortRowsByKeys(int first, int last, const std::function<int(int, int)>& compare);
  void ApplyRowOrder(int first, const std::vector<int>& order);
  // The rows first..last in the order a sort puts them, nothing moved yet: merge-sorted by
  // `compare` (with the keys of those rows read once), sorted on a column as QuickSortRows sorts,
  // or by their places in the unsorted order.
  std::vector<int> MergeSortedOrder(int first, int last, const std::function<int(int, int)>& compare);
  std::vector<int> KeyedSortedOrder(int first, int last, const std::function<int(int, int)>& compare);
  // `read`: the column's keys for those rows, read beforehand.
  std::vector<int> ColumnSortedOrder(int col, int first, int last, std::shared_ptr<SortRowKeys> read = nullptr);
  std::vector<int> UnsortedPlaceOrder(int first, int last);
  // The rows of the groups (first, last; in order) each put in the order `orderOf` (the group's
  // index, first, last) gives, all moved at once.
  void SortInnerGroups(const std::vector<std::pair<int, int>>& groups,
                       const std::function<std::vector<int>(size_t, int, int)>& orderOf);
  void RunSortFrame(const std::function<void()>& sort, bool fireRowUpdate);
  // A program's call that reorders rows on its own (outside a sort frame, which does this itself).
  // `exchangedA` and `exchangedB`: the two rows it exchanges, where the current cell's book is looked for.
  void ReorderRowsByCall(const std::function<void()>& reorder, int exchangedA = -1, int exchangedB = -1);
  bool filterActive_ = false;
  int nodeCount_ = 0;
  int groupedColumn_ = -1;
  int groupedWidth_ = 0;
  QString groupedHeader_;
  QString findText_;
  TFindFlags findFlags_ = 0;
  FindHighlights highlight_;
  // The markup that draws `shown`, the text cell (col, row) shows, with the highlight's marks;
  // null where the highlight does not cover the cell or nothing in it matches.
  QString HighlightMarkup(int col, int row, const QString& shown) const;
  // Whether a highlight covers the cell, given as its base cell.
  bool HighlightCovers(const FindHighlight& h, int col, int row) const;
  // The lasting names the cells outside the data area carry.
  std::unordered_set<quint64> FixedCellNames() const;
  // The search bar finds what the screen shows: no masked cell (the program's own finds read its data).
  bool findingShown_ = false;
  void FindShownCell(const QPoint& start, const QString& text, TFindFlags flags);
  QString lastSearchText_;
  QPoint findPos_{-1, -1};
  void HideControl();
  void WatchControl(QWidget* w);
  // An editor control made on its first use and watched from then on.
  template <class Made, class Slot>
  Slot* MadeOnce(Slot*& slot) {
    if (!slot) {
      slot = new Made(this);
      WatchControl(slot);
    }
    return slot;
  }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;
  // The grid's watch on an in-place link control: Tab stays with it under goTabs, and each
  // key-down goes through the link's key protocol.
  bool EditorLinkWindowHook(QObject* watched, QEvent* event);
  bool ShowLinkEditor(int col, int row);
  void PostPendingKey(QWidget* control);
  TPSGDropTarget* DropTarget();
  void StartOleDrag();
  std::unique_ptr<TPSGDropTarget> dropTarget_;
  QWidget* dropArrow_ = nullptr;
  int dragTicks_ = 0;
  bool oleDragArmed_ = false, oleColumnDrag_ = false, oleDragging_ = false;
  QPoint oleDragPress_;
  QRect oleDragRect_, lastSelfDrop_;
  int typingWidth_ = 0;
  int pasteWritten_ = 0;  // cells the last PasteTextAt wrote
  QString CopyCellText(int col, int row) const;
  QString QuoteForClipboard(QString text) const;
  int MarkedRowIndex(int row) const;
  bool AllowPastedCell(int col, int row, QString& value);
  void SmartFill(int count);
  QWidget* activeControl_ = nullptr;
  // How an opening editor takes the focus (the composing reason while a composition opens it).
  Qt::FocusReason editorFocusReason_ = Qt::OtherFocusReason;
  QString controlOpenText_;
  TPsgSpinEdit* spin_ = nullptr;
  int groupedMergePlace_ = -1;  // the grouped column's place in MergeColumns (-1: not listed)
  TPsgEditBtn* editBtn_ = nullptr;
  TPsgEditBtn* uniEditBtn_ = nullptr;
  TPsgUnitEditBtn* unitEdit_ = nullptr;
  TProDateTimePicker* picker_ = nullptr;
  QComboBox* combo_ = nullptr;
  TGridUniMemo* memo_ = nullptr;
  TGridUniEdit* uniEdit_ = nullptr;
  TProRichEdit* rich_ = nullptr;
  TProRichEdit* richMeasurer_ = nullptr;
  bool comboForced_ = false;
  QAbstractButton* checkControl_ = nullptr;
  QAbstractButton* buttonControl_ = nullptr;
  TControlEdit* controlEdit_ = nullptr;  // a form control's edit box
  QString formControlId_;
  QString formControlType_;
  quint64 formControlCellId_ = 0;  // the lasting name of the control's cell, which rows may move
  TControlCombo* controlCombo_ = nullptr;
  QWidget* FormControlEditor() const;
  QPoint formControlCell_{-1, -1};
  // Disjunct selections and row marks, indexed by display row.
  mutable std::vector<int> selectedRows_;  // what SelectedRows last read off the rows
  // The row record a disjunct pick index names (a real row with RowSelectPersistent, hidden or
  // shown, else a display row); nullptr when none.
  RowCells* PickedRecord(int mark) const;
  // The picked cells are kept with their rows; this is what DisjunctCells last read off them.
  mutable std::vector<QPoint> disjunctCells_;
  int cellPicks_ = 0;
  // Every cell pick dropped, shown rows and hidden alike (repainting what showed).
  void DropCellPicks();
  void PickCell(const QPoint& cell);
  // The one row check box graphic column 0 shows with HotmailRowSelect.
  mutable TCellGraphic rowCheckGraphic_;
  void RowCheckPress(int row);
  void PickDisjunctCell(const QPoint& cell, Qt::KeyboardModifiers mods);
  QPixmap rowIndicator_;
  // A header list that reports each change to the grid.
  class THeaderList : public TWideStrings {
   public:
    std::function<void()> OnChange;

   protected:
    void Changed() override {
      if (OnChange) OnChange();
    }
  };
  THeaderList columnHeaders_, rowHeaders_;
  QPoint fixedPressed_{-1, -1};
  int fixedRowHeight_ = 21;
  bool selectionHidden_ = false;
  QRect hiddenSelection_;
  std::vector<int> notedWidths_;
  int notedGridWidth_ = 0;
  std::vector<int> scaledWidths_;  // the widths the last scaling set
  bool DisjunctSelectedCell(int col, int row) const;
  // The index the disjunct row selection keeps a display row under: its real index with
  // RowSelectPersistent, else the display row itself.
  int RowSelectIndex(int displayRow) const;
  // The grid moved the current cell itself: the selection goes along, as after a click there,
  // so that a release, a removal or a clearing acts on the row the user sees current.
  void FollowCurrentCell(int col, int row);
  // The current cell and the selection's anchor named by their row records and column ids at the
  // entry of an operation that inserts, removes, hides, shows, sorts, groups or moves rows or
  // columns, and put back on those records' new places at its end (ProGridCurrentCell.cpp).
  // Operations nest: only the outermost one notes and puts back.
  class CurrentCellKeeper;
  friend class CurrentCellKeeper;
  // A merged area stands on the rows it was made on, in their order. Rows moved apart under it
  // (sorted, moved, refiled, inserted or removed inside it, hidden or shown in part) split it, each
  // cell keeping its own text; an area whose rows moved together goes with them. Run as the
  // outermost operation that changes the rows or columns ends: as its keeper ends, not at its
  // Restore, after which the rows it showed for its length (those the filter leaves out, given
  // back while grouping or ungrouping) are hidden again.
  void SplitAreasMovedApart(int onlyCol = -1);  // onlyCol: the areas in that column alone
  // Opened first by every member that works out what it writes from what the cells hold (equal
  // cells merged, the clipboard filled or cut, a fill, the rows reordered) or writes the cells
  // out (a file, a stream, the clipboard, a drag, a printer, another grid): an edit open over the
  // cells it reads is stored before they are read, so the member starts from what was typed and
  // never writes a text worked out from the old one over it.
  class EditStoredFirst {
   public:
    explicit EditStoredFirst(TProStringGrid& grid, const QRect& read = QRect(0, 0, kWholeGrid, kWholeGrid)) {
      grid.CellsWillChange(read);
    }
    // The members that write cells out are const to their callers; what the user typed belongs in
    // the grid before any of them reads it all the same.
    explicit EditStoredFirst(const TProStringGrid& grid, const QRect& read = QRect(0, 0, kWholeGrid, kWholeGrid))
        : EditStoredFirst(const_cast<TProStringGrid&>(grid), read) {}
    static constexpr int kWholeGrid = 1 << 28;
  };
  // A book whose own value in a sub-grouped column is not its sub-header's goes under the
  // sub-header of that value in its group (one made for it when there is none); a sub-header
  // left with no book goes.
  void RegroupSubGroupedValues();
  void MoveIntoSubGroup(int col, int book, int header, const QString& value);
  // The sub-header of `col` a shown row stands under, -1 for none.
  int SubHeaderOf(int col, int row) const;
  void StyleSubHeader(int col, int row);
  std::vector<quint64> restoredRows_;  // the rows the undo log wrote in its step
  int keepingCurrentCell_ = 0;
  int keepersAlive_ = 0;  // the operations changing the rows not yet over, restored or not
  // The lasting id of a real row's record, given on first use; 0 past the rows.
  quint64 RowRecordId(int realRow);
  // Where a row record stands now: shown at a display row, hidden (`row` then the nearest row
  // shown above it, -1 when none), or gone from the grid (`row` -1).
  struct RecordPlace {
    int row = -1;
    bool shown = false, hidden = false;
  };
  // `hint`: the display row it is looked for at first.
  RecordPlace PlaceOfRow(quint64 id, int hint = -1) const;
  // A group's header or summary row (display row), or the row a disjunct mark names: no book of
  // its own, so it is never picked, blanked or removed alone; it goes with its group.
  bool IsGroupRow(int row) const;
  bool MarksGroupRow(int mark) const;
  // The first row at or after `row` that is not a group row: where pasted lines go.
  int BookRowFrom(int row) const;
  bool IsControlCell(int col, int row) const;
  bool FireKeyDown(int& key, Qt::KeyboardModifiers shift);
  bool IsTabStop(int col, int row) const;
  void LeaveGridByTab();
  bool ScrollOnlyKey(int key);
  void ClipboardKey(int which);
  void InsertRowByKey();
  void DeleteRowByKey();
  bool AppendOnDown();
  bool GridKeyDown(QKeyEvent* e);
  void GridKeyMoved(QKeyEvent* e);
  void KeyDownWrapped(QKeyEvent* e);
  void SelectionAboutToChange(const QRect& cells) override;
  int keySelecting_ = 0;  // depth of the key handling, whose selection changes are announced
  bool inKeyWrap_ = false;
  bool focusNextPrevChild(bool next) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void SetHoverCell(const QPoint& cell);
  QString AnchorAt(int col, int row, const QPoint& pos) const;
  void ShowSizingHint(const QString& text, int col, int row);
  bool SizingRefused(const QPoint& pos);
  void SizingEnded();
  void EnsureArrows();
  void HideArrows();
  void ShowColumnArrows(int target);
  bool StartRowMove(const QPoint& pos);
  void RowMoveTo(const QPoint& pos);
  bool EndRowMove();
  void StartGridTimer();
  bool StartPan(const QPoint& pos);
  void EndPan();
  void PanTick();
  QPoint hoverCell_{-1, -1};
  // The left button went down on the hovered fixed cell: it shows the pressed colours.
  bool hoverPressed_ = false;
  QString lastAnchor_, sizingHint_;
  int sizingCol_ = -1, sizingRow_ = -1;
  std::vector<TArrowWindow*> arrows_;
  TPopupButton* dragButton_ = nullptr;
  bool columnDropAllowed_ = true;
  int columnMoveFrom_ = -1;
  bool columnMoveAsked_ = false;
  struct RowMove {
    bool armed = false, moving = false, allowed = true;
    int from = -1, target = -1;
    QPoint start;
  } rowMove_;
  int gridTimer_ = 0, ticks_ = 0, lookupTicks_ = 0;
  QString lookupText_;
  bool blinkOn_ = false;
  int blinkRepaints_ = 0;
  TVAlignment vAlignment_ = vtaTop;
  int panTimer_ = 0;
  QPoint panOrigin_;
  bool integralHeight_ = false;
  bool sizeWithForm_ = false;
  QSize formSize_;
  bool MousePressFront(QMouseEvent* e);
  void RightPress(const QPoint& cell, bool ctrl);
  void MouseReleaseInner(QMouseEvent* e);
  // `picks`: the press selected something, which the release may pick.
  void MouseReleaseBack(QMouseEvent* e, const QPoint& pressCell, bool picks);
  bool DoubleClickFront(const QPoint& cell);
  bool FixedCellPress(QMouseEvent* e, const QPoint& cell);
  bool PreciseCheckMiss(const QPoint& cell, const QPoint& pos) const;
  QLineEdit* fixedEdit_ = nullptr;
  QRect pressSelection_;
  int pendingDeselect_ = -1, pendingColDeselect_ = -1;
  bool selectBypass_ = false;
  bool advancingMark_ = false;
  bool editingSwitchedOff_ = false, editingAdded_ = false;
  void FollowCellEditing(int col, int row);
  QPoint advanceOrigin_{-1, -1};
  bool selectionRectangle_ = false, selectionResizer_ = false, resizingSelection_ = false;
  QRect selectionBeforeResize_, framedSelection_;
  void DrawSelectionFrame(QPainter& p, int col, int row, const QRect& rect);
  bool SelectionResizePress(const QPoint& pos);
  bool SelectionResizeMove(const QPoint& pos);
  bool SelectionResizeRelease();
  void Paint(QPainter& p) override;
  void DrawPanMarker(QPainter& p);
  void InvalidatePanMarker();
  QCursor gridCursor_;
  void RestoreGridCursor();
  void DrawAlwaysVisibleButtons(QPainter& p, int col, int row, QRect& r);
  void DrawFixedButtonEdge(QPainter& p, int col, int row, const QRect& rect);
  void DrawFixedLookEdges(QPainter& p, int col, int row, const QRect& rect);
  bool DrawListViewHeader(QPainter& p, int col, int row, const QRect& rect);
  bool IsActiveHeaderCell(int col, int row) const;
  bool IsSortHeaderCell(int col, int row) const;
  bool PressFixedButton(const QPoint& cell, const QPoint& pos);
  bool OnFixedDropDownButton(const QPoint& cell, const QPoint& pos) const;
  bool FixedDropDownPress(const QPoint& cell, const QPoint& pos);
  void DrawFixedDropDown(QPainter& p, int col, int row, QRect& r);
  bool fixedDropPressed_ = false, fixedMenuShowing_ = false;
  void ReleaseFixedButton();
  bool ShowAnchorHint(const QPoint& cell, const QPoint& pos, const QPoint& globalPos);
};

// The row colour setters' clNone: the data cells of the row lose their own settings.
void ResetRowCellSettings(TProStringGrid& grid, int row);

}  // namespace stringgrid
