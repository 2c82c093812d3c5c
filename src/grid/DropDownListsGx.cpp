/*
 * Places drop-down windows beside a control and supplies the list boxes shown in them, with a
 * corner grip for resizing. Placement yields the geometry plus the sides the window opens and
 * grows to, and those sides turn the grip to the corner away from the control. Dragging the grip
 * goes through the list's SetBounds, which rounds to whole rows, and then reports back to the
 * list. The MRU list hides the built-in scroll bars and keeps a bar of its own in step, leaving
 * room for the grip.
 */
#include "grid/DropDownListsGx.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace grid {

// Below is preferred; above is taken when the height does not fit below and either fits above or
// has more room there. In an area from 0 to 1000, a control at 900 of height 20 with a drop-down
// of 200 would end at 1120, so it opens above with its top at 700. Edges are top plus height,
// because QRect::bottom() is one less.
TDropDownPlacementGx PlaceDropDownAtRect(const QRect& r, QSize size, int alignment, const QRect& a) {
  TDropDownPlacementGx out;
  int h = size.height(), w = size.width();
  const int bottom = r.top() + r.height(), aBottom = a.top() + a.height();
  const bool fitsBelow = bottom + h <= aBottom;
  const bool fitsAbove = r.top() - h >= a.top();
  const bool above = !fitsBelow && (fitsAbove || r.top() - a.top() > aBottom - bottom);
  int top;
  if (above) {
    // When the height fits on neither side, it is cut to the room on the roomier one.
    if (!fitsAbove) h = r.top() - a.top();
    top = r.top() - h;
    out.OpenSide = 2;
  } else {
    if (!fitsBelow) h = aBottom - bottom;
    top = bottom;
    out.OpenSide = 3;
  }
  int left = r.left();
  // Alignment 1 lines up the right edges, 2 centres, and other values line up the left edges. For
  // a control at 100 of width 50 and a drop-down of width 80, left becomes 70, 85 or 100.
  if (alignment == 1) left -= w - r.width();
  else if (alignment == 2) left -= (w - r.width()) / 2;
  if (w > a.width()) w = a.width();
  const int aRight = a.left() + a.width();
  // A window pushed against the right edge can grow only to the left (0), and one pushed against
  // the left edge to the right (1).
  if (left + w > aRight) {
    left = aRight - w;
    out.GrowSide = 0;
  } else if (left < a.left()) {
    left = a.left();
    out.GrowSide = 1;
  } else {
    out.GrowSide = alignment == 1 ? 0 : 1;
  }
  out.TopLeft = QPoint(left, top);
  out.Size = QSize(w, h);
  return out;
}

void PlaceDropDownAtScreenRect(const QRect& r, QWidget* dropDown, int alignment) {
  QScreen* screen = QGuiApplication::screenAt(r.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  // With no screen at all, a very large area stands in, so that placement is practically
  // unlimited.
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
  const TDropDownPlacementGx p = PlaceDropDownAtRect(r, dropDown->size(), alignment, work);
  dropDown->setGeometry(QRect(p.TopLeft, p.Size));
  if (auto* list = qobject_cast<TPopupListboxGx*>(dropDown)) {
    // The open side settles whether the grip sits at the top or bottom, the grow side whether it
    // sits left or right.
    list->DropDownSide(p.OpenSide);
    list->DropDownSide(p.GrowSide);
  }
}

void PlaceDropDownAtControl(QWidget* control, QWidget* dropDown, int alignment) {
  PlaceDropDownAtScreenRect(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()), dropDown, alignment);
}

// ---- size grip ----

namespace {

int ScrollBarExtent(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w); }

bool OnRight(int position) { return position == TSizeGripGx::TopRight || position == TSizeGripGx::BottomRight; }
bool AtBottom(int position) { return position == TSizeGripGx::BottomRight || position == TSizeGripGx::BottomLeft; }

QRect WorkAreaAt(const QPoint& p) {
  QScreen* screen = QGuiApplication::screenAt(p);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
}

}  // namespace

TSizeGripGx::TSizeGripGx(QWidget* parent) : QWidget(parent) {
  const int side = ScrollBarExtent(this);
  resize(side, side);
  setAutoFillBackground(false);
  // The filter lets the grip return to its corner when the parent is resized or shown.
  if (parent) parent->installEventFilter(this);
  Reshape();
}

void TSizeGripGx::SetPosition(int position) {
  position = std::clamp(position, 0, 3);
  if (position == position_) return;
  position_ = position;
  Reshape();
}

void TSizeGripGx::SetTriangular(bool on) {
  if (on == triangular_) return;
  triangular_ = on;
  Reshape();
}

// Moves the grip to the given side, 0 left, 1 right, 2 top, 3 bottom, and keeps its place on the
// other axis. From BottomRight, side 2 gives TopRight and then side 0 gives TopLeft; a grip
// already on that side stays.
void TSizeGripGx::FlipPosition(int side) {
  int p = position_;
  switch (side) {
    case 0: p = p == TopRight ? TopLeft : p == BottomRight ? BottomLeft : p; break;
    case 1: p = p == TopLeft ? TopRight : p == BottomLeft ? BottomRight : p; break;
    case 2: p = p == BottomRight ? TopRight : p == BottomLeft ? TopLeft : p; break;
    case 3: p = p == TopRight ? BottomRight : p == TopLeft ? BottomLeft : p; break;
    default: break;
  }
  SetPosition(p);
}

void TSizeGripGx::Reshape() {
  setCursor(position_ == TopLeft || position_ == BottomRight ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
  const int w = width(), h = height();
  // The mask keeps just the half of the square that lies in the grip's corner, so the parent stays
  // visible and clickable in the other half.
  if (triangular_) {
    QPolygon tri;
    switch (position_) {
      case TopLeft: tri << QPoint(0, 0) << QPoint(w, 0) << QPoint(0, h); break;
      case TopRight: tri << QPoint(0, 0) << QPoint(w, 0) << QPoint(w, h); break;
      case BottomLeft: tri << QPoint(0, 0) << QPoint(w, h) << QPoint(0, h); break;
      default: tri << QPoint(w, 0) << QPoint(w, h) << QPoint(0, h); break;
    }
    setMask(QRegion(tri));
  } else {
    clearMask();
  }
  MoveToCorner();
  update();
}

void TSizeGripGx::MoveToCorner() {
  QWidget* p = parentWidget();
  if (!p) return;
  const QRect c = p->contentsRect();
  // QRect::right() is the last pixel inside, hence the + 1: contents from 1 to 100 and a grip 16
  // wide give x = 85, covering 85 to 100.
  const int x = OnRight(position_) ? c.right() + 1 - width() : c.left();
  const int y = AtBottom(position_) ? c.bottom() + 1 - height() : c.top();
  // moveEvent sends the grip back here after a move from outside; the flag keeps this move from
  // doing the same.
  internalMove_ = true;
  move(x, y);
  internalMove_ = false;
  raise();
}

void TSizeGripGx::ShowGrip(bool show) {
  setVisible(show);
  if (show) MoveToCorner();
}

void TSizeGripGx::SetGripWanted(bool on) {
  // Kept apart from isVisible(), which is false while the parent is hidden, so that the MRU list
  // can leave room for the grip before it is shown.
  wanted_ = on;
  ShowGrip(on);
}

void TSizeGripGx::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height();
  // Stripes parallel to the long side, drawn for the bottom-right corner and mirrored.
  p.translate(OnRight(position_) ? 0 : w, AtBottom(position_) ? 0 : h);
  p.scale(OnRight(position_) ? 1 : -1, AtBottom(position_) ? 1 : -1);
  const QPalette& pal = palette();
  p.fillRect(0, 0, w, h, pal.button());
  // s is where a stripe meets both axes. Going inward from the far corner, the colours repeat
  // every four lines: light, dark, dark, button.
  for (int s = w + h; s >= 0; --s) {
    const int phase = (w + h - s) % 4;
    const QColor c = phase == 0 ? pal.light().color() : phase == 3 ? pal.button().color() : pal.dark().color();
    p.setPen(c);
    p.drawLine(s, 0, 0, s);
  }
}

void TSizeGripGx::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !parentWidget()) return QWidget::mousePressEvent(event);
  dragging_ = true;
  downPos_ = lastPos_ = event->globalPosition().toPoint();
  downGeometry_ = parentWidget()->geometry();
  // A child's geometry is relative to its parent. The drag is reckoned in screen coordinates, so
  // the corner is converted here and back again in mouseMoveEvent.
  if (!parentWidget()->isWindow()) downGeometry_.moveTopLeft(parentWidget()->mapToGlobal(QPoint(0, 0)));
  grabMouse();
  event->accept();
}

void TSizeGripGx::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->globalPosition().toPoint();
  if (!dragging_ || pos == lastPos_) return;
  lastPos_ = pos;
  QWidget* p = parentWidget();
  const QRect a = WorkAreaAt(downPos_);
  const int dx = pos.x() - downPos_.x(), dy = pos.y() - downPos_.y();
  const int minSide = ScrollBarExtent(this);
  // Each step starts from the geometry at the press, not from the last result, so rounding to
  // whole rows does not add up during a drag.
  QRect r = downGeometry_;
  if (OnRight(position_)) {
    int w = downGeometry_.width() + dx;
    // Cuts off what would pass the work area: with left 900, w 200 and a right limit of 1000, w
    // becomes 100.
    w -= std::max(0, downGeometry_.left() + w - (a.left() + a.width()));
    r.setWidth(std::max(minSide, w));
  } else {
    // With the grip on the left, the right edge stays put. From left 200 and width 100, a drag of
    // -20 gives width 120 and left 180.
    const int right = downGeometry_.left() + downGeometry_.width();
    int w = std::min(downGeometry_.width() - dx, right - a.left());
    w = std::max(minSide, w);
    r.setLeft(right - w);
    r.setWidth(w);
  }
  if (AtBottom(position_)) {
    int h = downGeometry_.height() + dy;
    h -= std::max(0, downGeometry_.top() + h - (a.top() + a.height()));
    r.setHeight(std::max(minSide, h));
  } else {
    const int bottom = downGeometry_.top() + downGeometry_.height();
    int h = std::min(downGeometry_.height() - dy, bottom - a.top());
    h = std::max(minSide, h);
    r.setTop(bottom - h);
    r.setHeight(h);
  }
  const QSize before = p->size();
  if (auto* list = qobject_cast<TPopupListboxGx*>(p)) {
    // The list keeps whole rows; a grip at the top keeps the bottom edge in place.
    const int bottom = r.top() + r.height();
    list->SetBounds(r);
    if (!AtBottom(position_)) list->move(list->x(), bottom - list->height());
  } else if (p->isWindow()) {
    p->setGeometry(r);
  } else {
    p->setGeometry(QRect(p->parentWidget()->mapFromGlobal(r.topLeft()), r.size()));
  }
  // Rounding to whole rows can leave the size as it was; then nothing is reported.
  if (p->size() != before) {
    if (OnParentResized) OnParentResized(this);
    MoveToCorner();
  }
}

void TSizeGripGx::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) releaseMouse();
  dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

void TSizeGripGx::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Only the grip places itself.
  if (!internalMove_) MoveToCorner();
}

bool TSizeGripGx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) MoveToCorner();
  // The grip just watches: returning false leaves the event to the parent.
  return false;
}

// ---- list box ----

namespace {

// Rows of one fixed height; an image column at the left when the list has images.
class PopupRowDelegate : public QStyledItemDelegate {
 public:
  explicit PopupRowDelegate(TPopupListboxGx* list) : QStyledItemDelegate(list), list_(list) {}
  // As wide as paint draws the row: the text after its margin, or after the image. A wider hint
  // would scroll a list sized to its widest text sideways.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const std::vector<QPixmap>* images = list_->ImageList();
    // The same offsets as in paint: an image 16 wide puts the text at 21, and without images it
    // starts at 2.
    const int lead = images && !images->empty() ? images->front().width() + 5 : 2;
    return QSize(lead + list_->fontMetrics().horizontalAdvance(list_->RowText(index.row())) + 2, list_->ItemHeight());
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = list_->palette();
    p->save();
    QRect r = option.rect;
    p->fillRect(r, selected ? pal.highlight() : pal.base());
    if (const std::vector<QPixmap>* images = list_->ImageList(); images && !images->empty()) {
      const int imageWidth = images->front().width();
      const QRect cell(r.left(), r.top(), imageWidth + 4, r.height());
      const int i = list_->ImageIndexOf(index.row());
      // The index may come from a handler, so one outside the image list leaves the image column
      // blank.
      if (i >= 0 && i < static_cast<int>(images->size())) {
        const QPixmap& pm = (*images)[static_cast<std::size_t>(i)];
        p->drawPixmap(cell.left() + (cell.width() - pm.width()) / 2, cell.top() + (cell.height() - pm.height()) / 2,
                      pm);
      }
      r.setLeft(r.left() + imageWidth + 5);
      if (selected) p->fillRect(QRect(cell.topLeft(), QSize(cell.width(), r.height())), pal.base());
    } else {
      r.setLeft(r.left() + 2);
    }
    p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    p->setClipRect(r);
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, list_->RowText(index.row()));
    p->restore();
  }

 private:
  TPopupListboxGx* list_;
};

}  // namespace

TPopupListboxGx::TPopupListboxGx(QWidget* owner) : QListWidget(nullptr) {
  setWindowFlags(kDropDownWindowFlags);
  // Together with NoFocus below, this leaves activation and keyboard focus where they were when
  // the list opens.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setFrameShape(QFrame::Box);
  setUniformItemSizes(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setItemDelegate(new PopupRowDelegate(this));
  const int side = ScrollBarExtent(this);
  setMinimumSize(side, side);
  // The flags are passed again because setParent without them would turn the window into an
  // ordinary child widget.
  setParent(owner, windowFlags());
  grip_ = new TSizeGripGx(this);
  grip_->hide();
  grip_->OnParentResized = [this](QObject*) { GripDragged(); };
}

int TPopupListboxGx::FontTextHeight() const { return fontMetrics().height(); }

// The delegate's size hint and the sizing methods share this height; if they differed, the list
// would no longer show whole rows.
int TPopupListboxGx::ItemHeight() const { return FontTextHeight() + 2; }

int TPopupListboxGx::BorderSize() const { return 2 * frameWidth(); }

void TPopupListboxGx::SizeToRows(int n) {
  rows_ = std::max(1, n);
  resize(width(), rows_ * ItemHeight() + BorderSize());
}

void TPopupListboxGx::SetBounds(const QRect& r) {
  // Rounds the height down to whole rows, at least one: with rows of 18 and a border of 2, a
  // height of 140 holds 138 / 18 = 7 rows and becomes 128. The top left corner is kept, so a drag
  // at the top must move the list afterwards.
  rows_ = std::max(1, (r.height() - BorderSize()) / ItemHeight());
  setGeometry(QRect(r.topLeft(), QSize(r.width(), BorderSize() + rows_ * ItemHeight())));
}

// Selects the first row from the top that begins with the typed text, letter case ignored. "b" and
// "e" typed within two seconds look for "be"; after a longer pause "e" starts a new search. A
// character without a match stays in the string.
void TPopupListboxGx::TypeAhead(QChar ch) {
  if (!lastKey_.isValid() || lastKey_.elapsed() > 2000) search_.clear();
  lastKey_.restart();
  if (search_.size() < 32) search_ += ch;
  for (int i = 0; i < count(); ++i) {
    if (RowText(i).startsWith(search_, Qt::CaseInsensitive)) {
      setCurrentRow(i);
      return;
    }
  }
}

void TPopupListboxGx::AssignImageList(const std::vector<QPixmap>* images) {
  // Keeps just the pointer, so the images must outlive their use by the list.
  images_ = images;
  viewport()->update();
}

int TPopupListboxGx::ImageIndexOf(int item) const {
  // Without a handler a row shows the image of its own number.
  int index = item;
  // A copy runs: the handler may replace the callback meanwhile.
  if (const TListGetImageIndexEventGx onGet = OnGetImageIndex)
    onGet(parent() ? parent() : const_cast<TPopupListboxGx*>(this), item, index);
  return index;
}

void TPopupListboxGx::AssignExtraItems(const QStringList* items) {
  // The strings stay the caller's and must outlive their use here. One row is made per string, so
  // a change in their number calls for another assignment. Null goes back to the texts of the rows
  // themselves.
  extraItems_ = items;
  if (!items) return;
  // Placeholders: the delegate reads each row's text from the assigned list.
  clear();
  for (qsizetype i = 0; i < items->size(); ++i) addItem(QString());
}

QString TPopupListboxGx::RowText(int i) const {
  if (const QStringList* extra = ExtraItems()) return i >= 0 && i < extra->size() ? extra->at(i) : QString();
  const QListWidgetItem* it = item(i);
  return it ? it->text() : QString();
}

void TPopupListboxGx::ShowGrip(bool on) { grip_->SetGripWanted(on); }

void TPopupListboxGx::DropDownSide(int side) { grip_->FlipPosition(side); }

void TPopupListboxGx::GripDragged() {
  // Set before the callback, so a handler already finds the list marked as resized by the user.
  GripResized = true;
  if (OnResized) OnResized(this);
}

void TPopupListboxGx::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Escape) {
    ClearSearch();
    return QListWidget::keyPressEvent(e);
  }
  const QString t = e->text();
  // Combinations with Ctrl or Alt go to the base class and do not enter the search.
  if (t.size() == 1 && t.at(0).unicode() >= 32 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    TypeAhead(t.at(0));
    return;
  }
  QListWidget::keyPressEvent(e);
}

void TPopupListboxGx::mouseMoveEvent(QMouseEvent* e) {
  // The row under the pointer becomes current while no button is held, which relies on the mouse
  // tracking set in the constructor.
  if (e->buttons() == Qt::NoButton) {
    if (QListWidgetItem* it = itemAt(e->position().toPoint())) setCurrentItem(it);
  }
  QListWidget::mouseMoveEvent(e);
}

void TPopupListboxGx::mouseReleaseEvent(QMouseEvent* e) {
  // The base class goes first, so the row is settled before OnCloseUp runs. The handler gets true
  // for a release inside the viewport and false for one outside.
  QListWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  // A copy runs: closing may rewire or free the list's handler while it runs.
  if (const TCloseUpEventGx closeUp = OnCloseUp) closeUp(this, viewport()->rect().contains(e->position().toPoint()));
}

void TPopupListboxGx::wheelEvent(QWheelEvent* e) {
  // One row per notch.
  const int notches = e->angleDelta().y() / 120;
  // Turning the wheel up gives a positive delta but must lower the position, hence the minus.
  // Scrolling is per item, so one unit is one row; a delta below 120 scrolls nothing, yet the
  // event is still accepted.
  if (notches != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - notches);
  e->accept();
}

void TPopupListboxGx::resizeEvent(QResizeEvent* e) {
  QListWidget::resizeEvent(e);
  grip_->MoveToCorner();
}

// ---- MRU list box ----

TMRUListboxGx::TMRUListboxGx(QWidget* owner) : TPopupListboxGx(owner) {
  // The built-in vertical bar is hidden but still holds the list's position and range, which bar_
  // mirrors.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSortingEnabled(true);
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->setFocusPolicy(Qt::NoFocus);
  bar_->hide();
  // The bar scrolls the list; the list's own moves move the bar.
  connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!lock_) verticalScrollBar()->setValue(v);
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ArrangeScrollBar(); });
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { ArrangeScrollBar(); });
  Grip()->SetTriangular(true);
}

void TMRUListboxGx::SetTexts(const QStringList& texts) {
  clear();
  addItems(texts);
  // No row is current at the start, so nothing counts as picked until the user moves.
  setCurrentRow(-1);
  ArrangeScrollBar();
}

void TMRUListboxGx::ArrangeScrollBar() {
  const QRect c = contentsRect();
  const int barWidth = ScrollBarExtent(this);
  const int visibleRows = std::max(1, (c.height()) / ItemHeight());
  const bool needed = count() > 0 && count() > visibleRows;
  TSizeGripGx* grip = Grip();
  const bool gripShown = grip->GripWanted();
  // The grip and the bar share the right edge, so a grip there takes its height from the top or
  // bottom of the bar; a grip on the left costs nothing.
  int top = c.top(), height = c.height();
  if (gripShown && grip->Position() == TSizeGripGx::TopRight) {
    top += grip->height();
    height -= grip->height();
  } else if (gripShown && grip->Position() == TSizeGripGx::BottomRight) {
    height -= grip->height();
  }
  // Setting the range or value makes bar_ signal a change; the lock keeps those signals from
  // scrolling the list.
  lock_ = true;
  if (needed) {
    setViewportMargins(0, 0, barWidth, 0);
    bar_->setGeometry(c.right() + 1 - barWidth, top, barWidth, std::max(0, height));
    // Counted in rows, as the list scrolls per item: 20 rows with 8 visible give a range of 0 to
    // 12.
    bar_->setRange(0, count() - visibleRows);
    bar_->setPageStep(visibleRows);
    bar_->setValue(verticalScrollBar()->value());
    bar_->show();
    // A square grip fills the corner beside the bar.
    grip->SetTriangular(!OnRight(grip->Position()));
  } else {
    setViewportMargins(0, 0, 0, 0);
    bar_->hide();
    grip->SetTriangular(true);
  }
  lock_ = false;
  grip->raise();
}

void TMRUListboxGx::DropDownSide(int side) {
  TPopupListboxGx::DropDownSide(side);
  // The turned grip may now take the other end of the bar, or free it, so the bar is laid out
  // again.
  ArrangeScrollBar();
}

void TMRUListboxGx::resizeEvent(QResizeEvent* e) {
  TPopupListboxGx::resizeEvent(e);
  ArrangeScrollBar();
}

void TMRUListboxGx::wheelEvent(QWheelEvent* e) {
  TPopupListboxGx::wheelEvent(e);
  ArrangeScrollBar();
}

void TMRUListboxGx::showEvent(QShowEvent* e) {
  TPopupListboxGx::showEvent(e);
  ArrangeScrollBar();
}

}  // namespace grid
