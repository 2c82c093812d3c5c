// The object inspector fed from the objects' property declarations, edited by typing.
#include "DesignerFixture.h"
#include "report/designer/FormatForm.h"
#include "report/designer/PropText.h"
#include "report/engine/ReportBuild.h"

#include <QInputMethodEvent>
#include <QListWidget>
#include <QScopeGuard>

using namespace report;
using namespace report::designer;
using namespace platform::ui;

// Checks the conversions in both directions without a form: ValueText turns a stored value into
// row text, RowValue turns typed text back and throws ConversionError when it can't.
TEST(PropText, ColoursBooleansAndUnits) {
  EXPECT_EQ(ValueText(255, rppkColor, {}, {}), "clRed");
  // 1193046 is 123456 in hexadecimal; a colour without a name is shown as $ and its hex digits.
  EXPECT_EQ(ValueText(1193046, rppkColor, {}, {}), "$123456");
  EXPECT_EQ(RowValue("clred", rppkColor, {}, {}).toUInt(), 255u);
  EXPECT_EQ(ValueText("1", rppkBoolean, {}, {}), "True");
  EXPECT_EQ(ValueText("false", rppkBoolean, {}, {}), "False");
  EXPECT_TRUE(RowValue("false ", rppkBoolean, {}, {}).toBool());
  EXPECT_THROW(RowValue("yes", rppkBoolean, {}, {}), ConversionError);
  EXPECT_THROW(RowValue("abc", rppkInteger, {}, {}), ConversionError);
  // A comma is accepted as the decimal separator.
  EXPECT_DOUBLE_EQ(RowValue("1,5", rppkFloat, {}, {}).toDouble(), 1.5);
  QStringList names{"psSolid", "psDash"};
  // The code is looked up in the list of values and the name at the same position is shown, so
  // code 1 at position 1 gives psDash.
  EXPECT_EQ(ValueText(1, rppkEnum, names, QVariantList{0, 1}), "psDash");
  EXPECT_EQ(RowValue("psDash", rppkEnum, names, QVariantList{0, 1}).toInt(), 1);
  // Unit 1 has 3.6 pixels to the unit: 20 * 3.6 = 72, and 72 / 3.6 = 20.
  EXPECT_DOUBLE_EQ(UnitsToPixels(20, 1), 72);
  EXPECT_DOUBLE_EQ(PixelsToUnits(72, 1), 20);
}

TEST_F(DesignerTest, MixedSelectionShowsOnlyCommonPropertiesAndEmptiesMixedValues) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  auto* line = Add<TrpLineView>(10, 60, 50, 0);
  Open();
  Click(QPoint(20, 15));
  // With the memo alone its Memo row is present, so its absence further down is due to the second
  // object.
  EXPECT_GE(form->Inspector()->IndexOf("Memo"), 0);
  // The line has no height, so the click must fall exactly on y = 60.
  Click(QPoint(20, 60), Qt::ShiftModifier);
  ASSERT_TRUE(memo->DesignSelected && line->DesignSelected);
  auto* insp = form->Inspector();
  EXPECT_LT(insp->IndexOf("Memo"), 0);
  EXPECT_LT(insp->IndexOf("Name"), 0) << "single-object properties go";
  ASSERT_GE(insp->IndexOf("Left"), 0);
  EXPECT_EQ(insp->Row(insp->IndexOf("Left")).ValueText, "10");
  // Left is 10 for both objects and is shown; Top is 10 for one and 60 for the other, so the row
  // stays but its value is empty.
  EXPECT_EQ(insp->Row(insp->IndexOf("Top")).ValueText, "");
}

TEST_F(DesignerTest, TypedValuesReachTheObjectInTheDisplayUnit) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  Open();
  Click(QPoint(20, 15));
  TypeProperty("FillColor", "clred");
  EXPECT_EQ(memo->FillColor, 255u);
  // The text is converted to the colour and back, so the row shows the usual spelling and not the
  // one typed.
  EXPECT_EQ(form->Inspector()->Row(form->Inspector()->IndexOf("FillColor")).ValueText, "clRed");
  form->Units = 1;
  // Units is set directly here, so the inspector has to be refreshed before it shows and reads
  // values in the new unit. The 20 typed next is then stored as 20 * 3.6 = 72 pixels.
  form->RefreshInspectorAndStatus();
  TypeProperty("Width", "20");
  EXPECT_EQ(memo->Width, 72);
  EXPECT_TRUE(form->Modified());
}

TEST_F(DesignerTest, ABadNumberIsRefusedWithAMessageAndChangesNothing) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  Open();
  Click(QPoint(20, 15));
  // The message appears while the value is being committed, so its answer has to be waiting before
  // the typing starts.
  boxes.Expect(RequestKind::Message, "abc", Answer::Button(idOK));
  TypeProperty("Left", "abc");
  EXPECT_EQ(memo->Left, 10);
  // The row drops the refused text and shows the object's value again.
  EXPECT_EQ(form->Inspector()->Row(form->Inspector()->IndexOf("Left")).ValueText, "10");
}

TEST_F(DesignerTest, ARenameToATakenNameIsNotApplied) {
  auto* a = Add<TrpMemoView>(10, 10, 50, 20);
  // The second memo is named Memo2 automatically, which makes that name taken for the first one.
  Add<TrpMemoView>(10, 60, 50, 20);
  Open();
  Click(QPoint(20, 15));
  TypeProperty("Name", "Memo2");
  EXPECT_EQ(a->Name, "Memo1");
  // A free name goes through the same row, so the refusal above was due to the duplicate and not
  // to the row.
  TypeProperty("Name", "Title");
  EXPECT_EQ(a->Name, "Title");
}

TEST_F(DesignerTest, EditorRowsOpenTheirEditorAndRowsWithoutOneOfferNoButton) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  auto* band = AddBand(MasterData, 100, 40);
  Open();
  Click(QPoint(20, 15));
  auto* insp = form->Inspector();
  // A row's top is its index times LineHeight, and 3 more pixels land inside it: row 4 at a height
  // of 16 is pressed at y = 67. The name must be in the list, since a missing one gives a negative
  // index and a point above the rows.
  auto pickRow = [&](const char* name) {
    QTest::mouseClick(insp->PaintBox1, Qt::LeftButton, {}, QPoint(10, insp->IndexOf(name) * insp->LineHeight + 3));
  };
  pickRow("DisplayFormat");
  ASSERT_TRUE(insp->EditPanel->isVisible());
  boxes.ExpectModal("TrpFmtForm", [](TForm& f) {
    static_cast<designer::TrpFmtForm&>(f).FormatCode = 16843566;
    return int(mrOk);
  });
  QTest::mouseClick(insp->EditBtn, Qt::LeftButton);
  EXPECT_EQ(memo->FormatCode, 16843566u);
  pickRow("Left");
  EXPECT_FALSE(insp->EditPanel->isVisible()) << "a plain row has no editor button";
  // This point is right of the memo and within the band, which spans 100 to 140, so the band
  // becomes the selected object.
  Click(QPoint(400, 120));
  ASSERT_TRUE(band->DesignSelected);
  pickRow("DataSource");
  ASSERT_TRUE(insp->EditPanel->isVisible());
  boxes.ExpectModal("TrpBandEditorForm", [](TForm&) { return int(mrCancel); });
  QTest::mouseClick(insp->EditBtn, Qt::LeftButton);
}

// A row edited only through its editor takes no input method's text: the value shown stays the
// value it holds.
TEST_F(DesignerTest, AReadOnlyRowTakesNoComposedText) {
  Add<TrpMemoView>(10, 10, 50, 20);
  Open();
  Click(QPoint(20, 15));
  auto* insp = form->Inspector();
  const int row = insp->IndexOf("DisplayFormat");
  ASSERT_GE(row, 0);
  QTest::mouseClick(insp->PaintBox1, Qt::LeftButton, {}, QPoint(10, row * insp->LineHeight + 3));
  ASSERT_TRUE(insp->Edit1->isReadOnly());
  const QString shown = insp->Edit1->text();
  insp->Edit1->setFocus();
  // An input method first sends unfinished text and then the committed string. Both events go
  // straight to the box, so the box itself has to refuse them.
  QInputMethodEvent preedit(QStringLiteral("ge"), {});
  QApplication::sendEvent(insp->Edit1, &preedit);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("格式"));
  QApplication::sendEvent(insp->Edit1, &commit);
  EXPECT_EQ(insp->Edit1->text(), shown);
  EXPECT_EQ(insp->Edit1->displayText(), shown);
}

TEST_F(DesignerTest, TheValueDropDownListsTheChoicesAndAPickCommitsIt) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  Open();
  Click(QPoint(20, 15));
  auto* insp = form->Inspector();
  auto pickRow = [&](const char* name) {
    QTest::mouseClick(insp->PaintBox1, Qt::LeftButton, {}, QPoint(10, insp->IndexOf(name) * insp->LineHeight + 3));
  };
  pickRow("BandAlign");
  ASSERT_TRUE(insp->ComboPanel->isVisible());
  QTest::mouseClick(insp->ComboBtn, Qt::LeftButton);
  // The same list widget is filled again for each row, so this pointer also serves the colour list
  // below.
  QListWidget* list = insp->PopupList->LB1;
  ASSERT_TRUE(insp->PopupList->isVisible());
  ASSERT_EQ(list->count(), 8);
  EXPECT_EQ(list->currentItem()->text(), "baNone") << "the row's value is the current item";
  // Item rectangles are in the viewport's coordinates, so the click goes to the viewport. Item 2
  // is baRight, and its code 2 reaches the memo.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  EXPECT_FALSE(insp->PopupList->isVisible());
  EXPECT_EQ(memo->BandAlign, 2);
  EXPECT_EQ(insp->Edit1->text(), "baRight");

  // The 42 named colours: eight rows show, and a second press closes the list.
  pickRow("FillColor");
  QTest::mouseClick(insp->ComboBtn, Qt::LeftButton);
  ASSERT_EQ(list->count(), 42);
  const int row = list->visualItemRect(list->item(0)).height();
  // The bounds leave room for borders but not for a ninth row: with rows of 16 pixels the height
  // must be at least 128 and below 155.
  EXPECT_LT(insp->PopupList->height(), 9 * (row + 1) + 2);
  EXPECT_GE(insp->PopupList->height(), 8 * row);
  insp->ComboBtnClick();
  EXPECT_FALSE(insp->PopupList->isVisible());
  EXPECT_EQ(memo->FillColor, 0x1FFFFFFFu) << "closing the list changes nothing";
}

TEST_F(DesignerTest, DoubleClickOnAValueCyclesCodesAndTextsAndFlipsBooleans) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  memo->FrameStyle = 5;  // the last code
  Open();
  Click(QPoint(20, 15));
  auto* insp = form->Inspector();
  // The first press moves the value box onto the row, so the second one lands on Edit1 in the same
  // place.
  auto doubleClick = [&](const char* name) {
    // A press on the row, then one on its value soon after: a double click.
    QTest::mouseClick(insp->PaintBox1, Qt::LeftButton, {}, QPoint(10, insp->IndexOf(name) * insp->LineHeight + 3));
    QTest::mouseClick(insp->Edit1, Qt::LeftButton, {}, QPoint(5, 5));
  };
  doubleClick("FrameStyle");
  EXPECT_EQ(memo->FrameStyle, 0) << "from the last code to the first";
  doubleClick("FrameStyle");
  EXPECT_EQ(memo->FrameStyle, 1);
  // The flag is read before the double click, so the check holds whatever the memo's default is.
  const bool wrap = memo->Flags & mfWordWrap;
  doubleClick("WordWrap");
  EXPECT_NE(bool(memo->Flags & mfWordWrap), wrap);
}

TEST_F(DesignerTest, TheDividerDragsButNotToTheLeftEdge) {
  Add<TrpMemoView>(10, 10, 50, 20);
  Open();
  Click(QPoint(20, 15));
  auto* insp = form->Inspector();
  QWidget* rows = insp->PaintBox1;
  auto drag = [&](int to) {
    QTest::mousePress(rows, Qt::LeftButton, {}, QPoint(insp->SplitPos, 5));
    // The move event is built by hand so that it carries the held left button, which marks it as
    // part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to, 5), rows->mapToGlobal(QPointF(to, 5)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(rows, &move);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(to, 5));
  };
  drag(40);
  EXPECT_EQ(insp->SplitPos, 40);
  // The box starts 2 pixels right of the divider: 40 + 2 = 42.
  EXPECT_EQ(insp->Edit1->x(), 42) << "the value box follows the divider";
  drag(5);
  // A position too far left is ignored, not clamped, so the divider stays where the previous drag
  // left it.
  EXPECT_EQ(insp->SplitPos, 40);
}

TEST_F(DesignerTest, WhileThePreviewRunsTheInspectorShowsNoRowsAndTakesNoInput) {
  Add<TrpMemoView>(10, 10, 50, 20);
  Open();
  Click(QPoint(20, 15));
  auto* insp = form->Inspector();
  bool ran = false;
  // The hook takes the place of the preview window and runs while the button's click is still
  // being handled, so its checks see the inspector in the middle of a preview.
  engine::SetPreviewWindowHook([&](TrpReport&, const QString&) {
    ran = true;
    EXPECT_FALSE(insp->Edit1->isVisible());
    EXPECT_FALSE(insp->EditPanel->isVisible() || insp->ComboPanel->isVisible());
    const QImage rows = insp->PaintBox1->grab().toImage();
    // One pixel near the corner gives the background colour, and every third pixel in both
    // directions must match it; any row text or grid line met by a sample fails the test.
    const QColor face = rows.pixelColor(1, 1);
    for (int y = 0; y < rows.height(); y += 3)
      for (int x = 0; x < rows.width(); x += 3) ASSERT_EQ(rows.pixelColor(x, y), face) << x << "," << y;
    QTest::mouseClick(insp->PaintBox1, Qt::LeftButton, {}, QPoint(10, insp->IndexOf("Left") * insp->LineHeight + 3));
    EXPECT_FALSE(insp->Edit1->isVisible()) << "a press selects no row";
  });
  // The hook refers to local variables, so it must be removed before they go out of scope, also
  // when an assertion leaves the test early.
  const auto detach = qScopeGuard([] { engine::SetPreviewWindowHook(nullptr); });
  QTest::mouseClick(form->FileBtn4, Qt::LeftButton);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(insp->Edit1->isVisible()) << "the rows are back after the preview";
  // The run rebuilds the page's objects: the memo is selected anew.
  Click(QPoint(20, 15));
  TypeProperty("Left", "30");
  // The object is fetched from the page again, because a pointer kept from before the preview
  // would name a replaced object.
  EXPECT_EQ(page().At(0)->Left, 30);
}
