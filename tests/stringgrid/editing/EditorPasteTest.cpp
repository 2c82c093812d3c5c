// The default editor's paste at its length limit, by every road a user pastes (the menu and the
// middle click under X only): a value that does not fit changes nothing, one that fits is taken
// whole, and no road takes half of a character beyond the basic plane.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/Application.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/support/EditingGrid.h"
#include "support/PasteRoads.h"

using namespace stringgrid;
using test_support::PasteRoad;

TEST(DefaultEditor, APasteAtTheLimitIsTakenWholeOrNotAtAll) {
  platform::ui::Screen::Instance();  // the program's screen, as every window of it has
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // 𠮷, two units
  const QString typed = QString::fromUtf8("三三三");
  stringgrid_test::EditingGrid g;
  g.grid.SetColWidths(1, 200);
  g.grid.MaxEditLength = 6;
  int row = 1;
  for (const auto road : {PasteRoad::Keys, PasteRoad::Menu, PasteRoad::MiddleButton}) {
    if (!test_support::RoadAvailable(road)) continue;
    SCOPED_TRACE(test_support::RoadName(road));
    g.grid.WriteCellText(1, row, typed);
    g.Open(1, row, edNormal);
    TProInplaceEdit* editor = g.grid.InplaceEditor();
    ASSERT_TRUE(editor && editor->hasFocus());
    editor->end(false);
    // Two more units would fit, the pair of 𠮷 needs four: nothing of it.
    ASSERT_TRUE(test_support::PasteBy(road, editor, ji + ji));
    EXPECT_EQ(editor->text(), typed);
    // Exactly the room left: taken whole.
    ASSERT_TRUE(test_support::PasteBy(road, editor, QStringLiteral("x") + ji));
    EXPECT_EQ(editor->text(), typed + "x" + ji);
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.grid.ReadCellText(1, row), typed + "x" + ji);
    ++row;
  }
}
