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

  QComboBox* Paper;
  QRadioButton *Portrait, *Landscape;
  QSpinBox *MarginLeft, *MarginTop, *MarginRight, *MarginBottom;
  QPushButton *OK, *Cancel;
};

}  // namespace report
