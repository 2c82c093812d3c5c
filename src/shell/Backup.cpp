#include "shell/Backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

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
  QFile::remove(target);
  if (QFile::rename(temp, target)) return true;
  QFile::remove(temp);
  if (error) *error = QStringLiteral("无法写入文件：") + target;
  return false;
}

}  // namespace

bool BackupEmbedded(const QString& source, const QString& target, QString* error) {
  if (!QFileInfo::exists(source)) {
    if (error) *error = QStringLiteral("数据库文件不存在：") + source;
    return false;
  }
  if (!MakeFolder(target, error)) return false;
  const QString temp = target + QStringLiteral(".part");
  QFile::remove(temp);

  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  bool ok = false;
  QString message;
  if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK) {
    message = QString::fromUtf8(sqlite3_errmsg(from));
  } else if (sqlite3_open_v2(QFile::encodeName(temp).constData(), &to,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    message = QString::fromUtf8(sqlite3_errmsg(to));
  } else {
    sqlite3_busy_timeout(from, 5000);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
      message = QString::fromUtf8(sqlite3_errmsg(to));
    } else {
      int rc;
      // Busy or locked steps are retried: a writer in another program only delays the copy.
      int retries = 50;
      while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (--retries == 0) break;
        sqlite3_sleep(100);
      }
      sqlite3_backup_finish(backup);
      ok = rc == SQLITE_DONE;
      if (!ok) message = QString::fromUtf8(sqlite3_errstr(rc));
    }
  }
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
  if (port == 0 && host.count(':') == 1) {
    port = host.section(':', 1).toInt();
    host = host.section(':', 0, 0);
  }
  const QString temp = target + QStringLiteral(".part");
  QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--file=") + temp};
  if (!host.isEmpty()) args << QStringLiteral("--host=") + host;
  if (port) args << QStringLiteral("--port=") + QString::number(port);
  if (!settings.user.isEmpty()) args << QStringLiteral("--username=") + settings.user;
  args << QStringLiteral("--no-password") << settings.database;

  QProcess dump;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!settings.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), settings.password);
  dump.setProcessEnvironment(env);
  dump.start(QStringLiteral("pg_dump"), args);
  if (!dump.waitForStarted(10000)) {
    if (error) *error = QStringLiteral("无法启动 pg_dump");
    return false;
  }
  dump.waitForFinished(-1);
  if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
    QFile::remove(temp);
    if (error) *error = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    return false;
  }
  return Replace(temp, target, error);
}

bool BackupLibrary(const QString& target, QString* error) {
  if (!dm || !dm->DatabaseOpen()) {
    if (error) *error = QStringLiteral("数据库未连接");
    return false;
  }
  const platform::db::ConnectionSettings& settings = dm->ADOConnection1.Settings();
  if (!settings.server) return BackupEmbedded(settings.file, target, error);
  return BackupServer(settings, target, error);
}

}  // namespace shell
