#pragma once
// The preview's page setup dialog: paper size, orientation and margins (millimetres).
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace report {

class TrpPageSetupForm : public QDialog {
 public:
  explicit TrpPageSetupForm(QWidget* parent = nullptr);
  // Lists the printer's papers and the pages' own `kept` one, which is chosen.
  void ShowPapers(int kept);
  int ChosenPaperCode() const;

  QComboBox* Paper;
  QRadioButton *Portrait, *Landscape;
  QSpinBox *MarginLeft, *MarginTop, *MarginRight, *MarginBottom;
  QPushButton *OK, *Cancel;

 private:
  QList<int> paperCodes_;  // parallel to Paper's items
  int keptPaper_ = 9;
};

}  // namespace report
