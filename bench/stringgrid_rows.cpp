// The string grid's rows hidden, shown again and filtered at 10,000, 100,000 and 1,000,000 rows
// (STRINGGRID_ROWS=a,b,c changes the sizes), each with no row hidden before and with a contracted
// node (one in a hundred rows hidden) already in place; and the rows sorted and grouped with one
// group per hundred rows (the groups grow with the rows), all groups contracted and expanded, one
// group in the middle contracted and expanded, and ungrouped. Each size runs three rounds on a fresh grid
// (STRINGGRID_ROUNDS=n changes that) and keeps each operation's least CPU time: on a shared
// machine the other rounds measure the neighbours too. Prints each operation's CPU time per size
// and its growth from one size to the next (10 is linear), grouping's growth per row from the
// smallest size to the largest, and on its last line the slowest hiding or filtering operation at
// 100,000 rows beside the goal of 50 ms. Rows in shuffled order are also sorted by a header click
// (numbers, titles, dates, pinyin) and grouped, against a goal of 100 ms at 100,000 rows.
#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "stringgrid/arrange/ProFilter.h"
#include "stringgrid/ProGrid.h"

namespace {

using stringgrid::TProStringGrid;

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A grid of `rows` data rows under one fixed row: a number, a text and a price per row.
void Fill(TProStringGrid& g, int rows) {
  g.SetColCount(4);
  g.SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    g.WriteCellText(1, r, QString::number(r));
    g.WriteCellText(2, r, QStringLiteral("书名%1").arg(r % 97));
    g.WriteCellText(3, r, QString::number(r % 1000));
  }
}

// Rows in shuffled order for the sorts: a number, a title (GBK order), a date, a name (pinyin
// order) and a group value with a hundred rows to a group, each column shuffled on its own.
void FillShuffled(TProStringGrid& g, int rows) {
  g.SetColCount(6);
  g.SetRowCount(rows + 1);
  std::mt19937 random(7);
  const QString names = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜");
  const int n = static_cast<int>(names.size());
  std::vector<int> keys(static_cast<size_t>(rows));
  for (int col = 1; col <= 5; ++col) {
    std::iota(keys.begin(), keys.end(), 0);
    std::shuffle(keys.begin(), keys.end(), random);
    for (int r = 1; r <= rows; ++r) {
      const int k = keys[static_cast<size_t>(r - 1)];
      QString text;
      switch (col) {
        case 1: text = QString::number(k); break;
        case 2: text = QStringLiteral("书名%1").arg(k); break;
        case 3: text = QDate(1950, 1, 1).addDays(k % 30000).toString(QStringLiteral("yyyy-MM-dd")); break;
        case 4: text = QString(names[k % n]) + names[k / n % n] + names[k / n / n % n] + QString::number(k); break;
        case 5: text = QStringLiteral("组%1").arg(k / 100, 6, 10, QChar('0')); break;
      }
      g.WriteCellText(col, r, text);
    }
  }
  g.OnGetFormat = [](TProStringGrid*, int col, stringgrid::TSortStyle& style, QString&, QString&) {
    if (col == 3) style = stringgrid::ssDate;
    if (col == 4) style = stringgrid::ssAnsiAlphaCase;
  };
}

// A node over the first hundredth of the rows, contracted: those rows are hidden.
void Contract(TProStringGrid& g, int rows) {
  g.AddNode(1, std::max(2, rows / 100));
  g.ContractNode(1);
}

double Time(const std::function<void()>& f) {
  const double start = CpuMs();
  f();
  return CpuMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<int> sizes{10000, 100000, 1000000};
  if (const QByteArray given = qgetenv("STRINGGRID_ROWS"); !given.isEmpty()) {
    sizes.clear();
    for (const QByteArray& s : given.split(',')) sizes.push_back(s.toInt());
  }
  const char* operations[] = {"hide", "unhide", "filter", "unfilter"};
  int rounds = 3;
  if (const QByteArray given = qgetenv("STRINGGRID_ROUNDS"); !given.isEmpty()) rounds = std::max(1, given.toInt());
  std::map<std::pair<std::string, int>, double> ms;  // (operation and start, rows) -> least CPU ms
  auto keep = [&](const std::string& name, int rows, double t) {
    auto [it, fresh] = ms.emplace(std::make_pair(name, rows), t);
    if (!fresh) it->second = std::min(it->second, t);
  };
  for (int rows : sizes) {
    for (bool contracted : {false, true}) {
      const std::string start = contracted ? " (contracted node)" : "";
      int shown = 0;
      for (int round = 0; round < rounds; ++round) {
        TProStringGrid g;
        g.resize(800, 600);
        Fill(g, rows);
        if (contracted) Contract(g, rows);
        // Every third real row hidden, then all shown again.
        std::vector<int> third;
        for (int r = 1; r < rows; r += 3) third.push_back(r);
        keep("hide" + start, rows, Time([&] { g.HideRowList(third); }));
        keep("unhide" + start, rows, Time([&] { g.UnHideAllRows(); }));
        if (contracted) Contract(g, rows);
        // Half the rows fail the filter.
        g.Filter = {stringgrid::TFilterData{3, "<500"}};
        keep("filter" + start, rows, Time([&] { g.SetFilterActive(true); }));
        keep("unfilter" + start, rows, Time([&] { g.SetFilterActive(false); }));
        shown = g.RowCount() - 1;
      }
      std::printf("%d rows%s: shown %d after the filter was taken off\n", rows, start.c_str(), shown);
    }
    int groups = 0, back = 0;
    for (int round = 0; round < rounds; ++round) {
      TProStringGrid g;
      g.resize(800, 600);
      Fill(g, rows);
      for (int r = 1; r <= rows; ++r) g.WriteCellText(2, r, QStringLiteral("组%1").arg((r - 1) / 100, 6, 10, QChar('0')));
      // The sort that grouping runs first (n log n comparisons) is timed on its own.
      g.SortSettings.Column = 2;
      keep("sort for grouping", rows, Time([&] { g.SortByColumn(); }));
      g.SortSettings.AutoSortForGrouping = false;
      keep("group", rows, Time([&] { g.Group(2); }));
      groups = g.NodeCount();
      keep("contract all", rows, Time([&] { g.ContractAll(); }));
      keep("expand all", rows, Time([&] { g.ExpandAll(); }));
      int middle = g.RowCount() / 2;
      while (middle > 1 && !g.IsNodeRow(middle)) --middle;
      keep("contract one", rows, Time([&] { g.ContractNode(middle); }));
      keep("expand one", rows, Time([&] { g.ExpandNode(middle); }));
      keep("ungroup", rows, Time([&] { g.UnGroup(); }));
      back = g.RowCount() - 1;
    }
    std::printf("%d rows: %d groups, %d rows after ungrouping\n", rows, groups, back);
    // Shuffled rows sorted by a click on a header, each column from its own shuffled order; and
    // grouped, which sorts them first.
    for (int round = 0; round < rounds; ++round) {
      TProStringGrid g;
      g.resize(800, 600);
      FillShuffled(g, rows);
      const std::pair<const char*, int> sorts[] = {{"sort numbers (shuffled)", 1}, {"sort titles (shuffled)", 2},
                                                   {"sort dates (shuffled)", 3},   {"sort pinyin (shuffled)", 4}};
      for (const auto& [name, col] : sorts) {
        g.SortSettings.Column = -1;
        keep(name, rows, Time([&] { g.ClickSort(col); }));
      }
      keep("group (shuffled)", rows, Time([&] { g.Group(5); }));
    }
  }
  double worst = 0;
  std::string worstName;
  std::vector<std::string> names;
  for (const char* op : operations) {
    for (const std::string start : {"", " (contracted node)"}) names.push_back(op + start);
  }
  const std::vector<std::string> groupingNames{"sort for grouping", "group",      "contract all", "expand all",
                                               "contract one",      "expand one", "ungroup"};
  names.insert(names.end(), groupingNames.begin(), groupingNames.end());
  const std::vector<std::string> sortNames{"sort numbers (shuffled)", "sort titles (shuffled)", "sort dates (shuffled)",
                                           "sort pinyin (shuffled)", "group (shuffled)"};
  names.insert(names.end(), sortNames.begin(), sortNames.end());
  double slowestSort = 0;
  std::string slowestSortName;
  for (const std::string& name : names) {
    std::printf("%-28s", name.c_str());
    for (size_t i = 0; i < sizes.size(); ++i) {
      const double t = ms[{name, sizes[i]}];
      std::printf("  %8d rows %9.2f ms", sizes[i], t);
      if (i > 0 && ms[{name, sizes[i - 1]}] > 0)
        std::printf(" (x%.1f)", t / ms[{name, sizes[i - 1]}]);
      // The goal is the hiding and filtering's; grouping's is to grow no faster than the rows.
      const bool grouping = std::find(groupingNames.begin(), groupingNames.end(), name) != groupingNames.end() ||
                            std::find(sortNames.begin(), sortNames.end(), name) != sortNames.end();
      if (sizes[i] == 100000 && t > slowestSort && name.rfind("sort", 0) == 0) slowestSort = t, slowestSortName = name;
      if (sizes[i] == 100000 && t > worst && !grouping) worst = t, worstName = name;
    }
    std::printf("\n");
  }
  // Grouping's growth over the sizes: CPU time per row from the smallest size to the largest.
  if (sizes.size() > 1) {
    std::printf("grouping, CPU time per row at %d rows beside %d rows:", sizes.back(), sizes.front());
    for (const std::string& name : groupingNames) {
      const double a = ms[{name, sizes.front()}] / sizes.front(), b = ms[{name, sizes.back()}] / sizes.back();
      if (a > 0) std::printf(" %s x%.1f", name.c_str(), b / a);
    }
    std::printf(" (1 is linear)\n");
    // n log n grows by the size ratio times the ratio of the logarithms.
    const double nlogn = (sizes.back() * std::log(sizes.back())) / (sizes.front() * std::log(sizes.front()));
    std::printf("sorting shuffled rows, CPU time at %d rows beside %d rows:", sizes.back(), sizes.front());
    for (const std::string& name : sortNames) {
      const double a = ms[{name, sizes.front()}], b = ms[{name, sizes.back()}];
      if (a > 0) std::printf(" %s x%.1f", name.c_str(), b / a);
    }
    std::printf(" (n log n gives x%.1f)\n", nlogn);
  }
  std::printf("sort: slowest at 100,000 shuffled rows %.2f ms CPU (%s), goal 100 ms, ratio %.2f\n", slowestSort,
              slowestSortName.c_str(), slowestSort / 100);
  std::printf("stringgrid_rows: slowest at 100,000 rows %.2f ms CPU (%s, least of %d rounds), anchor (goal) 50 ms, ratio %.2f\n",
              worst, worstName.c_str(), rounds, worst / 50);
  return 0;
}
