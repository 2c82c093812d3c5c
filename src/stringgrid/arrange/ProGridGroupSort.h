/*
 * Holds the options that steer how the grid draws nodes and group headers, sorts its rows and
 * searches its cells. Values kept behind setters report a change, through an OnChange callback or
 * through the grid pointer, while public fields change silently and take effect when next read.
 * TSortSettings is working state as well as configuration: a header click reads Column and
 * Direction, then writes both back, so the next click depends on the last one. TSortSettings and
 * TSearchFooter copy through Assign, which leaves the target's own link to its grid or callback in
 * place.
 */
#pragma once
// Settings of the grid's row tree, grouping, sorting and finding: the node look, the group
// header and summary looks, the sort settings with their comparison styles, and the find flags.
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>

#include "stringgrid/ProColors.h"

namespace stringgrid {

class TProStringGrid;

// The sides of a cell a border is drawn on.
enum TCellBorder : unsigned char { cbTop = 1, cbLeft = 2, cbRight = 4, cbBottom = 8 };
using TCellBorders = unsigned char;

enum TNodeType { cnFlat, cn3D, cnGlyph, cnLeaf, cnXP };

// The look of node rows; the setters of the tree look repaint the grid.
class TCellNode {
 public:
  // Writing a public field such as this one runs no OnChange, so the caller has to ask for any
  // repaint itself.
  TColor Color = 12632256;
  bool ExpandOne = false;
  TColor NodeColor = 0;
  QImage ExpandGlyph, ContractGlyph;
  TNodeType NodeType() const { return nodeType_; }
  void SetNodeType(TNodeType t);
  bool ShowTree() const { return showTree_; }
  void SetShowTree(bool on);
  bool ShowTreeFull() const { return showTreeFull_; }
  void SetShowTreeFull(bool on);
  TColor TreeColor() const { return treeColor_; }
  void SetTreeColor(TColor c);
  int NodeIndent() const { return nodeIndent_; }
  void SetNodeIndent(int n);
  void Assign(const TCellNode& o);
  std::function<void()> OnChange;

 private:
  // Shared by setters of differing value types. An equal value returns early, so setting the same
  // look twice notifies once; the field is stored before the callback, so a handler reads the new
  // value.
  template <class T>
  void Store(T& field, T value) {
    if (field == value) return;
    field = value;
    if (OnChange) OnChange();
  }
  TNodeType nodeType_ = cnXP;
  bool showTree_ = true;
  bool showTreeFull_ = true;
  TColor treeColor_ = 8421504;
  int nodeIndent_ = 12;
};

struct TGrouping {
  bool AutoSelectGroup = false;
  QString GroupCountFormat;
  TColor HeaderColor = clNone, HeaderColorTo = clNone, HeaderTextColor = clNone;
  bool HeaderUnderline = false;
  TColor HeaderLineColor = 16711680;
  int HeaderLineWidth = 2;
  bool MergeHeader = false, MergeSummary = false;
  bool ShowGroupCount = false;
  bool Summary = false;
  TColor SummaryColor = clNone, SummaryColorTo = clNone, SummaryTextColor = clNone;
  bool SummaryLine = false;
  TColor SummaryLineColor = 16711680;
  int SummaryLineWidth = 2;
  // Copies member by member: the target keeps its own value for a setting not named here, and a
  // new one is copied only once it is added.
  void Assign(const TGrouping& o) {
    GroupCountFormat = o.GroupCountFormat;
    HeaderColor = o.HeaderColor;
    HeaderColorTo = o.HeaderColorTo;
    HeaderTextColor = o.HeaderTextColor;
    HeaderUnderline = o.HeaderUnderline;
    MergeHeader = o.MergeHeader;
    MergeSummary = o.MergeSummary;
    ShowGroupCount = o.ShowGroupCount;
    SummaryColor = o.SummaryColor;
    SummaryColorTo = o.SummaryColorTo;
    SummaryTextColor = o.SummaryTextColor;
    SummaryLine = o.SummaryLine;
  }
};
// A calculation over a group's rows (column, first and last row, result).
using TGroupCalcEvent = std::function<void(TProStringGrid*, int col, int fromRow, int toRow, double& result)>;

enum TSortBlankPosition { blFirst, blLast };
enum TSortDirection { sdAscending, sdDescending };
enum TSortStyle {
  ssAutomatic, ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaCase, ssShortDateEU,
  ssShortDateUS, ssCustom, ssFinancial, ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssRaw, ssHTML,
  ssImages, ssAlphaNumeric, ssAlphaNumericNoCase, ssCheckBox, ssUnicode, ssDateTime, ssTime
};

class TSortSettings {
 public:
  explicit TSortSettings(TProStringGrid* grid = nullptr) : grid_(grid) {}
  // Copying is barred because grid_ ties the object to one grid; Assign carries the settings over
  // and leaves grid_ alone.
  TSortSettings(const TSortSettings&) = delete;
  TSortSettings& operator=(const TSortSettings&) = delete;
  bool AutoSortForGrouping = true;
  // A header click splits the merged cells of all columns before sorting and afterwards merges
  // equal neighbours again in the merge columns, since a span would no longer fit the moved rows.
  bool AutoColumnMerge = false;
  // Can be -1, after a click has restored the unsorted order; SortByColumn and SortGroups do
  // nothing for a column out of range.
  int Column = 0;
  bool Show = false;
  // Makes header clicks sort by the index list: a shift click adds the column or flips its
  // direction, a plain click flips a sole index or starts a new list.
  bool IndexShow = false;
  TColor IndexColor = 0x00FFFF;
  // Breaks ties: equal cells are decided by the columns to the right, or by the next indexes, up
  // to the first unsortable column. When off, the first comparison is final.
  bool Full = true;
  // Moves just the sort column's cells, with their unsorted places; the rows, their heights and
  // the other cells stay.
  bool SingleColumn = false;
  bool IgnoreBlanks = false;
  TSortBlankPosition BlankPos = blFirst;
  bool AutoFormat = true;
  TSortDirection Direction = sdAscending;
  QImage UpGlyph, DownGlyph, IndexUpGlyph, IndexDownGlyph;
  bool IgnoreCase = false;
  TSortDirection InitSortDirection = sdAscending;
  bool FixedCols = false;
  // Keeps column 0 in place when the grid has fixed columns: its cells are taken out before the
  // sort and put back after it, even if the sort throws.
  bool NormalCellsOnly = false;
  // Makes the click after both directions restore the unsorted order in an ungrouped grid. With
  // InitSortDirection ascending, click one sorts ascending, click two descending, click three
  // restores and sets Column to -1, and click four starts ascending again.
  bool UndoSort = false;
  bool SortOnVirtualCells = true;
  TColor HeaderColor = clNone, HeaderColorTo = clNone, HeaderMirrorColor = clNone,
         HeaderMirrorColorTo = clNone;
  // The header row whose clicks sort; it must lie inside the fixed rows.
  int Row() const { return row_; }
  // Throws EProGridError for a row at or past the fixed rows and keeps the old value; without a
  // grid there is no such check.
  void SetRow(int row);
  // Stores the sorted column's header gradient and repaints the header row.
  void SetHeaderColors(TColor from, TColor to, TColor mirrorFrom, TColor mirrorTo);
  void Assign(const TSortSettings& o);

 private:
  // Not owned, and may be null; the setters test it before use.
  TProStringGrid* grid_;
  int row_ = 0;
};

// Find flags, combined with |.
enum TFindFlag : unsigned short {
  // Each flag is one bit and together they fill all 16, so another flag needs a wider type here
  // and in TFindFlags.
  FindMatchCase = 1, FindWholeCell = 2, FindWildcards = 4, FindRowWise = 8, FindMatchStart = 16,
  FindCurrentRowOnly = 32, FindCurrentColOnly = 64, FindFixedCells = 128, FindGotoCell = 256,
  FindIgnoreTags = 512, FindBackward = 1024, FindHiddenCols = 2048, FindSearchColumn = 4096,
  FindGivenRow = 8192, FindInSelection = 16384, FindHiddenRows = 32768
};
using TFindFlags = unsigned short;
enum TSearchAction { saFindFirst, saFindPrevious, saFindNext };

// The search bar's settings; every change runs OnChange (the grid applies them to its bar).
class TSearchFooter {
 public:
  // This field and the three below are plain: writing them does not run OnChange.
  bool AutoSearch = true;
  bool SearchActiveColumnOnly = false;
  bool SearchMatchStart = false;
  int SearchColumn = -1;
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { if (on != visible_) { visible_ = on; Changed(); } }
  TColor Color() const { return color_; }
  // Notifies even when the colour is unchanged, unlike SetVisible, so a handler that calls it
  // would re-enter itself.
  void SetColor(TColor c) { color_ = c; Changed(); }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor c) { colorTo_ = c; Changed(); }
  bool ShowFindNext() const { return showFindNext_; }
  void SetShowFindNext(bool on) { if (on != showFindNext_) { showFindNext_ = on; Changed(); } }
  bool ShowFindPrev() const { return showFindPrev_; }
  void SetShowFindPrev(bool on) { if (on != showFindPrev_) { showFindPrev_ = on; Changed(); } }
  bool ShowMatchCase() const { return showMatchCase_; }
  void SetShowMatchCase(bool on) { if (on != showMatchCase_) { showMatchCase_ = on; Changed(); } }
  bool ShowHighLight() const { return showHighLight_; }
  void SetShowHighLight(bool on) { if (on != showHighLight_) { showHighLight_ = on; Changed(); } }
  bool ShowClose() const { return showClose_; }
  void SetShowClose(bool on) { showClose_ = on; Changed(); }
  QString FindNextCaption() const { return findNextCaption_; }
  void SetFindNextCaption(const QString& t) { findNextCaption_ = t; Changed(); }
  QString FindPrevCaption() const { return findPrevCaption_; }
  void SetFindPrevCaption(const QString& t) { findPrevCaption_ = t; Changed(); }
  QString MatchCaseCaption() const { return matchCaseCaption_; }
  void SetMatchCaseCaption(const QString& t) { matchCaseCaption_ = t; Changed(); }
  QString HighLightCaption() const { return highLightCaption_; }
  void SetHighLightCaption(const QString& t) { highLightCaption_ = t; Changed(); }
  QString HintClose() const { return hintClose_; }
  void SetHintClose(const QString& t) { hintClose_ = t; Changed(); }
  QString HintFindNext() const { return hintFindNext_; }
  void SetHintFindNext(const QString& t) { hintFindNext_ = t; Changed(); }
  QString HintFindPrev() const { return hintFindPrev_; }
  void SetHintFindPrev(const QString& t) { hintFindPrev_ = t; Changed(); }
  QString HintHighlight() const { return hintHighlight_; }
  void SetHintHighlight(const QString& t) { hintHighlight_ = t; Changed(); }
  QFont Font() const { return font_; }
  void SetFont(const QFont& f) { font_ = f; Changed(); }
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool on) { autoThemeAdapt_ = on; Changed(); }
  // Copies every setting but AutoSearch, without notifying.
  void Assign(const TSearchFooter& o) {
    const bool auto_ = AutoSearch;
    // The whole-object copy below also overwrites OnChange; without this saved callback, later
    // changes here would be reported to the other object's listener.
    const auto change = OnChange;
    *this = o;
    AutoSearch = auto_;
    OnChange = change;
  }
  std::function<void()> OnChange;

 private:
  // The test matters because calling an empty std::function throws.
  void Changed() { if (OnChange) OnChange(); }
  bool visible_ = false;
  TColor color_ = 16777215, colorTo_ = clBtnFace;
  bool showFindNext_ = true, showFindPrev_ = true, showMatchCase_ = true, showHighLight_ = true,
       showClose_ = true, autoThemeAdapt_ = false;
  QString findNextCaption_ = QStringLiteral("Find &next"), findPrevCaption_ = QStringLiteral("Find &previous"),
          matchCaseCaption_ = QStringLiteral("Match case"), highLightCaption_ = QStringLiteral("Highlight"),
          hintClose_ = QStringLiteral("Close"), hintFindNext_ = QStringLiteral("Find next occurence"),
          hintFindPrev_ = QStringLiteral("Find previous occurence"),
          hintHighlight_ = QStringLiteral("Highlight occurences");
  QFont font_;
};

}  // namespace stringgrid
