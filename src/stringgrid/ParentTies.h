#pragma once
// What an editor control has among its parent's controls: its place in the Tab walk, whether
// Tab stops on it, its 3-D look and font from the parent, and the focus coming and going.
#include <QList>
#include <functional>

class QObject;
class QWidget;

namespace stringgrid {

class TParentTies {
 public:
  explicit TParentTies(QWidget* self);
  virtual ~TParentTies();
  TParentTies(const TParentTies&) = delete;
  TParentTies& operator=(const TParentTies&) = delete;

  // The control's index among its parent's child controls in the order Tab walks them; setting
  // it moves the control there (clamped to the list) and keeps the others in their order.
  int TabOrder() const;
  void SetTabOrder(int order);
  // The sunken 3-D look; off gives a flat one-pixel border. Setting it clears ParentCtl3D and
  // hands the look on to children that take their parent's.
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool on);
  // Takes the parent's Ctl3D now and follows it while set (a parent without one counts as 3-D).
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool on);
  // False: Tab passes the control by; a click still focuses it.
  bool TabStop() const;
  void SetTabStop(bool on);
  // The parent's font while set; setting a font of the control's own clears it.
  bool ParentFont() const;
  void SetParentFont(bool on);
  // The focus came to the control from elsewhere in its window, or left for elsewhere in it
  // (not when the window itself is activated or left).
  std::function<void(QObject* sender)> OnEnter;
  std::function<void(QObject* sender)> OnExit;

 protected:
  // The look changed: show it.
  virtual void Ctl3DChanged() {}

 private:
  friend class TParentWatch;
  void TakeParentCtl3D();
  void Apply(bool on);
  QWidget* self_;
  QObject* watch_;
  bool ctl3D_ = true, parentCtl3D_ = true;
};

// The flat look of an edit without Ctl3D: one line in the text colour with the fill inside it,
// over whatever frame the platform drew.
void PaintFlatBorder(QWidget* w);
// The parent's child controls that take the focus, in Tab order.
QList<QWidget*> TabOrderList(QWidget* parent);
// The 3-D look a parent hands down: its own Ctl3D, a "Ctl3D" property, or 3-D.
bool Ctl3DOf(const QWidget* parent);

}  // namespace stringgrid
