// A header click on a grouped grid, checked against a plain model of the books for several seeds:
// each open group's shown books end in the sorted order on the places its shown books held, a
// hidden book and a closed group's books keep their rows, and each book keeps its height, its pick,
// the text typed into it before the click and the current cell.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <map>
#include <random>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

// After grouping: 1 the number ("#12"), 2 the price, 3 the note; the category went into the headers.
constexpr int kNumberCol = 1, kPriceCol = 2, kNoteCol = 3;

struct RealRow {
  QString number;  // "#n" for a book, the title for a header
  bool hidden = false;
  bool Book() const { return number.startsWith('#'); }
};

std::vector<RealRow> RealRows(const TProStringGrid& g) {
  std::vector<RealRow> rows;
  for (int real = g.FixedRows(); real < g.RowCount() + g.HiddenRowCount(); ++real)
    rows.push_back({g.RealRowCellText(kNumberCol, real), g.IsHiddenRow(real)});
  return rows;
}

// Each open group's shown books sorted in place on (price, note), or on the price alone for an
// indexed sort of one column (equal prices keep their order); the rest stay.
std::vector<RealRow> Expected(const std::vector<RealRow>& before, const std::map<QString, std::pair<int, QString>>& keys,
                              bool ascending, bool indexed) {
  std::vector<RealRow> out = before;
  for (size_t start = 0; start < out.size();) {
    size_t end = start + 1;
    while (end < out.size() && out[end].Book()) ++end;
    std::vector<size_t> places;
    std::vector<QString> books;
    for (size_t i = start; i < end; ++i) {
      if (out[i].Book() && !out[i].hidden) places.push_back(i), books.push_back(out[i].number);
    }
    std::stable_sort(books.begin(), books.end(), [&](const QString& a, const QString& b) {
      if (indexed) return ascending ? keys.at(a).first < keys.at(b).first : keys.at(b).first < keys.at(a).first;
      return ascending ? keys.at(a) < keys.at(b) : keys.at(b) < keys.at(a);
    });
    for (size_t k = 0; k < places.size(); ++k) out[places[k]].number = books[k];
    start = end;
  }
  return out;
}

QStringList Numbers(const std::vector<RealRow>& rows) {
  QStringList out;
  for (const RealRow& r : rows) out << (r.hidden ? "(" + r.number + ")" : r.number);
  return out;
}

}  // namespace

TEST(GroupedHeaderSort, EachGroupSortsInPlaceWithItsBooksMarks) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int books = 36;
    EditingGrid e(5, books + 1);
    TProStringGrid& g = e.grid;
    g.resize(520, 900);
    g.SortSettings.Show = true;
    g.SortSettings.IndexShow = seed % 2 == 0;
    g.MouseActions.DisjunctRowSelect = true;
    g.Navigation.MoveRowOnSort = true;
    for (int r = 1; r <= books; ++r) {
      g.WriteCellText(1, r, QStringLiteral("#%1").arg(r));
      g.WriteCellText(2, r, QStringLiteral("类%1").arg(pick(1, 4)));
      g.WriteCellText(3, r, QString::number(pick(10, 14)));  // prices tie: the notes decide
      g.WriteCellText(4, r, QStringLiteral("n%1").arg(pick(100, 999) * 100 + r));
    }
    g.Group(2);
    ASSERT_EQ(g.GroupedColumn(), 2);
    // A group closed, a book hidden by the program, heights and picks on some books.
    std::vector<int> headers;
    for (int d = g.FixedRows(); d < g.RowCount(); ++d)
      if (g.IsNodeRow(d)) headers.push_back(d);
    const int closed = headers[static_cast<size_t>(pick(0, static_cast<int>(headers.size()) - 1))];
    const QString closedTitle = g.ReadCellText(kNumberCol, closed);
    g.ContractNode(closed);
    std::vector<int> shownBooks;
    for (int d = g.FixedRows(); d < g.RowCount(); ++d)
      if (!g.IsNodeRow(d)) shownBooks.push_back(d);
    const auto anyBook = [&] { return shownBooks[static_cast<size_t>(pick(0, static_cast<int>(shownBooks.size()) - 1))]; };
    const int hiddenAt = anyBook();
    const QString hiddenBook = g.ReadCellText(kNumberCol, hiddenAt);
    int edited = anyBook();
    while (edited == hiddenAt) edited = anyBook();
    const QString editedBook = g.ReadCellText(kNumberCol, edited);
    std::map<QString, int> heights;
    std::map<QString, bool> picks;
    for (const int d : shownBooks) {
      const QString n = g.ReadCellText(kNumberCol, d);
      heights[n] = 18 + pick(0, 3) * 4;
      g.SetRowHeights(d, heights[n]);
      picks[n] = n != hiddenBook && pick(0, 3) == 0;
      g.SetRowDisjunctSelected(d, picks[n]);
    }
    g.HideRow(g.RealRowIndex(hiddenAt));
    if (edited > hiddenAt) --edited;
    ASSERT_EQ(g.ReadCellText(kNumberCol, edited), editedBook);
    // A note being typed in when the header is clicked: it stays with its book.
    const QString typedNote = QStringLiteral("n5%1X").arg(pick(0, 9));
    e.Open(kNoteCol, edited, edNormal);
    e.Type(typedNote);

    std::map<QString, std::pair<int, QString>> keys;
    for (int real = g.FixedRows(); real < g.RowCount() + g.HiddenRowCount(); ++real) {
      const QString n = g.RealRowCellText(kNumberCol, real);
      if (!n.startsWith('#')) continue;
      keys[n] = {g.RealRowCellText(kPriceCol, real).toInt(), n == editedBook ? typedNote : g.RealRowCellText(kNoteCol, real)};
    }
    std::vector<RealRow> model = RealRows(g);
    for (int click = 0; click < 2; ++click) {
      QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(kPriceCol, 0).center());
      // Each click turns the direction the last sort left.
      const bool ascending = g.SortSettings.IndexShow ? g.SortIndexes.SortAscending(0) : g.SortSettings.Direction == sdAscending;
      SCOPED_TRACE(ascending ? "ascending" : "descending");
      model = Expected(model, keys, ascending, g.SortSettings.IndexShow);
      ASSERT_EQ(Numbers(RealRows(g)).join(' ').toStdString(), Numbers(model).join(' ').toStdString()) << [&] {
        QStringList rows;
        for (int real = g.FixedRows(); real < g.RowCount() + g.HiddenRowCount(); ++real)
          rows << g.RealRowCellText(kNumberCol, real) + "/" + g.RealRowCellText(kPriceCol, real) + "/" + g.RealRowCellText(kNoteCol, real);
        return ("edited " + editedBook + ": " + rows.join(' ')).toStdString();
      }();
      int at = -1;
      for (int d = g.FixedRows(); d < g.RowCount(); ++d) {
        const QString n = g.ReadCellText(kNumberCol, d);
        if (!n.startsWith('#')) continue;
        EXPECT_EQ(g.RowHeights(d), heights[n]) << n.toStdString();
        EXPECT_EQ(g.RowDisjunctSelected(d), picks[n]) << n.toStdString();
        if (n == editedBook) at = d;
      }
      ASSERT_GE(at, 0);
      EXPECT_EQ(g.ReadCellText(kNoteCol, at), typedNote);
      EXPECT_EQ(g.Row(), at);
      EXPECT_EQ(g.Col(), kNoteCol);
      // The closed group stays closed, the others open.
      for (int d = g.FixedRows(); d < g.RowCount(); ++d)
        if (g.IsNodeRow(d)) {
          EXPECT_EQ(g.IsContractedNode(d), g.ReadCellText(kNumberCol, d) == closedTitle);
        }
    }
  }
}

// Sub-grouped, a group that had no books when the sub-groups were made gets its books straight
// under its header, beside the other groups' sub-groups: a header click sorts them among themselves
// as it sorts each sub-group's.
TEST(GroupedHeaderSort, BooksStraightUnderAHeaderSortBesideSubGroups) {
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "single column");
    EditingGrid e(5, 6);
    TProStringGrid& g = e.grid;
    g.SortSettings.Show = true;
    g.SortSettings.IndexShow = indexed;
    const QStringList books[] = {{"#1", "甲", "30"}, {"#2", "甲", "30"}, {"#4", "乙", "20"}, {"#5", "乙", "20"}, {"#3", "乙", "40"}};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, r + 1, books[r][c]);
    g.Group(2);  // [甲] #1 #2 [乙] #4 #5 #3
    // 乙's books dropped into 甲, 甲 sub-grouped on price, and 乙's books dropped back under its header.
    for (int from : {5, 6, 7}) g.MoveRow(from, 2);
    g.SubGroup(kPriceCol);
    // [甲] [40] #3 [20] #5 #4 [30] #1 #2 [乙]: each book dropped on 乙's header from above.
    g.MoveRow(3, g.RowCount() - 1);
    g.MoveRow(4, g.RowCount() - 2);
    g.MoveRow(4, g.RowCount() - 2);
    const auto shown = [&] {
      QStringList out;
      for (int d = g.FixedRows(); d < g.RowCount(); ++d) {
        if (!g.IsNodeRow(d)) out << g.ReadCellText(kNumberCol, d);
        else out << "[" + (g.RowNodeLevel(d) == 1 ? g.ReadCellText(kNumberCol, d) : g.ReadCellText(kPriceCol + 1, d)) + "]";
      }
      return out.join(' ').toStdString();
    };
    ASSERT_EQ(shown(), "[甲] [40] [20] [30] #1 #2 [乙] #5 #4 #3");
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(kNumberCol, 0).center());
    EXPECT_EQ(shown(), "[甲] [40] [20] [30] #1 #2 [乙] #3 #4 #5");
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(kNumberCol, 0).center());
    EXPECT_EQ(shown(), "[甲] [40] [20] [30] #2 #1 [乙] #5 #4 #3");
  }
}

// The same layout: #1 in 甲's sub-group 30, #5 straight under 乙. The program exchanges the two: each
// takes the depth of the place it comes to, so that closing the sub-group or the group it stands in
// hides it, and the books sort with their new neighbours.
TEST(GroupedHeaderSort, ExchangedBooksTakeTheDepthOfTheirPlaces) {
  EditingGrid e(5, 6);
  TProStringGrid& g = e.grid;
  const QStringList books[] = {{"#1", "甲", "30"}, {"#2", "甲", "30"}, {"#4", "乙", "20"}, {"#5", "乙", "20"}, {"#3", "乙", "40"}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, r + 1, books[r][c]);
  g.Group(2);
  for (int from : {5, 6, 7}) g.MoveRow(from, 2);
  g.SubGroup(kPriceCol);
  g.MoveRow(3, g.RowCount() - 1);
  g.MoveRow(4, g.RowCount() - 2);
  g.MoveRow(4, g.RowCount() - 2);
  const auto rowOf = [&](const char* number) {
    for (int d = g.FixedRows(); d < g.RowCount(); ++d)
      if (!g.IsNodeRow(d) && g.ReadCellText(kNumberCol, d) == number) return d;
    return -1;
  };
  const auto depth = [&](const char* number) {
    const TCellProperties* p = g.RealRowCellObject(0, g.RealRowIndex(rowOf(number)));
    return p ? p->NodeLevel : 0;
  };
  ASSERT_EQ(depth("#1"), 2);
  ASSERT_EQ(depth("#5"), 1);
  g.ExchangeRows(rowOf("#1"), rowOf("#5"));  // [甲] [40] [20] [30] #5 #2 [乙] #1 #4 #3
  EXPECT_EQ(depth("#5"), 2);
  EXPECT_EQ(depth("#1"), 1);
  const auto shownBooks = [&] {
    QStringList out;
    for (int d = g.FixedRows(); d < g.RowCount(); ++d)
      if (!g.IsNodeRow(d)) out << g.ReadCellText(kNumberCol, d);
    return out.join(' ').toStdString();
  };
  g.ContractNode(rowOf("#5") - 1);  // the sub-group 30
  EXPECT_EQ(shownBooks(), "#1 #4 #3");
  g.ExpandAll();
  const int yi = rowOf("#1") - 1;
  ASSERT_TRUE(g.IsNodeRow(yi));
  g.ContractNode(yi);
  EXPECT_EQ(shownBooks(), "#5 #2");
  // The sub-groups taken off, each group closes over its own books.
  g.ExpandAll();
  g.RemoveSubGroup(kPriceCol);
  for (const char* group : {"甲", "乙"}) {
    SCOPED_TRACE(group);
    int header = g.FixedRows();
    while (header < g.RowCount() && !(g.IsNodeRow(header) && g.ReadCellText(kNumberCol, header) == group)) ++header;
    ASSERT_LT(header, g.RowCount());
    g.ContractNode(header);
    EXPECT_EQ(shownBooks(), group == std::string("甲") ? "#1 #4 #3" : "#5 #2");
    g.ExpandAll();
  }
}
