#pragma once
// The chart object's editor: kind and options, the objects the data comes from, and the marks.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace report {

class TrpChartView;

class TrpChartForm : public QDialog {
 public:
  explicit TrpChartForm(QWidget* parent = nullptr);
  // Fills the controls from the object; Store writes them back (after OK).
  void Load(const TrpChartView& view);
  void Store(TrpChartView& view) const;

  QTabWidget* Pages;
  QWidget *Tab1, *Tab2, *Tab3;
  QToolButton* SB[6];    // SB1..SB6: line, area, point, bar, horizontal bar, pie
  QRadioButton* RB[5];   // RB1..RB5: value, percent, label, label and percent, label and value
  QCheckBox* CB[6];      // CB1..CB6: 3D, single series, legend, axes, marks, a colour per point
  QLineEdit *E1, *E2, *E3, *E4;  // label object, value object, top count, others label
  QPushButton *Button1, *Button2;

  void done(int result) override;

 private:
  QButtonGroup* kinds_;
  QButtonGroup* styles_;
};

}  // namespace report
