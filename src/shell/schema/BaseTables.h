#pragma once
// The tables as they were before the upgrade command existed. A new database starts from them
// and then runs every migration, so new and upgraded databases end with the same schema.
#include <vector>

#include "shell/schema/TableDef.h"

namespace shell::schema {

const std::vector<TableDef>& BaseTables();

}  // namespace shell::schema
