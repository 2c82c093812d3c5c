#pragma once
// What every windowed control of the grid's editor units publishes beside its own settings: its
// place in the parent's Tab order, the 3-D look (its own or its parent's), size constraints, and
// dragging or docking it with the mouse.
#include <QCursor>
#include <QPointer>
#include <functional>

class QWidget;
class QObject;

namespace stringgrid {

enum TDragMode { dmManual, dmAutomatic };
enum TDragKind { dkDrag, dkDock };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// 0: no limit.
struct TControlConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

class TPublishedControl {
 public:
  explicit TPublishedControl(QWidget* self);
  virtual ~TPublishedControl();
  TPublishedControl(const TPublishedControl&) = delete;
  TPublishedControl& operator=(const TPublishedControl&) = delete;

  // The position among the parent's focusable children that Tab walks through.
  int TabOrder() const;
  void SetTabOrder(int order);

  // Sunken 3-D edges (on) or a flat look (off). Setting it ends ParentCtl3D; with ParentCtl3D
  // the nearest published control above gives it (a parent without one counts as 3-D).
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool on);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool on);

  TControlConstraints Constraints() const { return constraints_; }
  void SetConstraints(const TControlConstraints& c);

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

 private:
  friend class PublishedControlEvents;
  void ApplyCtl3D(bool on);
  void TrackTo(const QPoint& global);
  void Finish(bool drop, const QPoint& global);
  QWidget* self_;
  QObject* events_;
  TControlConstraints constraints_;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  bool pending_ = false, dragging_ = false, accepted_ = false;
  int threshold_ = 0;
  QPoint pressAt_;
  QPointer<QWidget> target_;
};

// The flat look of a bordered edit without Ctl3D: a black one-pixel ring with the edit's own
// colour inside it where the sunken edge was.
void PaintFlatFrame(QWidget* edit);

// The nearest published control at or above the widget.
TPublishedControl* PublishedOf(QWidget* widget);

}  // namespace stringgrid
