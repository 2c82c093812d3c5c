// The lend desk's item look-up by number on a library database of BOOKS rows (default
// 1,000,000), beside the sqlite3 tool running the same statements on the same file in one
// process. The last line gives the time per look-up of both and their ratio.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shell/schema/Database.h"

namespace {

constexpr int kLookUps = 2000;

// Fills 书籍资料 in one statement; the rows look like catalogue rows, numbers B0000001...
bool Fill(const QString& file, int books) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) return false;
  const QByteArray sql =
      "insert into 书籍资料 (书籍编号,书籍名称,标准ISBN,作者信息,书籍价格,中图分类,索书号,出版社名,"
      "藏书总量,馆内剩余,在馆状态,借出次数,入库时间) "
      "with recursive n(i) as (select 1 union all select i+1 from n where i<" + QByteArray::number(books) + ") "
      "select 'B'||printf('%07d',i), '中国图书馆分类法研究第'||i||'卷', '978-7-5013-'||i, '编委会', 12.5, "
      "'G25'||(i%10), 'G25/'||i, '国家图书馆出版社', 1, 1, '在馆', 0, '2024-03-01' from n";
  const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

QString Number(int i) { return QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0')); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int books = qEnvironmentVariableIntValue("BOOKS") > 0 ? qEnvironmentVariableIntValue("BOOKS") : 1000000;
  QTemporaryDir dir;
  platform::db::ConnectionSettings settings;
  settings.file = dir.filePath("database.db");
  QString error;
  if (!shell::schema::EnsureDatabase(settings, &error) || !Fill(settings.file, books)) {
    std::printf("cannot build the database: %s\n", qPrintable(error));
    return 1;
  }
  platform::db::Connection db;
  if (!db.Open(settings)) return 1;

  QList<int> picks;
  for (int i = 0; i < kLookUps; ++i) picks << 1 + QRandomGenerator::global()->bounded(books);

  // As the desk runs it: a query component reopened with the typed number.
  platform::db::Query q(&db);
  QElapsedTimer t;
  t.start();
  for (int i : picks) {
    q.Close();
    q.SetSQL(QStringLiteral("select * from [书籍资料] where [书籍编号]=?"));
    q.SetParams({Number(i)});
    q.Open();
    if (q.RecordCount() != 1) {
      std::printf("look-up of %s found %d rows\n", qPrintable(Number(i)), q.RecordCount());
      return 1;
    }
  }
  const double project = t.nsecsElapsed() / 1e6 / kLookUps;
  db.Close();

  // The same statements, as text, through the sqlite3 tool; its start is timed apart and taken off.
  QByteArray script;
  for (int i : picks) script += "select * from 书籍资料 where 书籍编号='" + Number(i).toUtf8() + "';\n";
  auto run = [&](const QByteArray& input) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral("sqlite3"), {settings.file});
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e6;
  };
  const double start = run("select 1;\n");
  const double anchor = std::max(0.0, run(script) - start) / kLookUps;
  std::printf("desk look-up by number at %d books: %.3f ms; sqlite3 tool: %.3f ms; ratio %.2f (goal < 1 ms)\n",
              books, project, anchor, anchor > 0 ? project / anchor : 0.0);
  return 0;
}
