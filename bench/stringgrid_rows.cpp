// The string grid's rows hidden, shown again and filtered at 10,000, 100,000 and 1,000,000 rows
// (STRINGGRID_ROWS=a,b,c changes the sizes), each with no row hidden before and with a contracted
// node (one in a hundred rows hidden) already in place; and the rows sorted and grouped with one
// group per hundred rows (the groups grow with the rows), all groups contracted and expanded, one
// group in the middle contracted and expanded, and ungrouped; and grouped with the sort grouping
// runs first, rows in group order and shuffled, a hundred and ten thousand rows to a group. Each
// size runs three rounds on a fresh grid (STRINGGRID_ROUNDS=n changes that) and keeps each
// operation's least CPU time: on a shared machine the other rounds measure the neighbours too.
// Prints each operation's CPU time per size and its growth from one size to the next (10 is
// linear), grouping's growth per row from the smallest size to the largest, and on its last line
// the slowest hiding or filtering operation at 100,000 rows beside the goal of 50 ms. Rows in
// shuffled order are also sorted by a header click (numbers, titles, dates, pinyin, prices with a
// thousand values, dates of one year), each beside the anchor: std::stable_sort of the same keys
// with the same tie-break chain (goal: within x10); the grid's order must be the anchor's.
#include <QApplication>
#include <QCollatorSortKey>
#include <QDate>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "platform/text/Collation.h"
#include "platform/text/Gbk.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProFilter.h"

namespace {

using stringgrid::TProStringGrid;

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Time(const std::function<void()>& f) {
  const double start = CpuMs();
  f();
  return CpuMs() - start;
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

// Rows in shuffled order for the sorts, each column shuffled on its own: a price (a thousand
// values), a date (365 values), a number, a title (GBK order), a date (30,000 values), a name
// (pinyin order) and a group value with a hundred rows to a group. A full sort breaks ties on the
// later columns: prices on the dates of a year, those on the numbers, dates on the names.
constexpr int kSortCols = 8;
void FillShuffled(TProStringGrid& g, int rows) {
  g.SetColCount(kSortCols);
  g.SetRowCount(rows + 1);
  std::mt19937 random(7);
  const QString names = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜");
  const int n = static_cast<int>(names.size());
  std::vector<int> keys(static_cast<size_t>(rows));
  for (int col = 1; col < kSortCols; ++col) {
    std::iota(keys.begin(), keys.end(), 0);
    std::shuffle(keys.begin(), keys.end(), random);
    for (int r = 1; r <= rows; ++r) {
      const int k = keys[static_cast<size_t>(r - 1)];
      QString text;
      switch (col) {
        case 1: text = QString::asprintf("%d.%02d", 10 + k % 1000 / 100, k % 100); break;
        case 2: text = QDate(2026, 1, 1).addDays(k % 365).toString(QStringLiteral("yyyy-MM-dd")); break;
        case 3: text = QString::number(k); break;
        case 4: text = QStringLiteral("书名%1").arg(k); break;
        case 5: text = QDate(1950, 1, 1).addDays(k % 30000).toString(QStringLiteral("yyyy-MM-dd")); break;
        case 6: text = QString(names[k % n]) + names[k / n % n] + names[k / n / n % n] + QString::number(k); break;
        case 7: text = QStringLiteral("组%1").arg(k / 100, 6, 10, QChar('0')); break;
      }
      g.WriteCellText(col, r, text);
    }
  }
  g.OnGetFormat = [](TProStringGrid*, int col, stringgrid::TSortStyle& style, QString&, QString&) {
    if (col == 2 || col == 5) style = stringgrid::ssDate;
    if (col == 6) style = stringgrid::ssAnsiAlphaCase;
  };
}

// The anchor: std::stable_sort of the same keys with the same tie-break chain (the sorted
// column, then each later one), the keys made beforehand from the grid's rows as they stand.
class Anchor {
 public:
  Anchor(const TProStringGrid& g, int col) : rows_(g.RowCount() - 1) {
    for (int c = col; c < kSortCols; ++c) {
      Column k;
      k.kind = c == 4 || c == 7 ? kBytes : (c == 6 ? kPinyin : kNumber);
      for (int r = 1; r <= rows_; ++r) {
        const QString t = g.ReadCellText(c, r);
        switch (k.kind) {
          case kNumber:
            k.numbers.push_back(c == 2 || c == 5 ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).toJulianDay()
                                                 : t.toDouble());
            break;
          case kBytes: k.bytes.push_back(platform::text::ToGbk(t)); break;
          case kPinyin:
            k.pinyin.push_back(platform::text::PinyinSortKey(t));
            k.texts.push_back(t);
            break;
        }
      }
      columns_.push_back(std::move(k));
    }
    for (int r = 1; r <= rows_; ++r) numbers_.push_back(g.ReadCellText(3, r));
  }
  // CPU ms of the sort alone.
  double Sort() {
    order_.resize(static_cast<size_t>(rows_));
    std::iota(order_.begin(), order_.end(), 0);
    return Time([&] {
      std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (const Column& k : columns_) {
          const int r = k.Compare(static_cast<size_t>(a), static_cast<size_t>(b));
          if (r != 0) return r < 0;
        }
        return false;
      });
    });
  }
  // Rows the grid holds in another order than the anchor's (told apart by their unique numbers).
  int Differences(const TProStringGrid& g) const {
    int wrong = 0;
    for (int i = 0; i < rows_; ++i)
      wrong += g.ReadCellText(3, i + 1) != numbers_[static_cast<size_t>(order_[static_cast<size_t>(i)])];
    return wrong;
  }

 private:
  enum Kind { kNumber, kBytes, kPinyin };
  struct Column {
    Kind kind = kNumber;
    std::vector<double> numbers;
    std::vector<QByteArray> bytes;
    std::vector<QCollatorSortKey> pinyin;
    std::vector<QString> texts;
    int Compare(size_t a, size_t b) const {
      switch (kind) {
        case kNumber: return numbers[a] < numbers[b] ? -1 : (numbers[b] < numbers[a] ? 1 : 0);
        case kBytes: {
          const QByteArray &x = bytes[a], &y = bytes[b];
          const int r = std::memcmp(x.constData(), y.constData(), static_cast<size_t>(std::min(x.size(), y.size())));
          return r != 0 ? r : static_cast<int>(x.size() - y.size());
        }
        case kPinyin: {
          const int r = pinyin[a].compare(pinyin[b]);
          return r != 0 ? r : texts[a].compare(texts[b]);
        }
      }
      return 0;
    }
  };
  int rows_;
  std::vector<Column> columns_;
  std::vector<QString> numbers_;
  std::vector<int> order_;
};

// A node over the first hundredth of the rows, contracted: those rows are hidden.
void Contract(TProStringGrid& g, int rows) {
  g.AddNode(1, std::max(2, rows / 100));
  g.ContractNode(1);
}

// Rows for grouping: a number, a group value (`perGroup` rows to a group) and a number with a
// thousand values, in group order or shuffled.
void FillGroups(TProStringGrid& g, int rows, int perGroup, bool shuffled) {
  g.SetColCount(4);
  g.SetRowCount(rows + 1);
  std::vector<int> keys(static_cast<size_t>(rows));
  std::iota(keys.begin(), keys.end(), 0);
  if (shuffled) std::shuffle(keys.begin(), keys.end(), std::mt19937(11));
  for (int r = 1; r <= rows; ++r) {
    const int k = keys[static_cast<size_t>(r - 1)];
    g.WriteCellText(1, r, QString::number(k));
    g.WriteCellText(2, r, QStringLiteral("组%1").arg(k / perGroup, 6, 10, QChar('0')));
    g.WriteCellText(3, r, QString::number(k % 1000));
  }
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
  const std::pair<const char*, int> sorts[] = {{"numbers", 3}, {"titles", 4},  {"dates", 5},
                                               {"pinyin", 6},  {"prices (1,000 values)", 1}, {"dates (365 values)", 2}};
  // STRINGGRID_PARTS=rows,grouping,sorts runs only the parts named (for a profiler).
  const QByteArray parts = qgetenv("STRINGGRID_PARTS");
  auto runs = [&](const char* part) { return parts.isEmpty() || parts.split(',').contains(part); };
  int misordered = 0;
  for (int rows : sizes) {
    for (bool contracted : {false, true}) {
      if (!runs("rows")) break;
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
    for (int round = 0; round < rounds && runs("grouping"); ++round) {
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
    if (runs("grouping")) std::printf("%d rows: %d groups, %d rows after ungrouping\n", rows, groups, back);
    // Group as a program calls it, sorting first: rows in group order and shuffled, a hundred
    // and ten thousand rows to a group.
    for (int round = 0; round < rounds && runs("grouping"); ++round) {
      for (bool shuffled : {false, true}) {
        for (int perGroup : {100, 10000}) {
          TProStringGrid g;
          g.resize(800, 600);
          FillGroups(g, rows, perGroup, shuffled);
          const std::string name = std::string("group with its sort (") + (shuffled ? "shuffled" : "in order") + ", " +
                                   (perGroup == 100 ? "100" : "10,000") + " a group)";
          keep(name, rows, Time([&] { g.Group(2); }));
        }
      }
    }
    // Shuffled rows sorted by a click on a header, each column from its own shuffled order,
    // beside the anchor sorting the same keys; the grid's order is checked against the anchor's.
    for (int round = 0; round < rounds && runs("sorts"); ++round) {
      TProStringGrid g;
      g.resize(800, 600);
      FillShuffled(g, rows);
      for (const auto& [kind, col] : sorts) {
        Anchor anchor(g, col);
        keep(std::string("anchor ") + kind, rows, anchor.Sort());
        g.SortSettings.Column = -1;
        keep(std::string("sort ") + kind, rows, Time([&] { g.ClickSort(col); }));
        if (const int wrong = anchor.Differences(g)) {
          std::printf("%d rows, sort %s: %d rows out of the anchor's order\n", rows, kind, wrong);
          ++misordered;
        }
      }
    }
  }
  double worst = 0;
  std::string worstName;
  std::vector<std::string> names;
  for (const char* op : operations) {
    for (const std::string start : {"", " (contracted node)"}) names.push_back(op + start);
  }
  std::vector<std::string> groupingNames{"sort for grouping", "group",      "contract all", "expand all",
                                         "contract one",      "expand one", "ungroup"};
  for (const char* order : {"in order", "shuffled"}) {
    for (const char* per : {"100", "10,000"})
      groupingNames.push_back(std::string("group with its sort (") + order + ", " + per + " a group)");
  }
  names.insert(names.end(), groupingNames.begin(), groupingNames.end());
  std::vector<std::string> sortNames;
  for (const auto& [kind, col] : sorts) {
    sortNames.push_back(std::string("sort ") + kind);
    sortNames.push_back(std::string("anchor ") + kind);
  }
  names.insert(names.end(), sortNames.begin(), sortNames.end());
  for (const std::string& name : names) {
    if (!ms.count({name, sizes.front()})) continue;  // a part not run
    std::printf("%-50s", name.c_str());
    for (size_t i = 0; i < sizes.size(); ++i) {
      const double t = ms[{name, sizes[i]}];
      std::printf("  %8d rows %9.2f ms", sizes[i], t);
      if (i > 0 && ms[{name, sizes[i - 1]}] > 0) std::printf(" (x%.1f)", t / ms[{name, sizes[i - 1]}]);
      // The goal is the hiding and filtering's; grouping's is to grow no faster than the rows.
      const bool grouping = std::find(groupingNames.begin(), groupingNames.end(), name) != groupingNames.end() ||
                            std::find(sortNames.begin(), sortNames.end(), name) != sortNames.end();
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
  }
  // Each sort beside its anchor, and the slowest ratio at each size from 100,000 rows on.
  double slowestRatio = 0;
  std::string slowestSort;
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::printf("sorts beside the anchor at %d rows:", sizes[i]);
    for (const auto& [kind, col] : sorts) {
      const double a = ms[{std::string("anchor ") + kind, sizes[i]}];
      const double ratio = a > 0 ? ms[{std::string("sort ") + kind, sizes[i]}] / a : 0;
      std::printf(" %s x%.1f", kind, ratio);
      if (sizes[i] >= 100000 && ratio > slowestRatio) slowestRatio = ratio, slowestSort = std::string(kind) + " at " + std::to_string(sizes[i]);
    }
    std::printf(" (goal: within x10)\n");
  }
  if (misordered > 0) std::printf("sorts out of the anchor's order: %d\n", misordered);
  std::printf("sort: slowest beside the anchor x%.1f (%s), goal x10, ratio %.2f\n", slowestRatio, slowestSort.c_str(),
              slowestRatio / 10);
  std::printf("stringgrid_rows: slowest at 100,000 rows %.2f ms CPU (%s, least of %d rounds), anchor (goal) 50 ms, ratio %.2f\n",
              worst, worstName.c_str(), rounds, worst / 50);
  return misordered > 0 ? 1 : 0;
}
