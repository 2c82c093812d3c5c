#include "shell/schema/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/Types.h"
#include "shell/schema/BaseTables.h"
#include "shell/schema/InitialRows.h"
#include "shell/schema/Migrator.h"

namespace shell::schema {

using platform::db::Connection;
using platform::db::ConnectionSettings;
using platform::db::DbError;

void CreateBaseTables(Connection& connection) {
  Migrator migrator(connection);
  connection.BeginTrans();
  try {
    for (const TableDef& t : BaseTables()) migrator.CreateTable(t);
    connection.CommitTrans();
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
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
    connection.CommitTrans();
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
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

}  // namespace

bool EnsureDatabase(const ConnectionSettings& settings, QString* error) {
  QString ignored;
  if (!error) error = &ignored;
  if (!settings.server) {
    const QFileInfo file(settings.file);
    if (file.exists() && file.size() > 0) return true;
    return BuildFile(settings, error);
  }
  Connection connection;
  if (!connection.Open(settings)) {
    *error = connection.LastError();
    return false;
  }
  try {
    Migrator migrator(connection);
    if (!migrator.HasTable("系统信息") && !migrator.HasTable("书籍资料")) CreateSchema(connection);
  } catch (const DbError& e) {
    *error = e.Message();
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
