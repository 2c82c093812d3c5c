#pragma once
// What every windowed control of the grid's editor units publishes beside its own settings: its
// place in the parent's Tab order and whether Tab stops on it, the 3-D look and font taken from
// the parent, size constraints, alignment and anchors in the parent, reading order, the input
// method, the focus coming and going, the context menu, and dragging or docking it with the
// mouse.
#include <QCursor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

#include "grid/GridTypesGx.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

class QWidget;
class QObject;

namespace stringgrid {

enum TDragMode { dmManual, dmAutomatic };
enum TDragKind { dkDrag, dkDock };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// Reading order: right to left lays the control out mirrored; NoAlign and ReadingOnly keep the
// text where it was aligned.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

using platform::ui::TAlign;
using platform::ui::alNone;
using platform::ui::alTop;
using platform::ui::alBottom;
using platform::ui::alLeft;
using platform::ui::alRight;
using platform::ui::alClient;
using platform::ui::TAnchors;
using platform::ui::akLeft;
using platform::ui::akTop;
using platform::ui::akRight;
using platform::ui::akBottom;
using grid::TImeMode;
using grid::imDisable;
using grid::imClose;
using grid::imOpen;
using grid::imDontCare;
using grid::imSAlpha;
using grid::imAlpha;
using grid::imChinese;
// The smallest and largest size (0: no limit).
using platform::ui::TSizeConstraints;

class PublishedControlEvents;

class TPublishedControl {
 public:
  explicit TPublishedControl(QWidget* self);
  virtual ~TPublishedControl();
  TPublishedControl(const TPublishedControl&) = delete;
  TPublishedControl& operator=(const TPublishedControl&) = delete;

  // The control's index among its parent's child controls in the order Tab walks them; setting
  // it moves the control there (clamped to the list) and keeps the others in their order.
  int TabOrder() const;
  void SetTabOrder(int order);
  // False: Tab passes the control by; a click still focuses it.
  bool TabStop() const;
  void SetTabStop(bool on);

  // Sunken 3-D edges (on) or a flat look (off). Setting it ends ParentCtl3D; with ParentCtl3D
  // the parent gives it (a published control's Ctl3D, a "Ctl3D" property, else 3-D) and the
  // control follows the parent's changes.
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool on);
  bool ParentCtl3D() const;
  void SetParentCtl3D(bool on);
  // The parent's font while set; setting a font of the control's own clears it.
  bool ParentFont() const;
  void SetParentFont(bool on);

  // Sizes asked for later are brought within them.
  TSizeConstraints Constraints() const { return constraints_; }
  void SetConstraints(const TSizeConstraints& c);

  // Aligned controls fill the parent's top, bottom, left or right edge (in that order, each in
  // what the ones before left) or the rest of it, and follow the parent's size.
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  // The parent edges the control keeps its distance to when the parent is resized: both edges
  // of a side stretch it, one moves it with that edge, none keeps it centred as it was.
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);

  // Reading order; with ParentBiDiMode (the initial state) the parent's published control's.
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode mode);
  bool ParentBiDiMode() const { return parentBiDiMode_; }
  void SetParentBiDiMode(bool on);

  // Whether the input method composes while the control has the focus: imDisable, imClose and
  // the alphanumeric modes give keys as typed (the alphanumeric ones also ask for Latin input),
  // imDontCare leaves the control's own choice, the others compose.
  TImeMode ImeMode() const { return imeMode_; }
  void SetImeMode(TImeMode mode);
  // The input method asked for by name. The desktop's input method is chosen for the whole
  // session, not per control, so the name is kept for whoever reads it and changes nothing.
  QString ImeName;

  // The focus came to the control from elsewhere in its window, or left for elsewhere in it
  // (not when the window itself is activated or left).
  std::function<void(QObject* sender)> OnEnter;
  std::function<void(QObject* sender)> OnExit;
  // Before the control's own context menu: a right click (MousePos in the control) or the menu
  // key ((-1, -1)); Handled keeps the control's menu away.
  std::function<void(QObject* sender, QPoint MousePos, bool& Handled)> OnContextPopup;

  // Keys and mouse on the control (its inner text field or text area included), before the
  // control acts on them: Key is the toolkit's key code, and a handler that sets it to 0 keeps
  // the key from the control; X, Y are in the control's coordinates. A press that starts an
  // automatic drag raises no OnMouseDown.
  platform::ui::TKeyEvent OnKeyDown;
  platform::ui::TKeyEvent OnKeyUp;
  platform::ui::TMouseEvent OnMouseDown;
  platform::ui::TMouseEvent OnMouseUp;
  platform::ui::TMouseMoveEvent OnMouseMove;
  std::function<void(QObject* Sender)> OnDblClick;

  // dmAutomatic: pressing the left button and moving by the drag distance starts a drag (dkDrag)
  // or a dock (dkDock); the release over a control ends it.
  TDragMode DragMode = dmManual;
  TDragKind DragKind = dkDrag;
  // The pointer while the control is dragged over a target that accepts it.
  Qt::CursorShape DragCursor = Qt::DragMoveCursor;
  // Not immediate: the drag starts once the pointer has moved `threshold` pixels (the platform's
  // drag distance when negative) from the last left-button press on the control.
  void BeginDrag(bool immediate, int threshold = -1);
  // Drops on the present target (drop) or gives the drag up.
  void EndDrag(bool drop);
  bool Dragging() const { return dragging_; }

  std::function<void(QObject* Sender)> OnStartDrag;
  std::function<void(QObject* Sender)> OnStartDock;
  // A target decides whether it takes the source; a control without this handler refuses.
  std::function<void(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept)> OnDragOver;
  std::function<void(QObject* Sender, QObject* Source, int X, int Y)> OnDragDrop;
  // Target: the control that took the drop (null when none did); X, Y in its coordinates.
  std::function<void(QObject* Sender, QObject* Target, int X, int Y)> OnEndDrag;
  std::function<void(QObject* Sender, QObject* Target, int X, int Y)> OnEndDock;

  QWidget* Self() const { return self_; }

 protected:
  // The look changed: repaint, lay out again.
  virtual void Ctl3DChanged() {}
  // The reading order changed (the layout direction is already set).
  virtual void BiDiModeChanged() {}

 private:
  friend class PublishedControlEvents;
  friend void AlignPublished(QWidget* parent);
  void TakeParentCtl3D();
  void ApplyCtl3D(bool on);
  void TakeParentBiDiMode();
  void ApplyBiDiMode(TBiDiMode mode);
  void ApplyImeMode();
  void RememberAnchorBase();
  void TrackTo(const QPoint& global);
  void Finish(bool drop, const QPoint& global);
  // Raises the key and mouse events; true when a handler swallowed the key.
  bool Notify(QObject* watched, QEvent* event);
  QWidget* self_;
  int lastType_ = 0;
  quint64 lastStamp_ = 0;
  QPoint lastAt_;
  PublishedControlEvents* events_;
  TSizeConstraints constraints_;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  TBiDiMode biDiMode_ = bdLeftToRight;
  bool parentBiDiMode_ = true;
  TImeMode imeMode_ = imDontCare;
  bool ownIme_ = true;  // the control's own input-method choice, for imDontCare
  TAlign align_ = alNone;
  TAnchors anchors_ = akLeft | akTop;
  QRect anchorBase_;
  QSize anchorParent_;
  bool placing_ = false;
  bool pending_ = false, dragging_ = false, accepted_ = false;
  int threshold_ = 0;
  QPoint pressAt_;
  QPointer<QWidget> target_;
};

// The flat look of a bordered edit without Ctl3D: one line in the text colour with the edit's
// fill inside it where the sunken edge was.
void PaintFlatFrame(QWidget* edit);

// The nearest published control at or above the widget.
TPublishedControl* PublishedOf(QWidget* widget);
// The parent's child controls that take the focus, in Tab order.
QList<QWidget*> TabOrderList(QWidget* parent);
// The 3-D look a parent hands down: the nearest published control's Ctl3D or "Ctl3D" property
// at or above it, or 3-D.
bool Ctl3DOf(const QWidget* parent);
// Lays out the parent's aligned published controls and moves its anchored ones.
void AlignPublished(QWidget* parent);

}  // namespace stringgrid
