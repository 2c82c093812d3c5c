#pragma once
// What the withdrawal windows share beyond the program's helper set: copying a row by column
// names.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "shell/HelperSet.h"
#include "grid/DBGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

namespace catalogue::withdraw {

using namespace shell::common;

// Copies every column of the source's current row into the target's column of the same name,
// except the names in `skip`; columns the target lacks are left out.
void CopyByName(const platform::db::DataSet& from, platform::db::DataSet& to, const QStringList& skip);

}  // namespace catalogue::withdraw
