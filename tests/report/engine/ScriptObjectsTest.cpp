// What scripts and expressions reach during a build: page scripts, page and object properties,
// object methods, and the print area.
#include "EngineFixture.h"
#include <QFontMetricsF>
#include "report/MemoView.h"
#include "report/OpaqueView.h"
#include "report/Stream.h"
#include "platform/print/RecordingSink.h"

using namespace report;

TEST_F(EngineTest, EachPageRunsItsOwnScript) {
  TemplateBuilder b(rep);
  for (int n : {1, 2}) {
    TrpPage& page = b.AddPage();
    page.Script = QStringList{QString("X := %1").arg(n)};
    b.AddBand(page, ReportTitle, 20, 40);
    b.AddMemo(page, QRect(40, 25, 300, 24), {"X=[X]"});
  }
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  ASSERT_EQ(rep.PreparedPages().Count(), 2);
  EXPECT_EQ(PageTexts(0), QStringList{"X=1"});
  EXPECT_EQ(PageTexts(1), QStringList{"X=2"});
}

TEST_F(EngineTest, PagePropertiesObjectMethodsAndThePrintArea) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, ReportTitle, 20, 200).Script =
      QStringList{"begin", "  Memo3.Hide;", "  Memo4.Lines.Add('加的');", "  Memo5.Visible := False;", "  Memo5.Show",
                  "end"};
  b.AddMemo(page, QRect(40, 25, 300, 24), {"[Page1.Width]"});                   // Memo1
  b.AddMemo(page, QRect(40, 50, 300, 24), {"[PAGEHEIGHT] [PAGEWIDTH]"});         // Memo2
  b.AddMemo(page, QRect(40, 75, 300, 24), {"藏起来"});                             // Memo3
  b.AddMemo(page, QRect(40, 100, 300, 48), {"原有"}).Flags |= mfStretched;       // Memo4
  b.AddMemo(page, QRect(40, 150, 300, 24), {"又显示"});                            // Memo5
  // Taken before the build, which reads the template again and so replaces `page`.
  const QString width = page.GetProperty("Width").toString();
  const QString area = QString("%1 %2").arg(page.PrintAreaBottom()).arg(page.PrintAreaRight());
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  QStringList texts = PageTexts(0);
  EXPECT_EQ(texts.value(0), width);
  EXPECT_EQ(texts.value(1), area);
  EXPECT_FALSE(texts.contains("藏起来"));
  EXPECT_TRUE(texts.contains("原有\n加的"));
  EXPECT_TRUE(texts.contains("又显示"));
  // The template itself is unchanged after the build.
  EXPECT_TRUE(rep.ObjectByName("Memo3")->Visible);
  EXPECT_EQ(rep.ObjectByName("Memo4")->Memo, QStringList{"原有"});
}

TEST_F(EngineTest, AnObjectOfAnUnknownClassIsSkippedAndTheOthersPrint) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, ReportTitle, 20, 100);
  b.AddMemo(page, QRect(40, 25, 300, 24), {"前"});
  auto chart = std::make_unique<TrpOpaqueView>(10, "TrpChartViewOfAnotherBuild", QByteArray(40, 'x'));
  chart->SetGeometry(40, 50, 100, 20);
  page.Add(std::move(chart));
  b.AddMemo(page, QRect(40, 75, 300, 24), {"后"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_EQ(PageTexts(0), (QStringList{"前", "后"}));
}

TEST_F(EngineTest, AReversedPageRangePrintsNothing) {
  AddBooks(5);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 40, 30, "rpDBDataSet1").Flags |= bfFormNewPage;
  b.AddMemo(page, QRect(40, 42, 300, 24), {"[书籍名称]"});
  ASSERT_TRUE(engine::BuildReport(rep));
  platform::print::RecordingSink sink;
  EXPECT_FALSE(engine::PrintPrepared(rep, sink, "5-3", 1, 0, true));
  EXPECT_TRUE(sink.Jobs().empty());
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(EngineTest, DialogPagesAnswerFromTheirScriptOrTheWindow) {
  int shown = 0;
  int answer = 2;
  engine::SetDialogPageHook([&](TrpPage&) {
    ++shown;
    return answer;
  });
  TemplateBuilder b(rep);
  TrpPage& dialog = b.AddPage();
  dialog.PageType = 1;
  b.AddMemo(dialog, QRect(10, 10, 100, 20), {"输入"});  // a page with something to show
  TrpPage& page = b.AddPage();
  b.AddBand(page, ReportTitle, 20, 40);
  b.AddMemo(page, QRect(40, 25, 300, 24), {"标题"});

  dialog.Script = QStringList{"MODALRESULT := mrOk"};
  EXPECT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(rep.PreparedPages().Count(), 1);

  rep.Pages().PageAt(0)->Script.clear();  // the build read the template back: new page objects
  EXPECT_FALSE(engine::BuildReport(rep));  // the window answers Cancel
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(rep.PreparedPages().Count(), 0);

  answer = 1;
  rep.TwoPassBuild = true;
  EXPECT_TRUE(engine::BuildReport(rep));
  EXPECT_EQ(shown, 2);  // once per build, not per pass
  EXPECT_TRUE(errors.isEmpty());
  engine::SetDialogPageHook(nullptr);
}

TEST_F(EngineTest, CalcWidthAnswersTheWidthTheExpandedTextNeeds) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  page.Script = QStringList{"Name := '图书馆'"};
  b.AddBand(page, ReportTitle, 20, 200);
  TrpMemoView& shortText = b.AddMemo(page, QRect(40, 25, 300, 24), {"[Name]"});
  shortText.Script = QStringList{"A := CALCWIDTH"};
  TrpMemoView& longText = b.AddMemo(page, QRect(40, 50, 300, 24), {"[Name][Name][Name]"});
  longText.Script = QStringList{"B := CALCWIDTH"};
  b.AddMemo(page, QRect(40, 75, 300, 24), {"[A] [B]"}).Script = QStringList{"C := CALCWIDTH"};
  b.AddMemo(page, QRect(40, 100, 300, 24), {"[C]"});
  // Taken before the build, which reads the template again and so replaces the memo.
  QFont f(shortText.Font.name);
  f.setPixelSize(shortText.FontPixelHeight());
  f.setHintingPreference(QFont::PreferNoHinting);
  const int gap = shortText.GapX;
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  QStringList texts = PageTexts(0);
  ASSERT_EQ(texts.size(), 4);
  int a = texts[2].section(' ', 0, 0).toInt(), c = texts[3].toInt();
  int bw = texts[2].section(' ', 1, 1).toInt();
  double text = QFontMetricsF(f).horizontalAdvance("图书馆");
  EXPECT_NEAR(a, text + 2 * gap + 2, 2);
  EXPECT_NEAR(bw, 3 * text + 2 * gap + 2, 3);
  EXPECT_GT(c, 0);  // its own text, with the values set before it
}

TEST_F(EngineTest, AManualBuildPrintsOnlyTheBandsItsHandlerShows) {
  AddBooks(3);
  TrpPage& page = ListTemplate();
  TemplateBuilder b(rep);
  b.AddBand(page, ReportTitle, 200, 30).Name = "标题带";
  b.AddMemo(page, QRect(40, 202, 200, 24), {"标题"});
  rep.OnManualBuild = [&](TrpPage& built) {
    EXPECT_EQ(&built, &page);
    EXPECT_TRUE(engine::ShowBand("标题带"));
    EXPECT_TRUE(engine::ShowBand("标题带"));
    EXPECT_FALSE(engine::ShowBand("没有的带"));
  };
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  ASSERT_EQ(rep.PreparedPages().Count(), 1);
  // The page header still starts the page; no data rows, no footer at the end.
  EXPECT_EQ(PageTexts(0), (QStringList{"图书清单", "标题", "标题"}));
}

// An object's script that shows a band prints the band's objects while the object itself is
// being printed: they go on the page before it, and every record reads back whole, on each row
// and after the rows, whatever lengths the records have.
TEST_F(EngineTest, ABandShownFromAnObjectsScriptPrintsBeforeTheObject) {
  AddBooks(3);
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 80, 40, "rpDBDataSet1");
  b.AddMemo(page, QRect(40, 85, 300, 24), {"[书籍名称]"}).Script = QStringList{"SHOWBAND(NoteBand)"};
  b.AddBand(page, ReportSummary, 200, 30).Name = "NoteBand";
  b.AddMemo(page, QRect(40, 202, 300, 24), {"一段比书名长得多的注释文字"});
  b.AddMemo(page, QRect(40, 226, 300, 24), {"注"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  ASSERT_EQ(rep.PreparedPages().Count(), 1);
  QStringList expected;
  for (const char* book : {"书01", "书02", "书03"}) expected << "一段比书名长得多的注释文字" << "注" << book;
  expected << "一段比书名长得多的注释文字" << "注";  // the summary band at the end of the report
  EXPECT_EQ(PageTexts(0), expected);
}

TEST_F(EngineTest, AnObjectsScriptSetsItsFontThroughDottedNames) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, ReportTitle, 20, 100);
  b.AddMemo(page, QRect(40, 25, 300, 24), {"大"}).Script = QStringList{"Font.Size := 20"};
  b.AddMemo(page, QRect(40, 50, 300, 24), {"粗"}).Script = QStringList{"Memo2.Font.Style := fsBold + fsItalic"};
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  TrpPage* printed = rep.PreparedPages().ObjectsToPage(0);
  ASSERT_EQ(printed->Count(), 2);
  auto* big = dynamic_cast<TrpMemoView*>(printed->At(0));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->Font.size, 20);
  EXPECT_EQ(dynamic_cast<TrpMemoView*>(printed->At(1))->Font.style, fsBold | fsItalic);
  EXPECT_EQ(rep.ObjectByName("Memo1")->GetProperty("Font.Size").toInt(), 10);  // the template keeps its own
}
