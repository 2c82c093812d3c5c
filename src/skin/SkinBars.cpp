/*
 * Draws tool bars, track bars and list-view headers with the colours and bitmaps of the skin
 * engine. ActiveChanged prepares a bar when skinning goes on or off: the tool bar swaps its
 * buttons' flat look and its colour against the values Setup saved, and the track bar fetches its
 * image. For both bars BeforeMessage answers false to paint events alone, and Paint does the
 * drawing. The list view instead filters the events of its header's viewport, from Setup until
 * Teardown, and paints the header there.
 */
#include "skin/SkinBars.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOption>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinStyle.h"

namespace skin {

namespace {
void DrawToolFace(QPainter& p, const TskSkinEngine& e, const QRect& r, int fill) {
  p.save();
  p.setPen(e.GetSkinColor(SKIN2_TOOLBARBORDERCOLOR));
  p.setBrush(e.GetSkinColor(fill));
  // A one-pixel pen draws one pixel beyond the given width and height, so a 20-pixel face is drawn
  // as 19 to keep its border inside r.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.restore();
}
}  // namespace

void DrawButtonDown(QPainter& p, const TskSkinEngine& e, const QRect& r) {
  DrawToolFace(p, e, r, SKIN2_TOOLBARDOWNCOLOR);
}

void DrawButtonOn(QPainter& p, const TskSkinEngine& e, const QRect& r) {
  DrawToolFace(p, e, r, SKIN2_TOOLBARONCOLOR);
}

// The down face needs the mouse over an enabled, pressed button. Under the mouse any other enabled
// button gets the on face, checked or not; away from it, or when disabled, a pressed or checked
// button also gets the on face, and the rest return false.
bool TskSkinToolBar::CustomDrawButton(QPainter& p, const TskSkinEngine& e, const QStyleOption& o) {
  const bool enabled = o.state & QStyle::State_Enabled;
  const bool hot = enabled && (o.state & QStyle::State_MouseOver);
  const bool selected = o.state & QStyle::State_Sunken;
  const bool checked = o.state & QStyle::State_On;
  if (hot) {
    if (selected)
      DrawButtonDown(p, e, o.rect);
    else
      DrawButtonOn(p, e, o.rect);
    return true;
  }
  if (selected || checked) {
    DrawButtonOn(p, e, o.rect);
    return true;
  }
  return false;
}

void TskSkinToolBar::Setup() {
  const QWidget* c = Control();
  // An invalid colour marks a bar that had no palette of its own; ActiveChanged tests for it
  // before setting one.
  SavedColor = c->testAttribute(Qt::WA_SetPalette) ? c->palette().color(QPalette::Window) : QColor();
  SavedFlat = true;
  // One flag stands for all direct child buttons: true when every one is flat, or when there are
  // none.
  for (QToolButton* b : c->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) SavedFlat &= b->autoRaise();
}

void TskSkinToolBar::ActiveChanged(bool on) {
  TskSkinControlVCL::ActiveChanged(on);
  QWidget* c = Control();
  if (!c || Exempt()) return;
  for (QToolButton* b : c->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    b->setAutoRaise(on ? true : SavedFlat);
  const QColor colour = on ? Engine()->GetSkinColor(SKIN2_TOOLBARSTARTCOLOR) : SavedColor;
  if (colour.isValid()) {
    QPalette p = c->palette();
    p.setColor(QPalette::Window, colour);
    c->setPalette(p);
  }
  c->setAutoFillBackground(false);  // never transparent over a stale background: we paint it
}

void TskSkinToolBar::CustomDraw(QPainter& p, const QRect& r) const {
  const TskSkinEngine* e = Engine();
  const QImage bar = e->GetSkinBitmap(SKIN2_TOOLBAR);
  if (!bar.isNull()) {
    // QRect's right and bottom are the last pixels inside, so adding 1 gives the edges just past
    // them: a bar 200 wide at 0 passes 200, not 199.
    StretchDrawBitmap(p, bar, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    return;
  }
  const QColor a = e->GetSkinColor(SKIN2_TOOLBARSTARTCOLOR), b = e->GetSkinColor(SKIN2_TOOLBARENDCOLOR);
  if (a != b)
    GradientFillVertical(p, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}, a, b);
  else
    p.fillRect(r, a);
}

bool TskSkinToolBar::BeforeMessage(QEvent* event) { return event->type() != QEvent::Paint; }

void TskSkinToolBar::Paint() {
  QPainter p(Control());
  CustomDraw(p, ControlRect());
}

// ---- track bars ----

void TskSkinTrackBar::ActiveChanged(bool on) {
  TskSkinControlVCL::ActiveChanged(on);
  // Dropping the image first leaves it null when skinning goes off or the control is no slider,
  // and Paint then draws nothing.
  TrackImage = QImage();
  auto* slider = qobject_cast<QSlider*>(Control());
  if (!on || !slider) return;
  TrackImage = Engine()->GetSkinBitmap(SKIN2_TRACKBAR);
  if (slider->orientation() == Qt::Vertical) TrackImage = RotateBitmapCounterClockwise(TrackImage);
}

void TskSkinTrackBar::Teardown() {
  TskSkinControlVCL::Teardown();
  TrackImage = QImage();
}

bool TskSkinTrackBar::BeforeMessage(QEvent* event) { return event->type() != QEvent::Paint; }

void TskSkinTrackBar::Paint() {
  auto* slider = qobject_cast<QSlider*>(Control());
  auto* style = qobject_cast<SkinStyle*>(Engine()->Style());
  if (!slider || !style || TrackImage.isNull()) return;
  QStyleOptionSlider opt;
  opt.initFrom(slider);
  opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  if (slider->tickPosition() != QSlider::NoTicks) opt.subControls |= QStyle::SC_SliderTickmarks;
  opt.orientation = slider->orientation();
  opt.maximum = slider->maximum();
  opt.minimum = slider->minimum();
  opt.tickPosition = slider->tickPosition();
  opt.tickInterval = slider->tickInterval();
  // A vertical slider normally has its minimum at the bottom, which Qt styles call upside down. So
  // without inverted appearance a vertical slider gets true and a horizontal one false.
  opt.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                           : !slider->invertedAppearance();
  opt.direction = Qt::LeftToRight;
  opt.sliderPosition = slider->sliderPosition();
  opt.sliderValue = slider->value();
  opt.singleStep = slider->singleStep();
  opt.pageStep = slider->pageStep();
  if (slider->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  QImage work(slider->size(), QImage::Format_ARGB32_Premultiplied);
  {
    // The inner block ends this painter before the finished image is copied to the control.
    QPainter p(&work);
    style->DrawTrackBar(p, opt, slider, TrackImage);
  }
  DrawBitmapAt(work, QPoint(0, 0));
}

// ---- list views ----

void TskSkinListView::Setup() {
  TskSkinScrollWinControl::Setup();
  auto* tree = qobject_cast<QTreeView*>(Control());
  if (!tree || !tree->header()) return;
  Header = tree->header();
  // A header view receives its paint events on its viewport, so the filter must sit there and not
  // on the header itself.
  Header->viewport()->installEventFilter(this);
}

void TskSkinListView::Teardown() {
  if (Header) Header->viewport()->removeEventFilter(this);
  TskSkinScrollWinControl::Teardown();
}

bool TskSkinListView::eventFilter(QObject* watched, QEvent* event) {
  if (Header && watched == Header->viewport()) return HeaderWndProc(event);
  return TskSkinScrollWinControl::eventFilter(watched, event);
}

bool TskSkinListView::HeaderWndProc(QEvent* event) {
  // False lets the header paint itself; true from the filter keeps its own paint from running over
  // ours.
  if (event->type() != QEvent::Paint || !Engine()->IsSkinning() || Released || Exempt()) return false;
  PaintHeader();
  return true;
}

void TskSkinListView::PaintHeader() {
  QHeaderView* h = Header;
  QWidget* target = h->viewport();
  const TskSkinEngine* e = Engine();
  const QColor form = e->GetFormColor(), border = e->GetSkinColor(SKIN2_CONTROLBORDERCOLOR);
  QPainter p(target);
  QFont font;
  UseSystemMenuFont(font);
  p.setFont(font);
  const QFontMetrics m(font);
  QAbstractItemModel* model = h->model();
  int previousRight = 1, lastRight = 0;
  for (int visual = 0; visual < h->count(); ++visual) {
    // Sections can be moved by the user, so the visual position must be turned into the logical
    // index that the model and the size calls expect.
    const int logical = h->logicalIndex(visual);
    if (h->isSectionHidden(logical)) continue;
    const QRect R(h->sectionViewportPosition(logical), 0, h->sectionSize(logical), target->height());
    p.fillRect(R, form);
    const QString caption = model ? model->headerData(logical, h->orientation()).toString() : QString();
    const QIcon icon = model ? model->headerData(logical, h->orientation(), Qt::DecorationRole).value<QIcon>() : QIcon();
    // A model that gives no alignment yields 0, which falls through to the left branch below.
    const Qt::Alignment align = model ? Qt::Alignment(model->headerData(logical, h->orientation(), Qt::TextAlignmentRole).toInt())
                                      : Qt::Alignment();
    // In a column 100 wide at 0, a caption of 40 without icon has w = 94: right-aligned it starts
    // at 94 - 40 - 2 = 52, centred at 26. A caption of 120 would start at a negative offset, so it
    // falls back to 4 and is shortened with an ellipsis.
    const int w = R.width() - 6, tw = m.horizontalAdvance(caption);
    const int iw = icon.isNull() ? 0 : 16;
    int x;
    if (align & Qt::AlignRight) {
      x = R.left() + std::max(w - tw - iw - 2, 4);
    } else if (align & Qt::AlignHCenter) {
      const int v = (w - tw - iw - 2) / 2;
      x = R.left() + (v <= 3 ? 4 : v);
    } else {
      x = R.left() + 4;
    }
    if (!icon.isNull()) {
      p.drawPixmap(x, (R.height() - 16) / 2, icon.pixmap(16, 16));
      x += iw + 2;
    }
    p.setPen(e->GetSkinColor(SKIN2_CONTROLFONTCOLOR));
    p.drawText(QRect(x, R.top(), R.right() + 1 - 2 - x, R.height()), Qt::AlignVCenter | Qt::TextSingleLine,
               FitTextWithEllipsis(m, caption, R.right() + 1 - x - 2));
    p.setPen(border);
    // A zero-width column at 100 ends at 100 like its neighbour, so a second line at 98 joins the
    // one at 99.
    const int right = R.left() + R.width();  // exclusive
    // A column of no width shows as a double line.
    if (right == previousRight) p.drawLine(right - 2, R.top(), right - 2, R.bottom());
    p.drawLine(right - 1, R.top(), right - 1, R.bottom());
    previousRight = right;
    lastRight = std::max(lastRight, right);
  }
  // The space after the last column gets the form colour, and the bottom border below stops where
  // the columns do.
  if (lastRight < target->width()) p.fillRect(QRect(lastRight, 0, target->width() - lastRight, target->height()), form);
  p.setPen(border);
  p.drawLine(0, target->height() - 1, lastRight - 1, target->height() - 1);
}

}  // namespace skin
