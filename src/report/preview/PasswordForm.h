#pragma once
// The template password prompt; what is typed is masked.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace report {

class TrpPasswForm : public QDialog {
 public:
  explicit TrpPasswForm(QWidget* parent = nullptr);

  QLabel *L1, *L2;
  QLineEdit* E1;
  QPushButton *OK, *Cancel;
};

// Shows the prompt; true and the password on OK.
bool AskPassword(QString* password);

}  // namespace report
