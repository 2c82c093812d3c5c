// The chart report object: memo data, top grouping, value collection while a report runs, the
// picture a filled chart leaves in the prepared page, and its stream record.
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "../engine/EngineFixture.h"
#include "report/EngineState.h"
#include "report/chart/ChartView.h"

using namespace report;

namespace {

// Checks a chart from its text lines to the printed page. A view's settings and lines go through
// ChartFromLines into a TrpChart, which is then judged in two ways: InspectChart reports marks,
// point colours and legend as data, and PaintChart draws into an image whose pixels are counted.
// The stream test writes two records one after the other and reads them back in the same order.
// The engine tests build a whole report and look for the chart on the prepared page, where it
// arrives either as a picture made from copied series or as memo lines collected from printed
// values.
struct Points {
  QStringList labels;
  QList<double> values;
};

// Splits a series into two parallel lists, so labels and values can each be compared with a
// literal in a single check.
Points PointsOf(const TrpChartSeries& s) {
  Points p;
  for (const auto& pt : s.points) {
    p.labels << pt.label;
    p.values << pt.value;
  }
  return p;
}

// Pixels of the image inside r that are neither white nor near-white.
int Inked(const QImage& image, const QRect& r) {
  // Both loops include the right and bottom edges, so a 100 x 260 rectangle tests 26000 pixels.
  // The rectangle must lie inside the image, as pixel() needs valid coordinates.
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 200) ++n;
  return n;
}

}  // namespace

TEST(ChartData, MemoLinesMakeTheSeries) {
  struct Case {
    // One entry per memo line: the labels first, then the values, with items parted by semicolons.
    QStringList memo;
    // 0 keeps all points in their given order. With 2, the values 5;1;9;3 come out largest first
    // as 9 and 5.
    int topCount;
    // Names the point that sums what the top count left out, here 1 + 3 = 4. When it is empty
    // those points are dropped and no extra point appears.
    QString others;
    // The expected result of ChartFromLines. It is false when labels and values differ in number
    // or the value line is absent; a trailing semicolon adds no item, and an unreadable value such
    // as x counts as 0 without failing.
    bool draws;
    QStringList labels;
    QList<double> values;
  } cases[] = {
      {{"a;b;c", "1;2;3"}, 0, "", true, {"a", "b", "c"}, {1, 2, 3}},
      {{"a;b;c;", "1;2;3;"}, 0, "", true, {"a", "b", "c"}, {1, 2, 3}},
      {{"a;b", "1;2;3"}, 0, "", false, {}, {}},
      {{"a;b;c"}, 0, "", false, {}, {}},
      {{"a;b;c;d", "5;1;9;3"}, 2, "others", true, {"c", "a", "others"}, {9, 5, 4}},
      {{"a;b;c;d", "5;1;9;3"}, 2, "", true, {"c", "a"}, {9, 5}},
      {{"a;b", "x;2"}, 0, "", true, {"a", "b"}, {0, 2}},
  };
  for (const Case& c : cases) {
    TrpChartView view;
    view.TopCount = c.topCount;
    view.OthersLabel = c.others;
    TrpChart chart;
    ASSERT_EQ(view.ChartFromLines(c.memo, &chart), c.draws) << c.memo.join("|").toStdString();
    // A refused memo promises nothing about the chart's contents, so the series is checked just
    // for the cases that draw.
    if (!c.draws) continue;
    ASSERT_EQ(chart.series.size(), 1u);
    Points p = PointsOf(chart.series[0]);
    EXPECT_EQ(p.labels, c.labels) << c.memo.join("|").toStdString();
    EXPECT_EQ(p.values, c.values) << c.memo.join("|").toStdString();
  }
}

TEST(ChartData, SeveralSeriesTakeOneLineEach) {
  TrpChartView view;
  // With SingleSeries off the first line holds series titles instead of point labels, and each
  // title takes the value line at its own position: 4;5;6 belongs to the second title.
  view.SingleSeries = false;
  TrpChart chart;
  ASSERT_TRUE(view.ChartFromLines({"借出;归还", "1;2;3", "4;5;6"}, &chart));
  ASSERT_EQ(chart.series.size(), 2u);
  EXPECT_EQ(chart.series[1].title, "归还");
  EXPECT_EQ(PointsOf(chart.series[1]).values, (QList<double>{4, 5, 6}));
  // Two titles need exactly three lines.
  EXPECT_FALSE(view.ChartFromLines({"借出;归还", "1;2;3"}, &chart));
}

TEST(ChartData, ItemsReadAsNumbersInTheLocale) {
  const QLocale en(QLocale::English, QLocale::UnitedStates);
  // Blanks, the currency sign and the trailing unit are ignored, and the comma is read as a
  // thousands separator.
  EXPECT_DOUBLE_EQ(ChartItemToFloat(QString::fromUtf8(" ¥1,234.50元 "), en), 1234.5);
  EXPECT_DOUBLE_EQ(ChartItemToFloat("-12", en), -12);
  EXPECT_DOUBLE_EQ(ChartItemToFloat("none", en), 0);
  const QLocale de(QLocale::German, QLocale::Germany);
  // The German locale swaps the two separators: the point groups thousands and the comma starts
  // the decimals, giving the same 1234.5.
  EXPECT_DOUBLE_EQ(ChartItemToFloat("1.234,5 EUR", de), 1234.5);
}

TEST(ChartLook, LegendNamesThePointsAndMarksFollowTheStyleInEveryKind) {
  // Marks per style for the points a 1, b 3 (total 4).
  const struct {
    int style;
    // The percent styles show a point's share of the series total: 1 / 4 is 25% and 3 / 4 is 75%.
    QStringList marks;
  } styles[] = {{msValue, {"1", "3"}},
                {msPercent, {"25%", "75%"}},
                {msLabel, {"a", "b"}},
                {msLabelPercent, {"a 25%", "b 75%"}},
                {msLabelValue, {"a 1", "b 3"}}};
  for (int kind : {skLine, skArea, skPoint, skBar, skHorizBar, skPie}) {
    for (const auto& st : styles) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " style " << st.style);
      TrpChartView view;
      view.SeriesKind = kind;
      view.MarkStyle = st.style;
      TrpChart chart;
      ASSERT_TRUE(view.ChartFromLines({"a;b", "1;3"}, &chart));
      const TrpChartLook look = InspectChart(chart, QSizeF(400, 300));
      // Marks and point colours are grouped by series, so index 0 below is the single series and
      // the second index is the point.
      ASSERT_EQ(look.marks.size(), 1u);
      EXPECT_EQ(look.marks[0], st.marks);
      // A colour per point (PointColors is on by default): the chart's sequence.
      ASSERT_EQ(look.pointColors[0].size(), 2u);
      EXPECT_EQ(look.pointColors[0][0], ChartSequenceColor(0));
      EXPECT_EQ(look.pointColors[0][1], ChartSequenceColor(1));
      // The legend of one series lists its points' labels, whatever its marks show.
      EXPECT_EQ(look.legend, (QStringList{"a", "b"}));
    }
  }
}

TEST(ChartLook, WithoutPointColoursALineKeepsOneColourAndHiddenMarksShowNothing) {
  TrpChartView view;
  view.SeriesKind = skLine;
  view.PointColors = false;
  view.MarksVisible = false;
  TrpChart chart;
  ASSERT_TRUE(view.ChartFromLines({"a;b;c", "1;2;3"}, &chart));
  const TrpChartLook look = InspectChart(chart, QSizeF(400, 300));
  ASSERT_EQ(look.pointColors[0].size(), 3u);
  EXPECT_EQ(look.pointColors[0][0], look.pointColors[0][2]);
  // Hidden marks leave an empty list for the series rather than no entry, so marks[0] can still be
  // indexed.
  EXPECT_TRUE(look.marks[0].isEmpty());
}

TEST(ChartLook, SeveralSeriesAreNamedInTheLegendByTheirTitles) {
  TrpChartView view;
  view.SeriesKind = skLine;
  view.SingleSeries = false;
  TrpChart chart;
  ASSERT_TRUE(view.ChartFromLines({"甲;乙", "1;2;3", "3;2;1"}, &chart));
  EXPECT_EQ(InspectChart(chart, QSizeF(400, 300)).legend, (QStringList{"甲", "乙"}));
}

namespace {
QImage Painted(const TrpChart& chart) {
  QImage image(400, 300, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so without this fill the pixel counts would be
  // meaningless.
  image.fill(Qt::white);
  QPainter p(&image);
  PaintChart(chart, p, QRectF(0, 0, 400, 300), QSizeF(400, 300));
  return image;
}
}  // namespace

TEST(ChartLook, Use3DGivesEveryKindADepthAndOffDrawsItFlat) {
  for (int kind : {skLine, skArea, skPoint, skBar, skHorizBar, skPie}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    TrpChartView view;
    view.SeriesKind = kind;
    // Marks and legend are turned off because the smoothed edges of their text could give grays
    // that would be counted as depth.
    view.MarksVisible = false;
    view.LegendVisible = false;
    TrpChart chart;
    ASSERT_TRUE(view.ChartFromLines({"a;b;c", "1;3;2"}, &chart));
    // The depth is drawn in grays no series colour uses.
    auto sides = [](const QImage& image) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor c(image.pixel(x, y));
          // Adds 1 for a pixel with equal channels between 0x30 and 0x78, that is 48 to 120. White
          // ground at 255 and pure black at 0 both fall outside.
          n += c.red() == c.green() && c.green() == c.blue() && c.red() >= 0x30 && c.red() <= 0x78;
        }
      return n;
    };
    EXPECT_GT(sides(Painted(chart)), 50) << "3D";
    view.Use3D = false;
    // Painted sees the chart and not the view, so the chart has to be made again for the changed
    // Use3D to take effect.
    ASSERT_TRUE(view.ChartFromLines({"a;b;c", "1;3;2"}, &chart));
    EXPECT_EQ(sides(Painted(chart)), 0) << "flat";
  }
}

TEST(ChartLook, In3DTheBarsMarksStandClearOfTheDepth) {
  for (int kind : {skHorizBar, skBar}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    TrpChartView view;
    view.SeriesKind = kind;
    view.LegendVisible = false;
    view.MarkStyle = msValue;
    TrpChart chart;
    ASSERT_TRUE(view.ChartFromLines({"a;b;c", "100;300;200"}, &chart));
    // Without depth there would be no gray for a mark to cover, and the onDepth check would pass
    // without proving anything.
    ASSERT_TRUE(chart.view3D);
    const QImage marked = Painted(chart);
    // Changing the flag on the finished chart keeps its data and other settings the same, so the
    // two pictures can be compared pixel by pixel.
    chart.series[0].marksVisible = false;
    const QImage plain = Painted(chart);
    // The marks are what differs; none of it is drawn over the depth's gray.
    int marks = 0, onDepth = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x) {
        if (marked.pixel(x, y) == plain.pixel(x, y)) continue;
        ++marks;
        // The colour is taken from the picture without marks, as this shows what a mark covers;
        // the marked picture would give the mark's own colour.
        const QColor under(plain.pixel(x, y));
        onDepth += under.red() == under.green() && under.green() == under.blue() && under.red() >= 0x30 && under.red() <= 0x78;
      }
    // Guards the next check: if no marks were drawn, onDepth would be 0 as well.
    EXPECT_GT(marks, 30);
    EXPECT_EQ(onDepth, 0);
  }
}

TEST(ChartLook, APieOfZerosDrawsNoMark) {
  TrpChartView view;
  view.SeriesKind = skPie;
  view.LegendVisible = false;
  view.Use3D = false;
  TrpChart chart;
  // The values total 0, so no point has a share of the circle. The memo is still accepted, and the
  // result is an empty picture rather than a failure.
  ASSERT_TRUE(view.ChartFromLines({"a;b", "0;0"}, &chart));
  EXPECT_TRUE(InspectChart(chart, QSizeF(400, 300)).marks[0].isEmpty());
  const QImage image = Painted(chart);
  EXPECT_EQ(Inked(image, image.rect()), 0) << "nothing but the ground";
}

TEST(ChartLook, PointColoursAndMarksReachThePaper) {
  // An area of three points coloured red, green, yellow: each point's colour shows where it
  // is drawn.
  TrpChartView view;
  view.SeriesKind = skArea;
  view.MarkStyle = msLabel;
  TrpChart chart;
  ASSERT_TRUE(view.ChartFromLines({"a;b;c", "1;3;2"}, &chart));
  // The legend could show the point colours too, and finding them there would say nothing about
  // the area itself.
  chart.legendVisible = false;
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter lives in its own block so that it is destroyed, and painting finished, before
    // the pixels are read.
    QPainter p(&image);
    PaintChart(chart, p, QRectF(0, 0, 400, 300), QSizeF(400, 300));
  }
  auto has = [&](QColor c) {
    // The match is exact and one pixel is enough, so pixels blended at an edge do not count.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, y)) == c) return true;
    return false;
  };
  // The area itself is filled in the first colour; the others come from the points alone.
  EXPECT_TRUE(has(ChartSequenceColor(1)));
  EXPECT_TRUE(has(ChartSequenceColor(2)));
}

TEST(ChartStream, DataAndPictureRecordsRoundTrip) {
  TrpChartView data;
  data.Name = "Chart1";
  data.Memo = QStringList{"a;b", "1;2"};
  data.SeriesKind = skPie;
  data.TopCount = 7;
  data.MarkStyle = msLabelPercent;
  data.LabelObjectName = "Memo1";
  data.OthersLabel = "其他";
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  data.SaveToStream(buffer);
  // Marks where the first record ends, so that loading it can be shown to consume exactly its own
  // bytes. Reading too few or too many would spoil the record that follows.
  const qint64 dataEnd = buffer.pos();

  TrpChartView filled;
  filled.SetGeometry(0, 0, 200, 120);
  TrpChart chart;
  chart.series.push_back({});
  chart.series[0].Add(3, "甲");
  // Puts the series into the view directly, with no memo lines, so the second record has a picture
  // and an empty Memo to carry.
  CopyChartSeries(filled, chart);
  filled.SaveToStream(buffer);

  buffer.seek(0);
  TrpChartView back;
  back.LoadFromStream(buffer);
  EXPECT_EQ(buffer.pos(), dataEnd);
  EXPECT_EQ(back.Memo, data.Memo);
  EXPECT_EQ(back.SeriesKind, skPie);
  EXPECT_EQ(back.TopCount, 7);
  EXPECT_EQ(back.MarkStyle, msLabelPercent);
  EXPECT_EQ(back.LabelObjectName, "Memo1");
  EXPECT_EQ(back.OthersLabel, "其他");
  EXPECT_TRUE(back.Flags & 0x8000);

  TrpChartView picture;
  picture.LoadFromStream(buffer);
  EXPECT_TRUE(picture.Picture.startsWith("<?xml")) << picture.Picture.left(40).toStdString();
  EXPECT_TRUE(picture.Memo.isEmpty());
  // Both records together account for the whole buffer, with nothing left unread.
  EXPECT_EQ(buffer.pos(), buffer.size());
}

class ChartBuild : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterChartView();  // prepared pages create the object by class name
  }
};

TEST_F(ChartBuild, ChartFilledBeforePrintIsDrawnFromThePreparedPage) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, ReportTitle, 0, 400);
  TrpChartView& view = b.Add<TrpChartView>(page, QRect(40, 40, 500, 300));
  // The handler below finds the chart by this name; under another name the series would not be
  // copied and the page would hold no picture.
  EXPECT_EQ(view.Name, "Chart1");
  TrpChart chart;
  chart.legendVisible = false;
  chart.series.push_back({});
  // Gives bars of 10, 20, 30 and 40 in black, whose gray value of 0 is well under the limit of 200
  // used by Inked.
  for (int i = 1; i <= 4; ++i) chart.series[0].Add(i * 10, QString("类%1").arg(i), Qt::black);
  rep.OnBeforePrint = [&](QStringList&, TrpView& v) {
    if (v.Name == "Chart1") CopyChartSeries(v, chart);
  };
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  TrpPage* prepared = rep.PreparedPages().ObjectsToPage(0);
  TrpChartView* printed = nullptr;
  // The prepared page may hold other objects as well, so the chart is picked out by its type.
  for (int i = 0; i < prepared->Count(); ++i)
    if (auto* c = dynamic_cast<TrpChartView*>(prepared->At(i))) printed = c;
  ASSERT_NE(printed, nullptr);
  EXPECT_TRUE(printed->Chart.series.empty());  // the page holds the picture, not the series
  ASSERT_FALSE(printed->Picture.isEmpty());

  // The page drawn at 1:1 shows black bars in the chart's place, nothing outside it.
  const TrpPageGeometry& g = rep.PreparedPages().PageAt(0).Geometry;
  // The image takes the page's design size, so one design unit is one pixel and the view's
  // coordinates can be used for the rectangles below.
  QImage image(g.DesignPageWidth, g.DesignPageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  rep.PreparedPages().PageAt(0).PageVisible = true;
  {
    QPainter p(&image);
    rep.PreparedPages().DrawPage(0, p, QRect(0, 0, image.width(), image.height()));
  }
  // The chart spans 40 to 540 across and 40 to 340 down. This rectangle lies 20 pixels inside it,
  // while the next one starts at x 600, clear of its right edge.
  EXPECT_GT(Inked(image, QRect(60, 60, 460, 260)), 2000);
  EXPECT_EQ(Inked(image, QRect(600, 60, 100, 260)), 0);
}

TEST_F(ChartBuild, DataModeCollectsPrintedValuesAndStartsAfreshAfterPrinting) {
  AddBooks(4);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 20, 30, "rpDBDataSet1");
  b.AddMemo(page, QRect(20, 22, 200, 24), {"[书籍名称]"}).Name = "LabelMemo";
  b.AddMemo(page, QRect(240, 22, 100, 24), {"[ID]"}).Name = "ValueMemo";
  b.AddBand(page, ReportSummary, 100, 300);
  TrpChartView& total = b.Add<TrpChartView>(page, QRect(20, 110, 400, 250));
  total.LabelObjectName = "labelmemo";  // names compare without regard to case
  total.ValueObjectName = "ValueMemo";
  total.SeriesKind = skBar;
  // A chart in the data band itself prints each row's values only.
  TrpChartView& perRow = b.Add<TrpChartView>(page, QRect(360, 22, 40, 20));
  perRow.LabelObjectName = "LabelMemo";
  perRow.ValueObjectName = "ValueMemo";
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  TrpPage* prepared = rep.PreparedPages().ObjectsToPage(0);
  QList<QStringList> charts;
  for (int i = 0; i < prepared->Count(); ++i)
    if (auto* c = dynamic_cast<TrpChartView*>(prepared->At(i))) charts << c->Memo;
  // Four data rows print one chart each and the summary prints one more. The summary comes last on
  // the page, so its chart is at index 4.
  ASSERT_EQ(charts.size(), 5);
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(charts[row], (QStringList{QString("书0%1;").arg(row + 1), QString("%1;").arg(row + 1)}));
  // Each collected value ends in a semicolon. The row charts hold just their own row, such as 2;
  // for the second, because collecting starts again after each print, while the summary chart
  // prints once and keeps all four.
  EXPECT_EQ(charts[4], (QStringList{"书01;书02;书03;书04;", "1;2;3;4;"}));
  TrpChart chart;
  TrpChartView reader;
  EXPECT_TRUE(reader.ChartFromLines(charts[4], &chart));
  // The collected lines can be read back as they are: the final semicolon does not make a fifth
  // point.
  EXPECT_EQ(chart.series[0].points.size(), 4u);
}
