// Painting of the data grid: lines, 3-D frames and every kind of cell.
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <qdrawutil.h>

#include "grid/DBGridGx.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/GridGlyphsGx.h"
#include "grid/GridStyleGx.h"
#include "grid/TextPaintingGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid {

using platform::db::DataSetState;

namespace {

// Restores the link's active record when a cell has been read out of turn.
class ActiveRecordScope {
 public:
  // The slot keeps the record that was active before the outermost scope opened, with a negative
  // value meaning that no scope is open. With the slot at -1 and record 4 active, an outer scope
  // writes 4 and moves to 2; a nested scope saves 2, leaves the slot at 4, and on closing goes
  // back to 2. The initializer copies the old slot value before the body changes it.
  ActiveRecordScope(TGridDataLinkGx* link, int record, int& savedSlot)
      : link_(link), saved_(link->ActiveRecord()), slot_(savedSlot), outer_(savedSlot) {
    if (slot_ < 0) slot_ = saved_;
    link_->SetActiveRecord(record);
  }
  // Runs on early returns and exceptions too. Scopes on one link must close in reverse order of
  // opening, because each puts back the record and slot value it found.
  ~ActiveRecordScope() {
    link_->SetActiveRecord(saved_);
    slot_ = outer_;
  }
  // A copy would put the record and the slot back a second time, possibly after the link has moved
  // on.
  ActiveRecordScope(const ActiveRecordScope&) = delete;
  ActiveRecordScope& operator=(const ActiveRecordScope&) = delete;

 private:
  TGridDataLinkGx* link_;
  int saved_;
  int& slot_;
  int outer_;
};

// Publishes a painter through a pointer owned by someone else for as long as the scope lives, so
// the pointer cannot outlast the paint call. Closing sets it to null and does not bring back an
// earlier value.
class CanvasScope {
 public:
  CanvasScope(QPainter*& slot, QPainter* p) : slot_(slot) { slot_ = p; }
  ~CanvasScope() { slot_ = nullptr; }
  CanvasScope(const CanvasScope&) = delete;
  CanvasScope& operator=(const CanvasScope&) = delete;

 private:
  QPainter*& slot_;
};

}  // namespace

// Both the style and the built-in fallback get the font and background by reference and may
// recolour them. DrawDataCell turns a true result into gdSelected, so the result also affects the
// state its draw handlers see.
bool TCustomDBGridGx::DataCellHighlight(int gridCol, CellFont& font, QColor& background, bool marked,
                                        TGridDrawState state, int dataCol, int dataRow) {
  if (style_) return style_->DataCellHighlight(*this, gridCol, font, background, marked, state, dataCol, dataRow);
  TDBGridGxStyle builtIn;
  // The temporary style exists for this one call, so blending is switched off here each time and a
  // grid without a style does not blend.
  builtIn.BlendSelection = false;
  return builtIn.DataCellHighlight(*this, gridCol, font, background, marked, state, dataCol, dataRow);
}

// Fixed-cell counterpart of DataCellHighlight, with the same fallback. DrawTitleCell ignores the
// result and uses just the font and background that come back, so it has to call this before it
// fills the cell.
bool TCustomDBGridGx::FixedCellHighlight(int gridCol, int gridRow, CellFont& font, QColor& background,
                                         bool selected, TGridDrawState state) {
  if (style_) return style_->FixedCellHighlight(*this, gridCol, gridRow, font, background, selected, state);
  TDBGridGxStyle builtIn;
  builtIn.BlendSelection = false;
  return builtIn.FixedCellHighlight(*this, gridCol, gridRow, font, background, selected, state);
}

bool TCustomDBGridGx::CellHas3DFrame(int col, int row, TGridDrawState state) const {
  // With 12 rows and 2 footers, footerStart is 10 and the separator is row 9. Without footers
  // footerStart equals the row count, so no real row passes the footer test, and -1 keeps the
  // separator from matching a row.
  const int footerStart = RowCount() - footerRowCount_;
  const int separator = footerRowCount_ > 0 ? footerStart - 1 : -1;
  const bool fixed = state & gdFixed;
  const bool indicator = col < indicatorOffset_;
  // Covers the header rows and the indicator column. The separator row is held back here because
  // its indicator cell has a stricter test below.
  if (fixed && (optionsGx_ & dghFixed3D) && (indicator || row < topDataOffset_) && row != separator) return true;
  if (row >= footerStart && (optionsGx_ & dghFooter3D)) return true;
  if (!fixed && row < footerStart && (optionsGx_ & dghData3D)) return true;
  // The indicator cell beside the separator gets a frame only if the data or the frozen cells are
  // framed as well.
  if (indicator && row == separator && (optionsGx_ & dghFixed3D) && (optionsGx_ & (dghData3D | dghFrozen3D))) {
    return true;
  }
  // What is left are the frozen columns beside the data, which follow their own option.
  return fixed && !indicator && row >= topDataOffset_ && (optionsGx_ & dghFrozen3D);
}

// Swapping the two colours makes the same four lines look sunken. The frame is drawn inside the
// rectangle, so callers shrink the content area by a pixel on each side to keep it clear of the
// text.
void TCustomDBGridGx::Draw3DFrame(QPainter& p, const QRect& rect, bool pressed) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  const QColor light = pressed ? palette().color(QPalette::Dark) : palette().color(QPalette::Light);
  const QColor dark = pressed ? palette().color(QPalette::Light) : palette().color(QPalette::Dark);
  const int l = rect.left(), t = rect.top(), r = RightOf(rect) - 1, b = BottomOf(rect) - 1;
  p.setPen(light);
  p.drawLine(l, t, r, t);
  p.drawLine(l, t, l, b);
  // The dark lines come second, so the bottom left and top right corners, shared with the light
  // lines, end up dark.
  p.setPen(dark);
  p.drawLine(l, b, r, b);
  p.drawLine(r, t, r, b);
}

void TCustomDBGridGx::DrawColumnCellText(TColumnGx* column, QPainter& p, const QRect& rect, bool fill, int dx,
                                         int dy, TAlignment alignment, TTextLayout layout, bool wordWrap,
                                         bool endEllipsis, const QString& text) {
  // DrawTextInRect takes the vertical offset before the horizontal one, the reverse of this
  // method's own parameters.
  DrawTextInRect(p, rect, fill, false, 0, 0, endEllipsis, wordWrap, layout, alignment, text, dy, dx);
}

// Walks the visible cells row by row, letting DrawCell fill each one and then adding the lines to
// its right and below. Whatever spans several cells, such as the row's focus frame and the drop
// line, waits until the walk is over, since later cells would paint over it.
void TCustomDBGridGx::Paint(QPainter& p) {
  // While the layout is being computed, sizes and counts may be half updated, so nothing is
  // painted from them.
  if (layoutRunning_) return;
  CanvasScope canvas(canvas_, &p);
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  p.fillRect(viewport()->rect(), Color());

  const bool flatLines = flat_;
  const QColor fixedLine = flatLines ? palette().color(QPalette::Dark) : QColor(Qt::black);
  // On a grid of this same light grey the usual line colour would vanish, so a darker grey takes
  // its place.
  const QColor dataLine = Color() == QColor(0xC0, 0xC0, 0xC0) ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
  const int footerStart = RowCount() - footerRowCount_;
  // Footers that are framed or have the button colour look like fixed cells, so their lines take
  // the fixed colour too.
  const bool footerFixedLines = (optionsGx_ & dghFooter3D) || footerColor_ == palette().color(QPalette::Button);
  const bool focused = SelectionHasFocus();

  // The lists hold the fixed rows and columns, then the scrolled ones, and leave out what is
  // scrolled away. With 2 fixed rows, TopRow 7 and 10 rows, the rows are 0, 1, 7, 8 and 9.
  std::vector<int> rows, cols;
  for (int r = 0; r < FixedRows() && r < RowCount(); ++r) rows.push_back(r);
  for (int r = TopRow(); r < RowCount(); ++r) rows.push_back(r);
  for (int c = 0; c < FixedCols() && c < ColCount(); ++c) cols.push_back(c);
  for (int c = LeftCol(); c < ColCount(); ++c) cols.push_back(c);

  int y = 0;
  for (int r : rows) {
    if (y >= v.GridExtent) break;
    const int rh = RowHeights(r);
    int x = 0;
    for (int c : cols) {
      if (x >= h.GridExtent) break;
      const int cw = ColWidths(c);
      const QRect cell(x, y, std::max(cw, 0), rh);
      const bool fixed = c < FixedCols() || r < FixedRows();
      TGridDrawState state = fixed ? gdFixed : 0;
      if (c == Col() && r == Row() && focused) state |= gdFocused;
      // QPainter reports an empty clip rectangle when no clip is set; the whole viewport stands in
      // for it then, or nothing would be drawn. Cells outside the clip are skipped, but x and y
      // still advance past them.
      if (cw > 0 && cell.intersects(p.clipBoundingRect().toAlignedRect().isEmpty() ? viewport()->rect()
                                                                                    : p.clipBoundingRect().toAlignedRect())) {
        // Keeps fonts, pens and clips set while drawing a cell, including those set by event
        // handlers, from reaching the grid lines and the next cell.
        p.save();
        DrawCell(p, c, r, cell, state);
        p.restore();
      }
      // Lines right of and below the cell, in the colour of its zone.
      const bool fixedZone = fixed || (r >= footerStart && footerFixedLines);
      p.setPen(fixedZone ? fixedLine : dataLine);
      if (h.EffectiveLineWidth > 0 && cw >= 0) {
        int top = y;
        // Under a multi-level title the line starts at the column's own band, so it does not cut
        // through the group captions above. With y at 0, a height of 60 and a BandHeight of 20, it
        // runs from 40 to 60. DrawMultiTitleBands draws the lines of the upper bands.
        if (r < TitleRowCount() && useMultiTitle_ && c >= indicatorOffset_) {
          const int index = c - indicatorOffset_;
          if (index < static_cast<int>(leafColumns_.size()) && leafColumns_[static_cast<std::size_t>(index)]) {
            top = y + rh - leafColumns_[static_cast<std::size_t>(index)]->BandHeight;
          }
        }
        p.drawLine(x + cw, top, x + cw, y + rh);
      }
      // Runs on across the vertical line so the corner is closed: with x at 10, a width of 50 and
      // a one-pixel line it covers 10 to 60, and the vertical line stands at 60.
      if (v.EffectiveLineWidth > 0) p.drawLine(x, y + rh, x + std::max(cw, 0) + h.EffectiveLineWidth - 1, y + rh);
      // A column width of -1 cancels a one-pixel line, so such a column takes no room. This is why
      // the width is clamped for the cell rectangle but not here.
      x += cw + h.EffectiveLineWidth;
    }
    y += rh + v.EffectiveLineWidth;
  }
  // DrawMultiTitleBands marks the bands it has painted; clearing the marks here lets the next
  // paint start afresh.
  if (useMultiTitle_) headTree_.ForEachNode([](THeadTreeNode* n) { n->Painted = false; });
  if ((options_ & dgRowSelect) && DefaultDrawing && focused && RowFocusRectWanted() && dataLink_->Active() &&
      dataLink_->RecordCount() > 0) {
    // Around the current row, from the frozen columns to the last cell shown.
    const int firstCol = indicatorOffset_;
    // Steps back over columns that have no visible rectangle, so the frame closes at the last
    // column on screen.
    int lastCol = ColCount() - 1;
    while (lastCol > firstCol && CellRect(lastCol, Row()).isEmpty()) --lastCol;
    const QRect left = CellRect(firstCol, Row());
    const QRect right = CellRect(lastCol, Row());
    // If either end of the row is out of view there is no sensible frame, so none is drawn.
    if (!left.isEmpty() && !right.isEmpty()) DrawFocusFrame(p, left.united(right));
  }
  PaintDropLine(p);
}

// A grid without a style shows no focus frame. The test serves both the row frame in Paint and the
// single-cell frame in DrawDataCell.
bool TCustomDBGridGx::RowFocusRectWanted() const { return style_ && style_->ShowFocusRect; }

void TCustomDBGridGx::DrawFocusFrame(QPainter& p, const QRect& rect) {
  p.save();
  p.setBrush(Qt::NoBrush);
  QPen pen(palette().color(QPalette::WindowText));
  pen.setStyle(Qt::DotLine);
  pen.setWidth(1);
  p.setPen(pen);
  // QPainter draws an outline one pixel wider and higher than the rectangle given, so a 100-pixel
  // cell needs 99 here to keep the frame inside it.
  p.drawRect(rect.adjusted(0, 0, -1, -1));
  p.restore();
}

// Decides which zone a cell belongs to and hands it to that zone's painter, then puts the 3-D
// frame and the upper title bands on top. The order of the row tests matters, since each relies on
// the earlier ones having failed.
void TCustomDBGridGx::DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state) {
  if (rect.width() <= 0) return;
  // During loading the columns and data are not consulted; the cell just gets the grid's colour.
  if (loading_) {
    p.fillRect(rect, Color());
    return;
  }
  const bool frame = CellHas3DFrame(col, row, state);
  const int dataCol = col - indicatorOffset_;
  const int dataRow = row - topDataOffset_;
  QRect r = rect;
  int dx = 2, dy = 2;
  // The smaller offset makes up for the shrunken area: 1 pixel of frame plus 1 of offset puts the
  // text where 2 pixels would in a plain cell. Later methods read a dx of 1 as the sign of a
  // framed cell, so the two must change together.
  if (frame) {
    r.adjust(1, 1, -1, -1);
    dx = dy = 1;
  }
  if (flat_) dy -= 1;
  // A held title button is drawn sunken.
  const bool pressed = row == 0 && TitleRowCount() > 0 && col == pressedTitleColumn_ && titlePressedLook_;
  QRect frameRect = rect;
  // Stays null for the indicator column and for grid columns beyond the column list; the latter
  // end in the plain fill at the bottom.
  TColumnGx* column = dataCol >= 0 && dataCol < columns_->Count() ? columns_->ColumnAt(dataCol) : nullptr;
  if (dataCol < 0) {
    DrawIndicatorCell(p, row, r, state, dx);
  } else if (column) {
    // With 1 title row, 1 filter row and topDataOffset_ at 3, row 0 is a title, row 1 the filter
    // and row 2 a special row. The filter and special rows are tested first, so whatever else lies
    // above the data is a title.
    if (FilterRowCount() > 0 && row == TitleRowCount()) {
      DrawFilterCell(p, column, rect);
    } else if (row < topDataOffset_ && row >= TitleRowCount() + FilterRowCount()) {
      DrawSpecRowCell(p, column, rect);
    } else if (row < topDataOffset_) {
      if (useMultiTitle_ && dataCol < static_cast<int>(leafColumns_.size()) && leafColumns_[dataCol]) {
        // Limits the frame to the column's own band at the bottom of the title; the group bands
        // above get theirs in DrawMultiTitleBands. A cell bottom of 60 and a BandHeight of 20 give
        // a top of 41.
        frameRect = MakeRect(rect.left(), BottomOf(rect) - leafColumns_[dataCol]->BandHeight + 1, RightOf(rect),
                             BottomOf(rect));
      }
      DrawTitleCell(p, column, col, rect, r, state, dx, dy);
    } else if (dataLink_->Active()) {
      const int footerStart = RowCount() - footerRowCount_;
      // Footers must be tested before the record count, because in a short data set their rows
      // also lie past the last record.
      if (row >= footerStart) {
        DrawFooterCell(p, column, dataCol, row - footerStart, r, state, dx, dy);
      } else if (dataRow >= dataLink_->RecordCount()) {
        // Rows past the last record must not reach DrawDataCell, which would move the link to a
        // record that is not there.
        p.fillRect(rect, column->Color());
      } else {
        CellFont font = column->Font();
        QColor background = column->Color();
        DrawDataCell(p, column, col, dataCol, dataRow, r, state, dx, dy);
        (void)font;
        (void)background;
      }
    } else {
      p.fillRect(rect, column->Color());
    }
  } else {
    p.fillRect(rect, Color());
  }
  // The frame follows the contents, so no fill can cover it.
  if (frame) Draw3DFrame(p, frameRect, pressed);
  // Comes after the leaf title, whose fill covers the whole cell, so that the group bands lie over
  // it.
  if (column && row < TitleRowCount() && useMultiTitle_) DrawMultiTitleBands(p, column, dataCol, rect);
}

void TCustomDBGridGx::DrawIndicatorCell(QPainter& p, int row, const QRect& rect, TGridDrawState state, int dx) {
  p.fillRect(rect, FixedColor());
  if (!dataLink_->Active()) return;
  const int dataRow = row - topDataOffset_;
  const int footerStart = RowCount() - footerRowCount_;
  // Only the row of the active record gets a glyph. The comparison holds during a paint because
  // DrawDataCell puts the active record back before the next indicator cell is drawn.
  if (dataRow < 0 || row >= footerStart || dataRow != dataLink_->ActiveRecord()) return;
  TIndicatorGlyph glyph = igCurrent;
  switch (dataLink_->GetDataSet()->State()) {
    case DataSetState::Edit: glyph = igEdit; break;
    case DataSetState::Insert: glyph = igInsert; break;
    default: break;
  }
  const QPixmap& pm = IndicatorGlyph(glyph);
  // Placed against the right edge with a gap of dx, and centred vertically.
  p.drawPixmap(RightOf(rect) - pm.width() - dx, (rect.top() + BottomOf(rect) - pm.height()) / 2, pm);
  indicatorRow_ = row;
}

// Collects caption, image and colours first, then shares out the width between contents, sort
// marker and sort index, and paints last. The handler and the highlight may change the colours, so
// the fill has to follow them.
void TCustomDBGridGx::DrawTitleCell(QPainter& p, TColumnGx* column, int gridCol, const QRect& cellRect,
                                    const QRect& rect, TGridDrawState state, int dx, int dy) {
  TColumnTitleGx* title = column->Title();
  CellFont font = title->Font();
  QColor background = title->Color();
  const int index = column->Index();
  THeadTreeNode* leaf = useMultiTitle_ && index < static_cast<int>(leafColumns_.size()) ? leafColumns_[index] : nullptr;
  QString caption = leaf ? leaf->CaptionText : title->Caption();
  QRect textRect = rect;
  // Keeps the caption within the column's own band. A cell bottom of 60 and a BandHeight of 20
  // start the text at 43, just below the line that closes the group above.
  if (leaf) textRect = MakeRect(rect.left(), BottomOf(cellRect) - leaf->BandHeight + 3, RightOf(rect), BottomOf(rect));
  int imageWidth = 0;
  const QPixmap* image = nullptr;
  // A valid image takes the place of the caption. An index outside the list falls back to the
  // text.
  if (titleImages_ && title->ImageIndex() >= 0 && title->ImageIndex() < static_cast<int>(titleImages_->size())) {
    image = &(*titleImages_)[static_cast<std::size_t>(title->ImageIndex())];
    caption.clear();
    imageWidth = image->width();
  }
  const bool pressed = gridCol == pressedTitleColumn_ && titlePressedLook_;
  TSortMarkerGx marker = title->SortMarker();
  if (column->BoundField() && OnGetBtnParams) {
    OnGetBtnParams(this, column, font, background, marker, pressed);
    OnGetBtnParams(this, column, font, background, marker, pressed);
  }
  // A pressed title moves its contents right and down.
  const bool singleLine = !useMultiTitle_ && TitleHeight() == 0 && titleLines_ == 0;
  // Here the top edge moves and tdx adds the same amount sideways, so tdy must not include it
  // again.
  const int down = pressed ? (singleLine ? 1 : 2) : 0;
  if (down != 0) textRect.setTop(textRect.top() + down);
  bool showGlyph = marker != smNoneGx;
  // A position number tells the user something only when at least two columns are sorted.
  bool showIndex = showGlyph && sortedColumns_.size() >= 2;
  const QFont indexFont = SortIndexFont();
  const int indexWidth = showIndex ? QFontMetrics(indexFont).horizontalAdvance(QString::number(title->SortIndex())) : 0;
  // The marker reserves 16 pixels and gives way when the image no longer fits, then the index
  // does. In a 40-pixel title with an index 6 wide, an image of 30 does not fit in 24, so the
  // marker goes; 40 - 6 - 2 leaves 32 and the index stays. An image of 36 drops the index too.
  // Without an image the marker goes only if the title is narrower than 16.
  if (marker != smNoneGx) {
    textRect = MakeRect(textRect.left(), textRect.top(), RightOf(textRect) - 16, BottomOf(textRect));
    if (RightOf(textRect) - textRect.left() < imageWidth) {
      showGlyph = false;
      textRect = MakeRect(textRect.left(), textRect.top(), RightOf(rect) - indexWidth - 2, BottomOf(textRect));
      if (RightOf(textRect) - textRect.left() < imageWidth) {
        textRect = MakeRect(textRect.left(), textRect.top(), RightOf(rect), BottomOf(textRect));
        showIndex = false;
      }
    }
  }
  // Called after the handler, so the highlight has the last word on font and background.
  FixedCellHighlight(gridCol, 0, font, background, false, state);
  p.fillRect(rect, background);
  p.setBrush(background);
  p.setPen(font.color);
  p.setFont(font.font);
  const int tdx = (dx == 1 ? 1 : 2) + down;
  const int tdy = (dx == 1 ? 1 : 2) - (flat_ ? 1 : 0);
  const TAlignment alignment = title->Alignment();
  // The background is already filled, so none of these calls fill again. Titles under a group and
  // titles of several lines wrap and are centred vertically; a single-line title stays at the top
  // and may end in an ellipsis.
  if (title->Orientation() == tohVertical) {
    DrawVerticalText(p, textRect, false, false, false, tlBottom, leaf ? taCenter : alignment, caption, tdy + 2, tdx);
  } else if (leaf) {
    DrawTextInRect(p, textRect, false, false, 0, 0, false, true, tlCenter, taCenter, caption, tdy, tdx);
  } else if (TitleHeight() != 0 || titleLines_ != 0) {
    DrawTextInRect(p, textRect, false, false, 0, 0, false, true, tlCenter, alignment, caption, tdy, tdx);
  } else {
    DrawTextInRect(p, textRect, false, false, 0, 0, title->EndEllipsis(), false, tlTop, alignment, caption, tdy, tdx);
  }
  if (image) DrawImageClipped(p, textRect, 0, *image, leaf ? taCenter : alignment);
  // Marker and index are centred in the column's own band, not in the full height of a multi-level
  // title.
  const int areaTop = leaf ? BottomOf(cellRect) - leaf->BandHeight : rect.top();
  if (showGlyph) {
    const QPixmap& glyph = SortMarkerGlyph(marker == smUpGx ? 1 : 0);
    // The index width is left free to the right of the marker; it is 0 when no index was measured.
    const int x = RightOf(rect) + down - glyph.width() - indexWidth - 2;
    const int y = (areaTop + BottomOf(rect) - glyph.height()) / 2 + down;
    p.drawPixmap(x, y, glyph);
  }
  if (showIndex) {
    // Gives just the height for lining up the number with the marker, so the number sits at the
    // same level even if the marker was dropped.
    const QPixmap& glyph = SortMarkerGlyph(0);
    const int y = (areaTop + BottomOf(rect) - glyph.height()) / 2 - 1 + down;
    p.setFont(indexFont);
    // QPainter places text by its baseline, so the ascent is added to get there from the top.
    p.drawText(QPoint(RightOf(rect) + down - indexWidth - 2, y + QFontMetrics(indexFont).ascent()),
               QString::number(title->SortIndex()));
    p.setFont(titleFont_.font);
  }
}

// Climbs from the column's leaf to the top group. Each column computes the full band of a group
// but paints just the slice above itself, so the slices join into one centred caption even when
// some of the group's columns are scrolled away.
void TCustomDBGridGx::DrawMultiTitleBands(QPainter& p, TColumnGx* column, int dataCol, const QRect& cellRect) {
  if (dataCol >= static_cast<int>(leafColumns_.size())) return;
  THeadTreeNode* node = leafColumns_[static_cast<std::size_t>(dataCol)];
  if (!node) return;
  const int lineWidth = (options_ & dgColLines) ? 1 : 0;
  // Takes in the pixels of the grid lines to the right and below; otherwise the clip would cut off
  // the band's own lines.
  const QRect columnArea(cellRect.left(), cellRect.top(), cellRect.width() + lineWidth, cellRect.height() + 1);
  int left = cellRect.left();
  int bottom = BottomOf(cellRect) - node->BandHeight;
  const QColor lineColour = flat_ ? palette().color(QPalette::Dark) : QColor(Qt::black);
  // The head tree itself is the root and has no band, so the climb stops below it.
  while (node->Parent && node->Parent != &headTree_) {
    THeadTreeNode* parent = node->Parent;
    // Moves from this node to the left edge of its parent by stepping over the earlier siblings.
    // With left at 200, siblings of 80 and 50 and one-pixel lines, the parent starts at 68. The
    // value carries over to the next level, where it is the start of the node reached.
    for (THeadTreeNode* s = parent->FirstChild; s && s != node; s = s->NextSibling) left -= s->SpanWidth + lineWidth;
    const QRect band = MakeRect(left, bottom - parent->BandHeight + 1, left + parent->SpanWidth, bottom);
    p.save();
    p.setClipRect(columnArea, Qt::IntersectClip);
    p.fillRect(band, FixedColor());
    p.setPen(titleFont_.color);
    p.setFont(titleFont_.font);
    p.setBrush(FixedColor());
    DrawTextInRect(p, band, false, false, 0, 0, false, true, tlCenter, taCenter, parent->CaptionText, 1, 1);
    if (optionsGx_ & dghFixed3D) Draw3DFrame(p, band, false);
    p.setPen(lineColour);
    if (options_ & dgRowLines) p.drawLine(band.left(), bottom, RightOf(band) + lineWidth - 1, bottom);
    if (lineWidth) p.drawLine(RightOf(band), band.top(), RightOf(band), bottom);
    p.restore();
    parent->Painted = true;
    // The next group ends one pixel above this band. From a bottom of 40, a BandHeight of 20 gives
    // a top of 21 and a next bottom of 20.
    bottom = band.top() - 1;
    node = parent;
  }
}

// Moves the link to the cell's record, gathers the values, lets handlers and the highlight alter
// them, and then paints from the result. The tree indent comes off the left and the edit buttons
// off the right before the contents are placed.
void TCustomDBGridGx::DrawDataCell(QPainter& p, TColumnGx* column, int gridCol, int dataCol, int dataRow,
                                   const QRect& rect, TGridDrawState state, int dx, int dy) {
  DataSet* ds = dataLink_->GetDataSet();
  // Has to open before anything is read: the column and the data set answer for the record the
  // link stands on. It stays open to the end, so the draw handlers see this record as well.
  ActiveRecordScope active(dataLink_.get(), dataRow, savedActiveRecord_);
  QColor background = column->Color();
  // Stripes apply only where the column has the grid's own colour. They follow the record number,
  // so record 7 keeps the odd colour wherever it scrolls to.
  if (background == Color() && RecordNumbersKnown()) {
    background = ds->RecNo() % 2 ? OddRowColor() : EvenRowColor();
  }
  CellFont font = column->Font();
  // Reads one record's values and passes them through the handlers, the grid's first and then the
  // column's, which can override it. Background changes land in params and not in bg, so the
  // painting below must use params.Background.
  auto fill = [&](TColCellParamsGx& params, CellFont& f, QColor& bg) {
    params.Row = topDataOffset_ + dataRow;
    params.Col = gridCol;
    params.State = state;
    params.Font = &f;
    params.Text = column->CurrentDisplayText();
    params.Alignment = column->Alignment();
    params.Background = bg;
    params.ImageIndex = column->ImageIndexForRecord();
    params.CheckMark = column->CheckState();
    params.ReadOnly = column->ReadOnly();
    if (OnGetCellParams) OnGetCellParams(this, column, f, params.Background, state);
    column->RaiseGetCellParams(false, params);
  };
  TColCellParamsGx& params = cellParams_;
  fill(params, font, background);
  const bool current = dataRow == CurrentDataRow() && dataCol == SelectedColumnIndex();
  const bool marked = current || IsCellSelected(dataCol, dataRow);
  // Follows the handlers, so a selected cell's colours win over theirs. The added gdSelected is
  // seen by the tree area and the draw handlers.
  if (DataCellHighlight(gridCol, font, params.Background, marked, state, dataCol, dataRow)) state |= gdSelected;

  bool hiddenDuplicate = false;
  // The view mode shows every record: nothing is hidden as a repeat.
  if (column->HideDuplicates() && dataRow > 0 && !ViewMode()) {
    // A separate set of values keeps the current cell's intact. The previous record is read afresh
    // with its full text, so in a run of three equal values both the second and the third are
    // blanked. The first buffer row has nothing before it here and shows its text.
    TColCellParamsGx previous;
    CellFont previousFont = column->Font();
    QColor previousBackground = column->Color();
    dataLink_->SetActiveRecord(dataRow - 1);
    fill(previous, previousFont, previousBackground);
    // The rest of the method reads the current record again, so the link must be back before it
    // goes on.
    dataLink_->SetActiveRecord(dataRow);
    if (previous.Text == params.Text) {
      params.Text.clear();
      params.ImageIndex = -1;
      hiddenDuplicate = true;
    }
  }

  p.setFont(font.font);
  p.setPen(font.color);
  p.setBrush(params.Background);
  // The first visible column of a tree leaves its indent to the tree lines and boxes.
  QRect body = rect;
  // The tree area may leave another font, pen or brush behind, so all three are set again after
  // it.
  if (const int indent = TreeIndentOfCell(dataCol, dataRow); indent > 0) {
    DrawTreeArea(p, dataRow, QRect(rect.left(), rect.top(), std::min(indent, rect.width()), rect.height()), state);
    // Clamped to the right edge: an indent wider than the column leaves an empty body, and the
    // test below then skips the contents.
    body.setLeft(std::min(rect.left() + indent + 1, RightOf(rect)));
    p.setFont(font.font);
    p.setPen(font.color);
    p.setBrush(params.Background);
  }
  if (DefaultDrawing && body.width() > 0 && body.height() > 0) {
    // Always-shown edit buttons take the right of the cell from its text.
    const int buttonsWidth = std::min(column->EditButtonsWidth(), body.width());
    QRect buttonArea;
    if (buttonsWidth > 0) {
      buttonArea = QRect(RightOf(body) - buttonsWidth, body.top(), buttonsWidth, body.height());
      body.setWidth(body.width() - buttonsWidth);
    }
    QRect textRect = body;
    const TColumnCellKind kind = column->CellKind();
    const std::vector<QPixmap>* images = column->ImageList();
    // The image area is as wide as the first image plus 4 and is set aside even for a record
    // without an image, so the texts of all rows line up.
    if (images && column->ShowImageAndText() && !images->empty()) {
      const int areaWidth = images->front().width() + 4;
      const QRect area(body.left(), body.top(), areaWidth, body.height());
      p.fillRect(area, column->Color());
      if (params.ImageIndex >= 0 && params.ImageIndex < static_cast<int>(images->size())) {
        DrawImageClipped(p, area, 0, (*images)[static_cast<std::size_t>(params.ImageIndex)], taCenter);
      }
      textRect = MakeRect(area.left() + areaWidth + 1, body.top(), RightOf(body), BottomOf(body));
    }
    if (kind == cckImage) {
      p.fillRect(body, params.Background);
      if (images && params.ImageIndex >= 0 && params.ImageIndex < static_cast<int>(images->size())) {
        DrawImageClipped(p, body, 0, (*images)[static_cast<std::size_t>(params.ImageIndex)], taCenter);
      }
    } else if (kind == cckCheckBox) {
      p.fillRect(body, params.Background);
      QStyleOptionButton option;
      // A box larger than the cell is cut down to fit, which keeps the centring offsets from going
      // negative.
      const int w = std::min(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this), body.width());
      const int h = std::min(style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this), body.height());
      option.rect = QRect(body.left() + (body.width() - w) / 2, body.top() + (body.height() - h) / 2, w, h);
      option.state = QStyle::State_Enabled;
      // A CheckMark of 1 is checked and 2 is the undetermined state; other values show an empty
      // box.
      option.state |= params.CheckMark == 1 ? QStyle::State_On
                      : params.CheckMark == 2 ? QStyle::State_NoChange
                                              : QStyle::State_Off;
      option.palette = palette();
      style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);
    } else {
      // Wrapping needs both the column's consent and a grid whose rows can hold several lines.
      DrawColumnCellText(column, p, textRect, true, dx, dy, params.Alignment, column->Layout(),
                         column->WordWrap() && multiLineRows_, column->EndEllipsis(), params.Text);
    }
    if (!buttonArea.isEmpty()) DrawCellEditButtons(p, column, rect, buttonArea, params.Background);
  }

  // Underlines a required field that is still null in the current record while it is being edited
  // or inserted. The handler is asked in either case, so it can add the mark as well as remove it.
  if (column->HighlightRequired() && dataRow == CurrentDataRow()) {
    const Field* f = column->BoundField();
    const DataSetState s = ds->State();
    bool draw = (s == DataSetState::Edit || s == DataSetState::Insert) && f && f->Required() && f->IsNull();
    if (column->OnCheckDrawRequiredState) column->OnCheckDrawRequiredState(this, params.Text, draw);
    if (draw) {
      QPen pen(Qt::red);
      pen.setStyle(Qt::DotLine);
      p.setPen(pen);
      p.drawLine(rect.left() + 2, BottomOf(rect) - 2, RightOf(rect) - 3, BottomOf(rect) - 2);
      // The draw handlers below start with the cell's text colour, not the red of the mark.
      p.setPen(font.color);
    }
  }

  // The focused cell shows a dotted frame, unless the style leaves it out; a row-select grid
  // frames its whole row once all cells are painted.
  if (DefaultDrawing && (state & gdFocused) && !(options_ & dgRowSelect) && updateLock_ == 0 && RowFocusRectWanted()) {
    DrawFocusFrame(p, rect);
  }

  // Handlers paint over the finished cell, and they also run when DefaultDrawing is off. The older
  // event is limited to grids whose columns are not customized.
  if (OnDrawDataCell && !columns_->IsCustomized()) OnDrawDataCell(this, rect, column->BoundField(), state);
  if (OnDrawColumnCell) OnDrawColumnCell(this, rect, dataCol, column, state);

  // Paints over the row line above, so that repeated values look like one tall cell. In an
  // unframed cell with its top at 40 this is the line at 39, which Paint has already drawn because
  // it goes from top to bottom.
  if (hiddenDuplicate && (options_ & dgRowLines)) {
    p.setPen(column->Color());
    p.drawLine(rect.left() - (dx == 1 ? 1 : 0), rect.top() - (dy >= 1 ? 1 : 0) - (dx == 1 ? 1 : 0),
               RightOf(rect) - 1, rect.top() - (dx == 1 ? 1 : 0) - 1);
  }
}

// The footer row counts from 0 at the first footer. The handler can replace text, colours and
// alignment before the fill; with DefaultDrawing off it is not asked and only the footer's own
// background is painted, but OnDrawFooterCell runs either way.
void TCustomDBGridGx::DrawFooterCell(QPainter& p, TColumnGx* column, int dataCol, int footerRow, const QRect& rect,
                                     TGridDrawState state, int dx, int dy) {
  const TColumnFooterGx* footer = column->FooterForRow(footerRow);
  CellFont font = footer->Font();
  QColor background = footer->Color();
  TAlignment alignment = footer->Alignment();
  if (DefaultDrawing) {
    QString text = FooterValueText(footerRow, dataCol);
    if (OnGetFooterParams) {
      OnGetFooterParams(this, dataCol, footerRow, column, font, background, alignment, state, text);
    }
    p.setFont(font.font);
    p.setPen(font.color);
    p.setBrush(background);
    const bool wrap = footer->WordWrap() && multiLineRows_;
    DrawTextInRect(p, rect, true, false, 0, 0, footer->EndEllipsis(), wrap, column->Layout(), alignment, text, dy, dx);
  } else {
    p.fillRect(rect, background);
  }
  if (OnDrawFooterCell) OnDrawFooterCell(this, dataCol, footerRow, column, rect, state);
}

// False without a data set, so callers may read RecNo after a true result without testing for
// null.
bool TCustomDBGridGx::RecordNumbersKnown() const {
  const DataSet* ds = dataLink_->GetDataSet();
  return ds && ds->IsSequenced();
}

// The result is built before the scope closes, so it belongs to the requested row although the
// link is back at its old record on return. Needs a data set on the link.
QByteArray TCustomDBGridGx::BookmarkOfBufferRow(int bufferRow) {
  ActiveRecordScope active(dataLink_.get(), bufferRow, savedActiveRecord_);
  return dataLink_->GetDataSet()->GetBookmark();
}

// Works like BookmarkOfBufferRow and may also run while a cell is being drawn, since the scopes
// nest.
int TCustomDBGridGx::RecordNumberOfBufferRow(int bufferRow) {
  ActiveRecordScope active(dataLink_.get(), bufferRow, savedActiveRecord_);
  return dataLink_->GetDataSet()->RecNo();
}

void TCustomDBGridGx::DrawCellEditButtons(QPainter& p, TColumnGx* column, const QRect& cell, const QRect& area,
                                          const QColor& background) {
  const bool enabled = dataLink_->Active();
  // DrawEditButton gives the first pixel column of a flat button to the cell's colour; the extra
  // pixel keeps the face at full width.
  const int extra = flat_ ? 1 : 0;
  const int height = std::min(editButtonHeight_, area.height());
  int right = RightOf(area);
  // Lays the buttons from right to left. With right at 100 a button of 17 covers 84 to 100, and
  // the next one ends at 83.
  auto place = [&](int width, TEditButtonStyleGx style, const QPixmap& glyph) {
    QRect button(right - width + 1, area.top(), width, height);
    // A framed cell shows its built-in button one pixel further right and up.
    if (right == RightOf(area) && !flat_ && (options_ & dgColLines)) button.translate(1, -1);
    DrawEditButton(column, p, glyph, background, enabled, flat_, cell, button, style);
    right -= width;
  };
  // The built-in button goes first and so sits at the far right. Edit kinds not named here get the
  // drop-down button.
  switch (TDBGridInplaceEdit::DefaultEditKind(this, column)) {
    case ekPlainGx: break;
    case ekEllipsisGx: place(editButtonWidth_ + extra, ebsEllipsisGx, QPixmap()); break;
    case ekUpDownGx: place(editButtonWidth_ + extra, ebsUpDownGx, QPixmap()); break;
    default: place(editButtonWidth_ + extra, ebsDropDownGx, QPixmap()); break;
  }
  const TEditButtonsGx& buttons = column->EditButtons();
  for (int i = 0; i < buttons.Count(); ++i) {
    const TEditButtonGx* b = buttons.ButtonAt(i);
    // A hidden button takes no room, so the ones after it move up.
    if (!b->Visible()) continue;
    QPixmap glyph = b->Glyph();
    // A glyph of several images shows its first.
    if (!glyph.isNull() && b->NumGlyphs() > 1) glyph = glyph.copy(0, 0, glyph.width() / b->NumGlyphs(), glyph.height());
    // A width of 0 or less means the grid's standard button width.
    place(b->Width() > 0 ? b->Width() + extra : editButtonWidth_ + extra, b->Style(), glyph);
  }
  // Buttons lower than the row leave the cell's colour under them.
  if (height < area.height()) p.fillRect(QRect(area.left(), area.top() + height, area.width(), area.height() - height), background);
}

void TCustomDBGridGx::DrawEditButton(TColumnGx* column, QPainter& p, const QPixmap& glyph, const QColor& background,
                                     bool enabled, bool flat, const QRect& cell, const QRect& button,
                                     TEditButtonStyleGx style) {
  p.save();
  // Buttons wider than the cell would spill over the left neighbour, so they are cut at the cell's
  // edge. The surrounding save and restore confines the clip to this button.
  if (button.left() < cell.left()) p.setClipRect(cell, Qt::IntersectClip);
  QRect face = button;
  if (flat) {
    // The leftmost pixel column stays the cell's colour.
    p.fillRect(QRect(face.left(), face.top(), 1, face.height()), background);
    face.setLeft(face.left() + 1);
  }
  // Buttons with their own glyph are drawn here, flat with a border in the cell's colour or raised
  // in the classic look. The other styles share one face painter.
  if (style == ebsGlyphGx) {
    if (flat) {
      p.setPen(background);
      p.setBrush(Qt::NoBrush);
      p.drawRect(face.adjusted(0, 0, -1, -1));
      p.fillRect(face.adjusted(1, 1, -1, -1), palette().button());
    } else {
      const QBrush fill = palette().button();
      qDrawWinButton(&p, face, palette(), false, &fill);
    }
    const QRect inner = face.adjusted(2, 2, -2, -2);
    if (!glyph.isNull() && inner.isValid()) {
      // A glyph larger than the face is centred and cropped, leaving the two-pixel edge of the
      // button visible.
      p.setClipRect(inner, Qt::IntersectClip);
      p.drawPixmap(inner.left() + (inner.width() - glyph.width()) / 2, inner.top() + (inner.height() - glyph.height()) / 2,
                   glyph);
    }
  } else {
    // The dereference requires FaceKindOfStyle to yield a face for each style other than
    // ebsGlyphGx, so a new style needs an entry there or a branch of its own.
    DrawEditButtonFace(p, face, background, 0, enabled, false, flat, 0, *FaceKindOfStyle(style));
  }
  p.restore();
}

}  // namespace grid
