#pragma once
// Runs a sequence of statements and posts as one: all of it or none of it. An error rolls back
// (data sets that posted inside put their cached rows back) and goes on to the caller.
#include <functional>

#include "platform/db/Connection.h"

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

}  // namespace catalogue
