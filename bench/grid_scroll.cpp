// Scrolling a 1,000,000-row data set page by page in the data grid: the time of each repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdio>

#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemDataSet.h"

namespace {

using platform::db::FieldType;

void BM_GridPageDownRepaint(benchmark::State& state) {
  platform::db::MemDataSet data;
  data.AddField("ID", FieldType::Integer);
  data.AddField("书名", FieldType::String, 40);
  data.AddField("作者", FieldType::String, 20);
  data.AddField("价格", FieldType::Float);
  data.Open();
  const int rows = static_cast<int>(state.range(0));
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

  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(rows / 10));
  double worst = 0, total = 0;
  long pages = 0;
  for (auto _ : state) {
    data.First();
    while (!data.Eof() && data.RecNo() < data.RecordCount()) {
      grid.VertScroll(grid::scPageDown);
      const auto start = std::chrono::steady_clock::now();
      grid.viewport()->repaint();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      worst = std::max(worst, ms);
      total += ms;
      times.push_back(ms);
      ++pages;
      state.SetIterationTime(ms / 1000.0);
    }
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["mean_ms"] = pages ? total / pages : 0;
  state.counters["worst_ms"] = worst;
  std::sort(times.begin(), times.end());
  const double p99 = times.empty() ? 0 : times[times.size() * 99 / 100];
  std::printf("%d rows, %ld pages: mean repaint %.3f ms, 99th percentile %.3f ms, worst %.3f ms (goal < 16 ms)\n",
              rows, pages, pages ? total / pages : 0.0, p99, worst);
}
BENCHMARK(BM_GridPageDownRepaint)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
