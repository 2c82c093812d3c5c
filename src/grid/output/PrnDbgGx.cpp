/*
 * Lays a database grid out on printer pages and draws it through a TVirtualPrinter, so the same
 * code serves paper and the preview. RenderToPrinter brackets the job: it opens the document,
 * disables the dataset's controls, runs a Renderer and puts the record position back afterwards.
 * Renderer::Run first measures margins, columns, footer sums and row heights; Sequence then deals
 * text and rows out to pages, and DrawBand paints one page's worth of columns. If a header or
 * footer asks for the page count, Sequence runs twice, the first time only counting. Data cells
 * are read from the dataset's current record, so the cursor has to be moved before a cell is
 * measured or drawn.
 */
#include "grid/output/PrnDbgGx.h"

#include "grid/output/DBGridGxImpExp.h"
#include "grid/output/GridClipboardGx.h"

#include <QApplication>
#include <QAbstractTextDocumentLayout>
#include <QStyle>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextLayout>
#include <QRegularExpression>
#include <cmath>

#include "grid/output/BooleanText.h"
#include "grid/output/OutputRangeGx.h"
#include "grid/output/PrViewGx.h"
#include "grid/output/PrvFrmGx.h"
#include "grid/output/RichTextRtf.h"
#include "grid/TextPaintingGx.h"
#include "grid/TreeAreaGx.h"
#include "platform/clock/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/print/ChineseFont.h"
#include "platform/print/RecordingSink.h"
#include "platform/text/DateFormat.h"
#include "platform/text/FormatSettings.h"

namespace grid {

namespace {

// Halves go away from zero: 12.5 becomes 13.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// Thrown by DrawBand once the printer reports an abort, to leave the nested layout loops in one
// step. RenderToPrinter catches it and closes the job as after a normal end.
struct Aborted {};

// Scans from left to right and does not look again at text it has inserted, so a value cannot set
// off the same macro once more. Case is ignored.
QString ReplaceOne(const QString& text, const QString& macro, const QString& value) {
  QString out;
  int from = 0;
  for (;;) {
    const int at = static_cast<int>(text.indexOf(macro, from, Qt::CaseInsensitive));
    if (at < 0) break;
    // A macro with another ampersand right before it is copied as written: "&&[Page]" stays
    // "&&[Page]".
    if (at > 0 && text[at - 1] == '&') {
      out += text.mid(from, at + macro.size() - from);
    } else {
      out += text.mid(from, at - from) + value;
    }
    from = at + static_cast<int>(macro.size());
  }
  return out + text.mid(from);
}

}  // namespace

// Each step works on the result of the one before. The closing bracket is part of the match, so
// "&[Page]" leaves "&[Pages]" alone until the last step: on page 2 of 7, "&[Page]/&[Pages]"
// becomes "2/7".
QString ReplacePageMacros(const QString& text, int page, int pages, const QDateTime& now) {
  const auto& f = platform::text::Formats();
  QString s = ReplaceOne(text, "&[Page]", QString::number(page));
  s = ReplaceOne(s, "&[ShortDate]", platform::text::FormatDateTime(f.ShortDateFormat, now.date()));
  s = ReplaceOne(s, "&[Date]", platform::text::FormatDateTime(f.ShortDateFormat, now.date()));
  s = ReplaceOne(s, "&[LongDate]", platform::text::FormatDateTime(f.LongDateFormat, now.date()));
  s = ReplaceOne(s, "&[Time]", platform::text::FormatDateTime(f.LongTimeFormat, now));
  return ReplaceOne(s, "&[Pages]", QString::number(pages));
}

TPrintDBGridGx::TPrintDBGridGx(QObject* owner) : QObject(owner) {
  // A window with a grid printer has the grid's output library: its clipboard keys work.
  InstallGridClipboard();
}
TPrintDBGridGx::~TPrintDBGridGx() = default;

// Converts the four margins in place so that they keep their physical size. Setting the present
// unit again must change nothing, or the margins would be scaled twice.
void TPrintDBGridGx::SetUnits(TMeasureUnits units) {
  if (units == units_) return;
  // Going to inches, a margin of 2.54 gives 0.999998, which the rounding to four decimals stores
  // as 1; going back gives 2.54 again.
  const double k = units == Inches ? 0.3937 : 2.54;
  for (double* m : {&Page.BottomMargin, &Page.LeftMargin, &Page.RightMargin, &Page.TopMargin}) {
    *m = std::round(*m * k * 10000.0) / 10000.0;
  }
  units_ = units;
}

namespace {

// The column's images when it shows a picture before its text.
const std::vector<QPixmap>* ImagesBeforeText(const TColumnGx* column) {
  const std::vector<QPixmap>* images = column->ImageList();
  // An empty list counts as no list. Callers rely on this, since ImageSize reads the first picture
  // without a test.
  return images && column->ShowImageAndText() && !images->empty() ? images : nullptr;
}

// Null for a column without a list and for an index outside the list, which callers take as
// nothing to draw. The pointer refers into the list and is valid only while the list stays
// unchanged.
const QPixmap* ImageAt(const TColumnGx* column, int index) {
  const std::vector<QPixmap>* images = column->ImageList();
  if (!images || index < 0 || index >= static_cast<int>(images->size())) return nullptr;
  return &(*images)[static_cast<std::size_t>(index)];
}

// The grid's title image of the column, when its title shows one in place of the caption.
const QPixmap* TitleImage(const TCustomDBGridGx& grid, const TColumnGx* column) {
  const std::vector<QPixmap>* images = grid.TitleImages();
  const int i = column->Title()->ImageIndex();
  // With null the caption is printed, as DrawBand clears the caption only when there is a picture.
  if (!images || i < 0 || i >= static_cast<int>(images->size())) return nullptr;
  return &(*images)[static_cast<std::size_t>(i)];
}

// Goes by the grid's own columns, not the printed ones: when a selection leaves out the first
// visible column, no printed cell gets the tree lines.
bool IsFirstVisibleColumn(const TCustomDBGridGx& grid, const TColumnGx* column) {
  for (int i = 0; i < grid.Columns()->Count(); ++i) {
    if (grid.Columns()->ColumnAt(i)->Visible()) return grid.Columns()->ColumnAt(i) == column;
  }
  return false;
}

// Needs a list that is not empty. The first picture stands for the whole list, so columns are laid
// out as if its pictures were all of one size.
QSize ImageSize(const std::vector<QPixmap>& images) { return images.front().deviceIndependentSize().toSize(); }

// One row of the print: a record (by bookmark) or a footer row.
struct PrintRow {
  platform::db::Bookmark bookmark;
  // -1 marks a record row. From 0 on it is the number of the footer row, and the bookmark is then
  // empty.
  int footerRow = -1;
};

// Holds the layout state of a single print job. Run fills the fields in a fixed order, and the
// other methods count on that: measuring needs measure_ and the scales, row heights need the
// widths and footer sums, and drawing needs all of them.
class Renderer {
 public:
  Renderer(TPrintDBGridGx& owner, TCustomDBGridGx& grid, TVirtualPrinter& printer)
      : o_(owner), grid_(grid), pr_(printer) {}

  void Run();

 private:
  QFont PrintFont(const CellFont& f) const {
    QFont font = f.font;
    if (!o_.PrintFontName.isEmpty()) font.setFamily(o_.PrintFontName);
    // A font set in pixels has no point size and would come out tiny at printer resolution. It is
    // converted at 96 pixels to the inch: 16 pixels become 12 points.
    if (font.pointSizeF() <= 0) font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    return platform::print::WithChineseFamily(font);
  }
  // Measures at the printer's resolution rather than the screen's, so Run has to create measure_
  // before anything asks for a text size.
  QFontMetrics Metrics(const QFont& font) const { return QFontMetrics(font, measure_.get()); }
  // The rectangle is far taller than a text is likely to need, so only the width limits the
  // layout. That width is held at 1 or more, because padding can use up a narrow column.
  int TextHeight(const QFont& font, const QString& text, int width, bool wrap) const {
    const int flags = wrap ? Qt::TextWordWrap : 0;
    return Metrics(font).boundingRect(QRect(0, 0, std::max(1, width), 100000), flags, text).height();
  }

  // The time was taken once at the start of Run, so a job that runs past midnight carries the same
  // date on its first and last page.
  QString Macro(const QString& text, int page) const {
    return ReplacePageMacros(text, page, pages_, now_);
  }
  QString Joined(const QStringList& lines) const {
    QString s = lines.join("\n");
    return s;
  }
  int ColontitleHeight(const TPageColontitle& c) const;
  void DrawColontitle(const TPageColontitle& c, const QRect& rect, bool header);
  void StartPage();
  void BeginPageState();
  // The data cell's parameters after the grid's and the column's events.
  TColCellParamsGx CellText(TColumnGx* column, CellFont& font);
  // A picture of the column's image list, stretched to the printer's resolution and clipped.
  void DrawImage(const QRect& rect, const QPixmap& image, TAlignment alignment);
  void DrawCheckBox(const QRect& rect, int state);
  // The tree lines of the current record of a memory table, one box per level.
  void DrawTreeArea(const QRect& area);
  QSize CheckBoxSize() const;
  const Field* FooterField(const TColumnGx* column, const TColumnFooterGx* footer) const;
  void FooterText(TColumnGx* column, int row, QString& text, CellFont& font, QColor& background,
                  TAlignment& alignment);
  int RowHeight(const PrintRow& row);
  // The room at a cell's left for the picture of a column that shows a picture and text.
  int ImageAreaWidth(const std::vector<QPixmap>& images) const;
  // Each column as wide as its widest printed text (title, cells, footers), at least 10.
  void OptimalWidths(const TOutputRangeGx& range);
  // The width of the widest line, as a text may hold line breaks and horizontalAdvance does not
  // break lines.
  int TextWidth(const CellFont& font, const QString& text) const {
    const QFontMetrics fm = Metrics(PrintFont(font));
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
  }
  void DrawBand(int band, int firstRow, int rowCount);
  void Sequence();
  // Prints the text from y on, line by line, starting new pages while text is left.
  void PrintRichText(const QTextDocument* source);

  TPrintDBGridGx& o_;
  TCustomDBGridGx& grid_;
  TVirtualPrinter& pr_;
  platform::db::DataSet* ds_ = nullptr;
  // Serves as the paint device for font metrics and text layout; the pages themselves are drawn on
  // canvas_.
  std::unique_ptr<platform::print::PagePicture> measure_;
  // Belongs to the printer and is fetched again after each page change. Null makes the drawing
  // methods return without painting.
  QPainter* canvas_ = nullptr;
  QDateTime now_;
  // The value printed for "&[Pages]": 1 until the counting pass has replaced it with the total in
  // pageCount_.
  int pages_ = 1;
  int pageCount_ = 1;
  // While set, StartPage only adds to pageCount_ and the drawing methods return early, so Sequence
  // goes through its page breaks without output.
  bool counting_ = false;
  // True while the current page has no grid block yet. The next DrawBand then uses that page
  // instead of starting another.
  bool fresh_ = true;

  // scaleX_ and scaleY_ turn screen pixels into printer pixels; fit_ is the canvas scale that
  // shrinks a wide grid to the page, 1 when nothing is shrunk.
  double scaleX_ = 1, scaleY_ = 1, fit_ = 1;
  int ppiX_ = 600, ppiY_ = 600;
  QRect body_;  // exclusive right/bottom through RightOf/BottomOf
  // Edges of the area between the margins, measured from the corner of the printable area and
  // divided by fit_. Once Run has placed the header and footer, top_ and bottom_ enclose the body
  // alone.
  int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  int lineW_ = 1, hpad_ = 2, vpad_ = 2;
  int headerH_ = 0, footerH_ = 0;
  QRect headerRect_, footerRect_;
  int titleTextH_ = 0, titleH_ = 0, minRowH_ = 0;
  std::vector<TColumnGx*> columns_;
  // Runs parallel to columns_. A width may exceed the body, so each use limits it to right_ -
  // left_; measuring and drawing must apply the same limit.
  std::vector<int> widths_;
  // Index of the last column of each band, in rising order. Band b starts one past the end of band
  // b - 1.
  std::vector<int> bandEnds_;
  std::vector<PrintRow> rows_;
  // Runs parallel to rows_. Sequence lowers an entry when a row is taller than an empty page.
  std::vector<int> heights_;
  TFooterValues footerValues_;  // over the printed columns and records
  // Height already used on the current page, counted from top_.
  int y_ = 0;
};

// Counts lines instead of measuring the replaced text, so the height stays right although the page
// number and page count are not known yet.
int Renderer::ColontitleHeight(const TPageColontitle& c) const {
  const QFont font = PrintFont(c.Font);
  int h = 0;
  for (const QStringList* t : {&c.LeftText, &c.CenterText, &c.RightText}) {
    if (t->isEmpty()) continue;
    const QString text = Macro(Joined(*t), 1);
    const QFontMetrics fm = Metrics(font);
    h = std::max(h, static_cast<int>(text.count('\n') + 1) * fm.lineSpacing());
  }
  // At 600 dpi the gap is 30 pixels and the second line takes 20 more. One text line with a double
  // rule therefore needs its line spacing + 30 + 30 + 20. DrawColontitle places its lines with the
  // same two fractions, so change them together.
  const int gap = Round(ppiY_ / 20.0);
  if (h > 0) h += gap;
  if (c.LineType != pcltNon) h += gap;
  if (c.LineType == pcltDoubleLine) h += Round(ppiY_ / 30.0);
  return h;
}

void Renderer::DrawColontitle(const TPageColontitle& c, const QRect& rect, bool header) {
  if (counting_ || !canvas_) return;
  canvas_->save();
  canvas_->setFont(PrintFont(c.Font));
  canvas_->setPen(c.Font.color.isValid() ? c.Font.color : QColor(Qt::black));
  // Header text hangs from the top and footer text stands on the bottom, which leaves the side
  // facing the grid free for the rule.
  const Qt::Alignment v = header ? Qt::AlignTop : Qt::AlignBottom;
  const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  const QStringList* texts[] = {&c.LeftText, &c.CenterText, &c.RightText};
  for (int i = 0; i < 3; ++i) {
    if (texts[i]->isEmpty()) continue;
    canvas_->drawText(rect, int(h[i] | v), Macro(Joined(*texts[i]), pr_.CurrentPageNumber()));
  }
  if (c.LineType != pcltNon) {
    canvas_->setPen(QPen(Qt::black, lineW_));
    const int gap = Round(ppiY_ / 20.0), second = Round(ppiY_ / 30.0);
    const int y = header ? BottomOf(rect) - gap : rect.top() + gap;
    canvas_->drawLine(rect.left(), y, RightOf(rect), y);
    if (c.LineType == pcltDoubleLine) {
      const int y2 = header ? y - second : y + second;
      canvas_->drawLine(rect.left(), y2, RightOf(rect), y2);
    }
  }
  canvas_->restore();
}

// Has to run for every page, since the canvas may be a new painter without the scale, pen and
// brush. The transform is reset first so that fit_ is not applied on top of an earlier scale.
void Renderer::BeginPageState() {
  if (counting_ || !canvas_) return;
  canvas_->resetTransform();
  if (fit_ != 1) canvas_->scale(fit_, fit_);
  canvas_->setBrush(Qt::white);
  canvas_->setPen(QPen(Qt::black, lineW_));
}

void Renderer::StartPage() {
  if (counting_) {
    ++pageCount_;
    return;
  }
  pr_.StartNewPage();
  // The printer may replace its painter with the page, so the old pointer must not be used beyond
  // this point.
  canvas_ = pr_.PageCanvas();
  BeginPageState();
  DrawColontitle(o_.PageHeader, headerRect_, true);
  DrawColontitle(o_.PageFooter, footerRect_, false);
}

// Reads the dataset's current record. The grid's event runs before the column's, so the column's
// handler has the last word on font, colour and text. The font to print with is returned through
// the second parameter.
TColCellParamsGx Renderer::CellText(TColumnGx* column, CellFont& font) {
  TColCellParamsGx params;
  column->FillCellParams(params);
  font = column->Font();
  QColor background = (o_.Options & pghColored) ? column->Color() : QColor(Qt::white);
  // Handlers change the caller's font through this pointer. It is cleared before the return so
  // that the result does not carry a pointer to a font it does not own.
  params.Font = &font;
  if (grid_.OnGetCellParams) grid_.OnGetCellParams(&grid_, column, font, background, 0);
  params.Background = background;
  column->RaiseGetCellParams(false, params);
  // The printed form of a boolean is used only while the text is still the field's own display
  // text; a text set by a handler is kept.
  if (const Field* f = column->BoundField(); IsBooleanField(f) && params.Text == f->DisplayText()) {
    params.Text = PrintedBoolean(*f);
    params.Alignment = taCenter;
  }
  params.Font = nullptr;
  return params;
}

// Scales the picture from its screen size, so it takes the same share of a cell as in the grid.
// One larger than the cell keeps its alignment and is cut at the cell's edges; it is not shrunk.
void Renderer::DrawImage(const QRect& rect, const QPixmap& image, TAlignment alignment) {
  if (counting_ || !canvas_ || image.isNull()) return;
  const QSize natural = image.deviceIndependentSize().toSize();
  const QSize size(Round(natural.width() * scaleX_), Round(natural.height() * scaleY_));
  int x = rect.left();
  if (alignment == taRightJustify) x = RightOf(rect) - size.width();
  else if (alignment == taCenter) x = (rect.left() + RightOf(rect) - size.width()) / 2;
  const int y = (rect.top() + BottomOf(rect) - size.height()) / 2;
  canvas_->save();
  canvas_->setClipRect(rect, Qt::IntersectClip);
  canvas_->drawPixmap(QRect(QPoint(x, y), size), image);
  canvas_->restore();
}

void Renderer::DrawTreeArea(const QRect& area) {
  const IMemTableGx* table = grid_.MemTable();
  if (counting_ || !canvas_ || !table) return;
  // The level width is scaled like the indent in DrawBand, which keeps the boxes inside the room
  // left for them.
  PaintTreeArea(*canvas_, area, *table, table->CurrentIndex(), Round(kTreeLevelWidth * scaleX_), lineW_, Qt::gray);
}

QSize Renderer::CheckBoxSize() const {
  const QStyle* style = QApplication::style();
  return {Round(style->pixelMetric(QStyle::PM_IndicatorWidth) * scaleX_),
          Round(style->pixelMetric(QStyle::PM_IndicatorHeight) * scaleY_)};
}

// A frame with a check mark; a grayed box (no value) is shaded under its mark.
void Renderer::DrawCheckBox(const QRect& rect, int state) {
  if (counting_ || !canvas_) return;
  const QSize size = CheckBoxSize();
  const QRect box((rect.left() + RightOf(rect) - size.width()) / 2,
                  (rect.top() + BottomOf(rect) - size.height()) / 2, size.width(), size.height());
  QPainter& p = *canvas_;
  p.save();
  p.setClipRect(rect, Qt::IntersectClip);
  if (state == 2) p.fillRect(box, QColor(Qt::lightGray));
  p.setPen(QPen(Qt::black, lineW_));
  // The page's brush is white, so without this the frame would paint over the gray shade just
  // drawn.
  p.setBrush(Qt::NoBrush);
  p.drawRect(box);
  if (state != 0) {
    QFont mark = platform::print::WithChineseFamily(QFont());
    mark.setPixelSize(std::max(1, box.height()));
    p.setFont(mark);
    p.setPen(state == 2 ? QColor(Qt::darkGray) : QColor(Qt::black));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("✓"));
  }
  p.restore();
}

// A footer without a field name of its own uses its column's field. Null when neither has a name.
const Field* Renderer::FooterField(const TColumnGx* column, const TColumnFooterGx* footer) const {
  const QString name = footer->FieldName().isEmpty() ? column->FieldName() : footer->FieldName();
  return name.isEmpty() ? nullptr : ds_->FindField(name);
}

// Sums and counts come from footerValues_, so they cover the printed records only; other kinds of
// footer take the grid's text. The grid's event comes last and may change text, font, colour and
// alignment.
void Renderer::FooterText(TColumnGx* column, int row, QString& text, CellFont& font, QColor& background,
                          TAlignment& alignment) {
  const TColumnFooterGx* footer = column->FooterForRow(row);
  font = footer->Font();
  background = (o_.Options & pghColored) ? footer->Color() : QColor(Qt::white);
  alignment = footer->Alignment();
  if (footer->ValueType() == fvtSum || footer->ValueType() == fvtCount) {
    const auto at = std::find(columns_.begin(), columns_.end(), column) - columns_.begin();
    const std::size_t slot = static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(at);
    // The sums are whole numbers of ten-thousandths: 125000 stands for 12.5. Slots run row by row,
    // so with 4 columns, footer row 1 and column 2 use slot 6.
    const double value = slot < footerValues_.size() ? footerValues_[slot] / 10000.0 : 0.0;
    text = OutputFooterText(*footer, FooterField(column, footer), value, true);
  } else {
    text = grid_.FooterValueText(row, column->Index());
  }
  if (grid_.OnGetFooterParams) {
    grid_.OnGetFooterParams(&grid_, column->Index(), row, column, font, background, alignment, 0, text);
  }
}

int Renderer::ImageAreaWidth(const std::vector<QPixmap>& images) const {
  return Round(ImageSize(images).width() * scaleY_ + 4 * scaleY_);
}

// Without auto stretch this is the minimum height, raised only for pictures shown beside text.
// With it, each cell is wrapped to its column and the tallest decides. For a record row the
// dataset's cursor is then moved and left there.
int Renderer::RowHeight(const PrintRow& row) {
  int h = minRowH_;
  if (row.footerRow < 0) {
    for (const TColumnGx* c : columns_) {
      if (const auto* images = ImagesBeforeText(c)) h = std::max(h, Round(ImageSize(*images).height() * scaleY_ + 4 * scaleY_));
    }
  }
  if (!(o_.Options & pghRowAutoStretch)) return h;
  if (row.footerRow < 0) ds_->GotoBookmark(row.bookmark);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    QString text;
    CellFont font;
    QColor background;
    TAlignment alignment;
    // The same limit and padding as when the cell is drawn; otherwise lines would wrap differently
    // on paper than they were measured.
    int w = std::min(widths_[i], right_ - left_) - 2 * hpad_;
    if (row.footerRow < 0) {
      const TColumnCellKind kind = columns_[i]->CellKind();
      // Image and check box cells print no text, so they have no say in the stretching.
      if (kind == cckImage || kind == cckCheckBox) continue;
      text = CellText(columns_[i], font).Text;
      if (const auto* images = ImagesBeforeText(columns_[i])) w -= ImageAreaWidth(*images) + Round(scaleY_);
    } else {
      FooterText(columns_[i], row.footerRow, text, font, background, alignment);
    }
    h = std::max(h, TextHeight(PrintFont(font), text, w, true) + 2 * vpad_);
  }
  return h;
}

Qt::Alignment AlignOf(TAlignment a) {
  return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Prints the given rows for the columns of one band, with title text and column titles repeated
// above them. Each band goes on a page of its own, apart from the first one when fresh_ is set.
void Renderer::DrawBand(int band, int firstRow, int rowCount) {
  if (pr_.IsAborted()) throw Aborted{};
  // This has to come before the return for the counting pass, as the page breaks made here are
  // what that pass counts.
  if (fresh_) fresh_ = false;
  else StartPage();
  const int firstCol = band == 0 ? 0 : bandEnds_[static_cast<std::size_t>(band - 1)] + 1;
  const int lastCol = bandEnds_[static_cast<std::size_t>(band)];
  if (counting_ || !canvas_) return;
  QPainter& p = *canvas_;
  // The upper edge of the first data row. Both title rows are placed upwards from here, below any
  // text that y_ accounts for.
  const int rowsTop = top_ + titleTextH_ + titleH_ + y_;
  const bool wrap = o_.Options & pghRowAutoStretch;
  const QPen linePen(Qt::black, lineW_);
  // Fills, writes and frames one cell. The text is clipped to its rectangle. The frame can be a
  // larger one, for cells whose left part holds tree lines or a picture.
  auto cell = [&](const QRect& r, const QString& text, const CellFont& font, const QColor& background,
                  Qt::Alignment align, bool wrapText, const QRect& frame = QRect()) {
    if (background.isValid() && background != QColor(Qt::white)) p.fillRect(r, background);
    p.setFont(PrintFont(font));
    p.setPen(font.color.isValid() ? font.color : QColor(Qt::black));
    p.save();
    p.setClipRect(r);
    p.drawText(r.adjusted(hpad_, vpad_, -hpad_, -vpad_), int(align | (wrapText ? Qt::TextWordWrap : 0)), text);
    p.restore();
    p.setPen(linePen);
    // With the page's white brush the frame would cover the text just written.
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.isNull() ? r : frame);
  };
  int bandWidth = 0;
  for (int c = firstCol; c <= lastCol; ++c) bandWidth += std::min(widths_[c], right_ - left_);
  // The title text above the column titles.
  if (titleTextH_ > 0) {
    const QRect r(left_ + lineW_, rowsTop - titleH_ - titleTextH_, bandWidth, titleTextH_);
    CellFont f = grid_.TitleFont();
    cell(r, o_.Title.join("\n"), f, (o_.Options & pghColored) ? grid_.FixedColor() : QColor(Qt::white),
         Qt::AlignHCenter | Qt::AlignVCenter, true);
  }
  // Column titles; nested captions print their levels as lines.
  int x = left_ + lineW_;
  for (int c = firstCol; c <= lastCol; ++c) {
    TColumnGx* col = columns_[static_cast<std::size_t>(c)];
    const int w = std::min(widths_[c], right_ - left_);
    QString caption = col->Title()->Caption();
    if (grid_.UseMultiTitle()) caption.replace('|', '\n');
    const QPixmap* titleImage = TitleImage(grid_, col);
    if (titleImage) caption.clear();
    const QRect r(x, rowsTop - titleH_, w, titleH_);
    const QColor titleBackground = (o_.Options & pghColored) ? grid_.FixedColor() : QColor(Qt::white);
    if (col->Title()->Orientation() == tohVertical) {
      // An empty text gives the background and frame; the turned caption is then drawn over them.
      cell(r, QString(), col->Title()->Font(), titleBackground, Qt::AlignLeft, false);
      p.setFont(PrintFont(col->Title()->Font()));
      p.setPen(col->Title()->Font().color.isValid() ? col->Title()->Font().color : QColor(Qt::black));
      p.save();
      p.setClipRect(r);
      // The insets of 2 * vpad_ at top and bottom match the 4 * vpad_ that Run adds to the height
      // of a vertical title. Only the caption's last level is printed, and that is also what was
      // measured.
      DrawVerticalText(p, r.adjusted(hpad_, 2 * vpad_, -hpad_, -2 * vpad_), false, false, false, tlBottom,
                       col->Title()->Alignment(), caption.section(u'\n', -1), 0, 0);
      p.restore();
    } else {
      cell(r, caption, col->Title()->Font(), titleBackground, AlignOf(col->Title()->Alignment()) | Qt::AlignVCenter,
           grid_.UseMultiTitle());
    }
    if (titleImage) DrawImage(r.adjusted(hpad_, vpad_, -hpad_, -vpad_), *titleImage, col->Title()->Alignment());
    x += w;
  }
  int top = rowsTop;
  // The text printed last per column, for columns that hide repeated values; the first row of
  // every page and band shows its value again.
  std::vector<QString> lastTexts(columns_.size());
  for (int i = firstRow; i < firstRow + rowCount; ++i) {
    const PrintRow& row = rows_[static_cast<std::size_t>(i)];
    const int h = heights_[static_cast<std::size_t>(i)];
    // CellText reads the current record, so the cursor must be on this row before its cells are
    // drawn.
    if (row.footerRow < 0) ds_->GotoBookmark(row.bookmark);
    x = left_ + lineW_;
    for (int c = firstCol; c <= lastCol; ++c) {
      TColumnGx* col = columns_[static_cast<std::size_t>(c)];
      const int w = std::min(widths_[c], right_ - left_);
      QString text;
      CellFont font;
      QColor background;
      TAlignment alignment;
      const Qt::Alignment v =
          col->Layout() == tlBottom ? Qt::AlignBottom : col->Layout() == tlCenter ? Qt::AlignVCenter : Qt::AlignTop;
      const QRect r(x, top, w, h);
      // Moved on here already, because footer, image and check box cells leave the loop body
      // early.
      x += w;
      if (row.footerRow >= 0) {
        FooterText(col, row.footerRow, text, font, background, alignment);
        cell(r, text, font, background, AlignOf(alignment) | v, wrap);
        continue;
      }
      const TColCellParamsGx params = CellText(col, font);
      QString& last = lastTexts[static_cast<std::size_t>(c)];
      // The comparison uses the text after the events. The last text is stored for hidden values
      // too, so in a run of A, A, A only the first is printed.
      const bool repeated = col->HideDuplicates() && i > firstRow && params.Text == last;
      last = params.Text;
      const TColumnCellKind kind = col->CellKind();
      const QPixmap* image = repeated ? nullptr : ImageAt(col, params.ImageIndex);
      if (kind == cckImage || kind == cckCheckBox) {
        // Draws background and frame only; the picture or check box goes on top.
        cell(r, QString(), font, params.Background, Qt::AlignLeft, false);
        const QRect inner = r.adjusted(hpad_, vpad_, -hpad_, -vpad_);
        if (kind == cckCheckBox) DrawCheckBox(inner, params.CheckMark);
        else if (image) DrawImage(r, *image, taCenter);
        continue;
      }
      QRect textRect = r;
      if (const int indent = grid_.TreeIndentWidth(); indent > 0 && IsFirstVisibleColumn(grid_, col)) {
        const QRect area(r.left(), r.top(), Round(indent * scaleX_), r.height());
        DrawTreeArea(area);
        // The text starts one scaled screen pixel to the right of the tree lines.
        textRect.setLeft(area.left() + area.width() + Round(scaleX_));
      }
      if (const auto* images = ImagesBeforeText(col)) {
        // The picture follows the tree lines.
        const QRect area(textRect.left(), r.top(), ImageAreaWidth(*images), r.height());
        const QColor areaBackground = (o_.Options & pghColored) ? col->Color() : QColor(Qt::white);
        if (areaBackground != QColor(Qt::white)) p.fillRect(area, areaBackground);
        if (image) DrawImage(area, *image, taCenter);
        textRect.setLeft(area.left() + area.width() + Round(scaleY_));
      }
      // The text rectangle may have been narrowed, so the whole cell is passed as the frame and
      // the grid lines stay aligned.
      cell(textRect, repeated ? QString() : params.Text, font, params.Background, AlignOf(params.Alignment) | v, wrap, r);
    }
    top += h;
    QCoreApplication::processEvents();  // a preview stays responsive; its stop button aborts
    if (pr_.IsAborted()) throw Aborted{};
  }
}

// Lays the text out once, notes where each line ends and then cuts it between lines to fit the
// pages. It starts at y_ and leaves y_ below the last line, so a grid or text that follows can
// share the page.
void Renderer::PrintRichText(const QTextDocument* source) {
  if (!source || source->isEmpty()) return;
  // The copy takes the printer's paint device and width; the owner's document keeps its own
  // layout.
  const std::unique_ptr<QTextDocument> doc(source->clone());
  doc->documentLayout()->setPaintDevice(measure_.get());  // the printer's metrics
  doc->setDocumentMargin(0);
  doc->setTextWidth(right_ - left_);
  std::vector<double> lineTops, lineBottoms;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const double blockTop = doc->documentLayout()->blockBoundingRect(b).top();
    const QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      // Line positions are relative to their block, so the block's top is added to get positions
      // in the document.
      lineTops.push_back(blockTop + layout->lineAt(i).rect().top());
      lineBottoms.push_back(blockTop + layout->lineAt(i).rect().bottom());
    }
  }
  const int bodyHeight = bottom_ - top_;
  double from = 0;
  std::size_t next = 0;
  while (next < lineBottoms.size()) {
    std::size_t last = next;
    while (last < lineBottoms.size() && lineBottoms[last] - from <= bodyHeight - y_) ++last;
    if (last == next) {
      if (y_ > 0) {  // not one line fits below what is there: the next page
        StartPage();
        y_ = 0;
        continue;
      }
      // Taking at least one line on an empty page is what keeps the loop from starting pages
      // without end.
      last = next + 1;  // a line taller than a page is clipped
    }
    const double to = lineBottoms[last - 1];
    if (!counting_ && canvas_) {
      QPainter& p = *canvas_;
      p.save();
      // Shifts the document so that the position where this piece begins lands at y_ on the page.
      p.translate(left_, top_ + y_ - from);
      QAbstractTextDocumentLayout::PaintContext context;
      // From this piece's first line: a block whose margin reaches into the piece is not drawn again.
      context.clip = QRectF(0, lineTops[next], right_ - left_, to - lineTops[next]);
      p.setClipRect(context.clip);
      doc->documentLayout()->draw(&p, context);
      p.restore();
    }
    y_ += Round(to - from);
    from = to;
    next = last;
    if (next < lineBottoms.size()) {
      StartPage();
      y_ = 0;
    }
  }
}

// Runs for the counting pass and again for the real one, so a decision about page breaks must not
// depend on drawing. Rows are taken in groups that fit a page and every band is printed for a
// group before the next. With 7 rows, 3 to a page and 2 bands, that makes 6 pages.
void Renderer::Sequence() {
  const int gridTop = top_;
  const int rowsOffset = titleTextH_ + titleH_;
  std::size_t pos = 0;
  y_ = 0;
  PrintRichText(&o_.BeforeGridText());
  if (y_ >= bottom_ - top_) {
    StartPage();
    y_ = 0;
  }
  do {
    // As many rows as fit below the titles; an empty page takes at least one, clipped.
    const int room = bottom_ - (gridTop + rowsOffset + y_);
    int used = 0;
    std::size_t n = 0;
    while (pos + n < rows_.size()) {
      int h = heights_[pos + n];
      if (used + h > room) {
        // Leaves the row for the next page if anything is on this one already. Only a row that has
        // the whole page and still does not fit is cut down to the room.
        if (n > 0 || y_ > 0) break;
        h = std::max(1, room);
        heights_[pos + n] = h;
      }
      used += h;
      ++n;
    }
    if (n == 0 && pos < rows_.size()) {  // not even one row below earlier content: next page
      if (!fresh_ || y_ > 0) StartPage();  // the page holds rows or text already
      // The new page is still without a grid block, so the first band must use it and not start
      // another. With y_ at 0 the next round takes at least one row, so this branch cannot repeat
      // for the same row.
      fresh_ = true;
      y_ = 0;
      continue;
    }
    // With no rows at all n is 0 and the bands still print, giving a page with titles only.
    for (std::size_t b = 0; b < bandEnds_.size(); ++b) DrawBand(static_cast<int>(b), static_cast<int>(pos), static_cast<int>(n));
    pos += n;
    y_ += rowsOffset + used + lineW_;  // from the grid block's top, below any text before it
    if (pos >= rows_.size()) break;
    // The next group starts at the top of a page. DrawBand starts that page itself, since fresh_
    // is false by now.
    y_ = 0;
  } while (true);
  PrintRichText(&o_.AfterGridText());
}

// Replaces the widths taken from the screen. It walks all records of the range and calls the cell
// events for each text cell, so it costs an extra pass over the data.
void Renderer::OptimalWidths(const TOutputRangeGx& range) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    TColumnGx* c = columns_[i];
    QString title = c->Title()->Caption();
    // Of a nested caption only the last level counts.
    if (grid_.UseMultiTitle()) title = title.section(u'|', -1);
    const QPixmap* image = TitleImage(grid_, c);
    const int w = image ? Round(image->deviceIndependentSize().width() * scaleX_) : TextWidth(c->Title()->Font(), title);
    widths_[i] = std::max(10, w + 2 * hpad_);
  }
  range.ForEachRecord([&] {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      TColumnGx* c = columns_[i];
      int w = 0;
      if (c->CellKind() == cckImage) {
        if (c->ImageList() && !c->ImageList()->empty()) w = Round(ImageSize(*c->ImageList()).width() * scaleX_);
      } else if (c->CellKind() == cckCheckBox) {
        w = CheckBoxSize().width();
      } else {
        CellFont font;
        w = TextWidth(font, CellText(c, font).Text);
        // Adds the room for the picture, and below for the tree lines, that DrawBand takes from
        // the cell before it writes the text.
        if (const auto* images = ImagesBeforeText(c)) w += Round(scaleX_ + scaleX_ * ImageSize(*images).width() + 4 * scaleX_);
        if (const int indent = grid_.TreeIndentWidth(); indent > 0 && IsFirstVisibleColumn(grid_, c)) {
          w += Round(scaleX_ + scaleX_ * indent);
        }
      }
      widths_[i] = std::max(widths_[i], w + 2 * hpad_);
    }
  });
  for (int f = 0; f < grid_.FooterRowCount(); ++f) {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const TColumnFooterGx* footer = columns_[i]->FooterForRow(f);
      const QString text = grid_.FooterValueText(f, columns_[i]->Index());
      if (!text.isEmpty()) widths_[i] = std::max(widths_[i], TextWidth(footer->Font(), text) + 2 * hpad_);
    }
  }
}

// The order of the steps matters: scales and margins, widths, fitting, bands, header and footer,
// heights, rows with their sums, row heights, then the output. The cursor is moved on the way;
// RenderToPrinter puts it back.
void Renderer::Run() {
  ds_ = grid_.GetDataSource()->GetDataSet();
  now_ = platform::clock::Now();
  // Without a selection the whole grid prints.
  const TOutputRangeGx range(grid_, grid_.Selection().SelectionType() == gstSelNon);
  columns_ = range.Columns();

  // A printer that reports no resolution is treated as 600 dpi, which also keeps zero out of the
  // divisions below.
  ppiX_ = pr_.PixelsPerInchX() > 0 ? pr_.PixelsPerInchX() : 600;
  ppiY_ = pr_.PixelsPerInchY() > 0 ? pr_.PixelsPerInchY() : 600;
  platform::print::DeviceMetrics m;
  m.dpiX = ppiX_;
  m.dpiY = ppiY_;
  m.physicalWidth = m.printableWidth = pr_.PrintableWidth();
  m.physicalHeight = m.printableHeight = pr_.PrintableHeight();
  measure_ = std::make_unique<platform::print::PagePicture>(m);

  const int screenX = std::max(1, grid_.logicalDpiX()), screenY = std::max(1, grid_.logicalDpiY());
  // 600 dpi against a 96 dpi screen gives 6.25.
  scaleX_ = double(std::max(ppiX_, screenX)) / std::min(ppiX_, screenX);
  scaleY_ = double(std::max(ppiY_, screenY)) / std::min(ppiY_, screenY);
  // Margins count from the edge of the paper, but the canvas starts at the printable area. With
  // 600 dpi, an offset of 130 and a margin of one inch, left_ is 600 - 130 = 470; at a printable
  // width of 4676, right_ is 4676 + 130 - 600 = 4206.
  const int offX = (pr_.FullPageWidth() - pr_.PrintableWidth()) / 2;
  const int offY = (pr_.FullPageHeight() - pr_.PrintableHeight()) / 2;
  const double u = o_.Units() == MM ? 2.54 : 1.0;
  left_ = Round(ppiX_ * o_.Page.LeftMargin / u) - offX;
  top_ = Round(ppiY_ * o_.Page.TopMargin / u) - offY;
  right_ = pr_.PrintableWidth() + offX - Round(ppiX_ * o_.Page.RightMargin / u);
  bottom_ = pr_.PrintableHeight() + offY - Round(ppiY_ * o_.Page.BottomMargin / u);
  // At 600 dpi in both directions lines are 6 pixels wide, a hundredth of an inch.
  lineW_ = std::max(1, Round((ppiX_ + ppiY_) / 200.0));
  hpad_ = Round(2 * scaleX_);
  vpad_ = grid_.Flat() ? Round(scaleY_) : Round(2 * scaleY_);

  // Column widths, fitted to the page when asked.
  widths_.clear();
  // A screen width of 63 becomes 64 * 6.25 = 400 pixels.
  for (TColumnGx* c : columns_) widths_.push_back(Round((c->Width() + 1) * scaleX_));
  if (o_.Options & pghOptimalColWidths) OptimalWidths(range);
  int total = lineW_;
  for (int w : widths_) total += w;
  const int bodyWidth = right_ - left_;
  if ((o_.Options & pghFitGridToPageWidth) && total > bodyWidth && bodyWidth > 0) {
    if (o_.Options & pghFitingByColWidths) {
      const int avail = bodyWidth - lineW_;
      const int sum = total - lineW_;
      int newSum = 0;
      for (int& w : widths_) newSum += (w = Round(double(w) * avail / sum));
      // Rounding up can push the sum past the page, and the last column gives back the excess.
      // Three columns of 300 on 500 pixels become 167 each, 501 in all, so the last ends at 166.
      if (newSum > avail && !widths_.empty()) widths_.back() -= newSum - avail;
    } else {
      // Shrinks the whole page through the canvas scale. The edges are divided by the same factor
      // to stay in place on paper: a body of 4000 and a grid of 5000 give 0.8, and a left edge of
      // 400 becomes 500, drawn at 500 * 0.8 = 400.
      fit_ = double(bodyWidth) / total;
      left_ = Round(left_ / fit_);
      right_ = Round(right_ / fit_);
      top_ = Round(top_ / fit_);
      bottom_ = Round(bottom_ / fit_);
    }
  }
  // Stored after the fitting by column widths, but without the canvas scale.
  o_.PrintedColumnWidths = widths_;
  // Bands: columns that fit side by side.
  bandEnds_.clear();
  int edge = left_ + lineW_;
  for (std::size_t i = 0; i < widths_.size(); ++i) {
    const int w = std::min(widths_[i], right_ - left_);
    // Columns of 400 on a body of 1000 give ends 1 and 2: two columns use 806 pixels with the
    // line, and a third would reach 1206. The test on i keeps a first column as wide as the page
    // from closing an empty band before it.
    if (i > 0 && edge + w > right_) {
      bandEnds_.push_back(static_cast<int>(i) - 1);
      edge = left_ + lineW_;
    }
    edge += w;
  }
  if (!widths_.empty()) bandEnds_.push_back(static_cast<int>(widths_.size()) - 1);
  // Without printed columns nothing is drawn; the caller still ends the document.
  if (bandEnds_.empty()) return;

  // Header and footer bands of the page.
  headerH_ = ColontitleHeight(o_.PageHeader);
  footerH_ = ColontitleHeight(o_.PageFooter);
  // Both rectangles use the outer edges, so they must be set before top_ and bottom_ move inwards.
  headerRect_ = MakeRect(left_, top_, right_, top_ + headerH_);
  footerRect_ = MakeRect(left_, bottom_ - footerH_, right_, bottom_);
  top_ += headerH_;
  bottom_ -= footerH_;

  // Heights of the title text, the column titles and the rows.
  const QFont titleFont = PrintFont(grid_.TitleFont());
  int allWidth = 0;
  for (int w : widths_) allWidth += std::min(w, right_ - left_);
  titleTextH_ = o_.Title.isEmpty() ? 0
                                   : TextHeight(titleFont, o_.Title.join("\n"), allWidth - 2 * hpad_, true) + 2 * vpad_;
  titleH_ = 0;
  for (TColumnGx* c : columns_) {
    QString caption = c->Title()->Caption();
    const int lines = grid_.UseMultiTitle() ? static_cast<int>(caption.count('|')) + 1 : 1;
    const QFontMetrics fm = Metrics(PrintFont(c->Title()->Font()));
    // The tallest title sets the height for all columns, with one line for each caption level.
    titleH_ = std::max(titleH_, lines * fm.height() + 2 * vpad_);
    // A vertical title is as high as its caption is long.
    if (c->Title()->Orientation() == tohVertical) {
      titleH_ = std::max(titleH_, TextWidth(c->Title()->Font(), caption.section(u'|', -1)) + 4 * vpad_ + Round(4 * scaleY_));
    }
  }
  const QFontMetrics gfm = Metrics(PrintFont(grid_.Font()));
  // A height set in the grid counts as lines of text plus extra screen pixels: 2 lines and 5
  // pixels give two line spacings + 31 at a scale of 6.25. Otherwise one line with padding is
  // used.
  minRowH_ = (grid_.RowHeight() || grid_.RowLines())
                 ? grid_.RowLines() * gfm.lineSpacing() + Round(grid_.RowHeight() * scaleY_)
                 : gfm.height() + 2 * vpad_;
  minRowH_ = std::max(minRowH_, 1);

  // The row walk: every record, then the footer rows.
  rows_.clear();
  const int footerRows = std::max(0, grid_.FooterRowCount());
  footerValues_.assign(static_cast<std::size_t>(footerRows) * columns_.size(), 0);
  range.ForEachRecord([&] {
    rows_.push_back({ds_->GetBookmark(), -1});
    for (int f = 0; f < footerRows; ++f) {
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TColumnFooterGx* footer = columns_[i]->FooterForRow(f);
        if (footer->ValueType() != fvtSum && footer->ValueType() != fvtCount) continue;
        const Field* field = FooterField(columns_[i], footer);
        if (!field) continue;
        qint64& acc = footerValues_[static_cast<std::size_t>(f) * columns_.size() + i];
        // A count includes records where the field is null, while a sum passes over them. Both are
        // kept in ten-thousandths.
        if (footer->ValueType() == fvtCount) acc += 10000;
        else if (!field->IsNull()) acc = std::llround(field->AsFloat() * 10000.0 + double(acc));
      }
    }
  });
  for (int f = 0; f < grid_.FooterRowCount(); ++f) rows_.push_back({{}, f});
  heights_.clear();
  // Only possible now: footer heights depend on the finished sums, and wrapped texts on the final
  // widths.
  for (const PrintRow& r : rows_) heights_.push_back(RowHeight(r));

  // Counting pass when a text asks for the page count.
  bool wantsPages = false;
  for (const TPageColontitle* c : {&o_.PageHeader, &o_.PageFooter}) {
    for (const QStringList* t : {&c->LeftText, &c->CenterText, &c->RightText}) {
      wantsPages = wantsPages || Joined(*t).contains("&[Pages]");
    }
  }
  const std::vector<int> measured = heights_;
  if (wantsPages) {
    counting_ = true;
    pageCount_ = 1;
    fresh_ = true;
    Sequence();
    pages_ = pageCount_;
    counting_ = false;
    // The counting pass may have cut rows that are taller than a page, so the real pass starts
    // again from the measured heights.
    heights_ = measured;
  }
  fresh_ = true;
  // The first page is taken as open since BeginDocument. Its state, header and footer are
  // therefore set up here and not by StartPage.
  canvas_ = pr_.PageCanvas();
  BeginPageState();
  DrawColontitle(o_.PageHeader, headerRect_, true);
  DrawColontitle(o_.PageFooter, footerRect_, false);
  Sequence();
}

}  // namespace

namespace {

// The job is named, in the queue and in a proposed file name, by the caption of the window the
// grid sits in; a grid outside any captioned window by its printed title.
QString JobTitle(const TCustomDBGridGx& grid, const QStringList& title) {
  const QString caption = grid.window() ? grid.window()->windowTitle().trimmed() : QString();
  if (!caption.isEmpty()) return caption;
  const QString first = title.isEmpty() ? QString() : title.front().trimmed();
  return first.isEmpty() ? QStringLiteral("Tabular information") : first;
}

}  // namespace

// Does nothing, not even open a document, without a grid, a data source or an active dataset. The
// job title is set before the document begins.
void TPrintDBGridGx::RenderToPrinter(TVirtualPrinter& printer) {
  TCustomDBGridGx* grid = grid_;
  if (!grid || !grid->GetDataSource() || !grid->GetDataSource()->GetDataSet() ||
      !grid->GetDataSource()->GetDataSet()->Active()) {
    return;
  }
  platform::db::DataSet* ds = grid->GetDataSource()->GetDataSet();
  printer.SetDocumentTitle(JobTitle(*grid, Title));
  printer.BeginDocument();
  // Taken before OnBeforePrint, so a handler that moves the cursor does not change the record
  // returned to.
  const platform::db::Bookmark mark = ds->GetBookmark();
  if (OnBeforePrint) OnBeforePrint(this);
  ds->DisableControls();
  // Shared by all ways out. The record is restored while the controls are still disabled, so they
  // do not follow the jump, and the document is ended last.
  auto finish = [&] {
    if (OnAfterPrint) OnAfterPrint(this);
    if (!mark.isEmpty() && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
    ds->EnableControls();
    printer.EndDocument();
  };
  try {
    // An abort ends the job quietly, without an error to the caller.
    Renderer(*this, *grid, printer).Run();
  } catch (const Aborted&) {
    finish();
    return;
  } catch (...) {
    // An error raised while cleaning up is dropped so that the one that stopped the printing
    // reaches the caller.
    try {
      finish();
    } catch (...) {
    }
    throw;
  }
  finish();
}

// Renders into the shared preview printer. The setup hook and the pending grid must be in place
// before the rendering, because they are handed on when the document ends. A handler of the owner
// replaces the built-in setup dialog.
void TPrintDBGridGx::ShowPrintPreview() {
  TPrinterPreview* printer = SharedPreviewPrinter();
  printer->PrinterSetupHook = OnPrinterSetupDialog ? std::function<void()>([this] { OnPrinterSetupDialog(this); })
                                                   : std::function<void()>([this] { SetupThenPreview(); });
  printer->PendingGrid = this;
  RenderToPrinter(*printer);
}

// Created on first use, so callers always get a document. It stays owned by this object.
QTextDocument& TPrintDBGridGx::BeforeGridText() {
  if (!beforeText_) beforeText_ = std::make_unique<QTextDocument>();
  return *beforeText_;
}

QTextDocument& TPrintDBGridGx::AfterGridText() {
  if (!afterText_) afterText_ = std::make_unique<QTextDocument>();
  return *afterText_;
}

namespace {
// A text not created yet and an empty one both give empty data, so neither is written out as RTF.
QByteArray StoredText(const QTextDocument* text) {
  return text && !text->isEmpty() ? WriteRichTextRtf(*text) : QByteArray();
}
}  // namespace

// Copies by way of RTF, so the stored text keeps what that format carries over. The data is
// complete before the target is loaded, so passing this object's own document works too.
void TPrintDBGridGx::SetBeforeGridText(const QTextDocument& text) { SetBeforeGridTextData(StoredText(&text)); }
void TPrintDBGridGx::SetAfterGridText(const QTextDocument& text) { SetAfterGridTextData(StoredText(&text)); }
QByteArray TPrintDBGridGx::BeforeGridTextData() const { return StoredText(beforeText_.get()); }
QByteArray TPrintDBGridGx::AfterGridTextData() const { return StoredText(afterText_.get()); }
void TPrintDBGridGx::SetBeforeGridTextData(const QByteArray& data) { LoadRichText(data, BeforeGridText()); }
void TPrintDBGridGx::SetAfterGridTextData(const QByteArray& data) { LoadRichText(data, AfterGridText()); }

void TPrintDBGridGx::SetupThenPreview() {
  // The preview is rendered anew with the changed settings; a cancelled dialog leaves the present
  // one as it is.
  if (ExecuteSetupDialog()) ShowPrintPreview();
}

}  // namespace grid
