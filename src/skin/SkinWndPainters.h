#pragma once
// Painters of Qt's own widgets inside foreign windows (message boxes, file and folder dialogs),
// known only by their class: the window-class registry, the key a widget is filed under, and
// the painters behind the keys (push buttons, check boxes, radio buttons, combo boxes, tab bars,
// tool bars, bordered widgets).
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

#include "skin/SkinPainters.h"

namespace skin {

// A painter of a plain widget: it follows the mouse itself (no enter and leave of ours).
class TskSkinControlWnd : public TskSkinControl {
  Q_OBJECT
 public:
  TskSkinControlWnd(QWidget* control, TskSkinWindow* owner, PainterKind kind);
  // Every event of the widget passes here first (no Tag: Qt's widgets carry none).
  bool HookedWndProc(QEvent* event);
  const std::function<bool(QEvent*)> SavedWndProc;
  QString WindowText() const;
  int WindowWidth() const { return Control() ? Control()->width() : 0; }
  int WindowHeight() const { return Control() ? Control()->height() : 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool TracksEnterLeave() const override { return false; }
};

// The border of a plain bordered widget in the skin's border colour, the base colour inside.
class TskSkinBorderWndControl : public TskSkinControlWnd {
  Q_OBJECT
 public:
  TskSkinBorderWndControl(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlWnd(control, owner, PainterKind::ScrollWin) {}

 protected:
  void Paint() override;
};

class TskSkinWndButton : public TskSkinControlWnd {
  Q_OBJECT
 public:
  TskSkinWndButton(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlWnd(control, owner, PainterKind::Button) {}
  void Setup() override;
  void Teardown() override;
  bool ClickPending = false;
  bool PaintedOnce = false;
  // Plain widgets are told of no leaving: the timer looks where the cursor went.
  QPointer<QTimer> HoverTimer;
  void HoverTick();

 protected:
  bool BeforeMessage(QEvent* event) override;
  void AfterMessage(QEvent* event) override;
  void Paint() override;
  void MouseDown() override;
  void MouseUp() override;

 private:
  bool hadTracking_ = false;
};

class TskSkinWndCheckBox : public TskSkinControlWnd {
  Q_OBJECT
 public:
  TskSkinWndCheckBox(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlWnd(control, owner, PainterKind::Label) {}

 protected:
  void AfterMessage(QEvent* event) override;
  void Paint() override;
};

class TskSkinWndRadioButton : public TskSkinControlWnd {
  Q_OBJECT
 public:
  TskSkinWndRadioButton(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlWnd(control, owner, PainterKind::Label) {}

 protected:
  void AfterMessage(QEvent* event) override;
  void Paint() override;
};

class TskSkinDroppedListFrame;

class TskSkinWndComboBox : public TskSkinBorderWndControl {
  Q_OBJECT
 public:
  using TskSkinBorderWndControl::TskSkinBorderWndControl;
  void Setup() override;
  void Teardown() override;
  QPointer<TskSkinDroppedListFrame> ListFrame;

 protected:
  void Paint() override;
};

class TskSkinWndTabControl : public TskSkinControlWnd {
  Q_OBJECT
 public:
  TskSkinWndTabControl(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlWnd(control, owner, PainterKind::Bar) {}
  void Setup() override;
  void ActiveChanged(bool on) override;
  // The tabs' height before skinning; the skin's tab faces set their own while skinning.
  int SavedItemHeight = 0;

 protected:
  bool BeforeMessage(QEvent* event) override;
  void Paint() override;
};

class TskSkinWndToolbarWindow32 : public TskSkinControlWnd {
  Q_OBJECT
 public:
  TskSkinWndToolbarWindow32(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlWnd(control, owner, PainterKind::Bar) {}
};

// One record of the window-class registry: an upper-case key and the painter it gives.
struct TskSkinWindowClass {
  QString name;
  std::function<TskSkinControl*(QWidget*, TskSkinWindow*)> create;
};
void RegisterSkinWindowClasses(const std::vector<TskSkinWindowClass>& records);
const std::vector<TskSkinWindowClass>& SkinWindowClasses();
// The key a widget is filed under: "BUTTON", "BUTTON_CHECKBOX", "BUTTON_RADIOBUTTON",
// "COMBOBOX", "SYSTABCONTROL32", "TOOLBARWINDOW32", else its class name in upper case; empty
// for a widget that never gets a painter (a group box).
QString WindowClassKey(QWidget* window);
// The painter for a plain widget, or null. A busy or progress indicator gets none and marks
// its window as showing an animation.
TskSkinControl* FindWindowPainter(QWidget* window, TskSkinWindow* owner);

}  // namespace skin
