#pragma once
// The grid's option objects: interaction settings (mouse, navigation, sizing while typing,
// drag and drop, balloons, filter) and appearance settings (control look, background, bands,
// modified marks, progress bars, HTML and print settings). Assign copies fields without
// running setters, as the grid's persistence expects.
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "stringgrid/ProColors.h"
#include "stringgrid/ProGraphic.h"

namespace stringgrid {

enum TGridFixedCellEdit { fceNone, fceDblClick, fceLeftClick, fceRightClick };
enum TWheelAction { waMoveSelection, waScroll };
enum TAdvanceDirection { adLeftRight, adTopBottom };
enum TInsertPosition { pInsertBefore, pInsertAfter };
enum THomeEndAction { heFirstLastColumn, heFirstLastRow };

struct TMouseActions {
  bool AutoSizeColOnDblClick = true;
  TGridFixedCellEdit FixedRowsEdit = fceNone, FixedColsEdit = fceNone;
  int WheelIncrement = 0;
  TWheelAction WheelAction = waMoveSelection;
  bool AllColumnSize = false, AllRowSize = false, AllSelect = false, CaretPositioning = false,
       CheckAllCheck = false, ColSelect = false, DirectComboClose = false, DirectComboDrop = false,
       DirectDateClose = false, DirectDateDrop = false, DirectEdit = false,
       DisjunctRowSelect = false, DisjunctColSelect = false, DisjunctCellSelect = false,
       EditOnDblClickOnly = false, HotmailRowSelect = false, MoveRowOnNodeClick = false,
       NoAutoRangeScroll = false, NodeAllExpandContract = false, NoScrollOnPartialRow = false,
       PreciseCheckBoxCheck = false, RangeSelectAndEdit = false, RowSelect = false,
       RowSelectPersistent = false, SelectOnRightClick = false, SizeFixedCol = false,
       SizeFixedRow = false;
  void Assign(const TMouseActions& o);
};

struct TNavigation {
  bool AllowCtrlEnter = true, AllowClipboardRowGrow = true, AllowClipboardColGrow = true,
       CopyHTMLTagsToClipboard = true, CursorWalkAlwaysEdit = true, EditSelectAll = true,
       LeftRightRowSelect = true, SkipFixedCells = true;
  TAdvanceDirection AdvanceDirection = adLeftRight, TabAdvanceDirection = adLeftRight;
  TInsertPosition InsertPosition = pInsertBefore;
  THomeEndAction HomeEndKey = heFirstLastColumn;
  bool AllowInsertRow = false, AllowDeleteRow = false, AlwaysEdit = false, AdvanceOnEnter = false,
       AdvanceInsert = false, AutoGotoWhenSorted = false, AutoGotoIncremental = false,
       AutoComboDropSize = false, AllowClipboardShortCuts = false, AllowSmartClipboard = false,
       AllowRTFClipboard = false, AllowFmtClipboard = false, AllowClipboardAlways = false,
       AdvanceAuto = false, AppendOnArrowDown = false, CursorWalkEditor = false,
       KeepScrollOnSort = false, MoveScrollOnly = false,
       ImproveMaskSel = false, KeepHorizScroll = false, LineFeedOnEnter = false,
       TabToNextAtEnd = false;
  // A sort takes the current row, the selection and the picked rows (DisjunctRowSelect) along
  // with their books. Off, all three stay on their display rows while other books sort under
  // them: a program that offers RemoveSelectedRows or ClearSelection after a header click
  // should switch this on, or those act on rows nobody picked.
  bool MoveRowOnSort = false;
  // The keypad's point types the locale's decimal separator.
  bool ExcelStyleDecimalSeparator = false;
  void Assign(const TNavigation& o);
};

struct TSizeWhileTyping : TPersistent {
  bool Height = false;
  bool Width = false;
  // It has no copy of its own: any source is refused with an error.
  void Assign(const TPersistent* source) override;
};

struct TDragDropSettings {
  bool OleDropTarget = false, OleDropSource = false, OleAcceptText = true, OleAcceptFiles = true,
       OleAcceptURLs = true, OleDropRTF = false, OleEntireRows = false, OleInsertRows = false,
       OleRemoveRows = false, OleCopyAlways = false, OleColumnDragDrop = false, ShowCells = true;
  // Stores, then the grid takes its view as a drop target (or gives it up) through the hook.
  void SetOleDropTarget(bool on);
  // Stores, and lets rich text be offered to drop targets.
  void SetOleDropRTF(bool on);
  // The twelve options, field to field: a copy neither registers nor revokes the drop target.
  void Assign(const TDragDropSettings& o);
  std::function<void(bool)> OnDropTargetChange;
};

struct TDragScrollDelays {
  int InitialDelay = 1000, RepeatDelay = 250;
  void Assign(const TDragScrollDelays& o);
};
struct TDragScrollMargins {
  int TopMargin = 50, BottomMargin = 50, LeftMargin = 50, RightMargin = 50;
  void Assign(const TDragScrollMargins& o);
};
// Scrolling while something is dragged near the grid's edges: Delays in milliseconds, Margins
// in pixels from each edge.
struct TDragScrollOptions {
  bool Active = false;
  TDragScrollDelays Delays;
  TDragScrollMargins Margins;
  void Assign(const TDragScrollOptions& o);
};

struct TBalloonSettings {
  TColor TextColor = clNone, BackgroundColor = clNone;
  int InitialDelay = -1, AutoHideDelay = -1, ReshowDelay = -1;
  unsigned char Transparency = 0;
  bool Enable = false;
  std::function<void()> OnEnableChange;
  void SetEnable(bool on) {
    Enable = on;
    if (OnEnableChange) OnEnableChange();
  }
  void Assign(const TBalloonSettings& o);
};

enum TFilterCells { fcVirtual, fcNormal, fcStripHTML, fcCalculated };
enum TFilterOperation { foSHORT, foNONE, foAND, foXOR, foOR };
struct TFilterData {
  // The real column tested. Grouping takes its column out: the items right of it shift left with
  // their columns, and an item on the grouped column holds -1 and tests each row's group value.
  int Column = 0;
  QString Condition;
  bool CaseSensitive = true;
  TFilterCells Data = fcVirtual;
  QString Prefix, Suffix;
  TFilterOperation Operation = foSHORT;
};
using TFilter = std::vector<TFilterData>;

// A look setting that repaints its grid when it is assigned: reading it is plain (it converts to
// its value), `=` stores and tells the owner. Copying a whole settings object copies the values
// only, as the grid's persistence expects, and the copy stays bound to its own owner.
class TLookNotifier {
 public:
  std::function<void()> OnChange;
  void Changed() const {
    if (OnChange) OnChange();
  }
};

template <class T>
class TLookValue {
 public:
  TLookValue(const TLookNotifier* owner, T value) : owner_(owner), value_(std::move(value)) {}
  TLookValue(const TLookValue& o) : owner_(nullptr), value_(o.value_) {}
  // A setting copied from another (a = b = x) is set like any other.
  TLookValue& operator=(const TLookValue& o) { return *this = o.value_; }
  TLookValue& operator=(const T& value) {
    value_ = value;
    if (owner_) owner_->Changed();
    return *this;
  }
  operator const T&() const { return value_; }
  const T& Value() const { return value_; }
  // Stores without telling anyone: the owner's whole-object copy runs no setter.
  void Store(const T& value) { value_ = value; }

 private:
  const TLookNotifier* owner_;
  T value_;
};

// A picture setting: reads as the picture it holds; assigning copies it and repaints.
class TLookPicture : public QImage {
 public:
  explicit TLookPicture(const TLookNotifier* owner) : owner_(owner) {}
  TLookPicture(const TLookPicture& o) : QImage(o), owner_(nullptr) {}
  TLookPicture& operator=(const TLookPicture& o) { return *this = static_cast<const QImage&>(o); }
  TLookPicture& operator=(const QImage& image) {
    QImage::operator=(image);
    if (owner_) owner_->Changed();
    return *this;
  }
  void Store(const QImage& image) { QImage::operator=(image); }

 private:
  const TLookNotifier* owner_;
};

struct TControlLook;
// One of the four normal fixed-look colours of ControlLook: besides repainting, a colour other
// than clNone also becomes the grid's own colour of that role (clNone leaves the grid's as it is).
class TLookFixedColor : public TLookValue<TColor> {
 public:
  enum Role { From, To, MirrorFrom, MirrorTo };
  TLookFixedColor(TControlLook* look, Role role);
  TLookFixedColor(const TLookFixedColor& o) : TLookValue<TColor>(o), look_(nullptr), role_(o.role_) {}
  TLookFixedColor& operator=(const TLookFixedColor& o) { return *this = o.Value(); }
  TLookFixedColor& operator=(TColor value);

 private:
  TControlLook* look_;
  Role role_;
};

enum TControlStyle { csClassic, csFlat, csWinXP, csCorvel, csZarn, csGlyph, csTheme };
// How cell controls look. The grid listens on OnChange and repaints; the settings that only
// store (ProgressBorderColor, the always-active flags, FixedDropDownButton and the hover and
// pressed fixed-cell colours) are plain values.
struct TControlLook : TLookNotifier {
  TControlLook() = default;
  // A copy reports to nobody until someone listens.
  TControlLook(const TControlLook& o) : TLookNotifier() { CopyValues(o); }
  TControlLook& operator=(const TControlLook& o) {
    CopyValues(o);
    return *this;
  }
  TLookValue<int> CheckSize{this, 15}, RadioSize{this, 10};
  TLookPicture CheckedGlyph{this}, UnCheckedGlyph{this}, RadioOnGlyph{this}, RadioOffGlyph{this};
  TLookValue<TControlStyle> ControlStyle{this, csWinXP};
  TLookValue<TColor> Color{this, 0}, CommentColor{this, 0x0000FF};
  TColor ProgressBorderColor = 0x808080;
  TLookValue<int> ProgressMarginX{this, 2}, ProgressMarginY{this, 2};
  TLookFixedColor FixedGradientFrom{this, TLookFixedColor::From}, FixedGradientTo{this, TLookFixedColor::To},
      FixedGradientMirrorFrom{this, TLookFixedColor::MirrorFrom}, FixedGradientMirrorTo{this, TLookFixedColor::MirrorTo};
  // The grid takes a fixed-look colour (role, RGB value) here.
  std::function<void(TLookFixedColor::Role, TColor)> OnFixedColor;
  TColor FixedGradientHoverFrom = clNone, FixedGradientHoverTo = clNone, FixedGradientHoverMirrorFrom = clNone,
         FixedGradientHoverMirrorTo = clNone, FixedGradientHoverBorder = clNone,
         FixedGradientDownFrom = clNone, FixedGradientDownTo = clNone,
         FixedGradientDownMirrorFrom = clNone, FixedGradientDownMirrorTo = clNone,
         FixedGradientDownBorder = clNone;
  TLookValue<bool> DropDownAlwaysVisible{this, false}, SpinButtonsAlwaysVisible{this, false},
      FlatButton{this, false}, NoDisabledCheckRadioLook{this, false}, NoDisabledButtonLook{this, false},
      ProgressXP{this, false};
  bool CheckAlwaysActive = false, RadioAlwaysActive = false, FixedDropDownButton = false;
  // Copies the persistent values (not FlatButton, the two no-disabled-look flags, ProgressXP,
  // FixedDropDownButton) without repainting.
  void Assign(const TControlLook& o);

 private:
  void CopyValues(const TControlLook& o);
};

enum TBackGroundDisplay { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
enum TBackGroundCells { bcNormal, bcFixed, bcAll };
// The picture or gradient behind the cells; every setting repaints the grid.
struct TBackGround : TPersistent, TLookNotifier {
  TBackGround() = default;
  TBackGround(const TBackGround&) = delete;
  TBackGround& operator=(const TBackGround&) = delete;
  TLookValue<int> Top{this, 0}, Left{this, 0};
  TLookValue<TBackGroundDisplay> Display{this, bdTile};
  TLookPicture Bitmap{this};
  TLookValue<TBackGroundCells> Cells{this, bcNormal};
  TLookValue<TColor> Color{this, clWindow}, ColorTo{this, clBtnFace};
  // It has no copy of its own: any source is refused with an error.
  void Assign(const TPersistent* source) override;
};

class TBands {
 public:
  bool Active() const { return active_; }
  void SetActive(bool on);
  bool Print = false;
  TColor PrimaryColor() const { return primaryColor_; }
  void SetPrimaryColor(TColor c);
  TColor SecondaryColor() const { return secondaryColor_; }
  void SetSecondaryColor(TColor c);
  int PrimaryLength() const { return primaryLength_; }
  void SetPrimaryLength(int n);
  int SecondaryLength() const { return secondaryLength_; }
  void SetSecondaryLength(int n);
  // The period of the band pattern in rows.
  int TotalLength() const;
  // The total length is not recomputed.
  void Assign(const TBands& o);
  std::function<void()> OnChange;

 private:
  void Changed(bool repaint);
  bool active_ = false;
  TColor primaryColor_ = clInfoBk, secondaryColor_ = clWindow;
  int primaryLength_ = 1, secondaryLength_ = 1, totalLength_ = 2;
};

// The mark of rows the user changed; the grid repaints through OnChange.
class TShowModified {
 public:
  bool Enabled = false;
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  void Assign(const TShowModified& o);
  std::function<void()> OnChange;

 private:
  TColor color_ = 0x00FFFF;
};

class TGridProgressAppearance {
 public:
  TColor CompleteColor = 0x0000FF, CompleteFontColor = 0xFF0000, UnCompleteColor = clNone,
         UnCompleteFontColor = clWindowText, BorderColor = 0;
  bool ShowBorder = false, Stacked = false, ShowPercentage = true, CompletionSmooth = true,
       ShowGradient = true;
  int Steps = 11;
  TColor Level0Color = 0x00FF00, Level0ColorTo = 14811105, Level1Color = 0x00FFFF,
         Level1ColorTo = 13303807, Level2Color = 5483007, Level2ColorTo = 11064319,
         Level3Color = 0x0000FF, Level3ColorTo = 13290239;
  int Level1Perc = 70, Level2Perc = 90;
  std::function<void()> OnChange;
  // Stores and notifies only when the value differs.
  template <class T>
  void Set(T TGridProgressAppearance::*field, T value) {
    if (this->*field == value) return;
    this->*field = value;
    if (OnChange) OnChange();
  }
  void Assign(const TGridProgressAppearance& o);
};

struct THTMLSettings {
  int BorderSize = 1, CellSpacing = 0, CellPadding = 0, Width = 100;
  bool SaveColor = true, SaveFonts = true, XHTML = false, ConvertSpecialChars = false,
       AutoPreview = false, NonBreakingText = false;
  QString FooterFile, HeaderFile, TableStyle, PrefixTag, SuffixTag;
  std::vector<int> ColWidths;
  void Assign(const THTMLSettings& o);
};

enum TPrintPosition { ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter };
enum TPrintBorders {
  pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround, pbAroundVertical, pbAroundHorizontal, pbCustom
};
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TPrinterOrientation { poPortrait, poLandscape };
enum TFitToPage { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };

// How the grid prints. Margins (HeaderSize, FooterSize, LeftSize, RightSize) are tenths of a
// millimetre on paper; spacings and fixed sizes are screen pixels, scaled like the cells.
struct TPrintSettings {
  QFont Font, FixedFont, HeaderFont, FooterFont;
  bool UseDisplayFont = true;
  // Printed above the cells on the first page.
  QStringList TitleLines;
  TPrintPosition Time = ppNone, Date = ppNone, PageNr = ppNone, Title = ppNone;
  QString DateFormat = QStringLiteral("dd/mm/yyyy");
  QString PageNumSep = QStringLiteral("/");
  QString TitleText, PagePrefix, PageSuffix, JobName;
  TPrintBorders Borders = pbSingle;
  TPenStyle BorderStyle = psSolid;
  bool Centered = true;
  TPrinterOrientation Orientation = poPortrait;
  TFitToPage FitToPage = fpNever;
  int FooterSize = 0, HeaderSize = 0, LeftSize = 0, RightSize = 0, ColumnSpacing = 0, RowSpacing = 0,
      TitleSpacing = 0, PageNumberOffset = 0, MaxPagesOffset = 0, FixedWidth = 0, FixedHeight = 0;
  bool RepeatFixedRows = false, RepeatFixedCols = false, UseFixedHeight = false, UseFixedWidth = false,
       NoAutoSize = false, NoAutoSizeRow = false, PrintGraphics = false, UseDefaultOrientation = false;
  void Assign(const TPrintSettings& o);
};

}  // namespace stringgrid
