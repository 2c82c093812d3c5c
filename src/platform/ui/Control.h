#pragma once
// Properties and events shared by every control on a form.
//
// One way for every control: the class derives from its Qt widget first and from TControl
// second, and hands `this` to TControl:
//
//   class TEdit : public QLineEdit, public TControl {
//    public:
//     explicit TEdit(QWidget* parent) : QLineEdit(parent), TControl(this) {}
//   };
//
// Our own painted components (grid, editors, report preview) derive from TCustomControl, a
// plain QWidget with TControl. AsControl(widget) finds the TControl behind any widget (null for
// a widget that is not ours). A control created with a TForm as parent is moved into the form's
// client widget, so positions are client coordinates.
//
// Colours and fonts go through QPalette and QFont only (never style sheets), so a skin can
// repaint any control.
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform::ui {

class TForm;
class TPopupMenu;

// Window activation and a closing pop-up (a context menu, a drop-down) give the focus back to the
// control that had it: no focus move, so nothing a control does on entry or exit runs for them
// (a box that selects its text on entry keeps the selection the user made).
bool IsFocusMove(Qt::FocusReason reason);

using TObject = QObject;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;  // a set of TAnchorKind
inline constexpr TAnchors kDefaultAnchors = akLeft | akTop;

enum TShiftFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                  ssDouble = 64 };
using TShiftState = int;  // a set of TShiftFlag

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Handlers keep the source platform's shapes: Sender first, keys by reference so a handler can
// clear them (Key = 0).
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Keys a focused control handles itself; the others act as dialog keys of its form.
enum TDialogCode { dlgWantArrows = 1, dlgWantTab = 2, dlgWantReturn = 4, dlgWantEscape = 8 };

class TControl {
 public:
  explicit TControl(QWidget* self);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  QWidget* Widget() const { return self_; }
  // The form the control sits on (null while it has none).
  TForm* Owner() const;

  QString Name() const;
  void SetName(const QString& name);  // also the widget's objectName
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }  // 9999: the skin leaves the control alone

  QColor Color() const;
  void SetColor(const QColor& color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);
  QFont Font() const;
  void SetFont(const QFont& font);
  bool ParentFont() const;
  void SetParentFont(bool on);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);

  bool Visible() const;
  virtual void SetVisible(bool on);
  bool Enabled() const;
  void SetEnabled(bool on);
  QString Hint() const;
  void SetHint(const QString& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on);
  bool TabStop() const;
  void SetTabStop(bool on);

  virtual int Left() const;
  virtual int Top() const;
  virtual int Width() const;
  virtual int Height() const;
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  virtual void SetBounds(int left, int top, int width, int height);

  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TPopupMenu* menu);

  bool CanFocus() const;  // visible and enabled up to its window
  bool Focused() const;
  void SetFocus();  // hands the focus over at once (pending data-aware edits are saved)

  // Which keys the control wants for itself instead of the form's dialog keys (TDialogCode).
  virtual int DialogCodes() const;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Runs OnClick inside the error guard (what a click or code's Click() does).
  virtual void Click();
  // Hands pending input over (data-aware controls write their text to the field); called
  // before code moves the focus away and before a post.
  virtual void CommitPending() {}

 protected:
  // Focus hooks for subclasses; the base runs OnEnter/OnExit around them.
  virtual void DoEnter() {}
  virtual void DoExit() {}
  // Mouse clicks (press and release inside) run OnClick: labels, panels, pictures.
  void SetClickOnMouse(bool on) { clickOnMouse_ = on; }

 private:
  friend class ControlEvents;
  friend void Realign(QWidget* container);
  void RememberAnchorBase();
  QWidget* self_;
  QString hint_;
  QRect anchorBase_;
  QSize anchorParent_;
  QObject* events_;  // event filter on the widget (mouse, focus)
  int tag_ = 0;
  bool parentColor_ = true;
  bool showHint_ = false;
  bool clickOnMouse_ = false;
  TAlign align_ = alNone;
  TAnchors anchors_ = kDefaultAnchors;
  QPointer<TPopupMenu> popup_;
};

// A plain widget with the common properties: the base of our own painted components.
class TCustomControl : public QWidget, public TControl {
  Q_OBJECT
 public:
  explicit TCustomControl(QWidget* parent = nullptr);
};

// The TControl of a widget, or null when it is not one of ours.
TControl* AsControl(QWidget* widget);
// The nearest TControl at or above the widget (an inner widget of a composite control).
TControl* ControlOf(QWidget* widget);

// Lays out the aligned children of a container (alTop, alBottom, alLeft, alRight, then
// alClient) and moves anchored ones; containers call it on resize, code after changes.
void Realign(QWidget* container);

}  // namespace platform::ui
