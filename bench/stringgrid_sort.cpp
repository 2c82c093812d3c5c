// A click on the price header of the string grid grouped in 1,001 groups beside the same click on
// the same rows ungrouped (the anchor; goal: within x2), and ExchangeRows with the current cell on
// a book, at 100,000 and 1,000,000 rows (STRINGGRID_SORT_ROWS=a,b changes the sizes). Each figure
// is the CPU time of the click alone, on a freshly filled grid, the least of three repetitions; the
// last lines give each size's grouped click beside its plain one (and beside the plain click on
// the same rows put in group order first), and the time per exchange.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "stringgrid/ProGrid.h"

namespace {

using stringgrid::TProStringGrid;

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

constexpr int kGroups = 1001;
std::map<std::pair<std::string, int>, double> g_least;  // (what, rows) -> least CPU ms

void Keep(const std::string& what, int rows, double ms) {
  auto [it, fresh] = g_least.emplace(std::make_pair(what, rows), ms);
  if (!fresh) it->second = std::min(it->second, ms);
}

// Shuffled rows: a price with a thousand values, a number, a group value (1,001 groups) and a title.
// Grouping sorts each group on the title after the group value, so the click on the price moves
// rows in every group.
void Fill(TProStringGrid& g, int rows) {
  g.SetColCount(5);
  g.SetRowCount(rows + 1);
  std::vector<int> keys(static_cast<size_t>(rows));
  std::iota(keys.begin(), keys.end(), 0);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
  for (int r = 1; r <= rows; ++r) {
    const int k = keys[static_cast<size_t>(r - 1)];
    g.WriteCellText(1, r, QString::asprintf("%d.%02d", 10 + k % 1000 / 100, k % 100));
    g.WriteCellText(2, r, QString::number(k));
    g.WriteCellText(3, r, QStringLiteral("组%1").arg(k % kGroups, 4, 10, QChar('0')));
    g.WriteCellText(4, r, QStringLiteral("书名%1").arg(k));
  }
  g.SortSettings.Show = true;
}

// kind 0: ungrouped, as filled; 1: grouped; 2: ungrouped, the rows first sorted on the group value
// as grouping sorts them (the same rows in the same order as grouped, without the headers: the
// cells then lie scattered in memory as the grouped grid's do).
void BM_PriceHeaderClick(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const char* names[] = {"plain click", "grouped click", "plain click, group order"};
  for (auto _ : state) {
    TProStringGrid g;
    g.resize(800, 600);
    Fill(g, rows);
    if (kind == 1) g.Group(3);
    if (kind == 2) g.SortByColumn(3, true);
    g.SortSettings.Column = -1;
    const double start = CpuMs();
    g.ClickSort(1);
    const double ms = CpuMs() - start;
    state.SetIterationTime(ms / 1e3);
    Keep(names[kind], rows, ms);
  }
}

// Exchanges of rows around the current cell, as a program reorders rows one pair at a time.
void BM_ExchangeRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  constexpr int kCalls = 200;
  for (auto _ : state) {
    TProStringGrid g;
    g.resize(800, 600);
    Fill(g, rows);
    g.FocusCell(2, rows / 2);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> any(1, rows);
    const double start = CpuMs();
    for (int i = 0; i < kCalls; ++i) g.ExchangeRows(i % 2 ? g.Row() : any(random), any(random));
    const double ms = (CpuMs() - start) / kCalls;
    state.SetIterationTime(ms / 1e3);
    Keep("exchange", rows, ms);
  }
}

std::vector<int> Sizes() {
  std::vector<int> sizes{100000, 1000000};
  if (const QByteArray given = qgetenv("STRINGGRID_SORT_ROWS"); !given.isEmpty()) {
    sizes.clear();
    for (const QByteArray& s : given.split(',')) sizes.push_back(s.toInt());
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  for (const int rows : Sizes()) {
    for (const int kind : {0, 2, 1}) {
      const char* names[] = {"plain price header click", "grouped price header click",
                             "plain price header click, rows in group order"};
      benchmark::RegisterBenchmark(names[kind], BM_PriceHeaderClick)
          ->Args({rows, kind})
          ->Iterations(1)
          ->Repetitions(3)
          ->ComputeStatistics("least", least)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("ExchangeRows, one call", BM_ExchangeRows)
        ->Arg(rows)
        ->Iterations(1)
        ->Repetitions(3)
        ->ComputeStatistics("least", least)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const int rows : Sizes()) {
    if (!g_least.count({"plain click", rows}) || !g_least.count({"grouped click", rows})) continue;
    const double plain = g_least[{"plain click", rows}], grouped = g_least[{"grouped click", rows}];
    const double ordered = g_least[{"plain click, group order", rows}];
    std::printf("%8d rows: grouped click %9.2f ms, plain click (anchor) %9.2f ms, ratio %.2f (goal: within 2); "
                "plain click on the rows in group order %9.2f ms, ratio %.2f\n",
                rows, grouped, plain, grouped / plain, ordered, grouped / ordered);
  }
  for (const int rows : Sizes()) {
    if (g_least.count({"exchange", rows}))
      std::printf("%8d rows: ExchangeRows %.3f ms a call\n", rows, g_least[{"exchange", rows}]);
  }
  return 0;
}
