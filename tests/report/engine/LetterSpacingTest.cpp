// Letter-spaced text on paper: the spacing a text object asks for (in template pixels, 96 to the
// inch) is what the printed file shows between its characters, read back from the PDF.
#include <algorithm>
#include <QProcess>
#include <QRegularExpression>

#include "EngineFixture.h"
#include "platform/print/PdfSink.h"
#include "support/Pictures.h"

using namespace report;

TEST_F(EngineTest, LetterSpacedTextPrintsAtItsTrueSpacing) {
  // Two lines of the same letters between blanks, without and with 12 pixels (9 points) after
  // every character: each step to the next letter is two characters longer.
  const int spacings[] = {0, 12};
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  b.AddBand(page, ReportTitle, 40, 200);
  for (int i = 0; i < 2; ++i) {
    TrpMemoView& m = b.AddMemo(page, QRect(40, 50 + 60 * i, 600, 30), {"H H H H H"});
    m.Font = TrpFont{QStringLiteral("宋体"), 12, 0};
    m.CharSpacing = spacings[i];
  }
  ASSERT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  const QString pdf = dir.filePath("spacing.pdf");
  {
    platform::print::PdfSink sink(pdf, 300);
    ASSERT_TRUE(engine::PrintPrepared(rep, sink, QString(), 1, 0, true));
  }
  test_support::KeepFile(pdf, "letter-spacing.pdf");

  QProcess text;
  text.start("pdftotext", {"-bbox", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString html = QString::fromUtf8(text.readAllStandardOutput());
  static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">H</word>)re");
  QMap<int, QList<double>> lines;  // the letters' left edges by line (top, in points)
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const auto w = m.next();
    lines[static_cast<int>(w.captured(2).toDouble())] << w.captured(1).toDouble();
  }
  ASSERT_EQ(lines.size(), 2) << html.toStdString();
  // The mean step of each line, letter to letter, in points (the upper line is the plain one).
  QList<double> steps;
  for (QList<double>& x : lines) {
    ASSERT_EQ(x.size(), 5) << html.toStdString();
    std::sort(x.begin(), x.end());
    steps << (x.last() - x.first()) / 4;
  }
  EXPECT_GT(steps[0], 3.0);
  EXPECT_NEAR(steps[1] - steps[0], 2 * 12 * 0.75, 1.0) << "plain step " << steps[0] << " pt, spaced " << steps[1] << " pt";
}
