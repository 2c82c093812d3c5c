// Rankings, grouping statistics and the rent and fine income window over a fresh database.
#include "support/Consistency.h"
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include "queries/stats/Chart.h"
#include "platform/clock/Clock.h"
#include "queries/stats/FineIncome.h"
#include "queries/stats/AvGrouping.h"
#include "queries/stats/BookGrouping.h"
#include "queries/stats/PeriodicalGrouping.h"
#include "queries/stats/ReaderGrouping.h"
#include "queries/stats/StatsCommon.h"
#include "queries/stats/BookRanking.h"
#include "queries/stats/DepartmentRanking.h"
#include "report/PictureView.h"
#include "report/chart/ChartView.h"
#include "report/RpPage.h"
#include "report/PreparedPages.h"
#include "StatsFixture.h"
#include "support/Drive.h"
#include "support/Pictures.h"
#include "support/PreviewToPdf.h"
#include "support/ProgramFolder.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PrinterCatalogue.h"
#include "report/Printer.h"
#include "shell/report/ReportPreview.h"
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace platform::ui;
using namespace queries::stats;

TEST_F(StatsTest, BookRankingAllTimeAndByPeriodWithInclusiveBounds) {
  connection.Execute(
      "insert into [书籍资料] ([ID],[书籍名称],[借出次数]) values (1,'甲',3),(2,'乙',7),(3,'丙',1),(4,'甲',2)");
  connection.Execute(
      "insert into [书籍归还清单] ([读者索引],[书籍索引],[归还日期]) values "
      "('R1',1,'2024-05-01'),('R1',1,'2024-05-10'),('R2',2,'2024-05-10'),('R2',3,'2024-04-30'),"
      "('R2',3,'2024-05-11')");
  auto* w = Create<TfrmBookSort>();
  w->Show();
  test_support::Fill(w->Edit1, "5");
  test_support::Click(w->Button1);
  // Same title, same other columns: one group; fewer groups than N shows them all.
  EXPECT_EQ(Labels(w->Series1), (QStringList{"乙=7", "甲=5", "丙=1"}));
  EXPECT_EQ(w->ADOQuery1.RecordCount(), 3);

  struct Case {
    QDate from, to;
    QStringList bars;
  } cases[] = {
      {QDate(2024, 5, 1), QDate(2024, 5, 10), {"甲=2", "乙=1"}},
      {QDate(2024, 5, 11), QDate(2024, 5, 11), {"丙=1"}},
      {QDate(2024, 5, 12), QDate(2024, 5, 1), {}},
      {QDate(2023, 1, 1), QDate(2023, 12, 31), {}},
  };
  test_support::Click(w->RadioButton2);
  for (const Case& c : cases) {
    w->DateTimePicker1->SetDate(c.from);
    w->DateTimePicker2->SetDate(c.to);
    test_support::Click(w->Button1);
    QStringList bars = Labels(w->Series1);
    QStringList expected = c.bars;
    bars.sort();
    expected.sort();
    EXPECT_EQ(bars, expected) << c.from.toString().toStdString();
    EXPECT_EQ(w->ADOQuery1.RecordCount(), c.bars.size());
  }
  test_support::Fill(w->Edit1, "1");
  w->DateTimePicker1->SetDate(QDate(2024, 5, 1));
  w->DateTimePicker2->SetDate(QDate(2024, 5, 31));
  test_support::Click(w->Button1);
  EXPECT_EQ(w->ADOQuery1.RecordCount(), 1);
}

TEST_F(StatsTest, RankingRefusesACountThatIsNotAWholeNumber) {
  connection.Execute("insert into [书籍资料] ([书籍名称],[借出次数]) values ('甲',3)");
  auto* w = Create<TfrmBookSort>();
  w->Show();
  test_support::Click(w->Button1);
  ASSERT_EQ(w->Series1->Count(), 1);
  for (const char* typed : {"", "0", "2.5", "5 书籍名称 from [读者资料]--", "-1"}) {
    test_support::Fill(w->Edit1, QString::fromUtf8(typed));
    boxes.Expect(RequestKind::Message, "统计前的数量必须是大于0的整数！", Answer::Button(idOK));
    test_support::Click(w->Button1);
    EXPECT_EQ(w->Series1->Count(), 0) << typed;
    EXPECT_FALSE(w->ADOQuery1.Active()) << typed;
  }
}

TEST_F(StatsTest, DepartmentRankingLeavesGroupsWithoutCountersOutOfTheChart) {
  connection.Execute(
      "insert into [读者资料] ([读者编号],[读者姓名],[单位部门],[借阅次数]) values "
      "('R1','张','一班',4),('R2','李','二班',NULL),('R3','王','一班',1)");
  auto* w = Create<TfrmReaderSortDep>();
  w->Show();
  test_support::Click(w->Button1);
  EXPECT_EQ(Labels(w->Series1), (QStringList{"一班=5"}));
  EXPECT_EQ(w->ADOQuery1.RecordCount(), 2);
}

// In every grouping window, at the size it opens and at a small one, each choice and button of
// the right-hand column is in sight: no other panel lies over it.
TEST_F(StatsTest, EveryGroupingWindowShowsItsWholeColumnOfChoicesAndButtons) {
  const std::vector<TGroupingForm*> windows = {Create<Tfrmbookfenlei>(), Create<TfrmYinXiangFenlei>(),
                                                Create<TfrmQikanFenLei>(), Create<TfrmReaderFenlei>()};
  for (TGroupingForm* w : windows) {
    SCOPED_TRACE(w->Caption().toStdString());
    w->Show();
    for (const QSize client : {w->Client()->size(), QSize(640, 420)}) {
      w->SetWindowState(wsNormal);
      w->SetClientWidth(client.width());
      w->SetClientHeight(client.height());
      QApplication::processEvents();
      std::vector<QWidget*> controls = {w->Button1, w->Button2, w->BitBtn1};
      for (TRadioButton* r : w->RadioButtons) controls.push_back(r);
      for (QWidget* c : controls) {
        const QPoint centre = c->mapTo(w->Client(), c->rect().center());
        QWidget* hit = w->Client()->childAt(centre);
        EXPECT_TRUE(hit && (hit == c || c->isAncestorOf(hit)))
            << test_support::Describe(c).toStdString() << " under " << test_support::Describe(hit).toStdString()
            << " at client " << client.width() << "x" << client.height();
      }
    }
    w->Close();
  }
}

TEST_F(StatsTest, ReaderGroupingNamesTheEmptyGroupAndRetitlesTheGrid) {
  connection.Execute(
      "insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[单位部门],[押金金额],[借阅次数]) values "
      "('R1','张','男','一班',10,4),('R2','李','女',NULL,20,1),('R3','王','男','一班',5,0)");
  auto* w = Create<TfrmReaderFenlei>();
  w->Choose("单位部门");
  EXPECT_TRUE(w->RadioButtons[2]->Checked());
  QStringList counts = Labels(w->Series1), deposits = Labels(w->Series2);
  counts.sort();
  deposits.sort();
  EXPECT_EQ(counts, (QStringList{"一班=2", "无=1"}));
  EXPECT_EQ(deposits, (QStringList{"一班=15", "无=20"}));
  EXPECT_EQ(w->DBGridGx1->ColumnAt(0)->Title()->Caption(), "单位部门");
  // A click on another choice runs it again.
  w->Show();
  test_support::Click(w->RadioButtons[0]);
  EXPECT_EQ(w->DBGridGx1->ColumnAt(0)->Title()->Caption(), "读者性别");
  EXPECT_EQ(w->ADOQuery1.RecordCount(), 2);
  // Only the window's own columns reach the statement.
  w->bt("读者性别 from [管理员] --");
  EXPECT_EQ(w->DBGridGx1->ColumnAt(0)->Title()->Caption(), "读者性别");
}

TEST_F(StatsTest, IncomeFiguresAreExactAndCountTheBoundaryDays) {
  connection.Execute(
      "insert into [书籍归还清单] ([读者索引],[书籍索引],[归还日期],[罚款金额],[租金金额]) values "
      "('R1',1,'2024-05-20',1000000.01,1.5),('R1',2,'2024-05-19',1234567.89,2)");
  connection.Execute(
      "insert into [期刊归还清单] ([读者索引],[期刊索引],[归还日期],[罚款金额],[租金金额]) values "
      "('R1',1,'2024-05-20',0.1,0.2)");
  connection.Execute("insert into [丢失罚款] ([读者编号],[罚款金额],[罚款日期]) values ('R1',30,'2024-05-20')");
  auto* w = Create<TfrmFaKuan>();
  w->Show();
  EXPECT_EQ(w->Edit7->Text(), "0");
  test_support::Click(w->Button1);  // today only
  EXPECT_EQ(w->Edit1->Text(), "1000000.01");
  EXPECT_EQ(w->Edit3->Text(), "1000000.11");
  EXPECT_EQ(w->Edit6->Text(), "1.70");
  EXPECT_EQ(w->Edit8->Text(), "30.00");
  EXPECT_EQ(w->Edit7->Text(), "1000031.81");
  // The pies hold the parts only: the total is its own figure, not a slice beside them.
  EXPECT_EQ(Labels(w->BarSeries1), (QStringList{"书籍租金金额=1.5", "期刊租金金额=0.2"}));

  w->DateTimePicker1->SetDate(QDate(2024, 5, 19));
  test_support::Click(w->Button1);
  EXPECT_EQ(w->Edit1->Text(), "2234567.90");
  // A part without money draws no slice and no label over the others.
  connection.Execute("delete from [期刊归还清单]");
  test_support::Click(w->Button1);
  auto* pie = qobject_cast<QPieSeries*>(w->Chart1->chart()->series().value(0));
  ASSERT_TRUE(pie);
  ASSERT_EQ(pie->count(), 1);
  EXPECT_TRUE(pie->slices().front()->label().startsWith(QStringLiteral("书籍超期罚款")));

  w->DateTimePicker1->SetDate(QDate(2024, 6, 1));
  w->DateTimePicker2->SetDate(QDate(2024, 6, 30));
  test_support::Click(w->Button1);
  for (TEdit* e : {w->Edit1, w->Edit2, w->Edit3, w->Edit4, w->Edit5, w->Edit6, w->Edit7, w->Edit8})
    EXPECT_EQ(e->Text(), "0.00");
}

// A fine and rent owed after a withdrawal or a loss is no income until a desk takes it, and then
// it counts on the day it was taken; a return at the desk counts on its return day.
TEST_F(StatsTest, OwedChargesCountOnlyFromTheDayTheyAreTaken) {
  connection.Execute(
      "insert into [书籍归还清单] ([读者索引],[书籍索引],[归还日期],[罚款金额],[租金金额],[归还方式],[收款日期],[收款方式]) "
      "values ('R1',1,'2024-05-20',2,1,null,null,null),"      // returned at the desk
      "('R1',2,'2024-05-20',40,0,'注销',null,null),"          // owed
      "('R1',3,'2024-05-20',7,0,'丢失',null,null),"           // owed
      "('R1',4,'2024-05-10',5,0.5,'注销','2024-05-20','现金')");  // taken today
  connection.Execute(
      "insert into [期刊归还清单] ([读者索引],[期刊索引],[归还日期],[罚款金额],[租金金额],[归还方式]) values "
      "('R1',1,'2024-05-20',9,0,'注销')");
  auto* w = Create<TfrmFaKuan>();
  w->Show();
  test_support::Click(w->Button1);  // today
  EXPECT_EQ(w->Edit1->Text(), "7.00");
  EXPECT_EQ(w->Edit2->Text(), "0.00");
  EXPECT_EQ(w->Edit6->Text(), "1.50");
  EXPECT_EQ(w->Edit7->Text(), "8.50");
  w->DateTimePicker1->SetDate(QDate(2024, 5, 10));
  w->DateTimePicker2->SetDate(QDate(2024, 5, 10));
  test_support::Click(w->Button1);  // the taken one's return day: not yet taken then
  EXPECT_EQ(w->Edit7->Text(), "0.00");
  EXPECT_EQ(test_support::OwedChargesCountedAsIncome(connection), QStringList());
  // A row marked taken without how (no desk took it) is reported by the library's check.
  connection.Execute("update [书籍归还清单] set [收款日期]='2024-05-20' where [书籍索引]=2");
  EXPECT_EQ(test_support::OwedChargesCountedAsIncome(connection).size(), 1);
}

TEST_F(StatsTest, PrintsTheKeptReportWithFiguresDateAndChartObjects) {
  connection.Execute(
      "insert into [书籍归还清单] ([读者索引],[书籍索引],[归还日期],[罚款金额],[租金金额]) values "
      "('R1',1,'2024-05-20',3,4)");
  auto* w = Create<TfrmFaKuan>();
  w->Show();
  test_support::Click(w->Button1);
  QStringList texts;
  int pictures = 0;
  boxes.ExpectModal("TfrmYulan", [&](TForm&) {
    report::TrpPage* page = w->rpReport1.PreparedPages().ObjectsToPage(0);
    for (int i = 0; i < page->Count(); ++i) {
      texts << page->At(i)->Memo.join("\n").remove(QChar(1));
      if (auto* c = dynamic_cast<report::TrpChartView*>(page->At(i)); c && c->Picture.contains("<svg"))
        ++pictures;
    }
    return mrCancel;
  });
  test_support::Click(w->Button2);
  EXPECT_TRUE(texts.contains("2024-05-20"));
  EXPECT_TRUE(texts.contains("3.00"));
  EXPECT_TRUE(texts.contains("7.00"));
  // Every caption prints as itself, beside its figure.
  for (const char* caption : {"书籍租金金额：", "期刊租金金额：", "共计租金金额：", "丢失罚款金额：", "书籍超期罚款：",
                              "期刊超期罚款：", "共计超期罚款：", "共计金额：", "到", "租金罚款金额统计", "打印日期："})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(caption))) << caption;
  EXPECT_EQ(pictures, 2);
  EXPECT_EQ(w->rpReport1.Preview, nullptr);
}

TEST_F(StatsTest, RankingChartPrintsBeforeAnyRunWithTodaysDate) {
  auto* w = Create<TfrmBookSort>();
  w->Show();
  QStringList texts;
  int pictures = 0;
  boxes.ExpectModal("TfrmYulan", [&](TForm&) {
    report::TrpPage* page = w->rpReport1.PreparedPages().ObjectsToPage(0);
    for (int i = 0; i < page->Count(); ++i) {
      texts << page->At(i)->Memo.join("\n").remove(QChar(1));
      if (auto* c = dynamic_cast<report::TrpChartView*>(page->At(i)); c && c->Picture.contains("<svg"))
        ++pictures;
    }
    return mrCancel;
  });
  test_support::Click(w->BitBtn2);
  EXPECT_TRUE(texts.contains("书籍借阅排行榜"));
  EXPECT_TRUE(texts.contains("2024-05-20"));
  EXPECT_EQ(pictures, 1);
}

// The ranking's chart printed: twenty bars, every one of them in ink that shows on the paper
// (the screen's white and light grey bars included).
TEST_F(StatsTest, EveryBarOfThePrintedRankingShowsOnThePaper) {
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::ResetEnginePrinter();
  for (int i = 1; i <= 20; ++i)
    connection.Execute("insert into [书籍资料] ([书籍名称],[借出次数]) values (?,5)", {QStringLiteral("书%1").arg(i, 2, 10, QChar('0'))});
  auto* w = Create<TfrmBookSort>();
  w->Show();
  test_support::Fill(w->Edit1, "20");
  test_support::Click(w->Button1);
  ASSERT_EQ(w->Series1->Count(), 20);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("ranking.pdf"));
  testing_support::ExpectPreviewPrintsToPdf(boxes, pdf);
  test_support::Click(w->BitBtn2);  // 打印图形
  test_support::KeepFile(pdf);
  QProcess draw;
  draw.start(QStringLiteral("pdftoppm"), {"-r", "100", "-gray", "-png", "-singlefile", "-f", "1", "-l", "1", pdf,
                                          dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(draw.waitForFinished(60000));
  const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_FALSE(page.isNull());
  test_support::KeepPicture(page, QStringLiteral("ranking-print"));
  // Ink is at least a quarter darker than the paper; a bar is a run of it some pixels wide.
  constexpr int kInk = 195, kBarWidth = 5;
  auto runs = [&](int y) {
    std::vector<std::pair<int, int>> out;
    const uchar* line = page.constScanLine(y);
    for (int x = 0; x < page.width();) {
      int end = x;
      while (end < page.width() && line[end] <= kInk) ++end;
      if (end - x >= kBarWidth) out.emplace_back(x, end);
      x = end + 1;
    }
    return out;
  };
  // A row through the bars: the one with most of them, moved down to the middle of the first bar
  // (clear of the bars' top edges). The first bar (red) and the last (blue) are dark whatever else
  // is; the other eighteen stand evenly between them.
  int row = 0;
  for (int y = 0; y < page.height(); ++y)
    if (runs(y).size() > runs(row).size()) row = y;
  ASSERT_FALSE(runs(row).empty());
  const int column = (runs(row).front().first + runs(row).front().second) / 2;
  int bottom = row;
  while (bottom + 1 < page.height() && page.constScanLine(bottom + 1)[column] <= kInk) ++bottom;
  row = (row + bottom) / 2;
  const auto seen = runs(row);
  ASSERT_GE(seen.size(), 2u);
  const double first = (seen.front().first + seen.front().second) / 2.0;
  const double last = (seen.back().first + seen.back().second) / 2.0;
  const int half = (seen.front().second - seen.front().first) / 2;
  const uchar* line = page.constScanLine(row);
  for (int i = 0; i < 20; ++i) {
    const int centre = qRound(first + (last - first) * i / 19);
    int ink = 0;
    for (int x = centre - half; x <= centre + half; ++x) ink += line[x] <= kInk;
    EXPECT_GE(ink, 2) << "bar " << i + 1 << " does not show on the paper";
  }
  platform::print::SetCatalogue(nullptr);
  report::ResetEnginePrinter();
}

// A printed ranking of twenty books names every bar with its title, however narrow the bars.
TEST_F(StatsTest, EveryBarOfThePrintedRankingIsNamed) {
  QStringList titles;
  for (int i = 1; i <= 20; ++i) {
    titles << QStringLiteral("骆驼祥子第%1部").arg(i);
    connection.Execute("insert into [书籍资料] ([书籍名称],[借出次数]) values (?,?)", {titles.last(), 40 - i});
  }
  auto* w = Create<TfrmBookSort>();
  w->Show();
  test_support::Fill(w->Edit1, "20");
  test_support::Click(w->Button1);
  ASSERT_EQ(w->Series1->Count(), 20);
  QString picture;
  boxes.ExpectModal("TfrmYulan", [&](TForm&) {
    report::TrpPage* page = w->rpReport1.PreparedPages().ObjectsToPage(0);
    for (int i = 0; i < page->Count(); ++i)
      if (auto* c = dynamic_cast<report::TrpChartView*>(page->At(i))) picture = c->Picture;
    return mrCancel;
  });
  test_support::Click(w->BitBtn2);  // 打印图形
  ASSERT_TRUE(picture.contains("<svg"));
  // The picture's texts in order (a name may be written in runs, one per font it needs).
  const QString texts = picture.remove(QRegularExpression(QStringLiteral("<[^>]*>|\\s")));
  for (const QString& title : titles) EXPECT_TRUE(texts.contains(title)) << title.toStdString();
}

// A bar of its own colour carries its value inside it, written in a colour that reads on that
// bar, whichever of the sequence it is (white and yellow bars included).
TEST(ChartMarksTest, EachBarsValueReadsOnItsColour) {
  TChart chart(nullptr);
  TChartSeries* s = chart.AddSeries(SeriesKind::Bar, "s");
  s->ColorEachPoint = true;
  for (int i = 0; i < 16; ++i) s->Add(i + 1, QString::number(i));
  chart.Refresh();
  ASSERT_EQ(chart.chart()->series().size(), 1);
  auto* bars = qobject_cast<QAbstractBarSeries*>(chart.chart()->series().front());
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 16);
  for (QBarSet* set : bars->barSets())
    EXPECT_GE(std::abs(qGray(set->labelColor().rgb()) - qGray(set->color().rgb())), 100)
        << set->label().toStdString() << " on " << set->color().name().toStdString();
}

// The value axis never shows the same mark twice: small counts, an empty chart and amounts.
TEST(ChartAxisTest, TickLabelsAreDistinct) {
  const std::vector<std::vector<double>> cases = {{}, {0}, {1}, {3}, {7, 2}, {1.5, 0.2}, {0.04}, {1234.5}};
  for (const auto& values : cases) {
    TChart chart(nullptr);
    TChartSeries* s = chart.AddSeries(SeriesKind::Bar, "s");
    for (double v : values) s->Add(v, QString::number(v));
    chart.Refresh();
    auto axes = chart.chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    auto* y = qobject_cast<QValueAxis*>(axes[0]);
    ASSERT_NE(y, nullptr);
    QStringList labels;
    const double step = (y->max() - y->min()) / (y->tickCount() - 1);
    for (int i = 0; i < y->tickCount(); ++i)
      labels << QString::asprintf(y->labelFormat().toLatin1().constData(), y->min() + i * step);
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(' ').toStdString();
    for (double v : values) EXPECT_GE(y->max(), v);
  }
}
