// Objects aligned to their neighbours on a line of a band: left-aligned ones pack against the
// one before them, right-aligned ones against the one after, a "rest" object fills the gap.
#include "EngineFixture.h"

using namespace report;

TEST_F(EngineTest, NeighbourAlignedObjectsPackAlongTheirLineInEveryRow) {
  AddBooks(2);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 100, 40, "rpDBDataSet1");
  struct Placed {
    const char* text;
    int left, width, align;
  };
  // Page order matters: each object aligns against the places its neighbours already took.
  const Placed objects[] = {{"A", 100, 80, 1}, {"B", 300, 60, 1}, {"D", 500, 40, 2},
                            {"C", 400, 50, 2}, {"E", 250, 10, 7}, {"F", 120, 30, 1}};
  for (const Placed& o : objects) {
    TrpMemoView& m = b.AddMemo(page, QRect(o.left, o.text[0] == 'F' ? 130 : 105, o.width, 20), {o.text});
    m.BandAlign = o.align;
  }
  const int pl = page.PrintAreaLeft(), pr = page.PrintAreaRight();
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  TrpPage* prepared = rep.PreparedPages().ObjectsToPage(0);
  ASSERT_EQ(prepared->Count(), 12);
  const QRect expected[] = {
      {pl, 0, 80, 0},            // A: no left neighbour, the print area's left
      {pl + 80, 0, 60, 0},       // B: against A
      {pr - 40, 0, 40, 0},       // D: no right neighbour, the print area's right
      {pr - 40 - 50 - 1, 0, 50, 0},  // C: against D
      {pl + 140, 0, pr - 91 - (pl + 140), 0},  // E: from B's right edge to C
      {pl, 0, 30, 0},            // F: on another line, so no neighbour
  };
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 6; ++i) {
      TrpView* v = prepared->At(row * 6 + i);
      SCOPED_TRACE(QString("row %1 %2").arg(row).arg(v->Memo.join("")).toStdString());
      EXPECT_EQ(v->Left, expected[i].left());
      EXPECT_EQ(v->Width, expected[i].width());
    }
}

TEST_F(EngineTest, InPageColumnsObjectsAlignWithinTheirColumn) {
  AddBooks(2);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  page.PageColumns = 2;
  page.PageColumnGap = 20;
  b.AddBand(page, MasterData, 100, 40, "rpDBDataSet1").Script = QStringList{"IF [LINE#] = 2 THEN NEWCOLUMN"};
  b.AddMemo(page, QRect(100, 105, 80, 20), {"L"}).BandAlign = 1;
  b.AddMemo(page, QRect(200, 105, 40, 20), {"R"}).BandAlign = 2;
  const int pl = page.PrintAreaLeft();  // the build reads the template again: `page` goes
  const int column = (page.PrintAreaRight() - pl - 20) / 2;
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  TrpPage* prepared = rep.PreparedPages().ObjectsToPage(0);
  ASSERT_EQ(prepared->Count(), 4);
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    const int columnLeft = pl + row * (column + 20);
    EXPECT_EQ(prepared->At(row * 2)->Left, columnLeft);
    EXPECT_EQ(prepared->At(row * 2 + 1)->Left, columnLeft + column - 40);
  }
}
