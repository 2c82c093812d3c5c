#pragma once
// Main-menu commands of the circulation desks: 书籍借阅 (N23), 书籍续借 (N24), 书籍归还 (N25).
namespace circulation::desks {

// Registers the desks' menu items with the main window's dispatch (shell/Commands.h).
void RegisterCommands();

}  // namespace circulation::desks
