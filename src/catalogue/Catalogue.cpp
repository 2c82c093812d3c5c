/*
 * Creates the catalogue windows and ties main-menu items to them. The commands look the windows up
 * through their global pointers when they run and do nothing if a needed one is null, so
 * registering them does not depend on the windows existing yet.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/BookType.h"
#include "catalogue/Publishers.h"
#include "catalogue/SpineLabelRange.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace catalogue {

using platform::ui::Application;
using Show = shell::Tfrmmain::ShowMode;

void CreateLongLivedForms(platform::db::Connection* library) {
  Application& app = Application::Instance();
  app.CreateForm<Tfrmbook>(library);
  app.CreateForm<TfrmAddBook>(library);
  app.CreateForm<TfrmbookType>(library);
  app.CreateForm<TfrmAddBookType>();
  app.CreateForm<Tfrmbooktypesl>(library);
  app.CreateForm<Tfrmchubanshe>(library);
  app.CreateForm<TfrmAddCbs>();
  app.CreateForm<TfrmSelShubiao>();
}

void RegisterCommands() {
  shell::RegisterCommand("N4", [](shell::Tfrmmain& main) {
    if (frmbookType) main.ShowWindow(frmbookType, Show::Modal, true, false);
  });
  shell::RegisterCommand("N5", [](shell::Tfrmmain& main) {
    if (!frmchubanshe) return;
    // Set before each show from this menu item, because the window outlives a single showing and
    // keeps its state.
    frmchubanshe->Button1->SetVisible(false);
    main.ShowWindow(frmchubanshe, Show::Modal, false, false);
  });
  shell::RegisterCommand("N3", [](shell::Tfrmmain& main) {
    if (frmbook) main.ShowWindow(frmbook, Show::Modal, false, false);
  });
  shell::RegisterCommand("N31", [](shell::Tfrmmain& main) {
    if (!frmbook || !frmAddBook) return;
    // This works on the list's query, so the list window has to exist even though the add window
    // is the one shown.
    PrepareNewBook(*frmbook);
    frmAddBook->SetCaption(QStringLiteral("添加新书籍资料"));
    main.ShowWindow(frmAddBook, Show::Modal, false, false);
  });
}

}  // namespace catalogue
