/*
 * Shows a dialog page as a modal window during a build. InstallDialogPages registers the controls
 * and sets the engine's hook, which calls ShowDialogPageWindow for a page. That creates the form,
 * whose constructor copies the page's look and places its controls, runs it and returns the modal
 * result.
 */
#include "report/dialog/DialogPageForm.h"

#include <QPalette>

#include "platform/ui/Application.h"
#include "report/dialog/DialogControls.h"
#include "report/engine/ReportBuild.h"

namespace report {

using namespace platform::ui;

TrpDialogPageForm::TrpDialogPageForm(TrpPage& page) : page_(page) {
  setObjectName(page.Name);
  SetBorderStyle(page.BorderStyle == 2 ? bsSizeable : bsDialog);
  SetCaption(page.Caption);
  QPalette p = palette();
  p.setColor(QPalette::Window, ColorFromValue(page.Color));
  setPalette(p);
  SetBounds(page.Left, page.Top, page.Width, page.Height);
  SetPosition(page.Position == 4 ? poScreenCenter : poDesigned);
  for (int i = 0; i < page.Count(); ++i)
    if (auto* c = dynamic_cast<TrpControl*>(page.At(i))) c->PlaceOnForm(*this);
}

// This body runs before the QWidget base destructor deletes child widgets, so the controls are
// detached in time.
TrpDialogPageForm::~TrpDialogPageForm() {
  // The controls belong to the page's objects, which outlive the window.
  for (int i = 0; i < page_.Count(); ++i)
    if (auto* c = dynamic_cast<TrpControl*>(page_.At(i))) c->TakeOffForm();
}

int ShowDialogPageWindow(TrpPage& page) {
  auto* form = Application::Instance().CreateForm<TrpDialogPageForm>(page);
  int result = form->ShowModal();
  form->Free();
  return result;
}

void InstallDialogPages() {
  RegisterDialogControls();
  engine::SetDialogPageHook([](TrpPage& page) { return ShowDialogPageWindow(page); });
}

}  // namespace report
