// The books list window "书籍资料管理" opened on a library of BOOKS books (default 1,000,000):
// the time from the menu command to the first rows painted in its grid, and to its totals
// shown. Anchor: the sqlite3 tool printing the same first page of rows from the same file.
// The last line gives both figures and their ratio.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

#include "catalogue/Book.h"
#include "grid/DBGridGx.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "shell/DataModule.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;

namespace {

// 书籍资料 filled in one statement, rows shaped like catalogue rows.
void Fill(platform::db::Connection& db, int books) {
  db.Execute(
      "insert into [书籍资料] (书籍编号,书籍名称,拼音,标准ISBN,作者信息,书籍价格,中图分类,分类名称,种次号,索书号,"
      "出版社名,出版地点,出版日期,藏书总量,馆内剩余,在馆状态,借出次数,入库时间,内容简介) "
      "with recursive n(i) as (select 1 union all select i+1 from n where i<" + QString::number(books) + ") "
      "select 'B'||printf('%07d',i), '中国图书馆分类法研究第'||i||'卷', 'ZGTSGFLFYJ', '978-7-5013-'||i, "
      "'编委会'||(i%997), 12.5+(i%100), 'G25'||(i%10), '图书馆学', i%500, 'G25/'||i, '国家图书馆出版社', '北京', "
      "'2019-05', 1, 1, '在馆', i%17, '2024-03-01', '本书系统介绍了分类法的编制与使用。' from n");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const int books = qEnvironmentVariableIntValue("BOOKS") > 0 ? qEnvironmentVariableIntValue("BOOKS") : 1000000;
  testing_support::ProgramFolder folder;
  Application::Instance().CreateDataModule<shell::Tdm>();
  if (!shell::dm->DatabaseOpen()) return 1;
  platform::db::Connection& db = shell::dm->ADOConnection1;
  Fill(db, books);

  // Made at program start, as the main window makes it; the menu command only shows it.
  auto* list = Application::Instance().CreateForm<catalogue::Tfrmbook>(&db);
  QElapsedTimer clock;
  clock.start();
  list->Show();
  list->DBGridGx1->viewport()->repaint();
  const double firstRows = clock.nsecsElapsed() / 1e6;
  const int shown = list->ADOQuery1.RecordCount();
  // The totals follow in the event loop once the first rows are on screen.
  while (list->Label4->Caption() == QStringLiteral("总行数：") || list->Label4->Caption().isEmpty()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (clock.elapsed() > 60000) break;
  }
  const double totals = clock.nsecsElapsed() / 1e6;
  std::printf("books list at %d books: %d rows on screen after %.1f ms; %s after %.1f ms\n", books, shown, firstRows,
              qPrintable(list->Label4->Caption()), totals);

  // The anchor: the same first page printed by the tool, its start timed apart and taken off.
  double anchor = 0;
  if (!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
    const QString file = db.Settings().file;
    auto run = [&](const QString& sql) {
      QProcess p;
      p.setStandardOutputFile(QProcess::nullDevice());
      QElapsedTimer t;
      t.start();
      p.start(QStringLiteral("sqlite3"), {file, sql});
      p.waitForFinished(-1);
      return t.nsecsElapsed() / 1e6;
    };
    double start = 1e9, page = 1e9;
    for (int i = 0; i < 5; ++i) {
      start = std::min(start, run(QStringLiteral("select 1")));
      page = std::min(page, run(QStringLiteral("select * from 书籍资料 order by id limit %1").arg(std::max(shown, 1))));
    }
    anchor = std::max(0.01, page - start);
  }
  list->Hide();
  Application::Reset();
  std::printf("books list first rows at %d books: %.1f ms (goal < 100 ms); sqlite3 tool printing that page: %.1f ms; "
              "ratio %.2f\n",
              books, firstRows, anchor, anchor > 0 ? firstRows / anchor : 0.0);
  return 0;
}
