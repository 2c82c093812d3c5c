#pragma once
// Control painters: the registry that picks one by the control's class (the later registered
// class wins over an earlier, more general one), and the painter that gives a control the
// skin's look while skinning is on (the skin style on the control and its inner parts, the
// palette roles its kind takes from the skin) and puts the control's own look back after.
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <QStringList>
#include <QList>
#include <functional>
#include <vector>

class QPainter;

namespace skin {

class TskSkinEngine;
class TskSkinWindow;

enum class PainterKind {
  Exempt,       // Tag = DisabledTag: keeps its own look, palette included
  ScrollWin,    // edits, memos, lists, trees, our own painted controls: borders, scroll bars
  Panel,        // panels, group boxes, status bars, frames: the form colour
  Label,        // labels, check boxes, radio buttons: the control font colour
  Button,       // push buttons
  SpeedButton,  // flat tool buttons
  Grid,         // data and string grids: fixed cells in the form colour
  Bar,          // progress bars, scroll bars, track bars, tabs: the style alone
  MenuBar,
};

// The painter base: one per skinned control, owned by its window object. It sits in front of
// the control's own event handling (the painter's event filter: HookedWindowProc for controls of
// ours, HookedWndProc for Qt's own widgets in foreign windows), keeps the hot and pressed state
// and paints after the control has painted itself, or instead of it.
class TskSkinControl : public QObject {
  Q_OBJECT
 public:
  TskSkinControl(QWidget* control, TskSkinWindow* owner, PainterKind kind);
  ~TskSkinControl() override;
  QWidget* Control() const { return control_; }
  TskSkinWindow* Owner() const { return owner_; }
  TskSkinEngine* Engine() const;
  PainterKind Kind() const { return kind_; }
  bool Exempt() const { return kind_ == PainterKind::Exempt; }
  // Skinning switched on or off, or a new skin applied.
  virtual void ActiveChanged(bool on);
  // Called once when the painter is made (after construction, so the painter's own runs).
  virtual void Setup() {}
  // Ends the painter's part: the control's own look comes back and the state stops changing.
  virtual void Teardown();
  void ControlGone() { control_ = nullptr; }
  // The control takes its parent's (the skinned form's) colour.
  virtual bool UsesParentColor() const { return false; }

  enum : quint8 { StateHot = 1, StatePressed = 2 };
  quint8 StateFlags = 0;
  bool Released = false;
  bool Hot() const { return StateFlags & StateHot; }
  bool Pressed() const { return StateFlags & StatePressed; }

  // The control's client rectangle, the widget itself, and whether it takes input.
  virtual QRect ControlRect() const;
  QWidget* ControlHandle() const { return control_; }
  virtual bool ControlEnabled() const;


 protected:
  // The control's own handling of an event (what a hook hands the event on to).
  static std::function<bool(QEvent*)> OwnHandler(QWidget* control);
  // The two steps around the control's own handling (saved) once the hook let the painter in;
  // true ends the event's handling.
  bool RunMessage(QEvent* event, const std::function<bool(QEvent*)>& saved);
  // True passes the event on to the control's own handling.
  virtual bool BeforeMessage(QEvent*) { return true; }
  // State tracking and repaints, after the control had the event.
  virtual void AfterMessage(QEvent* event);
  // The painter's own drawing; runs inside the control's paint.
  virtual void Paint() {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseDown() {}
  virtual void MouseUp() {}
  virtual void KeyDown(int) {}
  virtual void KeyUp(int) {}
  // Plain widgets hear of the mouse entering and leaving only through their own tracking.
  virtual bool TracksEnterLeave() const { return true; }
  // Paints now inside the control's paint, else asks for a paint.
  void Repaint();
  bool InPaint() const { return inPaint_; }
  // A graphic drawn onto the control at a point; only inside the control's paint.
  void DrawBitmapAt(const QImage& graphic, const QPoint& at);
  // The bitmap's ControlRect copied onto the control and the caption centred in the text
  // rectangle: grey when the control is disabled, one pixel right and down while pressed.
  void DrawBitmapWithText(const QImage& bitmap, const QString& caption, const QRect& textRect,
                          const QFont* font);
  // The press handling push buttons share: Enter, Space and the left button press the button
  // and stay from its own handling (the painter clicks it), focus changes repaint, the
  // painter draws the whole face. True passes the event on.
  bool PushButtonBefore(QEvent* event);
  // After the button had the event: a double click presses like a press, Enter clicks.
  void PushButtonAfter(QEvent* event);
  // A release clicks when a press began the click and the mouse is over the button still (the
  // press grabbed the mouse, so a release elsewhere arrives here too); the click is over.
  void ClickOnRelease(bool& clickPending);
  void ClickControl();
  // Where the last mouse event of the control happened, in its coordinates.
  QPoint LastMousePos;

 private:
  void ApplyStyle(QWidget* w, QStyle* style);
  QPointer<QWidget> control_;
  TskSkinWindow* owner_;
  PainterKind kind_;
  bool applied_ = false;
  bool inPaint_ = false;
  QPalette saved_;
  bool hadPalette_ = false;
};

// Painters of the controls of our own framework, one class per row of the painter table.
class TskSkinControlVCL : public TskSkinControl {
  Q_OBJECT
 public:
  TskSkinControlVCL(QWidget* control, TskSkinWindow* owner, PainterKind kind);
  // Every event of the control passes here first; true ends its handling.
  bool HookedWindowProc(QEvent* event);
  // The control's own handling, taken over by the hook.
  const std::function<bool(QEvent*)> SavedWindowProc;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

#define SKIN_PAINTER(Name, Kind, ParentColour)                                  \
  class Name : public TskSkinControlVCL {                                       \
   public:                                                                      \
    Name(QWidget* control, TskSkinWindow* owner)                                \
        : TskSkinControlVCL(control, owner, PainterKind::Kind) {}               \
    bool UsesParentColor() const override { return ParentColour; }             \
  };
SKIN_PAINTER(TskSkinFrame, Panel, false)
SKIN_PAINTER(TskSkinPanel, Panel, true)
SKIN_PAINTER(TskSkinGroupBox, Panel, true)
SKIN_PAINTER(TskSkinStatusBar, Panel, true)
SKIN_PAINTER(TskSkinProgressBar, Bar, false)
SKIN_PAINTER(TskSkinTabControl, Bar, false)
SKIN_PAINTER(TskSkinMenuBarPainter, MenuBar, false)
#undef SKIN_PAINTER

// A bordered control: its frame redrawn in the skin's border colour, the control's base colour
// a pixel inside.
class TskSkinBorderWinControl : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinBorderWinControl(QWidget* control, TskSkinWindow* owner,
                          PainterKind kind = PainterKind::ScrollWin)
      : TskSkinControlVCL(control, owner, kind) {}

 protected:
  void Paint() override;
};

class TskSkinInternalScrollBar;

// A scrolling control: besides its border, two skinned scroll bars laid over its own, repainted
// from their live state and handing the mouse to them.
class TskSkinScrollWinControl : public TskSkinBorderWinControl {
  Q_OBJECT
 public:
  using TskSkinBorderWinControl::TskSkinBorderWinControl;
  ~TskSkinScrollWinControl() override;
  void Setup() override;
  void ActiveChanged(bool on) override;
  void Teardown() override;
  QPointer<TskSkinInternalScrollBar> VertBar, HorzBar;
  // Places, paints and shows the overlays over the bars the control shows now; hides the others.
  void UpdateScrollBars();

 protected:
  void AfterMessage(QEvent* event) override;
  void Paint() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PlaceBar(TskSkinInternalScrollBar* bar, bool on);
  void FillCorner();
  QRect corner_;  // in the control's coordinates; empty unless both bars show
  bool updating_ = false;
};

class TskSkinDroppedListFrame;

// Combo boxes: drawn by the skin style; their dropped list framed in the border colour.
class TskSkinComboBox : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinComboBox(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlVCL(control, owner, PainterKind::ScrollWin) {}
  void Setup() override;
  void Teardown() override;
  QPointer<TskSkinDroppedListFrame> ListFrame;
};

// Labels, check boxes and radio buttons: the skin's control font colour while skinning, the
// colour the control had before afterwards.
class TskSkinFontColorControl : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinFontColorControl(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlVCL(control, owner, PainterKind::Label) {}
  void Setup() override;
  void ActiveChanged(bool on) override;
  QColor SavedFontColor;
};
class TskSkinLabel : public TskSkinFontColorControl {
 public:
  using TskSkinFontColorControl::TskSkinFontColorControl;
  bool UsesParentColor() const override { return true; }
};
class TskSkinCheckBox : public TskSkinFontColorControl {
 public:
  using TskSkinFontColorControl::TskSkinFontColorControl;
};
class TskSkinRadioButton : public TskSkinFontColorControl {
 public:
  using TskSkinFontColorControl::TskSkinFontColorControl;
};

// Data and string grids: the fixed cells in the form colour while skinning, their own after.
class TskSkinGrid : public TskSkinScrollWinControl {
  Q_OBJECT
 public:
  TskSkinGrid(QWidget* control, TskSkinWindow* owner)
      : TskSkinScrollWinControl(control, owner, PainterKind::Grid) {}
  void Setup() override;
  void ActiveChanged(bool on) override;
  QColor SavedFixedColor;
};

// The control registry: (control test, painter kind) pairs, appended in order; tests run from
// the last pair to the first, so a later, more special class wins.
struct TskSkinControlClass {
  std::function<bool(QWidget*)> test;
  std::function<TskSkinControl*(QWidget*, TskSkinWindow*)> create;
  bool anyWidget = false;  // Qt's own widgets too, not only controls of ours
};
template <class Painter>
TskSkinControl* MakePainter(QWidget* control, TskSkinWindow* owner) {
  auto* painter = new Painter(control, owner);
  painter->Setup();
  return painter;
}
void RegisterSkinControlClasses(const std::vector<TskSkinControlClass>& pairs);
const std::vector<TskSkinControlClass>& SkinControlClasses();
// Class names (without namespace, any case) of controls that never get a painter.
QStringList& SkinExcludedClasses();
// Class names of windows the activation hook skins as forms of ours.
QStringList& SkinFormClasses();
void RegisterSkinFormClass(const QString& name);
// Class names of controls whose frame keeps its own look under a skin.
QStringList& BorderExcludedClasses();
void RegisterBorderExcludedClass(const QString& name);
// Whether a widget's class, or one it derives from, is in a list of class names.
bool ClassListed(const QStringList& names, const QWidget* widget);
// The check mark of checked menu items before any skin gives one, and the empty image list
// lent to menu bars without images of their own.
const QImage& DefaultCheckMark();
const QList<QImage>& MenuPlaceholderImages();
// The unit-wide lists with their first entries; made on first use, emptied again at the end.
void InitSkinEngineUnit();
void DoneSkinEngineUnit();
// The painter for a control (an exempt one for Tag = DisabledTag), or null for none.
TskSkinControl* FindControlPainter(QWidget* control, TskSkinWindow* owner);

// One tab face of the skin's two-frame tab strip (active: frame 1) across a tab rectangle,
// turned for tabs at the bottom, left or right (shape: the tab bar's shape).
void DrawTab(QPainter& p, const TskSkinEngine& engine, const QRect& r, bool active, int shape);

// The skin's colours laid over a palette: form, controls, texts, selection.
QPalette SkinPalette(const TskSkinEngine& engine, const QPalette& base);

}  // namespace skin
