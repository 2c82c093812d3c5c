#pragma once
// How the program block reaches the catalogue windows.
namespace platform::db {
class Connection;
}

namespace catalogue {

// The catalogue windows that live for the whole run, in their start-up order.
void CreateLongLivedForms(platform::db::Connection* library);
// The main-menu items the catalogue windows serve.
void RegisterCommands();

}  // namespace catalogue
