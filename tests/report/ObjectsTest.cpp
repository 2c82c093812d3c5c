/*
 * Checks report objects in memory, with no template file involved. A factory turns type numbers
 * and class names into views, a builder places them on a page under generated names, and the tests
 * then reach the objects by name. Property access takes two routes: SetProperty and GetProperty
 * work directly, while FindPropRec looks in a list that BuildPropList has to fill first. Add-in
 * classes and engine errors live in state shared by the whole process, so the test that uses them
 * resets them before it counts.
 */
#include "ReportFixture.h"
#include "report/OpaqueView.h"
#include "report/TemplateBuilder.h"

using namespace report;

TEST_F(ReportTest, ObjectsGetConsecutiveIdsAndUniqueNames) {
  std::vector<std::unique_ptr<TrpView>> views;
  for (int type : {0, 1, 2, 3, 4}) views.push_back(CreateViewByType(type, {}));
  for (size_t i = 1; i < views.size(); ++i) EXPECT_EQ(views[i]->ObjectID, views[0]->ObjectID + i);
  // A number without a class gives null, so callers must test the result before using it.
  EXPECT_EQ(CreateViewByType(7, {}), nullptr);

  TrpReport r;
  TemplateBuilder b(r);
  TrpPage& page = b.AddPage();
  EXPECT_EQ(page.Name, "Page1");
  EXPECT_EQ(b.AddMemo(page, {10, 10, 50, 20}, {"x"}).Name, "Memo1");
  TrpMemoView& second = b.AddMemo(page, {10, 40, 50, 20}, {"y"});
  EXPECT_EQ(second.Name, "Memo2");
  // Names compare without regard to case.
  second.Name = "MEMO2";
  // A search for a free number that told case apart would find Memo2 unused here and hand it out
  // twice.
  EXPECT_EQ(b.Add<TrpMemoView>(page, {}).Name, "Memo3");
  EXPECT_EQ(b.AddLine(page, {}).Name, "Line1");
  EXPECT_EQ(r.ObjectByName("line1")->ObjectType, 4);
}

TEST_F(ReportTest, AddInRegistryAndUnknownClasses) {
  // Failures append to this text, so anything left by an earlier test would spoil the exact
  // comparison below.
  EngineErrorFlag = false;
  EngineErrorText.clear();
  EXPECT_EQ(CreateViewByType(10, "TrpBarCodeView"), nullptr);
  EXPECT_EQ(CreateViewByType(10, "TrpChartView"), nullptr);
  EXPECT_TRUE(EngineErrorFlag);
  EXPECT_EQ(EngineErrorText, "TrpBarCodeView\rTrpChartView\r");

  struct Probe : TrpView {
    QString ClassName() const override { return "TrpProbeView"; }
    std::unique_ptr<TrpView> Create() const override { return std::make_unique<Probe>(); }
  };
  ClearAddIns();
  EXPECT_TRUE(RegisterAddInView(std::make_unique<Probe>(), "probe"));
  // Registering a class name again still answers true, but the count stays at 1.
  EXPECT_TRUE(RegisterAddInView(std::make_unique<Probe>(), "again"));
  EXPECT_EQ(AddInCount(), 1);
  auto made = CreateViewByType(10, "TrpProbeView");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ObjectType, 10);
  EXPECT_EQ(CreateViewByType(10, "trpprobeview"), nullptr);  // class names match exactly
  // Probe is local to this test, so it must not stay registered for the tests that follow.
  ClearAddIns();
}

TEST_F(ReportTest, PropertiesFromOneDeclaration) {
  TrpMemoView memo;
  memo.SetProperty("left", 12);
  memo.SetProperty("Memo", "a\r\nb");
  memo.SetProperty("WordBreak", true);
  memo.SetProperty("Font.Size", 14);
  // An unknown name is ignored on writing and gives an invalid value on reading; neither raises an
  // error.
  memo.SetProperty("NoSuchThing", 1);
  EXPECT_EQ(memo.Left, 12);
  EXPECT_EQ(memo.Memo, (QStringList{"a", "b"}));
  EXPECT_EQ(memo.Flags, mfStretched | mfWordWrap | mfWordBreak);
  EXPECT_EQ(memo.GetProperty("MEMO.COUNT").toInt(), 2);
  // DataField has no storage of its own here: it answers with the first memo line, "a".
  EXPECT_EQ(memo.GetProperty("DataField").toString(), "a");
  EXPECT_EQ(memo.GetProperty("Alignment").toInt(), 0);
  EXPECT_EQ(memo.GetProperty("Font.Size").toInt(), 14);
  EXPECT_FALSE(memo.GetProperty("NoSuchThing").isValid());
  memo.SetProperty("Stretched", false);
  EXPECT_FALSE(memo.GetProperty("STRETCHED").toBool());

  memo.BuildPropList();
  ASSERT_NE(memo.FindPropRec("framestyle"), nullptr);
  EXPECT_EQ(memo.FindPropRec("FrameStyle")->enumNames.size(), 6);
  EXPECT_EQ(memo.FindPropRec("Memo")->editor, EditorKind::Memo);
  EXPECT_EQ(memo.FindPropRec("GapX")->kind, rppkInteger);
  EXPECT_EQ(memo.FindPropRec("DataField"), nullptr);  // answered, not listed

  TrpBandView band;
  // 130 is 128 + 2, and the band reports type 2.
  band.SetBandType(130);
  EXPECT_EQ(band.BandType(), 2);
  band.SetBandType(MasterData);
  band.BuildPropList();
  for (const char* name : {"Columns", "ColumnWidth", "ColumnGap", "DataSource", "OnBeforePrint", "Stretched"})
    EXPECT_NE(band.FindPropRec(name), nullptr) << name;
  for (const char* name : {"FrameWidth", "Tag", "BandAlign", "Memo", "Condition"})
    EXPECT_EQ(band.FindPropRec(name), nullptr) << name;
  band.SetBandType(PageFooter);
  // The list depends on the band type, so it is built again after the change; ChildBand and
  // Stretched are then gone.
  band.BuildPropList();
  EXPECT_EQ(band.FindPropRec("ChildBand"), nullptr);
  EXPECT_EQ(band.FindPropRec("Stretched"), nullptr);
  EXPECT_NE(band.FindPropRec("OnLastPage"), nullptr);
  band.SetProperty("RepeatHeader", true);
  EXPECT_TRUE(band.Flags & bfRepeatHeader);
}

TEST_F(ReportTest, FrameWidthsReadBackAsThemselves) {
  struct Case { double width; qint32 stored; };
  // Whole widths up to 10 are stored as they are, others in thousandths: 0.5 becomes 500 and 12
  // becomes 12000. Decoding has to tell the two forms apart by size alone.
  for (Case c : {Case{1, 1}, Case{10, 10}, Case{0.5, 500}, Case{12, 12000}, Case{10.5, 10500}, Case{0, 0}}) {
    EXPECT_EQ(EncodeFrameWidth(c.width), c.stored) << c.width;
    EXPECT_DOUBLE_EQ(DecodeFrameWidth(c.stored), c.width) << c.width;
  }
}
