// The object inspector fed from the objects' property declarations, edited by typing.
#include "DesignerFixture.h"
#include "report/designer/FormatForm.h"
#include "report/designer/PropText.h"

using namespace report;
using namespace report::designer;
using namespace platform::ui;

TEST(PropText, ColoursBooleansAndUnits) {
  EXPECT_EQ(ValueText(255, rppkColor, {}, {}), "clRed");
  EXPECT_EQ(ValueText(1193046, rppkColor, {}, {}), "$123456");
  EXPECT_EQ(RowValue("clred", rppkColor, {}, {}).toUInt(), 255u);
  EXPECT_EQ(ValueText("1", rppkBoolean, {}, {}), "True");
  EXPECT_EQ(ValueText("false", rppkBoolean, {}, {}), "False");
  EXPECT_TRUE(RowValue("false ", rppkBoolean, {}, {}).toBool());
  EXPECT_THROW(RowValue("yes", rppkBoolean, {}, {}), ConversionError);
  EXPECT_THROW(RowValue("abc", rppkInteger, {}, {}), ConversionError);
  EXPECT_DOUBLE_EQ(RowValue("1,5", rppkFloat, {}, {}).toDouble(), 1.5);
  QStringList names{"psSolid", "psDash"};
  EXPECT_EQ(ValueText(1, rppkEnum, names, QVariantList{0, 1}), "psDash");
  EXPECT_EQ(RowValue("psDash", rppkEnum, names, QVariantList{0, 1}).toInt(), 1);
  EXPECT_DOUBLE_EQ(UnitsToPixels(20, 1), 72);
  EXPECT_DOUBLE_EQ(PixelsToUnits(72, 1), 20);
}

TEST_F(DesignerTest, MixedSelectionShowsOnlyCommonPropertiesAndEmptiesMixedValues) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  auto* line = Add<TrpLineView>(10, 60, 50, 0);
  Open();
  Click(QPoint(20, 15));
  EXPECT_GE(form->Inspector()->IndexOf("Memo"), 0);
  Click(QPoint(20, 60), Qt::ShiftModifier);
  ASSERT_TRUE(memo->DesignSelected && line->DesignSelected);
  auto* insp = form->Inspector();
  EXPECT_LT(insp->IndexOf("Memo"), 0);
  EXPECT_LT(insp->IndexOf("Name"), 0) << "single-object properties go";
  ASSERT_GE(insp->IndexOf("Left"), 0);
  EXPECT_EQ(insp->Row(insp->IndexOf("Left")).ValueText, "10");
  EXPECT_EQ(insp->Row(insp->IndexOf("Top")).ValueText, "");
}

TEST_F(DesignerTest, TypedValuesReachTheObjectInTheDisplayUnit) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  Open();
  Click(QPoint(20, 15));
  TypeProperty("FillColor", "clred");
  EXPECT_EQ(memo->FillColor, 255u);
  EXPECT_EQ(form->Inspector()->Row(form->Inspector()->IndexOf("FillColor")).ValueText, "clRed");
  form->Units = 1;
  form->RefreshInspectorAndStatus();
  TypeProperty("Width", "20");
  EXPECT_EQ(memo->Width, 72);
  EXPECT_TRUE(form->Modified());
}

TEST_F(DesignerTest, ABadNumberIsRefusedWithAMessageAndChangesNothing) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  Open();
  Click(QPoint(20, 15));
  boxes.Expect(RequestKind::Message, "abc", Answer::Button(idOK));
  TypeProperty("Left", "abc");
  EXPECT_EQ(memo->Left, 10);
  EXPECT_EQ(form->Inspector()->Row(form->Inspector()->IndexOf("Left")).ValueText, "10");
}

TEST_F(DesignerTest, ARenameToATakenNameIsNotApplied) {
  auto* a = Add<TrpMemoView>(10, 10, 50, 20);
  Add<TrpMemoView>(10, 60, 50, 20);
  Open();
  Click(QPoint(20, 15));
  TypeProperty("Name", "Memo2");
  EXPECT_EQ(a->Name, "Memo1");
  TypeProperty("Name", "Title");
  EXPECT_EQ(a->Name, "Title");
}

TEST_F(DesignerTest, EditorRowsOpenTheirEditorAndRowsWithoutOneOfferNoButton) {
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  auto* band = AddBand(MasterData, 100, 40);
  Open();
  Click(QPoint(20, 15));
  auto* insp = form->Inspector();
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
  Click(QPoint(400, 120));
  ASSERT_TRUE(band->DesignSelected);
  pickRow("DataSource");
  ASSERT_TRUE(insp->EditPanel->isVisible());
  boxes.ExpectModal("TrpBandEditorForm", [](TForm&) { return int(mrCancel); });
  QTest::mouseClick(insp->EditBtn, Qt::LeftButton);
}
