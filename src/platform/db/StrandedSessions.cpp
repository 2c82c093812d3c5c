#include "platform/db/StrandedSessions.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace platform::db {
namespace {

bool SameStranded(const StrandedSession& a, const StrandedSession& b) {
  return a.pid == b.pid && a.started == b.started && a.server == b.server && a.database == b.database;
}

// Held while a program reads and replaces the file; a lock left by a program that died is taken
// over after a while.
class StrandedFileTurn {
 public:
  explicit StrandedFileTurn(const QString& path) : lock_(path + QStringLiteral(".lock")) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    held_ = lock_.tryLock(10000);
    if (!held_) qWarning().noquote() << "no turn on" << path;
  }
  bool held() const { return held_; }

 private:
  QLockFile lock_;
  bool held_ = false;
};

}  // namespace

bool StrandedSessionFile::Note(const StrandedSession& session) const {
  StrandedFileTurn turn(path_);
  if (!turn.held()) return false;
  std::vector<StrandedSession> sessions = Read();
  sessions.push_back(session);
  return Write(sessions);
}

bool StrandedSessionFile::Forget(const StrandedSession& session) const {
  StrandedFileTurn turn(path_);
  if (!turn.held()) return false;
  std::vector<StrandedSession> sessions = Read();
  const auto gone = std::remove_if(sessions.begin(), sessions.end(),
                                   [&](const StrandedSession& s) { return SameStranded(s, session); });
  if (gone == sessions.end()) return true;
  sessions.erase(gone, sessions.end());
  return Write(sessions);
}

bool StrandedSessionFile::Writable() const {
  const QString folder = QFileInfo(path_).absolutePath();
  return QDir().mkpath(folder) && QFileInfo(folder).isWritable();
}

std::vector<StrandedSession> StrandedSessionFile::On(const QString& server, const QString& database) const {
  // The file is only ever replaced whole: read without a turn.
  std::vector<StrandedSession> found;
  for (const StrandedSession& s : Read())
    if (s.server == server && s.database == database) found.push_back(s);
  return found;
}

// One session a line: server, database, process id, start, between tabs. A line that does not
// read so (a foreign or cut-short file) names no session.
std::vector<StrandedSession> StrandedSessionFile::Read() const {
  std::vector<StrandedSession> sessions;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return sessions;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QStringList parts = QString::fromUtf8(line).split(u'\t');
    if (parts.size() != 4) continue;
    StrandedSession s{parts[0], parts[1], 0, 0};
    bool pidRead = false, startRead = false;
    s.pid = parts[2].toInt(&pidRead);
    s.started = parts[3].toLongLong(&startRead);
    if (pidRead && startRead && s.pid > 0) sessions.push_back(std::move(s));
  }
  return sessions;
}

// Replaced whole by a rename, without a sync to disk: the note has to outlive the program, not
// the machine, and a sync would hold the commit's row locks for tens of milliseconds.
bool StrandedSessionFile::Write(const std::vector<StrandedSession>& sessions) const {
  if (sessions.empty()) return QFile::remove(path_) || !QFile::exists(path_);
  QTemporaryFile file(path_ + QStringLiteral(".XXXXXX"));
  if (!file.open()) return false;
  // As a plain new file would be: another operator's program on the same folder reads it too.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::WriteGroup | QFileDevice::ReadOther);
  for (const StrandedSession& s : sessions) {
    file.write(QStringLiteral("%1\t%2\t%3\t%4\n").arg(s.server, s.database).arg(s.pid).arg(s.started).toUtf8());
  }
  if (!file.flush()) return false;
  if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path_).constData()) != 0)
    return false;
  file.setAutoRemove(false);
  return true;
}

}  // namespace platform::db
