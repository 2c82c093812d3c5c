#pragma once
// The embedded engine's test seam (the engine itself is made by MakeSqliteDriver, Driver.h).
namespace platform::db {

// For tests: the next COMMIT of any embedded connection in this process fails, once, as the
// engine fails one: `Full` as on a full disk (the engine rolls the transaction back itself and
// says "database or disk is full"), `Deferred` as a deferred foreign key refuses it (the
// transaction stays open).
enum class EmbeddedCommitFault { None, Full, Deferred };
void FailNextEmbeddedCommit(EmbeddedCommitFault fault);

}  // namespace platform::db
