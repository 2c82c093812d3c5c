// Scrolling a BOOKS-row (default 1,000,000) data set page by page in the data grid: the time of each repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemDataSet.h"

namespace {

using platform::db::FieldType;

// CPU time of this thread: a slow repaint with little CPU time was a wait, not work.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The part of it spent in the kernel (page faults, memory compaction), and the page faults.
struct KernelShare {
  double systemMs = 0;
  long faults = 0;
};
KernelShare ThreadKernel() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {u.ru_stime.tv_sec * 1e3 + u.ru_stime.tv_usec / 1e3, u.ru_minflt + u.ru_majflt};
}

double g_worst = 0, g_worstCpu = 0, g_mean = 0;

struct Page {
  double ms = 0;     // repaint, wall clock
  double cpuMs = 0;  // repaint, this thread's CPU
  double systemMs = 0;  // of which in the kernel
  long faults = 0;
  double scrollMs = 0;
  long index = 0;
};

void BM_GridPageDownRepaint(benchmark::State& state) {
  platform::db::MemDataSet data;
  data.AddField("ID", FieldType::Integer);
  data.AddField("书名", FieldType::String, 40);
  data.AddField("作者", FieldType::String, 20);
  data.AddField("价格", FieldType::Float);
  data.Open();
  const int rows = qEnvironmentVariableIntValue("BOOKS") > 0 ? qEnvironmentVariableIntValue("BOOKS")
                                                               : static_cast<int>(state.range(0));
  for (int i = 1; i <= rows; ++i) {
    data.AppendRow({i, QStringLiteral("图书馆藏书第%1册").arg(i), QStringLiteral("作者%1").arg(i % 997), i * 0.25});
  }
  data.First();
  platform::db::DataSource source(&data);
  grid::TDBGridGx grid;
  grid.resize(900, 700);
  grid.SetDataSource(&source);
  grid.show();
  QApplication::processEvents();
  grid.viewport()->repaint();  // first paint loads fonts and glyphs

  std::vector<Page> times;
  times.reserve(static_cast<std::size_t>(rows / 10));
  double total = 0, worstScroll = 0;
  long pages = 0;
  for (auto _ : state) {
    data.First();
    while (!data.Eof() && data.RecNo() < data.RecordCount()) {
      const auto scrollStart = std::chrono::steady_clock::now();
      grid.VertScroll(grid::scPageDown);
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuMs();
      const KernelShare kernelStart = ThreadKernel();
      grid.viewport()->repaint();
      const auto end = std::chrono::steady_clock::now();
      const KernelShare kernelEnd = ThreadKernel();
      Page page;
      page.ms = std::chrono::duration<double, std::milli>(end - start).count();
      page.cpuMs = ThreadCpuMs() - cpuStart;
      page.systemMs = kernelEnd.systemMs - kernelStart.systemMs;
      page.faults = kernelEnd.faults - kernelStart.faults;
      page.scrollMs = std::chrono::duration<double, std::milli>(start - scrollStart).count();
      page.index = pages++;
      worstScroll = std::max(worstScroll, page.scrollMs);
      total += page.ms;
      times.push_back(page);
      state.SetIterationTime(page.ms / 1000.0);
    }
  }
  // GRID_FRAMES=file writes every repaint in paging order, to find which pages are slow and why.
  if (const QByteArray path = qgetenv("GRID_FRAMES"); !path.isEmpty()) {
    if (FILE* f = std::fopen(path.constData(), "w")) {
      for (const Page& p : times)
        std::fprintf(f, "%ld %.3f %.3f %.3f %ld %.3f\n", p.index, p.ms, p.cpuMs, p.systemMs, p.faults, p.scrollMs);
      std::fclose(f);
    }
  }
  std::sort(times.begin(), times.end(), [](const Page& a, const Page& b) { return a.ms < b.ms; });
  const double worst = times.empty() ? 0 : times.back().ms;
  const double p99 = times.empty() ? 0 : times[times.size() * 99 / 100].ms;
  const long over = std::count_if(times.begin(), times.end(), [](const Page& p) { return p.ms >= 8; });
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["mean_ms"] = pages ? total / pages : 0;
  state.counters["worst_ms"] = worst;
  std::printf("%d rows, %ld pages: mean repaint %.3f ms, 99th percentile %.3f ms, worst %.3f ms, %ld at 8 ms or more "
              "(goal < 8 ms); worst page move %.3f ms\n",
              rows, pages, pages ? total / pages : 0.0, p99, worst, over, worstScroll);
  // The grid's own work: a repaint's CPU time on this thread, which a busy machine does not inflate
  // as much as it does the wall clock.
  std::vector<double> cpu;
  cpu.reserve(times.size());
  for (const Page& p : times) cpu.push_back(p.cpuMs);
  std::sort(cpu.begin(), cpu.end());
  g_worst = worst;
  g_mean = pages ? total / pages : 0.0;
  g_worstCpu = cpu.empty() ? 0 : cpu.back();
  if (!cpu.empty()) {
    std::printf("CPU per repaint: 99th percentile %.3f ms, worst %.3f ms\n", cpu[cpu.size() * 99 / 100], cpu.back());
  }
  // The repaints of most CPU time, and how much of it the kernel took.
  std::vector<Page> byCpu(times);
  std::sort(byCpu.begin(), byCpu.end(), [](const Page& a, const Page& b) { return a.cpuMs > b.cpuMs; });
  for (std::size_t i = 0; i < std::min<std::size_t>(3, byCpu.size()); ++i)
    std::printf("  page %ld: %.3f ms CPU, %.3f ms of it in the kernel, %ld page faults\n", byCpu[i].index,
                byCpu[i].cpuMs, byCpu[i].systemMs, byCpu[i].faults);
  // The slowest repaints with where they happened and how much of them was this thread's work.
  for (std::size_t i = times.size() > 5 ? times.size() - 5 : 0; i < times.size(); ++i) {
    std::printf("  page %ld: repaint %.3f ms wall, %.3f ms CPU (%.3f ms in the kernel, %ld page faults)\n", times[i].index,
                times[i].ms, times[i].cpuMs, times[i].systemMs, times[i].faults);
  }
}
BENCHMARK(BM_GridPageDownRepaint)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("grid repaint paging a million rows: worst %.3f ms (CPU %.3f ms), mean %.3f ms; anchor (goal) 8 ms; "
              "ratio %.2f\n",
              g_worst, g_worstCpu, g_mean, g_worst / 8);
  return 0;
}
