#pragma once
// Main-menu commands that show a create-once window of the library database.
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"
#include "shell/Session.h"

namespace shell {

// A dialog, shown modal; `placed`: at the main window's picture, else where it places itself.
// Its database is `library`, or the library database when none is given.
template <class T>
void RegisterKeptDialog(const char* key, T*& shared, bool placed = true, platform::db::Connection* library = nullptr) {
  RegisterCommand(QString::fromLatin1(key), [&shared, placed, library](Tfrmmain& main) {
    main.ShowWindow(platform::ui::Kept(shared, library ? library : &Library()), Tfrmmain::ShowMode::Modal, placed);
  });
}

// A list window, shown modal for management (editing) or as a query (reading).
template <class T>
void RegisterKeptList(const char* key, T*& shared, bool management) {
  RegisterCommand(QString::fromLatin1(key), [&shared, management](Tfrmmain& main) {
    T* list = platform::ui::Kept(shared, &Library());
    list->SetManagement(management);
    main.ShowWindow(list, Tfrmmain::ShowMode::Modal, false);
  });
}

}  // namespace shell
