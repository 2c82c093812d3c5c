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

  platform::ui::TEdit* seUpMargin;
  platform::ui::TEdit* seLowMargin;
  platform::ui::TEdit* seLeftMargin;
  platform::ui::TEdit* seRightMargin;
  platform::ui::TCheckBox* cbFitWidthToPage;
  platform::ui::TRadioButton* rbScaleGrid;
  platform::ui::TRadioButton* rbChangeWidths;
  platform::ui::TCheckBox* cbOptimalColWidths;
  platform::ui::TCheckBox* cbAutoStretch;
  platform::ui::TCheckBox* cbColored;
  platform::ui::TEdit* ePrintFont;
  platform::ui::TButton* bPrinterSetupDialog;
  platform::ui::TButton* bOk;
  platform::ui::TButton* bCancel;

  void Fill(const TPrintDBGridGx& printer);
  // Checks every field first; applies nothing and throws when one is not a number.
  void Apply(TPrintDBGridGx& printer) const;
  void cbFitWidthToPageClick();

 protected:
  void FormShow() override;
};

// The one setup dialog of the process.
TfPrnDBGridGxSetupDialog* SharedSetupDialog();

}  // namespace grid
