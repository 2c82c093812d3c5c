/*
 * Fills one process-wide table of libpq function pointers at run time; LoadPgClient must succeed
 * before Pg() is used, since until then its pointers are null.
 */
#include "platform/db/PgClient.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::db {
namespace {

PgClient g_client;
QString g_failure;

void Load() {
  void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    g_failure = QStringLiteral("无法载入 PostgreSQL 客户端库: ") + QString::fromLocal8Bit(dlerror());
    return;
  }
  // Filled aside and copied last: a missing symbol returns early and leaves g_client all null.
  PgClient client;
#define LIBRARY_PG_RESOLVE(name)                                                   \
  client.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));      \
  if (!client.name) {                                                            \
    g_failure = QStringLiteral("PostgreSQL 客户端库缺少 %1").arg(#name); \
    return;                                                                      \
  }
  LIBRARY_PG_FUNCTIONS(LIBRARY_PG_RESOLVE)
#undef LIBRARY_PG_RESOLVE
  g_client = client;
}

}  // namespace

bool LoadPgClient(QString* error) {
  static std::once_flag once;
  // Load returns normally even on failure, so it is never retried: later calls report the same
  // g_failure.
  std::call_once(once, Load);
  if (g_failure.isEmpty()) return true;
  if (error) *error = g_failure;
  return false;
}

const PgClient& Pg() { return g_client; }

}  // namespace platform::db
