// Sorts on flat keys against the plain comparison: random grids sorted by column, each row's
// place checked against the merge sort of CompareRows, which compares two cells each time.
#include <gtest/gtest.h>

#include <QDate>
#include <numeric>
#include <random>

#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/SortKeys.h"

using namespace stringgrid;

namespace {

// Values of one column, few of them so that rows tie: texts in both cases and Chinese, numbers
// and prices, dates, times, blanks, markup, words that read as numbers, and mixtures.
QString Value(std::mt19937& random, int kind) {
  auto pick = [&](std::initializer_list<const char*> values) {
    const int i = std::uniform_int_distribution<int>(0, static_cast<int>(values.size()) - 1)(random);
    return QString::fromUtf8(*(values.begin() + i));
  };
  const int n = std::uniform_int_distribution<int>(0, 5)(random);
  switch (kind) {
    case 0: return QString::number(n * 7 - 10);
    case 1: return QString::asprintf("%d.%02d", n, n * 13 % 100);
    case 2: return QDate(2026, 1, 1).addDays(n * 40).toString(QStringLiteral("yyyy-MM-dd"));
    case 3: return pick({"a", "A", "ab", "Ab", "abcdefgh", "abcdefgh", "abcdefghi", "abcdefgHi", "b", ""});
    case 4: return pick({"张三", "李四", "王五", "张三丰", "赵六", "zhang", "Zhang", "  ", ""});
    case 5: return pick({"12", "x", "3.5", "", "a1", "-4", "1,200", "9:30", "12:05:01", "03-04-2026"});
    case 6: return pick({"<b>b</b>", "a", "<i>A</i>", "c", "<b>a</b>"});
    case 7: return pick({"nan", "1", "inf", "-inf", "2", ""});
    default: return pick({"1999-12-31 23:59", "1999-12-31", "1999-12-31 8:00:01", "2000-01-01 0:00", "1999-12-31 x"});
  }
}

constexpr TSortStyle kStyles[] = {ssAutomatic,  ssAlphabetic,      ssAlphaNoCase,  ssAlphaCase,    ssNumeric,
                                  ssFinancial,  ssDate,            ssDateTime,     ssTime,         ssShortDateEU,
                                  ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssUnicode,   ssHTML,         ssAlphaNumeric,
                                  ssAlphaNumericNoCase, ssCustom};

}  // namespace

TEST(SortKeys, FlatSortsMatchThePlainComparison) {
  for (int seed = 0; seed < 600; ++seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    auto roll = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    TProStringGrid g;
    const int cols = 2 + roll(5), rows = 1 + roll(60);
    g.SetColCount(cols + 1);
    g.SetRowCount(rows + 1);
    std::vector<int> kinds(static_cast<size_t>(cols + 1)), styles(static_cast<size_t>(cols + 1));
    for (int c = 1; c <= cols; ++c) {
      kinds[static_cast<size_t>(c)] = roll(9);
      styles[static_cast<size_t>(c)] = roll(3) == 0 ? 0 : roll(static_cast<int>(std::size(kStyles)));
    }
    for (int r = 1; r <= rows; ++r) {
      g.WriteCellText(0, r, QString::number(r));  // the row's identity
      for (int c = 1; c <= cols; ++c) {
        // Now and then a column of one kind holds a cell of another.
        const int kind = roll(12) == 0 ? roll(9) : kinds[static_cast<size_t>(c)];
        g.WriteCellText(c, r, Value(random, kind));
      }
    }
    g.OnGetFormat = [&](TProStringGrid*, int col, TSortStyle& style, QString& prefix, QString&) {
      if (const int s = styles[static_cast<size_t>(col)]; s > 0) style = kStyles[s];
      if (col == 2 && seed % 7 == 0) prefix = QStringLiteral("a");
    };
    g.OnCustomCompare = [](TProStringGrid*, const QString& a, const QString& b, int& res) {
      res = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    };
    TSortSettings& s = g.SortSettings;
    s.AutoFormat = roll(4) != 0;
    s.IgnoreCase = roll(2) == 0;
    s.IgnoreBlanks = roll(2) == 0;
    s.BlankPos = roll(2) == 0 ? blFirst : blLast;
    s.Full = roll(5) != 0;
    if (roll(5) == 0) g.UnsortableColumns.Add(2 + roll(cols));
    const int col = 1 + roll(cols);
    if (g.UnsortableColumns.Has(col)) g.UnsortableColumns.Clear();
    const bool ascending = roll(2) == 0;
    s.Direction = ascending ? sdAscending : sdDescending;

    // The rows' identities in the order the plain comparison gives, from the same merge sort,
    // and as the grid holds them.
    auto plainOrder = [&](int on, bool up) {
      std::vector<int> expected(static_cast<size_t>(rows));
      std::iota(expected.begin(), expected.end(), 1);
      MergeSortRows(expected, [&](int a, int b) { return g.CompareRows(on, a, b) * (up ? 1 : -1); });
      QStringList ids;
      for (int r : expected) ids << g.ReadCellText(0, r);
      return ids;
    };
    auto gridOrder = [&] {
      QStringList ids;
      for (int r = 1; r <= rows; ++r) ids << g.ReadCellText(0, r);
      return ids;
    };
    const QStringList want = plainOrder(col, ascending);
    g.SortByColumn(col, ascending);
    ASSERT_EQ(gridOrder(), want) << "seed " << seed << ", column " << col << (ascending ? " up" : " down");

    // The rows have moved, so their cells no longer lie in row order; a second sort reads them
    // where they lie and still gives the plain comparison's order.
    const int again = 1 + roll(cols);
    const bool up = roll(2) == 0;
    s.Direction = up ? sdAscending : sdDescending;
    const QStringList wantAgain = plainOrder(again, up);
    g.SortByColumn(again, up);
    ASSERT_EQ(gridOrder(), wantAgain) << "seed " << seed << ", then column " << again << (up ? " up" : " down");
  }
}

// The automatic comparison is an order over cells of every kind together: each pair compares the
// other way round when swapped, and no three go round in a circle (a number against a word, a
// time against a word, an empty cell against a negative number).
TEST(SortKeys, TheAutomaticComparisonIsAnOrderOverMixedCells) {
  const QStringList values = {"甲", "12", "乙", "5", "", "-3", "1e3", "12.0", "p1", "23:59:59", "9:30", "abc",
                              " ", "0", "x1", "1,200", "2026-01-05", "05-01-2026", "<b>1</b>"};
  for (const bool ignoreCase : {false, true}) {
    TProStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(static_cast<int>(values.size()) + 1);
    for (int i = 0; i < values.size(); ++i) g.WriteCellText(1, i + 1, values[i]);
    g.SortSettings.IgnoreCase = ignoreCase;
    const int n = static_cast<int>(values.size());
    auto cmp = [&](int a, int b) { return g.CompareCells(1, a + 1, b + 1, sdAscending); };
    for (int a = 0; a < n; ++a) {
      for (int b = 0; b < n; ++b) {
        ASSERT_EQ(cmp(a, b), -cmp(b, a)) << values[a].toStdString() << " against " << values[b].toStdString();
        for (int c = 0; c < n; ++c) {
          if (cmp(a, b) <= 0 && cmp(b, c) <= 0)
            ASSERT_LE(cmp(a, c), 0) << values[a].toStdString() << " <= " << values[b].toStdString() << " <= "
                                    << values[c].toStdString();
        }
      }
    }
  }
}

// A plain decimal is read to the same double as the full reading of a longer text gives, so
// the two tie where they should and part where they should.
TEST(SortKeys, PlainDecimalsReadAsTheFullReading) {
  struct Case {
    QStringList cells, sorted;
  };
  const Case cases[] = {
      {{"0.30000000000000004", "0.29999999999999998889776975", "0.3"},
       {"0.29999999999999998889776975", "0.3", "0.30000000000000004"}},
      {{"-1.1", "-1.10000000000000008881784197001", "-1.1000000000000001", "-1.2"},
       {"-1.2", "-1.1", "-1.10000000000000008881784197001", "-1.1000000000000001"}},
      {{"12345678901234.500000000001", "12345678901234.5", "12345678901234.499"},
       {"12345678901234.499", "12345678901234.500000000001", "12345678901234.5"}},
  };
  for (const Case& c : cases) {
    TProStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(static_cast<int>(c.cells.size()) + 1);
    for (int i = 0; i < c.cells.size(); ++i) g.WriteCellText(1, i + 1, c.cells[i]);
    g.SortByColumn(1, true);
    QStringList got;
    for (int r = 1; r < g.RowCount(); ++r) got << g.ReadCellText(1, r);
    EXPECT_EQ(got, c.sorted) << c.cells.join(' ').toStdString();
  }
}
