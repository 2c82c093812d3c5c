#pragma once
// The embeddable print preview: a page box that shows a report's prepared pages zoomed and laid
// out in rows, scroll bars, the page label, and page, zoom, key, mouse and wheel navigation.
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <functional>

#include "report/Report.h"
#include "report/preview/PreviewLayout.h"

namespace report {

class TrpPreview;
class TrpPreviewForm;
class TrpSpeedButton;

// Raised on every page change of a preview with the page now current (from 1).
using TrpPageChangedEvent = std::function<void(TrpPreview* sender, int pageNo)>;

// The page box: paints the pages and takes the mouse.
class TrpPBox : public QWidget {
 public:
  explicit TrpPBox(TrpPreview* preview);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TrpPreview* preview_;

 public:
  bool Panning = false;
  int PanX = 0, PanY = 0;  // the mouse at the last step of a pan
  int PressedPage = 0;     // page under the last left press (from 1), 0 when none
  bool IgnorePress = false;  // set by a double click: the press that follows is ignored
};

// Opens the registered designer on a prepared page (the template pages wait aside meanwhile);
// when the page was changed and the user says so, the page is rewritten. True when rewritten.
bool EditPreparedPage(TrpReport& report, int index);

class TrpPreview : public QWidget, public TrpPreviewTarget {
 public:
  // `window` is the preview window this panel belongs to; without one the panel keeps a hidden
  // window of its own, whose tool bar it can show and whose commands serve it.
  explicit TrpPreview(QWidget* parent = nullptr, TrpPreviewForm* window = nullptr);
  ~TrpPreview() override;

  TrpPreviewForm* PreviewWindow;
  // The preview window's tool bar shown above the pages (moved into this panel) or not.
  bool ShowToolbar() const;
  void SetShowToolbar(bool on);

  // TrpPreviewTarget
  void AttachReport(TrpReport& report) override;
  void DetachReport() override;
  void PrintReport() override;

  int CurrentPage() const { return PageNo; }
  int PageCount() const;
  void ShowPage(int n);
  void FirstPage() { ShowPage(1); }
  void NextPage() { ShowPage(CurrentPage() + 1); }
  void PriorPage() { ShowPage(CurrentPage() - 1); }
  void LastPage() { ShowPage(PageCount()); }
  void SetZoomPercent(double percent);
  void ZoomPageWidth() { SetZoomMode(zmPageWidth); }
  void ZoomWholePage() { SetZoomMode(zmWholePage); }
  void ZoomTwoPages() { SetZoomMode(zmTwoPages); }

  // Keys as the preview window handles them; true when the key was used (or swallowed).
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

  // Find: the find dialog, then the search from the first or the current page; F3 goes on after
  // the last match. The match is marked on its page.
  void FindText();
  void FindNext();
  // Searches from SearchPageIndex / ResumeRecord; true when a match was found and shown.
  bool FindInPages();
  // The match in page-box coordinates; empty without one.
  QRect MatchRect() const;
  QString SearchText;
  bool MatchCase = false;
  int SearchPageIndex = 0;
  int ResumeRecord = 0;  // text run after the last match on that page

  // Page setup: paper, orientation and margins for every report page, then the report is built
  // again and shown from its first page.
  void PageSetup();

  // Page editing, allowed with a designer registered and the report's ModifyPrepared: the
  // current page in the designer, an empty page before it, the current page deleted.
  bool PageEditingAllowed() const;
  void EditPage();
  void NewPage();
  void DeletePage();
  // The zoom menu's page-edit items show: set by a right press when editing is allowed, cleared
  // by the zoom button. A double click and Ctrl+E edit the page only while they show.
  bool EditItemsVisible = false;

  QString PageLabelText() const { return pageLabel_->text(); }
  QScrollBar* VScrollBar() const { return vbar_; }
  QScrollBar* HScrollBar() const { return hbar_; }
  TrpPBox* PageBox() const { return box_; }
  const TrpPreviewLayout& Layout() const { return layout_; }

  int PageNo = 0;
  double Zoom = 1;
  int ZoomMode = zmPercent;
  int OriginX = 0, OriginY = 0;
  int WheelFactor = 3;

  // Raised on every page change with the current page number.
  TrpPageChangedEvent OnPageChanged;
  // The window's own follow-up of a page change (the zoom caption of page-width zoom).
  std::function<void()> PageChangedHook;
  // The window's follow-up of every layout (the zoom caption: fitted zooms follow the box).
  std::function<void()> LaidOutHook;
  void NotifyPageChanged();
  // The wheel: the vertical position by SmallChange x WheelFactor.
  void WheelUp();
  void WheelDown();
  // The open and save commands: the window's open and save dialogs.
  void OpenPreparedDialog();
  void SavePreparedDialog();
  // Scroll positions seen at the last scroll event.
  int LastHPos = 0, LastVPos = 0;
  // The last search examined a match.
  bool Matched = false;
  // Off while the layout is computed and while a search runs: the page box does not paint.
  bool PaintAllowed = true;
  // The commands that need windows of their own (print dialog, find, open, save, close).
  std::function<void()> OnPrint, OnFind, OnFindNext, OnOpen, OnSave, OnExit, OnZoomMenu;

  // Shared by every preview of the process: the next preview starts with the zoom last chosen.
  static double LastZoom;
  static int LastZoomMode;

 protected:
  // The box and bars follow the preview's own size (the box is sized only by the layout).
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TrpPBox;
  void SetZoomMode(int mode);
  void ResetView(bool toStart);
  void DoLayout();
  void ScrollToCurrentPage();
  void UpdatePageLabel();
  void VScrolled(int position);
  void HScrolled(int position);
  void PagedBy(int delta);
  TrpEMFPages* Pages() const;
  // The page's rectangle in the box after scrolling.
  QRect PageRect(int index) const;
  // Where the page's objects are drawn: the whole page or its printable area.
  QRect PageTarget(int index) const;
  // PageTarget at 100% with the page at the origin: where a page's text is recorded for find.
  QRect DesignTarget(int index) const;
  // The last match: its page (-1 none) and its text run's box in page pixels.
  int matchPage_ = -1;
  QRectF matchBounds_;
  bool ownsWindow_ = false;
  bool showToolbar_ = false;
  QPointer<QWidget> movedBar_;

  TrpReport* report_ = nullptr;
  TrpPBox* box_;
  // Right of the pages: the vertical bar over the page buttons; below them: the page label
  // (Label1) behind its bevel, then the horizontal bar.
  QWidget* RPanel;
  QWidget* BPanel;
  QFrame* Bevel1;
  TrpSpeedButton* PgUp;
  TrpSpeedButton* PgDown;
  QScrollBar* vbar_;
  QScrollBar* hbar_;
  QLabel* pageLabel_;
  TrpPreviewLayout layout_;
};

}  // namespace report
