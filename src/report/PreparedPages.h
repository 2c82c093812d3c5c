#pragma once
// Prepared pages: the output of a build. Each page keeps its paper and a stream of the records of
// the objects as they were printed; the object tree is rebuilt from the stream only while the
// page is drawn, printed or edited. Also the prepared-report file (.rpp).
#include <QByteArray>
#include <QIODevice>
#include <QRect>
#include <memory>
#include <utility>
#include <vector>

#include "report/Printer.h"

class QPainter;

namespace report {

class MemoryStream;
class TrpPage;
class TrpReport;
class TrpView;

// One page of a built report: where the preview lays it out, its paper and margins, and the
// stream of its printed objects (read into an object tree when it is drawn).
struct PreparedPage {
  QRect LayoutRect;  // the preview's layout rectangle (the preview writes and reads it)
  int PaperSize = 9;
  int PaperWidth = 0, PaperHeight = 0;  // tenths of a millimetre
  int Orientation = 0;
  int Bin = -1;
  bool UseMargins = true;
  int Margins[4] = {0, 0, 0, 0};  // left, top, right, bottom in design pixels
  TrpPageGeometry Geometry;
  // Set by whoever draws the page (preview while it is on screen, the printer while printing);
  // a page drawn with it clear drops its object tree and draws nothing.
  bool PageVisible = false;
  QByteArray PageStream;  // version byte 25, then one record per printed object
  std::unique_ptr<TrpPage> PageObject;
};

class TrpEMFPages {
 public:
  explicit TrpEMFPages(TrpReport* report);
  ~TrpEMFPages();

  int Count() const { return static_cast<int>(pages_.size()); }
  PreparedPage& PageAt(int index) { return *pages_.at(index); }
  const PreparedPage& PageAt(int index) const { return *pages_.at(index); }
  void Clear() { pages_.clear(); }
  // Every page, the list left empty; PutBack gives pages taken so back in place of what it holds.
  std::vector<std::unique_ptr<PreparedPage>> TakeAll() { return std::exchange(pages_, {}); }
  void PutBack(std::vector<std::unique_ptr<PreparedPage>> pages) { pages_ = std::move(pages); }
  void Delete(int index);

  // A new empty page with the template page's paper; returns its use-margins flag.
  bool InsertPage(int index, const TrpPage& templatePage);
  // Appends a page and raises the report's OnBeginPage with the build's page counter.
  void AddPage(const TrpPage& templatePage, int pageCounter);
  // Appends one object record to a page's stream.
  void AppendObject(int index, TrpView& view);

  // Draws page `index` into `rect` (device pixels of the painter), scaled from design pixels.
  // printing: the canvas is a printer's; every object is drawn whatever the clip.
  void DrawPage(int index, QPainter& canvas, const QRect& rect, bool printing = false);
  // Builds the page's object tree from its stream (once) and returns it.
  TrpPage* ObjectsToPage(int index);
  // Rewrites the page's stream from its (edited) object tree.
  void PageToObjects(int index);
  // The object at a point of the page drawn in `rect` (topmost first); nullptr when none.
  TrpView* ObjectAtPoint(int index, const QRect& rect, const QPoint& point);
  // The report's OnObjectClick (with `click`) or OnMouseOverObject for the object at the point of
  // the page whose objects are drawn in `rect`; true only when a handler took it.
  bool HandleObjectAtPoint(int index, const QRect& rect, const QPoint& point, Qt::CursorShape* cursor, bool click);

  // The prepared-report file. Loading replaces every page; false (the pages as they were,
  // message in *error) for a damaged file.
  void SaveToStream(QIODevice& s);
  bool LoadFromStream(QIODevice& s, QString* error = nullptr);

 private:
  TrpReport* report_;
  std::vector<std::unique_ptr<PreparedPage>> pages_;
  // The stream objects are appended through, kept open from one object to the next; between
  // objects it holds idle_, no page's bytes (pages are read and deleted between objects).
  QByteArray idle_;
  std::unique_ptr<MemoryStream> appender_;
};

// Page numbers (from 1) named by a page-list text: "1,3,5-7", "4-" (to the last page), blanks
// ignored. Empty text gives an empty list (all pages). False for an item that is no number.
bool ParsePageList(const QString& text, int pageCount, QList<int>* pages);

}  // namespace report
