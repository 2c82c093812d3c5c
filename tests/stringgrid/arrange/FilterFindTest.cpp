// Row filtering and finding text in the string grid.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;

namespace {

QStringList Shown(const TProStringGrid& g, int col) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) out << g.ReadCellText(col, r);
  return out;
}

void Fill(TProStringGrid& g, int col, const QStringList& values) {
  if (g.RowCount() < g.FixedRows() + values.size()) g.SetRowCount(g.FixedRows() + static_cast<int>(values.size()));
  for (int i = 0; i < values.size(); ++i) g.WriteCellText(col, g.FixedRows() + i, values[i]);
}

// Keeps a formula beside each shown value, as a calculated cell would.
class FormulaGrid : public TProStringGrid {
 public:
  QString GetFormulaText(int col, int row) const override { return QStringLiteral("F:%1").arg(ReadRawCellText(col, row)); }
};

}  // namespace

TEST(Filter, OperationsPrefixSuffixAndData) {
  struct Case {
    const char* name;
    TFilter filter;
    QStringList kept;
  };
  const QStringList values = {"$12", "$5", "<b>30</b>", "7kg", "abc"};
  const std::vector<Case> cases = {
      {"prefix cut before the test", {TFilterData{1, "12", true, fcNormal, "$"}}, {"$12"}},
      {"suffix cut at the end", {TFilterData{1, "7", true, fcNormal, "", "kg"}}, {"7kg"}},
      {"tags stripped", {TFilterData{1, "30", true, fcStripHTML}}, {"<b>30</b>"}},
      {"a short item that fails ends the test",
       {TFilterData{1, "abc", true, fcNormal, "", "", foSHORT}, TFilterData{1, "$5", true, fcNormal, "", "", foOR}},
       {"abc"}},
      {"or after a failing plain item",
       {TFilterData{1, "abc", true, fcNormal, "", "", foNONE}, TFilterData{1, "$5", true, fcNormal, "", "", foOR}},
       {"$5", "abc"}},
      {"xor", {TFilterData{1, "$*", true, fcNormal}, TFilterData{1, "$1*", true, fcNormal, "", "", foXOR}},
       {"$5"}},
  };
  for (const Case& c : cases) {
    TProStringGrid g;
    g.SetRowCount(6);
    Fill(g, 1, values);
    g.Filter = c.filter;
    g.SetFilterActive(true);
    EXPECT_EQ(Shown(g, 1), c.kept) << c.name;
    g.SetFilterActive(false);
    EXPECT_EQ(Shown(g, 1), values) << c.name;
  }
  FormulaGrid f;
  f.SetRowCount(3);
  Fill(f, 1, {"A1", "B2"});
  f.Filter = {TFilterData{1, "F:B*", true, fcCalculated}};
  f.SetFilterActive(true);
  EXPECT_EQ(Shown(f, 1), QStringList({"B2"}));
}

TEST(Filter, CustomVerdictProgressAndFooter) {
  TProStringGrid g;
  g.SetRowCount(6);
  Fill(g, 1, {"1", "2", "3", "4"});
  g.FloatingFooter.Visible = true;
  g.FloatingFooter.CalculateHiddenRows = false;
  g.GetCellProperties(1, 5)->CalcKind = 1;
  g.Filter = {TFilterData{1, ">1"}};
  g.OnCustomFilter = [](TProStringGrid* grid, int row, bool& accept) {
    if (grid->ReadCellText(1, row) == "3") accept = false;
  };
  std::vector<int> progress;
  g.OnFilterProgress = [&](TProStringGrid*, int p) { progress.push_back(p); };
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g, 1), QStringList({"2", "4", "6.00"}));
  EXPECT_EQ(progress, std::vector<int>({25, 50, 75, 100, 100}));
  // Setting the same value again only recalculates the footer.
  g.WriteCellText(1, 1, "10");
  progress.clear();
  g.SetFilterActive(true);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(g.ReadCellText(1, 3), "14.00");

  TProStringGrid empty;
  empty.SetRowCount(1);
  std::vector<int> once;
  empty.OnFilterProgress = [&](TProStringGrid*, int p) { once.push_back(p); };
  empty.SetFilterActive(true);
  EXPECT_EQ(once, std::vector<int>({0}));
}

// Each run of the filter reads the conditions as they stand, even when a handler changes them
// between rows.
TEST(Filter, ConditionsReadAsTheyStand) {
  TProStringGrid g;
  g.SetRowCount(5);
  Fill(g, 1, {"a", "b", "c", "b"});
  g.Filter = {TFilterData{1, "a"}};
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g, 1), QStringList({"a"}));
  g.SetFilterActive(false);
  g.Filter = {TFilterData{1, "B", false}};
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g, 1), QStringList({"b", "b"}));
  g.SetFilterActive(false);
  g.Filter = {TFilterData{1, "a"}};
  g.OnCustomFilter = [](TProStringGrid* grid, int, bool&) { grid->Filter[0].Condition = "b"; };
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g, 1), QStringList({"a", "b", "b"}));
}

TEST(Filter, OffBringsBackRowsHiddenOtherwise) {
  TProStringGrid g;
  g.SetRowCount(5);
  Fill(g, 1, {"a", "b", "c", "d"});
  g.HideRow(2);
  g.Filter = {TFilterData{1, "!c"}};
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g, 1), QStringList({"a", "d"}));
  g.SetFilterActive(false);
  EXPECT_EQ(Shown(g, 1), QStringList({"a", "b", "c", "d"}));
}

TEST(Find, FlagsTable) {
  TProStringGrid g;
  g.SetColCount(4);
  g.SetRowCount(5);
  // Columns 1..3, rows 1..4.
  g.WriteCellText(1, 1, "abc");
  g.WriteCellText(2, 1, "cab");
  g.WriteCellText(3, 1, "<b>ab</b>c");
  g.WriteCellText(1, 2, "ABx");
  g.WriteCellText(2, 3, "");
  g.WriteCellText(1, 3, "q");
  g.WriteCellText(3, 3, "q");
  g.WriteCellText(0, 4, "ab");
  struct Case {
    const char* name;
    QString text;
    TFindFlags flags;
    std::vector<QPoint> hits;
  };
  const std::vector<Case> cases = {
      {"column-wise, any case", "ab", 0, {{1, 1}, {1, 2}, {2, 1}, {3, 1}}},
      {"row-wise", "ab", FindRowWise, {{1, 1}, {2, 1}, {3, 1}, {1, 2}}},
      {"match start", "ab", FindMatchStart, {{1, 1}, {1, 2}}},
      {"match case", "AB", FindMatchCase, {{1, 2}}},
      {"whole cell", "abc", FindWholeCell, {{1, 1}}},
      {"ignore tags", "abc", FindIgnoreTags, {{1, 1}, {3, 1}}},
      {"empty cells", "\"\"", FindCurrentRowOnly, {{2, 3}}},
      {"wildcards", "?b*", FindWildcards, {{1, 1}, {1, 2}, {3, 1}}},
      {"backward", "ab", FindBackward, {{3, 1}, {2, 1}, {1, 2}, {1, 1}}},
      {"fixed cells too", "ab", FindFixedCells, {{0, 4}, {1, 1}, {1, 2}, {2, 1}, {3, 1}}},
      {"current column only", "q", FindCurrentColOnly, {{3, 3}}},
  };
  for (const Case& c : cases) {
    g.FocusCell(3, 3);
    std::vector<QPoint> hits;
    QPoint at = g.FindFirst(c.text, c.flags);
    while (at.x() >= 0 && hits.size() < 10) {
      hits.push_back(at);
      at = g.FindNext();
    }
    EXPECT_EQ(hits, c.hits) << c.name;
    // After the last match the next search starts over.
    if (!c.hits.empty()) EXPECT_EQ(g.FindNext(), c.hits.front()) << c.name;
  }
  g.SetSelection(QRect(QPoint(2, 1), QPoint(3, 2)));
  EXPECT_EQ(g.FindFirst("ab", FindInSelection), QPoint(2, 1));
  EXPECT_EQ(g.FindNext(), QPoint(3, 1));
  EXPECT_EQ(g.FindNext(), QPoint(-1, -1));
  g.SearchColumn = 3;
  EXPECT_EQ(g.FindFirst("q", FindSearchColumn), QPoint(3, 3));
}

TEST(Find, GotoCellOpensTheGroupOfAHiddenRow) {
  TProStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(6);
  Fill(g, 1, {"x", "x", "y", "y", "y"});
  Fill(g, 2, {"1", "2", "target", "4", "5"});
  g.Group(1);
  g.ContractAll();
  ASSERT_EQ(g.RowCount(), 3);
  const QPoint found = g.FindFirst("target", FindHiddenRows | FindGotoCell);
  EXPECT_EQ(found.x(), 1);
  EXPECT_TRUE(g.IsContractedNode(1));
  EXPECT_FALSE(g.IsContractedNode(2));
  EXPECT_EQ(g.ReadCellText(g.Col(), g.Row()), "target");
}

TEST(Find, MarkAndUnmarkHighlights) {
  TProStringGrid g;
  g.WriteCellText(1, 1, "a cat and a Cat");
  g.WriteCellText(0, 0, "cat");
  g.MarkTextInGrid(false, false, "cat");
  EXPECT_EQ(g.DrawnCellText(1, 1), "a <HI>cat</HI> and a <HI>Cat</HI>");
  EXPECT_EQ(g.DrawnCellText(0, 0), "cat");
  // The cells keep their texts: the painter draws the marks.
  EXPECT_EQ(g.ReadRawCellText(1, 1), "a cat and a Cat");
  EXPECT_EQ(g.FindFirst("cat and", 0), QPoint(1, 1));
  g.UnmarkTextInGrid(false);
  EXPECT_EQ(g.DrawnCellText(1, 1), "a cat and a Cat");
  // Over every cell, the fixed ones too, which the data cells' highlight going off leaves; a row
  // added meanwhile is covered as it comes.
  g.MarkTextInGrid(true, false, "cat");
  EXPECT_EQ(g.DrawnCellText(0, 0), "<HI>cat</HI>");
  g.InsertRows(1, 1);
  g.WriteCellText(1, 1, "cats");
  EXPECT_EQ(g.DrawnCellText(1, 1), "<HI>cat</HI>s");
  g.UnmarkTextInGrid(false);
  EXPECT_EQ(g.DrawnCellText(1, 1), "cats");
  EXPECT_EQ(g.DrawnCellText(0, 0), "<HI>cat</HI>");
  g.UnmarkTextInGrid(true);
  EXPECT_EQ(g.DrawnCellText(0, 0), "cat");
  // The marks go on what the cell shows: an entity as the character it is drawn as.
  g.WriteCellText(1, 3, "<b>5&euro;</b> &amp;euro;");
  g.MarkTextInGrid(false, false, "€");
  EXPECT_EQ(g.DrawnCellText(1, 3), "<b>5<HI>&euro;</HI></b> &amp;euro;");
  // A grid that draws no markup shows a cell's tags as letters, marked as they stand.
  g.EnableHTML = false;
  g.WriteCellText(1, 2, "<b>cat</b>");
  g.MarkTextInGrid(false, false, "cat");
  EXPECT_EQ(g.DrawnCellText(1, 2), "&lt;b&gt;<HI>cat</HI>&lt;/b&gt;");
}

// Each field of a filter item acts: the condition and its case, where the value is read from,
// the prefix and suffix cut, and how the item joins the ones before it.
TEST(Filter, ItemFieldsAndDirectHiding) {
  auto item = [](QString condition, bool caseSensitive, TFilterCells data, TFilterOperation op) {
    TFilterData f;
    f.Column = 1;
    f.Condition = condition;
    f.CaseSensitive = caseSensitive;
    f.Data = data;
    f.Operation = op;
    return f;
  };
  struct Case {
    const char* name;
    TFilter filter;
    QStringList kept;
  };
  const QStringList values = {"Apple", "apple", "pear", "Plum"};
  const std::vector<Case> cases = {
      {"case sensitive", {item("A*", true, fcNormal, foNONE)}, {"Apple"}},
      {"any case", {item("A*", false, fcNormal, foNONE)}, {"Apple", "apple"}},
      {"displayed text", {item("#*", true, fcVirtual, foNONE)}, {"Apple", "apple", "pear", "Plum"}},
      {"stored text", {item("#*", true, fcNormal, foNONE)}, {}},
      {"and", {item("*p*", true, fcNormal, foNONE), item("*e", true, fcNormal, foAND)}, {"Apple", "apple"}},
      {"or", {item("pear", true, fcNormal, foNONE), item("Plum", true, fcNormal, foOR)}, {"pear", "Plum"}},
  };
  for (const Case& c : cases) {
    TProStringGrid g;
    g.SetRowCount(5);
    Fill(g, 1, values);
    g.OnGetDisplText = [](TBaseGrid*, int col, int row, QString& v) { if (col == 1 && row > 0) v = "#" + v; };
    g.Filter = c.filter;
    EXPECT_FALSE(g.FilterActive());
    g.SetFilterActive(true);
    EXPECT_TRUE(g.FilterActive());
    QStringList kept;
    for (int r = 1; r < g.RowCount(); ++r) kept << g.ReadRawCellText(1, r);
    EXPECT_EQ(kept, c.kept) << c.name;
  }
  TProStringGrid g;
  g.SetRowCount(5);
  Fill(g, 1, values);
  TFilterData cut = item("ppl", true, fcNormal, foNONE);
  cut.Prefix = "a";
  cut.Suffix = "e";
  g.Filter = {cut};
  EXPECT_TRUE(g.MatchFilterRow(2));
  EXPECT_FALSE(g.MatchFilterRow(1));  // "Apple" keeps its capital: the prefix is not cut
  g.ApplyFilter();
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.ReadCellText(1, 1), "apple");
  g.UnHideAllRows();
  g.HideRowList({1, 3});
  EXPECT_EQ(Shown(g, 1), QStringList({"apple", "Plum"}));
}

// A given row, a start cell and the cell test of the last search.
TEST(Find, GivenRowStartCellAndMatchCell) {
  TProStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(4);
  g.WriteCellText(1, 1, "key");
  g.WriteCellText(2, 2, "key");
  g.WriteCellText(1, 3, "key");
  g.SearchRow = 2;
  EXPECT_EQ(g.FindFirst("key", FindGivenRow), QPoint(2, 2));
  EXPECT_EQ(g.FindNext(), QPoint(-1, -1));
  QPoint found;
  g.FindCell(QPoint(1, 1), "key", found, FindRowWise);
  EXPECT_EQ(found, QPoint(2, 2));
  g.FindCell(QPoint(1, 1), "key", found, 0);  // column-wise: down column 1 first
  EXPECT_EQ(found, QPoint(1, 3));
  EXPECT_TRUE(g.MatchCell(2, 2));
  EXPECT_FALSE(g.MatchCell(2, 1));
  g.FindCell(QPoint(-1, -1), "KE", found, FindMatchCase | FindGotoCell);
  EXPECT_EQ(found, QPoint(-1, -1));
  g.FindCell(QPoint(-1, -1), "ke", found, FindGotoCell | FindBackward | FindHiddenCols);
  EXPECT_EQ(found, QPoint(2, 2));
  EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(2, 2));
}

// 聊斋's 备注 Q1 highlighted from the search bar, opened with F2 and left with Enter untouched: the
// editor shows it plain, and the cell keeps its highlight, no change is logged and the row is not
// marked modified. Typed over, the cell takes what was typed; undone, it has its value back, not
// the highlight.
TEST(Find, AHighlightedCellOpenedAndLeftUntouchedKeepsItsHighlight) {
  using namespace stringgrid_test;
  ShelfGrid s(true);
  auto& [e, g, log] = s;
  const int note = ColOf(g, "备注"), row = RowOf(g, "聊斋");
  g.WriteCellText(note, row, "Q1");
  g.SearchFooter.SetVisible(true);
  TSearchPanel* bar = g.SearchPanel();
  QTest::keyClicks(bar->Edit(), "Q");
  QTest::mouseClick(bar->HighlightButton(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(S(g.DrawnCellText(note, row)), "<HI>Q</HI>1");
  e.Open(note, row, edNormal);
  ASSERT_TRUE(g.EditMode());
  auto* editor = qobject_cast<QLineEdit*>(e.Focus());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(S(editor->text()), "Q1");
  e.Key(Qt::Key_Return);
  EXPECT_FALSE(g.EditMode());
  EXPECT_EQ(S(g.ReadRawCellText(note, row)), "Q1");
  EXPECT_EQ(S(g.DrawnCellText(note, row)), "<HI>Q</HI>1");
  EXPECT_FALSE(log.CanUndo());
  EXPECT_FALSE(g.IsRowModified(row));
  e.Open(note, row, edNormal);
  e.Key(Qt::Key_A, Qt::ControlModifier);
  e.Type("Q2");
  e.Key(Qt::Key_Return);
  EXPECT_EQ(S(g.ReadRawCellText(note, row)), "Q2");
  ASSERT_TRUE(log.CanUndo());
  log.Undo();
  EXPECT_EQ(S(g.ReadRawCellText(note, row)), "Q1");
}
