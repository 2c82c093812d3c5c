// The designer's clipboard and its undo and redo histories, driven from the window's commands.
#include "DesignerFixture.h"

using namespace report;
using namespace platform::ui;

// The original is Memo1, so the two pastes must skip to Memo2 and Memo3. A paste also moves the
// selection to the new object, which leaves just the last one selected.
TEST_F(DesignerTest, CopyThenPasteTwiceGivesTwoObjectsWithTheNextFreeNames) {
  Add<TrpMemoView>(40, 40, 50, 20);
  Open();
  Click(QPoint(50, 45));
  QTest::keyClick(surface(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(form->PstB->isEnabled());
  QTest::keyClick(surface(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(surface(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(page().Count(), 3);
  EXPECT_EQ(page().At(1)->Name, "Memo2");
  EXPECT_EQ(page().At(2)->Name, "Memo3");
  EXPECT_TRUE(page().At(2)->DesignSelected);
  EXPECT_FALSE(page().At(1)->DesignSelected);
}

TEST_F(DesignerTest, PasteWithABandSelectedPutsTheObjectsAtItsTop) {
  Add<TrpMemoView>(40, 40, 50, 20);
  auto* band = AddBand(MasterData, 200, 60);
  Open();
  Click(QPoint(50, 45));
  QTest::mouseClick(form->CopyB, Qt::LeftButton);
  // The band covers heights 200 to 260 and the text object ends at x 90, so this point selects the
  // band alone.
  Click(QPoint(400, 230));
  ASSERT_TRUE(band->DesignSelected);
  QTest::mouseClick(form->PstB, Qt::LeftButton);
  ASSERT_EQ(page().Count(), 3);
  // Index 2 is the pasted copy, after the object and the band. It was copied from a top of 40 and
  // must land at the band's 200.
  EXPECT_EQ(page().At(2)->Top, 200);
}

TEST_F(DesignerTest, CutThenUndoRestoresTheObjectsAtTheirListPositions) {
  auto* a = Add<TrpMemoView>(10, 10, 30, 20);
  Add<TrpMemoView>(50, 10, 30, 20);
  Add<TrpMemoView>(90, 10, 30, 20);
  Open();
  Click(QPoint(20, 15));
  // Shift adds Memo3 to the selection and leaves out Memo2 between them, so the cut takes list
  // positions 0 and 2. An undo that merely appended would leave Memo2 first.
  Click(QPoint(100, 15), Qt::ShiftModifier);
  QTest::keyClick(surface(), Qt::Key_X, Qt::ControlModifier);
  ASSERT_EQ(page().Count(), 1);
  EXPECT_EQ(page().At(0)->Name, "Memo2");
  QTest::keyClick(surface(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(page().Count(), 3);
  EXPECT_EQ(page().At(0)->Name, "Memo1");
  EXPECT_EQ(page().At(0)->Bounds(), QRect(10, 10, 30, 20));
  EXPECT_EQ(page().At(2)->Name, "Memo3");
  EXPECT_TRUE(form->RedoB->isEnabled());
  QTest::keyClick(surface(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(page().Count(), 1);
  (void)a;
}

TEST_F(DesignerTest, UndoReversesMovesAndOrderAndForgetsTheHundredAndFirst) {
  Add<TrpMemoView>(10, 10, 30, 20);
  auto* b = Add<TrpMemoView>(50, 10, 30, 20);
  Open();
  Click(QPoint(60, 15));
  // Sends Memo2 from position 1 to position 0, behind the other object.
  QTest::mouseClick(form->ZB2, Qt::LeftButton);
  EXPECT_EQ(page().At(0), b);
  QTest::mouseClick(form->UndoB, Qt::LeftButton);
  EXPECT_EQ(page().At(1)->Name, "Memo2") << "the previous order is back";

  Click(QPoint(20, 15));
  for (int i = 0; i < 101; ++i) QTest::keyClick(surface(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(page().At(0)->Top, 111);
  // The moves run from 10 to 111 one pixel at a time. The history holds 100 steps, so 100 clicks
  // bring the object back to 11 and the last click finds nothing to undo.
  for (int i = 0; i < 101; ++i) QTest::mouseClick(form->UndoB, Qt::LeftButton);
  EXPECT_EQ(page().At(0)->Top, 11) << "the first move cannot be undone";
  EXPECT_FALSE(form->UndoB->isEnabled());
}

TEST_F(DesignerTest, UndoOfAStepOfAnotherPageDoesNothing) {
  Add<TrpMemoView>(10, 10, 30, 20);
  rep.Pages().Add();
  Open();
  Click(QPoint(20, 15));
  QTest::keyClick(surface(), Qt::Key_Right, Qt::ControlModifier);
  form->Tab1->setCurrentIndex(1);
  ASSERT_EQ(form->PageIndex, 1);
  // The recorded step belongs to the first page, so undo here must neither move the object nor use
  // up the step. Back on that page the same button still takes 11 to 10.
  QTest::mouseClick(form->UndoB, Qt::LeftButton);
  EXPECT_EQ(page().At(0)->Left, 11);
  form->Tab1->setCurrentIndex(0);
  QTest::mouseClick(form->UndoB, Qt::LeftButton);
  EXPECT_EQ(page().At(0)->Left, 10);
}
