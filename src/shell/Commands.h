#pragma once
// Main-menu commands whose windows live in other subsystems. Each subsystem registers the
// commands of the windows it builds (the program block calls its registration); the main
// window shows an item without a command, and a toolbar button that leads to one, disabled.
#include <QString>
#include <functional>

namespace shell {

class Tfrmmain;

// Runs after the main window has tested the item's guard.
using Command = std::function<void(Tfrmmain& main)>;

// Keys are the names of the menu items ("N3" 书籍资料管理, "N124" 今日入库书籍 ...) and
// "SpeedButton23" for 今日数据, which has no menu item.
void RegisterCommand(const QString& key, Command command);
Command FindCommand(const QString& key);
void ClearCommands();

}  // namespace shell
