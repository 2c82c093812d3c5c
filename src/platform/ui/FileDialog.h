#pragma once
// The toolkit's file dialog as the program shows it: Chinese while it is open (the names of file
// types come in the language of the system's translations), dates in the program's form rather
// than the machine's locale, and the detail columns as wide as what they show.
#include <QFileDialog>
#include <QStringList>

namespace platform::ui {

struct FileDialogOptions {
  QString caption;
  QString start;   // a folder, or a file to propose in it
  QString filter;  // the toolkit's form: "Excel (*.xls);;All (*)"
  QFileDialog::FileMode mode = QFileDialog::ExistingFile;
  QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
  QString selectedFilter;  // the type shown first, one of `filter`'s
};

// Runs the dialog modally over `parent`; the files chosen, empty when it was cancelled. The type
// the user left chosen goes to `chosenFilter` when one is given.
QStringList RunFileDialog(QWidget* parent, const FileDialogOptions& options, QString* chosenFilter = nullptr);

}  // namespace platform::ui
