#pragma once
// Template pages (report pages and dialog pages) and the page list of a report.
#include <QIODevice>
#include <algorithm>
#include <memory>
#include <vector>

#include "report/Printer.h"
#include "report/RpObject.h"
#include "report/RpView.h"

namespace report {

class TrpPages;
class TrpReport;

class TrpPage : public TrpObject {
 public:
  TrpPage(int paperSize, int width, int height, int bin, int orientation);
  ~TrpPage() override;

  void ApplyPaper(int size, int width, int height, int bin, int orientation);

  int Count() const { return static_cast<int>(objects_.size()); }
  TrpView* At(int index) const { return objects_.at(index).get(); }
  // Takes the object; it belongs to this page from now on.
  TrpView* Add(std::unique_ptr<TrpView> view);
  std::unique_ptr<TrpView> Take(int index);
  // Puts the object at index (z-order; an undone delete goes back to its place).
  TrpView* Insert(int index, std::unique_ptr<TrpView> view) {
    view->ParentPage = this;
    index = std::clamp(index, 0, Count());
    return objects_.insert(objects_.begin() + index, std::move(view))->get();
  }
  // Moves an object within the list (drawing order).
  void Move(int from, int to) { Insert(to, Take(from)); }
  int IndexOf(const TrpView* view) const {
    for (int i = 0; i < Count(); ++i)
      if (objects_[i].get() == view) return i;
    return -1;
  }
  void Clear() { objects_.clear(); }
  void Delete(int index);
  int IndexOfID(quint32 id) const;
  TrpView* ObjectByName(const QString& name) const;

  int PrintAreaTop() const;
  int PrintAreaBottom() const;
  int PrintAreaLeft() const;
  int PrintAreaRight() const;
  // The columns the page is laid out in, the stored count held to what a sheet can hold.
  int LaidOutColumns() const;

  void MakeUniqueName();
  void LoadFromStream(QIODevice& s);
  void SaveToStream(QIODevice& s) const;

  int PaperSize = 9;
  int PaperWidth = 0, PaperHeight = 0;
  int Margins[4] = {0, 0, 0, 0};  // left, top, right, bottom in design pixels; 0: printer's margin
  int PaperOrientation = 0;
  int PaperBin = 0xFFFF;
  bool PrintToPrevPage = false;
  bool KeepMargins = true;
  TrpPageGeometry Geometry;
  int PageColumns = 1, PageColumnWidth = 0, PageColumnGap = 0;
  int PageType = 0;  // 0 report page, 1 dialog page
  QString Name;
  int BorderStyle = 3;
  QString Caption = QStringLiteral("Form");
  quint32 Color = 0xFF00000F;
  int Left = 220, Top = 120, Width = 380, Height = 300;
  int Position = 4;
  QStringList Script;
  bool Visible = true;
  int PageNumber = 0;
  TrpPages* Owner = nullptr;

 protected:
  const PropDecls& Declarations() const override;

 private:
  std::vector<std::unique_ptr<TrpView>> objects_;
};

class TrpPages {
 public:
  explicit TrpPages(TrpReport* report) : report_(report) {}

  int Count() const { return static_cast<int>(pages_.size()); }
  TrpPage* PageAt(int index) const { return pages_.at(index).get(); }
  void Clear() { pages_.clear(); }
  // A new report page with the default paper; returns its index.
  int Add();
  void Delete(int index);
  void Move(int from, int to);
  // Puts a page made elsewhere at the end (a prepared page edited in the designer); Release
  // gives it back.
  TrpPage* Adopt(std::unique_ptr<TrpPage> page);
  std::unique_ptr<TrpPage> Release(int index);
  TrpReport* Report() const { return report_; }
  // The page as the designer's tab and the build's messages name it: the subreport object (on any
  // page) that prints it, else "页" and its number from 1.
  QString Caption(int index) const;
  int IndexOf(const TrpPage* page) const;
  // Exchanges the pages with another list (a template read into a scratch report).
  void Swap(TrpPages& other);

  // Fields 2 to 7 of the template stream. Writing refuses (false, nothing written) a list whose
  // objects lie on page 256 or later: the object head holds the page index in one byte.
  bool CanSave() const;
  void SaveToStream(QIODevice& s);
  // Reads up to the end record; requireEnd: a stream that ends before it is damaged.
  void LoadFromStream(QIODevice& s, bool requireEnd);

 private:
  TrpReport* report_;
  std::vector<std::unique_ptr<TrpPage>> pages_;
};

}  // namespace report
