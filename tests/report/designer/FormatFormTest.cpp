// The display-format dialog driven by clicks and typing.
#include "DesignerFixture.h"
#include "report/designer/FormatForm.h"

using namespace report::designer;
using namespace platform::ui;

namespace {
void ClickRow(TListView* list, int row) {
  // Lets pending layout and paint events run first, so that the item's rectangle is current when
  // it is read.
  QCoreApplication::processEvents();
  QRect r = list->visualItemRect(list->topLevelItem(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}
}  // namespace

TEST_F(DesignerTest, FormatDialogFoldsCategoryFormatDecimalsAndSeparatorIntoTheCode) {
  auto* f = Application::Instance().CreateForm<TrpFmtForm>();
  f->FormatCode = 0;
  f->FormatText = "keep";
  f->Show();
  EXPECT_FALSE(f->DecEdit->isEnabled());
  // A field the format does not use is painted in the button-face colour, a used one in the
  // window colour.
  auto middle = [](QWidget* w) { return w->grab().toImage().pixelColor(w->width() / 2, w->height() / 2); };
  EXPECT_EQ(middle(f->DecEdit), QPalette().color(QPalette::Button));
  ClickRow(f->CatLB, 1);
  ASSERT_TRUE(f->DecEdit->isEnabled());
  // The field is emptied because a digit at its centre could be hit by the sampled pixel instead
  // of the background.
  f->DecEdit->clear();
  EXPECT_EQ(middle(f->DecEdit), QPalette().color(QPalette::Base));
  ClickRow(f->TypeLB, 1);
  f->DecEdit->selectAll();
  QTest::keyClicks(f->DecEdit, "3");
  f->SplEdit->selectAll();
  QTest::keyClicks(f->SplEdit, ".");
  QTest::mouseClick(f->Button1, Qt::LeftButton);
  EXPECT_EQ(f->ModalResult(), mrOk);
  // One byte for each part: category 1 << 24 (16777216), format 1 << 16 (65536), decimals 3 << 8
  // (768) and the separator '.' (46) add up to 16843566.
  EXPECT_EQ(f->FormatCode, 16843566u);
  EXPECT_EQ(f->FormatText, "keep") << "a non-custom format keeps the custom text";
  f->Free();
}

TEST_F(DesignerTest, FormatDialogWritesNoDecimalsForOtherCategories) {
  auto* f = Application::Instance().CreateForm<TrpFmtForm>();
  // Starts from a code with three decimals and a '.' separator, so that leftovers of either would
  // show up in the result.
  f->FormatCode = (1u << 24) | (3u << 8) | '.';
  f->Show();
  ClickRow(f->CatLB, 2);
  ClickRow(f->TypeLB, 4);
  EXPECT_TRUE(f->FormatEdit->isEnabled());
  f->FormatEdit->selectAll();
  QTest::keyClicks(f->FormatEdit, "yyyy");
  QTest::mouseClick(f->Button1, Qt::LeftButton);
  // The decimals byte is 0 and the separator is back to ',', although the dialog was opened with 3
  // and '.'. The custom text is taken over here, unlike with a non-custom format.
  EXPECT_EQ(f->FormatCode, (2u << 24) | (4u << 16) | ',');
  EXPECT_EQ(f->FormatText, "yyyy");
  f->Free();
}
