#pragma once
// The preview's find dialog: text, case sensitivity, from the first or the current page.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace report {

class TrpPreviewSearchForm : public QDialog {
 public:
  explicit TrpPreviewSearchForm(QWidget* parent = nullptr);

  QLineEdit* Edit1;
  QCheckBox* CB1;
  QRadioButton *RB1, *RB2;
  QPushButton *Button1, *Button2;
};

}  // namespace report
