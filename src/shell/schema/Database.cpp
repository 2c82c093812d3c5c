#include "shell/schema/Database.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"
#include "platform/db/Types.h"
#include "shell/schema/BaseTables.h"
#include "shell/schema/InitialRows.h"
#include "shell/schema/EarlierDeductions.h"
#include "shell/schema/Migrator.h"

namespace shell::schema {

using platform::db::Connection;
using platform::db::ConnectionSettings;
using platform::db::DbError;

namespace {

// Why the server would not open the library database, in the system's words and with what to do;
// the client library's own text is English.
QString ServerOpenFailure(const ConnectionSettings& settings, const QString& detail) {
  const QString ini = QStringLiteral("set_ini/init_ini.ini 的 [setnet] 节");
  const QString server = settings.port ? settings.host + u':' + QString::number(settings.port) : settings.host;
  if (detail == platform::db::StrandedSessionText()) return detail;
  const auto has = [&](const char* words) { return detail.contains(QLatin1String(words), Qt::CaseInsensitive); };
  if (has("database") && has("does not exist"))
    return QStringLiteral("数据库服务器“%1”上没有数据库“%2”。请在服务器上建立这个数据库，或在%3的 dn 项中填写已有的数据库名。")
        .arg(server, settings.database, ini);
  if (has("password") || (has("role") && has("does not exist")) || has("authentication"))
    return QStringLiteral("数据库服务器“%1”拒绝了用户“%2”登录：用户名或密码不对。请检查%3的 sa、pw 项。")
        .arg(server, settings.user, ini);
  if (has("refused") || has("could not connect") || has("timeout") || has("timed out") || has("translate host") ||
      has("no route") || has("unreachable") || has("No such file"))
    return QStringLiteral("无法连接数据库服务器“%1”：服务器没有启动，或地址、端口不对。请先启动数据库服务器，或检查%2的 sn 项。")
        .arg(server, ini);
  return QStringLiteral("无法打开数据库服务器“%1”上的数据库“%2”。请确认服务器已经启动，并检查%3的设置。")
      .arg(server, settings.database, ini);
}

}  // namespace

void CreateBaseTables(Connection& connection) {
  Migrator migrator(connection);
  connection.BeginTrans();
  try {
    for (const TableDef& t : BaseTables()) migrator.CreateTable(t);
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
  connection.CommitTrans();  // a failed commit rolls back itself
}

void CreateSchema(Connection& connection) {
  Migrator migrator(connection);
  connection.BeginTrans();
  try {
    for (const TableDef& t : BaseTables()) migrator.CreateTable(t);
    const QStringList failures = migrator.RunAll();
    if (!failures.isEmpty()) throw DbError(failures.join('\n'));
    for (const TableRows& t : InitialRows()) {
      for (const QVariantList& row : t.rows) migrator.Insert(t.table, t.columns, row);
    }
    platform::db::EnsureCommitReceipts(connection);
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
  connection.CommitTrans();
}

namespace {

bool BuildFile(const ConnectionSettings& settings, QString* error) {
  const QFileInfo target(settings.file);
  if (!QDir().mkpath(target.absolutePath())) {
    *error = "无法创建文件夹：" + QDir::toNativeSeparators(target.absolutePath());
    return false;
  }
  const QString scratch = settings.file + ".new";
  for (const QString& f : {scratch, scratch + "-wal", scratch + "-shm", scratch + "-journal"}) {
    QFile::remove(f);
  }
  ConnectionSettings scratchSettings = settings;
  scratchSettings.file = scratch;
  {
    Connection connection;
    if (!connection.Open(scratchSettings)) {
      *error = connection.LastError();
      return false;
    }
    try {
      CreateSchema(connection);
    } catch (const DbError& e) {
      *error = e.Message();
      connection.Close();
      QFile::remove(scratch);
      return false;
    }
    connection.Close();
  }
  QFile::remove(settings.file);  // an empty file left by an earlier failed start
  if (!QFile::rename(scratch, settings.file)) {
    *error = "无法创建数据库文件：" + QDir::toNativeSeparators(settings.file);
    return false;
  }
  return true;
}

// The tables that make a database the library's, whichever engine holds it; a database with
// some of them and not the others (another program's 书籍资料) is not ours.
const QStringList kLibraryTables{QStringLiteral("系统信息"), QStringLiteral("书籍资料"), QStringLiteral("读者资料")};

QStringList MissingLibraryTables(const std::function<bool(const QString&)>& has) {
  QStringList missing;
  for (const QString& table : kLibraryTables) {
    if (!has(table)) missing << table;
  }
  return missing;
}

// What tables of our three names lack of the columns they have had since before the upgrade
// command ("表【系统信息】缺少列：图书馆名称、…"), or empty. Such tables are another program's:
// opened as ours, the first window would fail on a column it cannot find.
QString MissingLibraryColumns(const std::function<QStringList(const QString&)>& columnsOf) {
  QStringList parts;
  for (const TableDef& table : BaseTables()) {
    if (!kLibraryTables.contains(table.name)) continue;
    const QStringList present = columnsOf(table.name);
    QStringList missing;
    for (const ColumnDef& c : table.columns)
      if (!present.contains(c.name, Qt::CaseInsensitive)) missing << c.name;
    if (missing.isEmpty()) continue;
    const QStringList shown = missing.mid(0, 5);
    parts << "表【" + table.name + "】缺少列：" + shown.join(u'、') + (missing.size() > shown.size() ? "等" : "");
  }
  return parts.join(u'；');
}

// Where the operator finds the day backups, for the messages about a damaged file.
QString BackupHint(const QString& backupDir) {
  if (backupDir.isEmpty()) return {};
  return "\n备份文件在：" + QDir::toNativeSeparators(backupDir);
}

// The columns of one table of an SQLite file opened as in IsLibraryFile (read-only, immutable).
QStringList FileColumns(const QByteArray& uri, const QString& table) {
  QStringList columns;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select name from pragma_table_info(?1)", -1, &st, nullptr) == SQLITE_OK) {
      const QByteArray name = table.toUtf8();
      sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return columns;
}

// True when the file is an SQLite database holding the library's tables. Read without locks
// and without journal files, so a foreign file is left exactly as it was.
bool IsLibraryFile(const QString& path, const QString& backupDir, QString* error) {
  const QString shown = QDir::toNativeSeparators(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = "无法读取数据库文件：" + shown;
    return false;
  }
  if (file.read(16) != QByteArray("SQLite format 3\0", 16)) {
    *error = "数据库文件已损坏，或不是本系统的数据库（不是SQLite数据库文件），文件没有被改动：" + shown +
             BackupHint(backupDir);
    return false;
  }
  file.close();
  sqlite3* db = nullptr;
  const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
  QStringList found;
  int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "select name from sqlite_master where type='table'", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  if (rc != SQLITE_OK) {
    // An SQLite file whose own catalogue cannot be read is damaged, not foreign.
    *error = "数据库文件已损坏，无法读取，文件没有被改动：" + shown +
             "\n请关闭程序，用最近的备份文件替换它。" + BackupHint(backupDir);
    return false;
  }
  const QStringList missing =
      MissingLibraryTables([&](const QString& table) { return found.contains(table, Qt::CaseInsensitive); });
  if (!missing.isEmpty()) {
    *error = "数据库文件不是本系统的数据库（缺少表：" + missing.join(u'、') + "），文件没有被改动：" + shown;
    return false;
  }
  const QString columns = MissingLibraryColumns([&](const QString& table) { return FileColumns(uri, table); });
  if (columns.isEmpty()) return true;
  *error = "数据库文件不是本系统的数据库（" + columns + "），文件没有被改动：" + shown;
  return false;
}

}  // namespace

bool EnsureDatabase(const ConnectionSettings& settings, QString* error, const QString& backupDir) {
  QString ignored;
  if (!error) error = &ignored;
  if (!settings.server) {
    const QFileInfo file(settings.file);
    // Recognised before the connection opens it: opening switches the journal mode.
    if (file.exists() && file.size() > 0) return IsLibraryFile(settings.file, backupDir, error);
    return BuildFile(settings, error);
  }
  Connection connection;
  if (!connection.Open(settings)) {
    *error = ServerOpenFailure(settings, connection.LastError());
    return false;
  }
  try {
    Migrator migrator(connection);
    if (MissingLibraryTables([&](const QString& table) { return migrator.HasTable(table); }).isEmpty()) {
      const QString columns = MissingLibraryColumns([&](const QString& table) {
        QStringList names;
        for (const auto& column : migrator.Columns(table)) names << column.first;
        return names;
      });
      if (columns.isEmpty()) {
        // Older library databases too: a desk's lost reply is decided by its receipt. A user who
        // may not create tables still works; a lost reply is then said unknown.
        try {
          platform::db::EnsureCommitReceipts(connection);
        } catch (const DbError&) {
        }
        return true;
      }
      *error = "数据库“" + settings.database + "”不是本系统的数据库（" + columns +
               "），没有写入任何内容。请在设置中指定本系统的数据库或一个新建的空数据库。";
      return false;
    }
    // Another application's database: our 52 tables would land among its own.
    const QStringList foreign = migrator.UserTables();
    if (!foreign.isEmpty()) {
      const QStringList shown = foreign.mid(0, 5);
      *error = "数据库“" + settings.database + "”不是空的，也不是本系统的数据库（其中已有表：" +
               shown.join(u'、') + (foreign.size() > shown.size() ? "等" : "") +
               "），没有写入任何内容。请在设置中指定本系统的数据库或一个新建的空数据库。";
      return false;
    }
    CreateSchema(connection);
  } catch (const DbError& e) {
    *error = "无法在数据库“" + settings.database + "”中建立本系统的表，没有写入任何内容。\n详细信息：" + e.Message();
    return false;
  }
  return true;
}

UpgradeResult UpgradeDatabase(Connection& connection, const QString& programDir) {
  UpgradeResult result;
  QStringList failures, notes;
  try {
    Migrator migrator(connection);
    failures = migrator.RunAll();
    notes = migrator.Notes();
    if (failures.isEmpty()) {
      // Deductions of the version before meet the rules that undo them now.
      connection.BeginTrans();
      try {
        TieEarlierDeductions(connection);
      } catch (...) {
        connection.RollbackTrans();
        throw;
      }
      connection.CommitTrans();
    }
  } catch (const DbError& e) {
    failures << e.Message();
  }
  // Folders of the cover downloads; bookpic itself is part of the program folder.
  for (const char* sub : {"x", "c"}) {
    QDir pictures(programDir + "/bookpic");
    if (pictures.exists(sub)) continue;
    if (!pictures.exists() || !pictures.mkdir(sub)) {
      result.message = "无法创建文件夹：" + QDir::toNativeSeparators(pictures.filePath(sub));
      return result;
    }
  }
  if (!failures.isEmpty()) {
    result.message = "升级未完成：\n" + failures.join('\n');
    return result;
  }
  result.ok = true;
  result.message = "升级成功！";
  if (!notes.isEmpty()) result.message += "\n\n" + notes.join('\n');
  return result;
}

}  // namespace shell::schema
