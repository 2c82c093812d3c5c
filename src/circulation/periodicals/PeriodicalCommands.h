#pragma once
// Main-menu commands of the periodical desks: 期刊借阅 (N27), 期刊续借 (N28), 期刊归还 (N29).
namespace circulation::periodicals {

// Registers the desks' menu items with the main window's dispatch (shell/Commands.h).
void RegisterCommands();

}  // namespace circulation::periodicals
