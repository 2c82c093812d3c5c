// Where a print goes: with no printer installed the librarian is told so and names a PDF file;
// with printers the print dialog decides, and its print-to-file gives a PDF file.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/clock/Clock.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PrintOutput.h"
#include "platform/ui/ScriptedResponder.h"
#include "support/PdfText.h"
#include "support/ProgramFolder.h"

using namespace platform::print;
using namespace platform::ui;

namespace {

class PrintOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); }); }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0);
    SetCatalogue(nullptr);
  }
  static void Printers(QStringList names) {
    QList<FixedPrinter> list;
    for (const QString& n : names) list << FixedPrinter{n, {{9, "A4", 2100, 2970}}, {}, {9, 2100, 2970}};
    SetCatalogue(std::make_unique<FixedCatalogue>(list, names.size() - 1));
  }
  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

TEST_F(PrintOutputTest, WithoutAPrinterThePdfFileIsAskedForAndSaysWhy) {
  Printers({});
  platform::clock::SetToday(QDate(2026, 12, 14));
  const QString pdf = folder.file("list.pdf");
  Request asked;
  boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
    asked = r;
    return Answer::File(pdf);
  });
  const auto out = ChoosePrintOutput({QStringLiteral("书籍资料报表"), QStringLiteral("Office"), 3});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->pdfFile, pdf);
  EXPECT_TRUE(out->printer.isEmpty());
  EXPECT_EQ(asked.caption, QStringLiteral("没有安装打印机，打印到PDF文件"));
  // Proposed in the program folder's output folder (never among the templates), named for what
  // is printed and the day.
  EXPECT_EQ(asked.fileName, QStringLiteral("书籍资料报表-2026-12-14.pdf"));
  EXPECT_EQ(asked.initialDir, folder.file("excel"));

  // The sink writes the file; cancelling the dialog prints nothing.
  auto sink = OpenPrintOutput(*out);
  ASSERT_TRUE(sink->BeginJob(PrintJob{"t"}));
  sink->Painter()->drawText(QPoint(300, 300), QStringLiteral("第一页"));
  ASSERT_TRUE(sink->EndJob());
  EXPECT_TRUE(testing_support::PdfText(pdf).contains(QStringLiteral("第一页")));
  boxes.Expect(RequestKind::SaveFile, Answer::Cancel());
  EXPECT_FALSE(ChoosePrintOutput({QStringLiteral("x")}).has_value());

  // Once written, the librarian is told where; a print to a printer says nothing.
  boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(idOK));
  TellWhereSaved(*out);
  TellWhereSaved(PrintOutput{QStringLiteral("Front")});
  platform::clock::ResetClock();
}

TEST_F(PrintOutputTest, ThePrintDialogChoosesAPrinterOrAFileAndThePages) {
  Printers({"Front", "Back"});
  // A printer the template names but this desk lacks gives way to the default one.
  boxes.Expect(RequestKind::Print, [](const Request& r) {
    EXPECT_EQ(r.maxPage, 5);
    Answer a = Answer::Accept();
    a.fromPage = 2;
    a.toPage = 3;
    a.copies = 2;
    return a;
  });
  auto out = ChoosePrintOutput({QStringLiteral("r"), QStringLiteral("Elsewhere"), 5});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->printer, QStringLiteral("Back"));
  EXPECT_EQ(out->fromPage, 2);
  EXPECT_EQ(out->toPage, 3);
  EXPECT_EQ(out->copies, 2);

  boxes.Expect(RequestKind::Print, [&](const Request&) {
    Answer a = Answer::File(folder.file("r.pdf"));
    a.fromPage = 1;
    a.toPage = 5;
    return a;
  });
  out = ChoosePrintOutput({QStringLiteral("r"), QStringLiteral("Front"), 5});
  ASSERT_TRUE(out.has_value());
  EXPECT_TRUE(out->printer.isEmpty());
  EXPECT_EQ(out->pdfFile, folder.file("r.pdf"));
  EXPECT_EQ(out->fromPage, 0);  // every page

  boxes.Expect(RequestKind::Print, Answer::Cancel());
  EXPECT_FALSE(ChoosePrintOutput({QStringLiteral("r")}).has_value());
}

}  // namespace
