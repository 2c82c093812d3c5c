// Alignment, arrangement, formatting and keys of the designer window.
#include "DesignerFixture.h"
#include "report/designer/FlatControls.h"

using namespace report;
using namespace platform::ui;

namespace {
// Sets the selection flags directly, in place of clicks, so bands and objects can be selected
// together. The page's flags are cleared first, and ShowSelectionAttributes comes last so that the
// window reads the finished selection.
void SelectOnly(std::initializer_list<TrpView*> views, TrpPage& page, designer::TrpDesignerForm* form) {
  for (int i = 0; i < page.Count(); ++i) page.At(i)->DesignSelected = false;
  for (TrpView* v : views) v->DesignSelected = true;
  form->ShowSelectionAttributes();
}
}  // namespace

TEST_F(DesignerTest, SpacingHorizontallyEqualisesTheLeftEdges) {
  auto* a = Add<TrpMemoView>(0, 10, 5, 10);
  auto* b = Add<TrpMemoView>(10, 40, 30, 10);
  auto* c = Add<TrpMemoView>(100, 70, 8, 10);
  Open();
  Click(QPoint(2, 12));
  Click(QPoint(20, 42), Qt::ShiftModifier);
  Click(QPoint(102, 72), Qt::ShiftModifier);
  QTest::mouseClick(form->AlignButtons[3], Qt::LeftButton);
  EXPECT_EQ(a->Left, 0);
  // The outer edges stay and the middle one goes halfway, (0 + 100) / 2 = 50. The widths 5, 30 and
  // 8 play no part: equal gaps between the objects would put b near 37.
  EXPECT_EQ(b->Left, 50);
  EXPECT_EQ(c->Left, 100);
}

TEST_F(DesignerTest, AligningLeftEdgesFollowsTheObjectClickedFirst) {
  auto* a = Add<TrpMemoView>(40, 10, 20, 10);
  auto* b = Add<TrpMemoView>(10, 40, 30, 10);
  Open();
  Click(QPoint(45, 12));
  Click(QPoint(20, 42), Qt::ShiftModifier);
  QTest::mouseClick(form->AlignButtons[0], Qt::LeftButton);
  // The object a was clicked first, so b moves from 10 to a's 40; following the leftmost object
  // would have pulled a to 10.
  EXPECT_EQ(b->Left, 40);
  EXPECT_EQ(a->Left, 40);
}

TEST_F(DesignerTest, BringToFrontKeepsTheMutualOrderAndBandsStayBelow) {
  auto* band = AddBand(MasterData, 0, 100);
  auto* m1 = Add<TrpMemoView>(10, 10, 20, 20);
  auto* m2 = Add<TrpMemoView>(40, 10, 20, 20);
  auto* m3 = Add<TrpMemoView>(70, 10, 20, 20);
  Open();
  SelectOnly({band, m1, m2}, page(), form);
  QTest::mouseClick(form->ZB1, Qt::LeftButton);
  // Index 0 is the bottom. From band, m1, m2, m3 the two selected memos move past m3 together, and
  // the selected band keeps its place.
  ASSERT_EQ(page().Count(), 4);
  EXPECT_EQ(page().At(0), band);
  EXPECT_EQ(page().At(1), m3);
  EXPECT_EQ(page().At(2), m1);
  EXPECT_EQ(page().At(3), m2);
  SelectOnly({m2}, page(), form);
  QTest::mouseClick(form->ZB2, Qt::LeftButton);
  EXPECT_EQ(page().At(0), band) << "sent to back, still over the band";
  EXPECT_EQ(page().At(1), m2);
}

TEST_F(DesignerTest, FitToGridRoundsToTheStepAndNeverToZero) {
  auto* m = Add<TrpMemoView>(13, 21, 50, 3);
  Open();
  form->GridSize = 8;
  Click(QPoint(20, 22));
  QTest::mouseClick(form->GB3, Qt::LeftButton);
  // With a step of 8, 13 goes to 16, 21 to 24 and 50 to 48. The height 3 would round to 0, so it
  // gets one full step, 8.
  EXPECT_EQ(m->Bounds(), QRect(16, 24, 48, 8));
}

TEST_F(DesignerTest, FrameButtonsChangeTextObjectsButNeverBands) {
  auto* band = AddBand(MasterData, 0, 100);
  auto* m = Add<TrpMemoView>(10, 10, 20, 20);
  Open();
  SelectOnly({band, m}, page(), form);
  form->ShowSelectionAttributes();
  QTest::mouseClick(form->FrB5, Qt::LeftButton);
  EXPECT_EQ(m->FrameTyp & 15, 15);
  EXPECT_EQ(band->BandType(), MasterData);
  EXPECT_EQ(designer::Recent().RecentFrames, 15);
  // Recent() belongs neither to the form nor to the fixture, so the value is put back for the
  // tests that follow.
  designer::Recent().RecentFrames = 0;
}

TEST_F(DesignerTest, TheLineStylePanelSetsTheFrameStyleOfTheSelectedObjects) {
  auto* band = AddBand(MasterData, 0, 100);
  auto* m = Add<TrpMemoView>(10, 10, 20, 20);
  auto* locked = Add<TrpMemoView>(40, 10, 20, 20);
  locked->Restrictions = rsNoModify;
  Open();
  SelectOnly({band, m, locked}, page(), form);
  form->ShowSelectionAttributes();
  QTest::mouseClick(form->StB1, Qt::LeftButton);
  ASSERT_TRUE(form->LinePanel->isVisible());
  QTest::mouseClick(form->LineStyleButtons[2], Qt::LeftButton);  // dots
  EXPECT_FALSE(form->LinePanel->isVisible());
  EXPECT_EQ(m->FrameStyle, 2);
  EXPECT_EQ(locked->FrameStyle, 0) << "a restricted object keeps its style";
  EXPECT_EQ(band->FrameStyle, 0);
  form->UndoBClick();
  // Undo replaces the objects, so m is fetched anew before it is read or selected again; index 1
  // is the memo, after the band.
  m = static_cast<TrpMemoView*>(page().At(1));
  EXPECT_EQ(m->FrameStyle, 0);

  // A second click closes the panel; the colour drop-down closes it too.
  SelectOnly({m}, page(), form);
  QTest::mouseClick(form->StB1, Qt::LeftButton);
  EXPECT_TRUE(form->LinePanel->isVisible());
  QTest::mouseClick(form->StB1, Qt::LeftButton);
  EXPECT_FALSE(form->LinePanel->isVisible());
  QTest::mouseClick(form->StB1, Qt::LeftButton);
  QTest::mouseClick(form->ClB1, Qt::LeftButton);
  EXPECT_FALSE(form->LinePanel->isVisible());
  EXPECT_TRUE(form->ColorPicker->isVisible());
}

TEST_F(DesignerTest, KeysNudgeResizeAndDelete) {
  auto* m = Add<TrpMemoView>(10, 10, 20, 20);
  m->Restrictions = rsNoSize;
  auto* n = Add<TrpMemoView>(100, 10, 20, 20);
  Open();
  Click(QPoint(15, 15));
  QTest::keyClick(surface(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(m->Left, 11);
  // Shift with an arrow resizes, but rsNoSize turns it into a move: Left goes from 11 to 12 while
  // Width stays 20.
  QTest::keyClick(surface(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(m->Left, 12) << "an object that may not be resized moves instead";
  EXPECT_EQ(m->Width, 20);
  QTest::keyClick(surface(), Qt::Key_Right);
  EXPECT_TRUE(n->DesignSelected) << "a plain arrow selects the neighbour";
  EXPECT_FALSE(m->DesignSelected);
  // The plain arrow has moved the selection to n, so Delete removes n and leaves m.
  QTest::keyClick(surface(), Qt::Key_Delete);
  ASSERT_EQ(page().Count(), 1);
  EXPECT_EQ(page().At(0), m);
}
