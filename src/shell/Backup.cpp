/*
 * Copies the library's database into a backup file and words the commands that restore a server
 * dump. BackupLibrary chooses between SQLite's online backup and the pg_dump program by the
 * connection settings. Both write to a ".part" file beside the target and move it into place only
 * once complete, so a copy that fails midway leaves an earlier backup untouched. The calls block
 * until done and report failure by false plus an optional message.
 */
#include "shell/Backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "shell/DataModule.h"

namespace shell {

namespace {

bool MakeFolder(const QString& target, QString* error) {
  const QString folder = QFileInfo(target).absolutePath();
  if (QDir().mkpath(folder)) return true;
  if (error) *error = QStringLiteral("无法创建文件夹：") + folder;
  return false;
}

// Moves the finished copy over the target.
bool Replace(const QString& temp, const QString& target, QString* error) {
  // QFile::rename does not overwrite, so an existing target has to go first.
  QFile::remove(target);
  if (QFile::rename(temp, target)) return true;
  QFile::remove(temp);
  if (error) *error = QStringLiteral("无法写入文件：") + target;
  return false;
}

// Why a dump of the server failed, in words an operator can act on: the tool's own text is
// English. Asks the server whether it answers at all.
QString DumpFailure(const QStringList& server, const QString& database, const QProcessEnvironment& env) {
  QProcess ready;
  ready.setProcessEnvironment(env);
  ready.start(QStringLiteral("pg_isready"), QStringList(server) << QStringLiteral("--dbname=") + database
                                                                  << QStringLiteral("--timeout=5"));
  // -1 covers a pg_isready that is missing, hangs or crashes; it then shares the default text
  // below with the tool's own codes for no response.
  const int answer = ready.waitForStarted(10000) && ready.waitForFinished(30000) &&
                             ready.exitStatus() == QProcess::NormalExit
                         ? ready.exitCode()
                         : -1;
  switch (answer) {
    case 0:  // the server answers: the dump itself was refused
      return QStringLiteral("数据库服务器拒绝了备份（用户名、密码或权限不对，或者备份文件无法写入），数据库没有备份。\n"
                            "请检查数据库连接设置和备份文件夹后再备份。");
    case 1:
      return QStringLiteral("数据库服务器正在启动或关闭，暂时不接受连接，数据库没有备份。\n请稍后再备份。");
    default:
      return QStringLiteral("无法连接数据库服务器，数据库没有备份。\n"
                            "请确认数据库服务器已经启动、网络连接正常后再备份。");
  }
}

}  // namespace

bool BackupEmbedded(const QString& source, const QString& target, QString* error) {
  if (!QFileInfo::exists(source)) {
    if (error) *error = QStringLiteral("数据库文件不存在：") + source;
    return false;
  }
  if (!MakeFolder(target, error)) return false;
  const QString temp = target + QStringLiteral(".part");
  // A partial file left by an interrupted run would otherwise be opened as the destination
  // database.
  QFile::remove(temp);

  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  bool ok = false;
  QString message;
  if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK) {
    // SQLite normally hands back a handle even when opening fails. The message is copied from it
    // now, and the handle still has to be closed below.
    message = QString::fromUtf8(sqlite3_errmsg(from));
  } else if (sqlite3_open_v2(QFile::encodeName(temp).constData(), &to,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    message = QString::fromUtf8(sqlite3_errmsg(to));
  } else {
    sqlite3_busy_timeout(from, 5000);
    // Errors of the backup calls are recorded in the destination handle, which is why the message
    // is read from to.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
      message = QString::fromUtf8(sqlite3_errmsg(to));
    } else {
      int rc;
      // Busy or locked steps are retried: a writer in another program only delays the copy.
      int retries = 50;
      // -1 asks for all remaining pages in one step. The 50th busy or locked answer ends the loop,
      // after 49 pauses of 100 ms on top of the busy timeout.
      while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (--retries == 0) break;
        sqlite3_sleep(100);
      }
      // Must run whatever rc is, and before the handles are closed; it releases the backup object.
      // Only SQLITE_DONE means that every page was copied.
      sqlite3_backup_finish(backup);
      ok = rc == SQLITE_DONE;
      if (!ok) message = QString::fromUtf8(sqlite3_errstr(rc));
    }
  }
  // Both files are closed before the temporary one is removed or renamed, which Windows refuses
  // for an open file.
  if (to) sqlite3_close(to);
  if (from) sqlite3_close(from);
  if (!ok) {
    QFile::remove(temp);
    if (error) *error = message;
    return false;
  }
  return Replace(temp, target, error);
}

bool BackupServer(const platform::db::ConnectionSettings& settings, const QString& target,
                  QString* error) {
  if (!MakeFolder(target, error)) return false;
  QString host = settings.host;
  int port = settings.port;
  // Splits "db1:5433" into host db1 and port 5433 when no port is set separately. Exactly one
  // colon is required, so an IPv6 address stays whole.
  if (port == 0 && host.count(':') == 1) {
    port = host.section(':', 1).toInt();
    host = host.section(':', 0, 0);
  }
  const QString temp = target + QStringLiteral(".part");
  QStringList server;
  // Settings left empty are not passed, so the PostgreSQL tools use their own defaults.
  if (!host.isEmpty()) server << QStringLiteral("--host=") + host;
  if (port) server << QStringLiteral("--port=") + QString::number(port);
  if (!settings.user.isEmpty()) server << QStringLiteral("--username=") + settings.user;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The password goes through the environment to keep it off the command line. With --no-password
  // below, pg_dump fails instead of waiting for input nobody can give.
  if (!settings.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), settings.password);

  QProcess dump;
  dump.setProcessEnvironment(env);
  dump.start(QStringLiteral("pg_dump"), QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file=") + temp}
                                            << server << QStringLiteral("--no-password") << settings.database);
  if (!dump.waitForStarted(10000)) {
    if (error) *error = QStringLiteral("找不到数据库备份程序pg_dump，数据库没有备份。\n请安装PostgreSQL客户端程序后再备份。");
    return false;
  }
  // No time limit, since the duration depends on the size of the database.
  dump.waitForFinished(-1);
  if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
    QFile::remove(temp);
    if (error) *error = DumpFailure(server, settings.database, env);
    return false;
  }
  return Replace(temp, target, error);
}

namespace {

// Makes a value one word for a POSIX shell. Plain words pass unchanged; others are put in single
// quotes, with each inner quote closed, escaped and reopened: it's becomes 'it'\''s'. An empty
// value does not match the pattern and becomes ''.
QString ShellWord(const QString& value) {
  static const QRegularExpression plain(QStringLiteral("^[\\w@%+=:,./-]+$"), QRegularExpression::UseUnicodePropertiesOption);
  if (plain.match(value).hasMatch()) return value;
  QString quoted = value;
  return u'\'' + quoted.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

}  // namespace

// Only builds text, nothing is run: one line creates the database, the next fills it with
// pg_restore, which the custom format of BackupServer requires. The password is not included.
// --no-owner leaves the restored objects with the user who runs it.
QString RestoreCommands(const platform::db::ConnectionSettings& settings, const QString& database,
                        const QString& file) {
  QString host = settings.host;
  int port = settings.port;
  if (port == 0 && host.count(':') == 1) {
    port = host.section(':', 1).toInt();
    host = host.section(':', 0, 0);
  }
  // Unlike in BackupServer, defaults are written out, so empty settings give "-h localhost -p
  // 5432".
  QString server = QStringLiteral("-h ") + ShellWord(host.isEmpty() ? QStringLiteral("localhost") : host) +
                   QStringLiteral(" -p ") + QString::number(port ? port : 5432);
  if (!settings.user.isEmpty()) server += QStringLiteral(" -U ") + ShellWord(settings.user);
  return QStringLiteral("createdb ") + server + u' ' + ShellWord(database) + QStringLiteral("\npg_restore --no-owner ") +
         server + QStringLiteral(" -d ") + ShellWord(database) + u' ' + ShellWord(file);
}

bool BackupLibrary(const QString& target, QString* error) {
  // dm may be null, so it is tested before the connection is asked.
  if (!dm || !dm->DatabaseOpen()) {
    if (error) *error = QStringLiteral("数据库未连接");
    return false;
  }
  const platform::db::ConnectionSettings& settings = dm->ADOConnection1.Settings();
  // The embedded file may be in use by this very connection; the online backup copies it
  // consistently all the same.
  if (!settings.server) return BackupEmbedded(settings.file, target, error);
  return BackupServer(settings, target, error);
}

}  // namespace shell
