// Questions the grid asks about a cell before painting or editing it (word wrap, spin buttons,
// password, display text, hints, adding rows), the row indicator, the always-visible editor
// buttons, fixed cells drawn as buttons, the intelli-pan marker and the version text.
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/paint/ProDraw.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

// The caller passes in its own answer and the handler may overwrite it; without a handler the
// value stays as it was. The const_cast is there because the event takes a non-const grid.
void TProStringGrid::GetWordWrap(int col, int row, bool& wordWrap) const {
  if (OnGetWordWrap) OnGetWordWrap(const_cast<TProStringGrid*>(this), col, row, wordWrap);
}

// A handler replaces the built-in rule completely: its answer starts as false, and neither the
// always-visible option nor the editor type is looked at. Fixed cells are refused before the
// handler is asked.
bool TProStringGrid::HasSpinEdit(int col, int row) {
  if (IsFixed(col, row)) return false;
  if (OnHasSpinEdit) {
    bool has = false;
    OnHasSpinEdit(this, col, row, has);
    return has;
  }
  if (!ControlLook.SpinButtonsAlwaysVisible) return false;
  const TEditorType kind = GetEditorType(col, row);
  return kind == edSpinEdit || kind == edFloatSpinEdit || kind == edTimeSpinEdit || kind == edDateSpinEdit;
}

// Formatting happens only when OnGetFloatFormat is assigned; FloatFormat alone changes nothing
// here. The handler starts with isFloat true and the grid's format, and can clear the one or
// replace the other. At each early return the text stays as read.
void TProStringGrid::GetDisplayText(int col, int row, QString& text) const {
  text = ReadCellText(col, row);
  if (!OnGetFloatFormat) return;
  const int kind = NumberTextKind(text.trimmed());
  if (kind != 0 && kind != 1) return;
  bool isFloat = true;
  QString format = FloatFormat;
  OnGetFloatFormat(const_cast<TProStringGrid*>(this), col, row, isFloat, format);
  if (!isFloat) return;
  const double value = NormalizeNumberText(text.trimmed()).toDouble();
  bool ok = false;
  // A format with a 'd' in it gets the value cut toward zero, so 12.7 becomes 12 and -12.7 becomes
  // -12, without rounding.
  const QString shown = FormatNumberText(format, format.contains(QLatin1Char('d')) ? std::trunc(value) : value, &ok);
  if (ok) text = shown;  // a format that does not fit leaves the text as read
}

// The value passed in is the default and stands when there is no handler. CanEditCell,
// GetSortFormat and CanInsertRow work the same way.
void TProStringGrid::CanAddRow(bool& canAdd) {
  if (OnCanAddRow) OnCanAddRow(this, canAdd);
}

// The handler can only add fixed cells: one that is already fixed on entry stays so and the
// handler is not asked.
void TProStringGrid::IsFixedCell(int col, int row, bool& isFixed) const {
  if (!isFixed && OnIsFixedCell) OnIsFixedCell(const_cast<TProStringGrid*>(this), col, row, isFixed);
}

void TProStringGrid::CanEditCell(int col, int row, bool& canEdit) const {
  if (OnCanEditCell) OnCanEditCell(const_cast<TProStringGrid*>(this), col, row, canEdit);
}

void TProStringGrid::GetSortFormat(int col, TSortStyle& style, QString& prefix, QString& suffix) {
  if (OnGetFormat) OnGetFormat(this, col, style, prefix, suffix);
}

void TProStringGrid::SearchFooterAction(const QString& value, int col, int row, TSearchAction action) {
  if (OnSearchFooterAction) OnSearchFooterAction(this, value, col, row, action);
}

void TProStringGrid::CanInsertRow(int row, bool& canInsert) {
  if (OnCanInsertRow) OnCanInsertRow(this, row, canInsert);
}

// A non-empty wide hint wins over the plain one, and hint then carries it too. Note the argument
// order: OnGridHint is passed column then row, OnGridWideHint row then column.
void TProStringGrid::GetCellHint(int col, int row, QString& hint, QString& wideHint) const {
  auto* self = const_cast<TProStringGrid*>(this);
  if (OnGridHint) OnGridHint(self, col, row, hint);
  if (OnGridWideHint) {
    OnGridWideHint(self, row, col, wideHint);
    if (!wideHint.isEmpty()) hint = wideHint;
  }
}

void TProStringGrid::SetRowIndicator(const QPixmap& picture) {
  rowIndicator_ = picture;
  RepaintCell(0, Row());
}

void TProStringGrid::VersionString(QString& value) const {
  // One byte per part, highest first: 0x02010304 would read 2.1.3.4.
  const quint32 v = VersionNumber();
  value = QStringLiteral("%1.%2.%3.%4 Oct, 2008").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

// The combo and spin buttons of cells that show them without an open editor; the text keeps
// clear of them.
void TProStringGrid::DrawAlwaysVisibleButtons(QPainter& p, int col, int row, QRect& r) {
  if (IsFixed(col, row)) return;
  // The questions go to the base cell, so any cell of a merged area gets the base cell's buttons.
  const QPoint b = BaseCell(col, row);
  const bool themed = look_ == glXP || look_ == glVista;
  if (ControlLook.DropDownAlwaysVisible && HasComboBox(b.x(), b.y())) {
    // QRect::right() is inclusive: with right at 99 the button covers 84 to 99 and the text then
    // ends at 83. A spin button in the same cell starts from the shortened rectangle and takes 68
    // to 83.
    DrawDropDownGlyph(p, viewport(), QRect(r.right() - 15, r.top(), 16, r.height()), themed);
    r.setRight(r.right() - 16);
  }
  if (ControlLook.SpinButtonsAlwaysVisible && HasSpinEdit(b.x(), b.y())) {
    DrawSpinGlyphs(p, viewport(), QRect(r.right() - 15, r.top(), 16, r.height()), themed);
    r.setRight(r.right() - 16);
  }
}

// Raised like a button, sunken while the mouse holds it down.
void TProStringGrid::DrawFixedButtonEdge(QPainter& p, int col, int row, const QRect& rect) {
  if (!FixedAsButtons || !IsFixed(col, row)) return;
  const auto lines = grid::goFixedVertLine | grid::goFixedHorzLine;
  // Both line options must be set; one of them alone is not enough. PressFixedButton tests the
  // same, so a cell without this edge cannot be pressed either.
  if ((GridOptions() & lines) != lines) return;
  const bool down = fixedPressed_ == QPoint(col, row);
  const QColor light(Qt::white), dark(0x80, 0x80, 0x80);
  const QRect r = rect.adjusted(0, 0, -1, -1);
  p.save();
  // Swapping the two colours is all that makes the edge look sunken.
  p.setPen(down ? dark : light);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(down ? light : dark);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  p.restore();
}

// Returns true when the press was taken, and fixedPressed_ then names the cell that
// DrawFixedButtonEdge draws sunken until ReleaseFixedButton() is called.
bool TProStringGrid::PressFixedButton(const QPoint& cell, const QPoint& pos) {
  if (!FixedAsButtons || cell.x() < 0 || cell.y() < 0 || !IsFixed(cell.x(), cell.y())) return false;
  const auto lines = grid::goFixedVertLine | grid::goFixedHorzLine;
  if ((GridOptions() & lines) != lines) return false;
  // The node glyph of a group row keeps its own press.
  if (cell.x() == 0 && HasNodes() && IsNodeRow(cell.y()) && pos.x() < UnclippedCellRect(0, cell.y()).left() + 16)
    return false;
  fixedPressed_ = cell;
  RepaintCell(cell.x(), cell.y());
  return true;
}

void TProStringGrid::ReleaseFixedButton() {
  if (fixedPressed_.x() < 0) return;
  // The field is cleared before the repaint, so that the cell is painted raised again.
  const QPoint cell = std::exchange(fixedPressed_, QPoint(-1, -1));
  RepaintCell(cell.x(), cell.y());
}

// ---- the intelli-pan marker ----

void TProStringGrid::DrawPanMarker(QPainter& p) {
  if (!Panning()) return;
  // The same 32-pixel box that InvalidatePanMarker() repaints. The two must stay equal, or parts
  // of the marker would be left behind; the circle keeps 2 pixels inside it.
  const QRect box(panOrigin_ - QPoint(16, 16), QSize(32, 32));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawEllipse(box.adjusted(2, 2, -2, -2));
  p.setBrush(Qt::black);
  p.drawEllipse(QRectF(panOrigin_.x() - 2, panOrigin_.y() - 2, 4, 4));
  const QPointF c = panOrigin_;
  // side is the unit step from the tip back to the base. For the tip at (0, -12) and side (0, 1)
  // the base is at (0, -7) and its corners at (4, -7) and (-4, -7), an arrow pointing up. Swapping
  // x and y gives a perpendicular only for horizontal and vertical steps.
  auto arrow = [&](QPointF tip, QPointF side) {
    const QPointF base = tip + side * 5;
    const QPointF across(side.y() * 4, side.x() * 4);
    p.drawPolygon(QPolygonF({tip, base + across, base - across}));
  };
  if (IntelliPan == ipVertical || IntelliPan == ipBoth) {
    arrow(c + QPointF(0, -12), QPointF(0, 1));
    arrow(c + QPointF(0, 12), QPointF(0, -1));
  }
  if (IntelliPan == ipHorizontal || IntelliPan == ipBoth) {
    arrow(c + QPointF(-12, 0), QPointF(1, 0));
    arrow(c + QPointF(12, 0), QPointF(-1, 0));
  }
  p.restore();
}

void TProStringGrid::InvalidatePanMarker() { viewport()->update(QRect(panOrigin_ - QPoint(16, 16), QSize(32, 32))); }

// ---- link hints ----

bool TProStringGrid::ShowAnchorHint(const QPoint& cell, const QPoint& pos, const QPoint& globalPos) {
  // True means that a link under the pointer has settled the hint, even if the handler emptied it;
  // false means that there is no link hint here.
  if (!AnchorHint || cell.x() < 0 || cell.y() < 0) return false;
  const QPoint b = BaseCell(cell.x(), cell.y());
  const QString text = ScreenText(b.x(), b.y(), ReadCellText(b.x(), b.y()));
  if (!EnableHTML || DetectCellTextKind(text, true) != ctkHtml) return false;
  CellFormat f;
  GetCellFormat(b.x(), b.y(), f);
  // The hit test lays the text out in this rectangle, so padding, check box, font and word wrap
  // have to agree with how the cell is painted, or a neighbouring link would be found.
  QRect r = MergedCellRect(b.x(), b.y()).adjusted(CellPaddingX, CellPaddingY / 2, -CellPaddingX / 2, 0);
  if (IsCheckBoxCell(b.x(), b.y())) r.setLeft(r.left() + ControlLook.CheckSize);
  HtmlRenderParams params;
  // A layout run only: there is no painter, and the result tells which link lies under hit.
  params.noPaint = true;
  params.hit = pos;
  params.wordWrap = f.wordWrap;
  const auto hit = RenderHtmlText(nullptr, text, r, f.font, Qt::black, params);
  if (hit.anchorIndex <= 0 || hit.hitAnchor.isEmpty()) return false;
  // A link's title is preferred to its target. The handler gets row then column and may rewrite
  // the text; an empty one hides the hint window.
  QString anchor = hit.anchorTitle.isEmpty() ? hit.hitAnchor : hit.anchorTitle;
  if (OnAnchorHint) OnAnchorHint(this, cell.y(), cell.x(), anchor);
  hintCell_ = cell;
  if (anchor.isEmpty()) {
    hintWindow_->hide();
    return true;
  }
  hintWindow_->OfficeHint = nullptr;
  hintWindow_->Color = HintColor;
  hintWindow_->ActivateHint(QRect(globalPos + QPoint(8, -16), QSize()), anchor);
  return true;
}

// ---- the drop-down button of fixed cells ----

bool TProStringGrid::OnFixedDropDownButton(const QPoint& cell, const QPoint& pos) const {
  if (!ControlLook.FixedDropDownButton || cell.x() < 0 || cell.y() < 0 || !IsHoverFixedCell(cell.x(), cell.y()))
    return false;
  const QRect r = UnclippedCellRect(cell.x(), cell.y());
  // The last 16 pixels of the cell: with left 100 and width 80 the button starts at x 164. The
  // right side is not checked, as pos is expected to lie in the cell.
  return pos.x() >= r.left() + r.width() - 16;
}

// Returns true once the press is on the button, even with neither a menu nor a handler to answer
// it. In that case, or with a handler alone, fixedDropPressed_ is left set on return; a menu
// clears it before it opens.
bool TProStringGrid::FixedDropDownPress(const QPoint& cell, const QPoint& pos) {
  if (!OnFixedDropDownButton(cell, pos)) return false;
  fixedDropPressed_ = true;
  RepaintCell(cell.x(), cell.y());
  if (!FixedDropDownMenu && !OnFixedDropDownClick) return true;
  fixedMenuShowing_ = true;
  // The column travels with the menu as a property, so that its actions can find out where it was
  // opened.
  if (FixedDropDownMenu) FixedDropDownMenu->setProperty("Tag", cell.x());
  bool keep = false;
  if (OnFixedDropDownClick) OnFixedDropDownClick(this, cell.x(), cell.y(), FixedDropDownMenu, keep);
  // The menu is read again after the handler, which has the grid in hand and may have changed it.
  if (QMenu* menu = FixedDropDownMenu) {
    fixedDropPressed_ = false;
    SetHoverCell(cell);
    const QRect r = UnclippedCellRect(cell.x(), cell.y());
    QPointer<TProStringGrid> self(this);
    // popup() returns at once, so the hover colours are removed only when the menu closes. The
    // connection ends itself on its first call; otherwise each press would add another one to the
    // same menu.
    QObject::connect(menu, &QMenu::aboutToHide, this, [self, menu] {
      QObject::disconnect(menu, &QMenu::aboutToHide, self, nullptr);
      if (self) self->SetHoverCell(QPoint(-1, -1));
    });
    menu->popup(viewport()->mapToGlobal(QPoint(r.left() + r.width() - 16, r.top() + r.height())));
  }
  // The flag is set while the handler runs; afterwards the handler's keep decides, and without a
  // handler it goes back to false.
  fixedMenuShowing_ = keep;
  return true;
}

// The button part of a hovered fixed cell: while the mouse holds the cell down, the part it was
// pressed on (the 16-pixel button or the rest) takes the down colours and the other part the hover
// colours, each framed in its border colour; then the separating line and the arrow. The text
// keeps clear of the button.
void TProStringGrid::DrawFixedDropDown(QPainter& p, int col, int row, QRect& r) {
  if (!ControlLook.FixedDropDownButton || hoverCell_ != QPoint(col, row) || !IsHoverFixedCell(col, row)) return;
  const TControlLook& cl = ControlLook;
  // One pixel larger to the right and below than the rectangle passed in. For r from 0 to 79, cell
  // ends at 80, button covers 65 to 80 and rest 0 to 64; the text's right edge becomes 64.
  const QRect cell = r.adjusted(0, 0, 1, 1);
  const QRect button(cell.right() - 15, cell.top(), 16, cell.height());
  const QRect rest(cell.left(), cell.top(), cell.width() - 16, cell.height());
  // Either flag counts as pressed, and fixedDropPressed_ alone decides which part is down. When
  // only hovered, nothing is filled here and just the line and the arrow are drawn.
  const bool pressed = hoverPressed_ || fixedDropPressed_;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (pressed) {
    const QRect& down = fixedDropPressed_ ? button : rest;
    const QRect& up = fixedDropPressed_ ? rest : button;
    FillMirrorGradient(p, up, cl.FixedGradientHoverFrom, cl.FixedGradientHoverTo, cl.FixedGradientHoverMirrorFrom,
                       cl.FixedGradientHoverMirrorTo, cl.FixedGradientHoverBorder, true, false, true);
    // Without down colours a pressed button still shows down.
    const TColor downFrom = cl.FixedGradientDownFrom != clNone ? cl.FixedGradientDownFrom
                            : fixedDropPressed_                  ? clBtnShadow
                                                                 : clNone;
    FillMirrorGradient(p, down, downFrom, cl.FixedGradientDownTo, cl.FixedGradientDownMirrorFrom,
                       cl.FixedGradientDownMirrorTo, cl.FixedGradientDownBorder, true, false, true);
  }
  const TColor line = pressed ? cl.FixedGradientDownBorder : cl.FixedGradientHoverBorder;
  p.fillRect(QRect(button.left(), cell.top(), 1, cell.height()), ToQColor(line != clNone ? line : clGray));
  DrawSmallTriangle(p, cell.left() + cell.width() - 8, cell.top() + 8, clBlack);
  p.restore();
  r.setRight(button.left() - 1);
}

}  // namespace stringgrid
