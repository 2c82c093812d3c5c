// Cross bands: columns per record of a column data set beside each row.
#include "EngineFixture.h"

using namespace report;

namespace {

TrpBandView& CrossBand(TemplateBuilder& b, TrpPage& page, int type, int left, int width, const QString& source = {}) {
  TrpBandView& band = b.AddBand(page, type, 0, 0, source);
  band.SetGeometry(left, 0, width, page.Geometry.DesignPageHeight);
  return band;
}

}  // namespace

TEST_F(EngineTest, CrossBandPrintsItsColumnsInEveryRowAndContinuesOnAFurtherPage) {
  for (int columns : {3, 12}) {
    rep.Clear();
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    b.AddBand(page, PageHeader, 20, 30).Flags |= bfOnFirstPage;
    b.AddMemo(page, QRect(300, 22, 100, 20), {"页眉"});
    b.AddBand(page, MasterData, 100, 30, "2");
    CrossBand(b, page, CrossHeader, 40, 100).Flags |= bfRepeatHeader;
    b.AddMemo(page, QRect(42, 102, 90, 20), {"行[LINE#]"});
    CrossBand(b, page, CrossData, 150, 80, QString::number(columns));
    b.AddMemo(page, QRect(152, 102, 70, 20), {"C[COLUMN#]"});
    ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
    // Every row holds its header cell and the columns in order, across the pages.
    QStringList rows[2];
    for (int i = 0; i < rep.PreparedPages().Count(); ++i) {
      TrpPage* p = rep.PreparedPages().ObjectsToPage(i);
      int lastLeft[2] = {-1, -1};
      int rowTop[2] = {0, 0};  // the header cell of each row gives its top
      for (int j = 0; j < p->Count(); ++j) {
        QString t = p->At(j)->Memo.join("");
        if (t.startsWith("行")) rowTop[t == "行2" ? 1 : 0] = p->At(j)->Top;
      }
      for (int j = 0; j < p->Count(); ++j) {
        TrpView* v = p->At(j);
        QString t = v->Memo.join("");
        EXPECT_LE(v->Left + v->Width, p->PrintAreaRight()) << i << t.toStdString();
        if (t == "页眉") continue;
        int row = v->Top == rowTop[1] ? 1 : 0;
        if (t.startsWith("C")) {
          EXPECT_GT(v->Left, lastLeft[row]);
          lastLeft[row] = v->Left;
          rows[row] << t;
        } else if (i == 0) {
          rows[row] << t;
        } else {
          EXPECT_EQ(t, QString("行%1").arg(row + 1));  // the repeated cross header
        }
      }
      EXPECT_TRUE(PageTexts(i).contains("页眉")) << i;
    }
    QStringList want;
    for (int c = 1; c <= columns; ++c) want << QString("C%1").arg(c);
    EXPECT_EQ(rows[0], QStringList{"行1"} + want) << columns;
    EXPECT_EQ(rows[1], QStringList{"行2"} + want) << columns;
    if (columns == 3) EXPECT_EQ(rep.PreparedPages().Count(), 1);
    else EXPECT_GE(rep.PreparedPages().Count(), 2);
  }
}

// The run is stopped (the progress window's 取消) as the page for the further columns would begin:
// every page kept holds cells, none only its header.
TEST_F(EngineTest, AStopAsTheFurtherColumnsPageBeginsKeepsNoPageOfAHeaderAlone) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, PageHeader, 20, 30).Flags |= bfOnFirstPage;
  b.AddMemo(page, QRect(300, 22, 100, 20), {"页眉"});
  b.AddBand(page, MasterData, 100, 30, "2");
  CrossBand(b, page, CrossData, 150, 80, "12");
  b.AddMemo(page, QRect(152, 102, 70, 20), {"C[COLUMN#]"});
  rep.OnProgress = [this](int n) {
    if (n == 2) rep.TerminateRequested = true;
  };
  engine::BuildReport(rep);
  ASSERT_GT(rep.PreparedPages().Count(), 0);
  for (int i = 0; i < rep.PreparedPages().Count(); ++i) {
    TrpPage* p = rep.PreparedPages().ObjectsToPage(i);
    QStringList texts;
    for (int j = 0; j < p->Count(); ++j) texts << p->At(j)->Memo.join("");
    EXPECT_FALSE(texts.filter(QRegularExpression("^C\\d+$")).isEmpty()) << "page " << i + 1 << ": " << texts.join('|').toStdString();
  }
}

TEST_F(EngineTest, CrossCellsSumAcrossTheRowAndDownEachColumn) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 100, 30, "2").Name = "MasterData1";
  b.AddBand(page, MasterFooter, 200, 30);
  CrossBand(b, page, CrossData, 150, 80, "3");
  CrossBand(b, page, CrossFooter, 240, 200);
  // Row r, column c holds 10r + c.
  b.AddMemo(page, QRect(152, 102, 70, 20), {"[[LINE#]*10+[COLUMN#]]"});
  b.AddMemo(page, QRect(242, 102, 190, 20), {"[SUM([LINE#]*10+[COLUMN#])]/[AVG([LINE#]*10+[COLUMN#])]"});
  b.AddMemo(page, QRect(152, 202, 70, 20), {"列[SUM([LINE#]*10+[COLUMN#], MasterData1)]"});
  b.AddMemo(page, QRect(242, 202, 190, 20), {"总[SUM([LINE#]*10+[COLUMN#], MasterData1)]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
  QStringList texts = PageTexts(0);
  EXPECT_EQ(texts, (QStringList{"11", "12", "13", "36/12", "21", "22", "23", "66/22",
                                "列32", "列34", "列36", "总102"}));
}

TEST_F(EngineTest, ACrossDataBandInListFormTakesTheColumnsNamedForEachRowBand) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 100, 30, "1").Name = "Rows";
  b.AddBand(page, MasterFooter, 200, 30).Name = "Totals";
  // As the designer's cross-band dialog writes it: three columns for the data rows, two under
  // the footer.
  CrossBand(b, page, CrossData, 150, 80, "Rows=3;Totals=2;");
  b.AddMemo(page, QRect(152, 102, 70, 20), {"D[COLUMN#]"});
  b.AddMemo(page, QRect(152, 202, 70, 20), {"F[COLUMN#]"});
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  QStringList texts = PageTexts(0);
  texts.sort();
  EXPECT_EQ(texts, (QStringList{"D1", "D2", "D3", "F1", "F2"}));
}

TEST_F(EngineTest, ColumnHandlersAnnounceTheColumnsAndMayWidenThem) {
  // A band that grows measures its columns before printing them; a fixed one only prints them.
  for (bool grows : {false, true}) {
    SCOPED_TRACE(grows ? "stretched" : "fixed");
    rep.Clear();
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    b.AddBand(page, MasterData, 100, 30, "2").Flags |= grows ? bfStretched : 0;
    CrossBand(b, page, CrossHeader, 40, 100);
    b.AddMemo(page, QRect(42, 102, 90, 20), {"行[LINE#]"});
    CrossBand(b, page, CrossData, 150, 80, "3");
    b.AddMemo(page, QRect(152, 102, 70, 20), {"C[COLUMN#]"});
    QStringList calls;
    rep.OnBeginColumn = [&](TrpBandView* band) { calls << "begin " + (band ? band->Name : QString()); };
    rep.OnPrintColumn = [&](int column, int& width) {
      calls << QString("column %1").arg(column);
      if (column == 2) width = 150;  // the second column wider
      else if (width != 0) width = 80;
    };
    ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
    EXPECT_TRUE(calls.contains("begin Band1"));
    EXPECT_EQ(calls.count("column 2"), grows ? 2 * 2 : 2);  // per row: measured, printed
    // Where each column of the first row starts: the third comes after a 150-pixel second.
    QMap<QString, int> left;
    TrpPage* p = rep.PreparedPages().ObjectsToPage(0);
    for (int j = 0; j < p->Count(); ++j) {
      const QString t = p->At(j)->Memo.join("").remove(QChar(1));
      if (t.startsWith("C") && !left.contains(t)) left[t] = p->At(j)->Left;
    }
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left["C2"] - left["C1"], 80);
    EXPECT_EQ(left["C3"] - left["C2"], 150);
  }
}

TEST_F(EngineTest, AStretchedRowBandGrowsToItsTallestCrossCell) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 100, 30, "2").Flags |= bfStretched;
  CrossBand(b, page, CrossHeader, 40, 100);
  b.AddMemo(page, QRect(42, 102, 90, 20), {"行[LINE#]"});
  CrossBand(b, page, CrossData, 150, 80, "3");
  b.AddMemo(page, QRect(152, 102, 70, 20), {"[Cell]"}).Flags |= 1;
  // Only the second column's cell holds a long text: the band is measured column by column.
  int column = 0;
  rep.OnPrintColumn = [&](int c, int&) { column = c; };
  rep.OnGetValue = [&](const QString& name, QVariant& value) {
    if (name == "Cell") value = column == 2 ? QString("长文本").repeated(12) : QString("短");
  };
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  TrpPage* p = rep.PreparedPages().ObjectsToPage(0);
  int rowTop[2] = {-1, -1};
  for (int j = 0; j < p->Count(); ++j) {
    const QString t = p->At(j)->Memo.join("");
    if (t == "行1") rowTop[0] = p->At(j)->Top;
    if (t == "行2") rowTop[1] = p->At(j)->Top;
  }
  ASSERT_GE(rowTop[0], 0);
  ASSERT_GE(rowTop[1], 0);
  // 36 characters wrap over several lines in the 70-pixel cell: the second row starts below
  // them, not after the band's own 30 pixels.
  EXPECT_GT(rowTop[1] - rowTop[0], 3 * 30);
}
