// The edges each look gives fixed cells, the list-view header cells and the lines around the
// fixed right columns.
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include "stringgrid/ProGrid.h"
#include "stringgrid/paint/ProXPVS.h"

namespace stringgrid {

// Header cells of the list-view look: a platform header section when themes are on, else a
// button-face rectangle in a white frame. Returns whether it painted.
bool TProStringGrid::DrawListViewHeader(QPainter& p, int col, int row, const QRect& rect) {
  if (look_ != glListView || Flat || !IsFixed(col, row)) return false;
  p.save();
  if (IsThemeActive()) {
    QStyleOptionHeader opt;
    opt.initFrom(viewport());
    opt.rect = rect.adjusted(-1, -1, 1, 1);
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    const bool inside = hoverCell_ == QPoint(col, row);
    if (inside) opt.state |= QStyle::State_MouseOver;
    if (inside && fixedPressed_ == QPoint(col, row)) opt.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, viewport());
    p.setPen(Qt::white);
    p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
  } else {
    p.fillRect(rect, ToQColor(clBtnFace));
    p.setPen(Qt::white);
    p.drawRect(rect.adjusted(0, 0, -1, -1));
  }
  p.restore();
  return true;
}

// `rect` is the content rectangle inside the cell's lines; the edges are drawn on the whole cell,
// its right and bottom line included.
void TProStringGrid::DrawFixedLookEdges(QPainter& p, int col, int row, const QRect& rect) {
  if (!IsFixed(col, row)) return;
  const grid::TGridOptions o = GridOptions();
  const bool horz = o & grid::goFixedHorzLine, vert = o & grid::goFixedVertLine;
  const int L = rect.left(), T = rect.top(), R = rect.left() + rect.width() + 1, B = rect.top() + rect.height() + 1;
  const QColor dark = ToQColor(FixedColor()).darker(160);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const bool rightFixed = FixedRightCols() > 0 && col >= ColCount() - FixedRightCols() && col < ColCount();
  if (Flat) {
    // Without the raised looks the fixed right columns are set off by plain grey lines just outside.
    if (rightFixed && look_ != glClassic) {
      p.setPen(QColor(0x80, 0x80, 0x80));
      if (horz) {
        p.drawLine(L, T - 1, R - 1, T - 1);
        p.drawLine(L, B, R - 1, B);
      }
      if (vert) {
        p.drawLine(L - 1, T, L - 1, B - 1);
        p.drawLine(R, T, R, B - 1);
      }
    }
    p.restore();
    return;
  }
  // The hovered (or pressed) fixed cell is framed in its border colour.
  if (hoverCell_ == QPoint(col, row) && IsHoverFixedCell(col, row)) {
    // A pressed cell with the drop-down button has its two parts framed already.
    if (ControlLook.FixedDropDownButton && (hoverPressed_ || fixedDropPressed_)) {
      p.restore();
      return;
    }
    const TColor border = hoverPressed_ ? ControlLook.FixedGradientDownBorder : ControlLook.FixedGradientHoverBorder;
    if (border != clNone) {
      p.setPen(ToQColor(border));
      p.drawRect(QRect(L, T, R - L - 1, B - T - 1));
      p.restore();
      return;
    }
  }
  switch (look_) {
    case glClassic:
      // Raised: light on the left and top, shadow then black on the right and bottom.
      p.setPen(Qt::white);
      p.drawLine(L, T, R - 2, T);
      p.drawLine(L, T, L, B - 2);
      p.setPen(QColor(0x80, 0x80, 0x80));
      p.drawLine(R - 2, T + 1, R - 2, B - 2);
      p.drawLine(L + 1, B - 2, R - 2, B - 2);
      p.setPen(Qt::black);
      p.drawLine(R - 1, T, R - 1, B - 1);
      p.drawLine(R - 1, B - 1, L, B - 1);
      break;
    case glZarn:
    case glXP:
    case glSoft:
      if (horz) {
        p.setPen(dark);
        p.drawLine(L, B - 1, R - 1, B - 1);
        p.setPen(Qt::white);
        p.drawLine(R - 2, T, L, T);
        p.drawLine(L, T, L, B - 2);
      }
      if (look_ == glSoft && vert) {
        // An etched edge: shadow then light where the next column starts.
        p.setPen(dark);
        p.drawLine(R - 2, T, R - 2, B - 2);
        p.setPen(Qt::white);
        p.drawLine(R - 1, T, R - 1, B - 2);
      }
      break;
    case glVista: {
      // Plain fixed cells get white edges; hover, active and sorted headers keep their fill.
      const bool plain = hoverCell_ != QPoint(col, row) && !IsActiveHeaderCell(col, row) && !IsSortHeaderCell(col, row);
      if (plain) {
        p.setPen(Qt::white);
        p.drawLine(L, T, L, B - 2);
        p.drawLine(R - 2, T, R - 2, B - 2);
      }
      break;
    }
    default: break;
  }
  p.restore();
}

bool TProStringGrid::IsActiveHeaderCell(int col, int row) const {
  return ActiveCellShow && ((FixedCols() > 0 && col == FixedCols() - 1 && row == Row()) ||
                            (FixedRows() > 0 && row == FixedRows() - 1 && col == Col()));
}

bool TProStringGrid::IsSortHeaderCell(int col, int row) const {
  return SortSettings.Column >= 0 && SortSettings.HeaderColor != clNone && FixedRows() > 0 && row == FixedRows() - 1 &&
         RealColIndex(col) == SortSettings.Column && (col >= FixedCols() || SortSettings.FixedCols);
}

}  // namespace stringgrid
