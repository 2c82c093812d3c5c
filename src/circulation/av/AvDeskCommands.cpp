#include "circulation/av/AvDeskCommands.h"

#include "circulation/av/yinxiangLenddlg.h"
#include "circulation/av/yinxiangReturnDlg.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace circulation::av {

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
  shell::RegisterCommand(QStringLiteral("N180"), DeskCommand(frmYinXiangLend));
  shell::RegisterCommand(QStringLiteral("N181"), DeskCommand(frmYinXiangReturn));
}

}  // namespace circulation::av
