#pragma once
// A one-line edit with spin buttons inside its right edge that steps an integer, a float, a
// date or a time, checks typed characters against the kind and keeps the value in its limits.
#include <QDate>
#include <QLineEdit>
#include <QTime>

class QToolButton;

namespace stringgrid {

enum TPsgSpinType { sptNormal, sptFloat, sptDate, sptTime };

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

  virtual void StepUp(bool large);
  virtual void StepDown(bool large);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Step(int direction, bool large);
  bool AcceptsChar(QChar c) const;
  TPsgSpinType type_ = sptNormal;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace stringgrid
