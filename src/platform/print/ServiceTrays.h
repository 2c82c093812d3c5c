#pragma once
// The input trays of a printer reached through the system's print service (its media-source
// values), and how a job asks for one.
#include <QList>
#include <QString>

#include "platform/print/Paper.h"

class QPrinter;

namespace platform::print {

// The printer's trays with their codes (the report engine's bin numbers where the tray is a
// known kind, 256 and up for the others) and Chinese names; empty when the service does not
// say or the printer is unknown.
QList<BinInfo> ServiceTrays(const QString& printer);

// Asks the job the printer is about to start to feed from the tray the service calls `keyword`.
void AskForTray(QPrinter& printer, const QString& keyword);

}  // namespace platform::print
