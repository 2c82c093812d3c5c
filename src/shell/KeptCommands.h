#pragma once
// Main-menu commands that show a create-once window of the library database.
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"
#include "shell/Session.h"

namespace shell {

// A dialog, shown modal in the middle.
template <class T>
void RegisterKeptDialog(const char* key, T*& shared) {
  RegisterCommand(QString::fromLatin1(key), [&shared](Tfrmmain& main) {
    main.ShowWindow(platform::ui::Kept(shared, &Library()), Tfrmmain::ShowMode::Modal, true);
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
