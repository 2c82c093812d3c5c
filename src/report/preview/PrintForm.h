#pragma once
// The print dialog: printer (switching the engine printer at once, back again on Cancel) or a PDF
// file, the printer's settings, all pages / the current page / a page list "1,3,5-7", copies
// (never below 1), collation, and all, odd or even pages.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace report {

class TrpReport;

class TrpPrintForm : public QDialog {
 public:
  explicit TrpPrintForm(QWidget* parent = nullptr);

  // The last entry of CB1 prints into a PDF file instead of a printer.
  bool PdfChosen() const { return CB1->currentIndex() == CB1->count() - 1; }
  // "" for all pages, the current page's number, or the typed list.
  QString PageList(int currentPage) const;
  int Copies() const;
  bool Collate() const { return CollateCB->isChecked(); }
  int Choice() const { return CB2->currentIndex(); }  // 0 all, 1 odd, 2 even

  QComboBox* CB1;
  QPushButton* PropButton;
  QRadioButton *RB1, *RB2, *RB3;
  QLineEdit* E2;
  QLineEdit* E1;
  QToolButton *rpSpeedButton1, *rpSpeedButton2;
  QCheckBox* CollateCB;
  QComboBox* CB2;
  QPushButton *Button1, *Button2;
  int OldIndex = 0;

  void done(int result) override;

 private:
  void PrinterChosen(int index);
};

// The engine printer's settings dialog: paper size, orientation and bin of the selected printer.
// True when the settings were applied.
bool PrinterSettingsDialog(QWidget* parent);

// The preview's and the report's print command: the print dialog (unless the report's
// ShowPrintDialog is off), then the prepared pages on the chosen printer or into a PDF file.
// currentPage 0: there is no current page (its choice is disabled). False when nothing printed.
bool PrintPreparedWithDialog(TrpReport& report, int currentPage, QWidget* parent = nullptr);

}  // namespace report
