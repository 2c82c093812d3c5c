#pragma once
// Painters that lay a small skinned part over a control: the drop button of combo-like
// controls (date pickers), a child laid over the control's right end that hands its clicks to
// the control so it opens its own drop-down; the scroll bars laid over a scrolling control's
// own and over a scroll bar standing alone; the up-down buttons of spin boxes and of the date
// pickers that step instead of dropping down.
#include <QPointer>
#include <QWidget>

class QComboBox;

#include "skin/SkinPainters.h"

namespace skin {

class TskSkinExtComboboxLikeControl;
class TskSkinScrollBar;

// A skinned scroll bar laid over a real one: it shows Image, prepared by its painter from the
// real bar's live state, and hands the mouse to the real bar underneath, which scrolls.
class TskSkinScrollOverlay : public QWidget {
  Q_OBJECT
 public:
  TskSkinScrollOverlay(QWidget* control, QWidget* parent, Qt::Orientation kind);
  // The scrolled control (or the scroll bar itself) and the kind of bar laid over.
  QWidget* Control() const { return control_; }
  const Qt::Orientation Kind;
  QImage Image;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Forward(QMouseEvent* event);
  QPointer<QWidget> control_;
};

class TskSkinInternalScrollBar : public TskSkinScrollOverlay {
  Q_OBJECT
 public:
  TskSkinInternalScrollBar(QWidget* control, TskSkinScrollWinControl* painter, QWidget* parent,
                           Qt::Orientation kind)
      : TskSkinScrollOverlay(control, parent, kind), Painter(painter) {}
  TskSkinScrollWinControl* const Painter;
};

class TskSkinInternalScrollBar2 : public TskSkinScrollOverlay {
  Q_OBJECT
 public:
  TskSkinInternalScrollBar2(QWidget* scrollBar, TskSkinScrollBar* painter, QWidget* parent);
  TskSkinScrollBar* const Painter;
};

// The list a combo box drops, a window of its own: framed in the skin's border colour after it
// painted itself, while skinning.
class TskSkinDroppedListFrame : public QObject {
  Q_OBJECT
 public:
  TskSkinDroppedListFrame(QComboBox* combo, TskSkinControl* painter);
  ~TskSkinDroppedListFrame() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> list_;
  TskSkinControl* painter_;
};

// The face of an up-down pair: each half framed in the tool-bar border colour, the pressed half
// in the tool-bar down colour, the others in the form colour, the arrows a pixel further while
// pressed (pressedHalf: -1 the first half, 1 the second, 0 none).
void DrawUpDownFace(QPainter& p, const TskSkinEngine& engine, const QRect& first, const QRect& second,
                    Qt::Orientation orientation, int pressedHalf, bool enabled);

// The skinned drop button: the control colour, a border line at its left, a down arrow.
class TskSkinInternalComboButton : public QWidget {
  Q_OBJECT
 public:
  TskSkinInternalComboButton(QWidget* control, TskSkinExtComboboxLikeControl* painter);
  ~TskSkinInternalComboButton() override;
  QWidget* Control() const { return control_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Forward(QMouseEvent* event);
  void Place();
  QPointer<QWidget> control_;
  TskSkinExtComboboxLikeControl* painter_;
};

class TskSkinExtComboboxLikeControl : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinExtComboboxLikeControl(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlVCL(control, owner, PainterKind::ScrollWin) {}
  void Setup() override;
  void ActiveChanged(bool on) override;
  void Teardown() override;
  QPointer<TskSkinInternalComboButton> DropButton;
  // Whether the control has a drop-down to open at all.
  virtual bool ShowsDropButton() const { return true; }

 protected:
  void AfterMessage(QEvent* event) override;
};

class TskSkinDateTimePicker;

// The skinned up-down of a date picker that steps: laid over the picker's own buttons, it hands
// presses and releases to the picker at the same spot, so the picker steps itself.
class TskSkinInternalUpDown : public QWidget {
  Q_OBJECT
 public:
  TskSkinInternalUpDown(QWidget* picker, TskSkinDateTimePicker* painter);
  QWidget* Picker() const { return picker_; }
  QPointer<TskSkinDateTimePicker> Painter;
  int PressedHalf = 0;
  void Place();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Forward(QMouseEvent* event);
  QPointer<QWidget> picker_;
};

// Date pickers that drop a calendar show the drop button; those that step get the skinned
// up-down over their own buttons (not with Tag NoUpDownTag).
class TskSkinDateTimePicker : public TskSkinExtComboboxLikeControl {
  Q_OBJECT
 public:
  using TskSkinExtComboboxLikeControl::TskSkinExtComboboxLikeControl;
  static constexpr int NoUpDownTag = 9998;
  bool ShowsDropButton() const override;
  void Setup() override;
  void ActiveChanged(bool on) override;
  void Teardown() override;
  QPointer<TskSkinInternalUpDown> UpDown;
};

// A spin box's up and down buttons in the tool-bar look; the half the left button went down in
// shows pressed until it comes up.
class TskSkinUpDown : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinUpDown(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlVCL(control, owner, PainterKind::Bar) {}
  // -1 the first (up) half, 1 the second (down) half, 0 none.
  int PressedHalf = 0;
  // The two halves in the control's coordinates.
  QRect FirstHalf() const;
  QRect SecondHalf() const;

 protected:
  bool BeforeMessage(QEvent* event) override;
  void Paint() override;
};

}  // namespace skin
