#pragma once
// Unit PSGEdit: a one-line edit with a push button inside its right edge (F4 or a click on it
// raise OnClickBtn), and the unit edit that shows a unit of measure beside its value and offers
// the other units in a menu from its button.
#include <algorithm>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/controls/PublishedControl.h"
#include "platform/ui/Keys.h"

namespace stringgrid {

// The push button: themed, flat or classic, its glyph and caption centred.
class TProSpeedButton : public platform::ui::TSpeedButton {
  Q_OBJECT
 public:
  explicit TProSpeedButton(QWidget* parent = nullptr);
  bool IsWinXP = false;
  bool Flat = false;
  QPixmap Glyph;
  TNumGlyphs NumGlyphs = 1;
  bool MouseInside() const { return mouseInside_; }
  std::function<void(TProSpeedButton*, QMouseEvent*)> OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  bool mouseInside_ = false;
};

// A small control that one speed button fills; a left-button release on it is its OnClick,
// then the focus goes to FocusControl.
class TPsgEditButton : public QWidget, public TPublishedControl {
  Q_OBJECT
 public:
  explicit TPsgEditButton(QWidget* parent = nullptr);
  QPixmap Glyph() const { return button_->Glyph; }
  void SetGlyph(const QPixmap& glyph);
  QString ButtonCaption() const;
  void SetButtonCaption(const QString& caption) { button_->setText(caption); }
  TNumGlyphs NumGlyphs() const { return button_->NumGlyphs; }
  void SetNumGlyphs(TNumGlyphs n) {
    button_->NumGlyphs = std::clamp(n, 1, 4);
    button_->update();
  }
  bool Flat() const { return button_->Flat; }
  void SetFlat(bool on) { button_->Flat = on; }
  QPointer<QWidget> FocusControl;
  std::function<void(TPsgEditButton*)> OnClick;
  TProSpeedButton* Button() const { return button_; }
  void CreateButton();
  void FitButton();
  void ButtonMouseUp(TProSpeedButton* sender, QMouseEvent* e);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  TProSpeedButton* button_ = nullptr;
};

class TPsgEditBtn : public QLineEdit, public TPublishedControl {
  Q_OBJECT
 public:
  explicit TPsgEditBtn(QWidget* parent = nullptr);
  ~TPsgEditBtn() override;
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int w);
  QString ButtonCaption() const;
  void SetButtonCaption(const QString& caption) { button_->SetButtonCaption(caption); }
  QPixmap Glyph() const { return button_->Glyph(); }
  void SetGlyph(const QPixmap& glyph) { button_->SetGlyph(glyph); }
  // False: typing, cut and paste do nothing; F4 and the button still work.
  bool EditorEnabled = true;
  bool RightAlign() const;
  void SetRightAlign(bool on);
  bool IsWinXP() const { return isWinXP_; }
  void SetIsWinXP(bool on);
  // Sender: the button control when it was clicked, the edit when F4 was pressed.
  std::function<void(QObject* sender)> OnClickBtn;
  virtual void ClickButton(QObject* sender);
  TPsgEditButton* EditButton() const { return button_; }
  // The text keeps clear of the button (and the unit area); the edit never gets lower than
  // its font needs.
  void FitEditRect();
  int MinEditHeight() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  // Without Ctl3D a bordered edit has a flat one-pixel frame.
  void paintEvent(QPaintEvent* e) override;
  // Without EditorEnabled no other way changes the text either: the context menu's cut, paste
  // and delete, a middle-button paste, a drop or an input-method result.
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  int unitSpace_ = 0;
  // A wide-text edit gives no extra gap before a unit area and takes F4 with any modifier.
  bool wideVariant_ = false;

 private:
  TPsgEditButton* button_;
  int buttonWidth_ = 0;
  bool rightAlign_ = false, isWinXP_ = false;
};

class TPsgUnitEditBtn : public TPsgEditBtn {
  Q_OBJECT
 public:
  explicit TPsgUnitEditBtn(QWidget* parent = nullptr);
  QStringList Units;
  QString UnitID() const;
  void SetUnitID(const QString& unit);
  int UnitSpace() const;
  void SetUnitSpace(int space);
  // The unit menu; OnClickBtn is not raised.
  void ClickButton(QObject* sender) override;
  // A cell's text apart: digits and separators to the value, everything else to the unit
  // ("12.5 kg" gives "12.5" and " kg").
  void SplitText(const QString& cellText);
  QString JoinedText() const { return text() + unitId_; }
  // The menu the last click opened (for a look while it is open).
  class QMenu* UnitMenu() const { return menu_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString unitId_;
  class QMenu* menu_ = nullptr;
};

}  // namespace stringgrid
