/*
 * Keeps the commands in one process-wide map, where registering a key again replaces its command.
 */
#include "shell/Commands.h"

#include <QHash>

namespace shell {

namespace {
QHash<QString, Command>& Registry() {
  static QHash<QString, Command> registry;
  return registry;
}
}  // namespace

void RegisterCommand(const QString& key, Command command) { Registry().insert(key, command); }

// An unknown key gives an empty function, so test it before calling.
Command FindCommand(const QString& key) { return Registry().value(key); }

void ClearCommands() { Registry().clear(); }

}  // namespace shell
