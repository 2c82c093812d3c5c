#pragma once
// The server engine (PostgreSQL through libpq).
#include <memory>

#include "platform/db/Driver.h"

namespace platform::db {

std::unique_ptr<Driver> MakePgDriver();

}  // namespace platform::db
