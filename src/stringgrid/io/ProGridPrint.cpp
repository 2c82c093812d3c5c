// Printing the grid: the cells laid out on pages by PrintSettings (sizes, fitting, repeated
// fixed rows and columns, borders, the title block, header and footer texts), painted by the
// grid's own cell painter in its printing state.
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/print/PrintOutput.h"
#include "platform/print/PrintSink.h"
#include "platform/ui/Dialogs.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"

namespace stringgrid {

namespace {

// A date pattern of the settings (d, m, y, h, n, s letters) as Qt writes it.
QString QtDatePattern(const QString& pattern) {
  // Tracks quotes so that quoted text passes unchanged; either quote character opens or closes it
  // and comes out as Qt's single quote. Outside quotes "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy
  // hh:mm", since Qt reads M as month and m as minute.
  QString out;
  bool quoted = false;
  for (QChar c : pattern) {
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quoted = !quoted;
      out += QLatin1Char('\'');
    } else if (quoted) {
      out += c;
    } else if (c == QLatin1Char('m')) {
      out += QLatin1Char('M');
    } else if (c == QLatin1Char('n')) {
      out += QLatin1Char('m');
    } else {
      out += c;
    }
  }
  return out;
}

// Styles without a case here fall back to a solid line. psClear gives a pen that draws nothing,
// frame included.
Qt::PenStyle QtPenStyle(TPenStyle s) {
  switch (s) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// A font sized in pixels of a device of `dpi`, so that it keeps its size under a painter scaled
// from that device to the paper.
QFont PixelFont(QFont font, int dpi) {
  // pixelSize() is -1 for a font set in points, and only then is the size converted: 10 points at
  // 96 dpi gives 13 pixels. A font already sized in pixels is kept.
  if (font.pixelSize() <= 0) font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * dpi / 72.0))));
  return font;
}

// One band of printed columns or rows: the indexes in order.
using Band = std::vector<int>;

// Splits `items` (after `repeated`, which start every band) into bands no longer than `room`.
std::vector<Band> SplitBands(const Band& items, const Band& repeated, const std::vector<int>& size, double room,
                             double firstRoom, const std::function<bool(int)>& forcedBreak) {
  std::vector<Band> bands;
  Band current = repeated;
  double used = 0;
  for (int i : repeated) used += size[i];
  // While no band is finished the first one is being filled, so the first room applies; after that
  // the ordinary one does.
  auto roomOf = [&] { return bands.empty() ? firstRoom : room; };
  bool hasOwn = false;
  for (int i : items) {
    // A break needs at least one own item in the band, so an item larger than the room gets a band
    // of its own instead of leaving one with repeated items only. With room 100, a repeated item
    // of 20 and items of 40, 40 and 40, the first band takes two (exactly 100) and the second
    // repeats the 20 before the third. forcedBreak is not asked about an item that overflows
    // anyway.
    if (hasOwn && (used + size[i] > roomOf() || forcedBreak(i))) {
      bands.push_back(current);
      current = repeated;
      used = 0;
      for (int k : repeated) used += size[k];
      hasOwn = false;
    }
    current.push_back(i);
    used += size[i];
    hasOwn = true;
  }
  // With no items there is still one band, holding just the repeated ones, so a grid of fixed rows
  // alone prints a page.
  if (hasOwn || bands.empty()) bands.push_back(current);
  return bands;
}

}  // namespace

// Asks for an output, opens it and hands it to PrintTo. Returns false silently when no output was
// chosen, and after a warning when opening or printing failed.
bool TProStringGrid::Print() {
  platform::print::PrintQuestion question;
  question.title = PrintSettings.JobName.isEmpty() ? PrintSettings.TitleText : PrintSettings.JobName;
  const auto output = platform::print::ChoosePrintOutput(question);
  if (!output) return false;
  const auto sink = platform::print::OpenPrintOutput(*output);
  if (!sink || !PrintTo(*sink)) {
    platform::ui::Warn(QStringLiteral("表格没有打印出来：打印机拒绝了打印任务，或没有可打印的内容。"), this);
    return false;
  }
  platform::print::TellWhereSaved(*output);
  return true;
}

// Measures the cells, starts the job to learn the page size, cuts the columns and rows into bands
// and paints one page for each pair of bands. In `wanted`, x counts columns and y rows; an empty
// rectangle means the whole grid, and one wholly outside the grid returns false before a job is
// begun.
bool TProStringGrid::PrintTo(platform::print::PrintSink& sink, const QRect& wanted) {
  EditStoredFirst stored(*this, wanted.isEmpty() ? QRect(0, 0, ColCount(), RowCount()) : wanted);
  printPageCount_ = 0;
  const QRect all(0, 0, ColCount(), RowCount());
  const QRect cells = wanted.isEmpty() ? all : wanted.intersected(all);
  if (cells.isEmpty()) return false;
  const TPrintSettings& ps = PrintSettings;
  const int gridDpi = std::max(1, logicalDpiY());

  // Sizes in screen pixels.
  struct Flag {
    // Held by reference so that the destructor clears printing_ on every way out, including the
    // early returns below.
    bool& f;
    explicit Flag(bool& b) : f(b) { f = true; }
    ~Flag() { f = false; }
  } printingFlag(printing_);
  // Indexed by grid column and row, not by place in the range; entries outside the range stay 0.
  std::vector<int> widths(ColCount(), 0), heights(RowCount(), 0);
  for (int c = cells.left(); c <= cells.right(); ++c) {
    int w = ColWidths(c);
    if (ps.UseFixedWidth) {
      w = ps.FixedWidth;
    } else if (!ps.NoAutoSize) {
      w = 0;
      for (int r = cells.top(); r <= cells.bottom(); ++r) {
        // A cell merged across columns is left out, because its whole text would otherwise widen
        // its first column alone.
        if (!IsBaseCell(c, r) || CellSpan(c, r).x() > 0) continue;
        int need = MeasureCellText(c, r, false).width() + CellPaddingX * 2 + 4;
        if (ps.PrintGraphics) need += GetGraphicExtent(c, r).width();
        w = std::max(w, need);
      }
      w = std::max(w, 8);
    }
    // The handler has the last word on the width, whichever way it was found; the spacing is added
    // afterwards.
    if (OnPrintSetColumnWidth) OnPrintSetColumnWidth(this, c, w);
    widths[c] = std::max(0, w) + ps.ColumnSpacing;
  }
  for (int r = cells.top(); r <= cells.bottom(); ++r) {
    int h = RowHeights(r);
    if (ps.UseFixedHeight) {
      h = ps.FixedHeight;
    } else if (!ps.NoAutoSizeRow) {
      h = 0;
      for (int c = cells.left(); c <= cells.right(); ++c) {
        if (!IsBaseCell(c, r) || CellSpan(c, r).y() > 0) continue;
        CellFormat f;
        GetCellFormat(c, r, f);
        grid::TGridDrawState state = 0;
        GetCellAppearance(c, r, state, true, false, f);
        // Even an empty cell asks for one line of its own font, taken after GetCellAppearance has
        // had its chance to change the format.
        int need = QFontMetrics(f.font).height() + CellPaddingY + 4;
        const QString text = ReadCellText(c, r);
        if (!text.isEmpty()) {
          const bool wrap = f.wordWrap || Multilinecells;
          need = std::max(need, MeasureCellText(c, r, wrap).height() + CellPaddingY + 4);
        }
        if (ps.PrintGraphics) need = std::max(need, GetGraphicExtent(c, r).height() + 4);
        h = std::max(h, need);
      }
    }
    if (OnPrintSetRowHeight) OnPrintSetRowHeight(this, r, h);
    heights[r] = std::max(0, h) + ps.RowSpacing;
  }

  // The job and its paper.
  platform::print::PrintJob job;
  job.title = ps.JobName.isEmpty() ? ps.TitleText : ps.JobName;
  const TPrinterOrientation orientation = ps.UseDefaultOrientation ? poPortrait : ps.Orientation;
  if (orientation == poLandscape) {
    std::swap(job.paper.width, job.paper.height);
    job.paper.landscape = true;
  }
  // The device's page is known once the job has begun.
  if (!sink.BeginJob(job)) return false;
  const platform::print::DeviceMetrics m = sink.Metrics();
  // Layout is done in screen pixels and the painter is scaled by this. At 1200 dpi against a 96
  // dpi grid the unit is 12.5, so 9600 printable device pixels count as 768.
  const double unit = double(std::max(1, m.dpiX)) / gridDpi;  // device pixels per screen pixel
  const double pageW = m.printableWidth / unit, pageH = m.printableHeight / unit;
  // Turns tenths of a millimetre into screen pixels: 254 of them are one inch, so 254 gives
  // gridDpi.
  auto tenths = [&](int v) { return v * gridDpi / 254.0; };
  const QFont headerFont = PixelFont(ps.HeaderFont, gridDpi), footerFont = PixelFont(ps.FooterFont, gridDpi);
  const double headerLine = QFontMetrics(headerFont).height(), footerLine = QFontMetrics(footerFont).height();

  // Header and footer texts by position; the page number is filled in per page.
  const QDateTime now = QDateTime::currentDateTime();
  struct Item {
    TPrintPosition pos;
    int kind;  // 0 title, 1 date, 2 time, 3 page number
  };
  const Item items[] = {{ps.Title, 0}, {ps.Date, 1}, {ps.Time, 2}, {ps.PageNr, 3}};
  // The largest number of texts sharing one place in the band. Title and date both at top left
  // with the page number at top right need two lines, not three.
  auto linesAt = [&](bool top) {
    int most = 0;
    for (TPrintPosition p : top ? std::array{ppTopLeft, ppTopCenter, ppTopRight}
                                : std::array{ppBottomLeft, ppBottomCenter, ppBottomRight}) {
      int n = 0;
      for (const Item& it : items) n += it.pos != ppNone && it.pos == p ? 1 : 0;
      most = std::max(most, n);
    }
    return most;
  };
  const double headerBand = linesAt(true) * headerLine, footerBand = linesAt(false) * footerLine;
  const double left = tenths(ps.LeftSize), right = pageW - tenths(ps.RightSize);
  const double top = tenths(ps.HeaderSize) + headerBand + (headerBand > 0 ? 4 : 0);
  const double bottom = pageH - tenths(ps.FooterSize) - footerBand - (footerBand > 0 ? 4 : 0);
  const double titleBlock =
      ps.TitleLines.isEmpty() ? 0 : ps.TitleLines.size() * headerLine + std::max(0, ps.TitleSpacing);
  // Kept at 1 or more, so that margins larger than the page cannot give a zero or negative room to
  // the scale and the bands.
  const double roomW = std::max(1.0, right - left), roomH = std::max(1.0, bottom - top);

  // Fitting the width of the printed columns to the page.
  Band fixedCols, dataCols, fixedRows, dataRows;
  // A range that starts past the fixed columns leaves fixedCols empty, so nothing is repeated for
  // it.
  for (int c = cells.left(); c <= cells.right(); ++c) (c < FixedCols() ? fixedCols : dataCols).push_back(c);
  for (int r = cells.top(); r <= cells.bottom(); ++r) (r < FixedRows() ? fixedRows : dataRows).push_back(r);
  double totalW = 0;
  for (int c = cells.left(); c <= cells.right(); ++c) totalW += widths[c];
  double scale = 1;
  // A room of 700 for columns of 1000 gives 0.7: fpShrink and fpAlways use it, fpGrow stays at 1.
  // The factor scales row heights as well as widths.
  const double fitting = totalW > 0 ? roomW / totalW : 1;
  const TFitToPage fit = ps.FitToPage;
  switch (fit) {
    case fpGrow: scale = std::max(1.0, fitting); break;
    case fpShrink: scale = std::min(1.0, fitting); break;
    case fpAlways: scale = fitting; break;
    // The handler starts from the fitting factor and may change or refuse it; a refusal or a
    // factor of 0 or less prints at full size.
    case fpCustom: {
      double offered = fitting;
      bool allow = true;
      if (OnFitToPage) OnFitToPage(this, offered, allow);
      scale = allow && offered > 0 ? offered : 1;
      break;
    }
    case fpNever: break;
  }

  // Bands of columns across and rows down; the fixed ones repeat when asked.
  const Band noRepeat;
  // Widths are unscaled, so the room is divided by the scale instead: 700 at 0.7 holds 1000 pixels
  // of columns.
  const std::vector<Band> colBands =
      ps.RepeatFixedCols ? SplitBands(dataCols, fixedCols, widths, roomW / scale, roomW / scale, [](int) { return false; })
                         : SplitBands([&] { Band b = fixedCols; b.insert(b.end(), dataCols.begin(), dataCols.end()); return b; }(),
                                      noRepeat, widths, roomW / scale, roomW / scale, [](int) { return false; });
  auto forced = [&](int row) {
    bool brk = false;
    if (OnPrintNewPage) OnPrintNewPage(this, row, brk);
    return brk;
  };
  // The title block is drawn unscaled, so it is taken off before dividing. The whole first row
  // band is shortened, also on its further pages across, which show no title block.
  const double firstRoomH = std::max(1.0, roomH - titleBlock) / scale;
  const std::vector<Band> rowBands =
      ps.RepeatFixedRows ? SplitBands(dataRows, fixedRows, heights, roomH / scale, firstRoomH, forced)
                         : SplitBands([&] { Band b = fixedRows; b.insert(b.end(), dataRows.begin(), dataRows.end()); return b; }(),
                                      noRepeat, heights, roomH / scale, firstRoomH, forced);
  const int pageCount = int(rowBands.size() * colBands.size());
  int fromPage = 1, toPage = pageCount;
  // The handler may narrow the range, which is then clamped: 3 to 9 of 5 pages prints 3 to 5. The
  // job has already begun, so an empty range must abort it.
  if (OnPrintStart) OnPrintStart(this, pageCount, fromPage, toPage);
  fromPage = std::max(1, fromPage);
  toPage = std::min(pageCount, toPage);
  if (fromPage > toPage) {
    sink.AbortJob();
    if (OnPrintCancel) OnPrintCancel(this);
    return false;
  }

  QPen borderPen(Qt::black, 1, QtPenStyle(ps.BorderStyle));
  auto pageText = [&](int kind, int pageNr) -> QString {
    switch (kind) {
      case 0: return ps.TitleText;
      case 1: return now.toString(QtDatePattern(ps.DateFormat));
      case 2: return now.toString(QStringLiteral("hh:mm:ss"));
      default:
        // With a page offset and a total offset of 10, page 2 of 5 reads 12 and 15. The total
        // counts all pages, not just the chosen range.
        return ps.PagePrefix + QString::number(pageNr + ps.PageNumberOffset) + ps.PageNumSep +
               QString::number(pageCount + ps.MaxPagesOffset) + ps.PageSuffix;
    }
  };

  int pageNr = 0;
  bool firstPrinted = true;
  // Pages run across the columns first, then down: with three column bands, page 4 starts the
  // second row band. Pages left out still advance pageNr, so the printed ones keep their numbers.
  for (size_t rb = 0; rb < rowBands.size(); ++rb) {
    for (size_t cb = 0; cb < colBands.size(); ++cb) {
      ++pageNr;
      if (pageNr < fromPage || pageNr > toPage) continue;
      // NewPage is called only between printed pages; the first one is painted without it.
      if (!firstPrinted && !sink.NewPage()) {
        sink.AbortJob();
        if (OnPrintCancel) OnPrintCancel(this);
        return false;
      }
      firstPrinted = false;
      QPainter* p = sink.Painter();
      if (!p) return false;
      p->save();
      // From here to the matching restore, coordinates are screen pixels.
      p->scale(unit, unit);
      // Header and footer texts, stacked where several share a place.
      for (bool topBand : {true, false}) {
        const QFont& font = topBand ? headerFont : footerFont;
        const double line = topBand ? headerLine : footerLine;
        p->setFont(font);
        p->setPen(Qt::black);
        for (TPrintPosition pos : topBand ? std::array{ppTopLeft, ppTopCenter, ppTopRight}
                                          : std::array{ppBottomLeft, ppBottomCenter, ppBottomRight}) {
          // Counts the texts already drawn at this place; each goes one line lower, in the order
          // of `items`.
          int n = 0;
          for (const Item& it : items) {
            if (it.pos != pos) continue;
            const double y = topBand ? tenths(ps.HeaderSize) + n * line
                                     : pageH - tenths(ps.FooterSize) - footerBand + n * line;
            const Qt::Alignment a = (pos == ppTopLeft || pos == ppBottomLeft)     ? Qt::AlignLeft
                                    : (pos == ppTopRight || pos == ppBottomRight) ? Qt::AlignRight
                                                                                  : Qt::AlignHCenter;
            p->drawText(QRectF(left, y, roomW, line), a | Qt::AlignVCenter, pageText(it.kind, pageNr));
            ++n;
          }
        }
      }
      double y0 = top;
      if (rb == 0 && cb == 0 && !ps.TitleLines.isEmpty()) {
        p->setFont(headerFont);
        for (const QString& line : ps.TitleLines) {
          p->drawText(QRectF(left, y0, roomW, headerLine), Qt::AlignLeft | Qt::AlignVCenter, line);
          y0 += headerLine;
        }
        y0 += std::max(0, ps.TitleSpacing);
      }
      const Band& cols = colBands[cb];
      const Band& rows = rowBands[rb];
      double bandW = 0, bandH = 0;
      for (int c : cols) bandW += widths[c];
      for (int r : rows) bandH += heights[r];
      // Centres by the scaled width. A band wider than the room, such as a single oversized
      // column, starts at the left margin.
      const double x0 = ps.Centered ? left + std::max(0.0, (roomW - bandW * scale) / 2) : left;
      // Moved before scaling, because x0 and y0 are not in scaled units.
      p->translate(x0, y0);
      p->scale(scale, scale);
      // -1 marks a column or row that is not on this page; onPage and spanned rely on it.
      std::vector<int> xs(ColCount(), -1), ys(RowCount(), -1);
      int x = 0, y = 0;
      for (int c : cols) xs[c] = x, x += widths[c];
      for (int r : rows) ys[r] = y, y += heights[r];
      auto onPage = [&](int c, int r) { return xs[c] >= 0 && ys[r] >= 0; };
      // Adds up only the part of a merged area that lies on this page: three columns of 40 with
      // the last on the next page give 80.
      auto spanned = [&](int from, int count, const std::vector<int>& pos, const std::vector<int>& size) {
        int total = 0;
        for (int i = from; i < from + count && i < int(pos.size()); ++i)
          if (pos[i] >= 0) total += size[i];
        return total;
      };
      std::vector<std::pair<QRect, QPoint>> printed;
      for (int r : rows) {
        for (int c : cols) {
          const QPoint b = BaseCell(c, r);
          // When the base cell is on another page, the rest of the merged area is still filled
          // here cell by cell, but without content.
          if (QPoint(c, r) != b && onPage(b.x(), b.y())) continue;  // inside a merged area drawn already
          const QPoint span = QPoint(c, r) == b ? CellSpan(c, r) : QPoint(0, 0);
          const QRect rect(xs[c], ys[r], spanned(c, span.x() + 1, xs, widths), spanned(r, span.y() + 1, ys, heights));
          grid::TGridDrawState state = IsFixed(c, r) || c < FixedCols() || r < FixedRows() ? grid::gdFixed : 0;
          CellFormat f;
          GetCellFormat(c, r, f);
          GetCellAppearance(c, r, state, true, false, f);
          p->save();
          p->setClipRect(rect);
          if (f.colorTo == clNone) p->fillRect(rect, ToQColor(f.brush));
          else FillGradientRect(*p, rect, f.brush, f.colorTo, 64, f.gradient == GradientHorizontal);
          if (QPoint(c, r) == b) DrawCellContent(*p, c, r, rect.adjusted(1, 1, -1, -1), state);
          p->restore();
          // Borders wait until all cells are filled, so that a neighbour's background cannot cover
          // a line.
          printed.push_back({rect, QPoint(c, r)});
        }
      }
      // Borders: inner lines and the frame as the settings ask.
      const QRect frame(0, 0, int(bandW), int(bandH));
      p->setBrush(Qt::NoBrush);
      p->setPen(borderPen);
      const TPrintBorders bs = ps.Borders;
      const bool vert = bs == pbSingle || bs == pbDouble || bs == pbVertical || bs == pbAroundVertical;
      const bool horz = bs == pbSingle || bs == pbDouble || bs == pbHorizontal || bs == pbAroundHorizontal;
      const bool around = bs == pbSingle || bs == pbDouble || bs == pbAround || bs == pbAroundVertical ||
                          bs == pbAroundHorizontal;
      if (bs == pbNoborder) printed.clear();  // no inner lines either
      for (const auto& [rect, cell] : printed) {
        if (bs == pbCustom) {
          // A fresh copy for each cell, so a pen changed by the handler does not carry over to the
          // next.
          QPen pen = borderPen;
          TCellBorders edges = 0;
          GetCellPrintBorder(cell.x(), cell.y(), pen, edges);
          p->setPen(pen);
          // QRect's right and bottom lie one pixel inside the edge: a cell at 0 of width 50 has
          // right 49. The added 1 puts the line on the edge shared with the next cell.
          if (edges & cbLeft) p->drawLine(rect.topLeft(), rect.bottomLeft() + QPoint(0, 1));
          if (edges & cbTop) p->drawLine(rect.topLeft(), rect.topRight() + QPoint(1, 0));
          if (edges & cbRight) p->drawLine(rect.topRight() + QPoint(1, 0), rect.bottomRight() + QPoint(1, 1));
          if (edges & cbBottom) p->drawLine(rect.bottomLeft() + QPoint(0, 1), rect.bottomRight() + QPoint(1, 1));
          continue;
        }
        const int r = rect.left() + rect.width(), b = rect.top() + rect.height();
        // Lines on the outer edge of the frame are left to the code after this loop.
        if (vert && r < frame.width()) p->drawLine(r, rect.top(), r, b);
        if (horz && b < frame.height()) p->drawLine(rect.left(), b, r, b);
      }
      // Custom borders may have left another pen set.
      p->setPen(borderPen);
      if (vert && !around) {
        p->drawLine(0, 0, 0, frame.height());
        p->drawLine(frame.width(), 0, frame.width(), frame.height());
      }
      if (horz && !around) {
        p->drawLine(0, 0, frame.width(), 0);
        p->drawLine(0, frame.height(), frame.width(), frame.height());
      }
      if (around) p->drawRect(frame);
      if (bs == pbDouble) p->drawRect(frame.adjusted(-3, -3, 3, 3));
      p->restore();
      // Called after the restore, so the handler paints in device pixels, matching the rectangle
      // it gets.
      if (OnPrintPage) OnPrintPage(this, p, pageNr, QRect(0, 0, m.printableWidth, m.printableHeight));
      ++printPageCount_;
      if (OnPrintPageDone) OnPrintPageDone(this);
    }
  }
  return sink.EndJob();
}

void TProStringGrid::GetCellPrintBorder(int col, int row, QPen& pen, TCellBorders& borders) const {
  // Without a handler the pen and edges stay as passed in, so PrintTo's 0 draws no lines. The
  // handler gets the row first, then the column translated by RealColIndex.
  if (OnGetCellPrintBorder) OnGetCellPrintBorder(const_cast<TProStringGrid*>(this), row, RealColIndex(col), pen, borders);
}

}  // namespace stringgrid
