/*
 * Checks how a data grid derives its columns from a data source: captions, order, widths,
 * visibility, editability and the stored layout. Most tests take an in-memory book list, attach a
 * grid to it, change a field or a column, and then read the result back from the other side.
 * Columns made by default pass changes on to their fields, while columns added by hand hold their
 * own settings and survive a change of source. Column indexes start at 0, but in the grid's cell
 * coordinates the indicator takes column 0 and the titles row 0, hence the many offsets of one.
 * Two checks render the grid and inspect pixels, because the property values alone would not show
 * what is painted.
 */
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "grid/ColumnInterceptorsGx.h"
#include "grid/DBGridInplaceEdit.h"
#include "platform/db/Field.h"

using namespace grid_test;

namespace {

// Reads the captions in column order, so one comparison covers the number of columns, their order
// and their labels.
QStringList Captions(const TCustomDBGridGx& grid) {
  QStringList captions;
  for (const auto& c : grid.Columns()->Items()) captions << c->Title()->Caption();
  return captions;
}

}  // namespace

TEST(GridColumns, DefaultColumnsFollowVisibleFields) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  EXPECT_EQ(Captions(*grid), QStringList({"书名", "作者", "价格", "选中"}));
  // Four field columns plus the indicator column.
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_FALSE(grid->Columns()->IsCustomized());

  books.data.FieldByName("作者")->SetVisible(false);
  books.data.FieldByName("价格")->SetDisplayLabel("定价");
  EXPECT_EQ(Captions(*grid), QStringList({"书名", "定价", "选中"}));

  // Moving a default column moves its field.
  grid->ColumnAt(2)->SetIndex(0);
  // The index is 1 and not 0 although the column is now first: a field that shows no column still
  // stands before it.
  EXPECT_EQ(books.data.FieldByName("选中")->Index(), 1);
  EXPECT_EQ(Captions(*grid), QStringList({"选中", "书名", "定价"}));

  // A caption typed on a default column becomes the field's label and survives the next layout.
  grid->ColumnAt(1)->Title()->SetCaption("题名");
  grid->RefitColumns();
  EXPECT_EQ(grid->ColumnAt(1)->Title()->Caption(), "题名");
}

TEST(GridColumns, GridWithoutDataShowsOneEmptyColumnOrItsDesignedOnes) {
  TDBGridGx grid;
  // The indicator and one empty placeholder column.
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.RowCount(), 2);  // title row and one empty row
  // The first column added takes the placeholder's place, so two additions give a count of 2 and,
  // with the indicator, a ColCount of 3.
  grid.Columns()->Add()->SetFieldName("书名");
  grid.Columns()->Add()->SetFieldName("作者");
  EXPECT_TRUE(grid.Columns()->IsCustomized());
  EXPECT_EQ(grid.Columns()->Count(), 2);
  EXPECT_EQ(grid.ColCount(), 3);

  BookList books;
  books.data.FieldByName("作者")->SetVisible(false);
  books.data.FieldByName("价格")->SetVisible(false);
  books.data.FieldByName("选中")->SetVisible(false);
  books.data.FieldByName("书名")->SetVisible(false);
  TDBGridGx noVisible;
  noVisible.SetDataSource(&books.source);
  // With every shown field hidden the grid falls back to a single unbound column, so index 0 stays
  // valid and index 1 throws.
  EXPECT_EQ(noVisible.Columns()->Count(), 1);
  EXPECT_EQ(noVisible.ColumnAt(0)->BoundField(), nullptr);
  EXPECT_THROW(noVisible.ColumnAt(1), std::out_of_range);
}

TEST(GridColumns, WidthRules) {
  TDBGridColumnsGx freeStanding(nullptr);
  TColumnGx* alone = freeStanding.Add();
  // A column list without a grid has no default width to ask for, so the column uses its own 64;
  // in a grid it takes that grid's DefaultColWidth.
  EXPECT_EQ(alone->Width(), 64);

  TDBGridGx empty;
  empty.SetDefaultColWidth(77);
  EXPECT_EQ(empty.Columns()->Add()->Width(), 77);

  BookList books;
  auto grid = MakeGrid(&books.source);

  TColumnGx* bound = grid->ColumnAt(0);  // 书名, 30 characters
  const QFontMetrics fm(bound->Font().font);
  // The field's display width counts characters: 30 times the width of a zero in the column's
  // font, plus 4 pixels.
  EXPECT_EQ(bound->Width(), fm.horizontalAdvance('0') * 30 + 4);

  TColumnGx* designed = grid->Columns()->Add();
  designed->SetFieldName("作者");
  const int defaultWidth = designed->Width();
  // A width of -1 clears the column's own width: the default shows again and the cvWidth flag is
  // off.
  designed->SetWidth(-1);
  EXPECT_EQ(designed->Width(), defaultWidth);
  EXPECT_FALSE(designed->AssignedValues() & cvWidth);

  designed->SetMinWidth(50);
  designed->SetMaxWidth(40);
  // The limits contradict each other here and the minimum wins: 45 is first cut to 40, then raised
  // to 50. Once the minimum is 0, a width of 90 simply ends at 40.
  EXPECT_EQ(designed->ClampWidth(45), 50);
  designed->SetMinWidth(0);
  designed->SetWidth(90);
  EXPECT_EQ(designed->Width(), 40);
  EXPECT_EQ(grid->ColWidths(designed->Index() + 1), 40);
}

TEST(GridColumns, DefaultColumnWidthGoesToTheField) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TColumnGx* column = grid->ColumnAt(1);  // 作者
  const int zero = QFontMetrics(column->Font().font).horizontalAdvance('0');
  // An exact multiple of the zero width plus the 4 pixels makes the round trip exact: the field
  // gets 20 characters, and the column works the same pixel width out again from them. The column
  // itself stores no width, which is why cvWidth stays off.
  column->SetWidth(zero * 20 + 4);
  EXPECT_EQ(books.data.FieldByName("作者")->DisplayWidth(), 20);
  EXPECT_EQ(column->Width(), zero * 20 + 4);
  EXPECT_FALSE(column->AssignedValues() & cvWidth);
}

TEST(GridColumns, HiddenColumnKeepsItsGridColumnAndLosesTheFocus) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  grid->SetSelectedColumnIndex(1);
  grid->ColumnAt(1)->SetVisible(false);
  EXPECT_EQ(grid->ColCount(), 5);
  // Column 1 lies in grid column 2. Hiding it only sets that width to -1, so the columns after it
  // keep their grid positions.
  EXPECT_EQ(grid->ColWidths(2), -1);
  EXPECT_EQ(grid->SelectedColumnIndex(), 0);
}

TEST(GridColumns, UnboundDesignedColumnStaysEmptyAndRebindsWhenItsSourceReturns) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TColumnGx* title = grid->Columns()->Add();
  title->SetFieldName("书名");
  TColumnGx* note = grid->Columns()->Add();
  note->SetFieldName("备注");
  ASSERT_EQ(grid->Columns()->Count(), 2);
  EXPECT_EQ(note->BoundField(), nullptr);
  EXPECT_EQ(note->Title()->Caption(), "备注");
  EXPECT_FALSE(note->IsEditable(false));
  EXPECT_EQ(note->CurrentDisplayText(), "");

  const QImage image = Render(*grid);
  // Shrunk by 2 pixels on each side so that grid lines don't count as ink. The bound cell beside
  // it must show ink, which proves that the picture was really painted.
  const QRect cell = grid->CellRect(2, 1).adjusted(2, 2, -2, -2);
  EXPECT_EQ(InkIn(image, cell, grid->Color()), 0);
  EXPECT_GT(InkIn(image, grid->CellRect(1, 1).adjusted(2, 2, -2, -2), grid->Color()), 0);

  // Another data set with the field: the same designed columns bind to it.
  MemDataSet other;
  other.AddField("书名", FieldType::String, 30);
  other.AddField("备注", FieldType::String, 40);
  other.AppendRow({"书", "有注"});
  platform::db::DataSource otherSource(&other);
  // Detaching first shows that designed columns outlive their source; the same two objects then
  // bind by field name to the new one.
  grid->SetDataSource(nullptr);
  EXPECT_EQ(grid->Columns()->Count(), 2);
  grid->SetDataSource(&otherSource);
  ASSERT_NE(note->BoundField(), nullptr);
  EXPECT_EQ(note->CurrentDisplayText(), "有注");
}

TEST(GridColumns, AutoFitSharesTheClientWidth) {
  BookList books;
  auto grid = MakeGrid(&books.source, 600, 200);
  grid->SetAutoFitColWidths(true);
  grid->ColumnAt(1)->SetMaxWidth(30);
  // The indicator and one pixel per visible column, plus one more, come off the viewport width:
  // with four columns that is 5 pixels besides the indicator.
  auto usable = [&] {
    const auto& visible = grid->VisibleColumns();
    return grid->viewport()->width() - grid->ColWidths(0) - static_cast<int>(visible.size()) - 1;
  };
  int total = 0;
  for (TColumnGx* c : grid->VisibleColumns()) total += c->Width();
  // The sum has to match to the pixel, so the room that the capped column 1 gives up must go to
  // the others.
  EXPECT_EQ(total, usable());
  EXPECT_EQ(grid->ColumnAt(1)->Width(), 30);
  EXPECT_GT(grid->ColumnAt(0)->Width(), grid->ColumnAt(2)->Width());
}

TEST(GridColumns, AutoFitWithZeroInitialWidthsSharesEqually) {
  TDBGridGx grid;
  grid.resize(400, 200);
  grid.BeginLayout();
  for (int i = 0; i < 3; ++i) grid.Columns()->Add()->SetFieldName(QString("c%1").arg(i));
  grid.SetAutoFitColWidths(true);
  grid.EndLayout();
  // Zero initial widths leave no proportions to share by, so the division must not depend on their
  // sum.
  for (const auto& c : grid.Columns()->Items()) c->SetInitialWidth(0);
  grid.RefitColumns();
  const int w0 = grid.ColumnAt(0)->Width();
  EXPECT_GT(w0, 0);
  EXPECT_EQ(grid.ColumnAt(1)->Width(), w0);
  // The last column may be wider because the space need not divide by three: 100 pixels would give
  // 33, 33 and 34.
  EXPECT_GE(grid.ColumnAt(2)->Width(), w0);
}

TEST(GridColumns, ReadOnlyGridEditsNothing) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  EXPECT_TRUE(grid->ColumnEditable(0));
  grid->SetReadOnly(true);
  for (int i = 0; i < grid->Columns()->Count(); ++i) EXPECT_FALSE(grid->ColumnEditable(i));
  EXPECT_FALSE(grid->CanEditModify());
}

TEST(GridColumns, ChangedDefaultValuesReachEveryColumnWithoutItsOwn) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  TColumnTitleGx* title = grid->ColumnAt(0)->Title();
  // A colour of its own, which the default colour set further down must not override.
  grid->ColumnAt(1)->Title()->SetColor(Qt::green);
  EXPECT_EQ(title->Alignment(), taLeftJustify);
  grid->SetUseMultiTitle(true);
  EXPECT_EQ(title->Alignment(), taCenter);
  grid->SetUseMultiTitle(false);

  // Setting the alignment a title already shows makes it the grid's own, and refits.
  const int layouts = grid->RelayoutCount();
  // The title is already left aligned, so comparing shown values would find no change. The
  // assignment must still count: it triggers a layout and later keeps multi-title mode from
  // centring the title.
  grid->ColumnDefValues().SetTitleAlignment(taLeftJustify);
  EXPECT_GT(grid->RelayoutCount(), layouts);
  grid->SetUseMultiTitle(true);
  EXPECT_EQ(title->Alignment(), taLeftJustify);
  grid->SetUseMultiTitle(false);

  grid->ColumnDefValues().SetTitleColor(QColor(Qt::yellow));
  const QImage image = Render(*grid);
  const QRect own = grid->CellRect(1, 0), other = grid->CellRect(2, 0);
  // Sampled 3 pixels in from the bottom right corner, clear of the caption and the cell border.
  EXPECT_EQ(image.pixelColor(own.right() - 3, own.bottom() - 3), QColor(Qt::yellow));
  EXPECT_EQ(image.pixelColor(other.right() - 3, other.bottom() - 3), QColor(Qt::green));
}

namespace grid_test {
namespace {

// Goes by field names, since captions can be changed independently of the binding.
QStringList FieldOrder(const TCustomDBGridGx& grid) {
  QStringList names;
  for (int i = 0; i < grid.Columns()->Count(); ++i) names << grid.ColumnAt(i)->FieldName();
  return names;
}

TEST(ColumnStorage, AStoredOrderMovesTheFirstColumnOfEachNamedField) {
  BookList books(2);
  auto grid = MakeGrid(&books.source);
  for (const char* name : {"书名", "作者", "价格", "作者"}) grid->Columns()->Add()->SetFieldName(name);
  TColumnsGxPropertyInterceptor storage(grid->Columns());
  EXPECT_EQ(storage.ColumnsIndex(), R"("书名","作者","价格","作者")");
  const struct {
    const char* stored;
    QStringList order;
  } cases[] = {
      {R"("价格","作者","书名")", {"价格", "作者", "书名", "作者"}},  // only the first 作者 moves
      {R"("没有","书名")", {"价格", "书名", "作者", "作者"}},         // an unknown name is skipped
      {R"("书名" , 作者,"价格")", {"书名", "作者", "价格", "作者"}},
  };
  // The cases build on each other, each starting from the order the last one left. An entry's
  // place in the stored list is the target index, and an unknown name still uses up its place: in
  // the second case 书名 is entry 1 and moves to index 1, behind 价格.
  for (const auto& c : cases) {
    storage.SetColumnsIndex(QString::fromUtf8(c.stored));
    EXPECT_EQ(FieldOrder(*grid), c.order) << c.stored;
  }
}

TEST(ColumnStorage, AStoredWidthBecomesTheFittingBaseOfAnAutoFittingGrid) {
  BookList books(2);
  auto grid = MakeGrid(&books.source);
  grid->Columns()->Add()->SetFieldName("书名");
  TColumnGx* column = grid->ColumnAt(0);
  TColumnGxPropertyInterceptor storage(column);
  storage.SetWidth(90);
  EXPECT_EQ(column->Width(), 90);
  grid->SetAutoFitColWidths(true);
  const int fitted = column->Width();
  // Under auto-fit the stored 40 goes to InitialWidth, and the fitted width on screen stays as it
  // was.
  storage.SetWidth(40);
  EXPECT_EQ(column->InitialWidth(), 40);
  EXPECT_EQ(column->Width(), fitted);
}

}  // namespace
}  // namespace grid_test

namespace {

// A column whose cells carry a clear button from the start, and whose titles begin bold.
class ClearButtonColumn : public TColumnGx {
 public:
  using TColumnGx::TColumnGx;

 protected:
  // Extends the base set rather than replacing it. A virtual call made inside the TColumnGx
  // constructor would not reach this override, so the parts must be created after construction.
  std::unique_ptr<TEditButtonsGx> NewEditButtons() override {
    auto buttons = TColumnGx::NewEditButtons();
    buttons->Add()->SetStyle(ebsMinusGx);
    return buttons;
  }
  std::unique_ptr<TColumnTitleGx> NewTitle() override {
    auto title = TColumnGx::NewTitle();
    title->SetCaption(QStringLiteral("清除"));
    return title;
  }
};

class ClearButtonGrid : public TDBGridGx {
 public:
  // Hands ownership to the caller; the pointer that Add returns is only borrowed from the list.
  std::unique_ptr<TColumnGx> CreateColumn(TDBGridColumnsGx* columns) override {
    return std::make_unique<ClearButtonColumn>(columns);
  }
};

}  // namespace

TEST(GridColumns, AGridsOwnColumnKindMakesItsOwnParts) {
  BookList books;
  ClearButtonGrid grid;
  grid.resize(520, 200);
  grid.SetDataSource(&books.source);
  TColumnGx* added = grid.Columns()->Add();
  EXPECT_EQ(added->EditButtons().Count(), 1);
  EXPECT_EQ(added->EditButtons().ButtonAt(0)->Style(), ebsMinusGx);
  EXPECT_EQ(added->Title()->Caption(), "清除");
  ASSERT_NE(added->STFilter(), nullptr);
  ASSERT_NE(added->Footer(), nullptr);
  // Its button shows in the cell editor like any the application adds.
  grid.SetOptions(grid.Options() | dgEditing);
  added->SetFieldName("作者");
  // A child widget reports isVisible only while its parents are shown, so the button check below
  // needs the grid on screen.
  grid.show();
  grid.SetSelectedColumnIndex(added->Index());
  grid.ShowEditor();
  auto* editor = static_cast<TDBGridInplaceEdit*>(grid.InplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->ButtonControls().size(), 1u);
  EXPECT_TRUE(editor->ButtonControls()[0]->isVisible());
}

TEST(GridColumns, DisplayNameAndFittingOneColumn) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  grid->Columns()->Clear();
  TColumnGx* title = grid->Columns()->Add();
  title->SetFieldName("书名");
  TColumnGx* unbound = grid->Columns()->Add();
  EXPECT_EQ(title->GetDisplayName(), "书名");
  // With neither a caption nor a field name to show, the name falls back to the class.
  EXPECT_EQ(unbound->GetDisplayName(), "TColumnGx");
  books.data.First();
  books.data.Edit();
  books.data.FieldByName("书名")->SetAsString(QString(20, QChar(u'长')));
  books.data.Post();
  // Starts far narrower than the twenty wide characters, so only a real fit to the content can
  // pass.
  title->SetWidth(20);
  title->OptimizeWidth();
  const QFontMetrics fm(grid->font());
  EXPECT_GE(title->Width(), fm.horizontalAdvance(QString(20, QChar(u'长'))));
}
