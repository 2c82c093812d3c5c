#pragma once
// The window a dialog page is shown in during a build: the page's border, caption, colour,
// bounds and position, with the page's controls on it, shown modally.
#include "platform/ui/Form.h"
#include "report/RpPage.h"

namespace report {

class TrpDialogPageForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpDialogPageForm(TrpPage& page);
  ~TrpDialogPageForm() override;

 private:
  TrpPage& page_;
};

// Shows the page's window modally and answers its modal result (2: Cancel).
int ShowDialogPageWindow(TrpPage& page);

// The dialog controls and the window that shows dialog pages in every build.
void InstallDialogPages();

}  // namespace report
