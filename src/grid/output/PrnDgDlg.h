#pragma once
// The print setup dialog of the grid printer: margins, fitting, colours, stretching, print font.
#include "grid/output/PrnDbgGx.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace grid {

class TfPrnDBGridGxSetupDialog : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfPrnDBGridGxSetupDialog(QWidget* owner = nullptr);

  platform::ui::TGroupBox* gbPrintFields;
  platform::ui::TLabel *Label5, *Label6, *Label7, *Label8;
  platform::ui::TEdit* seUpMargin;
  platform::ui::TEdit* seLowMargin;
  platform::ui::TEdit* seLeftMargin;
  platform::ui::TEdit* seRightMargin;
  platform::ui::TCheckBox* cbFitWidthToPage;
  // The fitting type: its two items, "Scale whole grid" (0) and "Change column widths" (1).
  platform::ui::TGroupBox* rgFitingType;
  platform::ui::TRadioButton* rbScaleGrid;
  platform::ui::TRadioButton* rbChangeWidths;
  platform::ui::TCheckBox* cbOptimalColWidths;
  platform::ui::TCheckBox* cbAutoStretch;
  platform::ui::TCheckBox* cbColored;
  platform::ui::TEdit* ePrintFont;
  platform::ui::TButton* bPrintFont;
  platform::ui::TButton* bPrinterSetupDialog;
  platform::ui::TButton* bOk;
  platform::ui::TButton* bCancel;
  // The font dialog's font: only its name is taken.
  QFont FontDialog1;

  void Fill(const TPrintDBGridGx& printer);
  // Checks every field first; applies nothing and throws when one is not a number.
  void Apply(TPrintDBGridGx& printer) const;
  void cbFitWidthToPageClick();
  void fPrnDBGridGxSetupDialogShow();
  // A margin left with a text that is no number is refused and keeps the focus.
  void seMarginExit(platform::ui::TEdit* edit);
  void bPrintFontClick();
  void bPrinterSetupDialogClick();

 protected:
  void FormShow() override { fPrnDBGridGxSetupDialogShow(); }

 private:
  // The margin whose exit was just refused: the button click that took the focus is no
  // second complaint.
  platform::ui::TEdit* refusedExit_ = nullptr;
};

// The one setup dialog of the process.
TfPrnDBGridGxSetupDialog* SharedSetupDialog();

}  // namespace grid
