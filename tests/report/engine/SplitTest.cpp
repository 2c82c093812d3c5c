// Bands divided across page ends.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "EngineFixture.h"
#include "platform/print/PdfSink.h"
#include "support/Pictures.h"

using namespace report;

namespace {

// The number in each line makes a lost, repeated or misplaced line show up when the pieces are
// joined and compared with the same list.
QStringList Lines(int n) {
  QStringList lines;
  for (int i = 1; i <= n; ++i) lines << QString("第%1行").arg(i);
  return lines;
}

}  // namespace

TEST_F(EngineTest, LongStretchedMemoSplitsOverPagesLosingNothing) {
  // Both rounds expect the same result: 150 lines fill at least three pages, so the text has to be
  // divided whether or not the band carries bfBreaked.
  for (bool breakable : {true, false}) {
    rep.Clear();
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    b.AddBand(page, PageHeader, 20, 40).Flags |= bfOnFirstPage;
    b.AddMemo(page, QRect(40, 25, 300, 24), {"页眉"});
    TrpBandView& data = b.AddBand(page, MasterData, 80, 60, "1");
    data.Flags |= bfStretched | (breakable ? bfBreaked : 0);
    b.AddMemo(page, QRect(40, 85, 300, 24), Lines(150)).Flags |= mfStretched | mfWordWrap;
    TrpPictureView& picture = b.AddPicture(page, QRect(400, 115, 100, 20));  // below the memo's top
    picture.FrameTyp = 15;
    b.AddBand(page, PageFooter, 900, 40).Flags |= bfOnFirstPage | bfOnLastPage;
    b.AddMemo(page, QRect(40, 905, 200, 24), {"第[PAGE#]页"});
    ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();

    int count = rep.PreparedPages().Count();
    ASSERT_GE(count, 3) << breakable;
    QStringList all;
    for (int i = 0; i < count; ++i) {
      TrpPage* p = rep.PreparedPages().ObjectsToPage(i);
      int body = 0;
      for (int j = 0; j < p->Count(); ++j) {
        TrpView* v = p->At(j);
        EXPECT_LE(v->Top + v->Height, p->PrintAreaBottom()) << "page " << i + 1 << " " << v->Name.toStdString();
        // Character 1 is taken out before the text is judged; left at the end of a piece it would
        // make the endsWith test miss it, and elsewhere it would spoil the comparison with
        // Lines(150).
        QString text = v->Memo.join("\n").remove(QChar(1));
        // Both ends are needed to pick out the body: the footer "第1页" also starts with 第 but ends
        // with 页, and the header "页眉" fails at its first character.
        if (text.startsWith("第") && text.endsWith("行")) {
          all << text.split("\n");
          ++body;
        }
      }
      EXPECT_GT(body, 0) << "page " << i + 1 << " holds no part of the text";
      EXPECT_TRUE(PageTexts(i).contains(QString("第%1页").arg(i + 1))) << i;
    }
    // Pieces were gathered page after page, so equality means that no line was dropped, doubled or
    // cut in two at a page end.
    EXPECT_EQ(all, Lines(150)) << breakable;

    // On paper: the last page holds the end of the text above its footer.
    QString pdf = dir.filePath("split.pdf");
    platform::print::PdfSink sink(pdf, 150, platform::print::PdfSink::Streamed);
    ASSERT_TRUE(engine::PrintPrepared(rep, sink, QString(), 1, 0, true));
    QProcess text;
    // Equal -f and -l values limit the extraction to the last page, and "-" sends the text to
    // standard output. A pdftotext that cannot be started fails the wait below.
    text.start("pdftotext", {"-f", QString::number(count), "-l", QString::number(count), pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    QString last = QString::fromUtf8(text.readAllStandardOutput());
    // The CJK font maps 行 to the same glyph as its radical form, which the extractor may return.
    EXPECT_TRUE(last.contains(QRegularExpression("第150[行⾏]"))) << last.toStdString();
    test_support::KeepFile(pdf, "split.pdf");
  }
}

TEST_F(EngineTest, AnObjectTallerThanAPagePrintsClippedOnItsOwnPage) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 80, 2000, "2").Flags |= bfBreaked;
  b.AddPicture(page, QRect(40, 85, 300, 1990)).FrameTyp = 15;
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  // Two rows, each 2000 high, may take at most three pages, which also catches a build that keeps
  // adding pages for an object that never fits.
  EXPECT_LE(rep.PreparedPages().Count(), 3);
  for (int i = 0; i < rep.PreparedPages().Count(); ++i) {
    TrpPage* p = rep.PreparedPages().ObjectsToPage(i);
    for (int j = 0; j < p->Count(); ++j) EXPECT_LE(p->At(j)->Top + p->At(j)->Height, p->PrintAreaBottom());
  }
}

TEST_F(EngineTest, StretchedTextsOfADividedBandEndLevelOnItsLastPage) {
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  TrpBandView& data = b.AddBand(page, MasterData, 80, 60, "1");
  data.Flags |= bfStretched | bfBreaked;
  // Two cells side by side, both stretched to the band's height: the longer one decides where
  // the band ends, and the shorter one's frame reaches down as far on every page.
  TrpMemoView& longer = b.AddMemo(page, QRect(40, 85, 200, 24), Lines(150));
  TrpMemoView& shorter = b.AddMemo(page, QRect(240, 85, 200, 24), Lines(100));
  for (TrpMemoView* m : {&longer, &shorter}) {
    m->Flags |= mfStretched | mfWordWrap;
    m->FrameTyp = 15;
  }
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  const int count = rep.PreparedPages().Count();
  ASSERT_GE(count, 3);
  int shared = 0;
  // The first page is left out; the comparison covers only pages on which the divided band goes
  // on.
  for (int i = 1; i < count; ++i) {
    TrpPage* p = rep.PreparedPages().ObjectsToPage(i);
    QList<int> heights;
    for (int j = 0; j < p->Count(); ++j)
      if (p->At(j)->Memo.join("").contains("行")) heights << p->At(j)->Height;
    // Once the 100 lines have run out, a later page may hold a piece of the longer text alone, and
    // there is nothing to compare.
    if (heights.size() < 2) continue;
    ++shared;
    EXPECT_EQ(heights[0], heights[1]) << "page " << i + 1;
  }
  // Without this count the test would pass even if no page had held both texts.
  EXPECT_GT(shared, 0) << "the shorter text ends on a later page than the first";
}
