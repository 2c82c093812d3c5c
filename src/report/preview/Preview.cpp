/*
 * Shows a report's prepared pages in a scrolling box and turns mouse, wheel and keys into
 * scrolling, paging and commands. DoLayout computes the page rectangles, the zoom and the bar
 * ranges; the box then paints and hit-tests from that layout, shifted by OriginX and OriginY,
 * which are the negated bar values. Scrolling feeds back into PageNo, and setting PageNo scrolls,
 * so signals are blocked where the two must not disturb each other. AttachReport and DetachReport
 * bracket the time in which the pages may be used.
 */
#include "report/preview/Preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "report/LangStrings.h"
#include "report/controls/RpCtrls.h"
#include "report/preview/PreviewForm.h"

namespace report {
namespace {

constexpr int kSmallChange = 10, kLargeChange = 200;

// The layout box of the first page under a point (in unscrolled box coordinates), or -1.
int PageAt(const TrpPreviewLayout& layout, QPoint p) {
  // Rectangles are tested in page order, so the lowest index wins.
  for (int i = 0; i < layout.Rects.size(); ++i)
    if (layout.Rects[i].contains(p)) return i;
  return -1;
}

}  // namespace

double TrpPreview::LastZoom = 1.0;
int TrpPreview::LastZoomMode = zmPercent;

TrpPBox::TrpPBox(TrpPreview* preview) : QWidget(preview), preview_(preview) {
  // Qt no longer clears the background, so paintEvent has to fill the whole box itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);  // OnMouseOverObject
  setFocusPolicy(Qt::StrongFocus);
}

void TrpPBox::paintEvent(QPaintEvent* event) {
  TrpPreview& pv = *preview_;
  // While painting is off the layout and the pages may not match, so nothing is drawn.
  if (!pv.PaintAllowed) return;
  QPainter p(this);
  TrpEMFPages* pages = pv.Pages();
  if (!pages || pages->Count() == 0) {
    p.fillRect(rect(), palette().color(QPalette::Button));
    return;
  }
  p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
  // The smaller count keeps both indexes valid when pages were added or removed since the last
  // layout.
  const int count = std::min<int>(pages->Count(), pv.layout_.Rects.size());
  for (int i = 0; i < count; ++i) {
    PreparedPage& page = pages->PageAt(i);
    QRect r = pv.PageRect(i);
    // Far below the box counts as hidden without asking the clip.
    page.PageVisible = !(r.top() > 2000 || r.bottom() < 0) && event->region().intersects(r);
    page.LayoutRect = pv.layout_.Rects[i];
    if (!page.PageVisible) {
      pages->DrawPage(i, p, QRect());  // releases the page's objects
      continue;
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // An outline drawn with a one-pixel pen reaches one pixel past its rectangle; the adjustment
    // keeps it inside the page.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // QRect's right() is x + width - 1, so these lie one pixel outside the page: x 10 and width
    // 100 give 110. The polyline there draws the shadow edge.
    const int right = r.x() + r.width(), bottom = r.y() + r.height();
    p.drawPolyline(QPolygon{QPoint(r.left() + 1, bottom), QPoint(right, bottom), QPoint(right, r.top() + 1)});
    // Whatever DrawPage does to the painter's state must not reach the next page or the match
    // marking.
    p.save();
    pages->DrawPage(i, p, pv.PageTarget(i));
    p.restore();
  }
  // The find match, inverted.
  const QRect match = pv.MatchRect();
  if (!match.isEmpty()) {
    // XOR with white flips every colour bit, so black text turns white and the white paper black.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(match, Qt::white);
  }
}

void TrpPBox::keyPressEvent(QKeyEvent* event) {
  if (preview_->HandleKey(event->key(), event->modifiers())) event->accept();
  else QWidget::keyPressEvent(event);
}

// A right press opens the zoom menu. A left press goes first to the object under the mouse; if
// none handles it, the press starts a pan and makes the page under it current.
void TrpPBox::mousePressEvent(QMouseEvent* event) {
  TrpPreview& pv = *preview_;
  if (event->button() == Qt::RightButton) {
    if (pv.PageEditingAllowed()) pv.EditItemsVisible = true;
    if (pv.OnZoomMenu) pv.OnZoomMenu();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (IgnorePress) {
    IgnorePress = false;
    return;
  }
  TrpEMFPages* pages = pv.Pages();
  // Removes the scrolling: with the vertical bar at 300 OriginY is -300, and a press at y 50
  // becomes 350 in the layout.
  QPoint p = event->position().toPoint() - QPoint(pv.OriginX, pv.OriginY);
  // Without pages this is -1, which also keeps the test below from using a null pages pointer.
  int pressed = pages && pages->Count() ? PageAt(pv.layout_, p) : -1;
  // Objects are hit where they are drawn: on a page without margins, its printable area.
  if (pressed >= 0 && pages->HandleObjectAtPoint(pressed, pv.PageTarget(pressed), event->position().toPoint(), nullptr, true))
    return;  // a handled object does not start panning
  Panning = true;
  PanX = event->position().toPoint().x();
  PanY = event->position().toPoint().y();
  // Counted from 1, so a press beside the pages gives 0. Such a press still pans.
  PressedPage = pressed + 1;
  if (pressed >= 0) {
    // The page becomes current without being scrolled to the top, so the view stays still under
    // the mouse.
    pv.PageNo = pressed + 1;
    pv.UpdatePageLabel();
  }
}

void TrpPBox::mouseMoveEvent(QMouseEvent* event) {
  QPoint at = event->position().toPoint();
  TrpPreview& pv = *preview_;
  if (!Panning) {
    // Over a prepared object the report's handler may choose the cursor.
    if (!pv.report_ || !pv.report_->OnMouseOverObject || pv.PageCount() == 0) return;
    const int page = PageAt(pv.layout_, at - QPoint(pv.OriginX, pv.OriginY));
    if (page < 0) return;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // The last argument is false for hovering and true for a press; here the cursor is what is
    // wanted back.
    pv.Pages()->HandleObjectAtPoint(page, pv.PageTarget(page), at, &cursor, false);
    setCursor(cursor);
    return;
  }
  // The bars move against the mouse so that the paper follows it: from x 100 to 90 the value grows
  // by 10. The bars clamp the value and report the change, which updates the origins.
  pv.hbar_->setValue(pv.hbar_->value() + PanX - at.x());
  pv.vbar_->setValue(pv.vbar_->value() + PanY - at.y());
  PanX = at.x();
  PanY = at.y();
}

void TrpPBox::mouseReleaseEvent(QMouseEvent*) { Panning = false; }

void TrpPBox::mouseDoubleClickEvent(QMouseEvent* event) {
  Panning = false;
  IgnorePress = true;
  TrpPreview& pv = *preview_;
  if (event->button() != Qt::LeftButton || pv.PageCount() == 0) return;
  const int pressed = PageAt(pv.layout_, event->position().toPoint() - QPoint(pv.OriginX, pv.OriginY));
  if (pressed < 0) return;
  pv.PageNo = pressed + 1;
  pv.UpdatePageLabel();
  if (pv.EditItemsVisible) pv.EditPage();
}

void TrpPBox::wheelEvent(QWheelEvent* event) {
  TrpPreview& pv = *preview_;
  // One wheel notch is 120 units, so a delta of 240 scrolls two steps up and -120 one step down.
  for (int steps = event->angleDelta().y() / 120; steps != 0; steps += steps > 0 ? -1 : 1)
    steps > 0 ? pv.WheelUp() : pv.WheelDown();
  event->accept();
}

namespace {

// A small black triangle pointing up or down on the glyphs' transparent colour (the corner pixel
// names that colour, so the triangle keeps a border of it).
QImage ArrowGlyph(bool up) {
  // Rows are 1, 3, 5 and 7 pixels wide around column 4. They fill y 1 to 4, with the tip at 1 when
  // pointing up and at 4 when pointing down, so a one-pixel border remains.
  QImage image(9, 6, QImage::Format_RGB32);
  image.fill(qRgb(0x80, 0x80, 0x00));
  for (int row = 0; row < 4; ++row) {
    const int y = 1 + (up ? row : 3 - row);
    for (int x = 4 - row; x <= 4 + row; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
  }
  return image;
}

}  // namespace

// Creates the parts without placing them, which DoLayout does. A panel given no window makes a
// hidden one and owns it.
TrpPreview::TrpPreview(QWidget* parent, TrpPreviewForm* window) : QWidget(parent), PreviewWindow(window) {
  box_ = new TrpPBox(this);
  RPanel = new QWidget(this);
  RPanel->setObjectName("RPanel");
  BPanel = new QWidget(this);
  BPanel->setObjectName("BPanel");
  vbar_ = new QScrollBar(Qt::Vertical, RPanel);
  PgUp = new TrpSpeedButton(RPanel);
  PgDown = new TrpSpeedButton(RPanel);
  for (TrpSpeedButton* b : {PgUp, PgDown}) {
    const bool up = b == PgUp;
    b->setObjectName(up ? "PgUp" : "PgDown");
    b->resize(16, 16);
    b->SetGlyph(ArrowGlyph(up));
    // Paging past either end does nothing, so the buttons need no check of their own.
    b->OnClick = [this, up](platform::ui::TObject*) { up ? PriorPage() : NextPage(); };
  }
  Bevel1 = new QFrame(BPanel);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Bevel1->setProperty("Tag", 206);
  hbar_ = new QScrollBar(Qt::Horizontal, BPanel);
  pageLabel_ = new QLabel(BPanel);
  pageLabel_->setObjectName("Label1");
  pageLabel_->setAlignment(Qt::AlignCenter);
  for (QScrollBar* bar : {vbar_, hbar_}) {
    bar->setRange(0, 0);
    bar->setSingleStep(kSmallChange);
    bar->setPageStep(kLargeChange);
    // Clicking a bar must not take the keyboard focus away from the page box, whose keys drive the
    // preview.
    bar->setFocusPolicy(Qt::NoFocus);
  }
  connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { VScrolled(v); });
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { HScrolled(v); });
  resize(400, 300);
  if (!PreviewWindow) {
    // A hidden window of its own: its tool bar and its commands serve this panel.
    ownsWindow_ = true;
    PreviewWindow = new TrpPreviewForm(nullptr, this);
    // The program may free every window at its end before this panel goes.
    connect(PreviewWindow, &QObject::destroyed, this, [this] {
      // A tool bar shown here goes with its window: its buttons act through it.
      if (showToolbar_ && movedBar_) movedBar_->deleteLater();
      PreviewWindow = nullptr;
      // Cleared before DoLayout, which reads the window's tool bar whenever showToolbar_ is set.
      ownsWindow_ = showToolbar_ = false;
      DoLayout();
    });
  }
}

// Disconnecting comes first, or deleting the window would run the destroyed handler on a panel
// that is itself being destroyed.
TrpPreview::~TrpPreview() {
  if (ownsWindow_ && PreviewWindow) {
    disconnect(PreviewWindow, nullptr, this, nullptr);
    SetShowToolbar(false);  // the tool bar goes with its window
    PreviewWindow->Report = nullptr;
    delete PreviewWindow;
  }
}

bool TrpPreview::ShowToolbar() const { return showToolbar_; }

void TrpPreview::NotifyPageChanged() {
  if (const TrpPageChangedEvent& handler = OnPageChanged) handler(this, PageNo);
}

// Does nothing for a panel that belongs to a given window, since the bar then stays where it is.
// Otherwise the bar is moved between this panel and the hidden window by changing its parent.
void TrpPreview::SetShowToolbar(bool on) {
  if (!ownsWindow_ || on == showToolbar_) return;
  showToolbar_ = on;
  QWidget* bar = PreviewWindow->ToolbarPanel;
  // A QPointer, so it turns null by itself if the bar is deleted elsewhere.
  movedBar_ = bar;
  if (on) {
    bar->setParent(this);
    bar->show();
  } else {
    bar->setParent(PreviewWindow->Client());
    bar->show();
    platform::ui::Realign(PreviewWindow->Client());
  }
  // Help and close belong to a window of their own: never inside a program's form.
  if (report_) PreviewWindow->ApplyReportSettings();
  DoLayout();
  box_->update();
}

void TrpPreview::OpenPreparedDialog() {
  if (OnOpen) OnOpen();
  else if (PreviewWindow) PreviewWindow->LoadBtnClick();
}

void TrpPreview::SavePreparedDialog() {
  if (OnSave) OnSave();
  else if (PreviewWindow) PreviewWindow->SaveBtnClick();
}

// Also serves to show the same report again after a rebuild: the match and the search position
// belong to the old pages and are reset, and the view returns to page 1.
void TrpPreview::AttachReport(TrpReport& report) {
  report_ = &report;
  if (PreviewWindow && PreviewWindow->Report != &report) {
    PreviewWindow->Report = &report;
    PreviewWindow->ApplyReportSettings();
  }
  matchPage_ = -1;
  SearchPageIndex = ResumeRecord = 0;
  ResetView(true);
}

void TrpPreview::DetachReport() {
  matchPage_ = -1;
  // Has to run before report_ is cleared, because Pages() reaches the pages through it.
  if (TrpEMFPages* pages = Pages())
    for (int i = 0; i < pages->Count(); ++i) pages->PageAt(i).PageObject.reset();
  report_ = nullptr;
  if (ownsWindow_ && PreviewWindow) PreviewWindow->Report = nullptr;
  // With no rectangles left, hit tests and scrolling find no page. The label update below then
  // just clears the text and raises no page change.
  layout_ = TrpPreviewLayout{};
  PageNo = 0;
  UpdatePageLabel();
  box_->update();
}

void TrpPreview::PrintReport() {
  if (PageCount() > 0 && OnPrint) OnPrint();
}

TrpEMFPages* TrpPreview::Pages() const { return report_ ? &report_->PreparedPages() : nullptr; }

int TrpPreview::PageCount() const { return Pages() ? Pages()->Count() : 0; }

// An index outside the layout gives an empty rectangle rather than an error.
QRect TrpPreview::PageRect(int index) const {
  return layout_.Rects.value(index).translated(OriginX, OriginY);
}

QRect TrpPreview::PageTarget(int index) const {
  QRect r = PageRect(index);
  const PreparedPage& page = Pages()->PageAt(index);
  if (page.UseMargins) return r;
  const TrpPageGeometry& g = page.Geometry;
  const double z = Zoom;
  // Offsets and margins are in design pixels and scaled by the zoom. With offset 0, margins of 36
  // on both sides, a print width of 794 and zoom 0.5, the area starts 18 pixels into the page and
  // is 361 wide ((794 - 72) * 0.5).
  int left = r.left() + Round((g.DesignOffsetX + page.Margins[0]) * z);
  int top = r.top() + Round((g.DesignOffsetY + page.Margins[1]) * z);
  int w = Round((g.DesignPrintWidth - page.Margins[0] - page.Margins[2]) * z);
  int h = Round((g.DesignPrintHeight - page.Margins[1] - page.Margins[3]) * z);
  return QRect(left, top, w, h);
}

// A number out of range is ignored, which is what lets NextPage and PriorPage be called at the
// ends.
void TrpPreview::ShowPage(int n) {
  if (n < 1 || n > PageCount()) return;
  PageNo = n;
  UpdatePageLabel();
  ScrollToCurrentPage();
}

// A percent of 150 is stored as 1.5. It is also remembered for the whole process, and ResetView
// takes the zoom from there.
void TrpPreview::SetZoomPercent(double percent) {
  Zoom = percent / 100;
  ZoomMode = zmPercent;
  LastZoom = Zoom;
  LastZoomMode = ZoomMode;
  DoLayout();
  box_->repaint();
}

// Leaves Zoom to DoLayout, which stores the factor the layout arrived at.
void TrpPreview::SetZoomMode(int mode) {
  ZoomMode = mode;
  LastZoomMode = mode;
  DoLayout();
  box_->repaint();
}

// Takes up the remembered zoom and lays the pages out again, from the first page or from the
// current one.
void TrpPreview::ResetView(bool toStart) {
  Zoom = LastZoom;
  ZoomMode = LastZoomMode;
  if (toStart) {
    PageNo = PageCount() > 0 ? 1 : 0;
    OriginX = OriginY = 0;
    // Unblocked, moving the bar would call VScrolled, which picks a page from the old layout.
    QSignalBlocker v(vbar_), h(hbar_);
    vbar_->setValue(0);
    hbar_->setValue(0);
  }
  UpdatePageLabel();
  DoLayout();
  // Drops the objects built for drawing, so that later painting does not reuse ones from before
  // the change.
  if (TrpEMFPages* pages = Pages())
    for (int i = 0; i < pages->Count(); ++i) pages->PageAt(i).PageObject.reset();
  box_->update();
}

void TrpPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  DoLayout();
}

// Runs on resize, zoom, tool bar and report changes. It places the widgets first, because the page
// layout needs the final size of the box, then sets the bars and returns to the current page.
void TrpPreview::DoLayout() {
  // Geometry of the parts: box, vertical bar on the right, label and horizontal bar below.
  // The tool bar, when shown here, takes the top.
  const int top = showToolbar_ ? PreviewWindow->ToolbarPanel->height() : 0;
  if (showToolbar_) PreviewWindow->ToolbarPanel->setGeometry(0, 0, width(), top);
  const int w = width(), h = height() - top;
  box_->setGeometry(0, top, std::max(0, w - 16), std::max(0, h - 18));
  RPanel->setGeometry(w - 16, top, 16, std::max(0, h - 18));
  BPanel->setGeometry(0, top + h - 18, w, 18);
  // The page buttons sit at the foot of the right panel, the vertical bar above them.
  PgDown->move(0, RPanel->height() - 16);
  PgUp->move(0, PgDown->y() - 16);
  vbar_->setGeometry(0, 0, 16, std::max(0, PgUp->y() - 1));
  Bevel1->setGeometry(0, 0, 80, 18);
  pageLabel_->setGeometry(1, 1, 78, 16);
  hbar_->setGeometry(80, 0, std::max(0, BPanel->width() - 80 - (RPanel->isVisible() ? 16 : 0)), 18);
  TrpEMFPages* pages = Pages();
  if (!pages || pages->Count() == 0) return;
  // From here until the end the rectangles, bar ranges and origins are out of step with each
  // other.
  PaintAllowed = false;
  QList<QSize> sizes;
  for (int i = 0; i < pages->Count(); ++i) {
    const TrpPageGeometry& g = pages->PageAt(i).Geometry;
    sizes << QSize(g.DesignPageWidth, g.DesignPageHeight);
  }
  layout_ = LayoutPages(sizes, PageNo - 1, Zoom, ZoomMode, box_->size());
  // The layout decides the final factor, since fitted zoom modes depend on the size of the box.
  Zoom = layout_.Zoom;
  for (int i = 0; i < pages->Count(); ++i) pages->PageAt(i).LayoutRect = layout_.Rects[i];
  {
    // A smaller range can clamp a bar's value. Blocked, that does not reach VScrolled and change
    // PageNo halfway; the origins are read from the bars afterwards instead.
    QSignalBlocker v(vbar_), hb(hbar_);
    hbar_->setRange(0, layout_.HMax);
    vbar_->setRange(0, layout_.VMax);
  }
  hbar_->setEnabled(layout_.HMax != 0);
  vbar_->setEnabled(layout_.VMax != 0);
  OriginX = -hbar_->value();
  OriginY = -vbar_->value();
  ScrollToCurrentPage();
  PaintAllowed = true;
  if (LaidOutHook) LaidOutHook();
}

void TrpPreview::ScrollToCurrentPage() {
  if (PageNo < 1 || PageNo > layout_.Rects.size()) return;
  vbar_->setValue(layout_.Rects[PageNo - 1].top() - 10);
  // Read back from the bar, which may have clamped the value near the end of the pages.
  OriginY = -vbar_->value();
  box_->update();
}

// Also announces the page: the window's hook runs first, then the public event, then the text is
// set. Both are raised on each call while there are pages, even if the number is the same.
void TrpPreview::UpdatePageLabel() {
  if (PageCount() == 0) {
    pageLabel_->clear();
    return;
  }
  if (PageChangedHook) PageChangedHook();
  NotifyPageChanged();
  pageLabel_->setText(LoadLangString(55004) + " " + QString::number(PageNo) + "/" + QString::number(PageCount()));
}

// With the default factor of 3 a step is 30 pixels.
void TrpPreview::WheelUp() { vbar_->setValue(vbar_->value() - kSmallChange * WheelFactor); }

void TrpPreview::WheelDown() { vbar_->setValue(vbar_->value() + kSmallChange * WheelFactor); }

void TrpPreview::VScrolled(int position) {
  LastVPos = position;
  OriginY = -position;
  // The current page is the first one whose rectangle holds the line just below the top.
  for (int i = 0; i < layout_.Rects.size(); ++i) {
    const QRect& r = layout_.Rects[i];
    // If the line falls in a gap between pages, no page matches and PageNo stays as it is.
    if (r.top() < position + 11 && position + 11 < r.y() + r.height()) {
      if (PageNo != i + 1) {
        PageNo = i + 1;
        UpdatePageLabel();
      }
      break;
    }
  }
  box_->update();
}

void TrpPreview::HScrolled(int position) {
  LastHPos = position;
  OriginX = -position;
  box_->update();
}

void TrpPreview::PagedBy(int delta) {
  int n = PageNo + delta;
  // A step past either end is dropped, not clamped to the last valid page.
  if (n < 1 || n > PageCount()) return;
  PageNo = n;
  UpdatePageLabel();
  ScrollToCurrentPage();
}

// Returning false passes the key on to the widget's default handling, which is what happens to
// every key while there are no pages.
bool TrpPreview::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  if (PageCount() == 0) return false;
  const bool ctrl = modifiers & Qt::ControlModifier;
  // Counts the key as used even when no handler is set.
  auto call = [](const std::function<void()>& f) {
    if (f) f();
    return true;
  };
  switch (key) {
    case Qt::Key_Up: vbar_->setValue(vbar_->value() - kSmallChange); return true;
    case Qt::Key_Down: vbar_->setValue(vbar_->value() + kSmallChange); return true;
    case Qt::Key_Left: hbar_->setValue(hbar_->value() - kSmallChange); return true;
    case Qt::Key_Right: hbar_->setValue(hbar_->value() + kSmallChange); return true;
    case Qt::Key_PageUp:
      if (ctrl) PagedBy(-1);
      else vbar_->setValue(vbar_->value() - kLargeChange);
      return true;
    case Qt::Key_PageDown:
      if (ctrl) PagedBy(1);
      else vbar_->setValue(vbar_->value() + kLargeChange);
      return true;
    case Qt::Key_Space:
      EditItemsVisible = false;  // as the zoom button: the zoom alone
      return call(OnZoomMenu);
    case Qt::Key_Escape: return call(OnExit);
    case Qt::Key_Home:
      if (!ctrl) return false;
      // The bar's change signal makes VScrolled choose the current page.
      vbar_->setValue(0);
      return true;
    case Qt::Key_End:
      if (!ctrl) return false;
      PageNo = PageCount();
      UpdatePageLabel();
      ScrollToCurrentPage();
      return true;
    case Qt::Key_F3:
      // The window's handler takes precedence over the panel's own search. Ctrl+F3 does nothing
      // but still counts as used.
      if (!ctrl) OnFindNext ? OnFindNext() : FindNext();
      return true;
    case Qt::Key_O:
      if (ctrl) OpenPreparedDialog();
      return ctrl;
    case Qt::Key_S:
      if (ctrl) SavePreparedDialog();
      return ctrl;
    case Qt::Key_F:
      if (!ctrl) return false;
      OnFind ? OnFind() : FindText();
      return true;
    case Qt::Key_P: return ctrl ? call(OnPrint) : false;
    case Qt::Key_E:
      if (!ctrl) return false;
      // Ctrl+E is consumed even while the edit items are hidden.
      if (EditItemsVisible) EditPage();
      return true;
    default: return ctrl;  // any other key with Ctrl is swallowed
  }
}

}  // namespace report
