#pragma once
// Main-menu commands of the circulation desks: 书籍借阅 (N23), 书籍续借 (N24), 书籍归还 (N25).
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace circulation::desks {

// Registers the desks' menu items with the main window's dispatch (shell/Commands.h).
void RegisterCommands();

// A desk is made on first use, kept for the run, and shown modeless at the background picture.
template <typename Desk>
shell::Command DeskCommand(Desk*& instance) {
  return [&instance](shell::Tfrmmain& main) {
    if (!instance) platform::ui::Application::Instance().CreateForm<Desk>();
    main.ShowWindow(instance, shell::Tfrmmain::ShowMode::Modeless, true);
  };
}

}  // namespace circulation::desks
