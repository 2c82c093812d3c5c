/*
 * Declares an editor base that owns the frame button and the state of a dropped-down panel, plus a
 * calculator editor and its popup built on it. A derived editor overrides DropDown, where it
 * registers its panel with SetActivePopup, calls DoDropDown, places the panel with PositionPopup
 * and sets the shown flag. The flag has to be cleared again when the panel closes, which the
 * calculator editor does through a callback. Popup and editor refer to each other: the editor owns
 * the popup, and the popup holds a plain pointer back.
 */
#pragma once
// Editors with a button in their frame that opens a panel under them, and the calculator
// editor whose panel is a calculator writing straight into the editor's text.
#include <QPixmap>

#include <memory>

#include "editors/Calculator.h"
#include "editors/TextEdit.h"

namespace editors {

class TxeInplaceDropDownEdit : public TxeInplaceMaskEdit {
  Q_OBJECT
 public:
  explicit TxeInplaceDropDownEdit(QWidget* parent = nullptr);

  QPixmap ButtonGlyph() const { return glyph_; }
  void SetButtonGlyph(const QPixmap& glyph);
  TAlignment PopupAlignment() const { return popupAlignment_; }
  void SetPopupAlignment(TAlignment a) { popupAlignment_ = a; }
  TxePopupBorder PopupBorder() const { return popupBorder_; }
  void SetPopupBorder(TxePopupBorder b) { popupBorder_ = b; }
  // Resolves pbDefault to a concrete border, so panels should be given this value and not
  // PopupBorder.
  TxePopupBorder EffectivePopupBorder() const;

  bool PopupShown() const { return popupShown_; }
  bool IsPopupActive() const;
  int HotButton() const { return hotButton_; }
  int PressedButton() const { return pressedButton_; }
  // The frame button's rectangle (widget coordinates), empty when hidden.
  QRect ButtonRect() const;

  // Reached from the button press and from the keyboard; the base version opens nothing.
  virtual void DropDown() {}
  void PositionPopup(QWidget* popup, bool adjustWidth);

  TxeEditViewData CreateViewData() const override;
  TxeFrameGeometry Geometry(bool autoSize) const override;
  bool KeyDown(int key, Qt::KeyboardModifiers mods) override;

  // Fired by DoDropDown, so a DropDown override that skips that call leaves it silent.
  TNotifyEvent OnDropDown;

 protected:
  void DoDropDown();
  // Just records the state; showing or hiding the panel is up to the caller.
  void SetPopupShown(bool on) { popupShown_ = on; }
  void SetActivePopup(QWidget* popup) { activePopup_ = popup; }
  // Called when the button is released with the pointer still over it. Opening does not depend on
  // it, since the press has already requested that.
  virtual void ButtonClick(int button) {}
  void DrawBorder(QPainter& p, const TxeFrameGeometry& g, const TxeEditViewData& vd) override;
  void HotChanged() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  int ButtonWidthFor(const TxeEditViewData& vd) const;
  void SetActiveButton(int b);
  void ReleaseMouseButton();

  QPixmap glyph_;
  TAlignment popupAlignment_ = platform::ui::taLeftJustify;
  TxePopupBorder popupBorder_ = pbDefault;
  // Button indexes: -1 means none, and 0 is the frame button.
  int hotButton_ = -1;
  int pressedButton_ = -1;
  bool popupShown_ = false;
  // Not owned, so whoever registers a panel must keep it alive or replace the pointer.
  QWidget* activePopup_ = nullptr;
};

class TxeInplaceCalcEdit;

// The calculator that drops down under a calculator editor; its display is the editor's text.
class TxePopupCalculator : public TCustomxeCalculator {
  Q_OBJECT
 public:
  explicit TxePopupCalculator(TxeInplaceCalcEdit* editor);

  bool QuickClose() const { return quickClose_; }
  void SetQuickClose(bool on) { quickClose_ = on; }
  QString GetDisplayText() const override;
  void SetDisplayText(const QString& s) override;
  void ClosePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Not owned; this is the editor that holds the popup.
  TxeInplaceCalcEdit* editor_;
  bool quickClose_ = false;
};

class TxeInplaceCalcEdit : public TxeInplaceDropDownEdit {
  Q_OBJECT
 public:
  explicit TxeInplaceCalcEdit(QWidget* parent = nullptr);
  ~TxeInplaceCalcEdit() override;

  bool BeepOnError() const { return beepOnError_; }
  void SetBeepOnError(bool on) { beepOnError_ = on; }
  TxeButtonStyle CalcButtonStyle() const { return buttonStyle_; }
  void SetCalcButtonStyle(TxeButtonStyle s) { buttonStyle_ = s; }
  bool QuickClose() const { return quickClose_; }
  void SetQuickClose(bool on) { quickClose_ = on; }
  int Precision() const { return precision_; }
  // Limits the value to 0 through 255, so 300 is stored as 255.
  void SetPrecision(int p) { precision_ = qBound(0, p, 255); }
  bool ShowButtonFrame() const { return showButtonFrame_; }
  void SetShowButtonFrame(bool on) { showButtonFrame_ = on; }

  // The popup calculator (null before the first drop-down).
  TxePopupCalculator* Calculator() const { return popup_.get(); }
  void DropDown() override;

 private:
  // These settings reach the popup at the next DropDown; changing one while it is open does not
  // alter it.
  bool beepOnError_ = true;
  TxeButtonStyle buttonStyle_ = bsStandard;
  bool quickClose_ = false;
  int precision_ = 13;
  bool showButtonFrame_ = false;
  // Created by the first DropDown and reused until the editor is destroyed.
  std::unique_ptr<TxePopupCalculator> popup_;
};

}  // namespace editors
