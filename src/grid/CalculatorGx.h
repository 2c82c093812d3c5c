#pragma once
// The pocket calculator panel that drops down under a numeric cell editor: keys, display and
// left-to-right arithmetic without precedence ("2 + 3 * 4 =" gives 20).
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/ui/Control.h"

class QLabel;

namespace grid {

class TSpeedButtonGx;

class TCalculatorGx : public QWidget {
  Q_OBJECT
 public:
  explicit TCalculatorGx(QWidget* parent = nullptr);

  // Every key ends here: digits, ".", ",", operators "+-*/%=", Enter (13), Backspace (8),
  // "C", Escape (27), "I" (sign), "R" (1/x), "S" (square root), Ctrl+C (3), Ctrl+V (22).
  virtual void HandleKeyChar(QChar key);
  QString DisplayText() const;
  // The number shown (0 in the error state).
  double DisplayValue() const;
  bool InError() const { return status_ == 2; }
  // "=" while a calculation is pending, else "Ok".
  QString EqualCaption() const;
  void Clear();
  void ShowValue(double value);
  // The OnClick of every key: the key's Tag selects its character.
  void SpeedButtonClick(platform::ui::TObject* Sender);
  // The key with the design name (SpeedButton1 ... SpeedButton23, spEqual).
  TSpeedButtonGx* Key(const QString& name) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void SetDisplay(const QString& text);
  void UpdateEqualKey();

  QLabel* textBox_;
  TSpeedButtonGx* spEqual = nullptr;
  std::vector<TSpeedButtonGx*> keys_;

 private:
  int status_ = 0;  // 0 next digit starts a number, 1 typing, 2 error
  QChar operator_ = u'=';
  double operand_ = 0;
};

// A drop-down that edits one value for its editor: the editor sets the value and its look
// when opening and reads the value back when the user accepts.
class IPopupValueEditorGx {
 public:
  virtual ~IPopupValueEditorGx() = default;
  virtual QVariant Value() const = 0;
  virtual void SetValue(const QVariant& value) = 0;
  virtual bool Flat() const = 0;
  virtual void SetFlat(bool on) = 0;
  // Whether Enter now closes the drop-down (rather than finishing a step inside it).
  virtual bool EnterCanClose() const = 0;
};

// The calculator as a drop-down: Enter or "=" while the key reads "Ok" closes it accepting,
// Escape without.
class TPopupCalculatorGx : public TCalculatorGx, public IPopupValueEditorGx {
  Q_OBJECT
 public:
  explicit TPopupCalculatorGx(QWidget* parent = nullptr);
  // The displayed number; an invalid variant in the error state.
  QVariant Value() const override;
  void SetValue(const QVariant& value) override;
  // Flat keys raise only under the pointer.
  bool Flat() const override { return flat_; }
  void SetFlat(bool on) override;
  bool EnterCanClose() const override { return EqualCaption() == QStringLiteral("Ok"); }
  // Passes a key to the panel (the host editor keeps the focus); true when it was used.
  bool HandleHostKey(QKeyEvent* event);
  void HandleKeyChar(QChar key) override;
  std::function<void(bool accept)> CloseUp;

 private:
  bool flat_ = true;
};

// Shown in the general format with 15 significant digits.
QString FormatCalculatorNumber(double value);

}  // namespace grid
