#include "circulation/desks/DeskCommands.h"

#include "circulation/desks/booklendDlg.h"
#include "circulation/desks/bookreturnDlg.h"
#include "circulation/desks/bookxulendDlg.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace circulation::desks {

namespace {

// A desk is made on first use, kept for the run, and shown modeless at the background picture.
template <typename Desk>
shell::Command DeskCommand(Desk*& instance) {
  return [&instance](shell::Tfrmmain& main) {
    if (!instance) platform::ui::Application::Instance().CreateForm<Desk>();
    main.ShowWindow(instance, shell::Tfrmmain::ShowMode::Modeless, true);
  };
}

}  // namespace

void RegisterCommands() {
  shell::RegisterCommand(QStringLiteral("N23"), DeskCommand(frmbookLend));
  shell::RegisterCommand(QStringLiteral("N24"), DeskCommand(frmbookxulend));
  shell::RegisterCommand(QStringLiteral("N25"), DeskCommand(frmbookreturn));
}

}  // namespace circulation::desks
