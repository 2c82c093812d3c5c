// The design surface driven with the mouse: insertion, selection, moving and resizing.
#include <QBuffer>
#include <climits>

#include "DesignerFixture.h"
#include "report/OpaqueView.h"
#include "report/Stream.h"

using namespace report;
using namespace platform::ui;

// Drives the design surface with real mouse and key events and checks the resulting objects,
// selection and pixels. Objects are mostly placed on the page before Open(), and Click and Drag
// then take surface coordinates that match the objects' own. Later tests turn to painting, to free
// band types, and to damaged templates, whose unreadable records and huge column counts must
// neither be lost nor stall the window.
TEST_F(DesignerTest, TextToolClickInsertsADefaultSizedMemoAtTheSnappedPoint) {
  Open();
  QTest::mouseClick(form->OB2, Qt::LeftButton);
  Click(QPoint(101, 99));
  ASSERT_EQ(page().Count(), 1);
  auto* memo = dynamic_cast<TrpMemoView*>(page().At(0));
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->Name, "Memo1");
  // The click at (101, 99) is rounded down to steps of 4, giving (100, 96); rounding to the
  // nearest step would have given 100 for the top. The size is the default 96 by 20.
  EXPECT_EQ(memo->Bounds(), QRect(100, 96, 96, 20));
  EXPECT_TRUE(memo->DesignSelected);
  // A tool serves for one insertion and then gives way to the select tool, which has the number
  // -1.
  EXPECT_EQ(form->ActiveTool(), -1) << "the select tool is pressed again";
  EXPECT_TRUE(form->Modified());
}

TEST_F(DesignerTest, BandToolInsertsAPageWideBandOfTheChosenType) {
  // The page already has a report title, so the dialog must offer that type disabled.
  AddBand(ReportTitle, 20, 40);
  Open();
  boxes.ExpectModal("TrpBandTypesForm", [](TForm& f) {
    auto& types = static_cast<designer::TrpBandTypesForm&>(f);
    f.Show();
    EXPECT_FALSE(types.Types[ReportTitle]->isEnabled()) << "a second report title is refused";
    QTest::mouseClick(types.Types[MasterData], Qt::LeftButton, {}, QPoint(5, 5));
    return mrOk;
  });
  QTest::mouseClick(form->OB3, Qt::LeftButton);
  Click(QPoint(50, 200));
  ASSERT_EQ(page().Count(), 2);
  auto* band = dynamic_cast<TrpBandView*>(page().At(1));
  ASSERT_TRUE(band);
  EXPECT_EQ(band->BandType(), MasterData);
  // The click's horizontal position does not matter for a band, which takes the page's full width;
  // only its height on the page, 200, is kept.
  EXPECT_EQ(band->Width, page().Geometry.DesignPageWidth);
  EXPECT_EQ(band->Top, 200);
}

TEST_F(DesignerTest, CancellingTheBandTypeInsertsNothing) {
  Open();
  boxes.ExpectModal("TrpBandTypesForm", [](TForm&) { return mrCancel; });
  QTest::mouseClick(form->OB3, Qt::LeftButton);
  EXPECT_EQ(form->ActiveTool(), 2);
  Click(QPoint(70, 260));
  EXPECT_EQ(page().Count(), 0);
}

TEST_F(DesignerTest, DraggingABandTakesTheObjectsInsideItAndAltMovesItAlone) {
  auto* band = AddBand(MasterData, 100, 60);
  auto* inside = Add<TrpMemoView>(40, 110, 80, 20);
  auto* across = Add<TrpMemoView>(200, 150, 80, 40);  // reaches below the band
  Open();
  // The band spans 100 to 160 and moves down by 40. `inside` ends at 130 and goes along, while
  // `across` ends at 190 and stays. The pointer grabs the band at 300, to the right of both memos.
  Drag(QPoint(300, 104), QPoint(300, 144));
  EXPECT_EQ(band->Top, 140);
  EXPECT_EQ(inside->Top, 150);
  EXPECT_EQ(across->Top, 150) << "an object not wholly inside stays";

  form->UnselectAll();
  // The band now spans 140 to 200, so both memos lie wholly inside it and a plain drag would take
  // them along. With Alt only the band moves.
  Drag(QPoint(300, 144), QPoint(300, 184), Qt::AltModifier);
  EXPECT_EQ(band->Top, 180);
  EXPECT_EQ(inside->Top, 150);
}

TEST_F(DesignerTest, DraggingTheTopLeftHandlePastTheOppositeCornerFlipsTheObject) {
  auto* memo = Add<TrpMemoView>(100, 100, 40, 20);
  Open();
  Click(QPoint(120, 110));
  ASSERT_TRUE(memo->DesignSelected);
  // The corner at (140, 120) stays fixed while the dragged one passes it and ends at (180, 160).
  // The result is the area between the two, 40 by 40, with a positive size.
  Drag(QPoint(100, 100), QPoint(180, 160));
  EXPECT_EQ(memo->Bounds(), QRect(140, 120, 40, 40));
}

// Three touching memos, 99 wide together, are stretched by 44 to 143. Each would become about
// 47.67 wide, so rounding the widths one by one could open gaps or overlaps; the edges must still
// meet.
TEST_F(DesignerTest, GroupResizeKeepsNeighboursAdjacent) {
  auto* a = Add<TrpMemoView>(100, 100, 33, 20);
  auto* b = Add<TrpMemoView>(133, 100, 33, 20);
  auto* c = Add<TrpMemoView>(166, 100, 33, 20);
  Open();
  Click(QPoint(110, 110));
  Click(QPoint(140, 110), Qt::ShiftModifier);
  Click(QPoint(170, 110), Qt::ShiftModifier);
  ASSERT_EQ(form->SelectedCount(), 3);
  // The pointer first moves onto the group's bottom right corner, as a hand would, before the drag
  // presses there.
  QTest::mouseMove(surface(), QPoint(199, 120));
  Drag(QPoint(199, 120), QPoint(243, 120), Qt::AltModifier);
  EXPECT_EQ(a->Left + a->Width, b->Left);
  EXPECT_EQ(b->Left + b->Width, c->Left);
  EXPECT_GT(c->Left + c->Width, 230);
  EXPECT_EQ(a->Left, 100);
}

TEST_F(DesignerTest, RubberBandSelectsTheObjectsItTouchesElseTheBands) {
  auto* band = AddBand(MasterData, 100, 60);
  auto* m1 = Add<TrpMemoView>(20, 110, 40, 20);
  auto* m2 = Add<TrpMemoView>(300, 110, 40, 20);
  Open();
  form->PressTool(-1);
  // A click on an empty spot clears the selection, so what is selected below comes from the rubber
  // band alone.
  Click(QPoint(500, 500));
  // Ctrl starts a rubber band even over objects.
  Drag(QPoint(10, 105), QPoint(70, 140), Qt::ControlModifier);
  // The rectangle touches both the first memo and the band behind it; since an object was touched,
  // the band is left out.
  EXPECT_TRUE(m1->DesignSelected);
  EXPECT_FALSE(m2->DesignSelected);
  EXPECT_FALSE(band->DesignSelected);
  // Nothing but the band lies between 400 and 450, so now the band is selected and the earlier
  // memo is dropped.
  Drag(QPoint(400, 105), QPoint(450, 140), Qt::ControlModifier);
  EXPECT_TRUE(band->DesignSelected);
  EXPECT_FALSE(m1->DesignSelected);
}

TEST_F(DesignerTest, BandsDrawTheirPatternAndTitleTab) {
  AddBand(MasterData, 100, 60);
  Open();
  QImage shot = surface()->grab().toImage();
  // The band's pattern alternates white and silver; the title tab above it is button face.
  QColor a = shot.pixelColor(301, 131), b = shot.pixelColor(302, 131);
  EXPECT_NE(a, b);
  EXPECT_TRUE((a == QColor(0xC0, 0xC0, 0xC0)) || (b == QColor(0xC0, 0xC0, 0xC0)));
  // This point lies 10 above the band's top edge at 100, within the title tab.
  EXPECT_EQ(shot.pixelColor(50, 90), QColor(0xF0, 0xF0, 0xF0));
}

TEST_F(DesignerTest, TheFirstFreeBandTypeSkipsWhatThePageHasOnceAndWhatASubreportTakesNot) {
  report::ActiveReport = &rep;
  // `has` lists the band types put on the page beforehand, and `first` is the type number expected
  // to be free.
  struct Case {
    const char* what;
    QList<int> has;
    bool subreport;
    int first;
  };
  const Case cases[] = {
      {"empty page: the title", {}, false, 0},
      {"title there: the summary", {0}, false, 1},
      {"once-only kinds taken: the first repeatable", {0, 1, 2, 3}, false, 4},
      {"a subreport's page: no title, summary or page bands", {}, true, 4},
  };
  // The cases share one page, so it is emptied before each of them.
  for (const Case& c : cases) {
    while (page().Count()) page().Delete(0);
    // Type numbers double as positions: types 0 to 3 land at 0, 20, 40 and 60, each 20 high, so
    // the bands do not overlap.
    for (int type : c.has) AddBand(type, 20 * type, 20);
    EXPECT_EQ(report::designer::FirstFreeBandType(&page(), c.subreport), c.first) << c.what;
  }
  EXPECT_TRUE(report::designer::BandTypeFree(&page(), MasterData, true)) << "data bands repeat";
}

TEST_F(DesignerTest, MovingAnObjectRepaintsOnlyWhereItStoodAndStands) {
  Add<TrpMemoView>(40, 40, 80, 20);
  Open();
  Click(QPoint(50, 45));
  QCoreApplication::processEvents();
  // Collects the areas of the surface's paint events. It returns false so that the surface still
  // receives each event and paints as usual.
  struct PaintSpy : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } spy;
  const QPoint from(50, 45), to(90, 85);
  QTest::mousePress(surface(), Qt::LeftButton, {}, from);
  QCoreApplication::processEvents();
  // Installed only after the press has been handled, so that the repaint caused by the press is
  // not counted.
  surface()->installEventFilter(&spy);
  for (int i = 1; i <= 4; ++i) {
    QPoint p = from + (to - from) * i / 4;
    // Built by hand so that the move carries the held left button, which makes it a drag. Four
    // steps of 10 lead from (50, 45) to (90, 85).
    QMouseEvent move(QEvent::MouseMove, p, surface()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(surface(), &move);
    // Handling the events after each step lets every move paint separately instead of being merged
    // into a single repaint.
    QCoreApplication::processEvents();
  }
  // The text's first and last places were painted, the far corner of the sheet in view was not.
  EXPECT_TRUE(spy.painted.contains(QPoint(42, 42)));
  // The memo ends at 80 to 160 across and 80 to 100 down, so this point lies within its last
  // place, as (42, 42) does within its first.
  EXPECT_TRUE(spy.painted.contains(QPoint(155, 95)));
  const QPoint far = surface()->visibleRegion().boundingRect().bottomRight() - QPoint(10, 10);
  // Makes sure the view is large enough for the check to mean something: the memo's furthest
  // corner, (160, 100), adds up to only 260.
  ASSERT_GT(far.x() + far.y(), 400);
  EXPECT_FALSE(spy.painted.contains(far));
  QTest::mouseRelease(surface(), Qt::LeftButton, {}, to);
  surface()->removeEventFilter(&spy);
  EXPECT_EQ(page().At(0)->Left, 80);
}

TEST_F(DesignerTest, ADamagedBandRecordIsKeptAsItStandsAndNeverTakenForABand) {
  // A band record the reader could not read is kept as its bytes, under the band's type number.
  AddBand(PageFooter, 300, 40);
  auto* title = AddBand(ReportTitle, 20, 40);
  title->Name = "Title";
  title->Columns = 50000000;  // and a band of a damaged template with millions of columns
  title->ColumnWidth = 2;
  QBuffer record;
  record.open(QIODevice::WriteOnly);
  // The record starts with a readable string and goes on with bytes that do not make up a band, so
  // it can only be kept whole.
  StreamWriteString(record, "Broken");
  const QByteArray bytes = record.data() + QByteArray(3, '\x7f');
  // Type number 2 is the one bands carry, so code that goes by ObjectType alone would take this
  // object for a band.
  page().Add(std::make_unique<report::TrpOpaqueView>(2, QString(), bytes));
  Add<TrpMemoView>(40, 24, 200, 20);
  Open();
  // The real bands first, the kept record among the other objects.
  ASSERT_EQ(page().Count(), 4);
  EXPECT_TRUE(dynamic_cast<TrpBandView*>(page().At(0)));
  EXPECT_TRUE(dynamic_cast<TrpBandView*>(page().At(1)));
  EXPECT_FALSE(dynamic_cast<TrpBandView*>(page().At(2)) || dynamic_cast<TrpBandView*>(page().At(3)));
  // The paste and the first undo cancel out, then all four objects are deleted and brought back.
  // The kept record has to survive being copied, pasted and restored along with the real objects.
  form->SelAllBClick();
  form->CopyBClick();
  form->PstBClick();
  form->UndoBClick();
  form->SelAllBClick();
  form->DeleteSelection();
  EXPECT_EQ(page().Count(), 0);
  form->UndoBClick();
  EXPECT_EQ(page().Count(), 4);
  // Painting has to cope with both the kept record and the band with fifty million columns.
  surface()->grab();
  // Undo may have rebuilt the objects, so the record is looked up again by its class instead of
  // through an earlier pointer or a fixed index.
  const TrpView* kept = nullptr;
  for (int i = 0; i < page().Count(); ++i)
    if (auto* o = dynamic_cast<const report::TrpOpaqueView*>(page().At(i))) kept = o;
  ASSERT_TRUE(kept);
  EXPECT_EQ(static_cast<const report::TrpOpaqueView*>(kept)->Record(), bytes);
}

TEST_F(DesignerTest, PageColumnsShowAsTheReportLaysThemOut) {
  // A damaged count of columns shows (and paints at once) as the hundred the report lays out.
  Open();
  const int across = page().PrintAreaRight() - page().PrintAreaLeft();
  // With more than 100 units to share, even a hundred columns are each at least one unit wide.
  ASSERT_GT(across, 100);
  struct Case {
    int columns, laidOut;
  };
  for (const Case c : {Case{3, 3}, Case{200, 100}, Case{INT_MAX, 100}}) {
    page().PageColumns = c.columns;
    page().PageColumnGap = 0;
    EXPECT_EQ(page().LaidOutColumns(), c.laidOut) << c.columns;
    surface()->grab();
    // Without a gap the columns share the print area evenly, rounded down: an area 700 wide gives
    // 233 for 3 columns and 7 for 100, however many more were asked for.
    EXPECT_EQ(page().PageColumnWidth, across / c.laidOut) << c.columns;
  }
}
