/*
 * Keeps a report's template pages with the objects they own, and reads and writes them as a stream
 * of tagged records. Paper settings go through the shared engine printer, which settles the sheet
 * and fills the Geometry that the print area and column count are worked out from. Saving writes
 * the pages first, then the objects with their page index, then the dictionary; loading depends on
 * that order, because an object may only name a page already read. Objects that cannot be created
 * or read are kept as raw bytes where the stream gives their end, and AfterLoad runs once
 * everything is in place.
 */
#include "report/RpPage.h"

#include <algorithm>
#include <cmath>

#include "report/BandView.h"
#include "report/LangStrings.h"
#include "report/OpaqueView.h"
#include "report/Report.h"
#include "report/Stream.h"

namespace report {

TrpPage::TrpPage(int paperSize, int width, int height, int bin, int orientation) {
  ApplyPaper(paperSize, width, height, bin, orientation);
}

TrpPage::~TrpPage() = default;

namespace {

// A margin or gap in design pixels, within what any sheet measures: a damaged template's
// billions would overflow the page arithmetic.
int PageMeasure(int value) { return std::clamp(value, -100000, 100000); }

}  // namespace

// The printer may settle on other values than those asked for, so the page copies back what the
// printer holds after SetPaper. This changes the shared printer's current paper as well as the
// page.
void TrpPage::ApplyPaper(int size, int width, int height, int bin, int orientation) {
  TrpPrinter& printer = EnginePrinter();
  printer.SetPaper(size, width, false, orientation, bin, height);
  printer.FillPageGeometry(Geometry);
  PaperSize = printer.PaperCode;
  PaperWidth = printer.SheetWidth;
  PaperHeight = printer.SheetHeight;
  PaperOrientation = printer.SheetOrientation;
  // Both -1 and 0xFFFF have all low 16 bits set and are stored as 0xFFFF, whatever bin the printer
  // reports.
  PaperBin = (bin & 0xFFFF) == 0xFFFF ? 0xFFFF : printer.SourceBin;
}

// The returned pointer is for use only; the page keeps ownership until Take, Delete or Clear.
TrpView* TrpPage::Add(std::unique_ptr<TrpView> view) {
  view->ParentPage = this;
  objects_.push_back(std::move(view));
  return objects_.back().get();
}

// An index out of range throws from at(), whereas Delete ignores it. The caller owns the result,
// which no longer points back to this page.
std::unique_ptr<TrpView> TrpPage::Take(int index) {
  std::unique_ptr<TrpView> view = std::move(objects_.at(index));
  objects_.erase(objects_.begin() + index);
  view->ParentPage = nullptr;
  return view;
}

void TrpPage::Delete(int index) {
  if (index >= 0 && index < Count()) objects_.erase(objects_.begin() + index);
}

int TrpPage::IndexOfID(quint32 id) const {
  for (int i = 0; i < Count(); ++i)
    if (objects_[i]->ObjectID == id) return i;
  return -1;
}

TrpView* TrpPage::ObjectByName(const QString& name) const {
  for (const auto& v : objects_)
    if (v->Name.compare(name, Qt::CaseInsensitive) == 0) return v.get();
  return nullptr;
}

// Without KeepMargins the area is the whole sheet. With it, a margin of 0 means the edge of what
// the printer can print, not the edge of the paper.
int TrpPage::PrintAreaTop() const {
  if (!KeepMargins) return 0;
  return Margins[1] != 0 ? Margins[1] : Geometry.DesignOffsetY;
}

int TrpPage::PrintAreaBottom() const {
  if (!KeepMargins) return Geometry.DesignPageHeight;
  // A set margin is measured inwards from the far edge: a page 1000 high with a bottom margin of
  // 40 ends at 960.
  return Margins[3] != 0 ? Geometry.DesignPageHeight - Margins[3]
                         : Geometry.DesignOffsetY + Geometry.DesignPrintHeight;
}

int TrpPage::PrintAreaLeft() const {
  if (!KeepMargins) return 0;
  return Margins[0] != 0 ? Margins[0] : Geometry.DesignOffsetX;
}

int TrpPage::PrintAreaRight() const {
  if (!KeepMargins) return Geometry.DesignPageWidth;
  return Margins[2] != 0 ? Geometry.DesignPageWidth - Margins[2]
                         : Geometry.DesignOffsetX + Geometry.DesignPrintWidth;
}

int TrpPage::LaidOutColumns() const {
  // No sheet holds more than a hundred columns, and a column is at least a unit wide: a damaged
  // count of millions would turn each page end into millions of column breaks.
  constexpr int kMostColumns = 100;
  // The subtraction is done in 64 bits so extreme edges cannot overflow. The width then caps the
  // count: 500 stored columns give 100 on an area 750 wide, 40 on one 40 wide, and 1 when the area
  // is empty or inverted.
  const qint64 across = qint64(PrintAreaRight()) - PrintAreaLeft();
  return std::clamp(PageColumns, 1, int(std::clamp<qint64>(across, 1, kMostColumns)));
}

// Takes the first free name of Page1, Page2 and so on. The page's own present name counts as taken
// if it is already in the list, and without a report Page1 is used at once. After 10000 tries the
// name is plain "Page", which need not be unique.
void TrpPage::MakeUniqueName() {
  TrpReport* report = Owner ? Owner->Report() : ActiveReport;
  for (int n = 1; n <= 10000; ++n) {
    QString candidate = "Page" + QString::number(n);
    bool taken = false;
    for (int i = 0; report && i < report->Pages().Count(); ++i)
      taken = taken || report->Pages().PageAt(i)->Name == candidate;
    if (!taken) {
      Name = candidate;
      return;
    }
  }
  Name = "Page";
}

const PropDecls& TrpPage::Declarations() const {
  // Built once and shared by all pages, so the accessors must capture their field pointers and
  // indexes by value; the builder and its helpers are gone after the first call.
  static const PropDecls decls = [] {
    PropDecls out;
    PropBuilder<TrpPage> b{out};
    auto dialog = [](const TrpObject& o) { return static_cast<const TrpPage&>(o).PageType == 1; };
    auto report = [](const TrpObject& o) { return static_cast<const TrpPage&>(o).PageType == 0; };
    auto intProp = [&](const QString& name, int kind, int TrpPage::*field) -> PropDecl& {
      return b.Add(name, kind, [field](const TrpPage& p) { return QVariant(p.*field); },
                   [field](TrpPage& p, const QVariant& v) { p.*field = v.toInt(); });
    };
    auto boolProp = [&](const QString& name, int kind, bool TrpPage::*field) -> PropDecl& {
      return b.Add(name, kind, [field](const TrpPage& p) { return QVariant(p.*field); },
                   [field](TrpPage& p, const QVariant& v) { p.*field = v.toBool(); });
    };
    // The reference points into the growing vector and is good only until the next property is
    // added. Finish each declaration before starting another.
    PropDecl& type = intProp("Type", rppkEnum, &TrpPage::PageType);
    type.enumNames = "ptReport;ptDialog";
    type.enumValues = QVariantList{0, 1};
    boolProp("Visible", 0, &TrpPage::Visible);
    b.Hidden("Name", [](const TrpPage& p) { return QVariant(p.Name); },
             [](TrpPage& p, const QVariant& v) { p.Name = v.toString(); });
    // Dialog pages.
    PropDecl& border = intProp("BorderStyle", rppkEnum, &TrpPage::BorderStyle);
    // Names and values pair up by position: bsDialog is 3 and bsSizeable is 2.
    border.enumNames = "bsDialog;bsSizeable";
    border.enumValues = QVariantList{3, 2};
    // The condition affects listing only; scripts can still get and set the property on either
    // type of page.
    border.when = dialog;
    b.Add("Caption", rppkText, [](const TrpPage& p) { return QVariant(p.Caption); },
          [](TrpPage& p, const QVariant& v) { p.Caption = v.toString(); })
        .when = dialog;
    b.Add("Color", rppkColor, [](const TrpPage& p) { return QVariant(p.Color); },
          [](TrpPage& p, const QVariant& v) { p.Color = v.toUInt(); })
        .when = dialog;
    intProp("Left", rppkMeasure, &TrpPage::Left).when = dialog;
    intProp("Top", rppkMeasure, &TrpPage::Top).when = dialog;
    // A dialog page's Width and Height are its window's; a report page's are its paper's in
    // pixels at 3.6 per millimetre.
    auto sizeGet = [](bool width) {
      return [width](const TrpPage& p) {
        if (p.PageType == 1) return QVariant(width ? p.Width : p.Height);
        double paper = width ? p.PaperWidth : p.PaperHeight;
        // Paper sizes are in tenths of a millimetre: 2100 is 210 mm, and 210 * 18 / 5 gives 756
        // pixels.
        return QVariant(static_cast<int>(std::nearbyint(paper / 10 * 18 / 5)));
      };
    };
    auto sizeSet = [](bool width) {
      return [width](TrpPage& p, const QVariant& v) {
        // For a report page the formula is turned round, so 756 pixels become 2100. Only the size
        // field is stored here; ApplyPaper is what recomputes Geometry.
        if (p.PageType == 1) {
          (width ? p.Width : p.Height) = v.toInt();
          return;
        }
        (width ? p.PaperWidth : p.PaperHeight) = static_cast<int>(std::nearbyint(v.toDouble() * 10 * 5 / 18));
      };
    };
    b.Add("Width", rppkInteger, sizeGet(true), sizeSet(true)).when = dialog;
    b.Add("Height", rppkInteger, sizeGet(false), sizeSet(false)).when = dialog;
    PropDecl& pos = intProp("Position", rppkEnum, &TrpPage::Position);
    pos.enumNames = "poDesigned;poScreenCenter";
    pos.enumValues = QVariantList{0, 4};
    pos.when = dialog;
    // With neither getter nor setter this is just an inspector entry that opens the script editor;
    // GetProperty answers an invalid value.
    PropDecl& activate = b.Add("OnActivate", rppkEditor | rppkSingleObject, nullptr, nullptr);
    activate.editor = EditorKind::PageScript;
    activate.when = dialog;
    // Report pages.
    PropDecl& size = intProp("Size", rppkEnum, &TrpPage::PaperSize);
    size.enumNames = "";  // the engine printer's papers, filled when the list is built
    size.when = report;
    // These second Width and Height entries only list the sizes as measures on report pages.
    // Reading and writing still go through the first pair, which has the accessors and handles
    // both page types.
    b.Add("Width", rppkMeasure, nullptr, nullptr).when = report;
    b.Add("Height", rppkMeasure, nullptr, nullptr).when = report;
    const char* margins[] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};
    for (int i = 0; i < 4; ++i) {
      b.Add(margins[i], rppkMeasure, [i](const TrpPage& p) { return QVariant(p.Margins[i]); },
            [i](TrpPage& p, const QVariant& v) { p.Margins[i] = PageMeasure(v.toInt()); })
          .when = report;
    }
    PropDecl& orientation = intProp("Orientation", rppkEnum, &TrpPage::PaperOrientation);
    orientation.enumNames = "poPortrait;poLandscape";
    orientation.enumValues = QVariantList{0, 1};
    orientation.when = report;
    boolProp("PrintToPrevPage", rppkBoolean, &TrpPage::PrintToPrevPage).when = report;
    // The property is the inverse of the stored field: stretching to the printable area means not
    // keeping the margins.
    b.Add("StretchToPrintable", rppkBoolean, [](const TrpPage& p) { return QVariant(!p.KeepMargins); },
          [](TrpPage& p, const QVariant& v) { p.KeepMargins = !v.toBool(); })
        .when = report;
    intProp("Columns", rppkInteger, &TrpPage::PageColumns).when = report;
    // Can be written but not read, as there is no getter.
    b.Add("ColumnWidth", 0, nullptr, [](TrpPage& p, const QVariant& v) { p.PageColumnWidth = v.toInt(); })
        .when = report;
    intProp("ColumnGap", rppkMeasure, &TrpPage::PageColumnGap).when = report;
    PropDecl& before = b.Add("OnBeforePrint", rppkEditor | rppkSingleObject, nullptr, nullptr);
    before.editor = EditorKind::PageScript;
    before.when = report;
    return out;
  }();
  return decls;
}

// StreamVersion must be set before the call, as it decides which fields are present. A first
// number of -1 marks the layout that ends with a script; any other number is itself the paper
// size.
void TrpPage::LoadFromStream(QIODevice& s) {
  qint32 marker = StreamReadInt(s);
  int size = marker == -1 ? StreamReadInt(s) : marker;
  int width = StreamReadInt(s);
  int height = StreamReadInt(s);
  for (int& m : Margins) m = PageMeasure(StreamReadInt(s));
  int orientation = StreamReadByte(s);
  if (StreamVersion <= 22) StreamReadBytes(s, 6);
  int bin = StreamVersion >= 24 ? StreamReadInt(s) : -1;
  PrintToPrevPage = StreamReadWord(s) != 0;
  KeepMargins = StreamReadWord(s) != 0;
  PageColumns = StreamReadInt(s);
  PageColumnGap = PageMeasure(StreamReadInt(s));
  if (StreamVersion >= 24) {
    PageType = StreamReadByte(s);
    Name = StreamReadString(s);
    int border = StreamReadByte(s);
    // Stored 0 and 1 become 3 and 2. Values written by SaveToStream are already 3 or 2 and pass
    // unchanged.
    BorderStyle = border == 0 ? 3 : border == 1 ? 2 : border;
    Caption = StreamReadString(s);
    Color = static_cast<quint32>(StreamReadInt(s));
    Left = StreamReadInt(s);
    Top = StreamReadInt(s);
    Width = StreamReadInt(s);
    Height = StreamReadInt(s);
    Position = StreamReadByte(s) != 0 ? 4 : 0;
    if (marker == -1) Script = StreamReadMemo(s);
  }
  // Done last, once orientation and bin are known, since the printer needs all five values
  // together.
  ApplyPaper(size, width, height, bin, orientation);
}

// Writes the layout that LoadFromStream expects from version 24 on, with the -1 marker. The order
// and width of the fields must match there, or every later field is misread.
void TrpPage::SaveToStream(QIODevice& s) const {
  StreamWriteInt(s, -1);
  StreamWriteInt(s, PaperSize);
  StreamWriteInt(s, PaperWidth);
  StreamWriteInt(s, PaperHeight);
  for (int m : Margins) StreamWriteInt(s, m);
  StreamWriteByte(s, static_cast<quint8>(PaperOrientation));
  StreamWriteInt(s, PaperBin);
  StreamWriteWord(s, PrintToPrevPage ? 0xFFFF : 0);
  StreamWriteWord(s, KeepMargins ? 0xFFFF : 0);
  StreamWriteInt(s, PageColumns);
  StreamWriteInt(s, PageColumnGap);
  StreamWriteByte(s, static_cast<quint8>(PageType));
  StreamWriteString(s, Name);
  StreamWriteByte(s, static_cast<quint8>(BorderStyle));
  StreamWriteString(s, Caption);
  StreamWriteInt(s, static_cast<qint32>(Color));
  StreamWriteInt(s, Left);
  StreamWriteInt(s, Top);
  StreamWriteInt(s, Width);
  StreamWriteInt(s, Height);
  StreamWriteByte(s, static_cast<quint8>(Position));
  StreamWriteMemo(s, Script);
}

// The index counts from 0 but the shown number from 1. If several subreport objects point to the
// page, the last one found gives the name.
QString TrpPages::Caption(int index) const {
  QString caption = LoadLangString(55004) + QString::number(index + 1);
  for (const auto& page : pages_)
    for (int j = 0; j < page->Count(); ++j)
      if (auto* sub = dynamic_cast<const TrpSubReportView*>(page->At(j)); sub && sub->SubPage == index) caption = sub->Name;
  return caption;
}

int TrpPages::IndexOf(const TrpPage* page) const {
  for (int i = 0; i < Count(); ++i)
    if (pages_[i].get() == page) return i;
  return -1;
}

// The new page has no name; a caller that needs one uses MakeUniqueName, which looks for the
// report through Owner.
int TrpPages::Add() {
  auto page = std::make_unique<TrpPage>(DefaultPaperCode(), 0, 0, -1, 0);
  page->Owner = this;
  pages_.push_back(std::move(page));
  return Count() - 1;
}

void TrpPages::Delete(int index) {
  if (index >= 0 && index < Count()) pages_.erase(pages_.begin() + index);
}

TrpPage* TrpPages::Adopt(std::unique_ptr<TrpPage> page) {
  page->Owner = this;
  pages_.push_back(std::move(page));
  return pages_.back().get();
}

std::unique_ptr<TrpPage> TrpPages::Release(int index) {
  std::unique_ptr<TrpPage> page = std::move(pages_.at(index));
  pages_.erase(pages_.begin() + index);
  page->Owner = nullptr;
  return page;
}

// The target is the place after removal: moving 0 to 2 in A, B, C gives B, C, A. Indexes outside
// the list change nothing.
void TrpPages::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count()) return;
  auto page = std::move(pages_[from]);
  pages_.erase(pages_.begin() + from);
  pages_.insert(pages_.begin() + to, std::move(page));
}

// Only the pages change hands, each list keeps its report, so the owners must be set again on both
// sides.
void TrpPages::Swap(TrpPages& other) {
  pages_.swap(other.pages_);
  for (auto& p : pages_) p->Owner = this;
  for (auto& p : other.pages_) p->Owner = &other;
}

// SaveToStream does not make this check itself, so call it first; a page index of 256 would be cut
// to 0 in the byte.
bool TrpPages::CanSave() const {
  for (int p = 256; p < Count(); ++p)
    if (PageAt(p)->Count() > 0) return false;
  return true;
}

void TrpPages::SaveToStream(QIODevice& s) {
  TrpReport& r = *report_;
  StreamWriteWord(s, r.UseDefaultPrinter ? 0xFFFF : 0);
  StreamWriteWord(s, r.TwoPassBuild ? 0xFFFF : 0);
  QString printer = EnginePrinter().SelectedName();
  // The printer entry with this language string is saved as a one-character mark and turned back
  // on loading, so the file does not depend on the wording in use.
  StreamWriteString(s, printer == LoadLangString(55007) ? QStringLiteral("\x01") : printer);
  for (const auto& page : pages_) {
    StreamWriteByte(s, 255);
    page->SaveToStream(s);
  }
  for (int p = 0; p < Count(); ++p) {
    TrpPage& page = *pages_[p];
    for (int i = 0; i < page.Count(); ++i) {
      TrpView& view = *page.At(i);
      StreamWriteByte(s, static_cast<quint8>(view.ObjectType));
      if (view.ObjectType == 10) StreamWriteString(s, view.ClassName());
      StreamWriteByte(s, static_cast<quint8>(p));
      // The end of the record is unknown until the view is written, so a 0 holds its place. With
      // the placeholder at 100 and a view filling 104 to 149, the value 150 is then written at
      // 100. The stream must be seekable.
      qint64 at = s.pos();
      StreamWriteInt(s, 0);
      view.InPreparedPage = false;
      view.SaveToStream(s);
      qint64 end = s.pos();
      StreamSeek(s, at);
      StreamWriteInt(s, static_cast<qint32>(end));
      StreamSeek(s, end);
    }
  }
  // The record of type 253 or 252 that ends loading is not written here.
  StreamWriteByte(s, 254);
  r.Dictionary().SaveToStream(s);
}

// Pages are appended while object records count pages from 0, so the list should be empty
// beforehand. A StreamError leaves the pages read so far in the list.
void TrpPages::LoadFromStream(QIODevice& s, bool requireEnd) {
  TrpReport& r = *report_;
  r.UseDefaultPrinter = StreamReadWord(s) != 0;
  r.TwoPassBuild = StreamReadWord(s) != 0;
  QString printer = ReadVersionedString(s);
  if (printer == QStringLiteral("\x01")) printer = LoadLangString(55007);
  r.SelectPrinterByName(printer);
  bool ended = false;
  while (!ended && s.pos() < s.size()) {
    int type = StreamReadByte(s);
    if (type == 255) {
      TrpPage& page = *PageAt(Add());
      page.LoadFromStream(s);
      // Older streams hold no page name.
      if (StreamVersion < 24) page.MakeUniqueName();
    } else if (type == 254) {
      r.Dictionary().LoadFromStream(s);
    } else if (type == 253 || type == 252) {
      ended = true;
    } else if (type > 10) {
      throw StreamError("unknown record");
    } else {
      QString className = type == 10 ? ReadVersionedString(s) : QString();
      QString upper = className.toUpper();
      // A framed memo is created as a view of type 0, and the 8 bytes that follow its data are
      // read and dropped below.
      bool framedMemo = upper == "TRPFRAMEDMEMOVIEW";
      QString lookupName = className;
      if (upper == "TRPBDELOOKUPCONTROL" || upper == "TRPIBXLOOKUPCONTROL") lookupName = "TrpDBLookupControl";
      int pageIndex = StreamReadByte(s);
      if (pageIndex >= Count()) throw StreamError("object on a missing page");
      TrpPage& page = *PageAt(pageIndex);
      ActivePage = &page;
      qint64 end = 0;
      if (StreamVersion >= 24) {
        end = StreamReadInt(s);
        // Checked before use because the record's length is later taken as end minus start, which
        // must not be negative or run past the stream.
        if (end < s.pos() || end > s.size()) throw StreamError("record end outside the stream");
      }
      std::unique_ptr<TrpView> view = framedMemo ? CreateViewByType(0, QString()) : CreateViewByType(type, lookupName);
      qint64 start = s.pos();
      if (!view) {
        // Without an end offset an unknown record cannot be passed over.
        if (StreamVersion < 24) throw StreamError("unknown object class");
        // The bytes are kept with their type and class name, so the object stays on its page in
        // its place in the order.
        QByteArray record = StreamReadBytes(s, end - start);
        page.Add(std::make_unique<TrpOpaqueView>(type, className, record));
        continue;
      }
      TrpView* added = page.Add(std::move(view));
      added->InPreparedPage = false;
      bool damaged = false;
      try {
        added->LoadFromStream(s);
        if (framedMemo) StreamReadBytes(s, 8);
      } catch (const StreamError&) {
        // Without an end offset the next record cannot be found, so for older versions the error
        // ends the whole load.
        if (StreamVersion < 24) throw;
        damaged = true;
      }
      if (end != 0) {
        if (damaged || s.pos() > end) {
          // A record that does not fit its own bounds is kept as it stands.
          int at = page.IndexOfID(added->ObjectID);
          // This destroys the view, so the pointer in added must not be used from here on.
          page.Delete(at);
          StreamSeek(s, start);
          QByteArray record = StreamReadBytes(s, end - start);
          page.Add(std::make_unique<TrpOpaqueView>(type, className, record));
        }
        // Also skips what a view left unread when its record is longer than it knows how to read.
        StreamSeek(s, end);
      }
    }
  }
  if (requireEnd && !ended) throw StreamError("no end record");
  // Waits until all pages, objects and the dictionary are read, so a view can look up others that
  // came later in the stream.
  for (auto& page : pages_)
    for (int i = 0; i < page->Count(); ++i) page->At(i)->AfterLoad();
}

}  // namespace report
