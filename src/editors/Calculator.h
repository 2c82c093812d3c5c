#pragma once
// The panel that drops down under an editor, and the calculator panel built on it: 27 painted
// buttons driven by mouse, keyboard and clipboard over the calculator engine. The panel has no
// display of its own; descendants map the display to their editor's text.
#include <QRect>

#include "editors/CalcEngine.h"
#include "editors/Drawing.h"
#include "platform/ui/Control.h"

namespace editors {

class TxeInplaceEdit;

class TxeInplacePopupControl : public platform::ui::TCustomControl {
  Q_OBJECT
 public:
  explicit TxeInplacePopupControl(QWidget* parent = nullptr);

  TxeInplaceEdit* OwnerEditor() const { return ownerEditor_; }
  void SetOwnerEditor(TxeInplaceEdit* editor) { ownerEditor_ = editor; }
  bool IsPopup() const { return popup_; }
  void SetPopup(bool on);
  TxePopupBorder PopupBorder() const { return popupBorder_; }
  void SetPopupBorder(TxePopupBorder b);
  bool Shadow() const { return shadow_; }
  void SetShadow(bool on);
  int ShadowWidth() const { return shadowWidth_; }

  // The client area inside the frame and the shadow.
  QRect ClientRect() const;
  // Outer size for a client size.
  QSize OuterSize(int clientWidth, int clientHeight) const;

  virtual void ShowPopup();
  virtual void ClosePopup();
  // Called (posted) on the owner editor after every close.
  std::function<void()> OnPopupClosed;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  virtual void PaintClient(QPainter& p) {}
  void UpdateRegion();

 private:
  TxeInplaceEdit* ownerEditor_ = nullptr;
  bool popup_ = false;
  bool closing_ = false;
  bool shadow_ = false;
  int shadowWidth_ = 2;
  TxePopupBorder popupBorder_ = pbDefault;
};

enum TxeButtonStyle { bsStandard, bsFlat, bsExtraFlat };

class TCustomxeCalculator : public TxeInplacePopupControl {
  Q_OBJECT
 public:
  explicit TCustomxeCalculator(QWidget* parent = nullptr);

  CalcEngine& Engine() { return engine_; }
  TxeButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TxeButtonStyle s);
  bool ShowButtonFrame() const { return showButtonFrame_; }
  void SetShowButtonFrame(bool on);
  bool ShowFocusRect() const { return showFocusRect_; }
  void SetShowFocusRect(bool on);
  bool BeepOnError() const { return engine_.BeepOnError(); }
  void SetBeepOnError(bool on) { engine_.SetBeepOnError(on); }
  int Precision() const { return engine_.Precision(); }
  void SetPrecision(int p) { engine_.SetPrecision(p); }

  // Button rectangles (client coordinates), captions and looks.
  QRect ButtonRect(int b) const { return buttons_[b].rect.toQRect(); }
  bool ButtonGreyed(int b) const { return buttons_[b].greyed; }
  bool ButtonPressed(int b) const { return buttons_[b].pressed; }
  int ButtonHeight() const { return h_; }
  int ButtonWidth() const { return w_; }
  int LargeButtonWidth() const { return lw_; }
  int CalcFontSize() const { return fontSize_; }
  QSize CalcSize() const { return {calcWidth_, calcHeight_}; }

  void LayoutButtons();
  void ResizeToFit(int width, int height);
  // Fits the buttons to the present client area and the window to the buttons.
  void FitToWindow();
  void ExecuteButton(int b) { engine_.ExecuteButton(b); }
  void PressButton(int b);
  void ReleaseButton(int b);
  void CopyToClipboard();
  void PasteFromClipboard();

  virtual QString GetDisplayText() const { return {}; }
  virtual void SetDisplayText(const QString&) {}

 protected:
  void PaintClient(QPainter& p) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  // Key-down and character handling of the calculator itself.
  bool CalcKeyDown(int key, Qt::KeyboardModifiers mods);
  bool CalcKeyPress(QChar ch, Qt::KeyboardModifiers mods);

 private:
  struct Button {
    XRect rect;
    bool pressed = false;
    bool greyed = false;
  };
  int ButtonAt(QPoint clientPos) const;
  void DrawCalcButton(QPainter& p, int b);
  void UpdateMemoryButtons();

  CalcEngine engine_;
  Button buttons_[kCalcButtonCount];
  int fontSize_ = 8, w_ = 28, h_ = 22, lw_ = 47, x_ = 4, y_ = 4;
  int calcWidth_ = 207, calcHeight_ = 137;
  bool autoFontSize_ = true;
  TxeButtonStyle buttonStyle_ = bsStandard;
  bool showButtonFrame_ = false;
  bool showFocusRect_ = true;
  int mouseButton_ = cbNone, hotButton_ = cbNone, keyButton_ = cbNone;
  bool fitting_ = false;
};

}  // namespace editors
