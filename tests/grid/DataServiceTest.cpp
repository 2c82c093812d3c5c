// The grid data service: filter and sort requests of a grid without its own handlers reach the
// service's handlers or a feature entry of the data set's class, and change nothing without one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "GridFixture.h"
#include "grid/InplaceFilterEditGx.h"
#include "grid/DataServiceGx.h"
#include "platform/db/DataSet.h"
#include "support/Script.h"

namespace grid_test {
namespace {

// A feature entry that counts what reaches it. The registry takes ownership of the entry, so the
// counts live in the test and are reached through pointers.
struct Requests : TDatasetFeaturesGx {
  int* filters;
  int* sorts;
  DataSet* seen = nullptr;
  Requests(int* f, int* s) : filters(f), sorts(s) {}
  void ApplySorting(TCustomDBGridGx*, DataSet* ds, bool) override {
    ++*sorts;
    seen = ds;
  }
  void ApplyFilter(TCustomDBGridGx*, DataSet* ds, bool isReopen) override {
    // Only requests that ask for a reopen are counted; seen is set either way.
    if (isReopen) ++*filters;
    seen = ds;
  }
};

// A shown grid over five books with the filter row and automatic sort marking on. grid is declared
// after books, so it is destroyed first, while its data source still exists.
struct ServiceGrid {
  test_support::Script script;
  BookList books;
  std::unique_ptr<TDBGridGx> grid = MakeGrid(&books.source, 560, 240);
  ServiceGrid() {
    grid->STFilter()->SetVisible(true);
    grid->SetOptionsGx(grid->OptionsGx() | dghAutoSortMarking);
    grid->ColumnAt(2)->Title()->SetTitleButton(true);
    grid->show();
    grid->activateWindow();
    grid->setFocus();
    QApplication::processEvents();
  }
  // The entries and the handler outlive a single test; left in place, they would keep pointing at
  // the counters of a finished one.
  ~ServiceGrid() {
    UnregisterDatasetFeatures(typeid(MemDataSet));
    UnregisterDatasetFeatures(typeid(DataSet));
    DBGridGxDataService().FilterHandler = nullptr;
  }
  // Types a condition into the price filter cell and applies it with Enter.
  void FilterPrice(const char* text) {
    // Grid columns include the indicator in front of the data, so data column 2 is shifted by it;
    // row 0 is the title and row 1 the filter cells.
    const int col = 2 + grid->IndicatorOffset();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(col, 1).center());
    QLineEdit* edit = grid->FilterEditor();
    // The cell may still hold the last condition; selecting it lets the new text replace it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  void ClickPriceTitle() {
    const int col = 2 + grid->IndicatorOffset();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(col, 0).center());
  }
};

TEST(DataService, WithoutAnEntryOrHandlerNothingChanges) {
  ServiceGrid g;
  g.FilterPrice(">20");
  // The column keeps its condition text, yet all five records remain because nobody acts on the
  // request.
  EXPECT_EQ(g.grid->ColumnAt(2)->STFilter()->ExpressionText(), ">20");
  EXPECT_EQ(g.books.data.RecordCount(), 5);
  g.ClickPriceTitle();
  EXPECT_EQ(g.grid->ColumnAt(2)->Title()->SortMarker(), smDownGx);
  g.books.data.First();
  EXPECT_EQ(g.books.data.FieldByName("书名")->AsString(), "书名1");
  EXPECT_FALSE(DBGridGxDataService().MoveRecords(g.grid.get(), std::vector<QByteArray>{g.books.data.GetBookmark()}, 3, false));
  EXPECT_EQ(FeaturesForDataSet(&g.books.data), nullptr);
}

TEST(DataService, TheEntryOfTheDataSetsOwnClassServesUnlessAHandlerTakesOver) {
  ServiceGrid g;
  int filters = 0, sorts = 0, baseFilters = 0, baseSorts = 0;
  // MemDataSet gets an entry of its own below, so this one for its base class must stay at zero.
  ASSERT_TRUE(RegisterDatasetFeatures<DataSet>(std::make_unique<Requests>(&baseFilters, &baseSorts)));
  ASSERT_TRUE(RegisterDatasetFeatures<MemDataSet>(std::make_unique<Requests>(&filters, &sorts)));
  // A class holds one entry; a second registration is refused and the first goes on counting.
  EXPECT_FALSE(RegisterDatasetFeatures<MemDataSet>(std::make_unique<Requests>(&filters, &sorts)));
  g.FilterPrice(">20");
  EXPECT_EQ(filters, 1);
  EXPECT_EQ(static_cast<Requests*>(FeaturesForDataSet(&g.books.data))->seen, &g.books.data);
  g.ClickPriceTitle();
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(baseFilters + baseSorts, 0);

  int handled = 0;
  DBGridGxDataService().FilterHandler = [&](TCustomDBGridGx* grid) {
    EXPECT_EQ(grid, g.grid.get());
    ++handled;
  };
  // The handler takes the request instead of the entry, so filters stays at 1.
  g.FilterPrice("<30");
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(filters, 1);

  // The grid's own event comes before the service.
  int own = 0;
  g.grid->OnApplyFilter = [&](QObject*) { ++own; };
  g.FilterPrice("<40");
  EXPECT_EQ(own, 1);
  EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace grid_test
