#pragma once
// Painters that lay a small skinned part over a control: the drop button of combo-like
// controls (date pickers), a child laid over the control's right end that hands its clicks to
// the control so it opens its own drop-down.
#include <QPointer>
#include <QWidget>

#include "skin/SkinPainters.h"

namespace skin {

class TskSkinExtComboboxLikeControl;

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

// Date pickers show the drop button; time pickers keep their own up and down buttons.
class TskSkinDateTimePicker : public TskSkinExtComboboxLikeControl {
  Q_OBJECT
 public:
  using TskSkinExtComboboxLikeControl::TskSkinExtComboboxLikeControl;
  bool ShowsDropButton() const override;
};

}  // namespace skin
