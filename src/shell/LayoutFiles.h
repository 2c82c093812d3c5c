#pragma once
// Grid column-layout files of the ten list and find windows: database/<name>.txt waits for the
// next start; a window that loads it renames it database/<name>ls.txt for the rest of the run.
#include <QString>
#include <QStringList>

namespace shell {

// The ten layout names, in the order the login window renames them back.
const QStringList& LayoutNames();
// database/<name>.txt, or database/<name>ls.txt once loaded.
QString LayoutFile(const QString& name, bool loaded);
// Gives every <name>ls.txt back its plain name when that name is free (a failed rename is
// ignored). Runs when the login window closes and at start, so a run that ended abnormally loses
// no layout.
void RestoreLayoutNames();

}  // namespace shell
