#pragma once
// Enumerations of the MARC record and the tags each format treats as control fields.
#include <QStringView>

namespace exchange::marc {

// How lengths and positions in a record are counted.
enum class TMarcCode { TcAnsi, TcUnicode, TcUnKnow };

enum class TMarcCategory { mcUnKnown, mcCNMarc, mcUSMarc };

enum class TNewWxlx { NwCnBook, NwCnMag, NwUsBook, NwUsMag, NwAuto };

// True when the format lists the tag as a control field (exact match; none for mcUnKnown).
bool IsControlTag(TMarcCategory format, QStringView tag);

}  // namespace exchange::marc
