// Printing through the system's print service: a service of the test's own with queues that
// write each job to a file, reached as any printer is (the system catalogue, the printer sink).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "support/CupsPeer.h"
#include "platform/print/ChineseFont.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/print/PrinterSink.h"
#include "support/PdfText.h"
#include "support/Peers.h"

using namespace platform::print;
using test_support::CupsService;

namespace {

QString Tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints one page with `text` at its corner (letters: the digits Qt writes on this road draw
// but do not come back out of the file's text) on `printer`; false when the printer refused it.
bool PrintPage(const QString& printer, const QString& text, const PaperSetup& paper = {},
               int copies = 1) {
  PrinterSink sink(printer);
  PrintJob job;
  job.copies = copies;
  job.title = text;
  job.paper = paper;
  if (!sink.BeginJob(job)) return false;
  QFont font(ChineseFamily());
  font.setPointSize(8);
  sink.Painter()->setFont(font);
  sink.Painter()->drawText(QPointF(20, 200), text);
  return sink.EndJob();
}

class CupsPrintTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_PEER(CupsService::Shared().ok(), CupsService::Shared().error()); }
};

TEST_F(CupsPrintTest, TheServicesQueuesAreListedAndPrintToTheirDevice) {
  CupsService& cups = CupsService::Shared();
  ASSERT_TRUE(cups.AddFileQueue("office", "office.pdf"));
  ASSERT_TRUE(cups.AddFileQueue("labels", "labels.pdf", true));
  std::unique_ptr<PrinterCatalogue> system = MakeSystemCatalogue();
  const QStringList names = system->PrinterNames();
  ASSERT_TRUE(names.contains("labels") && names.contains("office")) << names.join(',').toStdString();
  EXPECT_EQ(names.value(system->DefaultPrinterIndex()), "labels");

  // A label roll's own size reaches the queue as that size.
  PaperSetup roll;
  roll.paperCode = kCustomPaper;
  roll.width = 600;  // 60 x 40 mm
  roll.height = 400;
  ASSERT_TRUE(PrintPage("labels", QStringLiteral("书籍条码 TS"), roll));
  ASSERT_TRUE(cups.WaitForJobs("labels"));
  const QString file = cups.OutputFile("labels.pdf");
  EXPECT_TRUE(testing_support::PdfText(file).contains(QStringLiteral("书籍条码TS")))
      << testing_support::PdfText(file).toStdString();
  const QRegularExpressionMatch size =
      QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(Tool("pdfinfo", {file}));
  ASSERT_TRUE(size.hasMatch());
  EXPECT_NEAR(size.captured(1).toDouble(), 60 / 25.4 * 72, 1.0);
  EXPECT_NEAR(size.captured(2).toDouble(), 40 / 25.4 * 72, 1.0);
  EXPECT_EQ(cups.Copies("labels.pdf"), 1);
  EXPECT_FALSE(QFile::exists(cups.OutputFile("office.pdf")));

  // The copies reach the queue with the job.
  ASSERT_TRUE(PrintPage("office", "A4", {}, 3));
  ASSERT_TRUE(cups.WaitForJobs("office"));
  EXPECT_EQ(cups.Copies("office.pdf"), 3);
}

// A stopped queue refuses the job (the caller says so and keeps its pages); once started
// again the same print goes through.
TEST_F(CupsPrintTest, AStoppedOrMissingQueueRefusesTheJob) {
  CupsService& cups = CupsService::Shared();
  ASSERT_TRUE(cups.AddFileQueue("spine", "spine.pdf"));
  ASSERT_TRUE(cups.SetStopped("spine", true));
  EXPECT_FALSE(PrintPage("spine", QStringLiteral("索书号 I/K")));
  EXPECT_FALSE(PrintPage("no-such-queue", "I242/12"));
  ASSERT_TRUE(cups.SetStopped("spine", false));
  ASSERT_TRUE(PrintPage("spine", QStringLiteral("索书号 I/K")));
  ASSERT_TRUE(cups.WaitForJobs("spine"));
  const QString spine = testing_support::PdfText(cups.OutputFile("spine.pdf"));
  EXPECT_TRUE(spine.contains(QStringLiteral("索书号I/K"))) << spine.toStdString();
}

}  // namespace
