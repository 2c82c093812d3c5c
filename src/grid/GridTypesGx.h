#pragma once
// Enumerations and small value types shared by the grid's units.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <stdexcept>

namespace grid {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TSortMarkerGx { smNoneGx, smDownGx, smUpGx };
enum TTextOrientationGx { tohHorizontal, tohVertical };
enum TColumnButtonStyleGx { cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown };
// Whether typing in a column goes through the input method: the closed and alphanumeric modes
// take keys as they are, the others let the input method compose.
enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
                imSHanguel, imHanguel };
inline bool ImeModeComposes(TImeMode mode) {
  return mode != imDisable && mode != imClose && mode != imSAlpha && mode != imAlpha;
}
// Typed text that writes a character: its first character is printable, taken whole when it lies
// beyond the basic plane (a surrogate pair, as 𠮷).
inline bool TypesPrintable(const QString& typed) {
  if (typed.isEmpty()) return false;
  const QChar first = typed.at(0);
  if (first.isHighSurrogate() && typed.size() > 1 && typed.at(1).isLowSurrogate())
    return QChar::isPrint(QChar::surrogateToUcs4(first, typed.at(1)));
  return first.isPrint();
}

// Draw state of a cell.
enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = int;

enum TDBGridOption {
  dgEditing = 1 << 0,
  dgAlwaysShowEditor = 1 << 1,
  dgTitles = 1 << 2,
  dgIndicator = 1 << 3,
  dgColumnResize = 1 << 4,
  dgColLines = 1 << 5,
  dgRowLines = 1 << 6,
  dgTabs = 1 << 7,
  dgRowSelect = 1 << 8,
  dgAlwaysShowSelection = 1 << 9,
  dgConfirmDelete = 1 << 10,
  dgCancelOnExit = 1 << 11,
  dgMultiSelect = 1 << 12,
};
using TDBGridOptions = unsigned;

enum TDBGridGxOption {
  dghFixed3D = 1u << 0,
  dghFrozen3D = 1u << 1,
  dghFooter3D = 1u << 2,
  dghData3D = 1u << 3,
  dghResizeWholeRightPart = 1u << 4,
  dghHighlightFocus = 1u << 5,
  dghClearSelection = 1u << 6,
  dghFitRowHeightToText = 1u << 7,
  dghAutoSortMarking = 1u << 8,
  dghMultiSortMarking = 1u << 9,
  dghEnterAsTab = 1u << 10,
  dghTraceColSizing = 1u << 11,
  dghIncSearch = 1u << 12,
  dghPreferIncSearch = 1u << 13,
  dghRowHighlight = 1u << 14,
  dghDblClickOptimizeColWidth = 1u << 15,
  dghDialogFind = 1u << 16,
  dghRecordMoving = 1u << 17,
};
using TDBGridGxOptions = unsigned;

enum TAllowedOperation { alopInsertGx = 1, alopUpdateGx = 2, alopDeleteGx = 4, alopAppendGx = 8 };
using TAllowedOperations = unsigned;

enum TGridSelectionType { gstNon = 1, gstRecordBookmarks = 2, gstRectangle = 4, gstColumns = 8, gstAll = 16 };
using TAllowedSelections = unsigned;

// A font with its colour, as cells, titles and footers use it.
struct CellFont {
  QFont font;
  QColor color = Qt::black;
  bool operator==(const CellFont& o) const { return font == o.font && color == o.color; }
};

// The error type of the grid's operations.
class EInvalidGridOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseGridError(const char* message);

// A picture or buffer the grid paints through could not be made (the memory is exhausted).
class EOutOfResources : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rectangles follow the exclusive right/bottom convention of the painting rules.
inline int RightOf(const QRect& r) { return r.x() + r.width(); }
inline int BottomOf(const QRect& r) { return r.y() + r.height(); }
inline QRect MakeRect(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace grid
