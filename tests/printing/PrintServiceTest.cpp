// The print road a library takes: the system's print service with a label queue and a list
// queue (a service of the test's own whose queues write each job to a file). Labels go out
// through the label window's print dialog, lists through the grid preview on a label roll's
// own paper; a stopped queue is said and the work stays for the next try.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "grid/GridFixture.h"
#include "grid/output/PrnDbgGx.h"
#include "grid/output/PrnDgDlg.h"
#include "grid/output/PrViewGx.h"
#include "grid/output/PrvFrmGx.h"
#include "platform/clock/Clock.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "queries/bookstats/BookClassStats.h"
#include "queries/labels/BookLabels.h"
#include "queries/stats/StatsCommon.h"
#include "report/Printer.h"
#include "report/TemplateBuilder.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/PrintForm.h"
#include "shell/DataModule.h"
#include "shell/GridPreview.h"
#include "shell/Login.h"
#include "shell/report/ReportHooks.h"
#include "shell/report/ReportPreview.h"
#include "support/CupsPeer.h"
#include "support/Drive.h"
#include "support/PdfText.h"
#include "support/Peers.h"
#include "support/Pictures.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;
using test_support::CupsService;

namespace {

// Runs `act` on the modal dialog of type T once it is up (building the pages comes first).
template <class T, class F>
void WhenModal(F act, QDeadlineTimer deadline = QDeadlineTimer(30000)) {
  QTimer::singleShot(25, [act, deadline] {
    auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
    if (!dialog && !deadline.hasExpired()) return WhenModal<T>(act, deadline);
    ASSERT_NE(dialog, nullptr) << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "none");
    act(*dialog);
  });
}

QString Tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PageCount(const QString& pdf) {
  return QRegularExpression(R"(Pages:\s+(\d+))").match(Tool("pdfinfo", {pdf})).captured(1).toInt();
}

// Page size in millimetres.
QSizeF PageSize(const QString& pdf) {
  const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(Tool("pdfinfo", {pdf}));
  return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

// The barcodes a reader finds on the first page, sorted.
QStringList Barcodes(const QString& pdf, const QString& folder) {
  Tool("pdftoppm", {"-r", "300", "-gray", "-png", "-f", "1", "-l", "1", pdf, folder + "/page"});
  QStringList codes = Tool("zbarimg", {"--quiet", "--raw", folder + "/page-1.png"}).split('\n', Qt::SkipEmptyParts);
  codes.sort();
  return codes;
}

class PrintServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_PEER(CupsService::Shared().ok(), CupsService::Shared().error());
    Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    shell::report::InstallReportHooks();
    Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    shell::dm->ADOConnection1.Execute("update [系统信息] set [图书馆名称]=?", {QStringLiteral("城南图书馆")});
    platform::print::SetCatalogue(nullptr);
    report::ResetEnginePrinter();  // each test sees the queues it added
  }
  void TearDown() override {
    EXPECT_TRUE(boxes.Done());
    Application::Reset();
  }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

// 开始打印 in the book label window, the label queue chosen in the print dialog with two
// collated copies: the queue's file holds the sheet's texts and bars a reader decodes. A stopped
// queue is said in Chinese, the window stays, and the same click prints once it is started.
TEST_F(PrintServiceTest, BookLabelsGoThroughTheLabelWindowToTheChosenQueue) {
  CupsService& cups = CupsService::Shared();
  ASSERT_TRUE(cups.AddFileQueue("office", "office.pdf", true));
  ASSERT_TRUE(cups.AddFileQueue("labels", "labels.pdf"));
  const QStringList numbers = {"TS0001", "TS0002", "TS0003", "TS0004"};
  for (const QString& n : numbers)
    shell::dm->ADOConnection1.Execute(
        "insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[在馆状态]) values (?,?,'K20','在馆')",
        {n, QStringLiteral("中国通史")});
  auto* window = Application::Instance().CreateForm<queries::labels::TfrmAllBook>(&shell::dm->ADOConnection1);
  window->Show();
  ASSERT_TRUE(window->RadioButtons[0]->Checked());  // the book barcode sheet
  const auto printOn = [&](const QString& queue, int copies) {
    WhenModal<report::TrpPrintForm>([queue, copies](report::TrpPrintForm& f) {
      const int index = f.CB1->findText(queue);
      ASSERT_GE(index, 0) << queue.toStdString();
      f.CB1->setFocus();
      QTest::keyClick(f.CB1, Qt::Key_Home);
      for (int i = 0; i < index; ++i) QTest::keyClick(f.CB1, Qt::Key_Down);
      f.E1->selectAll();
      QTest::keyClicks(f.E1, QString::number(copies));
      if (!f.CollateCB->isChecked()) QTest::mouseClick(f.CollateCB, Qt::LeftButton, {}, QPoint(6, f.CollateCB->height() / 2));
      QTest::mouseClick(f.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(window->SpeedButton23, Qt::LeftButton);  // 开始打印
  };

  ASSERT_TRUE(cups.SetStopped("labels", true));
  boxes.Expect(RequestKind::Message, QStringLiteral("所选打印机错误"), Answer::Button(idOK));
  printOn("labels", 2);
  EXPECT_TRUE(boxes.Done());
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(cups.SetStopped("labels", false));

  printOn("labels", 2);
  ASSERT_TRUE(cups.WaitForJobs("labels"));
  const QString pdf = cups.OutputFile("labels.pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(cups.Copies("labels.pdf"), 2);
  EXPECT_EQ(PageCount(pdf), 1);  // collated copies are the queue's to make
  const QString text = testing_support::PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("城南图书馆")) && text.contains(QStringLiteral("中国通史"))) << text.toStdString();
  EXPECT_EQ(Barcodes(pdf, folder.path()), numbers);
  EXPECT_FALSE(QFile::exists(cups.OutputFile("office.pdf")));
  window->Close();
}

// A desk with a default queue: the label window's print dialog lists the default first and has it
// chosen, so 确认 without choosing prints there; a PDF chosen for one print does not stay for the
// next, and the job is named for the labels.
TEST_F(PrintServiceTest, LabelsGoToTheDefaultQueueWhenTheLibrarianJustConfirms) {
  CupsService& cups = CupsService::Shared();
  ASSERT_TRUE(cups.AddFileQueue("annex", "annex.pdf"));
  ASSERT_TRUE(cups.AddFileQueue("desk", "desk.pdf", true));
  platform::clock::SetToday(QDate(2026, 12, 14));
  shell::dm->ADOConnection1.Execute(
      "insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[在馆状态]) values ('TS0201',?,'K20','在馆')",
      {QStringLiteral("中国通史")});
  auto* window = Application::Instance().CreateForm<queries::labels::TfrmAllBook>(&shell::dm->ADOConnection1);
  window->Show();
  QStringList offered;
  const auto confirm = [&offered] {
    WhenModal<report::TrpPrintForm>([&offered](report::TrpPrintForm& f) {
      offered = {f.CB1->itemText(0), f.CB1->currentText()};
      QTest::mouseClick(f.Button1, Qt::LeftButton);  // 确认
    });
  };
  confirm();
  QTest::mouseClick(window->SpeedButton23, Qt::LeftButton);  // 开始打印
  EXPECT_EQ(offered, (QStringList{"desk", "desk"}));
  ASSERT_TRUE(cups.WaitForJobs("desk"));
  EXPECT_TRUE(testing_support::PdfText(cups.OutputFile("desk.pdf")).contains(QStringLiteral("中国通史")));
  EXPECT_EQ(cups.Title("desk.pdf"), QStringLiteral("书籍条形码"));
  EXPECT_FALSE(QFile::exists(cups.OutputFile("annex.pdf")));

  // This time to a PDF file: proposed in the output folder under the labels' name and day, and
  // where it went is said.
  const QString pdf = folder.file("excel/labels.pdf");
  WhenModal<report::TrpPrintForm>([](report::TrpPrintForm& f) {
    f.CB1->setFocus();
    QTest::keyClick(f.CB1, Qt::Key_End);
    ASSERT_EQ(f.CB1->currentText(), QStringLiteral("PDF文件"));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
  });
  boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
    EXPECT_EQ(r.fileName, QStringLiteral("书籍条形码-2026-12-14.pdf"));
    EXPECT_EQ(r.initialDir, folder.file("excel"));
    return Answer::File(pdf);
  });
  boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(idOK));
  QTest::mouseClick(window->SpeedButton23, Qt::LeftButton);
  EXPECT_TRUE(boxes.Done());
  EXPECT_TRUE(testing_support::PdfText(pdf).contains(QStringLiteral("中国通史")));

  // The next print starts from the default queue again.
  QFile::remove(cups.OutputFile("desk.pdf"));
  confirm();
  QTest::mouseClick(window->SpeedButton23, Qt::LeftButton);
  EXPECT_EQ(offered, (QStringList{"desk", "desk"}));
  ASSERT_TRUE(cups.WaitForJobs("desk"));
  EXPECT_TRUE(QFile::exists(cups.OutputFile("desk.pdf")));
  window->Close();
  platform::clock::ResetClock();
}

// A desk without any printer: 开始打印 asks straight for the PDF file, says why, proposes it in
// the output folder under the labels' name, and says where it was saved; its bars decode.
TEST_F(PrintServiceTest, WithoutAnyQueueTheLabelsGoToAPdfNamedForThem) {
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::ResetEnginePrinter();
  platform::clock::SetToday(QDate(2026, 12, 14));
  shell::dm->ADOConnection1.Execute(
      "insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[在馆状态]) values ('TS0301',?,'K20','在馆')",
      {QStringLiteral("中国通史")});
  auto* window = Application::Instance().CreateForm<queries::labels::TfrmAllBook>(&shell::dm->ADOConnection1);
  window->Show();
  const QString pdf = folder.file("excel/书籍条形码-2026-12-14.pdf");
  boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
    EXPECT_EQ(r.caption, QStringLiteral("没有安装打印机，打印到PDF文件"));
    EXPECT_EQ(r.fileName, QStringLiteral("书籍条形码-2026-12-14.pdf"));
    EXPECT_EQ(r.initialDir, folder.file("excel"));
    return Answer::File(pdf);
  });
  boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(idOK));
  QTest::mouseClick(window->SpeedButton23, Qt::LeftButton);  // 开始打印
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(Barcodes(pdf, folder.path()), QStringList{"TS0301"});
  window->Close();
  platform::clock::ResetClock();
}

// Two collated copies of a report on two papers reach the default queue copy after copy in one
// job: A4, A5, A4, then A4, A5, A4 again.
TEST_F(PrintServiceTest, CollatedCopiesOfATwoPaperReportComeCopyByCopy) {
  CupsService& cups = CupsService::Shared();
  ASSERT_TRUE(cups.AddFileQueue("annex", "annex.pdf"));
  ASSERT_TRUE(cups.AddFileQueue("desk", "desk.pdf", true));
  report::TrpReport rep;
  rep.Title = QStringLiteral("两种纸张");
  report::TemplateBuilder b(rep);
  for (const char* sheet : {"第一张", "第二张", "第三张"}) {
    report::TrpPage& page = b.AddPage(QString::fromUtf8(sheet) == QStringLiteral("第二张") ? 11 : 9);
    b.AddBand(page, report::ReportTitle, 40, 40);
    b.AddMemo(page, QRect(40, 42, 300, 30), {QString::fromUtf8(sheet)});
  }
  ASSERT_TRUE(report::engine::BuildReport(rep));
  ASSERT_EQ(rep.PreparedPages().Count(), 3);
  WhenModal<report::TrpPrintForm>([](report::TrpPrintForm& f) {
    EXPECT_EQ(f.CB1->currentText(), "desk");
    f.E1->selectAll();
    QTest::keyClicks(f.E1, "2");
    if (!f.CollateCB->isChecked()) QTest::mouseClick(f.CollateCB, Qt::LeftButton, {}, QPoint(6, f.CollateCB->height() / 2));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
  });
  EXPECT_TRUE(report::PrintPreparedWithDialog(rep, 0));
  ASSERT_TRUE(cups.WaitForJobs("desk"));
  const QString pdf = cups.OutputFile("desk.pdf");
  QStringList sheets;
  for (const QString& page : testing_support::PdfPages(pdf)) sheets << testing_support::FoldedPdfText(page);
  const QStringList one = {QStringLiteral("第一张"), QStringLiteral("第二张"), QStringLiteral("第三张")};
  EXPECT_EQ(sheets, one + one);
  EXPECT_EQ(cups.Copies("desk.pdf"), 1);
  const QString sizes = Tool("pdfinfo", {"-f", "1", "-l", "6", pdf});
  for (int n : {1, 3, 4, 6})
    EXPECT_TRUE(sizes.contains(QRegularExpression(QString("Page +%1 size: .*\\(A4\\)").arg(n)))) << sizes.toStdString();
  for (int n : {2, 5})
    EXPECT_TRUE(sizes.contains(QRegularExpression(QString("Page +%1 size: .*\\(A5\\)").arg(n)))) << sizes.toStdString();
}

// 打印 in the report preview (打印预览), run as the program runs it: the print dialog comes up over
// the preview, 确认 sends the pages to the default queue, and the preview stays open until 关闭.
TEST_F(PrintServiceTest, PrintInTheReportPreviewShowsThePrintDialogAndReachesTheQueue) {
  CupsService& cups = CupsService::Shared();
  ASSERT_TRUE(cups.AddFileQueue("annex", "annex.pdf"));
  ASSERT_TRUE(cups.AddFileQueue("desk", "desk.pdf", true));
  report::TrpReport rep;
  rep.Title = QStringLiteral("预览打印");
  report::TemplateBuilder b(rep);
  report::TrpPage& page = b.AddPage(9);
  b.AddBand(page, report::ReportTitle, 40, 40);
  b.AddMemo(page, QRect(40, 42, 300, 30), {QStringLiteral("城南图书馆借书证")});
  bool dialogShown = false, openAfterPrint = false;
  boxes.ExpectModal("frmYulan", [&](TForm& f) {
    auto& preview = static_cast<shell::report::TfrmYulan&>(f);
    QTimer::singleShot(0, &preview, [&] {
      WhenModal<report::TrpPrintForm>([&](report::TrpPrintForm& dialog) {
        dialogShown = true;
        EXPECT_EQ(dialog.CB1->currentText(), "desk");
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);  // 确认
      });
      QTest::mouseClick(preview.SpeedButton11, Qt::LeftButton);  // 打印
      openAfterPrint = preview.isVisible();
      QTest::mouseClick(preview.SpeedButton12, Qt::LeftButton);  // 关闭
    });
    return preview.RunModalLoop();  // the window's own loop, as without a script
  });
  shell::report::PreviewReport(rep);
  EXPECT_TRUE(dialogShown) << "the print dialog came up";
  EXPECT_TRUE(openAfterPrint) << "the preview stays open after printing";
  ASSERT_TRUE(cups.WaitForJobs("desk"));
  EXPECT_TRUE(testing_support::PdfText(cups.OutputFile("desk.pdf")).contains(QStringLiteral("城南图书馆借书证")));
  EXPECT_EQ(cups.Title("desk.pdf"), QStringLiteral("预览打印"));
  EXPECT_FALSE(QFile::exists(cups.OutputFile("annex.pdf")));
}

// 书籍分类报表 from its window: the preview lays the seven columns on one page's width, and
// confirming the print dialog as it comes sends it to the default queue as a job named by the
// window's caption.
TEST_F(PrintServiceTest, TheClassReportFitsOnePageAndPrintsUnderTheWindowsCaption) {
  CupsService& cups = CupsService::Shared();
  ASSERT_TRUE(cups.AddFileQueue("annex", "annex.pdf"));
  ASSERT_TRUE(cups.AddFileQueue("desk", "desk.pdf", true));
  shell::dm->ADOConnection1.Execute(
      "insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[在馆状态]) values ('TS0401',?,'K20','在馆')",
      {QStringLiteral("中国通史")});
  queries::stats::SetLibrary(&shell::dm->ADOConnection1);
  Application::Instance().CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OneToOneMode = 1;
  auto* window = Application::Instance().CreateForm<queries::bookstats::TfrmBookZL>(&shell::dm->ADOConnection1);
  window->Show();
  test_support::Click(window->BitBtn1);  // 开始统计
  boxes.ExpectModal("TfrmYulan2", [&](TForm& f) {
    auto& preview = static_cast<shell::TfrmYulan2&>(f);
    EXPECT_EQ(preview.PreviewBox1->PageCount(), 1);
    boxes.Expect(RequestKind::Print, [](const Request& r) {
      EXPECT_EQ(r.printer->printerName(), "desk");
      EXPECT_EQ(r.printer->docName(), QStringLiteral("书籍分类统计"));
      return Answer::Accept();
    });
    test_support::Click(preview.SpeedButton7);  // 打印
    return int(mrCancel);
  });
  test_support::Click(window->Button1);  // 报表打印
  EXPECT_TRUE(boxes.Done());
  ASSERT_TRUE(cups.WaitForJobs("desk"));
  const QString pdf = cups.OutputFile("desk.pdf");
  test_support::KeepFile(pdf, "class-report-queue.pdf");
  EXPECT_EQ(PageCount(pdf), 1);
  EXPECT_EQ(cups.Title("desk.pdf"), QStringLiteral("书籍分类统计"));
  const QString text = testing_support::PdfText(pdf);
  for (const char* heading : {"书籍类型", "总价格", "借出数量"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading << " " << text.toStdString();
  window->Close();
  queries::stats::SetLibrary(nullptr);
}

// A label printer with paper sources: its page setup lists the print service's trays by name
// beside the printer's default, and the tray chosen there is the one the job asks the queue for.
TEST_F(PrintServiceTest, TheTrayChosenInThePageSetupFeedsTheLabelJob) {
  CupsService& cups = CupsService::Shared();
  ASSERT_TRUE(cups.AddFileQueue("trays", "trays.pdf", false,
                                testing_support::FixturePath("printing/label-printer.ppd")));
  shell::dm->ADOConnection1.Execute(
      "insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[在馆状态]) values ('TS0101',?,'K20','在馆')",
      {QStringLiteral("中国通史")});
  auto* window = Application::Instance().CreateForm<queries::labels::TfrmAllBook>(&shell::dm->ADOConnection1);
  window->Show();
  QStringList trays;
  WhenModal<report::TrpPrintForm>([&trays](report::TrpPrintForm& f) {
    const int index = f.CB1->findText("trays");
    ASSERT_GE(index, 0);
    f.CB1->setFocus();
    QTest::keyClick(f.CB1, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(f.CB1, Qt::Key_Down);
    WhenModal<QDialog>([&trays](QDialog& setup) {
      auto* bin = setup.findChild<QComboBox*>("Bin");
      ASSERT_NE(bin, nullptr);
      for (int i = 0; i < bin->count(); ++i) trays << bin->itemText(i);
      bin->setFocus();
      QTest::keyClick(bin, Qt::Key_Home);
      for (int i = 0; i < trays.indexOf(QStringLiteral("下层纸盒")); ++i) QTest::keyClick(bin, Qt::Key_Down);
      QTest::mouseClick(setup.findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    QTest::mouseClick(f.PropButton, Qt::LeftButton);
    QTest::mouseClick(f.Button1, Qt::LeftButton);
  });
  QTest::mouseClick(window->SpeedButton23, Qt::LeftButton);  // 开始打印
  ASSERT_TRUE(trays.contains(QStringLiteral("下层纸盒"))) << trays.join('|').toStdString();
  EXPECT_TRUE(trays.contains(QStringLiteral("上层纸盒")) && trays.contains(QStringLiteral("自动选择")))
      << trays.join('|').toStdString();
  ASSERT_TRUE(cups.WaitForJobs("trays"));
  const QString options = cups.Options("trays.pdf");
  EXPECT_TRUE(options.contains("media-source=bottom") || options.contains("InputSlot=Lower"))
      << options.toStdString();
  EXPECT_TRUE(testing_support::PdfText(cups.OutputFile("trays.pdf")).contains(QStringLiteral("中国通史")));
  window->Close();
}

// A list from the grid preview: the printer setup takes a 150 x 100 mm roll, the preview lays
// the list out again on it, and pages 2-3 of it reach the list queue on that paper with the
// copies asked for. A stopped queue is said and the preview stays open for the next try.
TEST_F(PrintServiceTest, AListFromTheGridPreviewPrintsOnTheRollsOwnPaper) {
  CupsService& cups = CupsService::Shared();
  ASSERT_TRUE(cups.AddFileQueue("lists", "lists.pdf", true));
  grid_test::BookList books(60);
  auto grid = grid_test::MakeGrid(&books.source);
  grid::TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  printer.Title = QStringList{QStringLiteral("书籍清单")};
  printer.ShowPrintPreview();
  grid::TPreviewFormGx* form = grid::SharedPreviewForm();
  ASSERT_TRUE(form->isVisible());
  form->PreviewGx1->PreviewPrinter()->SetTargetPrinter("lists");
  const int a4Pages = form->PreviewGx1->PageCount();

  boxes.ExpectModal("TfPrnDBGridGxSetupDialog", [](TForm& f) {
    auto& dialog = static_cast<grid::TfPrnDBGridGxSetupDialog&>(f);
    EXPECT_TRUE(dialog.bPrinterSetupDialog->isEnabled());
    test_support::Click(dialog.bPrinterSetupDialog);
    return int(mrOk);
  });
  boxes.Expect(RequestKind::PrinterSetup, [](const Request& r) {
    EXPECT_EQ(r.printer->printerName(), "lists");
    r.printer->setPageSize(QPageSize(QSizeF(150, 100), QPageSize::Millimeter, QStringLiteral("标签卷")));
    return Answer::Accept();
  });
  test_support::Click(form->tbtPrinterSetupDialog);
  const int rollPages = form->PreviewGx1->PageCount();
  EXPECT_GT(rollPages, a4Pages);
  ASSERT_GE(rollPages, 3);

  const auto print = [&](int from, int to, int copies) {
    boxes.Expect(RequestKind::Print, [=](const Request& r) {
      EXPECT_EQ(r.printer->printerName(), "lists");
      EXPECT_EQ(r.maxPage, rollPages);
      Answer a = Answer::Accept();
      a.fromPage = from;
      a.toPage = to;
      a.copies = copies;
      a.collate = true;
      return a;
    });
  };
  ASSERT_TRUE(cups.SetStopped("lists", true));
  print(2, 3, 2);
  boxes.Expect(RequestKind::Message, QStringLiteral("无法打印到：lists"), Answer::Button(idOK));
  test_support::Click(form->tbtPrint);
  EXPECT_TRUE(boxes.Done());
  EXPECT_TRUE(form->isVisible());
  ASSERT_TRUE(cups.SetStopped("lists", false));

  print(2, 3, 2);
  test_support::Click(form->tbtPrint);
  ASSERT_TRUE(cups.WaitForJobs("lists"));
  const QString pdf = cups.OutputFile("lists.pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(PageCount(pdf), 2);
  EXPECT_EQ(cups.Copies("lists.pdf"), 2);
  const QSizeF size = PageSize(pdf);
  EXPECT_NEAR(size.width(), 150, 1);
  EXPECT_NEAR(size.height(), 100, 1);
  EXPECT_TRUE(testing_support::PdfText(pdf).contains(QStringLiteral("书名"))) << testing_support::PdfText(pdf).toStdString();
  form->Close();
}

}  // namespace
