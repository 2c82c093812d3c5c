/*
 * Keeps tool bars in rows inside docks and lets the user drag them along a dock, into another row,
 * out into a small window and back. The drag box feeds the mouse to DragStart, DragMove and
 * DragEnd; MoveTo resolves collisions and turns to FloatAtCursor when the bar is pulled out; the
 * float window then follows the mouse and asks DockAtPoint for a dock. A bar's parent tells where
 * it is: a dock, or the client of its float window. Bar and window point at each other, so
 * whichever goes first clears the other's pointer. A change of place or visibility inside a dock
 * has to end in ArrangeToolbars, which closes empty rows and sets the dock's thickness.
 */
#include "report/controls/RpDock.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/base/UserSettings.h"
#include "report/DesignerSeam.h"

namespace report {

using platform::ui::alBottom;
using platform::ui::alLeft;
using platform::ui::alNone;
using platform::ui::alRight;
using platform::ui::alTop;
using platform::ui::Realign;
using platform::ui::TAlign;

namespace {

QColor Face() { return QGuiApplication::palette().color(QPalette::Button); }
QColor Highlight() { return QGuiApplication::palette().color(QPalette::Light); }
QColor Shadow() { return QGuiApplication::palette().color(QPalette::Dark); }

void RaisedFrame(QPainter& p, const QRect& r) {
  p.setPen(Highlight());
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(Shadow());
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

TAlign AlignOf(QWidget* w) {
  platform::ui::TControl* c = platform::ui::AsControl(w);
  return c ? c->Align() : alNone;
}

// The drag box does not count here: PlaceDragBox gives it its alignment.
bool IsToolChild(QObject* o) {
  return qobject_cast<TrpTBButton*>(o) || qobject_cast<TrpTBSeparator*>(o) || qobject_cast<TrpTBPanel*>(o);
}

// Saving and restoring both go through this key, so two bars with the same name would share one
// saved place.
platform::UserSettings ToolbarStore(const QString& name) {
  return platform::UserSettings(DesignerSettingsKey() + "/ToolBar/" + name);
}

}  // namespace

// Only a bar in a vertical dock stacks its children from the top. A floating bar, a parent that is
// no tool bar and a null parent all give alLeft.
TAlign ChildAlignFor(QWidget* parent) {
  auto* toolbar = qobject_cast<TrpToolBar*>(parent);
  TrpDock* dock = toolbar ? toolbar->Dock() : nullptr;
  if (dock && !dock->Horizontal()) return alTop;
  return alLeft;
}

// ---- TrpDock ----

TrpDock::TrpDock(QWidget* parent, TAlign align) : TPanel(parent) {
  SetBevelOuter(platform::ui::bvNone);
  // The alignment has to be set before Horizontal() is asked, since that reads it. The dock starts
  // one pixel thick, the same size ArrangeToolbars gives an empty dock.
  SetAlign(align);
  if (Horizontal()) resize(width(), 1);
  else resize(1, height());
}

// alNone counts as horizontal, so a dock without an alignment also lays its bars out in rows from
// the top.
bool TrpDock::Horizontal() const { return Align() == alTop || Align() == alBottom || Align() == alNone; }

int TrpDock::Thickness() const { return Horizontal() ? height() : width(); }

int TrpDock::Length() const { return Horizontal() ? width() : height(); }

QList<TrpToolBar*> TrpDock::Toolbars() const {
  QList<TrpToolBar*> out;
  for (QObject* o : children())
    if (auto* t = qobject_cast<TrpToolBar*>(o)) out << t;
  return out;
}

// Thickness never falls below 1. The parent is realigned afterwards because the controls beside
// the dock have to give up or take over the space.
void TrpDock::SetThickness(int t) {
  t = std::max(1, t);
  if (Horizontal()) resize(width(), t);
  else resize(t, height());
  if (parentWidget()) Realign(parentWidget());
}

// Works in one dimension, across the dock: first it removes rows in which no visible bar lies,
// then it derives the thickness from the rows left and the bars that reach beyond them. With a row
// size of 10 and bars 10 high at 0 and 20 in a top dock 31 thick, row 1 is empty, the second bar
// moves to 10, and the dock becomes 2 * 10 + 1 = 21 thick.
void TrpDock::ArrangeToolbars() {
  const QList<TrpToolBar*> bars = Toolbars();
  if (bars.isEmpty()) {
    SetThickness(1);
    return;
  }
  const bool h = Horizontal();
  const bool far = Align() == alBottom || Align() == alRight;  // the fixed edge is the far side
  auto nearSide = [h](QWidget* w) { return h ? w->y() : w->x(); };
  auto extent = [h](QWidget* w) { return h ? w->height() : w->width(); };
  auto moveAcross = [h](QWidget* w, int by) { h ? w->move(w->x(), w->y() + by) : w->move(w->x() + by, w->y()); };
  int thickness = Thickness();
  int rows = thickness / rowSize_;
  // k moves on only past a used row. After an empty one is closed the same k is tested again,
  // because the next row has just moved into its place; the loop still ends, as rows shrinks
  // instead.
  for (int k = 0; k < rows;) {
    const int line = far ? thickness - k * rowSize_ : k * rowSize_;
    bool used = false;
    for (TrpToolBar* t : bars) {
      // A hidden bar does not hold a row open, yet the loops that move bars shift it along with
      // the others.
      if (!t->IsVisible() && !t->isVisibleTo(this)) continue;
      const int a = nearSide(t), b = a + extent(t);
      const bool on = far ? (b == line || (a < line && line < b)) : (a == line || (a < line && line < b));
      if (on && t->isVisibleTo(this)) used = true;
    }
    if (used) {
      ++k;
      continue;
    }
    // An empty row closes: the rows beyond it come one row nearer the fixed edge.
    for (TrpToolBar* t : bars) {
      if (!far && nearSide(t) > line) moveAcross(t, -rowSize_);
      // In a bottom or right dock the bars already counted, on the fixed side of the gap, move
      // back by a row and thickness shrinks by the same amount. Their distance from the fixed edge
      // stays the same, so the lines of the rows counted so far remain valid.
      if (far && nearSide(t) + extent(t) > line) moveAcross(t, -rowSize_);
    }
    if (far) thickness -= rowSize_;
    --rows;
  }
  int t = rows * rowSize_ + 1;
  if (!far) {
    for (TrpToolBar* bar : bars)
      if (nearSide(bar) + extent(bar) > t) {
        t = nearSide(bar) + extent(bar) + 1;
        break;
      }
  } else {
    int shift = 0;
    for (TrpToolBar* bar : bars)
      if (nearSide(bar) < 0) {
        shift = 1 - nearSide(bar);
        break;
      }
    if (shift) {
      for (TrpToolBar* bar : bars) moveAcross(bar, shift);
      t += shift;
    }
    // In a bottom or right dock the rows count from the far side: move them to the new size.
    const int delta = t - thickness;
    for (TrpToolBar* bar : bars) moveAcross(bar, delta);
    for (TrpToolBar* bar : bars) t = std::max(t, nearSide(bar) + extent(bar));
  }
  SetThickness(t);
}

void TrpDock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Face());
}

// ---- TrpDragBox ----

TrpDragBox::TrpDragBox(TrpToolBar* toolbar) : TCustomControl(toolbar), toolbar_(toolbar) {
  resize(11, 11);
  setCursor(Qt::SizeAllCursor);
}

void TrpDragBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Face());
  TrpDock* dock = toolbar_->Dock();
  if (!dock || dock->Horizontal()) {
    RaisedFrame(p, QRect(2, 0, 3, height() - 1));
    RaisedFrame(p, QRect(5, 0, 3, height() - 1));
  } else {
    RaisedFrame(p, QRect(0, 2, width() - 1, 3));
    RaisedFrame(p, QRect(0, 5, width() - 1, 3));
  }
}

void TrpDragBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) toolbar_->DragStart(event->globalPosition().toPoint());
}

void TrpDragBox::mouseMoveEvent(QMouseEvent* event) {
  if (toolbar_->Dragging()) toolbar_->DragMove(event->globalPosition().toPoint());
}

void TrpDragBox::mouseReleaseEvent(QMouseEvent*) { toolbar_->DragEnd(); }

// ---- TrpFloatWindow ----

TrpFloatWindow::TrpFloatWindow(TrpToolBar* toolbar, QWidget* owner) : TForm(owner), toolbar_(toolbar) {
  SetBorderStyle(platform::ui::bsToolWindow);
  SetShowHint(true);
  // A small tool window above its owner.
  setWindowFlag(Qt::Tool, true);
  // The two-argument setParent is needed because the plain one resets the window flags. DragMoveTo
  // later finds the form to search for docks through this parent; with no parent the window cannot
  // dock.
  if (owner) setParent(owner->window(), windowFlags() | Qt::Tool);
}

TrpFloatWindow::~TrpFloatWindow() {
  // The rubber band has no parent, so nothing else would delete it.
  if (frame_) frame_->deleteLater();
  if (toolbar_ && toolbar_->floatWindow_ == this) toolbar_->floatWindow_ = nullptr;
}

void TrpFloatWindow::BeginDrag() {
  // The drag began with a press on another widget, so the window must grab the mouse to receive
  // the moves and the release; the current cursor position then stands in for the press.
  grabMouse();
  DragPress(QCursor::pos());
}

void TrpFloatWindow::DrawDragFrame(const QRect& r) {
  if (!frame_) frame_ = new QRubberBand(QRubberBand::Rectangle);
  frame_->setGeometry(r);
  frame_->show();
}

void TrpFloatWindow::DragPress(QPoint cursor) {
  // Keeps the cursor's offset within the frame. With the window at (100, 50) and the press at
  // (110, 55) the offset is (10, 5), so a cursor at (210, 85) puts the outline at (200, 80). The
  // window itself stays put until the release.
  grab_ = cursor - frameGeometry().topLeft();
  dragRect_ = QRect(frameGeometry().topLeft(), frameGeometry().size());
  DrawDragFrame(dragRect_);
  dragging_ = true;
}

void TrpFloatWindow::DragMoveTo(QPoint cursor) {
  if (!dragging_) return;
  if (frame_) frame_->hide();
  dragRect_.moveTopLeft(cursor - grab_);
  QWidget* form = parentWidget() ? parentWidget()->window() : nullptr;
  if (form && toolbar_ && toolbar_->DockAtPoint(form, form->mapFromGlobal(cursor))) {
    // By now PlaceInDock has cleared toolbar_ and scheduled this window for deletion, and the bar
    // has grabbed the mouse to carry on the drag. Clearing dragging_ turns any late move or
    // release here into a no-op.
    dragging_ = false;
    releaseMouse();
    return;  // the window is gone with the floating
  }
  DrawDragFrame(dragRect_);
}

void TrpFloatWindow::DragRelease(QPoint) {
  if (!dragging_) return;
  if (frame_) frame_->hide();
  releaseMouse();
  // move() takes the position of the frame, as frameGeometry() gave it, so the window lands
  // exactly on the outline last shown.
  move(dragRect_.topLeft());
  show();
  dragging_ = false;
}

void TrpFloatWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DragPress(event->globalPosition().toPoint());
}

void TrpFloatWindow::mouseMoveEvent(QMouseEvent* event) { DragMoveTo(event->globalPosition().toPoint()); }

void TrpFloatWindow::mouseReleaseEvent(QMouseEvent* event) { DragRelease(event->globalPosition().toPoint()); }

// ---- TrpToolBar ----

TrpToolBar::TrpToolBar(QWidget* parent) : TPanel(parent) {
  SetBevelOuter(platform::ui::bvNone);
  setContentsMargins(1, 1, 1, 1);  // the client is the bounds less one pixel each side
  resize(width(), 26);
  dragBox_ = new TrpDragBox(this);
  dragBox_->SetAlign(ChildAlignFor(this));
  PlaceDragBox();
}

TrpToolBar::~TrpToolBar() {
  // Keeps resizeEvent from placing the drag box and realigning children while the bar is being
  // torn down.
  destroying_ = true;
  if (floatWindow_) {
    TrpFloatWindow* w = floatWindow_;
    floatWindow_ = nullptr;
    // The bar leaves the window before the window is deleted, and the window forgets the bar, so
    // neither destructor touches the other object.
    setParent(nullptr);
    w->toolbar_ = nullptr;
    w->deleteLater();
  }
}

TrpDock* TrpToolBar::Dock() const { return qobject_cast<TrpDock*>(parentWidget()); }

// For a docked bar isVisibleTo ignores hidden ancestors, so a bar counts as visible even while its
// form has not been shown yet.
bool TrpToolBar::IsVisible() const { return floating_ && floatWindow_ ? floatWindow_->isVisible() : isVisibleTo(parentWidget()); }

void TrpToolBar::SetIsVisible(bool on) {
  if (floating_ && floatWindow_) floatWindow_->setVisible(on);
  else setVisible(on);
  if (TrpDock* dock = Dock()) dock->ArrangeToolbars();
}

void TrpToolBar::childEvent(QChildEvent* event) {
  TPanel::childEvent(event);
  // ChildAdded arrives while a newly created child is still in its base class constructor, when
  // the casts in IsToolChild fail; ChildPolished comes once it is complete. ChildAdded does serve
  // a finished control that is moved here from another parent.
  if (event->type() == QEvent::ChildPolished || event->type() == QEvent::ChildAdded) {
    QObject* child = event->child();
    if (IsToolChild(child))
      if (auto* c = platform::ui::AsControl(static_cast<QWidget*>(child))) c->SetAlign(ChildAlignFor(this));
  }
}

void TrpToolBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Face());
  if (!floating_) RaisedFrame(p, rect().adjusted(0, 0, -1, -1));
}

void TrpToolBar::resizeEvent(QResizeEvent* event) {
  TPanel::resizeEvent(event);
  if (!destroying_) PlaceDragBox();
}

void TrpToolBar::PlaceDragBox() {
  TrpDock* dock = Dock();
  dragBox_->SetAlign(!dock || dock->Horizontal() ? alLeft : alTop);
  dragBox_->setGeometry(0, 0, 11, 11);
  dragBox_->lower();
  Realign(this);
}

// Turns the bar to suit its present place, so floating_ and the parent must be set before the
// call. A 26 x 200 bar put in a horizontal place becomes 200 x 26, and its visible children swap
// top for left and bottom for right, or the reverse. Children already aligned the right way are
// skipped, so a second call changes nothing more.
void TrpToolBar::Rotate() {
  TrpDock* dock = Dock();
  const bool horizontalPlace = floating_ || !dock || dock->Horizontal();
  QList<QWidget*> kids;
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o); w && w != dragBox_ && !w->isWindow()) kids << w;
  if (kids.size() > 100) kids = kids.mid(0, 100);
  // Orders the children along the former direction first, so that they are realigned one by one in
  // the sequence the user saw.
  std::stable_sort(kids.begin(), kids.end(), [&](QWidget* a, QWidget* b) {
    return horizontalPlace ? a->y() < b->y() || (a->y() == b->y() && a->x() < b->x()) : a->x() < b->x() || (a->x() == b->x() && a->y() < b->y());
  });
  if (horizontalPlace) {
    if (height() > width()) resize(height(), width());
    for (QWidget* w : kids) {
      platform::ui::TControl* c = platform::ui::AsControl(w);
      if (!c || w->isHidden() || c->Align() == alLeft || c->Align() == alRight) continue;
      const bool bottom = c->Align() == alBottom;
      // Read before SetAlign, which may move the child. The old offset down the bar becomes the
      // offset along it, which keeps the children in order.
      const int former = w->y();
      c->SetAlign(bottom ? alRight : alLeft);
      w->move(former, w->x());
    }
  } else {
    if (width() > height()) resize(height(), width());
    for (QWidget* w : kids) {
      platform::ui::TControl* c = platform::ui::AsControl(w);
      if (!c || w->isHidden() || c->Align() == alTop || c->Align() == alBottom) continue;
      const bool right = c->Align() == alRight;
      const int former = w->x();
      c->SetAlign(right ? alBottom : alTop);
      w->move(w->x(), former);
    }
  }
  PlaceDragBox();
}

// Rotate has to come first, as the sum below runs along the bar's new direction.
void TrpToolBar::FitButtons() {
  Rotate();
  TrpDock* dock = Dock();
  const bool vertical = !floating_ && dock && !dock->Horizontal();
  // Four pixels of allowance plus each child that is not hidden, the drag box included while
  // docked. A drag box of 11 and two buttons of 23 give 4 + 11 + 46 = 61.
  int length = 4;
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden())
      length += vertical ? w->height() : w->width();
  if (vertical) resize(width(), length);
  else resize(length, height());
  Realign(this);
}

void TrpToolBar::DockTo(TrpDock* dock) {
  if (!dock) return;
  int x = 0, y = 0;
  switch (dock->Align()) {
    case alBottom: y = 1 - height(); break;
    case alLeft: x = dock->width() - 1; break;
    case alRight: x = 1 - width(); break;
    // ArrangeToolbars normally leaves rows * row size + 1, so height - 1 is where the next row
    // begins. In an empty dock, 1 high, it gives 0.
    default: y = dock->height() - 1; break;
  }
  PlaceInDock(dock, x, y);
}

// Takes x and y in the dock's coordinates and works from any state: floating, in another dock or
// already in this one. The bar is hidden while it changes parent, size and position.
void TrpToolBar::PlaceInDock(TrpDock* dock, int x, int y) {
  hide();
  if (floating_ && floatWindow_) {
    TrpFloatWindow* w = floatWindow_;
    w->hide();
    floatWindow_ = nullptr;
    // Taken out of the window first, because Qt deletes a widget's children with it and the bar
    // would go too.
    setParent(nullptr);
    w->toolbar_ = nullptr;
    w->deleteLater();
  }
  TrpDock* old = Dock();
  setParent(dock);
  // Runs after the change of parent, so the old dock no longer counts this bar and can close its
  // row.
  if (old && old != dock) old->ArrangeToolbars();
  floating_ = false;
  dragBox_->show();
  Rotate();
  move(x, y);
  show();
  // Comes after show(), since a hidden bar holds no row.
  dock->ArrangeToolbars();
}

// x and y are screen coordinates. A bar that already has a window only has that window moved;
// otherwise the window is built, owned by the form of the dock being left.
void TrpToolBar::FloatAt(int x, int y) {
  floating_ = true;
  if (floatWindow_) {
    floatWindow_->move(x, y);
    return;
  }
  TrpDock* old = Dock();
  lastDock_ = old;
  hide();
  dragBox_->hide();
  QWidget* ownerForm = old ? old->window() : parentWidget() ? parentWidget()->window() : nullptr;
  auto* w = new TrpFloatWindow(this, ownerForm);
  floatWindow_ = w;
  w->SetCaption(caption_);
  w->move(x, y);
  setParent(w->Client());
  // floating_ is already set, so this lays the bar out horizontally whatever dock it came from;
  // the window size below depends on the result.
  Rotate();
  if (old) old->ArrangeToolbars();
  w->resize(std::max(1, width() - 11), height());
  w->Client()->resize(std::max(1, width() - 11), height());
  move(-11, 0);  // the hidden drag box's room stays outside the window
  show();
  w->show();
}

void TrpToolBar::FloatAtCursor() {
  floating_ = true;
  const QPoint c = QCursor::pos();
  FloatAt(c.x(), c.y());
  if (floatWindow_) floatWindow_->BeginDrag();
}

// Takes a point in the form's coordinates. The first visible dock under it decides: if the bar's
// orientation forbids that dock, the search stops and no other dock is tried.
bool TrpToolBar::DockAtPoint(QWidget* form, QPoint point) {
  for (QObject* o : form->findChildren<TrpDock*>()) {
    auto* dock = static_cast<TrpDock*>(o);
    if (!dock->isVisibleTo(form)) continue;
    const QRect r(dock->mapTo(form, QPoint(0, 0)), dock->size());
    // Both far bounds are inclusive, so an empty dock one pixel thick is still hit at two
    // positions, which makes it easier to find with the cursor.
    if (point.x() < r.left() || point.x() > r.left() + r.width() || point.y() < r.top() || point.y() > r.top() + r.height())
      continue;
    const TrpOrientation allowed = Orientation();
    if ((allowed == toHorzOnly && !dock->Horizontal()) || (allowed == toVertOnly && dock->Horizontal())) return false;
    const QPoint at = point - r.topLeft();
    int x, y;
    // The tool bar's size once placed there (turned for a dock of the other direction).
    const bool turn = dock->Horizontal() ? height() > width() : width() > height();
    // The position is worked out before PlaceInDock turns the bar, so it needs the future size. A
    // 200 x 26 bar over a right dock will be 26 wide, which gives x = 1 - 26 = -25.
    const int tw = turn ? height() : width(), th = turn ? width() : height();
    if (dock->Horizontal()) {
      x = std::clamp(at.x(), 0, std::max(0, dock->width() - tw));
      y = dock->Align() == alBottom ? 1 - th : dock->height() - 1;
    } else {
      y = std::clamp(at.y(), 0, std::max(0, dock->height() - th));
      x = dock->Align() == alRight ? 1 - tw : dock->width() - 1;
    }
    PlaceInDock(dock, x, y);
    // The button is still down, so the bar takes over the mouse from the float window and the same
    // drag goes on inside the dock.
    grabMouse();
    DragStart(form->mapToGlobal(point));
    return true;
  }
  return false;
}

void TrpToolBar::DragStart(QPoint cursor) {
  lastCursor_ = cursor;
  dragging_ = true;
}

void TrpToolBar::DragEnd() {
  if (dragging_ && QWidget::mouseGrabber() == this) releaseMouse();
  dragging_ = false;
}

void TrpToolBar::DragMove(QPoint cursor) {
  if (!dragging_) return;
  // The float window has taken over the drag, so the bar ends its own.
  if (floating_) {
    dragging_ = false;
    return;
  }
  TrpDock* dock = Dock();
  if (!dock) return;
  const int rs = dock->RowSize();
  // Division truncates toward zero: with rows of 26 a dy of 40 becomes 26 and a dy of -20 becomes
  // 0. Only the part used is added to lastCursor_, so the other 14 pixels count toward the next
  // row.
  int dx = cursor.x() - lastCursor_.x(), dy = cursor.y() - lastCursor_.y();
  // Whole rows across the dock, single pixels along it.
  if (dock->Horizontal()) dy = dy / rs * rs;
  else dx = dx / rs * rs;
  if (dx == 0 && dy == 0) return;
  // On a refused move lastCursor_ stays as it is, so the distance keeps growing and a further pull
  // can carry the bar past the obstacle.
  if (MoveTo(x() + dx, y() + dy)) {
    if (dx) lastCursor_.setX(lastCursor_.x() + dx);
    if (dy) lastCursor_.setY(lastCursor_.y() + dy);
  }
}

// Tries to settle the bar at (nx, ny), pushing it off its neighbours and back inside the dock's
// length. Returns false when the bar stays where it was, which DragMove relies on; floating counts
// as success.
bool TrpToolBar::MoveTo(int nx, int ny) {
  if (floating_) return true;
  TrpDock* dock = Dock();
  if (!dock) return false;
  const bool h = dock->Horizontal();
  bool floats = false;
  int round = 0;
  for (; round < 4; ++round) {
    bool changed = false;
    int& along = h ? nx : ny;
    const int len = h ? width() : height();
    // Pulling the bar more than 20 pixels past the start of the dock takes it out; smaller
    // overshoots are set back to 0.
    if (along < -20) {
      floats = true;
      break;
    }
    if (along < 0) along = 0, changed = true;
    // A bar longer than the dock ends at 0 without this counting as a change; otherwise each round
    // would repeat the correction and the move would be refused.
    if (along + len > dock->Length()) along = std::max(0, dock->Length() - len), changed = changed || along != 0;
    for (TrpToolBar* other : dock->Toolbars()) {
      if (other == this || !other->isVisibleTo(dock)) continue;
      const int oa = h ? other->y() : other->x(), ob = oa + (h ? other->height() : other->width());
      const int ma = h ? ny : nx, mb = ma + (h ? height() : width());
      if (mb <= oa || ma >= ob) continue;  // not in the same row
      const int s = h ? other->x() : other->y(), e = s + (h ? other->width() : other->height());
      // With a neighbour from 100 to 200 and a bar 50 long, a position of 150 becomes 200, while
      // 80 becomes 100 - 50 = 50. Each push may cause a new collision, hence the further round.
      if (along >= s && along < e) {
        along = e;  // on it: past its end
        changed = true;
      } else if (s >= along && s < along + len) {
        along = s - len;  // it starts inside: before it
        changed = true;
      }
    }
    if (!changed) break;
  }
  if (floats && !CanFloat()) {
    floats = false;
    (h ? nx : ny) = 0;
  }
  if (floats) {
    FloatAtCursor();
    return true;
  }
  if (round >= 2) return false;  // still colliding after two rounds of pushing
  const int across = h ? ny : nx;
  // Notes the thickness when the bar sticks out of the dock on either side; 0 means it lies
  // inside, which no real thickness can equal.
  const int noted = (across < 0 || across + (h ? height() : width()) > dock->Thickness()) ? dock->Thickness() : 0;
  move(nx, ny);
  dock->ArrangeToolbars();
  // An unchanged thickness means the pull made no new row, so the bar floats. With rows of 26, a
  // lone bar 26 high moved to 26 in a top dock 27 thick is brought back to 0 and the dock stays
  // 27. Were another bar left in the first row, the dock would grow to 53 and the bar would stay
  // docked.
  if (CanFloat() && noted != 0 && dock->Thickness() == noted) {
    FloatAtCursor();
  }
  return true;
}

// ---- buttons, separators, panels ----

TrpTBButton::TrpTBButton(QWidget* parent) : TrpSpeedButton(parent) {
  SetFlat(true);
  SetAlign(ChildAlignFor(parent));
}

TrpTBSeparator::TrpTBSeparator(QWidget* parent) : TCustomControl(parent) {
  resize(8, 8);
  SetAlign(ChildAlignFor(parent));
}

void TrpTBSeparator::SetDrawBevel(bool on) {
  drawBevel_ = on;
  update();
}

void TrpTBSeparator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Face());
  if (!drawBevel_) return;
  // Top or bottom alignment means the bar runs vertically, so the groove is drawn across it as a
  // horizontal line, dark above light.
  if (Align() == alTop || Align() == alBottom) {
    const int y = height() / 2;
    p.setPen(Shadow());
    p.drawLine(2, y - 1, width() - 2, y - 1);
    p.setPen(Highlight());
    p.drawLine(2, y, width() - 2, y);
  } else {
    const int x = width() / 2;
    p.setPen(Shadow());
    p.drawLine(x - 1, 2, x - 1, height() - 2);
    p.setPen(Highlight());
    p.drawLine(x, 2, x, height() - 2);
  }
}

TrpTBPanel::TrpTBPanel(QWidget* parent) : TPanel(parent) {
  SetBevelOuter(platform::ui::bvNone);
  resize(8, 8);
  SetAlign(ChildAlignFor(parent));
}

void TrpTBPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Face());
}

// ---- places between runs ----

void SaveToolbarPosition(TrpToolBar& toolbar) {
  platform::UserSettings s = ToolbarStore(toolbar.Name());
  s.WriteBool("isFloat", toolbar.Floating());
  s.WriteBool("isVisible", toolbar.IsVisible());
  // Screen coordinates while floating, dock coordinates otherwise; isFloat tells
  // RestoreToolbarPosition which of the two it is reading.
  const QPoint at = toolbar.Floating() && toolbar.FloatWindow() ? toolbar.FloatWindow()->pos() : toolbar.pos();
  s.WriteInteger("XPosition", at.x());
  s.WriteInteger("YPosition", at.y());
  s.WriteInteger("Width", toolbar.width());
  s.WriteInteger("Height", toolbar.height());
  if (!toolbar.Floating() && toolbar.Dock()) s.WriteString("DockName", toolbar.Dock()->Name());
}

void RestoreToolbarPosition(TrpToolBar& toolbar) {
  platform::UserSettings s = ToolbarStore(toolbar.Name());
  toolbar.SetIsVisible(false);
  const int x = s.ReadInteger("XPosition", toolbar.x());
  const int y = s.ReadInteger("YPosition", toolbar.y());
  // Sized before it is placed, because Rotate compares width and height to decide whether to turn
  // the bar. Every value missing from the settings falls back to the bar's present one.
  toolbar.resize(s.ReadInteger("Width", toolbar.width()), s.ReadInteger("Height", toolbar.height()));
  if (s.ReadBool("isFloat", false)) {
    toolbar.FloatAt(x, y);
  } else {
    toolbar.move(x, y);
    const QString dockName = s.ReadString("DockName", toolbar.Dock() ? toolbar.Dock()->Name() : QString());
    platform::ui::TForm* form = platform::ui::FormOf(&toolbar);
    QWidget* root = form ? static_cast<QWidget*>(form) : toolbar.window();
    TrpDock* target = nullptr;
    // The form's own components are asked first, then all docks below the window by name. If
    // neither finds the dock, the bar stays where it is.
    if (form) target = qobject_cast<TrpDock*>(form->FindComponent(dockName));
    if (!target && root)
      for (TrpDock* d : root->findChildren<TrpDock*>())
        if (d->Name() == dockName) target = d;
    if (target && target != toolbar.Dock()) toolbar.PlaceInDock(target, x, y);
    // The saved length is replaced here by the one the present children need, so buttons added or
    // removed since the last run still fit.
    toolbar.FitButtons();
  }
  // Comes last because FloatAt and PlaceInDock both show the bar; for a docked bar it also has the
  // dock arranged again.
  toolbar.SetIsVisible(s.ReadBool("isVisible", true));
}

}  // namespace report
