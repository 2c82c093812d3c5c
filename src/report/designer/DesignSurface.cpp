/*
 * The sheet of the designer: it paints a page's objects and turns mouse and drag input into
 * selecting, moving, resizing and inserting them. Between presses the hover code picks Cursor, and
 * the press, move and release handlers then read Cursor to decide which action is running.
 * WorkRect serves them all in turn, as the insertion frame, the rubber band, the line being drawn
 * or the bounds of a group. Moves notify the form before their first change, whereas insertions
 * record their undo step after the object is on the page. The free functions at the end decide
 * which band types a page can take and create new bands.
 */
#include "report/designer/DesignSurface.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "report/BandView.h"
#include "report/EngineState.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/RpPage.h"
#include "report/designer/DesignerForm.h"
#include "platform/ui/Menus.h"
#include "report/designer/PageForm.h"
#include "report/designer/FieldsWindow.h"

namespace report::designer {

namespace {

// Rounds down for negative positions too: Floor(-3, 8) is -8, where integer division would give 0.
int Floor(int a, int step) { return step * static_cast<int>(std::floor(double(a) / step)); }
int Nearest(double a, int step) { return static_cast<int>(std::nearbyint(a / step)) * step; }

}  // namespace

// By class, not by type number: a damaged band record is kept as an opaque record of type 2.
bool IsBand(const TrpView* v) { return dynamic_cast<const TrpBandView*>(v) != nullptr; }

TrpDesignerPage::TrpDesignerPage(TrpDesignerForm& owner, QWidget* parent)
    : QWidget(parent), TControl(this), OwnerForm(owner) {
  SetName(QStringLiteral("Surface"));
  // Without tracking, Qt sends no moves while no button is down, and the hover cursors and the
  // insertion frame depend on them.
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent has to fill the area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  setAcceptDrops(true);
}

void TrpDesignerPage::dragEnterEvent(QDragEnterEvent* event) {
  // Fields can be dropped on report pages but not on dialog pages. An enter event that is not
  // accepted brings no further drag moves or drop.
  if (event->mimeData()->hasFormat(QString::fromLatin1(kFieldMime)) && OwnerForm.Page() && OwnerForm.PageKind == 0) {
    FieldDragActive = true;
    event->acceptProposedAction();
  }
}

void TrpDesignerPage::dragMoveEvent(QDragMoveEvent* event) { DragOverHandler(event); }

void TrpDesignerPage::DragOverHandler(QDragMoveEvent* event) {
  if (!FieldDragActive) return;
  QPoint p = SnapToGrid(event->position().toPoint());
  // InsertField uses the same offset of 4 pixels and the same size, so the object lands where this
  // frame showed it.
  WorkRect = QRect(p - QPoint(4, 4), OwnerForm.DefaultTextSize());
  insertRectShown_ = true;
  update();
  event->acceptProposedAction();
}

void TrpDesignerPage::dragLeaveEvent(QDragLeaveEvent*) {
  FieldDragActive = false;
  insertRectShown_ = false;
  update();
}

void TrpDesignerPage::dropEvent(QDropEvent* event) { DragDropHandler(event); }

void TrpDesignerPage::DragDropHandler(QDropEvent* event) {
  if (!event->mimeData()->hasFormat(QString::fromLatin1(kFieldMime))) return;
  event->acceptProposedAction();
  InsertField(event->position().toPoint(), QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kFieldMime))));
}

void TrpDesignerPage::InsertField(QPoint p, const QString& field) {
  // Reset before the checks, so that a refused drop also ends the drag state.
  FieldDragActive = false;
  insertRectShown_ = false;
  if (!OwnerForm.Page() || OwnerForm.PageKind != 0 || field.isEmpty()) return;
  WorkRect = QRect(SnapToGrid(p) - QPoint(4, 4), OwnerForm.DefaultTextSize());
  // InsertObject asks the form for the active tool, so the text tool has to be pressed for the
  // call and released after it.
  OwnerForm.PressTool(0);
  // Keeps InsertObject from opening the object's editor, as the text is filled in just below.
  fromFieldDrop_ = true;
  InsertObject();
  fromFieldDrop_ = false;
  OwnerForm.PressTool(-1);
  // InsertObject leaves the new object as the sole selection, which makes it the current one here.
  if (TrpView* v = OwnerForm.CurrentObject()) {
    v->Memo = QStringList{"[" + field + "]"};
    OwnerForm.ObjectsChanged();
  }
}

void TrpDesignerPage::PlacePage() {
  TrpPage* page = OwnerForm.Page();
  if (!page || DrawingSuspended) return;
  if (OwnerForm.PageKind == 1 && OwnerForm.DialogWindow) {
    // A dialog page fills its window's client area.
    setGeometry(QRect(QPoint(0, 0), parentWidget()->size()));
    return;
  }
  QScrollArea* box = OwnerForm.ScrollBox1;
  int w = page->Geometry.DesignPageWidth, h = page->Geometry.DesignPageHeight;
  // Only the sheet on screen grows; the page's own height is not touched.
  if (OwnerForm.UnlimitedHeight) h *= 3;
  int c = box->viewport()->width();
  int left = 10;
  // The position setting counts only when the page fits with 11 pixels to spare. For a view of
  // 1000 and a page of 700, centred gives a left of 150 and right-aligned 289; otherwise left
  // stays 10.
  if (c - 11 >= w) {
    if (OwnerForm.PagePosition == 5) left = (c - w) / 2;
    else if (OwnerForm.PagePosition == 4) left = c - w - 11;
  }
  QWidget* content = box->widget();
  // The scroll range follows the size of the content widget, so it must cover the sheet and its 10
  // pixel margins.
  content->resize(std::max(c, left + w + 10), 10 + h + 10);
  setGeometry(left, 10, w, h);
}

QPoint TrpDesignerPage::SnapToGrid(QPoint p) const {
  if (!OwnerForm.GridAlign) return p;
  int s = OwnerForm.GridSize;
  return QPoint(Floor(p.x(), s), Floor(p.y(), s));
}

// Reduces a mouse distance to whole grid steps and returns false while neither direction has
// reached one. Callers then leave the last mouse position alone, so short moves add up. With a
// step of 8, (19, 3) becomes (16, 0), and the remaining 3 pixels count towards the next step.
bool TrpDesignerPage::SnapDelta(int& dx, int& dy, bool snap) const {
  if (!snap) return true;
  int s = OwnerForm.GridSize;
  if (std::abs(dx) < s && std::abs(dy) < s) return false;
  dx -= dx % s;
  dy -= dy % s;
  return true;
}

// A line starts at the nearest object corner closer than one grid step, so lines can join objects
// that lie off the grid. If there is none, it starts at the nearest grid point.
QPoint TrpDesignerPage::SnapLineStart(QPoint p) const {
  if (!OwnerForm.GridAlign) return p;
  int s = OwnerForm.GridSize;
  TrpPage* page = OwnerForm.Page();
  double best = s;
  QPoint found;
  bool any = false;
  for (int i = 0; page && i < page->Count(); ++i) {
    TrpView* v = page->At(i);
    for (QPoint c : {QPoint(v->Left, v->Top), QPoint(v->Left + v->Width, v->Top), QPoint(v->Left, v->Top + v->Height),
                     QPoint(v->Left + v->Width, v->Top + v->Height)}) {
      double d = std::hypot(c.x() - p.x(), c.y() - p.y());
      if (d < best) {
        best = d;
        found = c;
        any = true;
      }
    }
  }
  if (any) return found;
  return QPoint(Nearest(p.x(), s), Nearest(p.y(), s));
}

// The anchor is remembered by ID and looked up each time, so an object removed from the page gives
// null and not a dangling pointer. ID 0 stands for no anchor.
TrpView* TrpDesignerPage::AlignAnchor() const {
  TrpPage* page = OwnerForm.Page();
  if (!page || AlignAnchorID == 0) return nullptr;
  const int i = page->IndexOfID(AlignAnchorID);
  return i >= 0 ? page->At(i) : nullptr;
}

void TrpDesignerPage::SetAlignAnchor(const TrpView* view) { AlignAnchorID = view ? view->ObjectID : 0; }

// Drops the pointers and the index into the page's objects that are kept between mouse events. It
// must run when those objects are deleted or replaced, or later painting and dragging would use
// them.
void TrpDesignerPage::ForgetObjects() {
  AlignAnchorID = 0;
  saved_.clear();
  outlineStart_.clear();
  SplitterDrag = Splitter{};
  BottomRightIndex = -1;
  GroupBoundsValid = false;
}

void TrpDesignerPage::ResetMouseState() {
  ButtonHeld = IgnoreNextPress = RubberBanding = false;
  ResizeCorner = 0;
  SetCursorShape(SurfaceCursor::Default);
}

void TrpDesignerPage::SetCursorShape(SurfaceCursor c) {
  Cursor = c;
  switch (c) {
    case SurfaceCursor::Cross: setCursor(Qt::CrossCursor); break;
    case SurfaceCursor::SizeNESW: setCursor(Qt::SizeBDiagCursor); break;
    case SurfaceCursor::SizeNWSE: setCursor(Qt::SizeFDiagCursor); break;
    case SurfaceCursor::SizeNS: setCursor(Qt::SizeVerCursor); break;
    case SurfaceCursor::SizeWE: setCursor(Qt::SizeHorCursor); break;
    case SurfaceCursor::HSplit: setCursor(Qt::SplitHCursor); break;
    case SurfaceCursor::Pencil: setCursor(Qt::PointingHandCursor); break;
    default: unsetCursor(); break;
  }
}

void TrpDesignerPage::ComputeSelectionBounds() {
  SelectionOrigin = QPoint(10000, 10000);
  BottomRightIndex = -1;
  GroupBoundsValid = false;
  saved_.clear();
  TrpPage* page = OwnerForm.Page();
  // A group needs at least two objects; for a single one GroupBoundsValid stays false and resizing
  // goes through ResizeOne.
  if (!page || OwnerForm.SelectedCount() < 2) return;
  int bestRight = INT_MIN, bestBottom = INT_MIN;
  for (int i = 0; i < page->Count(); ++i) {
    TrpView* v = page->At(i);
    if (!v->DesignSelected) continue;
    // A group resize scales from these bounds at every step, so rounding errors do not pile up
    // during a drag.
    saved_[v] = v->Bounds();
    SelectionOrigin.setX(std::min(SelectionOrigin.x(), v->Left));
    SelectionOrigin.setY(std::min(SelectionOrigin.y(), v->Top));
    int r = v->Left + v->Width, b = v->Top + v->Height;
    // Picks the object whose corner carries the group's resize handle: the farthest right edge
    // wins, and among equal ones the lowest bottom. The bottom of WorkRect is that object's
    // bottom, even if another object reaches lower.
    if (r > bestRight || (r == bestRight && b > bestBottom)) {
      bestRight = r;
      bestBottom = b;
      BottomRightIndex = i;
    }
  }
  // A QRect built from two points includes the second one, hence the -1.
  WorkRect = QRect(SelectionOrigin, QPoint(bestRight - 1, bestBottom - 1));
  WorkRectAtPress = WorkRect;
  GroupBoundsValid = true;
}

void TrpDesignerPage::paintEvent(QPaintEvent* event) {
  if (DrawingSuspended) return;
  TrpPage* page = OwnerForm.Page();
  QPainter p(this);
  p.setClipRegion(event->region());
  QColor paper = OwnerForm.PageKind == 1 ? palette().button().color() : QColor(Qt::white);
  if (!page) {
    p.fillRect(rect(), paper);
    return;
  }
  EngineMode = 0;
  ActiveReport = OwnerForm.Report();
  ActivePage = page;
  // Background and grid first, objects in list order over them (bands lie first in the list).
  if (OwnerForm.GridShow && OwnerForm.GridSize != 18) {
    // The 8 pixel tile repeats evenly for steps of 4 and 8. A step of 18 does not fit it and is
    // drawn dot by dot below.
    p.fillRect(rect(), QBrush(GridBrushBitmap(paper, OwnerForm.GridSize)));
  } else {
    p.fillRect(rect(), paper);
    if (OwnerForm.GridShow) {
      p.setPen(Qt::black);
      // Dots are drawn in the exposed area alone; Floor starts them on a grid multiple, so a left
      // edge of 20 starts at 18.
      QRect r = event->rect();
      for (int x = Floor(r.left(), 18); x <= r.right(); x += 18)
        for (int y = Floor(r.top(), 18); y <= r.bottom(); y += 18) p.drawPoint(x, y);
    }
  }
  for (int i = 0; i < page->Count(); ++i) {
    TrpView* v = page->At(i);
    p.save();
    // A barcode fits itself to its sample bars when drawn; showing it must not change the room
    // the template gives it (labels centre the real bars in that room).
    QRect kept = v->Bounds();
    auto start = outlineStart_.find(v);
    // In outline mode a dragged object is painted where it stood at the start of the drag, and
    // only its frame follows the mouse. Its geometry is swapped for the drawing and must be put
    // back, or the drag so far would be lost.
    const bool atStart = ButtonHeld && start != outlineStart_.end() && start->second != kept;
    if (atStart) v->SetGeometry(start->second.left(), start->second.top(), start->second.width(), start->second.height());
    v->DrawToCanvas(p);
    if (v->ObjectType == 10 || atStart) v->SetGeometry(kept.left(), kept.top(), kept.width(), kept.height());
    p.restore();
  }
  const bool outlines = ButtonHeld && !outlineStart_.empty();
  if (outlines) DrawSelectionMarks(p, 2);
  ActiveView = nullptr;
  // Margins and columns.
  if (OwnerForm.PageKind == 0) {
    p.setPen(QPen(Qt::gray, 1));
    p.setBrush(Qt::NoBrush);
    int l = page->PrintAreaLeft(), t = page->PrintAreaTop(), r = page->PrintAreaRight(), b = page->PrintAreaBottom();
    if (page->KeepMargins) p.drawRect(QRect(QPoint(l, t), QPoint(r, b)));
    // The columns as the report lays them out: a damaged count does not stall the painting.
    const int columns = page->LaidOutColumns();
    if (columns >= 2) {
      // With the margins at 20 and 420, two columns and a gap of 20, each column is (400 - 20) / 2
      // = 190 wide and the next starts 210 further on. The 64-bit arithmetic and the clamp keep
      // extreme page values from overflowing. Painting also writes the width back to the page.
      const qint64 each = (qint64(r) - l - qint64(columns - 1) * page->PageColumnGap) / columns;
      page->PageColumnWidth = int(std::clamp<qint64>(each, INT_MIN / 4, INT_MAX / 4));
      const qint64 step = qint64(page->PageColumnWidth) + page->PageColumnGap;
      p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
      for (qint64 c = 0, x = l; c < columns && x <= width(); ++c, x += step) {
        if (x + page->PageColumnWidth + 1 < 0) continue;
        // The top and bottom edges lie outside the sheet, so that just the vertical column lines
        // show.
        p.drawRect(QRect(QPoint(int(x), -1), QPoint(int(x + page->PageColumnWidth + 1), height() + 1)));
      }
    }
  }
  // Selection handles, the rubber band and the insertion rectangle.
  if (!outlines && (!ButtonHeld || ResizeCorner || !RubberBanding)) DrawSelectionMarks(p, 1);
  if (RubberBanding || insertRectShown_) {
    p.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // A rectangle dragged up or to the left has a negative size, which is turned round for
    // drawing.
    p.drawRect(WorkRect.normalized());
  }
  if (ButtonHeld && Cursor == SurfaceCursor::Pencil) {
    p.setPen(QPen(Qt::black, std::max(1, int(std::nearbyint(Recent().RecentLineWidth)))));
    // The end is computed from the size because QRect's own right and bottom are one pixel less.
    // Only the longer direction is drawn, as InsertLine keeps just one as well.
    QPoint a = WorkRect.topLeft(), e(WorkRect.left() + WorkRect.width(), WorkRect.top() + WorkRect.height());
    if (std::abs(e.y() - a.y()) >= std::abs(e.x() - a.x())) p.drawLine(a, QPoint(a.x(), e.y()));
    else p.drawLine(a, QPoint(e.x(), a.y()));
  }
  if (Cursor == SurfaceCursor::HSplit && ButtonHeld) {
    p.setPen(QPen(Qt::gray));
    p.drawLine(SplitterDrag.x, SplitterDrag.top, SplitterDrag.x, SplitterDrag.bottom);
  }
}

// Kind 0 draws the selected objects themselves, 2 their outlines for a drag, and any other value
// the handles.
void TrpDesignerPage::DrawSelectionMarks(QPainter& p, int kind) {
  TrpPage* page = OwnerForm.Page();
  if (!page) return;
  p.save();
  p.setBrush(Qt::NoBrush);
  const int count = OwnerForm.SelectedCount();
  for (int i = 0; i < page->Count(); ++i) {
    TrpView* v = page->At(i);
    if (!v->DesignSelected) continue;
    if (kind == 0) {
      v->DrawToCanvas(p);
    } else if (kind == 2) {
      // Inverting the pixels below keeps the frame visible over light and dark contents alike. The
      // save and restore around the loop stop this mode from reaching later drawing.
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
      QRect r = v->Bounds().normalized();
      p.drawRect(QRect(r.left(), r.top(), r.width() + 1, r.height() + 1));
    } else {
      auto handle = [&](int x, int y, QColor c) { p.fillRect(QRect(x - 2, y - 2, 5, 5), c); };
      QColor mark(0x00, 0x00, 0x80);
      int l = v->Left, t = v->Top, r = v->Left + v->Width, b = v->Top + v->Height;
      handle(l, t, mark);
      // An object without width or height, such as a straight line, has just two distinct ends, so
      // further handles would fall on those.
      if (v->Width && v->Height) {
        handle(r, t, mark);
        handle(l, b, mark);
      }
      // In a group, the differently coloured handle is the one HoverCursor lets the user resize
      // the group with.
      handle(r, b, i == BottomRightIndex ? QColor(Qt::darkCyan) : mark);
      if (count == 1 && v->Width && v->Height) {
        handle(l + v->Width / 2, t, mark);
        handle(l + v->Width / 2, b, mark);
        handle(l, t + v->Height / 2, mark);
        handle(r, t + v->Height / 2, mark);
      }
    }
  }
  p.restore();
}

void TrpDesignerPage::BuildSelectionRegion() {
  // MouseMoveHandler must read this flag before it calls here. A cleared flag later tells
  // MouseUpHandler that the selection really was changed.
  UndoPendingOnMove = false;
  SelectionRegion = QRegion();
  // The margins cover the handles, which reach 2 pixels beyond the corners. The far side needs
  // more, as a handle there is centred one pixel past the last one of the bounds.
  for (TrpView* v : OwnerForm.Selected()) SelectionRegion += v->Bounds().normalized().adjusted(-3, -3, 4, 4);
}

// Repaints the area stored before the step joined with the present one, so that the old image is
// erased and the new one drawn.
void TrpDesignerPage::RepaintSelectionChange() {
  QRegion now = SelectionRegion;
  for (TrpView* v : OwnerForm.Selected()) now += v->Bounds().normalized().adjusted(-3, -3, 4, 4);
  update(now);
  SelectionRegion = QRegion();
}

// The range is one pixel longer on the far side: for hx = 100 and t = 2 it takes x from 98 to 103.
bool TrpDesignerPage::HitsHandle(QPoint p, int hx, int hy, int t) const {
  return hx - t <= p.x() && p.x() <= hx + t + 1 && hy - t <= p.y() && p.y() <= hy + t + 1;
}

void TrpDesignerPage::mousePressEvent(QMouseEvent* event) {
  MouseDownHandler(event->position().toPoint(), event->button(), event->modifiers());
}

void TrpDesignerPage::mouseMoveEvent(QMouseEvent* event) {
  MouseMoveHandler(event->position().toPoint(), event->buttons(), event->modifiers());
}

void TrpDesignerPage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) MouseUpHandler(event->position().toPoint());
  else ButtonHeld = false;
}

void TrpDesignerPage::mouseDoubleClickEvent(QMouseEvent*) { DoubleClickHandler(); }

void TrpDesignerPage::DoubleClickHandler() {
  // Ends the press state, so that the release following the double click does nothing in
  // MouseUpHandler.
  ButtonHeld = false;
  TrpPage* page = OwnerForm.Page();
  if (!page) return;
  const int count = OwnerForm.SelectedCount();
  if (count == 1) {
    IgnoreNextPress = true;
    // Ctrl held at the press: the text itself, not the object's own editor.
    if (CtrlAtPress) OwnerForm.EditObjectText();
    else OwnerForm.EditCurrentObject();
  } else if (count == 0) {
    IgnoreNextPress = true;
    // On the empty sheet: a dialog page's script, a report page's options.
    if (OwnerForm.PageKind == 1) {
      if (EditScript(*page)) OwnerForm.SetModified(true);
    } else {
      OwnerForm.PgB3Click();
    }
  }
}

void TrpDesignerPage::leaveEvent(QEvent*) {
  if (ToolMode == 0 && !ButtonHeld && insertRectShown_) {
    insertRectShown_ = false;
    WorkRect.translate(-10000, -10000);
    update();
  }
}

void TrpDesignerPage::ToolChanged() {
  insertRectShown_ = false;
  OwnerForm.ShowWorkRectInStatus = false;
  int tool = OwnerForm.ActiveTool();
  // Mode 0 means that an insertion frame follows the mouse; selecting (-1) and line drawing (4)
  // show none.
  ToolMode = tool == -1 || tool == 4 ? 1 : 0;
  SetCursorShape(tool == 4 ? SurfaceCursor::Pencil : SurfaceCursor::Default);
  update();
}

void TrpDesignerPage::MouseDownHandler(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  TrpPage* page = OwnerForm.Page();
  if (!page) return;
  // Kept for DoubleClickHandler, which is given no modifiers of its own.
  CtrlAtPress = mods & Qt::ControlModifier;
  setFocus();
  if (IgnoreNextPress) {
    IgnoreNextPress = false;
    return;
  }
  if (button == Qt::RightButton && RubberBanding) update();
  outlineStart_.clear();
  RubberBanding = false;
  ButtonHeld = true;
  bool left = button == Qt::LeftButton;
  // Ctrl starts a rubber band even on top of an object, where a plain press would select or drag
  // that object.
  if (left && (CtrlAtPress || Cursor == SurfaceCursor::Cross)) {
    RubberBanding = true;
    if (Cursor == SurfaceCursor::Cross) {
      insertRectShown_ = false;
      p = SnapToGrid(p);
      // Saves the default-sized frame shown while hovering; MouseUpHandler goes back to it when
      // the user clicks without dragging.
      WorkRectAtPress = WorkRect;
    }
    WorkRect = QRect(p, QSize(0, 0));
    OwnerForm.UnselectAll();
    BottomRightIndex = -1;
    GroupBoundsValid = false;
    SetAlignAnchor(nullptr);
    update();
    return;
  }
  if (left && Cursor == SurfaceCursor::Pencil) {
    p = SnapLineStart(p);
    WorkRect = QRect(p, QSize(0, 0));
    OwnerForm.UnselectAll();
    // Later moves are measured from the snapped start, not from where the mouse was pressed.
    LastMouseX = p.x();
    LastMouseY = p.y();
    update();
    return;
  }
  // With a resize or splitter cursor this is skipped, so that pressing a handle at the edge of an
  // object keeps the selection.
  if (Cursor == SurfaceCursor::Default) {
    TrpView* hit = nullptr;
    // Searches backwards because later objects are painted on top, so the visible one is hit
    // first.
    for (int i = page->Count() - 1; i >= 0 && !hit; --i) {
      TrpView* v = page->At(i);
      // Objects thinner than 3 pixels get a margin of 3 on each side, as they could hardly be hit
      // otherwise.
      bool inside = v->Width < 3 || v->Height < 3 ? v->Bounds().adjusted(-3, -3, 3, 3).contains(p)
                                                   : v->ClipRegion(false).contains(p);
      if (inside) hit = v;
    }
    if (hit) {
      if (mods & Qt::ShiftModifier) {
        hit->DesignSelected = !hit->DesignSelected;
      } else if (!hit->DesignSelected) {
        // Pressing an object that is already selected does not come here, so the whole selection
        // can be dragged by any of its members.
        OwnerForm.UnselectAll();
        hit->DesignSelected = true;
      }
      int n = OwnerForm.SelectedCount();
      // A single selection makes the pressed object the anchor. In a larger one the former anchor
      // stays for as long as it is selected.
      if (n == 1) SetAlignAnchor(hit);
      else if (TrpView* anchor = AlignAnchor(); !(anchor && anchor->DesignSelected)) SetAlignAnchor(nullptr);
      ComputeSelectionBounds();
    } else {
      OwnerForm.UnselectAll();
      if (left) {
        RubberBanding = true;
        WorkRect = QRect(p, QSize(0, 0));
        OwnerForm.ShowSelectionAttributes();
        update();
        return;
      }
    }
  }
  if (OwnerForm.SelectedCount() == 0) {
    BottomRightIndex = -1;
    GroupBoundsValid = false;
  }
  LastMouseX = p.x();
  LastMouseY = p.y();
  MovedSincePress = false;
  // Armed on each press and used up by the first real move step: one leads to a single
  // notification per drag, the other lets a band take its contents along.
  UndoPendingOnMove = true;
  BandDragPending = true;
  if (!left) {
    // Other buttons never drag, so the held state ends before the menu opens.
    ButtonHeld = false;
    OwnerForm.ShowSelectionAttributes();
    update();
    // The object menu, with the items of the object pressed.
    if (button == Qt::RightButton && OwnerForm.Popup1) {
      const QPoint at = mapToGlobal(p);
      OwnerForm.Popup1->Popup(at.x(), at.y());
    }
    return;
  }
  update();
}

void TrpDesignerPage::HoverCursor(QPoint p) {
  TrpPage* page = OwnerForm.Page();
  int count = OwnerForm.SelectedCount();
  SurfaceCursor c = SurfaceCursor::Default;
  const int t = 2;
  if (count == 1 && OwnerForm.ActiveTool() != 4) {
    TrpView* v = OwnerForm.CurrentObject();
    int l = v->Left, tp = v->Top, r = l + v->Width, b = tp + v->Height;
    // Corners are tested before edge middles, so on a small object with overlapping handles the
    // corner wins.
    if (HitsHandle(p, l, tp, t) || HitsHandle(p, r, b, t)) c = SurfaceCursor::SizeNWSE;
    else if (HitsHandle(p, r, tp, t) || HitsHandle(p, l, b, t)) c = SurfaceCursor::SizeNESW;
    else if (HitsHandle(p, l + v->Width / 2, tp, t) || HitsHandle(p, l + v->Width / 2, b, t)) c = SurfaceCursor::SizeNS;
    else if (HitsHandle(p, l, tp + v->Height / 2, t) || HitsHandle(p, r, tp + v->Height / 2, t)) c = SurfaceCursor::SizeWE;
  } else if (count > 1 && BottomRightIndex >= 0 && BottomRightIndex < page->Count()) {
    TrpView* v = page->At(BottomRightIndex);
    if (HitsHandle(p, v->Left + v->Width, v->Top + v->Height, t)) c = SurfaceCursor::SizeNWSE;
    if (c == SurfaceCursor::Default) {
      // A shared edge of two selected neighbours can be dragged.
      for (TrpView* a : OwnerForm.Selected()) {
        if (IsBand(a) || a->ObjectType == 4 || !a->Bounds().contains(p)) continue;
        for (TrpView* b : OwnerForm.Selected()) {
          if (b == a || IsBand(b)) continue;
          // If b spans 10 to 100 and a starts at 100, the edge is 100 and can be grabbed from 98
          // to 102. As both loops run over the whole selection, the mouse may be over either
          // neighbour.
          int edge = 0;
          TrpView *l = nullptr, *r = nullptr;
          if (b->Left + b->Width == a->Left) edge = a->Left, l = b, r = a;
          else if (b->Left == a->Left + a->Width) edge = b->Left, l = a, r = b;
          if (l && std::abs(p.x() - edge) <= 2) {
            c = SurfaceCursor::HSplit;
            SplitterDrag = {edge, edge, a->Top, a->Top + a->Height, l, r};
          }
        }
      }
    }
  }
  SetCursorShape(c);
}

// Applies a mouse step to the handle held in ResizeCorner: 1 top left, 2 bottom right, 3 top
// right, 4 bottom left, 5 left, 6 right, 7 top, 8 bottom. Handles on the left or top move the
// origin and shrink the size by the same amount, which keeps the opposite side in place.
void TrpDesignerPage::ResizeOne(TrpView& v, int dx, int dy) {
  switch (ResizeCorner) {
    case 1: v.Left += dx; v.Top += dy; v.Width -= dx; v.Height -= dy; break;
    case 2: v.Width += dx; v.Height += dy; break;
    case 3: v.Top += dy; v.Width += dx; v.Height -= dy; break;
    case 4: v.Left += dx; v.Width -= dx; v.Height += dy; break;
    case 5: v.Left += dx; v.Width -= dx; break;
    case 6: v.Width += dx; break;
    case 7: v.Top += dy; v.Height -= dy; break;
    case 8: v.Height += dy; break;
    default: break;
  }
  // Through the opposite corner the drag carries on with that corner.
  static const int flipX[9] = {0, 3, 4, 1, 2, 6, 5, 7, 8};
  static const int flipY[9] = {0, 4, 3, 2, 1, 5, 6, 8, 7};
  // Dragging the right edge (6) of an object at 100 with width 10 by -15 gives a width of -5. It
  // is turned into left 95 and width 5, and the drag goes on with the left edge (5).
  if (v.Width < 0) {
    v.Left += v.Width;
    v.Width = -v.Width;
    ResizeCorner = flipX[ResizeCorner];
  }
  if (v.Height < 0) {
    v.Top += v.Height;
    v.Height = -v.Height;
    ResizeCorner = flipY[ResizeCorner];
  }
}

void TrpDesignerPage::MouseMoveHandler(QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  TrpPage* page = OwnerForm.Page();
  if (!page) return;
  // Both are needed: ButtonHeld may already have been ended by a double click or a menu while the
  // button is still down.
  bool held = ButtonHeld && (buttons & Qt::LeftButton);
  if (held) MovedSincePress = true;
  // Alt reverses the form's grid setting for as long as it is held.
  bool snap = OwnerForm.GridAlign != bool(mods & Qt::AltModifier);
  int tool = OwnerForm.ActiveTool();
  if (!held) {
    if (tool == 4) {
      ToolMode = 1;
      SetCursorShape(SurfaceCursor::Pencil);
      return;
    }
    if (tool != -1) {
      ToolMode = 0;
      QPoint q = SnapToGrid(p);
      QSize size = OwnerForm.DefaultTextSize();
      // The band tool previews a frame as wide as the sheet.
      if (tool == 2) size.setWidth(width());
      WorkRect = QRect(q, size);
      insertRectShown_ = OwnerForm.PageKind == 0;
      SetCursorShape(SurfaceCursor::Cross);
      OwnerForm.ShowWorkRectInStatus = true;
      OwnerForm.ShowObjectInfo();
      update();
      return;
    }
    ToolMode = 1;
    if (OwnerForm.SelectedCount() == 0) WorkRect = QRect(p, QSize(0, 0));
    HoverCursor(p);
    OwnerForm.ShowObjectInfo();
    return;
  }
  int dx = p.x() - LastMouseX, dy = p.y() - LastMouseY;
  if (RubberBanding) {
    if (Cursor == SurfaceCursor::Cross) p = SnapToGrid(p);
    // The corner of a QRect is its last pixel, so subtracting 1 makes the width equal to the
    // distance dragged.
    WorkRect.setBottomRight(p - QPoint(1, 1));
    // An insertion drag shows the rectangle being drawn.
    OwnerForm.ShowWorkRectInStatus = Cursor == SurfaceCursor::Cross;
    OwnerForm.ShowObjectInfo();
    update();
    return;
  }
  if (Cursor == SurfaceCursor::Pencil) {
    if (!SnapDelta(dx, dy, snap)) return;
    WorkRect.setSize(WorkRect.size() + QSize(dx, dy));
    LastMouseX += dx;
    LastMouseY += dy;
    update();
    return;
  }
  int count = OwnerForm.SelectedCount();
  if (count == 0) return;
  if (!SnapDelta(dx, dy, snap)) return;
  // Without snapping SnapDelta accepts a distance of zero too, and such a step must not count as
  // an edit.
  if (dx == 0 && dy == 0) return;
  // Where the selection stands before this step: repainted with where it stands after it.
  const bool first = UndoPendingOnMove;
  BuildSelectionRegion();
  // Runs once per drag, before any object has changed.
  if (first) OwnerForm.NotifyBeforeEdit();
  // Outline mode remembers where all objects stood. The map is filled in the first step alone, as
  // it is not empty after that.
  if (OwnerForm.ContentMode == 0 && outlineStart_.empty())
    for (int i = 0; i < page->Count(); ++i) outlineStart_[page->At(i)] = page->At(i)->Bounds();
  if (Cursor == SurfaceCursor::HSplit && GroupBoundsValid) {
    // Just the splitter line moves during the drag; MouseUpHandler changes the widths.
    SplitterDrag.x += dx;
    LastMouseX += dx;
  } else if (GroupBoundsValid && Cursor == SurfaceCursor::SizeNWSE && count > 1) {
    QPoint br = WorkRect.bottomRight() + QPoint(dx, dy);
    // Stops the corner at the group's origin, so the scale can fall to zero but never turn
    // negative.
    if (br.x() >= WorkRect.left() - 1 && br.y() >= WorkRect.top() - 1) WorkRect.setBottomRight(br);
    // The scale compares with the size at the press: from 100 to 150 gives 1.5, which takes an
    // object at offset 20 with width 40 to offset 30 and width 60.
    double kx = WorkRectAtPress.width() ? double(WorkRect.width()) / WorkRectAtPress.width() : 1;
    double ky = WorkRectAtPress.height() ? double(WorkRect.height()) / WorkRectAtPress.height() : 1;
    for (auto& [v, s] : saved_) {
      if (v->Restrictions & rsNoSize) continue;
      // The size comes out as the rounded far edge minus the rounded near edge, so objects that
      // touch still touch after scaling. At 1.5, offset 10 with size 5 gives 15 and 22, thus size
      // 7, and a neighbour at offset 15 also starts at 22.
      auto scale = [](int origin, int pos, int size, double k, int* outPos, int* outSize) {
        double a = (pos - origin) * k, b = size * k;
        int ra = int(std::nearbyint(a)), rb = int(std::nearbyint(b)), rab = int(std::nearbyint(a + b));
        *outPos = origin + ra;
        *outSize = rb + (rab - ra - rb);
      };
      scale(SelectionOrigin.x(), s.left(), s.width(), kx, &v->Left, &v->Width);
      scale(SelectionOrigin.y(), s.top(), s.height(), ky, &v->Top, &v->Height);
    }
    LastMouseX += dx;
    LastMouseY += dy;
  } else if (Cursor == SurfaceCursor::Default) {
    // The first step of dragging a single band selects the objects lying wholly inside it, so they
    // move along. Alt moves the band alone. The bounds are recomputed because the selection has
    // become a group.
    if (BandDragPending && count == 1 && !(mods & Qt::AltModifier)) {
      TrpView* band = OwnerForm.CurrentObject();
      if (IsBand(band) && !(band->Restrictions & rsNoMove)) {
        QRect r = band->Bounds();
        for (int i = 0; i < page->Count(); ++i) {
          TrpView* v = page->At(i);
          if (IsBand(v)) continue;
          if (v->Left >= r.left() && v->Top >= r.top() && v->Left + v->Width <= band->Left + band->Width &&
              v->Top + v->Height <= band->Top + band->Height)
            v->DesignSelected = true;
        }
        ComputeSelectionBounds();
      }
    }
    BandDragPending = false;
    for (TrpView* v : OwnerForm.Selected()) {
      // An object that may not move stays behind while the rest of the selection goes on.
      if (v->Restrictions & rsNoMove) continue;
      v->Left += dx;
      v->Top += dy;
    }
    LastMouseX += dx;
    LastMouseY += dy;
  } else if (count == 1) {
    TrpView* v = OwnerForm.CurrentObject();
    if (!(v->Restrictions & rsNoSize)) {
      // The handle is chosen once per drag, from the last mouse position before the step, and
      // ResizeOne may change it afterwards. The cursor shape leaves two candidates: the first is
      // tested and the other taken if it is missed.
      if (ResizeCorner == 0) {
        int l = v->Left, t = v->Top, r = l + v->Width, b = t + v->Height;
        QPoint at(LastMouseX, LastMouseY);
        // One pixel wider than the tolerance in HoverCursor, so a point that gave the resize
        // cursor is recognised again.
        const int tol = 3;
        switch (Cursor) {
          case SurfaceCursor::SizeNWSE: ResizeCorner = HitsHandle(at, l, t, tol) ? 1 : 2; break;
          case SurfaceCursor::SizeNESW: ResizeCorner = HitsHandle(at, r, t, tol) ? 3 : 4; break;
          case SurfaceCursor::SizeWE: ResizeCorner = HitsHandle(at, l, t + v->Height / 2, tol) ? 5 : 6; break;
          case SurfaceCursor::SizeNS: ResizeCorner = HitsHandle(at, l + v->Width / 2, t, tol) ? 7 : 8; break;
          default: break;
        }
      }
      ResizeOne(*v, dx, dy);
    }
    LastMouseX += dx;
    LastMouseY += dy;
  }
  OwnerForm.ShowObjectInfo();
  // Showing contents, only the selection's old and new areas; the splitter line and the outlines
  // of outline mode repaint the sheet.
  if (OwnerForm.ContentMode == 1 && Cursor != SurfaceCursor::HSplit) RepaintSelectionChange();
  else update();
}

void TrpDesignerPage::MouseUpHandler(QPoint p) {
  TrpPage* page = OwnerForm.Page();
  if (!page || !ButtonHeld) return;
  ButtonHeld = false;
  // Without the start positions, the next painting shows the objects where the drag has left them.
  outlineStart_.clear();
  if (Cursor == SurfaceCursor::Cross) {
    ToolMode = 1;
    OwnerForm.ShowWorkRectInStatus = false;
    // A click or an empty drag inserts at the frame that was shown before the press.
    if (WorkRect.topLeft() == p || WorkRect.size().isEmpty()) WorkRect = WorkRectAtPress;
    WorkRect = WorkRect.normalized();
    RubberBanding = false;
    InsertObject();
    if (!OwnerForm.RepeatInsert) OwnerForm.PressTool(-1);
    return;
  }
  if (Cursor == SurfaceCursor::Pencil) {
    InsertLine();
    return;
  }
  if (RubberBanding) {
    FinishRubberBand();
    return;
  }
  if (MovedSincePress && GroupBoundsValid && Cursor == SurfaceCursor::HSplit) {
    // The left object grows by what the right one loses. With a left width of 90, a right object
    // at 100 with width 50 and d = 20, the result is 110, 120 and 30. Nothing changes if either
    // would lose its whole width or is restricted.
    int d = SplitterDrag.x - SplitterDrag.startX;
    TrpView *l = SplitterDrag.left, *r = SplitterDrag.right;
    if (l && r && !(l->Restrictions & rsNoSize) && !(r->Restrictions & (rsNoSize | rsNoMove)) && l->Width + d > 0 &&
        r->Width - d > 0) {
      l->Width += d;
      r->Left += d;
      r->Width -= d;
    }
    ComputeSelectionBounds();
  } else if (MovedSincePress) {
    for (TrpView* v : OwnerForm.Selected()) {
      if (v->Width < 0) v->Left += v->Width, v->Width = -v->Width;
      if (v->Height < 0) v->Top += v->Height, v->Height = -v->Height;
    }
    ComputeSelectionBounds();
  }
  // A press that moved less than a grid step still has the flag set, so it counts as selecting and
  // not as a change.
  if (MovedSincePress && !UndoPendingOnMove) OwnerForm.ObjectsChanged();
  else OwnerForm.ShowSelectionAttributes();
  MovedSincePress = false;
  ResizeCorner = 0;
  update();
}

void TrpDesignerPage::FinishRubberBand() {
  TrpPage* page = OwnerForm.Page();
  RubberBanding = false;
  QRect r = WorkRect.normalized();
  bool any = false;
  // Touching edges count: the band rectangle is inclusive of its far edge.
  QRect band(r.topLeft(), r.bottomRight() + QPoint(1, 1));
  // Objects are widened by one pixel as well, so one without width or height can still be caught.
  auto meets = [&](TrpView* v) {
    QRect b(v->Left, v->Top, v->Width + 1, v->Height + 1);
    return b.normalized().intersects(band) || band.contains(QPoint(v->Left, v->Top));
  };
  for (int i = 0; i < page->Count(); ++i) {
    TrpView* v = page->At(i);
    if (!IsBand(v) && meets(v)) v->DesignSelected = any = true;
  }
  // Bands are selected only if the rubber band met no other object, since it can hardly avoid the
  // band beneath the objects.
  if (!any)
    for (int i = 0; i < page->Count(); ++i)
      if (IsBand(page->At(i)) && meets(page->At(i))) page->At(i)->DesignSelected = true;
  ComputeSelectionBounds();
  OwnerForm.ShowSelectionAttributes();
  update();
}

QList<TrpView*> CurrentObjects(const TrpDesignerForm& form) {
  QList<TrpView*> objects;
  if (TrpPage* page = form.Page())
    for (int i = 0; i < page->Count(); ++i) objects << page->At(i);
  return objects;
}

// Returns the first selected band in list order; the cast holds because IsBand tests the class
// itself.
TrpBandView* FindSelectedBand(const TrpDesignerForm& form) {
  for (TrpView* v : CurrentObjects(form))
    if (v->DesignSelected && IsBand(v)) return static_cast<TrpBandView*>(v);
  return nullptr;
}

bool EditScript(TrpPage& page) {
  // The property editor works on a view, so the page's script is lent to a temporary band and
  // copied back only if it changed.
  TrpBandView holder;
  holder.Script = page.Script;
  OpenPropertyEditor(EditorKind::Memo, holder);
  if (holder.Script == page.Script) return false;
  page.Script = holder.Script;
  return true;
}

// The subreport rule comes first, so types 16 and 17 are refused there although they may otherwise
// repeat. Types that may not repeat are free until the page holds one, and a null page counts as
// empty.
bool BandTypeFree(const TrpPage* page, int type, bool subreportPage) {
  if (subreportPage && ((type >= 0 && type <= 3) || (type >= 14 && type <= 17))) return false;
  const bool repeatable = (type >= 4 && type <= 12) || type == 16 || type == 17 || type == 21;
  if (repeatable) return true;
  for (int i = 0; page && i < page->Count(); ++i)
    if (auto* b = dynamic_cast<TrpBandView*>(page->At(i)); b && b->BandType() == type) return false;
  return true;
}

// The answer is 4 at the latest, because types 4 to 12 are free on any page.
int FirstFreeBandType(const TrpPage* page, bool subreportPage) {
  for (int type = 0; type <= 21; ++type)
    if (BandTypeFree(page, type, subreportPage)) return type;
  return -1;
}

const QImage& GridBrushBitmap(const QColor& paper, int step) {
  // One shared image that each call repaints, so the reference shows the grid of the latest call.
  static QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(paper);
  tile.setPixel(0, 0, 0);
  if (step == 4) {
    tile.setPixel(4, 0, 0);
    tile.setPixel(0, 4, 0);
    tile.setPixel(4, 4, 0);
  }
  return tile;
}

std::unique_ptr<TrpBandView> NewBand(int type) {
  auto band = std::make_unique<TrpBandView>();
  band->SetBandType(type);
  // The type's display name without its first blank.
  QString base = band->TypeName();
  // Closes up the first blank and capitalises the letter after it: "Page header" would give
  // "PageHeader". Later blanks stay.
  int blank = base.indexOf(' ');
  if (blank >= 0) {
    base.remove(blank, 1);
    if (blank < base.size()) base[blank] = base[blank].toUpper();
  }
  band->NamePrefix = base.isEmpty() ? QStringLiteral("Band") : base;
  return band;
}

// The band type asked for; null when the chooser is cancelled.
std::unique_ptr<TrpView> TrpDesignerPage::InsertBandByDialog() {
  int type = 0;
  // A form without this callback acts as if the chooser had been cancelled.
  if (!OwnerForm.AskBandType || !OwnerForm.AskBandType(&type)) return nullptr;
  return NewBand(type);
}

// A subreport prints a page of its own, appended when it is placed.
std::unique_ptr<TrpView> TrpDesignerPage::InsertSubreport() {
  auto sub = std::make_unique<TrpSubReportView>();
  // The index the new page will get: with two pages it is 2. InsertObject must therefore add the
  // page before any other page is added.
  sub->SubPage = OwnerForm.Report()->Pages().Count();
  return sub;
}

// Objects marked one-per-page (Flags 0x2000) are refused when the page has one already.
bool TrpDesignerPage::CanPlaceAddIn(const TrpView& view) const {
  if (!(view.Flags & 0x2000)) return true;
  TrpPage* page = OwnerForm.Page();
  for (int i = 0; i < page->Count(); ++i)
    if (page->At(i)->ClassName() == view.ClassName()) return false;
  return true;
}

// Creates the object for the active tool, places it in WorkRect, gives it the recently used look
// and adds it as the sole selection. A cancelled or refused insertion returns before the page, the
// report or the selection has changed.
void TrpDesignerPage::InsertObject() {
  TrpPage* page = OwnerForm.Page();
  int tool = OwnerForm.ActiveTool();
  std::unique_ptr<TrpView> view;
  if (tool == 2) {
    view = InsertBandByDialog();
    if (!view) {
      update();
      return;
    }
  } else if (tool == 3) {
    view = InsertSubreport();
  } else if (tool == 0 || tool == 1) {
    view = CreateViewByType(tool, QString());
  } else if (tool >= 10 && tool - 10 < AddInCount()) {
    // Tools from 10 on stand for the registered add-ins, so tool 12 is add-in 2.
    view = AddInAt(tool - 10)->Create();
    view->ObjectType = 10;
    if (!CanPlaceAddIn(*view)) {
      ShowErrorBox(LoadLangString(55442).replace(QStringLiteral("%s"), view->ClassName()));
      update();
      return;
    }
  }
  if (!view) return;
  ActiveReport = OwnerForm.Report();
  view->MakeUniqueName();
  // Added only now, when the subreport is certain to be placed, so that no unused page is left
  // behind.
  if (tool == 3) OwnerForm.Report()->Pages().Add();
  // Without a usable drag rectangle the object gets a default size at the same corner.
  if (WorkRect.width() == 0 || WorkRect.height() == 0) {
    QSize s = tool == 0 ? OwnerForm.DefaultTextSize() : QSize(36, 36);
    WorkRect = QRect(WorkRect.topLeft(), s);
  }
  OwnerForm.UnselectAll();
  view->Left = WorkRect.left();
  view->Top = WorkRect.top();
  // An object that brings a size of its own keeps it.
  if (view->Width == 0 && view->Height == 0) {
    view->Width = WorkRect.width();
    view->Height = WorkRect.height();
  }
  // The band tool's frame spans the sheet, which suits ordinary bands; a cross band that wide is
  // cut to 40.
  if (tool == 2 && static_cast<TrpBandView*>(view.get())->IsCrossBand() && view->Width > width() - 10) view->Width = 40;
  const RecentValues& rv = Recent();
  // Add-ins keep their own frame width, and bands keep their own fill colour below.
  if (view->ObjectType != 10) view->FrameWidth = rv.RecentFrameWidth;
  view->FrameColor = rv.RecentFrameColor;
  if (tool != 2) view->FillColor = rv.RecentFillColor;
  if (auto* memo = dynamic_cast<TrpMemoView*>(view.get())) {
    memo->FrameTyp = rv.RecentFrames;
    memo->Font.name = rv.RecentFontName;
    memo->Font.size = rv.RecentFontSize;
    memo->Font.color = rv.RecentFontColor;
    memo->Font.style = rv.RecentFontStyle;
    memo->Font.charset = rv.RecentCharset;
    memo->Alignment = rv.RecentAlignment;
  }
  // Has to be set before the move into the page, after which view is empty.
  view->DesignSelected = true;
  page->Add(std::move(view));
  // Painting follows list order, so bands have to lie ahead of the objects they would otherwise
  // cover.
  OwnerForm.ReorderBands();
  ComputeSelectionBounds();
  OwnerForm.RecordUndoStep(uaInsert);
  OwnerForm.ObjectsChanged();
  if (OwnerForm.EditAfterInsert && !fromFieldDrop_) OwnerForm.EditCurrentObject();
}

// Adds the line drawn with the pencil. The tool is not released here, so further lines can follow.
void TrpDesignerPage::InsertLine() {
  TrpPage* page = OwnerForm.Page();
  QPoint a = WorkRect.topLeft(), e(WorkRect.left() + WorkRect.width(), WorkRect.top() + WorkRect.height());
  // A click without a drag inserts nothing.
  if (a == e) {
    update();
    return;
  }
  auto line = CreateViewByType(4, QString());
  ActiveReport = OwnerForm.Report();
  line->MakeUniqueName();
  line->Left = a.x();
  line->Top = a.y();
  line->Width = e.x() - a.x();
  line->Height = e.y() - a.y();
  // Keeps the longer direction: a drag from (10, 10) to (60, 14) gives width 50 and height 0.
  if (std::abs(line->Width) >= std::abs(line->Height)) line->Height = 0;
  else line->Width = 0;
  // A line drawn to the left starts at its end point instead: from x 60 to 10 it gets left 10 and
  // width 50.
  if (line->Width < 0) {
    line->Width = -line->Width;
    line->Left = e.x();
  }
  if (line->Height < 0) {
    line->Height = -line->Height;
    line->Top = e.y();
  }
  line->FrameWidth = Recent().RecentLineWidth;
  line->FrameColor = Recent().RecentFrameColor;
  OwnerForm.UnselectAll();
  line->DesignSelected = true;
  page->Add(std::move(line));
  ComputeSelectionBounds();
  OwnerForm.RecordUndoStep(uaInsert);
  OwnerForm.ObjectsChanged();
}

}  // namespace report::designer
