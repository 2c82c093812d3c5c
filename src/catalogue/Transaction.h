#pragma once
// Runs a sequence of statements and posts as one: all of it or none of it. An error rolls back
// (data sets that posted inside put their cached rows back) and goes on to the caller.
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/ui/Dialogs.h"

namespace catalogue {

inline void RunInTransaction(platform::db::Connection& connection, const std::function<void()>& work) {
  connection.BeginTrans();
  try {
    work();
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
  connection.CommitTrans();
}

// RunInTransaction for a window's action: a write the database refused is told in the system's
// words ("本次操作没有保存：…"), never the engine's; false then.
inline bool SavedInTransaction(platform::db::Connection& connection, const std::function<void()>& work) {
  try {
    RunInTransaction(connection, work);
    return true;
  } catch (const platform::db::DbError& e) {
    platform::ui::MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), platform::ui::MB_ICONERROR);
    return false;
  }
}

}  // namespace catalogue
