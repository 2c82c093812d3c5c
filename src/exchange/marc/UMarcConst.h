#pragma once
// Enumerations of the MARC record and the tags each format treats as control fields.
#include <QStringView>

namespace exchange::marc {

// How lengths and positions in a record are counted: GBK bytes, UTF-16 units, UTF-8 bytes.
enum class TMarcCode { TcAnsi, TcUnicode, TcUnKnow, TcUtf8 };

enum class TMarcCategory { mcUnKnown, mcCNMarc, mcUSMarc };

enum class TNewWxlx { NwCnBook, NwCnMag, NwUsBook, NwUsMag, NwAuto };

// True when the tag is a control field: LDR and 001-009, whatever the format.
bool IsControlTag(TMarcCategory format, QStringView tag);

}  // namespace exchange::marc
