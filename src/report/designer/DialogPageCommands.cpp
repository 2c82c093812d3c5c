// Dialog pages in the designer: adding one, and the window the current one is designed in.
#include <QPalette>

#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "report/Report.h"
#include "report/RpPage.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/PageForm.h"

namespace report::designer {

using namespace platform::ui;

void TrpDesignerForm::PgB4Click() {
  if (!EditsTemplate || !Report()) return;
  // The selection is dropped while its page is still the current one.
  UnselectAll();
  int n = Report()->Pages().Add();
  TrpPage* page = Report()->Pages().PageAt(n);
  ActiveReport = Report();
  page->MakeUniqueName();
  // Name and type are set before SetCurrentPage(n), so the page is complete when it becomes
  // current.
  page->PageType = 1;
  SetModified(true);
  SetCurrentPage(n);
}

// There is one design surface, moved between the scroll box and the dialog page's window. Qt hides
// a widget when its parent changes, hence show() after each move.
void TrpDesignerForm::ShowDialogWindow() {
  if (PageKind == 1 && !DialogWindow) {
    DialogWindow = Application::Instance().CreateForm<TrpPageForm>(this);
    DialogWindow->OnKeyDown = [this](int& key, TShiftState shift) { DialogPageKeyDown(key, shift); };
    DialogWindow->setWindowIcon(windowIcon());
    Surface_->setParent(DialogWindow->Client());
    Surface_->show();
  } else if (PageKind != 1 && DialogWindow) {
    // The surface has to leave the window before Free(), or it would be destroyed with it as its
    // child.
    Surface_->setParent(ScrollBox1->Content());
    Surface_->show();
    DialogWindow->Free();
    DialogWindow = nullptr;
    Surface_->update();
    return;
  }
  if (!DialogWindow) return;
  TrpPage* page = DesignedPage;
  // The handler is off while the bounds are set; otherwise DialogPageResized could write half-set
  // bounds back to the page and mark it modified.
  DialogWindow->OnResize = nullptr;
  DialogWindow->SetBounds(page->Left, page->Top, page->Width, page->Height);
  DialogWindow->SetCaption(page->Caption);
  QPalette p = DialogWindow->palette();
  p.setColor(QPalette::Window, ColorFromValue(page->Color));
  DialogWindow->setPalette(p);
  DialogWindow->OnResize = [this] { DialogPageResized(); };
  if (!DialogWindow->isVisible()) DialogWindow->Show();
}

// The dialog page's window goes and comes with the designer.
void TrpDesignerForm::FormHide() {
  if (DialogWindow) DialogWindow->Hide();
}

void TrpDesignerForm::DialogPageResized() {
  TrpPage* page = DesignedPage;
  if (!page || PageKind != 1 || !DialogWindow) return;
  Surface_->PlacePage();
  QRect now(DialogWindow->Left(), DialogWindow->Top(), DialogWindow->Width(), DialogWindow->Height());
  // A resize that leaves the page's stored bounds as they are does not count as a change.
  if (now == QRect(page->Left, page->Top, page->Width, page->Height)) return;
  page->Left = now.left();
  page->Top = now.top();
  page->Width = now.width();
  page->Height = now.height();
  SetModified(true);
  // With nothing selected the inspector is filled again, so that it shows the new bounds.
  if (SelectedCount() == 0) {
    FillInspector();
    RefreshInspectorAndStatus();
  }
}

void TrpDesignerForm::DialogPageKeyDown(int& key, TShiftState shift) {
  // The designer's menu shortcuts do not reach this window; the clipboard keys act here.
  if (shift == ssCtrl) {
    // Turned into the older key pairs before FormKeyDown gets them: Ctrl+C becomes Ctrl+Insert,
    // Ctrl+X Shift+Delete and Ctrl+V Shift+Insert. Ctrl+A is done here and the key is used up.
    switch (key) {
      case 'C': key = VK_INSERT; break;
      case 'X': key = VK_DELETE; shift = ssShift; break;
      case 'V': key = VK_INSERT; shift = ssShift; break;
      case 'A':
        SelAllBClick();
        key = 0;
        return;
      default: break;
    }
  }
  FormKeyDown(key, shift);
}

}  // namespace report::designer
