#pragma once
// Server sessions cut off under their COMMIT, kept in a file beside the program until each is
// known to be gone. Each is noted once its COMMIT's answer is lost, never on a commit's way (a
// turn on the file would hold the session after its receipt). The server may keep such a session
// in its transaction, holding what it wrote, its COMMIT perhaps still on the way, until its own
// timer ends it; whichever program starts next on the folder ends it before anything else runs, so
// what the librarian then looks up is all it will ever have committed.
#include <QString>
#include <vector>

namespace platform::db {

struct StrandedSession {
  QString server;    // host:port
  QString database;
  // The server's process and when it started, in microseconds: together one session, never
  // another one that took the process id since.
  int pid = 0;
  qint64 started = 0;
};

// The file several programs on one folder share; each change reads, edits and replaces it under a
// lock, so no program's note overwrites another's.
class StrandedSessionFile {
 public:
  explicit StrandedSessionFile(QString path) : path_(std::move(path)) {}

  // False when the note could not be written.
  bool Note(const StrandedSession& session) const;
  // False when the note could not be taken out.
  bool Forget(const StrandedSession& session) const;
  // Whether notes can be kept here: the file's folder can be made and written.
  bool Writable() const;
  // The sessions noted on one server's database.
  std::vector<StrandedSession> On(const QString& server, const QString& database) const;

 private:
  std::vector<StrandedSession> Read() const;
  bool Write(const std::vector<StrandedSession>& sessions) const;

  QString path_;
};

}  // namespace platform::db
