/*
 * Builds the password prompt and runs it modally, handing the typed text to the caller on OK.
 */
#include "report/preview/DialogButtons.h"
#include "report/preview/PasswordForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "report/LangStrings.h"

namespace report {

TrpPasswForm::TrpPasswForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(LoadLangString(55653));
  auto* root = new QVBoxLayout(this);
  L1 = new QLabel(LoadLangString(55654), this);
  L2 = new QLabel(LoadLangString(55655), this);
  // Created with its text but not shown; the prompt opens with L1 alone above the input.
  L2->hide();
  E1 = new QLineEdit(this);
  E1->setObjectName("E1");
  E1->setEchoMode(QLineEdit::Password);
  root->addWidget(L1);
  root->addWidget(L2);
  root->addWidget(E1);
  AddOkCancelRow(this, root, "OK", "Cancel", &OK, &Cancel);
  E1->setFocus();
}

// On Cancel the caller's string is left untouched, so the result has to be checked before it is
// used.
bool AskPassword(QString* password) {
  TrpPasswForm form;
  if (form.exec() != QDialog::Accepted) return false;
  *password = form.E1->text();
  return true;
}

}  // namespace report
