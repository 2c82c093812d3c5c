// Column stretching, saved column widths, automatic column and row sizing and the scroll bars.
#include <QFontMetrics>
#include <QScrollBar>
#include <QSettings>
#include <QResizeEvent>
#include <algorithm>
#include <memory>
#include <cmath>

#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

void TProStringGrid::SetColumnStretch(bool on) {
  ColumnSize.Stretch = on;
  if (on) StretchColumn(ColumnSize.StretchColumn);
}

void TProStringGrid::StretchColumn(int index) {
  if (destroying_) return;
  // An index of -1 stands for the last column. An index past the end throws even when stretching
  // is switched off, so callers that cannot be sure of it compare it with ColCount() first.
  if (index == -1) index = ColCount() - 1;
  if (index >= ColCount()) throw EProGridError("Stretch column index out of range");
  if (ColCount() == 0 || !ColumnSize.Stretch || stretching_ || index < 0) return;
  // The two flags keep the width changes made here from starting another stretch: stretching_ ends
  // a nested call of this method, and mayStretch_ stops ColWidthsChanged from making one.
  stretching_ = true;
  mayStretch_ = false;
  const int client = viewport()->width();
  if (ColCount() == 1) {
    SetColWidths(0, client);
  } else {
    int others = 0;
    for (int c = 0; c < ColCount(); ++c) {
      if (c != index) others += ColWidths(c);
    }
    // The column gets the room the others leave, less one pixel: with a viewport of 500 and 380
    // taken, it becomes 119 wide. If the others already fill the viewport, it falls back to the
    // default width, but only while the grid is not scrolled sideways.
    if (others < client) SetColWidths(index, client - others - 1);
    else if (LeftCol() == FixedCols()) SetColWidths(index, DefaultColWidth());
  }
  stretching_ = false;
  mayStretch_ = true;
}

namespace {

// For clIniFile the key is a file path; any other location uses the user's native settings under
// that key. QSettings separates groups by slashes, so backslashes are replaced in a copy and the
// setting itself stays unchanged.
std::unique_ptr<QSettings> ColumnStore(const TColumnSize& cs) {
  const TColumnSizeLocation where = cs.Location;
  if (where == clIniFile) return std::make_unique<QSettings>(cs.Key, QSettings::IniFormat);
  QString key = cs.Key;
  key.replace('\\', '/');
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, key);
}

}  // namespace

void TProStringGrid::SaveColumnSizes() const {
  if (ColumnSize.Key.isEmpty() || ColumnSize.Section.isEmpty()) return;
  const auto store = ColumnStore(ColumnSize);
  QSettings& ini = *store;
  ini.beginGroup(ColumnSize.Section);
  // Widths are filed by column position as Col0, Col1 and so on, not by heading or id. After
  // columns have been moved, a width goes back to the position and not to the column it was saved
  // from.
  for (int c = 0; c < ColCount(); ++c) ini.setValue(QStringLiteral("Col%1").arg(c), ColWidths(c));
  ini.endGroup();
  ini.sync();
}

void TProStringGrid::LoadColumnSizes() {
  if (ColumnSize.Key.isEmpty() || ColumnSize.Section.isEmpty()) return;
  const auto store = ColumnStore(ColumnSize);
  QSettings& ini = *store;
  ini.beginGroup(ColumnSize.Section);
  for (int c = 0; c < ColCount(); ++c) {
    bool ok = false;
    // The present width is the default, so a column with no entry stays as it is, and a value that
    // is no number is passed over. A store written for fewer columns can therefore be loaded.
    const int w = ini.value(QStringLiteral("Col%1").arg(c), ColWidths(c)).toInt(&ok);
    if (ok && w != ColWidths(c)) SetColWidths(c, w);
  }
  ini.endGroup();
}

void TProStringGrid::Loaded() {
  // The flag is dropped first, so that the calls below run on a grid that already counts as
  // loaded.
  loading_ = false;
  if (ColumnSize.Save) LoadColumnSizes();
  // A balloon switch made while loading takes effect now.
  BalloonEnableChanged();
  ApplySearchFooterSettings();
}

void TProStringGrid::UpdateColumnSize(int col, int& width) {
  if (const TUpdateColumnSizeEvent& ask = OnUpdateColumnSize) ask(this, col, width);
}

// Raises the same event as a sizing by the user, so a handler cannot tell the two apart. The width
// is passed by reference and stays as measured if no handler is set.
void TProStringGrid::UpdateAutoColumnSize(int col, int& width) {
  if (const TUpdateColumnSizeEvent& ask = OnUpdateColumnSize) ask(this, col, width);
}

// Takes down all sizes before a drag. UserColumnSized and UserRowSized need them to work out the
// ratio, as the dragged column or row has its new size by then.
void TProStringGrid::NoteSizingStart() {
  sizeStartWidths_.clear();
  sizeStartHeights_.clear();
  for (int c = 0; c < ColCount(); ++c) sizeStartWidths_.push_back(ColWidths(c));
  for (int r = 0; r < RowCount(); ++r) sizeStartHeights_.push_back(RowHeights(r));
}

void TProStringGrid::UserColumnSized(int col) {
  const int w0 = col < static_cast<int>(sizeStartWidths_.size()) ? sizeStartWidths_[static_cast<size_t>(col)] : 0;
  if (MouseActions.AllColumnSize && w0 > 0) {
    // The other columns are scaled from their widths at the start by the ratio of the dragged one:
    // from 100 to 150 gives 1.5, so a column of 80 becomes 120. Fixed columns are left alone. A
    // start width of 0, also used when none was noted, skips the scaling and with it a division by
    // zero.
    const double f = static_cast<double>(ColWidths(col)) / w0;
    for (int c = FixedCols(); c < ColCount(); ++c) {
      if (c != col && c < static_cast<int>(sizeStartWidths_.size()))
        SetColWidths(c, static_cast<int>(std::lround(sizeStartWidths_[static_cast<size_t>(c)] * f)));
    }
  }
  if (const TEndColumnSizeEvent& done = OnEndColumnSize) done(this, col);
  // Read after OnEndColumnSize, whose handler may have changed the width. The OnUpdateColumnSize
  // handler then has the last word.
  int width = ColWidths(col);
  UpdateColumnSize(col, width);
  if (width != ColWidths(col)) SetColWidths(col, width);
  InvalidateFooter();
  UpdateCellControls();
}

void TProStringGrid::UserRowSized(int row) {
  const int h0 = row < static_cast<int>(sizeStartHeights_.size()) ? sizeStartHeights_[static_cast<size_t>(row)] : 0;
  if (MouseActions.AllRowSize && h0 > 0) {
    // Works as for columns: each row that is not fixed is scaled from its height at the start, so
    // a row taken from 20 to 30 turns one of 40 into 60.
    const double f = static_cast<double>(RowHeights(row)) / h0;
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (r != row && r < static_cast<int>(sizeStartHeights_.size()))
        SetRowHeights(r, static_cast<int>(std::lround(sizeStartHeights_[static_cast<size_t>(r)] * f)));
    }
  }
  if (const TEndRowSizeEvent& done = OnEndRowSize) done(this, row);
  UpdateCellControls();
}

void TProStringGrid::ColWidthsChanged() {
  // mayStretch_ is off while StretchColumn sets widths itself, so those changes only update the
  // scroll bars.
  if (mayStretch_ && ColumnSize.Stretch) StretchColumn(ColumnSize.StretchColumn);
  UpdateScrollBars();
}

void TProStringGrid::RowHeightsChanged() { UpdateScrollBars(); }

void TProStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
  TBaseGrid::SizeChanged(oldColCount, oldRowCount);
  // Columns come and go at the end here (InsertCols and RemoveCols have placed theirs).
  if (static_cast<int>(columns_.size()) > ColCount()) columns_.resize(static_cast<size_t>(ColCount()));
  if (oldColCount != ColCount()) ResetColumnOrder();
  // The index is checked here because StretchColumn throws on one past the end: with stretch
  // column 4, shrinking the grid to 3 columns just skips the stretch. An index of -1 passes and
  // means the last column.
  if (ColumnSize.Stretch && ColumnSize.StretchColumn < ColCount()) StretchColumn(ColumnSize.StretchColumn);
  UpdateScrollBars();
}

void TProStringGrid::resizeEvent(QResizeEvent* event) {
  const int oldWidth = event->oldSize().width();
  TBaseGrid::resizeEvent(event);
  if (IntegralHeight()) {
    const int h = IntegralHeightFor(height());
    if (h != height()) resize(width(), h);
  }
  // Columns scale with the grid's width.
  // Columns scale with the grid's width, always from the widths noted at one width, so that
  // rounding does not add up over many resizes; widths changed since are noted afresh.
  if (ColumnSize.SynchWithGrid && oldWidth > 0 && event->size().width() != oldWidth) {
    std::vector<int> current;
    for (int c = 0; c < ColCount(); ++c) current.push_back(ColWidths(c));
    // If the widths are not the ones this method set last time, something else has changed them
    // and the notes are renewed. They then belong to the width before this resize, so the value
    // stored by NoteColumnWidths, which is the new one, is replaced.
    if (notedWidths_.size() != current.size() || current != scaledWidths_ || notedGridWidth_ <= 0) {
      NoteColumnWidths();
      notedGridWidth_ = oldWidth;
    }
    const double f = static_cast<double>(event->size().width()) / notedGridWidth_;
    scaledWidths_.clear();
    for (int c = 0; c < ColCount(); ++c) {
      // With 100 noted at a grid width of 400, a resize to 500 gives 125 and a further one to 600
      // gives 150, worked out from the 100 and not from the 125. No column falls below one pixel.
      SetColWidths(c, std::max(1, static_cast<int>(std::lround(notedWidths_[static_cast<size_t>(c)] * f))));
      // The width is read back rather than taken from the formula, so that the comparison at the
      // next resize is made with what the grid really holds.
      scaledWidths_.push_back(ColWidths(c));
    }
  }
  LayoutPanels();
  if (OnResize) OnResize(this);
  // A gradient spread over the whole grid changes everywhere with its size.
  if ((BackGround.Display == bdGradientHorz || BackGround.Display == bdGradientVert) && BackGround.ColorTo != clNone)
    viewport()->update();
  UpdateScrollBarVisibility(false);
  if (ColumnSize.Stretch && ColumnSize.StretchColumn < ColCount()) StretchColumn(ColumnSize.StretchColumn);
  UpdateScrollBars();
  UpdateCellControls();
}

bool TProStringGrid::AutoSize() const { return autoSize_; }

void TProStringGrid::SetAutoSize(bool on) {
  autoSize_ = on;
  // Switching on sizes the columns once, at this moment, with 10 pixels to spare and the fixed
  // columns left out.
  if (on) AutoSizeColumns(false, 10);
}

void TProStringGrid::SetScrollBars(TScrollStyle bars) {
  scrollBars_ = bars;
  setHorizontalScrollBarPolicy(bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  UpdateScrollBars();
}

void TProStringGrid::UpdateScrollBars() {
  // Setting a bar's range or value makes Qt call scrollContentsBy. The flag makes that call return
  // at once, so that bringing the bars up to date does not scroll the grid. Each way out below has
  // to clear it again.
  if (syncingScroll_) return;
  syncingScroll_ = true;
  UpdateHorzScrollRange();
  UpdateHorzProportional();
  // Footer rows stay at the bottom: their height is taken from the room of the scrolling rows.
  int fixedHeight = 0, scrollable = 0;
  for (int r = 0; r < FixedRows(); ++r) fixedHeight += RowHeights(r);
  for (int r = FixedRows(); r <= LastScrollRow() && r < RowCount(); ++r) scrollable += RowHeights(r);
  for (int r = LastScrollRow() + 1; r < RowCount() && r > FixedRows(); ++r) fixedHeight += RowHeights(r);
  QScrollBar* bar = verticalScrollBar();
  const QPair<int, int> proportional = VertProportional();
  if (ScrollProportional && proportional.first > 0) {
    // Thumb positions 0 .. 127 cover the whole range.
    bar->setRange(0, proportional.first - proportional.second + 1);
    bar->setPageStep(proportional.second);
    const int span = RowCount() - VisibleRowCount() - FixedRows();
    // Turns the top row into a thumb position. With 101 rows, 1 fixed and 20 visible the span is
    // 80, and top row 41 gives 40 * 127 / 80 = 63. A span of 0 or less means nothing to scroll.
    bar->setValue(span > 0 ? (TopRow() - FixedRows()) * 127 / span : 0);
    syncingScroll_ = false;
    return;
  }
  if (fixedHeight + scrollable <= viewport()->height() || RowCount() <= FixedRows()) {
    bar->setRange(0, 0);
  } else {
    // The last position still shows the last row.
    int last = std::min(LastScrollRow(), RowCount() - 1), room = viewport()->height() - fixedHeight;
    // Counts back from the last scrolling row for as long as whole rows fit. With 50 rows of
    // height 20, 1 fixed and a viewport of 200, the room is 180 and takes rows 41 to 49. The range
    // then ends at 40, which puts row 41 on top.
    while (last > FixedRows() && room - RowHeights(last) >= 0) {
      room -= RowHeights(last);
      --last;
    }
    bar->setRange(0, std::max(0, last + 1 - FixedRows()));
    bar->setPageStep(std::max(1, VisibleRowCount()));
  }
  bar->setValue(TopRow() - FixedRows());
  syncingScroll_ = false;
}

void TProStringGrid::TopLeftChanged() {
  // The opposite direction to scrollContentsBy: the grid has moved and the bars follow. While
  // either side is at work the other stays still, or the two would answer each other.
  if (syncingScroll_) return;
  syncingScroll_ = true;
  // Proportional thumbs run 0 .. 127 over the whole range, not one step a row or column.
  const int rowSpan = RowCount() - VisibleRowCount() - FixedRows();
  const int colSpan = ColCount() - VisibleColCount() - FixedCols();
  if (ScrollProportional && VertProportional().first > 0)
    verticalScrollBar()->setValue(rowSpan > 0 ? (TopRow() - FixedRows()) * 127 / rowSpan : 0);
  else
    verticalScrollBar()->setValue(TopRow() - FixedRows());
  if (HorzProportionalActive())
    horizontalScrollBar()->setValue(colSpan > 0 ? std::min(127, (LeftCol() - FixedCols()) * 127 / colSpan) : 0);
  else
    horizontalScrollBar()->setValue(LeftCol() - FixedCols());
  syncingScroll_ = false;
  UpdateCellControls();
}

void TProStringGrid::scrollContentsBy(int dx, int dy) {
  if (syncingScroll_ || updatingScroll_) return;
  syncingScroll_ = true;
  if (dx != 0 && HorzProportionalActive()) {
    const int span = std::max(0, ColCount() - VisibleColCount() - FixedCols());
    SetLeftCol(FixedCols() + horizontalScrollBar()->value() * span / 127);
  } else if (dx != 0) {
    SetLeftCol(FixedCols() + horizontalScrollBar()->value());
  }
  if (dy != 0 && ScrollProportional && VertProportional().first > 0) {
    // Whole-number division loses a little on the way back: offset 40 of a span of 80 gives thumb
    // 63, and 63 * 80 / 127 gives 39. Without the guard above, placing the thumb could therefore
    // move the grid by a row.
    const int span = std::max(0, RowCount() - VisibleRowCount() - FixedRows());
    SetTopRow(FixedRows() + verticalScrollBar()->value() * span / 127);
  } else if (dy != 0) {
    SetTopRow(FixedRows() + verticalScrollBar()->value());
  }
  syncingScroll_ = false;
  viewport()->update();
}

QSize TProStringGrid::MeasureCellText(int col, int row, bool wrap) const {
  QSize size = MeasureStoredText(col, row, wrap);
  // The handler gets the real column index but the row as displayed, and may change the measured
  // size in place.
  if (OnCustomCellSize) OnCustomCellSize(const_cast<TProStringGrid*>(this), RealColIndex(col), row, size);
  return size;
}

QSize TProStringGrid::MeasureStoredText(int col, int row, bool wrap) const {
  CellFormat f;
  GetCellFormat(col, row, f);
  grid::TGridDrawState state = 0;
  GetCellAppearance(col, row, state, printing_, false, f);
  QString text = ScreenText(col, row, ReadCellText(col, row));
  // The width left for text once lines, padding and the cell's graphic are taken off, kept at 1 or
  // more for very narrow columns. It limits the text only when wrapping; the HTML and plain paths
  // otherwise use a width of 100000 as good as without limit.
  const int avail = std::max(1, ColWidths(col) - 2 * GridLineWidth() - CellPaddingX - 2 -
                                    GetGraphicExtent(col, row).width());
  if (EnableHTML && DetectCellTextKind(text, true) == ctkHtml) {
    HtmlRenderParams params;
    params.measureOnly = true;
    params.wordWrap = wrap;
    auto* self = const_cast<TProStringGrid*>(this);
    params.picture = [self](const QString& source) { return self->FindPicture(source); };
    const auto r = RenderHtmlText(nullptr, text, QRect(0, 0, wrap ? avail : 100000, 100000), f.font,
                                  Qt::black, params);
    return {r.width + 2, r.height};
  }
  if (DetectCellTextKind(text, true) == ctkRtf) {
    // Laid out by the hidden measuring editor, in the cell's font for text without its own.
    TProRichEdit* m = const_cast<TProStringGrid*>(this)->RichMeasurer();
    // One measuring editor serves all cells, so the font has to be set each time, before Measure,
    // or the previous cell's font would be used.
    m->document()->setDefaultFont(f.font);
    m->Measure(text, avail, wrap);
    return {m->ReqWidth() + 2 * CellPaddingX, m->ReqHeight() + 2 * CellPaddingY};
  }
  const QFontMetrics fm(f.font);
  if (text.isEmpty()) return {0, 0};
  // The pair must be replaced before the single carriage return, or each pair would turn into two
  // line breaks and the text would measure too tall.
  text.replace(QLatin1String("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  if (wrap) {
    const QRect r = fm.boundingRect(QRect(0, 0, avail, 100000), Qt::TextWordWrap, text);
    return r.size();
  }
  const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text);
  return r.size();
}

void TProStringGrid::AutoSizeColumn(int col) {
  if (col < 0 || col >= ColCount()) return;
  int widest = 0;
  for (int r = 0; r < RowCount(); ++r) {
    // A cell that spans several columns shares its width with them and would make this one too
    // wide.
    if (SpansColumns(col, r)) continue;
    int w = GetGraphicExtent(col, r).width() + MeasureCellText(col, r, false).width();
    const TCellGraphic* g = GetCellGraphic(col, r);
    // A graphic with haFull alone decides the cell's width. What is taken off here is added again
    // below, so an extent of 60 asks for a column of exactly 60.
    if (g && g->CellHAlign == haFull) w = GetGraphicExtent(col, r).width() - 2 * GridLineWidth() - CellPaddingX - 2;
    widest = std::max(widest, w);
  }
  int width = 2 * GridLineWidth() + widest + CellPaddingX + 2;
  if (AutoSizeGrowOnly && ColWidths(col) >= width) return;
  // The handler is asked before the limits are applied, so a width it sets is still held between
  // MinAutoColWidth and MaxAutoColWidth. With AutoSizeGrowOnly it is not asked unless the column
  // would grow.
  UpdateAutoColumnSize(col, width);
  SetColWidths(col, ClampToLimits(width, MinAutoColWidth, MaxAutoColWidth));
}

void TProStringGrid::AutoSizeColumns(bool includeFixed, int extra) {
  for (int c = includeFixed ? 0 : FixedCols(); c < ColCount(); ++c) {
    AutoSizeColumn(c);
    if (extra != 0) SetColWidths(c, ClampToLimits(ColWidths(c) + extra, MinAutoColWidth, MaxAutoColWidth));
  }
}

void TProStringGrid::AutoSizeRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  int tallest = 0;
  for (int c = 0; c < ColCount(); ++c) {
    if (SpansRows(c, row)) continue;
    if (IsCoveredCell(c, row)) continue;
    const TCellGraphic* g = GetCellGraphic(c, row);
    int t = MeasureCellText(c, row, WordWrap()).height();
    const int gh = GetGraphicExtent(c, row).height();
    // The text of these check boxes holds their state, so when the box takes up room the text adds
    // no height.
    if (g && (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox) && gh != 0) t = 0;
    int h = t + gh;
    if (g && g->CellVAlign == vaFull) h = gh - 2 * GridLineWidth() - CellPaddingY - 2;
    // A row with a check box of these kinds does not become lower than the default row height.
    if (g && (g->CellType == ctCheckBox || g->CellType == ctDataCheckBox)) h = std::max(h, DefaultRowHeight());
    tallest = std::max(tallest, h);
  }
  const int height = 2 * GridLineWidth() + tallest + CellPaddingY;
  if (AutoSizeGrowOnly && RowHeights(row) >= height) return;
  SetRowHeights(row, ClampToLimits(height, MinAutoRowHeight, MaxAutoRowHeight));
}

void TProStringGrid::SetRowHeightForLines(int row, int lines, int extra) {
  CellFormat f;
  // The font of the first ordinary cell stands for the whole row; the limit covers a grid in which
  // every column is fixed.
  GetCellFormat(std::min(FixedCols(), ColCount() - 1), row, f);
  const int h = QFontMetrics(f.font).height();
  // Each line gets an eighth of the font height as spacing. With a font height of 16, 3 lines and
  // 4 extra, the row asks for 4 + 3 * 18 = 58 before the limits.
  SetRowHeights(row, ClampToLimits(extra + lines * (h + h / 8), MinAutoRowHeight, MaxAutoRowHeight));
}

void TProStringGrid::AutoSizeRows(bool includeFixed, int extra) {
  if (RowCount() == 0) return;
  for (int r = includeFixed ? 0 : FixedRows(); r < RowCount(); ++r) {
    // With word wrap the height depends on the column widths, so each row is measured cell by cell
    // and columns should be sized first. Without it, counting the line breaks is enough.
    if (WordWrap()) {
      AutoSizeRow(r);
      if (extra != 0) SetRowHeights(r, ClampToLimits(RowHeights(r) + extra, MinAutoRowHeight, MaxAutoRowHeight));
    } else {
      SetRowHeightForLines(r, MaxLinesInRow(r), extra);
    }
  }
}

}  // namespace stringgrid
