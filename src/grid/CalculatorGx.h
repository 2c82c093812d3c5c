#pragma once
// The pocket calculator panel that drops down under a numeric cell editor: keys, display and
// left-to-right arithmetic without precedence ("2 + 3 * 4 =" gives 20).
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QToolButton;

namespace grid {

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

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void SetDisplay(const QString& text);
  void UpdateEqualKey();

  QLabel* textBox_;
  QToolButton* equal_ = nullptr;
  std::vector<QToolButton*> keys_;

 private:
  int status_ = 0;  // 0 next digit starts a number, 1 typing, 2 error
  QChar operator_ = u'=';
  double operand_ = 0;
};

// The calculator as a drop-down: Enter or "=" while the key reads "Ok" closes it accepting,
// Escape without.
class TPopupCalculatorGx : public TCalculatorGx {
  Q_OBJECT
 public:
  explicit TPopupCalculatorGx(QWidget* parent = nullptr);
  // The displayed number; an invalid variant in the error state.
  QVariant Value() const;
  void SetValue(const QVariant& value);
  bool EnterCanClose() const { return EqualCaption() == QStringLiteral("Ok"); }
  // Passes a key to the panel (the host editor keeps the focus); true when it was used.
  bool HandleHostKey(QKeyEvent* event);
  void HandleKeyChar(QChar key) override;
  std::function<void(bool accept)> CloseUp;
};

// Shown in the general format with 15 significant digits.
QString FormatCalculatorNumber(double value);

}  // namespace grid
