#pragma once
// Control painters: the registry that picks one by the control's class (the later registered
// class wins over an earlier, more general one), and the painter that gives a control the
// skin's look while skinning is on (the skin style on the control and its inner parts, the
// palette roles its kind takes from the skin) and puts the control's own look back after.
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <QStringList>
#include <functional>
#include <vector>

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

// The painter base: one per skinned control, owned by its window object.
class TskSkinControl : public QObject {
  Q_OBJECT
 public:
  TskSkinControl(QWidget* control, TskSkinWindow* owner, PainterKind kind);
  QWidget* Control() const { return control_; }
  PainterKind Kind() const { return kind_; }
  bool Exempt() const { return kind_ == PainterKind::Exempt; }
  // Skinning switched on or off, or a new skin applied.
  void ActiveChanged(bool on);
  void Teardown();
  void ControlGone() { control_ = nullptr; }
  // The control takes its parent's (the skinned form's) colour.
  virtual bool UsesParentColor() const { return false; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyStyle(QWidget* w, QStyle* style);
  QPointer<QWidget> control_;
  TskSkinWindow* owner_;
  PainterKind kind_;
  bool applied_ = false;
  QPalette saved_;
  bool hadPalette_ = false;
};

// Painters of the controls of our own framework, one class per row of the painter table.
class TskSkinControlVCL : public TskSkinControl {
  Q_OBJECT
 public:
  using TskSkinControl::TskSkinControl;
};

#define SKIN_PAINTER(Name, Kind, ParentColour)                                  \
  class Name : public TskSkinControlVCL {                                       \
   public:                                                                      \
    Name(QWidget* control, TskSkinWindow* owner)                                \
        : TskSkinControlVCL(control, owner, PainterKind::Kind) {}               \
    bool UsesParentColor() const override { return ParentColour; }             \
  };
SKIN_PAINTER(TskSkinScrollWinControl, ScrollWin, false)
SKIN_PAINTER(TskSkinBorderWinControl, ScrollWin, false)
SKIN_PAINTER(TskSkinFrame, Panel, false)
SKIN_PAINTER(TskSkinPanel, Panel, true)
SKIN_PAINTER(TskSkinGroupBox, Panel, true)
SKIN_PAINTER(TskSkinStatusBar, Panel, true)
SKIN_PAINTER(TskSkinLabel, Label, true)
SKIN_PAINTER(TskSkinCheckBox, Label, false)
SKIN_PAINTER(TskSkinRadioButton, Label, false)
SKIN_PAINTER(TskSkinComboBox, ScrollWin, false)
SKIN_PAINTER(TskSkinDateTimePicker, ScrollWin, false)
SKIN_PAINTER(TskSkinListView, ScrollWin, false)
SKIN_PAINTER(TskSkinGrid, Grid, false)
SKIN_PAINTER(TskSkinButton, Button, false)
SKIN_PAINTER(TskSkinSpeedButton, SpeedButton, false)
SKIN_PAINTER(TskSkinProgressBar, Bar, false)
SKIN_PAINTER(TskSkinTabControl, Bar, false)
SKIN_PAINTER(TskSkinToolBar, Bar, false)
SKIN_PAINTER(TskSkinMenuBarPainter, MenuBar, false)
#undef SKIN_PAINTER

// The control registry: (control test, painter kind) pairs, appended in order; tests run from
// the last pair to the first, so a later, more special class wins.
struct TskSkinControlClass {
  std::function<bool(QWidget*)> test;
  std::function<TskSkinControl*(QWidget*, TskSkinWindow*)> create;
  bool anyWidget = false;  // Qt's own widgets too, not only controls of ours
};
template <class Painter>
TskSkinControl* MakePainter(QWidget* control, TskSkinWindow* owner) {
  return new Painter(control, owner);
}
void RegisterSkinControlClasses(const std::vector<TskSkinControlClass>& pairs);
const std::vector<TskSkinControlClass>& SkinControlClasses();
// Class names (without namespace, any case) of controls that never get a painter.
QStringList& SkinExcludedClasses();
// The painter for a control (an exempt one for Tag = DisabledTag), or null for none.
TskSkinControl* FindControlPainter(QWidget* control, TskSkinWindow* owner);

// The skin's colours laid over a palette: form, controls, texts, selection.
QPalette SkinPalette(const TskSkinEngine& engine, const QPalette& base);

}  // namespace skin
