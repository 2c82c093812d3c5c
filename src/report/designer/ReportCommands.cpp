// The designer's report-wide dialogs: data dictionary, report options, page options.
#include "platform/ui/Application.h"
#include "report/Report.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/DictionaryForm.h"

namespace report::designer {

using namespace platform::ui;

void TrpDesignerForm::N42Click() {
  if (!EditsTemplate || !Report()) return;
  auto* f = Application::Instance().CreateForm<TrpDictForm>(Report());
  if (f->ShowModal() == mrOk) {
    f->Apply();
    RefreshFieldsWindow();
    SetModified(true);
  }
  f->Free();
}

}  // namespace report::designer
