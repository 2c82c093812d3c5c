// The default editor's paste at its length limit, by every road a user pastes (the menu and the
// middle click under X only): a value that does not fit changes nothing, one that fits is taken
// whole, and no road takes half of a character beyond the basic plane.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/Application.h"
#include "stringgrid/controls/PsgSpin.h"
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

// Every kind of spin editor takes no letter by any road into it: a key (a character beyond the
// basic plane too), a paste by every road a user pastes, an input method's commit; digits still go
// in.
TEST(SpinEditor, TakesNoLetterByAnyRoad) {
  platform::ui::Screen::Instance();
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");
  const struct Case {
    TEditorType kind;
    const char* cell;
    const char* pasted;  // pasted over the whole text at the end
  } cases[] = {
      {edSpinEdit, "5", "53"},
      {edFloatSpinEdit, "5", "5.25"},
      {edTimeSpinEdit, "10:15:00", "11:20:00"},
      {edDateSpinEdit, "2026-01-15", "2026-02-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    stringgrid_test::EditingGrid g;
    g.grid.WriteCellText(1, 1, c.cell);
    g.Open(1, 1, c.kind);
    TPsgSpinEdit* spin = g.grid.SpinEditor();
    ASSERT_TRUE(spin->hasFocus());
    spin->end(false);
    g.Type("a");
    for (const QString& typed : {ji, QString::fromUtf8("二")}) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
      QApplication::sendEvent(spin, &press);
    }
    EXPECT_EQ(spin->text(), c.cell);
    for (const auto road : {PasteRoad::Keys, PasteRoad::Menu, PasteRoad::MiddleButton}) {
      if (!test_support::RoadAvailable(road)) continue;
      SCOPED_TRACE(test_support::RoadName(road));
      for (const char* letters : {"3x", "x", "e5"}) {
        spin->end(false);
        ASSERT_TRUE(test_support::PasteBy(road, spin, letters));
        EXPECT_EQ(spin->text(), c.cell) << letters;
        spin->selectAll();
        ASSERT_TRUE(test_support::PasteBy(road, spin, letters));
        EXPECT_EQ(spin->text(), c.cell) << letters << " over the whole text";
      }
    }
    for (const QString& committed : {ji, QString::fromUtf8("二十"), QStringLiteral("3") + ji}) {
      QInputMethodEvent preedit(QStringLiteral("ji"), {});
      QApplication::sendEvent(spin, &preedit);
      QInputMethodEvent commit;
      commit.setCommitString(committed);
      QApplication::sendEvent(spin, &commit);
      EXPECT_EQ(spin->text(), c.cell) << committed.toStdString();
    }
    spin->selectAll();
    ASSERT_TRUE(test_support::PasteBy(PasteRoad::Keys, spin, c.pasted));
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.grid.ReadCellText(1, 1), c.kind == edFloatSpinEdit ? "5.25" : c.pasted);
  }
}
