// How the grid resolves a cell's look (fonts, colours, bands, selection) and paints its
// content: the cell graphic, then the plain or mini-HTML text.
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

#include "stringgrid/html/GDIPicture.h"
#include "stringgrid/paint/ProDraw.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"
#include "stringgrid/io/RichText.h"

namespace stringgrid {

namespace {

// Row and virtual check boxes are not counted here. DrawCellBackGround tests the same four kinds
// inline, so a new kind has to be added in both places.
bool IsControlKind(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctRadio || t == ctButton;
}

// A value that is neither right nor centre falls back to left, and a vertical one that is neither
// centre nor bottom falls back to top.
Qt::Alignment ToQtAlignment(int hAlign, TVAlignment vAlign) {
  Qt::Alignment a = hAlign == grid::taRightJustify ? Qt::AlignRight
                    : hAlign == grid::taCenter    ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
  a |= vAlign == vtaCenter ? Qt::AlignVCenter : vAlign == vtaBottom ? Qt::AlignBottom : Qt::AlignTop;
  return a;
}

}  // namespace

// The graphic's rectangle in the cell by its alignments: the cell moved in by the padding, the
// graphic one pixel off the edges, centred where it fits.
static QRect PlaceGraphic(const QRect& cell, int w, int h, TCellHAlign hAlign, TCellVAlign vAlign) {
  // The working edges lie one pixel inside the cell. For a cell at left 0 with width 100, l is 1
  // and r is 99, so 98 pixels are left for the graphic.
  const int l = cell.left() + 1, t = cell.top() + 1, r = cell.left() + cell.width() - 1,
            b = cell.top() + cell.height() - 1;
  int x = l + 1, y = t + 1, width = w, height = h;
  switch (hAlign) {
    case haRight:
    case haAfterText: x = r - 1 - w; break;
    // With l = 1, r = 99 and a graphic 16 wide, x is 1 + (98 - 16) / 2 = 42. A graphic as wide as
    // the room or wider starts at the left, so that its beginning shows instead of its middle.
    case haCenter: x = w < r - l ? l + (r - l - w) / 2 : l + 1; break;
    case haFull: x = l; width = r - l; break;
    default: break;
  }
  switch (vAlign) {
    case vaBottom: y = b - 1 - h; break;
    case vaCenter: y = h < b - t ? t + (b - t - h) / 2 : t + 1; break;
    // One pixel lower than vaBottom, since the text is to sit above it.
    case vaUnderText: y = b - h; break;
    case vaFull: y = t; height = b - t; break;
    default: break;
  }
  // A bottom-aligned graphic taller than the cell would start above it; the lower bound keeps its
  // top part in view instead.
  return QRect(x, std::max(y, t), width, height);
}

// The base class fills f first and the grid's own defaults replace parts of it. This is the
// starting point only: the painting code passes the same f on to GetCellAppearance, which lays the
// cell's properties, bands, fixed look and selection over it.
void TProStringGrid::GetCellFormat(int col, int row, CellFormat& f) const {
  TBaseGrid::GetCellFormat(col, row, f);
  if (col < FixedCols() || row < FixedRows()) f.font = FixedFont;
  f.vAlign = vAlignment_;
  GetWordWrap(col, row, f.wordWrap);
  // New cell properties must not capture band, background or selection colours: the cell would
  // keep them after the bands, the background or the selection have gone.
  if (Bands.Active() || BackGround.Display == bdGradientHorz || BackGround.Display == bdGradientVert ||
      CellInSelection(col, row))
    f.brush = f.colorTo = clNone;
}

// Builds the look in layers, each over the one before: cell properties, grid or band colour, fixed
// look, hover, active or sorted header, the colour events, selection, picked cells and last the
// alignment. Moving a layer changes which one wins. The f passed in must already be filled by
// GetCellFormat, since word wrap, alignment and gradient are set here only in some cases. The
// state goes both ways: gdFixed and gdSelected are added or removed for the drawing that follows.
void TProStringGrid::GetCellAppearance(int col, int row, grid::TGridDrawState& state, bool print,
                                       bool select, CellFormat& f) const {
  const bool fixed = IsFixed(col, row);
  // Replaces the font GetCellFormat chose. Paper uses the PrintSettings fonts unless
  // UseDisplayFont asks for those of the screen.
  f.font = fixed ? (print && !PrintSettings.UseDisplayFont ? PrintSettings.FixedFont : FixedFont)
                 : (print && !PrintSettings.UseDisplayFont ? PrintSettings.Font : font());
  f.fontColor = clWindowText;
  TColor brush = clNone;
  f.colorTo = f.mirrorColor = f.mirrorColorTo = clNone;
  bool controlWithoutColour = false;
  // Properties are read from the cell BaseCell gives, while bands, hover, events and selection
  // below go by col and row themselves.
  const QPoint b = BaseCell(col, row);
  if (const TCellProperties* p = CellPropertiesOrNull(b.x(), b.y())) {
    brush = p->BrushColor;
    const TCellType type = p->Graphic() ? p->Graphic()->CellType : ctEmpty;
    controlWithoutColour = IsControlKind(type) && p->BrushColor == clNone;
    if (p->FontColor != clNone) f.fontColor = p->FontColor;
    // A style other than 0 replaces all four attributes: fsItalic over a bold grid font gives
    // italic without bold. A style of 0 leaves the font as it is, so it cannot be used to take
    // bold away.
    if (p->FontStyle) {
      f.font.setBold(p->FontStyle & fsBold);
      f.font.setItalic(p->FontStyle & fsItalic);
      f.font.setUnderline(p->FontStyle & fsUnderline);
      f.font.setStrikeOut(p->FontStyle & fsStrikeOut);
    }
    if (p->FontSize > 0 && p->FontSize != f.font.pointSize()) f.font.setPointSize(p->FontSize);
    // A fixed cell keeps its font family, though the size and style of its properties do apply.
    if (!p->FontName.isEmpty() && !fixed) f.font.setFamily(p->FontName);
    f.wordWrap = p->WordWrap;
    f.colorTo = p->BrushColorTo;
    f.gradient = p->GradientDirection;
    f.hAlign = p->Alignment;
    // vtaTop counts as not set here, so such a cell follows the grid's vertical alignment from
    // GetCellFormat.
    if (p->VAlignment != vtaTop) f.vAlign = p->VAlignment;
  }
  // The zoom is a number of points added after the cell's own size, so both scale together. Size 8
  // with a zoom of -10 is held at 1, because a font needs a positive size.
  if (zoom_ != 0) f.font.setPointSize(std::max(1, f.font.pointSize() + zoom_));
  if (state & grid::gdSelected) f.gradient = GradientVertical;
  if (brush == clNone || controlWithoutColour) {
    brush = Color();
    const int period = Bands.PrimaryLength() + Bands.SecondaryLength();
    const bool dataCell = col >= FixedCols() && col < AllColCount() && row >= FixedRows() && row < RowCount();
    // The test on period keeps the remainder below from dividing by zero. With one fixed row, a
    // primary length of 2 and a secondary length of 1, rows 1 and 2 are primary, row 3 is
    // secondary and row 4 starts again with primary.
    if (Bands.Active() && (!print || Bands.Print) && dataCell && period > 0) {
      brush = (row - FixedRows()) % period < Bands.PrimaryLength() ? Bands.PrimaryColor() : Bands.SecondaryColor();
    }
    // Cells in the fixed columns and rows take the fixed colour here by position alone, which also
    // covers printing; the block below runs on screen only.
    if (col < FixedCols() || row < FixedRows()) brush = fixedColor_;
  }
  if (fixed && !print) {
    brush = fixedColor_;
    state |= grid::gdFixed;
    // The XP-style looks fill fixed cells with the fixed-look gradient.
    if ((look_ == glXP || look_ == glZarn || look_ == glVista) && !Flat && !(CellPropertiesOrNull(b.x(), b.y()) &&
                                                                    CellPropertiesOrNull(b.x(), b.y())->BrushColor != clNone)) {
      // clNone in the grid's pair means the defaults, white running to the fixed colour.
      // ApplyXPColorScheme relies on this when there is no scheme.
      brush = fixedLook_[TLookFixedColor::From] != clNone ? fixedLook_[TLookFixedColor::From] : clWhite;
      f.colorTo = fixedLook_[TLookFixedColor::To] != clNone ? fixedLook_[TLookFixedColor::To] : fixedColor_;
      f.mirrorColor = fixedLook_[TLookFixedColor::MirrorFrom];
      f.mirrorColorTo = fixedLook_[TLookFixedColor::MirrorTo];
      f.gradient = GradientVertical;
    }
  }
  // The fixed cell under the pointer takes the hover colours, and the down colours while the left
  // button is held on it.
  const TControlLook& cl = ControlLook;
  // The down colours need a FixedGradientDownFrom. Without it a pressed cell falls through to the
  // hover colours, and without those it keeps the look it has so far.
  if (hoverCell_ == QPoint(col, row) && hoverPressed_ && cl.FixedGradientDownFrom != clNone) {
    brush = cl.FixedGradientDownFrom;
    f.colorTo = cl.FixedGradientDownTo;
    f.mirrorColor = cl.FixedGradientDownMirrorFrom;
    f.mirrorColorTo = cl.FixedGradientDownMirrorTo;
  } else if (hoverCell_ == QPoint(col, row) && cl.FixedGradientHoverFrom != clNone) {
    brush = cl.FixedGradientHoverFrom;
    f.colorTo = cl.FixedGradientHoverTo;
    f.mirrorColor = cl.FixedGradientHoverMirrorFrom;
    f.mirrorColorTo = cl.FixedGradientHoverMirrorTo;
  }
  if (fixed && !print) {
    // An active header wins over a sorted one, and both replace the hover and down colours set
    // just above. The active header also changes the font; the sorted one keeps it.
    const bool activeHeader = IsActiveHeaderCell(col, row);
    const bool sortHeader = IsSortHeaderCell(col, row);
    if (activeHeader) {
      f.font = ActiveCellFont;
      brush = ActiveCellColor;
      f.colorTo = ActiveCellColorTo;
      f.mirrorColor = f.mirrorColorTo = clNone;
    } else if (sortHeader) {
      brush = SortSettings.HeaderColor;
      f.colorTo = SortSettings.HeaderColorTo;
      f.mirrorColor = SortSettings.HeaderMirrorColor;
      f.mirrorColorTo = SortSettings.HeaderMirrorColorTo;
    }
  }
  // The handlers get the brush and the font by reference, after the header colours and before the
  // selection. A selected cell therefore covers the handler's brush but keeps its font. Where
  // colorTo is set, the handler's colour replaces the start of the gradient only.
  if (print) GetCellPrintColor(col, row, state, brush, f.font);
  else GetCellColor(col, row, state, brush, f.font);
  if (!print && select && ShowSelection() && !fixed) {
    // With row selection the columns are not looked at: a cell counts as inside when its row lies
    // between the top and bottom of the selection.
    const bool rowSelect = GridOptions() & grid::goRowSelect;
    const QRect sel = SelectedCells();
    // Disjunct marks show whether or not the grid has the focus.
    const bool marked = DisjunctSelectedCell(col, row);
    // selectionHidden_ hides the selected range but not cells marked one by one.
    const bool inside = marked || (!selectionHidden_ && (rowSelect ? (row >= sel.top() && row <= sel.bottom())
                                                                   : (col >= sel.left() && col <= sel.right() &&
                                                                      row >= sel.top() && row <= sel.bottom())));
    // When the grid has lost the focus, a cell inside the range keeps the selection colours only
    // if it is marked or focused. The focused one then still does not take the selection text
    // colour.
    if (inside && (hasFocus() || marked || (state & grid::gdFocused))) {
      brush = SelectionColor;
      if (hasFocus() || marked) {
        if (SelectionTextColor != clNone) f.fontColor = SelectionTextColor;
      }
      state |= grid::gdSelected;
      f.colorTo = SelectionColorTo;
      // The mirror colours belong to a gradient, so without a SelectionColorTo they are cleared
      // and the selection is one plain colour.
      f.mirrorColor = SelectionColorTo != clNone ? SelectionMirrorColor : clNone;
      f.mirrorColorTo = SelectionColorTo != clNone ? SelectionMirrorColorTo : clNone;
      f.gradient = GradientVertical;
    }
  }
  // Picked cells show selected; the current cell only when it is one of them.
  if (!print && MouseActions.DisjunctCellSelect && ShowSelection() && !fixed) {
    // This has the last word on the selection. A cell that is not picked loses a gdSelected set by
    // the caller or just above, and goes back to the grid's plain colour and text colour, with no
    // gradient left over.
    if (CellDisjunctSelected(col, row)) {
      brush = SelectionColor;
      if (SelectionTextColor != clNone) f.fontColor = SelectionTextColor;
      state |= grid::gdSelected;
    } else if (state & grid::gdSelected) {
      state &= ~grid::gdSelected;
      brush = Color();
      f.fontColor = clWindowText;
      f.colorTo = f.mirrorColor = f.mirrorColorTo = clNone;
    }
  }
  f.brush = brush;
  // Only the left alignment gives way to numbers; a centred or right-aligned cell stays as it is.
  // A text starting with '=' is judged by what GetFormulaText gives, so a formula aligns by its
  // result and not by its source.
  if (AutoNumAlign && f.hAlign == grid::taLeftJustify && !fixed) {
    QString text = ReadCellText(col, row);
    if (text.startsWith(QLatin1Char('='))) text = GetFormulaText(col, row);
    const int kind = NumberTextKind(text.trimmed());
    if (kind == 0 || kind == 1 || kind == 5) f.hAlign = grid::taRightJustify;
  }
  // GetCellAlignment runs after the number test, so a handler can overrule it. It takes an int by
  // reference, hence the local copy.
  int hAlign = f.hAlign;
  GetCellAlignment(col, row, hAlign);
  f.hAlign = hAlign;
  // On paper the painter is scaled from screen pixels, so the font is sized in them.
  if (print && f.font.pixelSize() <= 0)
    f.font.setPixelSize(std::max(1, int(std::lround(f.font.pointSizeF() * logicalDpiY() / 72.0))));
}

// The handler is given the row before the column, unlike OnGetAlignment, which takes the column
// first. Without a handler the brush and the font stay as they came in.
void TProStringGrid::GetCellColor(int col, int row, grid::TGridDrawState state, TColor& brush, QFont& font) const {
  if (OnGetCellColor) OnGetCellColor(const_cast<TProStringGrid*>(this), row, col, state, brush, font);
}

// The counterpart of GetCellColor on paper: GetCellAppearance calls one or the other, never both
// for the same cell. The argument order is again row, then column.
void TProStringGrid::GetCellPrintColor(int col, int row, grid::TGridDrawState state, TColor& brush,
                                       QFont& font) const {
  if (OnGetCellPrintColor) OnGetCellPrintColor(const_cast<TProStringGrid*>(this), row, col, state, brush, font);
}

// The handler runs last, so it can also move the centred check boxes of the first column.
void TProStringGrid::GetCellAlignment(int col, int row, int& hAlign) const {
  // Row check boxes of the hotmail-style selection sit centred in the first column.
  if (col == 0 && MouseActions.HotmailRowSelect) hAlign = grid::taCenter;
  if (OnGetAlignment) OnGetAlignment(const_cast<TProStringGrid*>(this), col, row, hAlign);
}

// The value is stored even while redrawing is locked; only the repaint is left out then.
void TProStringGrid::SetVAlignment(TVAlignment v) {
  vAlignment_ = v;
  if (RedrawLock() == 0) viewport()->update();
}

// Runs the same two steps as painting, so callers get the alignment the cell is drawn with, events
// included. The colour handler is called on the way as well. The state starts at 0 and selection
// is off, since neither is needed for the alignment.
std::pair<int, TVAlignment> TProStringGrid::ResolveCellAlignment(int col, int row) const {
  CellFormat f;
  GetCellFormat(col, row, f);
  grid::TGridDrawState state = 0;
  GetCellAppearance(col, row, state, false, false, f);
  return {f.hAlign, f.vAlign};
}

// Paints one cell from the bottom up: background, graphic, buttons and indicator, text, then the
// closing layers in Finish. Throughout, rect is the whole cell, used for clipping and borders,
// while r is the room still free, which each step may shrink for the next.
void TProStringGrid::DrawCellContent(QPainter& p, int col, int row, const QRect& rect,
                                     grid::TGridDrawState state) {
  CellFormat f;
  GetCellFormat(col, row, f);
  GetCellAppearance(col, row, state, printing_, !printing_, f);
  QRect r = rect;
  // The last layers: modified mark, borders, then the application's own drawing.
  struct Finish {
    // The destructor does the work so that each of the early returns below still gets its borders,
    // marks and events. The state is copied after GetCellAppearance has run, so the application's
    // handlers see the final gdSelected and gdFixed.
    TProStringGrid& g;
    QPainter& p;
    int col, row;
    const QRect& rect;
    grid::TGridDrawState state;
    ~Finish() {
      // The mark covers the last four pixels of the first column: with rect.right() at 99 it fills
      // 96 to 99. Being drawn first here, it lies under the borders.
      if (col == 0 && g.ShowModified.Enabled && g.IsRowModified(row))
        p.fillRect(QRect(rect.right() - 3, rect.top(), 4, rect.height()), ToQColor(g.ShowModified.Color()));
      g.DrawCellBorders(p, col, row, rect);
      if (!g.printing_) g.DrawFixedLookEdges(p, col, row, rect);
      g.DrawFixedButtonEdge(p, col, row, rect);
      // On paper the custom draw handler is told so by its last argument, and neither the
      // selection frame nor OnDrawCell follows.
      if (g.printing_) {
        if (g.OnCustomCellDraw) g.OnCustomCellDraw(&g, &p, g.RealColIndex(col), row, state, rect, true);
        return;
      }
      g.DrawSelectionFrame(p, col, row, rect);
      if (g.OnCustomCellDraw) g.OnCustomCellDraw(&g, &p, g.RealColIndex(col), row, state, rect, false);
      if (g.OnDrawCell) g.OnDrawCell(&g, g.RealColIndex(col), row, rect, state);
    }
  } finish{*this, p, col, row, rect, state};
  // In a grid with nodes the first column shows the tree in place of text and graphics. Finish
  // still runs on this return.
  if (col == 0 && HasNodes() && row >= FixedRows()) {
    DrawNodeColumn(p, row, rect, f.brush);
    return;
  }
  if (!printing_) {
    DrawCellBackGround(p, col, row, rect, state);
    DrawListViewHeader(p, col, row, rect);
  }
  const TCellGraphic* g = GetCellGraphic(col, row);
  // With PrintGraphics off the graphic is dropped and the cell prints its text in the ordinary
  // way. A rotated cell is the exception, because its graphic is the text.
  if (g && printing_ && !PrintSettings.PrintGraphics && g->CellType != ctRotated) g = nullptr;
  // An interface object draws itself under the text when it asks to, else over it.
  const bool selected = state & grid::gdSelected;
  std::shared_ptr<TCellDrawInterface> drawAfterText;
  if (g && g->CellType == ctInterface && g->DrawObject) {
    if (g->DrawObject->DrawBeforeText()) g->DrawObject->Draw(p, rect.adjusted(-1, -1, 1, 1), this, selected, row, RealColIndex(col));
    else drawAfterText = g->DrawObject;
  }
  // DrawCellGraphic takes its room out of r, and a null r says that no text is to follow.
  if (g && g->CellType != ctInterface) {
    DrawCellGraphic(p, col, row, r, *g);
    if (r.isNull()) return;
    // For these kinds the cell ends here even when r still has room: they show the value
    // themselves or replace it, so drawing the text as well would put it on top.
    if (g->CellType == ctProgress || g->CellType == ctXPProgress || g->CellType == ctRadio || g->CellType == ctButton ||
        g->CellType == ctRangeIndicator ||
        g->CellType == ctPicture || g->CellType == ctRotated || g->CellType == ctDataCheckBox ||
        g->CellType == ctVirtCheckBox) {
      return;
    }
  }
  DrawAlwaysVisibleButtons(p, col, row, r);
  DrawFixedDropDown(p, col, row, r);
  // The current row's indicator stands in the column whose real index is 0, and only when the grid
  // has fixed columns. The text then starts after its width plus two pixels.
  if (FixedCols() > 0 && RealColIndex(col) == 0 && row == Row() && !RowIndicator().isNull()) {
    const int h = RowIndicator().height();
    const int y = f.vAlign == vtaBottom ? r.bottom() - h + 1 : f.vAlign == vtaCenter ? r.top() + (r.height() - h) / 2 : r.top();
    p.drawPixmap(r.left() + 2, y, RowIndicator());
    r.setLeft(r.left() + RowIndicator().width() + 2);
  }
  // Both rectangles are needed: the text is laid out in r but clipped to rect, which also places
  // the filter button and the sort indicator.
  DrawCellText(p, col, row, rect, r, f, state);
  if (drawAfterText) drawAfterText->Draw(p, rect.adjusted(-1, -1, 0, 0), this, selected, row, RealColIndex(col));
}

// Lays the grid-wide picture or gradient into one cell. Cells of the wrong kind for
// BackGround.Cells, selected cells and cells with a colour of their own are left out, except that
// a control cell keeps the gradient even with its own colour.
void TProStringGrid::DrawCellBackGround(QPainter& p, int col, int row, const QRect& rect,
                                        grid::TGridDrawState state) {
  const TBackGround& bg = BackGround;
  const TBackGroundDisplay display = bg.Display;
  const bool gradient = display == bdGradientHorz || display == bdGradientVert;
  // A gradient needs no picture; the other display modes do.
  if (bg.Bitmap.isNull() && !gradient) return;
  const bool fixed = IsFixed(col, row) || col < FixedCols() || row < FixedRows();
  const TBackGroundCells cells = bg.Cells;
  // bcAll lets each cell pass. With bcFixed only fixed cells go on, and with another value only
  // the ones that are not fixed.
  if (cells != bcAll && fixed != (cells == bcFixed)) return;
  // The background would otherwise cover the selection colour.
  if ((state & grid::gdSelected) && ShowSelection()) return;
  const TCellProperties* props = CellPropertiesOrNull(BaseCell(col, row).x(), BaseCell(col, row).y());
  const bool ownColour = props && props->BrushColor != clNone;
  const TCellType type = GetCellType(col, row);
  const bool control = type == ctCheckBox || type == ctDataCheckBox || type == ctRadio || type == ctButton;
  p.save();
  p.setClipRect(rect, Qt::IntersectClip);
  if (gradient) {
    if (ownColour && !control) {
      p.restore();
      return;
    }
    // One gradient across the whole grid: each cell shows its slice of it.
    const bool horz = bg.Display == bdGradientHorz;
    // The gradient runs over the size of the whole widget, and the lower bound of 1 keeps the
    // division below valid for an empty one.
    const double span = std::max(1, horz ? width() : height());
    const QColor from = ToQColor(bg.Color), to = ToQColor(bg.ColorTo);
    // Mixes the two colours by position: with a span of 400, position 100 gives t = 0.25, a
    // quarter of the way from the first colour to the second. Positions outside the span are held
    // at its ends, because a cell can reach past the edge.
    auto at = [&](int pos) {
      const double t = std::clamp(pos / span, 0.0, 1.0);
      return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                              from.blueF() + (to.blueF() - from.blueF()) * t);
    };
    const QRect r = horz ? rect.adjusted(0, 0, -1, 0) : rect.adjusted(0, 0, 0, -1);
    // Each slice starts and ends with the colours its own edges have in the whole gradient, so
    // neighbouring cells join without a visible step.
    const QColor a = horz ? at(r.left()) : at(r.top()), b = horz ? at(r.right()) : at(r.bottom());
    FillGradientRect(p, r, FromQColor(a), FromQColor(b), 128, horz);
  } else if (!ownColour) {
    if (bg.Display == bdTile) {
      // Tiles line up across cells: the phase counts the columns and rows before this one.
      const int fromCol = bg.Cells == bcNormal ? FixedCols() : 0, fromRow = bg.Cells == bcNormal ? FixedRows() : 0;
      int dx = 0, dy = 0;
      for (int c = fromCol; c < col; ++c) dx += ColWidths(c);
      for (int r = fromRow; r < row; ++r) dy += RowHeights(r);
      // Two columns of 100 and 80 pixels before this one and a tile 64 wide give 180 % 64 = 52:
      // the cell begins 52 pixels into the tile, just where the previous cell stopped.
      const QPoint phase(dx % bg.Bitmap.width(), dy % bg.Bitmap.height());
      p.drawTiledPixmap(rect, QPixmap::fromImage(bg.Bitmap), phase);
    } else {
      // The picture is placed at the same point for each cell, and the clip lets through only the
      // part over this one. Together the cells show a single picture.
      p.drawImage(QPoint(bg.Left, bg.Top), bg.Bitmap);
    }
  }
  p.restore();
}

// Continues the background over the part of the viewport right of and below the cells, which
// DrawCellBackGround does not reach. A gradient without an end colour leaves that part alone.
void TProStringGrid::PaintOuterBackground(QPainter& p) {
  const TBackGround& bg = BackGround;
  const bool gradient = bg.Display == bdGradientHorz || bg.Display == bdGradientVert;
  if ((bg.Bitmap.isNull() && !gradient) || (gradient && bg.ColorTo == clNone)) return;
  // Where the cells end, footer rows and right columns included.
  grid::AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  const int right = h.GridBoundary, bottom = v.GridBoundary;
  const QRect client = viewport()->rect();
  // The two strips overlap in the lower right corner. Joined in one region they form a single
  // clip, and the whole background can be drawn once through it.
  QRegion region;
  if (right < client.width()) region += QRect(right, 0, client.width() - right, client.height());
  if (bottom < client.height()) region += QRect(0, bottom, client.width(), client.height() - bottom);
  if (region.isEmpty()) return;
  p.save();
  p.setClipRegion(region);
  if (bg.Bitmap.isNull()) {
    FillGradientRect(p, client, bg.Color, bg.ColorTo, 128, bg.Display == bdGradientHorz);
  } else if (bg.Display == bdFixed) {
    p.drawImage(QPoint(bg.Left, bg.Top), bg.Bitmap);
  } else if (bg.Display == bdTile && bg.Cells != bcFixed) {
    // The tiles start where those of the cells do, after the fixed part for bcNormal, so that the
    // pattern runs on past the last cell.
    const QPoint start = bg.Cells == bcNormal ? QPoint(FixedColsWidth(), FixedRowsHeight()) : QPoint(0, 0);
    const QPoint phase((client.left() - start.x() - CellPaddingX) % bg.Bitmap.width(),
                       (client.top() - start.y() - CellPaddingY) % bg.Bitmap.height());
    // The remainder is negative when the start lies right of the viewport's edge. With a start of
    // 50, a padding of 2 and a tile 64 wide it is -52, and adding the width brings it to 12,
    // inside the tile.
    p.drawTiledPixmap(client, QPixmap::fromImage(bg.Bitmap),
                      QPoint((phase.x() + bg.Bitmap.width()) % bg.Bitmap.width(),
                             (phase.y() + bg.Bitmap.height()) % bg.Bitmap.height()));
  }
  p.restore();
}

void TProStringGrid::DrawFilterButton(QPainter& p, const QRect& cell) {
  // A small funnel at the left of the rightmost 16 pixels, on the fixed colour.
  const QRect box(cell.right() - 15, cell.top() + (cell.height() - 12) / 2, 14, 12);
  p.save();
  p.fillRect(box, ToQColor(FixedColor()));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const QPoint funnel[] = {QPoint(box.left() + 2, box.top() + 2), QPoint(box.right() - 2, box.top() + 2),
                           QPoint(box.center().x() + 1, box.top() + 7), QPoint(box.center().x() + 1, box.bottom() - 1),
                           QPoint(box.center().x() - 1, box.bottom() - 1), QPoint(box.center().x() - 1, box.top() + 7)};
  p.drawPolygon(funnel, 6);
  p.restore();
}

// Lays the text out as a document as wide as the cell less its padding. DrawCellText must have set
// the painter's font first, since it serves as the document's default.
void TProStringGrid::DrawRichTextCell(QPainter& p, int col, int row, const QRect& rect, grid::TGridDrawState state) {
  QTextDocument doc;
  doc.setDefaultFont(p.font());
  // Reads the stored text again instead of taking the display text. DrawCellText comes here only
  // when the text after masking is still rich text.
  LoadRichText(&doc, ReadCellText(col, row));
  const int m = CellPaddingX;
  // The lower bound matters in very narrow columns: Qt takes a width of -1 as no limit at all,
  // which would switch wrapping off.
  doc.setTextWidth(std::max(1, rect.width() - 2 * m));
  QAbstractTextDocumentLayout::PaintContext ctx;
  // Rich text carries its own colours; text without one is black.
  ctx.palette.setColor(QPalette::Text, Qt::black);
  // The selection shows in the selection text colour unless the cell keeps its own colours.
  const bool selected = (state & grid::gdSelected) && !(state & grid::gdFocused) && !printing_;
  if (selected && !SelectionRTFKeep && SelectionTextColor != clNone) {
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    // Merging a format that holds nothing but the foreground leaves fonts, sizes and styles within
    // the text untouched.
    QTextCharFormat colour;
    colour.setForeground(ToQColor(SelectionTextColor));
    all.mergeCharFormat(colour);
  }
  p.save();
  p.setClipRect(rect, Qt::IntersectClip);
  // The document draws from its own origin, so the painter is moved to the cell. The clip is set
  // before that, while coordinates are still those of the grid.
  p.translate(rect.left() + m, rect.top() + m);
  doc.documentLayout()->draw(&p, ctx);
  p.restore();
}

// Takes the sort indicator and the filter button out of the text's room first, then draws the text
// as rich text, markup or plain text. Both are drawn before the test for an empty text, so an
// empty header still shows them.
void TProStringGrid::DrawCellText(QPainter& p, int col, int row, const QRect& rect, const QRect& r,
                                  const CellFormat& f, grid::TGridDrawState state) {
  QString text;
  GetDisplayText(col, row, text);
  // Masked before its kind is known: a masked cell draws as plain mask characters, never as
  // the markup or rich text it holds.
  text = ScreenText(col, row, text);
  // The left side gets the full horizontal padding, the right side half of it, and the top half of
  // the vertical padding.
  QRect textRect = r.adjusted(CellPaddingX, CellPaddingY / 2, -CellPaddingX / 2, 0);
  if (SortIndicatorApplies(col, row)) {
    // The glyph sits beside the text: after it when left-aligned, before it otherwise.
    const QFontMetrics fm(f.font);
    // The width of the first line, capped so that 16 pixels remain for the glyph. In a room of 100
    // pixels a text of 120 gives 84, which puts the glyph's centre 94 pixels from the left. A room
    // under 16 pixels gives 0.
    const int k = std::max(0, std::min(textRect.width() - 16, fm.horizontalAdvance(text.section('\n', 0, 0))));
    int x = textRect.left() + k + 10;
    if (f.hAlign == grid::taRightJustify) {
      x = textRect.right() - k - 10;
      textRect.setLeft(textRect.left() + 14);
    } else if (f.hAlign == grid::taCenter) {
      x = textRect.left() + 8;
      textRect.setLeft(textRect.left() + 14);
    } else {
      textRect.setRight(textRect.right() - 14);
    }
    // The centre of the glyph follows the vertical alignment, 8 pixels in from the top or bottom
    // edge, or halfway down.
    const int y = f.vAlign == vtaTop ? rect.top() + 8 : f.vAlign == vtaBottom ? rect.bottom() - 8 : rect.top() + rect.height() / 2;
    // The vertical position is passed before the horizontal one.
    DrawSortIndicator(p, col, y, x);
  }
  if (row == 0 && HasFilterButton(col)) {
    DrawFilterButton(p, rect);
    textRect.setRight(textRect.right() - 16);
  }
  if (text.isEmpty()) return;
  p.save();
  p.setClipRect(rect, Qt::IntersectClip);
  p.setFont(f.font);
  p.setPen(ToQColor(f.fontColor));
  // The find's highlight is drawn over the text, never read from it: the markup engine draws a
  // marked text, plain or not.
  const QString marked = HighlightMarkup(col, row, text);
  // Rich text is tested first, so a highlight from the find does not change how such a cell is
  // drawn.
  if (IsRichText(text)) {
    // DrawRichTextCell adds the left padding itself, so the one already in textRect is given back
    // here.
    DrawRichTextCell(p, col, row, textRect.adjusted(-CellPaddingX, 0, 0, 0), state);
  } else if (!marked.isNull() || (EnableHTML && DetectCellTextKind(text, true) == ctkHtml)) {
    HtmlRenderParams params;
    params.wordWrap = f.wordWrap;
    // A selected cell tells the markup engine so through this flag, taken from the state that
    // GetCellAppearance settled.
    params.keepColors = state & grid::gdSelected;
    params.picture = [this](const QString& source) { return FindPicture(source); };
    params.window = this;
    RenderHtmlText(&p, marked.isNull() ? text : marked, textRect, f.font, ToQColor(f.fontColor), params);
  } else {
    // Both other line endings become a single '\n', the only separator the line handling below
    // looks for. The pair has to go first, or it would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    QColor pen = ToQColor(f.fontColor);
    const qsizetype scheme = text.indexOf(QLatin1String("://")), mail = text.indexOf(QLatin1String("mailto:"));
    // The cut goes from the start of the text through the separator: 3 characters for "://" and 7
    // for "mailto:". When both occur, "://" decides. Words standing before the address are dropped
    // with the scheme.
    if (URLShow && (scheme >= 0 || mail >= 0)) {
      // A link: underlined in the link colour, without its scheme unless URLFull.
      if (!URLFull) text = scheme >= 0 ? text.mid(scheme + 3) : text.mid(mail + 7);
      QFont linkFont = f.font;
      linkFont.setUnderline(true);
      p.setFont(linkFont);
      pen = ToQColor(URLColor);
    }
    p.setPen(pen);
    Qt::Alignment a = ToQtAlignment(f.hAlign, f.vAlign);
    // Taken from the painter and not from f, so that the widths include the underlined link font
    // when one was set.
    const QFontMetrics fm(p.font());
    if (f.wordWrap) {
      if (EnhTextSize && !Multilinecells) {
        // The lines that fit, the last of them ending in an ellipsis when text is left over.
        QStringList lines;
        QString rest = text;
        // A height of 50 with a line spacing of 15 gives 3 lines. At least one line is tried, so a
        // very low cell still shows the beginning of its text.
        const int fit = std::max(1, textRect.height() / std::max(1, fm.lineSpacing()));
        // Takes one line off the front of rest at a time. It stops when the text is used up or the
        // lines are full; what is then left goes into the ellipsis of the last line.
        while (!rest.isEmpty() && lines.size() < fit) {
          int n = static_cast<int>(rest.size());
          // Cuts back to the previous space until the line fits, or by one character where a word
          // has no space before it. Since the search leaves out the last character, n gets smaller
          // each time, and stopping at 1 means that a line always takes something.
          while (n > 1 && fm.horizontalAdvance(rest.left(n)) > textRect.width()) {
            const int space = static_cast<int>(rest.left(n - 1).lastIndexOf(QLatin1Char(' ')));
            n = space > 0 ? space : n - 1;
          }
          // A line break inside the part that fits ends the line early. Adding 1 takes the break
          // itself along, so that it is not found again in the rest.
          const int nl = static_cast<int>(rest.left(n).indexOf(QLatin1Char('\n')));
          if (nl >= 0) n = nl + 1;
          lines << rest.left(n).trimmed();
          // Trimming also removes line breaks at the start of the rest, so empty lines between
          // paragraphs take no room.
          rest = rest.mid(n).trimmed();
        }
        if (!rest.isEmpty() && !lines.isEmpty())
          lines.back() = fm.elidedText(lines.back() + QStringLiteral(" ") + rest, Qt::ElideRight, textRect.width());
        // The breaks are already made, so the wrapping flag is left out and Qt keeps these lines
        // as they are.
        p.drawText(textRect, a, lines.join(QLatin1Char('\n')));
      } else {
        p.drawText(textRect, a | Qt::TextWordWrap, text);
      }
    } else {
      // Without wrapping only the first line is shown unless Multilinecells is set. The ellipsis
      // is for the single-line case with EnhTextSize; otherwise the clip cuts the text off.
      const QString firstLine = Multilinecells ? text : text.section('\n', 0, 0);
      p.drawText(textRect, a, Multilinecells || !EnhTextSize ? firstLine : fm.elidedText(firstLine, Qt::ElideRight, textRect.width()));
    }
  }
  p.restore();
}

// GetCellBorder decides which sides have a border and gives the common pen; OnGetCellBorderProp
// may then change the pen of each side. That handler is not asked for cells without a border.
void TProStringGrid::DrawCellBorders(QPainter& p, int col, int row, const QRect& rect) {
  p.save();
  QPen pen = p.pen();
  TCellBorders borders = 0;
  GetCellBorder(col, row, pen, borders);
  if (borders == 0) {
    p.restore();
    return;
  }
  QPen left = pen, top = pen, right = pen, bottom = pen;
  if (OnGetCellBorderProp) OnGetCellBorderProp(this, row, col, left, top, right, bottom);
  // r and b lie one past the cell's last pixel, unlike QRect's right() and bottom(). That is why
  // the right and bottom borders are drawn at r - 1 and b - 1.
  const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
  const int lw = GridLineWidth();
  auto line = [&](const QPen& pn, int x1, int y1, int x2, int y2) {
    p.setPen(pn);
    // A pen of width 0 still draws one pixel. The lines are filled rectangles, so the pen gives
    // its width and colour but a dash pattern does not show.
    const int w = std::max(1, pn.width());
    // A vertical line is centred on its position: width 3 at x = 50 covers 49 to 51. Horizontal
    // lines thicker than one pixel go up by one more, so at b - 1 a width of 3 covers the last
    // three rows of the cell and does not run past its bottom.
    if (x1 == x2) p.fillRect(QRect(x1 - (w - 1) / 2, std::min(y1, y2), w, std::abs(y2 - y1)), pn.color());
    else p.fillRect(QRect(std::min(x1, x2), y1 - (w - 1) / 2 - (w > 1 ? 1 : 0), std::abs(x2 - x1), w), pn.color());
  };
  const int hx = left.width() / 2, hy = top.width() / 2;
  if (borders & cbLeft) line(left, l - hx + (hx > 0 ? 1 : 0), t - hy, l - hx + (hx > 0 ? 1 : 0), b);
  if (borders & cbRight) line(right, r - 1, t, r - 1, b);
  // A thicker top border grows into the cell. For t = 20 and a grid line of 1, width 1 gives y =
  // 20; width 3 gives y = 22, which the shift in the helper above turns into rows 20 to 22.
  if (borders & cbTop) line(top, l, lw == 0 ? t + 1 : t - lw + std::max(1, top.width()), r, lw == 0 ? t + 1 : t - lw + std::max(1, top.width()));
  // Starts left of the cell, over the grid line, to close the corner with the cell before.
  if (borders & cbBottom) line(bottom, l - 1 - lw, b - 1, r, b - 1);
  p.restore();
}

// Draws around the centre (x, y) in one of two forms: a triangle with the column's place in the
// sort order, or the plain indicator of a single sort. The numbered form needs IndexShow and a
// column listed in SortIndexes, and it returns on its own.
void TProStringGrid::DrawSortIndicator(QPainter& p, int col, int y, int x) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // The sort order is kept by real column index, so the displayed column has to be translated
  // first. A negative place means the column is not in it.
  const int place = SortIndexes.FindColumn(RealColIndex(col));
  if (SortSettings.IndexShow && place >= 0) {
    const bool descending = !SortIndexes.SortAscending(place);
    const QColor fill = ToQColor(SortSettings.IndexColor);
    QFont small = p.font();
    small.setPointSize(6);
    p.setFont(small);
    const QImage& glyph = descending ? SortSettings.IndexUpGlyph : SortSettings.IndexDownGlyph;
    if (!glyph.isNull()) {
      p.drawImage(QPoint(x - 7, y - 7), glyph);
    } else {
      QPainterPath tri;
      // Descending points down and ascending points up, the same as in the plain form below.
      if (descending) {
        tri.moveTo(x - 7, y - 5);
        tri.lineTo(x + 7, y - 5);
        tri.lineTo(x, y + 8);
      } else {
        tri.moveTo(x - 6, y + 8);
        tri.lineTo(x + 6, y + 8);
        tri.lineTo(x, y - 4);
      }
      tri.closeSubpath();
      p.setPen(Qt::black);
      p.setBrush(fill);
      p.drawPath(tri);
    }
    p.setPen(Qt::black);
    // Places count from 0 and the label from 1. The number sits two pixels higher in a descending
    // triangle, whose wide part is at the top. Adding the ascent turns the top of the text into
    // the baseline drawText expects.
    p.drawText(QPoint(x - 2, y + (descending ? -4 : -2) + QFontMetrics(small).ascent()), QString::number(place + 1));
    p.restore();
    return;
  }
  // The plain form takes its direction from SortSettings, not from the column's entry in
  // SortIndexes.
  const bool descending = SortSettings.Direction == sdDescending;
  // Both pictures must be set; with just one of them the drawn triangle is used for both
  // directions.
  if (!SortSettings.UpGlyph.isNull() && !SortSettings.DownGlyph.isNull()) {
    p.drawImage(QPoint(x - 4, y - 4), descending ? SortSettings.DownGlyph : SortSettings.UpGlyph);
  } else if (descending) {
    p.setPen(Qt::white);
    p.drawLine(x + 4, y - 4, x, y + 4);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(x, y + 4, x - 4, y - 4);
    p.drawLine(x - 4, y - 4, x + 4, y - 4);
  } else {
    p.setPen(Qt::white);
    p.drawLine(x - 4, y + 4, x + 4, y + 4);
    p.drawLine(x + 4, y + 4, x, y - 4);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(x, y - 4, x - 4, y + 4);
  }
  p.restore();
}

bool TProStringGrid::SortIndicatorApplies(int col, int row) const {
  if (!SortSettings.Show || row != SortSettings.Row() || RowCount() <= 2 || FixedRows() == 0) return false;
  const int real = RealColIndex(col);
  const int place = SortIndexes.FindColumn(real);
  if (real != SortSettings.Column && place < 0) return false;
  if (col < FixedCols() && !SortSettings.FixedCols) return false;
  // A place below 1 is the first sort column or one that is not in the list. Further columns show
  // an indicator only with IndexShow: when three are sorted and it is off, places 1 and 2 stay
  // bare.
  return place < 1 || SortSettings.IndexShow;
}

// An index outside the stored rows is ignored. Only column 0 is repainted, since DrawCellContent
// draws the mark there.
void TProStringGrid::SetRowModified(int row, bool modified) {
  if (row < 0 || row >= static_cast<int>(Rows().size())) return;
  Rows()[static_cast<size_t>(row)].modified = modified;
  RepaintCell(0, row);
}

// Returns false for rows beyond the stored ones, so painting can ask about a row without checking
// the range first.
bool TProStringGrid::IsRowModified(int row) const {
  return row >= 0 && row < static_cast<int>(Rows().size()) && Rows()[static_cast<size_t>(row)].modified;
}

// Column 0 of a grid with nodes: the tree lines and, on node rows, the glyph that turns the node.
// Positions count from the cell's left edge; a line's end point is not drawn.
void TProStringGrid::DrawNodeColumn(QPainter& p, int row, const QRect& rect, TColor background) {
  // A row without properties counts as level 0 and gets no tree lines.
  const TCellProperties* props = CellPropertiesOrNull(0, row);
  const int level = props ? props->NodeLevel : 0;
  const int indent = CellNode.NodeIndent();
  // The raised fixed looks move a node's connector one pixel right; the rows' lines follow it so
  // that the tree stays one straight line down the column.
  const int shift = RaisedFixedTreeShift(row);
  const int left = rect.left() + level * indent + shift;
  const int top = rect.top(), bottom = rect.top() + rect.height();
  const int middle = top + rect.height() / 2;
  const bool node = IsNodeRow(row);
  const int last = DataRowEnd() - 1;
  // A row outside the grid also reads as level 0, so the first and last rows need no special case
  // where their neighbours are looked up.
  auto levelOf = [&](int r) {
    const TCellProperties* q = r >= 0 && r < RowCount() ? CellPropertiesOrNull(0, r) : nullptr;
    return q ? q->NodeLevel : 0;
  };
  p.save();
  // The lines may run on over the grid line below, so that they join the next row's.
  p.setClipRect(rect.adjusted(0, 0, 0, std::max(0, GridLineWidth())), Qt::IntersectClip);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor tree = ToQColor(CellNode.TreeColor());
  // Dotted: every other pixel, counted from the viewport so that the dots of rows line up.
  auto vline = [&](int x, int y1, int y2) {
    for (int y = y1; y < y2; ++y)
      if ((x + y) % 2 == 0) p.fillRect(x, y, 1, 1, tree);
  };
  auto hline = [&](int y, int x1, int x2) {
    for (int x = std::min(x1, x2); x < std::max(x1, x2); ++x)
      if ((x + y) % 2 == 0) p.fillRect(x, y, 1, 1, tree);
  };
  if (CellNode.ShowTree() && level > 0) {
    // The connector's column. With an indent of 16, level 2 and the cell at 0, left is 32 and x is
    // 32 - 16 + 8 + 2 = 26. DrawNodeGlyph works out the same column for its own lines, so a change
    // here has to be made there too.
    const int x = left - indent + indent / 2 + 2;
    hline(middle, x, CellNode.ShowTreeFull() ? rect.left() + rect.width() : left + 4);
    // Node rows get their vertical line from DrawNodeGlyph, which leaves it out where nothing is
    // to be joined.
    if (!node) {
      // The last row of its level ends the line halfway down, making a corner. The others run past
      // the bottom edge to meet the next row, as far as the clip allows.
      const bool lastOfLevel = row + 1 > last || levelOf(row + 1) < level;
      vline(x, top, lastOfLevel ? middle : bottom + 4);
    }
    if (props) {
      // The lines of the enclosing levels pass this row.
      for (int i = 1; i <= level; ++i) {
        // One column for each enclosing level: for x = 26, an indent of 16 and level 2 these are
        // 10 and -6. The last lies left of the cell and is clipped away.
        const int xi = x - indent * i;
        // While the next row still belongs to the tree the line passes through. Before a row of
        // level 0 the lines stop at the middle, and a horizontal piece joins them to the inner
        // connector.
        if (row < RowCount() - 1 && levelOf(row + 1) != 0) vline(xi, top, bottom + 4);
        else {
          vline(xi, top, middle);
          if (i < level) hline(middle, xi, xi + indent);
        }
      }
    }
  }
  // Drawn after the lines, so that the glyph covers those running behind it.
  if (node) DrawNodeGlyph(p, row, rect, level, background);
  p.restore();
}

// Used for the connectors of ordinary rows and of node rows alike; both must take the same value
// or the line would break by a pixel between them. Flat grids and the glVista look get no shift.
int TProStringGrid::RaisedFixedTreeShift(int row) const {
  return IsFixed(0, row) && !Flat && (look_ == glSoft || look_ == glZarn || look_ == glXP || look_ == glListView) ? 1 : 0;
}

// Draws a node row's connector and then its glyph over it. The style comes from CellNode, and a
// contracted node is shown differently from an open one in each of them.
void TProStringGrid::DrawNodeGlyph(QPainter& p, int row, const QRect& rect, int level, TColor background) {
  const int indent = CellNode.NodeIndent();
  const int rowIndent = level * indent;
  const int top = rect.top(), bottom = rect.top() + rect.height(), h = rect.height();
  const bool contracted = IsContractedNode(row);
  if (CellNode.ShowTree()) {
    const int x0 = rect.left() + rowIndent - indent + RaisedFixedTreeShift(row);
    const int x = x0 + indent / 2 + 2;
    const QColor tree = ToQColor(CellNode.TreeColor());
    auto vline = [&](int y1, int y2) {
      for (int y = y1; y < y2; ++y)
        if ((x + y) % 2 == 0) p.fillRect(x, y, 1, 1, tree);
    };
    // The line goes on downwards only if the next row is indented, and not when a contracted node
    // is followed by a shallower row. It goes up only if the row above is at least as deep. The
    // two pieces meet 6 pixels below the top.
    const int next = row + 1 < RowCount() ? RowIndent(row + 1) : 0;
    if (next > 0 && !(contracted && next < rowIndent)) vline(top + 6, bottom);
    if (row > 0 && RowIndent(row - 1) >= rowIndent) vline(top, top + 6);
  }
  // For level 1 and an indent of 16 this is 16 - 8 - 4 = 4 from the cell's left edge. The box
  // starts 4 pixels further on, at 8, so it covers the connector at 10.
  const int glyphLeft = rect.left() + rowIndent - indent / 2 - 4;
  // The colour that replaces the transparent part of a picture: the cell's own, else the fixed
  // colour when there are fixed columns, else the grid's.
  const TColor back = background != clNone ? background : FixedCols() > 0 ? FixedColor() : Color();
  const TNodeType type = CellNode.NodeType();
  auto box = [&] {
    // Centred in the row, 6 pixels down in a row of 20. In a row lower than the box it starts at
    // the top and not above it.
    const QRect sq(glyphLeft + 4, std::max(top, top + (h - 8) / 2), 8, 8);
    p.fillRect(sq, ToQColor(CellNode.Color));
    if (type == cnFlat) {
      const QColor sign = ToQColor(CellNode.NodeColor);
      p.setPen(sign);
      p.setBrush(Qt::NoBrush);
      p.drawRect(sq.adjusted(-1, -1, 0, 0));
      p.fillRect(sq.left() + 1, sq.top() + 3, 5, 1, sign);
      // The second stroke turns the minus of an open node into the plus of a contracted one.
      if (contracted) p.fillRect(sq.left() + 3, sq.top() + 1, 1, 5, sign);
      return;
    }
    // A soft edge: raised while the node is contracted, sunken while it is open.
    const QColor light(Qt::white), shade(0x80, 0x80, 0x80);
    const QRect e = sq.adjusted(-1, -1, 0, 0);
    p.fillRect(e.left(), e.top(), e.width() + 1, 1, contracted ? light : shade);
    p.fillRect(e.left(), e.top(), 1, e.height() + 1, contracted ? light : shade);
    p.fillRect(e.left(), e.bottom() + 1, e.width() + 1, 1, contracted ? shade : light);
    p.fillRect(e.right() + 1, e.top(), 1, e.height() + 2, contracted ? shade : light);
  };
  switch (type) {
    case cn3D: {
      const QRect area(glyphLeft, top, rect.left() + rect.width() - glyphLeft, h);
      p.fillRect(area, ToQColor(CellNode.Color));
      p.fillRect(area.left(), area.top(), area.width(), 1, Qt::white);
      p.fillRect(area.left(), area.top(), 1, area.height(), Qt::white);
      p.fillRect(area.left(), area.bottom(), area.width(), 1, QColor(0x80, 0x80, 0x80));
      p.fillRect(area.right(), area.top(), 1, area.height(), QColor(0x80, 0x80, 0x80));
      box();
      break;
    }
    case cnLeaf:
      DrawKeyedResourceBitmap(p, back, QRect(glyphLeft, top + (h - 12) / 2, 16, 16),
                              contracted ? QStringLiteral("PSGLEAFCLOSE") : QStringLiteral("PSGLEAFOPEN"));
      break;
    case cnXP:
      DrawKeyedResourceBitmap(p, background != clNone ? background : back, QRect(glyphLeft + 4, top + (h - 10) / 2, 9, 9),
                              contracted ? QStringLiteral("XPNODEC") : QStringLiteral("XPNODEO"));
      break;
    case cnGlyph:
      // Both pictures have to be set, since the node switches between them; otherwise the box is
      // drawn.
      if (!CellNode.ExpandGlyph.isNull() && !CellNode.ContractGlyph.isNull()) {
        const QImage& glyph = contracted ? CellNode.ContractGlyph : CellNode.ExpandGlyph;
        DrawKeyedBitmap(p, glyph, back, QRect(glyphLeft, top + (h - glyph.height()) / 2, glyph.width(), glyph.height()));
        break;
      }
      box();
      break;
    case cnFlat: box(); break;
  }
}

// Draws the graphic clipped to r and then reports back through r what is left for the text: a null
// rectangle for none, a smaller one beside the graphic, or r unchanged when the text may use it
// all. DrawCellContent acts on this, so a new kind has to follow the same rule.
void TProStringGrid::DrawCellGraphic(QPainter& p, int col, int row, QRect& r, const TCellGraphic& g) {
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  // For check boxes only; the other graphics are placed by PlaceGraphic. Alignments other than top
  // and bottom are centred.
  auto vPlace = [&](int h) {
    switch (g.CellVAlign) {
      case vaBottom: return r.bottom() - h - 1;
      case vaTop: return r.top() + 2;
      default: return r.top() + (r.height() - h) / 2;
    }
  };
  switch (g.CellType) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: {
      const int s = ControlLook.CheckSize;
      int x = r.left() + 2;
      if (g.CellHAlign == haRight) x = r.right() - s - 2;
      else if (g.CellHAlign == haCenter) x = r.left() + (r.width() - s) / 2;
      const QRect box(x, vPlace(s), s, s);
      bool checked = false;
      // The state is asked for and not read from the graphic, and CanEdit below decides about the
      // disabled look.
      GetCheckBoxState(col, row, checked);
      bool enabled = true;
      CanEdit(col, row, enabled);
      DrawCheckBox(p, box, checked, enabled, ControlLook.ControlStyle);
      // The text moves aside only for a box on the left. With a centred or right-aligned box it
      // keeps the whole of r.
      if (g.CellHAlign == haLeft || g.CellHAlign == haBeforeText) r.setLeft(box.right() + 4);
      // A data check box shows its box, not the stored check text.
      if (g.CellType == ctDataCheckBox || g.CellType == ctVirtCheckBox) r = QRect();
      break;
    }
    case ctRadio: {
      bool enabled = true;
      CanEdit(col, row, enabled);
      // The group is laid out over the merged cell, not over r. CellBoolean puts the buttons in a
      // row, and CellIndex is the chosen one.
      const QRect cell = MergedCellRect(col, row);
      DrawRadioGroup(p, cell, false, 1.0, ControlLook.ControlStyle, row, col, SelectedCells().contains(col, row), g.RadioItems,
                     !enabled, g.CellBoolean, g.CellIndex, static_cast<int>(g.RadioItems.size()));
      break;
    }
    case ctProgress: {
      const double value = ReadCellFloat(col, row);
      // For a progress bar these two fields hold the lower and upper end of the range, whatever
      // their names say.
      const int min = g.CellErrFrom, max = g.CellErrLen;
      // A format shows the value itself and the bar its share of the range; without one the
      // value is the percentage. A share outside 0..100 leaves the bar empty, never the label.
      QString label;
      int percent = 0;
      if (g.CellText.isEmpty()) {
        percent = static_cast<int>(std::lround(value));
        label = QStringLiteral("%1%").arg(percent);
      } else {
        // A format containing 'd' or 'u' anywhere is taken as one for whole numbers, so the value
        // is rounded before it is formatted.
        const bool integral = g.CellText.contains(QLatin1Char('d')) || g.CellText.contains(QLatin1Char('u'));
        label = FormatNumberText(g.CellText, integral ? std::round(value) : value);
        // With a range of 50 to 150, the value 75 gives 25 percent. An empty range gives 0 instead
        // of a division by zero.
        percent = max == min ? 0 : static_cast<int>(std::lround((value - min) * 100.0 / (max - min)));
      }
      if (percent < 0 || percent > 100) percent = 0;
      const TControlStyle look = ControlLook.ControlStyle;
      // The platform's bar needs ProgressXP, a matching control style and an active theme
      // together. It is drawn without the label.
      if (ControlLook.ProgressXP && (look == csWinXP || look == csTheme) && IsThemeActive()) {
        // The platform style draws the bar and its chunk.
        QStyleOptionProgressBar opt;
        opt.initFrom(this);
        opt.rect = r.adjusted(ControlLook.ProgressMarginX, ControlLook.ProgressMarginY, -ControlLook.ProgressMarginX,
                              -ControlLook.ProgressMarginY);
        opt.minimum = 0;
        opt.maximum = 100;
        opt.progress = percent;
        opt.textVisible = false;
        opt.state |= QStyle::State_Horizontal;
        style()->drawControl(QStyle::CE_ProgressBar, &opt, &p, this);
        break;
      }
      // The graphic's own colours come first, then those of ProgressAppearance, and white for the
      // open part when neither gives one.
      const TColor fill = g.GraphicColor != clNone ? g.GraphicColor : ProgressAppearance.CompleteColor;
      const TColor back = g.IconColor != clNone ? g.IconColor
                          : ProgressAppearance.UnCompleteColor != clNone ? ProgressAppearance.UnCompleteColor
                                                                         : clWhite;
      // The graphic's own label colours, or each bar colour inverted so the label always reads.
      auto inverse = [](TColor c) { return static_cast<TColor>(ColorToRGB(c) ^ 0xFFFFFF); };
      // With CellBoolean set, CellIndex and CellAngle carry the two label colours. Otherwise each
      // comes from the colour behind it, for example black on a white bar.
      const TColor doneText = g.CellBoolean ? static_cast<TColor>(g.CellIndex) : inverse(fill);
      const TColor restText = g.CellBoolean ? static_cast<TColor>(g.CellAngle) : inverse(back);
      // Two pixels in from the cell, then the margins; the border and a ring in the cell's own
      // colour sit just outside the bar.
      const QBrush cellBrush = p.brush();
      const QRect bar = r.adjusted(2 + ControlLook.ProgressMarginX, 2 + ControlLook.ProgressMarginY,
                                   -2 - ControlLook.ProgressMarginX, -2 - ControlLook.ProgressMarginY);
      DrawTextProgressBar(p, bar, percent, fill, back, doneText, label, restText);
      p.save();
      p.setBrush(Qt::NoBrush);
      if (ControlLook.ProgressBorderColor != clNone) {
        p.setPen(ToQColor(ControlLook.ProgressBorderColor));
        p.drawRect(bar.adjusted(-1, -1, 0, 0));
      }
      // The ring is drawn only when the painter came in with a brush. The brush was read before
      // DrawTextProgressBar, which is handed the same painter.
      if (cellBrush.style() != Qt::NoBrush) {
        p.setPen(cellBrush.color());
        p.drawRect(bar.adjusted(-2, -2, 1, 1));
      }
      p.restore();
      break;
    }
    case ctXPProgress: {
      // The level-coloured bar: its colours, thresholds and looks from ProgressAppearance.
      bool ok = false;
      const int value = ReadCellText(col, row).trimmed().toInt(&ok);
      const int range = g.CellErrLen - g.CellErrFrom;
      // A text that is not a whole number, or an empty range, gives 0. Out-of-range values are
      // held at the ends here: over a range of 100, the value 120 fills this bar, where ctProgress
      // would leave it empty.
      const int percent = (!ok || range == 0) ? 0 : std::clamp(static_cast<int>(std::lround(100.0 * value / range)), 0, 100);
      const TGridProgressAppearance& pa = ProgressAppearance;
      ProgressLook look;
      look.Level0Color = pa.Level0Color;
      look.Level0ColorTo = pa.Level0ColorTo;
      look.Level1Color = pa.Level1Color;
      look.Level1ColorTo = pa.Level1ColorTo;
      look.Level2Color = pa.Level2Color;
      look.Level2ColorTo = pa.Level2ColorTo;
      look.Level3Color = pa.Level3Color;
      look.Level3ColorTo = pa.Level3ColorTo;
      look.Level1Perc = pa.Level1Perc;
      look.Level2Perc = pa.Level2Perc;
      look.BorderColor = pa.BorderColor;
      look.ShowBorder = pa.ShowBorder;
      look.Stacked = pa.Stacked;
      look.ShowPercentage = pa.ShowPercentage;
      look.Font = font();
      look.FontColor = pa.CompleteFontColor;
      look.CompletionSmooth = pa.CompletionSmooth;
      look.ShowGradient = pa.ShowGradient;
      look.Steps = pa.Steps;
      // The open part falls back to the grid's colour, so the bar blends with the cell when no
      // colour is given.
      look.Background = pa.UnCompleteColor != clNone ? pa.UnCompleteColor : Color();
      const QRect bar = r.adjusted(ControlLook.ProgressMarginX, ControlLook.ProgressMarginY,
                                   -ControlLook.ProgressMarginX - 1, -ControlLook.ProgressMarginY - 1);
      DrawLevelProgress(p, bar, percent, look);
      break;
    }
    case ctButton: {
      // Where the button goes by its alignments; its offset in the cell is kept in CellValue so
      // that a click finds the button where it was last drawn.
      if (!printing_) {
        const QRect cell = MergedCellRect(col, row);
        // The size is packed in CellIndex, width in the low 16 bits and height above them: 60 by
        // 20 is (20 << 16) | 60 = 1310780. The offset goes into CellValue in the same layout.
        // Printing leaves it alone, so the stored place stays that of the screen.
        const QRect placed = PlaceGraphic(cell, g.CellIndex & 0xFFFF, (g.CellIndex >> 16) & 0xFFFF, g.CellHAlign, g.CellVAlign);
        if (TCellGraphic* own = GetCellGraphic(col, row))
          own->CellValue = ((placed.left() - cell.left()) & 0xFFFF) | ((placed.top() - cell.top()) << 16);
      }
      QRect br = GetButtonRect(col, row);
      // A button larger than its cell is cut to it, and the frame then lies inside the cell's
      // edges.
      br = br.intersected(MergedCellRect(col, row)).adjusted(1, 1, -2, -2);
      const bool pressed = g.CellBoolean;
      bool enabled = true;
      // With NoDisabledButtonLook the question is not even asked, and the caption stays black in a
      // cell that cannot be edited.
      if (!ControlLook.NoDisabledButtonLook) CanEdit(col, row, enabled);
      p.fillRect(br, pressed ? QColor(0xC0, 0xC0, 0xC0) : QColor(0xEC, 0xE9, 0xD8));
      if (ControlLook.FlatButton) {
        // A flat button has a plain frame: dark when pushed, grey when not.
        p.setPen(pressed ? QColor(0x40, 0x40, 0x40) : QColor(0x80, 0x80, 0x80));
        p.drawRect(br.adjusted(0, 0, -1, -1));
      } else {
        p.setPen(pressed ? QColor(0x80, 0x80, 0x80) : QColor(0x00, 0x3C, 0x74));
        p.drawRoundedRect(br, 2, 2);
      }
      p.setPen(enabled ? QColor(Qt::black) : ToQColor(clGrayText));
      // Moving the caption one pixel right and down makes the button look pushed in.
      p.drawText(br.translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter, g.CellText);
      break;
    }
    case ctComment: {
      // No marker at all while the look has no comment colour; a cell without a marker colour of
      // its own takes the look's.
      if (ControlLook.CommentColor == clNone) break;
      // In a comment cell CellAngle holds the marker colour, not an angle.
      const TColor marker = static_cast<TColor>(g.CellAngle) != clNone ? static_cast<TColor>(g.CellAngle)
                                                                       : ControlLook.CommentColor;
      // The triangle (right - 7, top + 1), (right - 2, top + 1), (right - 2, top + 6), its
      // outline included, row by row.
      const int right = r.left() + r.width(), top = r.top();
      // The start moves right as the width shrinks, so the right edge stays put: with right = 100
      // the first row covers 93 to 98 and the sixth only 98.
      for (int i = 0; i <= 5; ++i) p.fillRect(QRect(right - 7 + i, top + 1 + i, 6 - i, 1), ToQColor(marker));
      break;
    }
    case ctRangeIndicator: {
      // A bar from the middle, right for positive values and left for negative ones, over the
      // range the graphic gives.
      if (g.CellIndex <= 0) break;
      bool ok = false;
      const int value = ReadCellText(col, row).trimmed().toInt(&ok);
      const QRect bar = r.adjusted(ControlLook.ProgressMarginX, ControlLook.ProgressMarginY,
                                   -ControlLook.ProgressMarginX, -ControlLook.ProgressMarginY);
      // A text that is not a whole number is drawn as 0. CellIndex is the range, tested above to
      // be greater than 0.
      DrawSignedBar(p, bar, ok ? value : 0, g.IconColor, g.GraphicColor, g.CellBoolean, g.CellIndex);
      r = QRect();
      break;
    }
    case ctBitmap:
    case ctIcon:
    case ctImageList:
    case ctDataImage:
    case ctImages:
    case ctProgressPie:
    case ctFilePicture: {
      // The size comes with textShown, which tells whether the cell shows text beside the graphic.
      // It governs how r is handed back below.
      const TCellGraphicSize gs = GetCellGraphicSize(col, row);
      const QRect gr = PlaceGraphic(r, gs.width, gs.height, g.CellHAlign, g.CellVAlign);
      if (g.CellType == ctBitmap && g.CellTransparent) {
        // The bitmap's top-left colour lets the cell's background show through.
        p.drawImage(gr.topLeft(), KeyColourTransparent(g.Picture));
      } else if (g.CellType == ctBitmap) {
        p.drawImage(gr.topLeft(), g.Picture);
      } else if (g.CellType == ctIcon) {
        p.drawImage(gr.topLeft(), g.IconObject);
      } else if (g.CellType == ctImageList && GridImages) {
        GridImages->Draw(p, gr.left(), gr.top(), g.CellIndex, true);
      } else if (g.CellType == ctDataImage && GridImages) {
        bool ok = false;
        const int value = ReadCellText(col, row).trimmed().toInt(&ok);
        // The cell's number is counted from CellIndex: the text 3 with a CellIndex of 10 draws
        // image 13. Other text counts as 0 and draws image 10. Past the end of the list nothing is
        // drawn.
        const int index = (ok ? value : 0) + g.CellIndex;
        if (index < GridImages->Count()) GridImages->Draw(p, gr.left(), gr.top(), index, true);
      } else if (g.CellType == ctImages && GridImages) {
        QPoint at = gr.topLeft();
        for (int index : GetCellImages(col, row)) {
          GridImages->Draw(p, at.x(), at.y(), index, true);
          // CellBoolean lines the images up from left to right; without it they go downwards. The
          // step is the list's own image size.
          if (g.CellBoolean) at.rx() += GridImages->Width();
          else at.ry() += GridImages->Height();
        }
      } else if (g.CellType == ctProgressPie) {
        // The fill colour over the share of the circle the percentage gives.
        DrawPercentPie(p, QRect(gr.topLeft(), QSize(20, 20)), g.GraphicColor, false, g.CellAngle);
      } else if (g.CellType == ctFilePicture && g.GraphicObject) {
        g.GraphicObject->Draw(p, gr);
      }
      // The text takes the room the graphic leaves.
      if (gs.textShown && gs.width > 0) {
        // Leaves a small gap between graphic and text. The horizontal and vertical alignments are
        // handled apart, so a graphic that is both at the left and above takes room off both
        // sides.
        if (g.CellHAlign == haLeft || g.CellHAlign == haBeforeText) r.setLeft(gr.right() + 3);
        else if (g.CellHAlign == haRight || g.CellHAlign == haAfterText) r.setRight(gr.left() - 3);
      }
      if (gs.textShown && g.CellVAlign == vaAboveText) r.setTop(gr.bottom() + 2);
      else if (gs.textShown && g.CellVAlign == vaUnderText) r.setBottom(gr.top() - 2);
      if (!gs.textShown) r = QRect();
      break;
    }
    case ctPicture: {
      if (g.Picture.isNull()) break;
      // FitPictureSize gives the size to draw within r, and the picture is then centred; the
      // cell's alignments are not used for this kind.
      const QSize s = g.FitPictureSize(r.width(), r.height());
      const QRect target(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                         s.width(), s.height());
      p.drawImage(target, g.Picture);
      break;
    }
    case ctRotated: {
      const QString t = ReadCellText(col, row);
      CellFormat f;
      GetCellFormat(col, row, f);
      grid::TGridDrawState st = 0;
      GetCellAppearance(col, row, st, false, true, f);
      p.setFont(f.font);
      // The origin is the corner where the text's top left goes once it is turned. It depends on
      // the size and angle of the text as well as on the cell.
      const QPoint origin = GetRotatedTextOrigin(r, g.CellAngle, f.vAlign, f.hAlign, t);
      // The clip is set before the painter is moved and turned, so that it stays upright and in
      // grid coordinates.
      p.setClipRect(r.adjusted(2, 2, -2, -2), Qt::IntersectClip);
      p.translate(origin);
      // Qt turns clockwise for positive angles; the minus makes CellAngle count anticlockwise. The
      // move has to come before the turn, so that the text turns about its own corner.
      p.rotate(-g.CellAngle);
      p.setPen(ToQColor(f.fontColor));
      // drawText expects the baseline, so the ascent is added to put the top of the text at the
      // origin.
      p.drawText(QPoint(0, QFontMetrics(f.font).ascent()), t);
      break;
    }
    default: break;
  }
  p.restore();
}

// Draws one box in the given style. Two settings can override the caller's enabled flag, csTheme
// becomes csClassic when no theme is active, and csGlyph without a picture ends up in the plain
// frame at the bottom.
void TProStringGrid::DrawCheckBox(QPainter& p, const QRect& box, bool checked, bool enabled, TControlStyle look) {
  if (ControlLook.NoDisabledCheckRadioLook || ControlLook.CheckAlwaysActive) enabled = true;
  if (look == csTheme && !IsThemeActive()) look = csClassic;
  p.save();
  const QColor grey(0x80, 0x80, 0x80);
  const QImage& glyph = checked ? ControlLook.CheckedGlyph : ControlLook.UnCheckedGlyph;
  if (look == csGlyph && !glyph.isNull()) {
    p.drawImage(box.topLeft(), KeyColourTransparent(glyph));
  } else if (look == csTheme) {
    // The platform style draws the box.
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = box;
    // The state is assigned and not added to, which drops what initFrom took from the grid itself,
    // such as its focus.
    opt.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) | (checked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
  } else if (look == csCorvel) {
    p.fillRect(box, enabled ? ToQColor(clBtnFace) : ToQColor(clBtnShadow));
    p.setPen(QColor(Qt::white));
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.drawLine(box.topLeft(), box.topRight());
    p.setPen(ToQColor(clBtnShadow));
    p.drawLine(box.topRight(), box.bottomRight());
    p.drawLine(box.bottomLeft(), box.bottomRight());
    if (checked) {
      p.setPen(QPen(enabled ? ToQColor(ControlLook.Color) : grey, 1));
      const int l = box.left(), t = box.top() - 1, rr = box.right() + 1, b = box.bottom();
      const int half = ControlLook.CheckSize / 2;
      // Each stroke of the mark is drawn twice, one pixel apart, to make it two pixels thick.
      p.drawLine(l + 2, t + half, l + 2, b - 1);
      p.drawLine(l + 3, t + half, l + 3, b - 2);
      p.drawLine(l + 2, b - 1, rr - 2, t + 3);
      p.drawLine(l + 3, b - 1, rr - 1, t + 3);
    }
  } else if (look == csWinXP || look == csZarn) {
    // The look's own pictures, keyed transparent, at the box's top-left.
    static const char* const names[2][4] = {{"PSGCHK05", "PSGCHK06", "PSGCHK07", "PSGCHK08"},
                                            {"PSGCHK01", "PSGCHK02", "PSGCHK03", "PSGCHK04"}};
    // Picks the picture: 0 for checked, 1 for unchecked, plus 2 when disabled, so an unchecked
    // disabled box is 3. The row comes from the comparison with csZarn, which counts as 0 or 1.
    const int which = (checked ? 0 : 1) + (enabled ? 0 : 2);
    p.drawImage(box.topLeft(), KeyColourTransparent(OwnPicture(QLatin1String(names[look == csZarn][which]))));
  } else {
    // Classic and flat frames (and a glyph look without its glyph).
    const QColor frame = look == csFlat ? grey : QColor(0x1C, 0x51, 0x80);
    p.fillRect(box, enabled ? QColor(Qt::white) : ToQColor(clBtnFace));
    p.setPen(enabled ? frame : grey);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    // A second line under the top edge gives the classic box its sunken look.
    if (look == csClassic) {
      p.setPen(grey);
      p.drawLine(box.left() + 1, box.top() + 1, box.right() - 1, box.top() + 1);
    }
    if (checked) {
      const QColor mark = !enabled ? grey : QColor(Qt::black);
      p.setPen(QPen(mark, 2));
      // The mark is a short stroke down and a long one up. In a box 15 wide at the origin it goes
      // from (3, 7) to (6, 11) and on to (11, 3).
      const int s = box.width();
      p.drawLine(box.left() + 3, box.center().y(), box.left() + s / 2 - 1, box.bottom() - 3);
      p.drawLine(box.left() + s / 2 - 1, box.bottom() - 3, box.right() - 3, box.top() + 3);
    }
  }
  p.restore();
}

// Draws up to count buttons with their captions, stacked or in a row. Sizes and offsets are fixed
// once from the look, and each button is then placed and drawn in the same pass.
void TProStringGrid::DrawRadioGroup(QPainter& p, const QRect& r, bool upward, double scale, TControlStyle look,
                                    int row, int col, bool selected, const QStringList& captions, bool disabled,
                                    bool horizontal, int index, int count) {
  if (count <= 0) return;
  if (ControlLook.NoDisabledCheckRadioLook || ControlLook.RadioAlwaysActive) disabled = false;
  if (look == csTheme && !IsThemeActive()) look = csClassic;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm(p.font());
  const QString text = ReadCellText(col, row);
  // Upward stacking makes the line offset negative: the first button stays at the top of r and
  // each further one goes a line higher.
  const int d = upward ? -1 : 1;
  const QColor grey(0x80, 0x80, 0x80);
  const QColor captionColor = disabled ? grey
                              : (selected && ShowSelection() && SelectionTextColor != clNone) ? ToQColor(SelectionTextColor)
                                                                                             : QColor(Qt::black);
  // The count comes from the caller and may exceed the captions; the smaller number keeps the
  // index inside the list.
  const int n = std::min(count, static_cast<int>(captions.size()));
  bool anyCaption = false;
  for (int i = 0; i < n; ++i) anyCaption = anyCaption || !captions[i].isEmpty();
  const int lineHeight = fm.height();
  // Classic and flat buttons are sized by RadioSize (flat two pixels larger); the other looks
  // draw 16-pixel buttons, the picture looks with their captions a little lower.
  const bool sized = look == csClassic || look == csFlat;
  const bool pictures = look == csWinXP || look == csZarn || look == csGlyph;
  const int step = sized ? ControlLook.RadioSize : 16;
  // The size of the button itself, with the scale applied: a flat button with a RadioSize of 10
  // and a scale of 1.5 is 18 pixels. The step above is how far each button moves the next one
  // along a row.
  const int s = sized ? static_cast<int>(std::lround((ControlLook.RadioSize + (look == csFlat ? 2 : 0)) * scale)) : 16;
  // The 16-pixel buttons need at least their own height per line, or small fonts would make them
  // overlap.
  const int line = sized ? lineHeight : std::max(16, lineHeight);
  const int width = r.width();
  int before = 0;  // widths of the captions before the button, in a row
  for (int i = 0; i < n; ++i) {
    // With an index of -1 the button whose caption equals the cell's text is on, and equal
    // captions are then on together. With another index the text plays no part.
    const bool on = i == index || (index == -1 && captions[i] == text);
    QPoint at;
    QPoint caption;
    if (horizontal) {
      // The buttons and captions passed so far add up. With a step of 16 and captions 30 and 40
      // wide, the second button is at 2 + 16 + 30 = 48 and the third at 2 + 32 + 70 = 104 from the
      // left.
      at = QPoint(r.left() + 2 + i * step + before, r.top() + (r.height() - s) / 2);
      caption = QPoint(at.x() + s, at.y() + (pictures ? 1 : -2));
      before += fm.horizontalAdvance(captions[i]);
    } else {
      const int top = r.top() + i * line * d + 2;
      // A group with no caption at all is just buttons, which then stand in the middle of the
      // cell.
      at = anyCaption ? QPoint(r.left() + 2, top) : QPoint(r.left() + (width - s) / 2, top);
      caption = sized ? QPoint(r.left() + 2 + static_cast<int>(std::lround(scale * (ControlLook.RadioSize + 4))), top - 2)
                : pictures ? QPoint(r.left() + 18, top + 1)
                           : QPoint(r.left() + 20, top);
    }
    const QRect button(at, QSize(s, s));
    const QImage& glyph = on ? ControlLook.RadioOnGlyph : ControlLook.RadioOffGlyph;
    if (look == csGlyph) {
      if (!glyph.isNull()) p.drawImage(button.topLeft(), KeyColourTransparent(glyph));
    } else if (look == csWinXP || look == csZarn) {
      static const char* const names[2][4] = {{"PSGRAD05", "PSGRAD06", "PSGRAD07", "PSGRAD08"},
                                              {"PSGRAD01", "PSGRAD02", "PSGRAD03", "PSGRAD04"}};
      // The pictures are ordered as in DrawCheckBox: on before off, then the same two disabled.
      const int which = (on ? 0 : 1) + (disabled ? 2 : 0);
      p.drawImage(button.topLeft(), KeyColourTransparent(OwnPicture(QLatin1String(names[look == csZarn][which]))));
    } else if (look == csTheme) {
      QStyleOptionButton opt;
      opt.initFrom(this);
      opt.rect = button;
      opt.state = (disabled ? QStyle::State_None : QStyle::State_Enabled) | (on ? QStyle::State_On : QStyle::State_Off);
      style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &opt, &p, this);
    } else if (look == csCorvel) {
      // A diamond, lit from the upper left (from the lower right when checked).
      const int l = button.left(), t = button.top();
      const QPoint left(l + 2, t + 8), top(l + 8, t + 2), right(l + 14, t + 8), bottom(l + 8, t + 14);
      // The diamond's slanted edges are drawn with hard pixels. Smoothing is switched on again
      // below, because the caption and the next buttons count on it.
      p.setRenderHint(QPainter::Antialiasing, false);
      QPainterPath diamond;
      diamond.moveTo(left);
      diamond.lineTo(top);
      diamond.lineTo(right);
      diamond.lineTo(bottom);
      diamond.closeSubpath();
      p.fillPath(diamond, ToQColor(clBtnFace));
      // Swapping the light and dark edges makes a checked button look pressed in.
      p.setPen(on ? grey : QColor(Qt::white));
      p.drawLine(left, top);
      p.drawLine(top, right);
      p.setPen(on ? QColor(Qt::white) : grey);
      p.drawLine(right, bottom);
      p.drawLine(bottom, left);
      if (on) {
        QPainterPath inner;
        inner.moveTo(l + 6, t + 8);
        inner.lineTo(l + 8, t + 6);
        inner.lineTo(l + 10, t + 8);
        inner.lineTo(l + 8, t + 10);
        inner.closeSubpath();
        p.fillPath(inner, ToQColor(ControlLook.Color));
      }
      p.setRenderHint(QPainter::Antialiasing);
    } else {
      const QColor frame = disabled ? grey : look == csFlat ? grey : QColor(0x1C, 0x51, 0x80);
      p.setPen(frame);
      p.setBrush(disabled ? ToQColor(clBtnFace) : QColor(Qt::white));
      p.drawEllipse(button.adjusted(0, 0, -1, -1));
      if (on) {
        p.setBrush(disabled ? grey : QColor(Qt::black));
        p.setPen(Qt::NoPen);
        // The dot is set in by a quarter of the size, at least 2 pixels: a 16-pixel button gets an
        // inset of 4 on each side.
        const int in = std::max(2, s / 4);
        p.drawEllipse(button.adjusted(in, in, -in, -in));
      }
      p.setBrush(Qt::NoBrush);
    }
    // Set again for each caption, since several of the looks above change the pen while drawing
    // the button.
    p.setPen(captionColor);
    p.drawText(QPoint(caption.x(), caption.y() + fm.ascent()), captions[i]);
  }
  p.restore();
}

// Finds where the text's top left corner must lie so that the turned text sits in the rectangle by
// its alignments. The turned text fills a box cW + sH wide and sW + cH high, and each quarter of
// the circle puts the corner at a different place on that box.
QPoint TProStringGrid::GetRotatedTextOrigin(const QRect& rect, int angle, TVAlignment vAlign, int hAlign,
                                            const QString& text) const {
  const QFontMetrics fm(font());
  const int W = fm.horizontalAdvance(text), H = fm.height();
  const int L = rect.left() + 2, T = rect.top() + 2, R = rect.left() + rect.width() - 2,
            B = rect.top() + rect.height() - 2;
  const double th = angle * M_PI / 180.0;
  // The parts of the text's width and height along each axis, without sign. A text 100 by 20 at 90
  // degrees gives cH = 0, sW = 100, sH = 20 and cW = 0: a box 20 wide and 100 high.
  const int cH = std::abs(int(std::lround(std::cos(th) * H))), sW = std::abs(int(std::lround(std::sin(th) * W)));
  const int sH = std::abs(int(std::lround(std::sin(th) * H))), cW = std::abs(int(std::lround(std::cos(th) * W)));
  // Brings the angle into 0 to 359, negative ones included, so -90 becomes 270. Each quarter
  // includes its upper end: 90 belongs to the first and 270 to the third.
  const int a = ((angle % 360) + 360) % 360;
  const int quadrant = a <= 90 ? 1 : a <= 180 ? 2 : a <= 270 ? 3 : 4;
  // Half of what the box is too high, negative when there is room to spare. At 90 degrees with sW
  // = 100, T = 2 and B = 142 it is -20, so the centred y is 2 + 100 + 20 = 122. The text then
  // covers 22 to 122, with 20 pixels free on both sides.
  const int e = (sW + T + cH - B) / 2;
  const bool right = hAlign == grid::taRightJustify, centre = hAlign == grid::taCenter;
  int x = 0, y = 0;
  switch (quadrant) {
    // The text runs upwards to the right, so its corner lies at the left edge of the box, sW below
    // the top. At 0 degrees that is simply the top left.
    case 1:
      x = right ? R - cW - sH : centre ? L + (R - L - sH - cW) / 2 : L;
      y = vAlign == vtaBottom ? B - cH : vAlign == vtaCenter ? T + sW - e : T + sW;
      break;
    // The text is turned past the vertical and runs to the left. At 180 degrees the corner is the
    // lower right one of the box: L + cW and T + cH.
    case 2:
      x = right ? R - sH : centre ? R - (sH + R - L - cW) / 2 : L + cW;
      y = vAlign == vtaBottom ? B : vAlign == vtaCenter ? T + cH + sW - e : T + cH + sW;
      break;
    // The text runs downwards to the left or, at 270 degrees, straight down. The corner is then at
    // the right edge of the box.
    case 3:
      x = right ? R : centre ? R - (R - L - sH - cW) / 2 : L + sH + cW;
      y = vAlign == vtaBottom ? B - sW : vAlign == vtaCenter ? T + cH - e : T + cH;
      break;
    // The text runs downwards to the right, with its corner at the top of the box and sH in from
    // the left.
    default:
      x = right ? R - cW : centre ? L + (sH + R - L - cW) / 2 : L + sH;
      y = vAlign == vtaBottom ? B - cH - sW : vAlign == vtaCenter ? T - e : T;
      break;
  }
  return {x, y};
}

}  // namespace stringgrid
