#pragma once
// The OK and Cancel buttons at the bottom right of the preview's small dialogs: OK is the
// default and accepts, Cancel rejects.
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include "report/LangStrings.h"

namespace report {

inline void AddOkCancelRow(QDialog* dialog, QBoxLayout* root, const char* okName,
                           const char* cancelName, QPushButton** ok, QPushButton** cancel) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  *ok = new QPushButton(LoadLangString(55000), dialog);
  (*ok)->setObjectName(okName);
  (*ok)->setDefault(true);
  *cancel = new QPushButton(LoadLangString(55001), dialog);
  (*cancel)->setObjectName(cancelName);
  buttons->addWidget(*ok);
  buttons->addWidget(*cancel);
  root->addLayout(buttons);
  QObject::connect(*ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace report
