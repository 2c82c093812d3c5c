/*
 * Keeps the pages of a built report as byte streams and turns them into objects when they are
 * needed. A build adds a page and appends object records to its stream; drawing and hit testing
 * read that stream into a cached object tree, and an edited tree is written back as a new stream.
 * The same streams go into and come out of the prepared-report file, with the paper data beside
 * them. Reading depends on the shared StreamVersion, which is set for the data at hand and put
 * back afterwards. The page-list parser at the end stands apart from this.
 */
#include "report/PreparedPages.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QPainter>
#include <cmath>

#include "report/LangStrings.h"
#include "report/PictureView.h"
#include "report/Report.h"
#include "report/RpPage.h"
#include "report/Stream.h"

namespace report {

TrpEMFPages::TrpEMFPages(TrpReport* report) : report_(report) {}

TrpEMFPages::~TrpEMFPages() = default;

void TrpEMFPages::Delete(int index) {
  if (index >= 0 && index < Count()) pages_.erase(pages_.begin() + index);
}

bool TrpEMFPages::InsertPage(int index, const TrpPage& t) {
  auto page = std::make_unique<PreparedPage>();
  page->PaperSize = t.PaperSize;
  page->PaperWidth = t.PaperWidth;
  page->PaperHeight = t.PaperHeight;
  page->Orientation = t.PaperOrientation;
  page->Bin = t.PaperBin;
  page->UseMargins = t.KeepMargins;
  for (int i = 0; i < 4; ++i) page->Margins[i] = t.Margins[i];
  page->Geometry = t.Geometry;
  // The stream opens with its version byte, which ObjectsToPage reads before the first record. A
  // page without it would lose the first byte of a record.
  page->PageStream = QByteArray(1, char(25));
  // Copied now because page is null once it has been moved into the list. An index outside the
  // list appends the page.
  bool margins = page->UseMargins;
  if (index < 0 || index >= Count()) pages_.push_back(std::move(page));
  else pages_.insert(pages_.begin() + index, std::move(page));
  return margins;
}

void TrpEMFPages::AddPage(const TrpPage& templatePage, int pageCounter) {
  InsertPage(Count(), templatePage);
  // Raised after the page is in the list, so the handler already finds it as the last one.
  if (report_ && report_->OnBeginPage) report_->OnBeginPage(pageCounter);
}

void TrpEMFPages::AppendObject(int index, TrpView& view) {
  PreparedPage& page = PageAt(index);
  // One stream, open throughout, serves every object: a device made, or only opened and
  // closed, per object cost as much as writing its record.
  if (!appender_) {
    appender_ = std::make_unique<MemoryStream>(&idle_);
    appender_->open(QIODevice::ReadWrite | QIODevice::Append);
  }
  // An object appended while another is printed (a band its script shows) goes on its page
  // through the same stream, which then goes on at the end of the other's page: the other's
  // record follows it there, never over it.
  QByteArray* const outer = appender_->Bytes();
  appender_->AppendTo(&page.PageStream);
  // The destructor restores the outer target even when PrintToStream throws. For an outermost call
  // that target is idle_, so the stream does not keep pointing at a page that may be deleted.
  struct Back {
    MemoryStream& stream;
    QByteArray* outer;
    ~Back() { stream.AppendTo(outer); }
  } back{*appender_, outer};
  view.PrintToStream(*appender_);
}

TrpPage* TrpEMFPages::ObjectsToPage(int index) {
  PreparedPage& rec = PageAt(index);
  // A built tree is returned as it stands. Code that changes PageStream must drop PageObject to
  // have the stream read again.
  if (rec.PageObject) return rec.PageObject.get();
  auto page = std::make_unique<TrpPage>(rec.PaperSize, rec.PaperWidth, rec.PaperHeight, rec.Bin, rec.Orientation);
  for (int i = 0; i < 4; ++i) page->Margins[i] = rec.Margins[i];
  page->KeepMargins = rec.UseMargins;
  page->Geometry = rec.Geometry;
  ActivePage = page.get();
  MemoryStream buffer(&rec.PageStream);
  buffer.open(QIODevice::ReadOnly);
  int savedVersion = StreamVersion;
  try {
    // The page's own version governs how its records are read. The former value is restored below
    // the catch, so a damaged page does not leave the wrong version behind.
    StreamVersion = StreamReadByte(buffer);
    while (!buffer.atEnd()) {
      int type = StreamReadByte(buffer);
      // Type 10 is followed by a class name; for other types the number alone picks the class.
      QString className = type == 10 ? ReadVersionedString(buffer) : QString();
      std::unique_ptr<TrpView> view = CreateViewByType(type, className);
      if (!view) break;  // a class nobody registered: the rest cannot be read
      view->InPreparedPage = true;
      view->LoadFromStream(buffer);
      view->InPreparedPage = false;
      // The page takes the object only after its record was read in full. If LoadFromStream
      // throws, the half-read object is destroyed and the earlier ones stay.
      page->Add(std::move(view));
    }
  } catch (const StreamError&) {
    // A damaged page shows what could be read.
  }
  StreamVersion = savedVersion;
  rec.PageObject = std::move(page);
  return rec.PageObject.get();
}

void TrpEMFPages::PageToObjects(int index) {
  PreparedPage& rec = PageAt(index);
  if (!rec.PageObject) return;
  // Records are collected in a local array and replace PageStream at the end, so an exception on
  // the way leaves the old stream whole. Without an object tree there is nothing to write back.
  QByteArray bytes(1, char(25));
  MemoryStream buffer(&bytes);
  buffer.open(QIODevice::ReadWrite | QIODevice::Append);
  for (int i = 0; i < rec.PageObject->Count(); ++i) {
    TrpView& view = *rec.PageObject->At(i);
    // The printed lines are brought into step with Memo before the record is written.
    view.PrintedLines = view.Memo;
    WriteViewRecord(buffer, view);
  }
  buffer.close();
  rec.PageStream = bytes;
}

void TrpEMFPages::DrawPage(int index, QPainter& canvas, const QRect& rect, bool printing) {
  EngineMode = 1;
  PreparedPage& rec = PageAt(index);
  // Drawing a hidden page is how its object tree gets freed; the stream remains, so the tree can
  // be built again.
  if (!rec.PageVisible) {
    rec.PageObject.reset();
    return;
  }
  TrpPage* page = ObjectsToPage(index);
  ActivePage = page;
  int pw = rec.Geometry.DesignPageWidth, ph = rec.Geometry.DesignPageHeight;
  // A page without a design size would make the scale factors below divide by zero.
  if (pw <= 0 || ph <= 0) return;
  double sx = static_cast<double>(rect.width()) / pw, sy = static_cast<double>(rect.height()) / ph;
  bool clipped = !printing && canvas.hasClipping();
  QRectF clip = clipped ? canvas.clipBoundingRect() : QRectF();
  for (int i = 0; i < page->Count(); ++i) {
    TrpView& view = *page->At(i);
    if (clipped) {
      // The box is widened by 10 device pixels on each side. With sx 0.5, rect.left() 20, Left 100
      // and Width 200, the object spans 70 to 170 and the test uses 60 to 180. The margin also
      // gives a line of zero width an area, without which intersects() would reject it.
      QRectF r(view.Left * sx + rect.left() - 10, view.Top * sy + rect.top() - 10, view.Width * sx + 20,
               view.Height * sy + 20);
      if (!clip.intersects(r)) continue;
    }
    view.ZoomX = sx;
    view.ZoomY = sy;
    view.ShiftX = rect.left();
    view.ShiftY = rect.top();
    view.PrinterOutput = printing;
    view.DrawToCanvas(canvas);
  }
}

TrpView* TrpEMFPages::ObjectAtPoint(int index, const QRect& rect, const QPoint& point) {
  TrpPage* page = ObjectsToPage(index);
  const PreparedPage& rec = PageAt(index);
  int pw = rec.Geometry.DesignPageWidth, ph = rec.Geometry.DesignPageHeight;
  if (pw <= 0 || ph <= 0) return nullptr;
  double sx = static_cast<double>(rect.width()) / pw, sy = static_cast<double>(rect.height()) / ph;
  // Later objects are drawn over earlier ones, so searching backwards finds the topmost first. The
  // scaling must match DrawPage, and rect must be the one the page was drawn in.
  for (int i = page->Count() - 1; i >= 0; --i) {
    TrpView& v = *page->At(i);
    QRect r(static_cast<int>(std::lround(v.Left * sx)) + rect.left(),
            static_cast<int>(std::lround(v.Top * sy)) + rect.top(),
            static_cast<int>(std::lround(v.Width * sx)), static_cast<int>(std::lround(v.Height * sy)));
    if (r.contains(point)) return &v;
  }
  return nullptr;
}

bool TrpEMFPages::HandleObjectAtPoint(int index, const QRect& rect, const QPoint& point, Qt::CursorShape* cursor,
                                      bool click) {
  if (!report_ || index < 0 || index >= Count()) return false;
  // Checked before the search, so that moving the mouse does not build an object tree when no
  // handler is set.
  if (click ? !report_->OnObjectClick : !report_->OnMouseOverObject) return false;
  TrpView* view = ObjectAtPoint(index, rect, point);
  if (!view) return false;
  if (click) {
    report_->OnObjectClick(*view);
  } else {
    // The handler starts from the caller's cursor and may change it; the result is copied back
    // only if the caller passed one.
    Qt::CursorShape shape = cursor ? *cursor : Qt::ArrowCursor;
    report_->OnMouseOverObject(*view, shape);
    if (cursor) *cursor = shape;
  }
  return true;
}

namespace {

// Page streams pass through it on their way to and from a prepared-report file. Pages are never
// compressed here; a file that says its pages are cannot be read back by it.
struct TrpCompressor {
  bool CompressPages = false;
  QByteArray Compress(const QByteArray& page) const { return page; }
  // Nothing of a compressed page can be read: it comes back as an empty page.
  QByteArray Decompress(const QByteArray&) const { return QByteArray(1, char(25)); }
};

}  // namespace

void TrpEMFPages::SaveToStream(QIODevice& s) {
  const TrpCompressor compressor;
  StreamWriteByte(s, 25);
  StreamWriteByte(s, compressor.CompressPages ? 1 : 0);
  StreamWriteString(s, EnginePrinter().SelectedName());
  StreamWriteInt(s, Count());
  for (const auto& page : pages_) {
    // Each page starts with the absolute position of its end, filled in once the page is written.
    // The loader takes the stream's length from it. Geometry is not saved, because loading works
    // it out again from the paper.
    qint64 at = s.pos();
    StreamWriteInt(s, 0);
    StreamWriteWord(s, static_cast<quint16>(page->PaperSize));
    StreamWriteInt(s, page->PaperWidth);
    StreamWriteInt(s, page->PaperHeight);
    StreamWriteByte(s, static_cast<quint8>(page->Orientation));
    StreamWriteInt(s, page->Bin);
    StreamWriteByte(s, page->UseMargins ? 1 : 0);
    for (int m : page->Margins) StreamWriteInt(s, m);
    StreamWriteBytes(s, compressor.CompressPages ? compressor.Compress(page->PageStream) : page->PageStream);
    qint64 end = s.pos();
    StreamSeek(s, at);
    StreamWriteInt(s, static_cast<qint32>(end));
    StreamSeek(s, end);
  }
  StreamWriteByte(s, static_cast<quint8>(report_ ? report_->Info.Generator : 88));
}

bool TrpEMFPages::LoadFromStream(QIODevice& s, QString* error) {
  // Everything is read before anything is replaced: a damaged file leaves the pages shown as
  // they were, and the printer as it was chosen.
  std::vector<std::unique_ptr<PreparedPage>> pages;
  QString printer;
  int generator = 0;
  int savedVersion = StreamVersion;
  try {
    qint64 start = s.pos();
    int version = StreamReadByte(s);
    // A first byte outside 24 to 31 is not a version: the position goes back and the same byte is
    // read again as the compression flag, with version 0 standing for a file without a version
    // byte.
    if (version < 24 || version > 31) {
      version = 0;
      StreamSeek(s, start);
    }
    int compressed = StreamReadByte(s);
    if (compressed != 0 && compressed != 1 && compressed != 255)
      throw StreamError("prepared report of the oldest layout");
    StreamVersion = version >= 23 ? 23 : version;  // strings of this layout are counted
    printer = StreamReadString(s);
    int count = StreamReadInt(s);
    if (count < 0) throw StreamError("negative page count");
    for (int i = 0; i < count; ++i) {
      qint64 next = StreamReadInt(s);
      auto page = std::make_unique<PreparedPage>();
      page->PaperSize = StreamReadWord(s);
      page->PaperWidth = StreamReadExtent(s);
      page->PaperHeight = StreamReadExtent(s);
      page->Orientation = StreamReadByte(s);
      // Bin and margins are present from version 24 on; otherwise Bin is -1 and the margins keep
      // their zero defaults.
      page->Bin = version >= 24 ? StreamReadInt(s) : -1;
      page->UseMargins = StreamReadByte(s) != 0;
      if (version >= 24)
        for (int& m : page->Margins) m = StreamReadExtent(s);
      // The page stream is whatever lies between here and next, so next must not precede the
      // position or pass the end of the file. Equal positions give an empty stream.
      if (next < s.pos() || next > s.size()) throw StreamError("page outside the file");
      QByteArray stream = StreamReadBytes(s, next - s.pos());
      page->PageStream = compressed == 1 ? TrpCompressor().Decompress(stream) : stream;
      pages.push_back(std::move(page));
      StreamSeek(s, next);
    }
    // Read inside the try block, so a file cut off just before this byte is rejected as well.
    generator = StreamReadByte(s);
  } catch (const StreamError& e) {
    StreamVersion = savedVersion;
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
  StreamVersion = savedVersion;
  if (report_) report_->SelectPrinterByName(printer);
  TrpPrinter& engine = EnginePrinter();
  for (auto& page : pages) {
    // The geometry is computed from the printer's current paper, so the printer must be chosen
    // first and each page's paper set before its geometry is filled.
    engine.SetPaper(page->PaperSize, page->PaperWidth, true, page->Orientation, page->Bin, page->PaperHeight);
    engine.FillPageGeometry(page->Geometry);
  }
  pages_ = std::move(pages);
  if (report_) report_->Info.Generator = generator;
  return true;
}

bool TrpReport::LoadPreparedFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QBuffer buffer;
  buffer.setData(file.readAll());
  buffer.open(QIODevice::ReadOnly);
  QString error;
  if (!prepared_.LoadFromStream(buffer, &error)) {
    // The pages shown are still the built ones: they can be built again.
    ShowErrorBox(QStringLiteral("报表文件已损坏，无法读取: ") + fileName);
    return false;
  }
  // Cleared only after a successful load, since a failed one leaves the built pages in place.
  PagesRebuildable = false;
  return true;
}

bool TrpReport::SavePreparedFile(const QString& fileName) {
  QBuffer buffer;
  // SaveToStream seeks back to fill in page ends, so it writes to memory first. QSaveFile replaces
  // the target on commit, so a failed write leaves an existing file untouched.
  buffer.open(QIODevice::ReadWrite);
  prepared_.SaveToStream(buffer);
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.size()) return false;
  return file.commit();
}

bool ParsePageList(const QString& text, int pageCount, QList<int>* pages) {
  pages->clear();
  QString s = text;
  s.remove(u' ');
  if (s.isEmpty()) return true;
  // With 10 pages, "4-" becomes "4-10". The comma added next closes the last item, because numbers
  // are handled only when a separator is met.
  if (s.endsWith(u'-')) s += QString::number(pageCount);
  s += u',';
  QString number;
  int rangeStart = -1;
  for (QChar c : s) {
    if (c == u'-' || c == u',') {
      bool ok = false;
      int n = number.toInt(&ok);
      // An empty item, as in "1,,3", is no number either. Pages parsed before the failure stay in
      // the list, so callers should ignore it on false.
      if (!ok) return false;
      number.clear();
      if (c == u'-') {
        rangeStart = n;
      } else if (rangeStart >= 0) {
        // "5-7" stores 5 at the dash and appends 5, 6 and 7 at the comma. A reversed range such as
        // "7-5" adds nothing. Numbers are not compared with pageCount, which only completes an
        // open range.
        for (int i = rangeStart; i <= n; ++i) pages->append(i);
        rangeStart = -1;
      } else {
        pages->append(n);
      }
    } else {
      number += c;
    }
  }
  return true;
}

}  // namespace report
