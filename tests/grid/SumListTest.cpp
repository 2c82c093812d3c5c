// The sum list engine and the column footers that show its results.
#include <gtest/gtest.h>

#include <tuple>

#include "grid/GxSumLst.h"
#include "GridFixture.h"
#include "platform/db/DataSet.h"

namespace grid_test {
namespace {

using platform::db::DataSet;

// One numeric column "v" (Currency by default) holding the given values (null for NaN).
struct Values {
  // The source points at the data set, so data is declared first: it is built before the source
  // and destroyed after it.
  MemDataSet data;
  platform::db::DataSource source{&data};
  explicit Values(const std::vector<QVariant>& values, FieldType type = FieldType::Currency) {
    data.AddField("name", FieldType::String, 10);
    data.AddField("v", type);
    data.Open();
    int i = 0;
    for (const QVariant& v : values) data.AppendRow({QString("r%1").arg(++i), v});
    // Appending leaves the cursor on a later record; the tests that edit without moving first
    // count on record 1 being current.
    data.First();
  }
};

// A grid showing the data with one footer row of the given kind over column "v".
std::unique_ptr<TDBGridGx> GridWithFooter(Values& values, TFooterValueType type, const QString& format = {}) {
  // The grid keeps a pointer to values.source, so the Values must outlive the grid; each test
  // declares it first. Column 1 is "v", the second field added. The sum list is active before the
  // value type is set, so the footer has to bring its own sum in at that point.
  auto grid = MakeGrid(&values.source);
  grid->SetFooterRowCount(1);
  grid->SumList()->SetActive(true);
  TColumnFooterGx* footer = grid->ColumnAt(1)->Footer();
  footer->SetDisplayFormat(format);
  footer->SetValueType(type);
  return grid;
}

// Results are compared in units of 1/10000, so 0.1 + 0.2 must give exactly 3000. The running total
// is rounded after each addition, with ties going to the even unit, which makes the order of
// records matter: 625 + 312.5 = 937.5 becomes 938, while 312.5 first becomes 312 and then 312 +
// 625 = 937. Rounding only once at the end would give 938 for both.
TEST(SumList, CurrencySumsAreExactAndRoundEachStepToEven) {
  struct Case {
    std::vector<QVariant> values;
    int64_t units;
  } cases[] = {
      {{0.1, 0.2}, 3000},
      {{0.03125}, 312},
      {{0.09375}, 938},
      {{0.0625, 0.03125}, 938},
      {{0.03125, 0.0625}, 937},
      {{}, 0},
  };
  for (const Case& c : cases) {
    // The tie values are sums of powers of two, so a Float column holds them exactly and the
    // rounding seen is the sum's own.
    Values v(c.values, FieldType::Float);
    auto grid = GridWithFooter(v, fvtSum);
    // The field was added as "v"; looking it up as "V" checks that the search ignores case.
    const TDBSum* sum = grid->SumList()->Sums().FindSum(goSum, "V");
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->ResultValue.Units(), c.units) << c.values.size();
  }
  Values money({0.1, 0.2});
  EXPECT_EQ(GridWithFooter(money, fvtSum, "0.00")->FooterValueText(0, 1), "0.30");
}

TEST(SumList, SumFooterUsesItsDisplayFormat) {
  Values v({1234.5, 1});
  auto grid = GridWithFooter(v, fvtSum, "￥,0.00");
  EXPECT_EQ(grid->FooterValueText(0, 1), "￥1,235.50");
  grid->ColumnAt(1)->Footer()->SetDisplayFormat({});
  EXPECT_EQ(grid->FooterValueText(0, 1), "￥1,235.50");  // currency form without a format
}

// The grid's sum list starts inactive; a window designed before it gets its data switches it on.
TEST(SumList, FootersShowZeroUntilTheSumListIsSwitchedOn) {
  Values v({1234.5, 1});
  TDBGridGx grid;
  grid.resize(520, 200);
  grid.SetFooterRowCount(1);
  TColumnGx* column = grid.Columns()->Add();
  column->SetFieldName("v");
  column->Footer()->SetValueType(fvtSum);
  column->Footer()->SetDisplayFormat("0.00");
  grid.SetDataSource(&v.source);
  EXPECT_FALSE(grid.SumList()->Active());
  // An inactive list shows zero through the footer's display format, not an empty cell.
  EXPECT_EQ(grid.FooterValueText(0, 0), "0.00");
  grid.SumList()->SetActive(true);
  EXPECT_EQ(grid.FooterValueText(0, 0), "1235.50");

  // The reverse order: the list is active while there is nothing to count, so SetDataSource itself
  // has to bring in the two records.
  TDBGridGx early;
  early.SumList()->SetActive(true);
  early.SetFooterRowCount(1);
  TColumnGx* count = early.Columns()->Add();
  count->SetFieldName("name");
  count->Footer()->SetValueType(fvtCount);
  early.SetDataSource(&v.source);
  EXPECT_EQ(early.FooterValueText(0, 0), "2");
}

TEST(SumList, AverageFollowsEditsOfNulls) {
  // Nulls are left out of the divisor as well as the sum: (1 + 2) / 2 = 1.5, where counting the
  // null as zero would give 1. Filling it with 3 makes (1 + 2 + 3) / 3 = 2, and clearing it again
  // must lower both the sum and the count.
  Values v({1, 2, QVariant()}, FieldType::Float);
  auto grid = GridWithFooter(v, fvtAvg);
  EXPECT_EQ(grid->FooterValueText(0, 1), "1.5");
  v.data.Last();
  v.data.Edit();
  v.data.FieldByName("v")->SetValue(3);
  v.data.Post();
  EXPECT_EQ(grid->FooterValueText(0, 1), "2");
  v.data.Edit();
  v.data.FieldByName("v")->SetValue(QVariant());
  v.data.Post();
  EXPECT_EQ(grid->FooterValueText(0, 1), "1.5");

  Values ints({2, 3}, FieldType::Integer);
  EXPECT_EQ(GridWithFooter(ints, fvtAvg)->FooterValueText(0, 1), "2");  // 2.5 to even
}

TEST(SumList, CountFollowsInsertPostCancelAndDelete) {
  // Parentheses matter here: they make twelve copies of 1.0, while braces would make a list of the
  // two values 12 and 1.0.
  Values v(std::vector<QVariant>(12, 1.0));
  auto grid = GridWithFooter(v, fvtCount);
  EXPECT_EQ(grid->FooterValueText(0, 1), "12");
  v.data.Append();
  v.data.FieldByName("v")->SetValue(5);
  v.data.Post();
  EXPECT_EQ(grid->FooterValueText(0, 1), "13");
  v.data.Edit();
  v.data.FieldByName("v")->SetValue(6);
  v.data.Post();
  EXPECT_EQ(grid->FooterValueText(0, 1), "13");
  // A cancelled append never became a record, so the count must not keep a trace of it.
  v.data.Append();
  v.data.Cancel();
  EXPECT_EQ(grid->FooterValueText(0, 1), "13");
  v.data.Delete();
  EXPECT_EQ(grid->FooterValueText(0, 1), "12");
  grid->ColumnAt(1)->Footer()->SetDisplayFormat("共0条");
  EXPECT_EQ(grid->FooterValueText(0, 1), "共12条");
}

TEST(SumList, RecountStartsAtFirstRecordAndChainsTheApplicationsHandlers) {
  Values v({1, 2, 3}, FieldType::Float);
  int scrolls = 0, recounts = 0, afterRecounts = 0, posts = 0;
  v.data.AfterScroll = [&](DataSet&) { ++scrolls; };
  v.data.AfterPost = [&](DataSet&) { ++posts; };
  auto grid = GridWithFooter(v, fvtSum);
  grid->SumList()->OnRecalcAll = [&](TDBSumListProducer*) { ++recounts; };
  grid->SumList()->OnAfterRecalcAll = [&](TDBSumListProducer*) { ++afterRecounts; };
  v.data.Last();
  // Building the grid and the call to Last may already have scrolled, so the counter restarts to
  // measure the recount alone.
  scrolls = 0;
  grid->SumList()->RecomputeAllSums();
  // The cursor stood on record 3 before the recount and is left on record 1, which is therefore
  // the record edited next: 10 + 2 + 3 = 15.
  EXPECT_EQ(v.data.RecNo(), 1);
  EXPECT_GE(scrolls, 3);  // the application's handler still sees every record
  v.data.Edit();
  v.data.FieldByName("v")->SetValue(10);
  v.data.Post();
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(grid->FooterValueText(0, 1), "15");

  grid->SumList()->SetExternalRecalc(true);
  // Over the whole test OnRecalcAll has run twice but OnAfterRecalcAll once. With external
  // recalculation the sums are left to the handler, and as this one only counts its calls, the
  // footer falls to 0.
  EXPECT_EQ(recounts, 2);
  EXPECT_EQ(afterRecounts, 1);
  EXPECT_EQ(grid->FooterValueText(0, 1), "0");

  // Leaving the grid gives the data set its own handlers back.
  grid.reset();
  // Exactly one call is expected after the grid has gone: the handler is neither lost nor still
  // chained twice.
  posts = 0;
  v.data.Edit();
  v.data.Post();
  EXPECT_EQ(posts, 1);
}

// The window sets its data set's handlers after the grid hooked it: the sums still follow a post
// and a delete, and the grid leaving takes none of the window's handlers with it.
TEST(SumList, HandlersTheWindowSetsLaterKeepTheSumsAndOutliveTheGrid) {
  Values v({1, 2, 3}, FieldType::Float);
  auto grid = GridWithFooter(v, fvtSum);
  int posts = 0, cancels = 0, deletes = 0;
  v.data.AfterPost = [&](DataSet&) { ++posts; };
  v.data.AfterCancel = [&](DataSet&) { ++cancels; };
  v.data.BeforeDelete = [&](DataSet&) { ++deletes; };
  // Record 1 is current throughout: raising it from 1 to 10 gives 15, the cancelled edit changes
  // nothing, and deleting it takes the 10 away again, leaving 2 + 3 = 5.
  v.data.Edit();
  v.data.FieldByName("v")->SetValue(10);
  v.data.Post();
  EXPECT_EQ(grid->FooterValueText(0, 1), "15");
  v.data.Edit();
  v.data.Cancel();
  v.data.Delete();
  EXPECT_EQ(grid->FooterValueText(0, 1), "5");
  EXPECT_EQ(std::tuple(posts, cancels, deletes), std::tuple(1, 1, 1));
  grid.reset();
  v.data.Edit();
  v.data.Post();
  v.data.Edit();
  v.data.Cancel();
  v.data.Delete();
  EXPECT_EQ(std::tuple(posts, cancels, deletes), std::tuple(2, 2, 2));
}

TEST(SumList, FilterChangeRecountsAtTheNextScroll) {
  Values v({1, 2, 3}, FieldType::Float);
  auto grid = GridWithFooter(v, fvtSum);
  // No recount is asked for in this test; the footer has to notice each change by itself. The sums
  // are 2 + 3 = 5, then 3 alone when the filter text is replaced while filtering is on, then 6
  // with all records back.
  v.data.SetFilter("[v] > 1");
  v.data.SetFiltered(true);
  EXPECT_EQ(grid->FooterValueText(0, 1), "5");
  v.data.SetFilter("[v] > 2");
  EXPECT_EQ(grid->FooterValueText(0, 1), "3");
  v.data.SetFiltered(false);
  EXPECT_EQ(grid->FooterValueText(0, 1), "6");
}

TEST(SumList, UnknownFieldCountsAsZeroAndBadValuesLeaveControlsEnabled) {
  Values v({1, 2}, FieldType::Float);
  auto grid = GridWithFooter(v, fvtCount);
  TColumnFooterGx* old = grid->ColumnAt(0)->Footer();
  old->SetFieldName("已删除的列");  // an old layout file
  old->SetValueType(fvtSum);
  EXPECT_EQ(grid->FooterValueText(0, 0), "0");
  EXPECT_EQ(grid->FooterValueText(0, 1), "2");  // the other footers still count
  old->SetValueType(fvtFieldValue);
  EXPECT_EQ(grid->FooterValueText(0, 0), "");
  // Painting must also cope with a footer whose field does not exist.
  Render(*grid);
  old->SetFieldName("v");
  // A field value footer shows the current record, here record 1, and not a total.
  EXPECT_EQ(grid->FooterValueText(0, 0), "1");

  // A recount that fails part-way still gives the data set its controls back.
  v.data.AfterScroll = [](DataSet& ds) {
    // Record 1 passes and record 2 throws, so the walk is already under way when it fails. The
    // exception must reach the caller, with both the disabled controls and the recounting flag
    // undone on the way out.
    if (ds.RecNo() == 2) throw std::runtime_error("scroll failed");
  };
  grid->SumList()->SetExternalRecalc(false);
  EXPECT_THROW(grid->SumList()->RecomputeAllSums(), std::runtime_error);
  EXPECT_FALSE(v.data.ControlsDisabled());
  EXPECT_FALSE(grid->SumList()->Recounting());
}

TEST(SumList, FooterDefinitionsFollowValueTypeAndRows) {
  Values v({4, 6}, FieldType::Float);
  auto grid = GridWithFooter(v, fvtSum);
  TColumnGx* column = grid->ColumnAt(1);
  EXPECT_NE(column->Footer()->SumDefinition(), nullptr);
  // Only the difference is checked: a static text footer needs no sum, so changing the type must
  // release its entry in the list.
  const int before = grid->SumList()->Sums().Count();
  column->Footer()->SetValueType(fvtStaticText);
  column->Footer()->SetValue("合计");
  EXPECT_EQ(grid->SumList()->Sums().Count(), before - 1);
  EXPECT_EQ(grid->FooterValueText(0, 1), "合计");

  grid->SetFooterRowCount(2);
  EXPECT_EQ(grid->FooterValueText(1, 1), "合计");  // both rows show the single footer
  // An entry in Footers takes over the row of its index, here row 0 with 4 + 6 = 10. Row 1 has no
  // entry and still falls back to the column's single footer.
  TColumnFooterGx* first = column->Footers()->Add();
  first->SetValueType(fvtSum);
  EXPECT_EQ(grid->FooterValueText(0, 1), "10");
  EXPECT_EQ(grid->FooterValueText(1, 1), "合计");

  EXPECT_EQ(grid->FooterValueText(0, 0), "");  // fvtNon
  Values text({1});
  auto g2 = GridWithFooter(text, fvtNon);
  g2->ColumnAt(0)->Footer()->SetValueType(fvtSum);
  EXPECT_EQ(g2->FooterValueText(0, 0), "0");  // a string field sums to "0"
}

TEST(SumList, FooterFontFollowsTheGridUntilSet) {
  Values v({1});
  auto grid = GridWithFooter(v, fvtSum);
  TColumnFooterGx* footer = grid->ColumnAt(1)->Footer();
  CellFont big = grid->FooterFont();
  big.font.setPointSize(20);
  grid->SetFooterFont(big);
  EXPECT_EQ(footer->Font().font.pointSize(), 20);
  CellFont own = big;
  own.font.setPointSize(9);
  footer->SetFont(own);
  big.font.setPointSize(14);
  grid->SetFooterFont(big);
  EXPECT_EQ(footer->Font().font.pointSize(), 9);
  // Resetting drops the footer's own font and follows the grid again, so it shows the grid's
  // present 14 points and not the 20 it followed before.
  footer->ResetToDefaults();
  EXPECT_EQ(footer->Font().font.pointSize(), 14);
}

}  // namespace
}  // namespace grid_test
