#pragma once
// What the program block does between opening the database and the message loop: the commands
// of every subsystem's windows and the windows that live for the whole run. The program and the
// start-up tests share these, so the tests run exactly what the program runs.

namespace platform::db {
class Connection;
}

namespace app {

// The run-wide start and stop routines and hooks, then the application's start and its title;
// before the data module is made.
void StartApplication();

// Before the main window is made: it builds its menus from the registered commands.
void RegisterCommands(platform::db::Connection* library);
// The login window, the main window and the long-lived windows, in their start-up order.
void CreateLongLivedForms(platform::db::Connection* library);

// The whole run once the application object exists: the data module, the commands, the
// long-lived windows and the message loop until the main window closes. Returns main's exit
// code; what main leaves after it is the application object and the process's end.
int RunProgram();

}  // namespace app
