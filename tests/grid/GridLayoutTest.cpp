/*
 * Checks how the grid works out its layout: when it lays out, how high rows become, how captions
 * form a header tree and how fields are mapped to columns. Each test binds a new grid to the small
 * book list, changes settings and reads the resulting sizes or counts. Layout runs are measured as
 * a difference from a count taken after the grid was made, because setting it up may lay out as
 * well.
 */
#include <QCoreApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "GridFixture.h"

using namespace grid_test;

TEST(GridLayout, ChangesInsideOneLayoutLockLayOutOnce) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  const int before = grid->RelayoutCount();
  grid->BeginLayout();
  grid->SetRowLines(1);
  grid->SetRowHeight(4);
  grid->SetTitleLines(2);
  grid->SetTitleHeight(3);
  grid->SetFrozenCols(1);
  grid->SetFlat(true);
  grid->SetVTitleMargin(6);
  grid->SetMinAutoFitWidth(100);
  grid->SetOptions(grid->Options() & ~dgIndicator);
  grid->ColumnAt(0)->SetVisible(false);
  EXPECT_EQ(grid->RelayoutCount(), before);
  grid->EndLayout();
  // Eleven changes under the lock cost one layout run, made when the lock is released.
  EXPECT_EQ(grid->RelayoutCount(), before + 1);
  EXPECT_EQ(grid->IndicatorOffset(), 0);
  EXPECT_EQ(grid->LayoutLock(), 0);
  EXPECT_EQ(grid->UpdateLock(), 0);
}

TEST(GridLayout, DeferredLayoutsCoalesce) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  const int before = grid->RelayoutCount();
  grid->DeferLayout();
  grid->DeferLayout();
  grid->DeferLayout();
  EXPECT_EQ(grid->RelayoutCount(), before);
  // The deferred layout waits for the event loop, and three requests share one run.
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->RelayoutCount(), before + 1);
}

TEST(GridLayout, RowHeightRules) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  const QFontMetrics fm(grid->Font().font);
  grid->SetRowLines(2);
  EXPECT_EQ(grid->DefaultRowHeight(), 2 * (fm.leading() + fm.height()));

  // A typed height rounds to whole lines, half a line rounding down.
  TDBGridGx fitted;
  fitted.SetOptionsGx(fitted.OptionsGx() | dghFitRowHeightToText);
  const int margin = 3 + 1;
  const int h = fm.height();
  // Clears the line count first, since the previous call leaves its rounded result there.
  auto typed = [&](int height) {
    fitted.BeginLayout();
    fitted.SetRowLines(0);
    fitted.SetRowHeight(height);
    fitted.EndLayout();
    return fitted.DefaultRowHeight();
  };
  // If h were 16, a typed 28 would give 20, one line plus the margin of 4, while 35 would give 36,
  // two lines.
  EXPECT_EQ(typed(margin + h + h / 2), h + margin);
  EXPECT_EQ(typed(margin + 2 * h - 1), 2 * h + margin);
  EXPECT_EQ(fitted.RowLines(), 2);

  grid->SetRowHeight(-5);
  EXPECT_EQ(grid->RowHeight(), 0);
  grid->SetFooterRowCount(-1);
  EXPECT_EQ(grid->FooterRowCount(), 0);
}

TEST(GridLayout, MultiTitleBuildsTheHeaderTree) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  const int singleHeight = grid->RowHeights(0);
  grid->BeginLayout();
  // A bar splits a caption into levels; neighbours with the same first part share one parent, so
  // 借出册数 appears under two different ones.
  const char* captions[] = {"书籍|借出册数", "书籍|借出天数", "期刊|借出册数"};
  for (const char* caption : captions) {
    TColumnGx* c = grid->Columns()->Add();
    c->SetFieldName("价格");
    c->Title()->SetCaption(QString::fromUtf8(caption));
  }
  grid->SetUseMultiTitle(true);
  grid->EndLayout();
  const auto& leaves = grid->LeafColumns();
  ASSERT_EQ(leaves.size(), 3u);
  EXPECT_EQ(leaves[0]->CaptionText, "借出册数");
  EXPECT_EQ(leaves[0]->Parent, leaves[1]->Parent);
  EXPECT_EQ(leaves[0]->Parent->CaptionText, "书籍");
  EXPECT_EQ(leaves[2]->Parent->CaptionText, "期刊");
  // The extra pixel is the line between the two columns.
  EXPECT_EQ(leaves[0]->Parent->SpanWidth, grid->ColumnAt(0)->Width() + grid->ColumnAt(1)->Width() + 1);
  EXPECT_GT(grid->RowHeights(0), singleHeight);
}

TEST(GridLayout, FieldMapRefusesTooManyEntries) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TGridDataLinkGx* link = grid->DataLink();
  link->ClearMapping();
  link->MaxMapCount = 2;
  link->SetSparseMap(true);
  link->MapField("书名");
  // A sparse map keeps an unknown name as an empty entry, which still counts toward the limit of
  // 2.
  link->MapField("没有");
  EXPECT_EQ(link->Fields(1), nullptr);
  EXPECT_FALSE(link->DefaultFields());
  try {
    link->MapField("作者");
    FAIL();
  } catch (const EInvalidGridOperation& e) {
    // The text names 256 whatever limit is set.
    EXPECT_STREQ(e.what(), "Grid requested to display more than 256 columns");
  }
  link->SetSparseMap(false);
  // Raised so that the unknown name, not the limit, causes the error.
  link->MaxMapCount = 268435455;
  EXPECT_THROW(link->MapField("没有"), platform::db::DbError);
}
