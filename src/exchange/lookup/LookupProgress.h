#pragma once
// The progress window of a remote search and the picking of one row from several.
#include <QString>

#include "exchange/import/ImportProgress.h"
#include "platform/db/Query.h"

namespace exchange::lookup {

class TRemotePicker;

// The progress window the imports use too.
using exchange_import::ProgressWindow;

// True when the current row of `rows` is the chosen one: a single row, or the picker confirmed.
bool PickRemoteRow(platform::db::Query& rows, TRemotePicker* picker);

}  // namespace exchange::lookup
