#pragma once
#include <functional>
// A one-line edit with spin buttons inside its right edge that steps an integer, a float, a
// date or a time, checks typed characters against the kind and keeps the value in its limits.
#include <QDate>
#include <QLineEdit>
#include <QTime>

class QToolButton;

namespace stringgrid {

enum TPsgSpinType { sptNormal, sptFloat, sptDate, sptTime };
enum TSpinDirection { spVertical, spHorizontal };
enum TEditAlign { eaLeft, eaRight, eaCenter };

class TPsgSpinEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TPsgSpinEdit(QWidget* parent = nullptr);

  TPsgSpinType SpinType() const { return type_; }
  void SetSpinType(TPsgSpinType type);
  int MinValue = 0;
  int MaxValue = 100;
  int Increment = 1;
  double IncrementFloat = 0.1;
  double MinFloatValue = 0, MaxFloatValue = 0;
  int Precision = 0;
  bool EditorEnabled = true;
  // Date layout in Qt's notation; month-first when its M comes before its d.
  QString DateFormat = QStringLiteral("yyyy-MM-dd");

  int Value() const;
  void SetValue(int v);
  double FloatValue() const;
  void SetFloatValue(double v);
  QDate DateValue() const;
  void SetDateValue(const QDate& d);
  QTime TimeValue() const;
  void SetTimeValue(const QTime& t);
  // MinValue = MaxValue leaves integers unlimited.
  int ClampValue(int v) const;
  double ClampFloat(double v) const;
  // Equal date limits (both null at first) leave dates unlimited.
  QDate MinDateValue, MaxDateValue;
  QDate ClampDate(const QDate& d) const;
  // Vertical: up above down; horizontal: down (left) beside up (right).
  TSpinDirection Direction() const { return direction_; }
  void SetDirection(TSpinDirection d);
  // Enter moves on as Tab does.
  bool ReturnIsTab = false;
  // The keypad's decimal key types the program's decimal separator.
  bool ExcelStyleDecimalSeparator = false;
  bool SpinFlat() const { return flat_; }
  void SetSpinFlat(bool on);
  bool SpinTransparent() const { return transparent_; }
  void SetSpinTransparent(bool on);
  TEditAlign EditAlign() const { return align_; }
  void SetEditAlign(TEditAlign a);
  std::function<void(TPsgSpinEdit*)> OnUpClick, OnDownClick;
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

  virtual void StepUp(bool large);
  virtual void StepDown(bool large);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Step(int direction, bool large);
  bool AcceptsChar(QChar c) const;
  void FitButtons();
  TPsgSpinType type_ = sptNormal;
  TSpinDirection direction_ = spVertical;
  bool flat_ = false, transparent_ = false;
  TEditAlign align_ = eaLeft;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace stringgrid
