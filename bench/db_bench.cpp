// Opening and walking a BOOKS-row (default 1,000,000), 30-column table shaped like 书籍资料 (the
// books list's statement), against the sqlite3 command-line tool reading the same file. Goals:
// within 1.0x the tool's time and 2x its memory. What each side does: this program opens the statement as
// the list does (every row counted and numbered, a window of rows' values kept, the others read
// again as the walk reaches them) and reads every row's title; the tool runs the same
// statement and prints every row. Memory is each process's peak resident size, the process
// and its libraries included. The last line gives both figures and the ratios.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

using namespace platform::db;

namespace {

int kRows = 1000000;
QString g_file;
double g_bestLayer = 1e9, g_bestCli = 1e9;
double g_bestLayerCpu = 1e9, g_bestCliCpu = 1e9;

// On a shared machine the wall clock measures the other programs too; CPU time (user + system)
// compares the work of the two programs alone.
double ProcessCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double ChildrenCpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BuildTable(const QString& file) {
  Connection c;
  ConnectionSettings s;
  s.file = file;
  if (!c.Open(s)) std::abort();
  c.Execute(
      "create table [书籍资料] (ID integer primary key autoincrement, 书籍编号 varchar(50), 书籍名称 TEXT, "
      "拼音 TEXT, 标准ISBN TEXT, 作者信息 TEXT, 书籍价格 MONEY, 中图分类 TEXT, 分类名称 TEXT, 种次号 TEXT, "
      "索书号 TEXT, 当前本数 TEXT, 出版社名 TEXT, 出版地点 TEXT, 出版日期 TEXT, 书籍页码 TEXT, 书籍版次 TEXT, "
      "所属丛书 TEXT, 书籍开本 TEXT, 印刷版面 TEXT, 所属语种 TEXT, 存放位置 TEXT, 馆藏地 varchar(50), "
      "藏书总量 INTEGER, 馆内剩余 INTEGER, 在馆状态 TEXT, 借出次数 INTEGER, 入库时间 DATE, 内容简介 MEMO, "
      "选中 BOOLEAN default 0)");
  c.Execute(
      "insert into [书籍资料] (书籍编号,书籍名称,拼音,标准ISBN,作者信息,书籍价格,中图分类,分类名称,种次号,索书号,"
      "当前本数,出版社名,出版地点,出版日期,书籍页码,书籍版次,所属丛书,书籍开本,印刷版面,所属语种,存放位置,馆藏地,"
      "藏书总量,馆内剩余,在馆状态,借出次数,入库时间,内容简介,选中) "
      "with recursive n(i) as (select 1 union all select i+1 from n where i<" + QString::number(kRows) + ") "
      "select 'B'||printf('%07d',i), '中国图书馆分类法研究第'||i||'卷', 'ZGTSGFLFYJ', '978-7-5013-'||i, '编委会', "
      "12.5+(i%100), 'G25'||(i%10), '图书馆学', i%500, 'G25/'||i, '1', '国家图书馆出版社', '北京', '2019-05', '320', "
      "'第1版', '图书馆学丛书', '16开', '平装', '中文', '三楼A区', '总馆', 3, 2, '在馆', i%17, '2024-03-01', "
      "'本书系统介绍了分类法的编制与使用。', i%2 from n");
}

void OpenAndWalk(benchmark::State& state) {
  Connection c;
  ConnectionSettings s;
  s.file = g_file;
  if (!c.Open(s)) std::abort();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ProcessCpu();
    Query q(&c);
    q.SetSQL("select * from [书籍资料]");
    q.Open();
    Field* title = q.FieldByName("书籍名称");
    qint64 chars = 0;
    for (q.First(); !q.Eof(); q.Next()) chars += title->AsString().size();
    benchmark::DoNotOptimize(chars);
    if (q.RecordCount() != kRows) state.SkipWithError("wrong row count");
    g_bestLayer = std::min(g_bestLayer, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    g_bestLayerCpu = std::min(g_bestLayerCpu, ProcessCpu() - cpu0);
  }
}
BENCHMARK(OpenAndWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

void SqliteCli(benchmark::State& state) {
  const std::string cmd = "sqlite3 '" + g_file.toStdString() + "' \"select * from 书籍资料\" > /dev/null";
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ChildrenCpu();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("sqlite3 failed");
    g_bestCliCpu = std::min(g_bestCliCpu, ChildrenCpu() - cpu0);
    g_bestCli = std::min(g_bestCli, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}
BENCHMARK(SqliteCli)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The CLI's own high-water mark, read from /proc while it runs (a child's rusage would carry
// this process's size over from the fork).
double CliPeakMemoryMb() {
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.start("sqlite3", {g_file, "select * from 书籍资料"});
  if (!p.waitForStarted()) return 0;
  QFile status(QString("/proc/%1/status").arg(p.processId()));
  double kb = 0;
  while (!p.waitForFinished(2)) {
    if (!status.open(QIODevice::ReadOnly)) break;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) kb = std::max(kb, line.mid(6).trimmed().split(' ').value(0).toDouble());
    status.close();
  }
  return kb / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIntValue("BOOKS") > 0) kRows = qEnvironmentVariableIntValue("BOOKS");
  // The table is written by a child run of this program, so the memory figure below is the
  // list's and not the writing's.
  if (argc == 3 && std::string(argv[1]) == "--build-table") {
    BuildTable(QString::fromLocal8Bit(argv[2]));
    return 0;
  }
  QTemporaryDir dir;
  g_file = dir.filePath("database.db");
  if (QProcess::execute(QCoreApplication::applicationFilePath(), {"--build-table", g_file}) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double memory = usage.ru_maxrss / 1024.0, cliMemory = CliPeakMemoryMb();
  std::printf("books list open at %d rows, every row read: %.1f ms (CPU %.1f ms), %.1f MB; sqlite3 tool printing every row: %.1f ms (CPU %.1f ms), "
              "%.1f MB; ratio %.2f time (CPU %.2f) (goal <= 1.0), %.2f memory (goal <= 2)\n",
              kRows, g_bestLayer * 1000, g_bestLayerCpu * 1000, memory, g_bestCli * 1000, g_bestCliCpu * 1000,
              cliMemory, g_bestLayer / g_bestCli, g_bestLayerCpu / g_bestCliCpu, cliMemory > 0 ? memory / cliMemory : 0.0);
  return 0;
}
