// The preview's commands as a librarian drives them: the print dialog (printer, copies, page
// list, odd pages, PDF file), the progress window's Cancel, page setup and find.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/print/FixedCatalogue.h"
#include "platform/ui/ScriptedResponder.h"
#include "report/EngineState.h"
#include "report/Printer.h"
#include "report/TemplateBuilder.h"
#include "report/barcode/BarCodeView.h"
#include "report/engine/ReportBuild.h"
#include "report/export/ExportFilter.h"
#include "report/preview/PageSetupForm.h"
#include "report/preview/PasswordForm.h"
#include "report/preview/Preview.h"
#include "report/preview/PreviewFind.h"
#include "report/preview/PreviewForm.h"
#include "report/preview/PrintForm.h"
#include "report/preview/ProgressForm.h"
#include "support/Drive.h"
#include "support/Script.h"

using namespace report;
using platform::ui::Answer;
using platform::ui::RequestKind;

namespace {

// Runs `act` on the modal dialog of type T once it is up.
template <class T, class F>
void WhenModal(F act) {
  // A zero-delay timer fires on the next pass of an event loop, and that is the loop the modal
  // dialog runs once it is open. So WhenModal has to be armed before the call that opens the
  // dialog, because that call returns only after `act` has closed it. `act` is captured by value,
  // as WhenModal has returned by the time it runs.
  QTimer::singleShot(0, [act] {
    auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
  });
}

// pdftotext writes to standard output because of the "-" and ends each page with a form feed, so
// the split gives one piece per page. Only the first line of a piece is kept: "P3\n\n-\n" becomes
// "P3". Pages without text drop out of the list, and if the tool cannot run the list is empty.
QStringList PdfPages(const QString& file) {
  QProcess text;
  text.start("pdftotext", {file, "-"});
  text.waitForFinished(20000);
  QStringList out = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
  for (QString& s : out) s = s.trimmed().section('\n', 0, 0);  // the page's number line
  out.removeAll(QString());
  return out;
}

// Lengths are in tenths of a millimetre, so A4 is 2100 by 2970. The codes 9 and 11 are what the
// tests later compare with a prepared page's PaperSize. A4 is the current paper; a test that needs
// an offset or an unreadable printer changes the returned copy.
platform::print::FixedPrinter Printer(const QString& name) {
  platform::print::FixedPrinter p;
  p.name = name;
  p.papers = {{9, "A4", 2100, 2970}, {11, "A5", 1480, 2100}};
  p.current.paperCode = 9;
  p.current.width = 2100;
  p.current.height = 2970;
  return p;
}

}  // namespace

// The printer catalogue, the engine printer, the hooks and ActiveReport are global to the engine,
// so the fixture sets them up and puts them back around each test. `report` is a member and
// outlives the previews, which are locals of the test bodies; a test that points report.Preview at
// one must clear it before returning.
class CommandsTest : public ::testing::Test {
 protected:
  // Tests start with no printer at all. Those that need one call UseCatalogue before BuildPages,
  // since pages are laid out on the printer selected at build time.
  void SetUp() override { UseCatalogue({}); }
  void TearDown() override {
    // The hooks installed by the tests are lambdas holding references to their locals, which are
    // gone once the body ends, so they must not stay installed.
    engine::SetProgressWindowHook(nullptr);
    SetErrorBoxHook(nullptr);
    platform::print::SetCatalogue(nullptr);
    ResetEnginePrinter();
    ActiveReport = nullptr;
  }
  // The engine printer is reset after the catalogue is replaced, so that its selection belongs to
  // the new list and not to the old one. The tests count on the first printer being selected
  // afterwards.
  void UseCatalogue(QList<platform::print::FixedPrinter> printers) {
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>(printers));
    ResetEnginePrinter();
  }
  // One page per row of a counted data band: "P1", "P2", ...
  void BuildPages(int rows) {
    TemplateBuilder b(report);
    TrpPage& page = b.AddPage();
    // The data band is 900 design pixels high. An A4 page is roughly 1070 high (297 mm at about
    // 3.6 pixels per mm), so a second row cannot fit and each row gets its own page.
    b.AddBand(page, MasterData, 20, 900, QString::number(rows));
    // The number stands above the "Mark" memo, at 30 against 400, so it comes first in the
    // extracted text, which is what PdfPages relies on.
    b.AddMemo(page, QRect(40, 30, 200, 24), {"P[PAGE#]"}).Name = "Number";
    // A placeholder that the find test replaces through OnBeforePrint, picking it out by this
    // name.
    b.AddMemo(page, QRect(300, 400, 200, 24), {"-"}).Name = "Mark";
    ASSERT_TRUE(engine::BuildReport(report));
    ASSERT_EQ(report.PreparedPages().Count(), rows);
  }

  QTemporaryDir dir;
  TrpReport report;
};

TEST_F(CommandsTest, PrinterChosenInTheDialogIsUndoneByCancel) {
  UseCatalogue({Printer("甲"), Printer("乙")});
  ASSERT_EQ(EnginePrinter().SelectedIndex, 0);
  TrpPrintForm form;
  form.show();
  EXPECT_EQ(form.CB1->count(), 3);  // two printers and the PDF file
  form.CB1->setFocus();
  // One step down from the first entry, 甲, lands on 乙.
  QTest::keyClick(form.CB1, Qt::Key_Down);
  EXPECT_EQ(EnginePrinter().SelectedName(), "乙");  // switched at once
  // Since the choice already took effect on the engine printer, Button2 has to bring back the one
  // selected when the form opened, not merely close the form.
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  EXPECT_EQ(EnginePrinter().SelectedName(), "甲");
}

TEST_F(CommandsTest, CopiesNeverGoBelowOne) {
  TrpPrintForm form;
  form.show();
  // rpSpeedButton2 takes one off and rpSpeedButton1 adds one. The result is held at 1 or more: 1,
  // 0 and -3 all end at 1, while 2 goes up to 3 and 5 goes down to 4.
  struct Case {
    const char* typed;
    QToolButton* button;
    const char* shown;
  } cases[] = {{"1", form.rpSpeedButton2, "1"}, {"0", form.rpSpeedButton2, "1"}, {"-3", form.rpSpeedButton2, "1"},
               {"2", form.rpSpeedButton2, "1"}, {"2", form.rpSpeedButton1, "3"}, {"5", form.rpSpeedButton2, "4"}};
  for (const Case& c : cases) {
    // Selects the old text so that the typed digits replace it; otherwise "2" would be added to
    // what the previous case left.
    form.E1->selectAll();
    QTest::keyClicks(form.E1, c.typed);
    QTest::mouseClick(c.button, Qt::LeftButton);
    EXPECT_EQ(form.E1->text(), c.shown) << c.typed;
  }
  // Copies() agrees with the box, which still shows the 4 of the last case.
  EXPECT_EQ(form.Copies(), 4);
}

TEST_F(CommandsTest, PageListAndOddPagesPrintIntoAPdfFile) {
  UseCatalogue({Printer("甲")});
  BuildPages(7);
  struct Case {
    const char* list;  // typed into the page list; empty: all pages
    int downs;         // presses of Down in the odd/even choice
    QStringList pages;
  } cases[] = {{"1,3,5-7", 0, {"P1", "P3", "P5", "P6", "P7"}}, {"", 1, {"P1", "P3", "P5", "P7"}},
               {"2-3", 0, {"P2", "P3"}}, {"", 2, {"P2", "P4", "P6"}}};
  // Each case writes to a file of its own, so a PDF left by an earlier case cannot pass for the
  // result of this one.
  int n = 0;
  for (const Case& c : cases) {
    const QString pdf = dir.filePath(QString("out%1.pdf").arg(++n));
    // The script answers the boxes that come up while printing: first the question for the file
    // name, then the message naming the saved file. Done() afterwards checks that both were really
    // asked.
    test_support::Script boxes;
    boxes.Expect(RequestKind::SaveFile, Answer::File(pdf));
    boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(platform::ui::idOK));
    WhenModal<TrpPrintForm>([c](TrpPrintForm& f) {
      f.CB1->setFocus();
      QTest::keyClick(f.CB1, Qt::Key_End);  // the PDF file, after the printers
      EXPECT_TRUE(f.PdfChosen());
      if (*c.list) QTest::keyClicks(f.E2, c.list);
      // Typing into E2 is enough to turn on the page-list choice RB3; the test never clicks it.
      // With nothing typed it stays off.
      EXPECT_EQ(f.RB3->isChecked(), *c.list != 0);
      f.CB2->setFocus();
      // No press leaves the choice on all pages, one press gives the odd pages and two the even
      // ones, so of seven pages two presses leave P2, P4 and P6.
      for (int i = 0; i < c.downs; ++i) QTest::keyClick(f.CB2, Qt::Key_Down);
      QTest::mouseClick(f.Button1, Qt::LeftButton);
    });
    // The 4 is the current page. It plays no part in these cases, but decides the result of the
    // current-page print below, which yields P4 alone.
    EXPECT_TRUE(PrintPreparedWithDialog(report, 4));
    EXPECT_TRUE(boxes.Done());
    EXPECT_EQ(PdfPages(pdf), c.pages) << c.list;
  }
  // The current page.
  const QString pdf = dir.filePath("current.pdf");
  test_support::Script boxes;
  boxes.Expect(RequestKind::SaveFile, Answer::File(pdf));
  boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(platform::ui::idOK));
  WhenModal<TrpPrintForm>([](TrpPrintForm& f) {
    f.CB1->setFocus();
    QTest::keyClick(f.CB1, Qt::Key_End);
    // A radio button reacts only on its indicator and label, not over its full width, so the click
    // goes 6 pixels from the left edge at mid-height.
    QTest::mouseClick(f.RB2, Qt::LeftButton, {}, QPoint(6, f.RB2->height() / 2));
    QTest::keyClick(f.Button1, Qt::Key_Space);
  });
  EXPECT_TRUE(PrintPreparedWithDialog(report, 4));
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(PdfPages(pdf), QStringList{"P4"});
}

TEST_F(CommandsTest, AnotherPrinterInTheDialogRebuildsWhenTheReportAsksForIt) {
  auto offset = Printer("甲");
  offset.offsetX = 600;  // an inch of unprintable margin
  // 丙 stands in the catalogue at index 2 but cannot be read; the last part of the test tries to
  // switch to it.
  auto broken = Printer("丙");
  broken.readable = false;
  UseCatalogue({offset, Printer("乙"), broken});
  int builds = 0;
  // OnBeginDoc runs at the start of a build, so the counter also includes builds that fail later
  // on.
  report.OnBeginDoc = [&] { ++builds; };
  BuildPages(3);
  // The unprintable margin of 甲 in design pixels, kept to compare with the layout on other
  // printers. It has to be clearly above zero for the later "less than" check to mean something.
  const int inch = report.PreparedPages().PageAt(0).Geometry.DesignOffsetX;
  ASSERT_GT(inch, 50);
  TrpPreview preview;
  preview.resize(600, 500);
  preview.show();
  preview.AttachReport(report);
  report.Preview = &preview;
  // Prints through the dialog to the PDF entry at the end of the list. The modal step is armed
  // before PrintPreparedWithDialog, which blocks until Button1 closes the dialog.
  auto printTo = [&](const QString& pdf, int downs) {
    test_support::Script boxes;
    boxes.Expect(RequestKind::SaveFile, Answer::File(pdf));
    boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(platform::ui::idOK));
    WhenModal<TrpPrintForm>([downs](TrpPrintForm& f) {
      f.CB1->setFocus();
      for (int i = 0; i < downs; ++i) QTest::keyClick(f.CB1, Qt::Key_Down);
      QTest::keyClick(f.CB1, Qt::Key_End);  // the PDF file
      QTest::mouseClick(f.Button1, Qt::LeftButton);
    });
    EXPECT_TRUE(PrintPreparedWithDialog(report, 1, &preview));
    EXPECT_TRUE(boxes.Done());
  };
  // Without RebuildPrinter the pages print as they were built.
  printTo(dir.filePath("same.pdf"), 0);
  // The one build is that of BuildPages; printing to another printer did not add a second.
  EXPECT_EQ(builds, 1);
  // Goes back to 甲, so that choosing the PDF file in the next dialog is a change of printer once
  // more.
  EnginePrinter().SelectPrinter(0);
  report.RebuildPrinter = true;
  printTo(dir.filePath("rebuilt.pdf"), 0);
  EXPECT_EQ(builds, 2);
  // The rebuild also records the new printer in the report, so the report and the engine printer
  // name the same one.
  EXPECT_EQ(report.PrinterName, EnginePrinter().SelectedName());
  EXPECT_LT(report.PreparedPages().PageAt(0).Geometry.DesignOffsetX, inch) << "laid out on the new printer";
  EXPECT_EQ(PdfPages(dir.filePath("rebuilt.pdf")), (QStringList{"P1", "P2", "P3"}));
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.PageLabelText(), QString::fromUtf8("页 1/3"));

  // Another printer again, and the build makes no page (its page script cannot be compiled):
  // the message, nothing printed, and the preview keeps the pages it showed.
  QStringList errors;
  SetErrorBoxHook([&](const QString& text, const QString&) { errors << text; });
  EnginePrinter().SelectPrinter(0);
  report.Pages().PageAt(0)->Script = QStringList{"begin X := ; end"};
  {
    // No box is expected here: the failed build must end the print before a file name is asked
    // for.
    test_support::Script boxes;
    WhenModal<TrpPrintForm>([](TrpPrintForm& f) {
      f.CB1->setFocus();
      QTest::keyClick(f.CB1, Qt::Key_End);
      QTest::mouseClick(f.Button1, Qt::LeftButton);
    });
    EXPECT_FALSE(PrintPreparedWithDialog(report, 1, &preview));
    EXPECT_TRUE(boxes.Done());
  }
  // The failed attempt counts too, as OnBeginDoc runs before the script error stops the build.
  EXPECT_EQ(builds, 3);
  ASSERT_EQ(errors.size(), 1);
  // Position 12 of "begin X := ; end" is the semicolon: "begin " takes 1 to 6, "X " 7 and 8, ":= "
  // 9 to 11. The parser stops there because an expression was due.
  EXPECT_TRUE(errors[0].contains("Line 1/12")) << errors[0].toStdString();
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.PageLabelText(), QString::fromUtf8("页 1/3"));
  // The printer those pages were laid out on stays chosen, the template laid out on it.
  EXPECT_EQ(EnginePrinter().SelectedName(), "甲");
  EXPECT_EQ(report.PrinterName, "甲");
  EXPECT_EQ(report.Pages().PageAt(0)->Geometry.DesignOffsetX, inch);
  // Removes the broken script, and the collected message with it, so the next check sees only the
  // printer's own error.
  report.Pages().PageAt(0)->Script.clear();
  errors.clear();

  // A printer that cannot be used: the message, and the old printer stays.
  EnginePrinter().SelectPrinter(1);
  // Asks to go from printer 1, 乙, to printer 2, the unreadable 丙. It must fail and leave both the
  // engine printer and the report's printer name on 乙.
  EXPECT_FALSE(report.ChangePrinter(1, 2));
  EXPECT_EQ(errors, QStringList{QString::fromUtf8("所选打印机错误")});
  EXPECT_EQ(EnginePrinter().SelectedName(), "乙");
  EXPECT_EQ(report.PrinterName, "乙");
  // `preview` is destroyed at the end of this body while the report lives on in the fixture, so
  // the pointer has to go first.
  report.Preview = nullptr;
}

TEST_F(CommandsTest, AfterAFailedOpenSetupAndAnotherPrinterStillBuildTheReportAgain) {
  UseCatalogue({Printer("甲")});
  int builds = 0;
  report.OnBeginDoc = [&] { ++builds; };
  // Without this flag a change of printer in the dialog prints the existing pages, and the third
  // build expected below would not happen.
  report.RebuildPrinter = true;
  // Page setup is not among the buttons shown by default, so its bit is added to the set before
  // the window is made.
  report.PreviewButtons |= 1 << pbPageSetup;
  BuildPages(3);
  TrpPreview preview;
  preview.resize(600, 500);
  preview.show();
  preview.AttachReport(report);
  // Puts the preview window's buttons onto this panel, so that LoadBtn and PageSetupBtn can be
  // clicked as a user would.
  preview.SetShowToolbar(true);
  report.Preview = &preview;
  ASSERT_NE(preview.PreviewWindow, nullptr);
  TrpPreviewForm& window = *preview.PreviewWindow;

  const QString damaged = dir.filePath("note.rpp");
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a report\n");
  file.close();
  QStringList errors;
  SetErrorBoxHook([&](const QString& text, const QString&) { errors << text; });
  {
    test_support::Script boxes;
    boxes.Expect(RequestKind::OpenFile, Answer::File(damaged));
    test_support::Click(window.LoadBtn);
  }
  ASSERT_EQ(errors.size(), 1);
  // A failed open must leave the prepared pages in place, and the report must still count as one
  // that can be built again; the two steps below depend on that.
  EXPECT_EQ(report.PreparedPages().Count(), 3);

  // 设置: the pages are built again on A5.
  WhenModal<TrpPageSetupForm>([](TrpPageSetupForm& f) {
    f.Paper->setFocus();
    QTest::keyClicks(f.Paper, "A5");
    QTest::mouseClick(f.OK, Qt::LeftButton);
  });
  test_support::Click(window.PageSetupBtn);
  EXPECT_EQ(builds, 2);
  // 11 is the code of A5 in the catalogue made by Printer().
  EXPECT_EQ(report.PreparedPages().PageAt(0).PaperSize, 11);

  // Another printer in the print dialog (the PDF file's): built again on that one.
  test_support::Script boxes;
  const QString pdf = dir.filePath("other.pdf");
  boxes.Expect(RequestKind::SaveFile, Answer::File(pdf));
  boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(platform::ui::idOK));
  WhenModal<TrpPrintForm>([](TrpPrintForm& f) {
    f.CB1->setFocus();
    QTest::keyClick(f.CB1, Qt::Key_End);
    QTest::mouseClick(f.Button1, Qt::LeftButton);
  });
  EXPECT_TRUE(PrintPreparedWithDialog(report, 1, &preview));
  EXPECT_EQ(builds, 3);
  EXPECT_NE(report.PrinterName, QStringLiteral("甲"));
  report.Preview = nullptr;
}

TEST_F(CommandsTest, CancelInTheProgressWindowStopsTheBuild) {
  InstallProgressWindow();
  TrpProgressForm& window = ProgressWindow();
  QTimer watcher;
  int seen = 0;
  // The zero-interval timer fires whenever the build lets events through, which is how the test
  // gets to act while BuildReport is still running.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (!window.isVisible()) return;
    // The number is the last word of the label, so "正在处理页:  57" gives 57.
    seen = window.Label1->text().section(' ', -1).toInt();
    // Compares with "at least" because a tick may miss page 50 exactly; the label can move on by
    // more than one page between two ticks.
    if (seen >= 50) QTest::mouseClick(window.Button1, Qt::LeftButton);
  });
  watcher.start(0);
  TemplateBuilder b(report);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 20, 900, "200");
  b.AddMemo(page, QRect(40, 30, 200, 24), {"P[PAGE#]"});
  EXPECT_FALSE(engine::BuildReport(report));
  watcher.stop();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.Label1->text().startsWith(QString::fromUtf8("正在处理页:")));
  // The pages made before Cancel stay for the preview.
  EXPECT_GE(report.PreparedPages().Count(), 50);
  // Cancel is pressed only after the counter has reached 50, so at least that many pages exist,
  // and fewer than 200 show that the build really stopped early.
  EXPECT_LT(report.PreparedPages().Count(), 200);
  // The next build runs to its end again.
  engine::SetProgressWindowHook(nullptr);
  // The earlier Cancel must not carry over into a new build; all 200 rows come out this time.
  EXPECT_TRUE(engine::BuildReport(report));
  EXPECT_EQ(report.PreparedPages().Count(), 200);
}

TEST_F(CommandsTest, TheCounterShowsTheTotalInTheFinalPassAndInAnExport) {
  InstallProgressWindow();
  TrpProgressForm& window = ProgressWindow();
  QStringList seen;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    // The timer sees the same label many times over, so a text is stored only when it differs from
    // the last one stored.
    if (window.isVisible() && (seen.isEmpty() || seen.last() != window.Label1->text())) seen << window.Label1->text();
  });
  watcher.start(0);
  // The total is known only after a first pass. That pass shows its own wording with a bare count,
  // and the final one shows the page out of the total, as in "2 从 3".
  report.TwoPassBuild = true;
  BuildPages(3);
  EXPECT_TRUE(seen.contains(QString::fromUtf8("进行第一次处理:  2"))) << seen.join('|').toStdString();
  EXPECT_TRUE(seen.contains(QString::fromUtf8("正在处理页:  2 从 3"))) << seen.join('|').toStdString();
  // Emptied so that the next match can come only from the export, which shows the same wording as
  // the final pass.
  seen.clear();
  TrpExportFilter* text = ExportFilterFor("a.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(ExportPrepared(report, *text, dir.filePath("a.txt")));
  EXPECT_TRUE(seen.contains(QString::fromUtf8("正在处理页:  2 从 3"))) << seen.join('|').toStdString();
  // A single-pass build counts pages alone.
  seen.clear();
  report.TwoPassBuild = false;
  ASSERT_TRUE(engine::BuildReport(report));
  EXPECT_TRUE(seen.contains(QString::fromUtf8("正在处理页:  2"))) << seen.join('|').toStdString();
  watcher.stop();
}

TEST_F(CommandsTest, PageSetupRebuildsOnTheChosenPaper) {
  BuildPages(3);
  TrpPreview preview;
  preview.resize(600, 500);
  preview.show();
  preview.AttachReport(report);
  // Typing into the focused paper list picks the entry starting with those letters. Its text goes
  // on with the width in millimetres, 148 for the catalogue's 1480 tenths.
  WhenModal<TrpPageSetupForm>([](TrpPageSetupForm& f) {
    f.Paper->setFocus();
    QTest::keyClicks(f.Paper, "A5");
    EXPECT_TRUE(f.Paper->currentText().startsWith("A5 148")) << f.Paper->currentText().toStdString();
    QTest::mouseClick(f.Landscape, Qt::LeftButton);
    f.MarginLeft->selectAll();
    QTest::keyClicks(f.MarginLeft, "10");
    QTest::mouseClick(f.OK, Qt::LeftButton);
  });
  preview.PageSetup();
  ASSERT_EQ(report.PreparedPages().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const PreparedPage& p = report.PreparedPages().PageAt(i);
    EXPECT_EQ(p.PaperSize, 11);
    EXPECT_EQ(p.Orientation, 1);
    // Landscape swaps the sides of A5: 210 mm across gives 758 design pixels and 148 mm down gives
    // 534, both at about 3.61 pixels per millimetre.
    EXPECT_EQ(p.Geometry.DesignPageWidth, 758);  // 210 mm across
    EXPECT_EQ(p.Geometry.DesignPageHeight, 534);
  }
  // The 10 mm typed for the left margin, at the same 3.61 pixels per millimetre, rounded to 36. It
  // is stored in the template, so later builds use it too.
  EXPECT_EQ(report.Pages().PageAt(0)->Margins[0], 36);
  EXPECT_EQ(preview.PageLabelText(), QString::fromUtf8("页 1/3"));
}

// The build on the new paper makes no page (its script cannot be compiled): the pages shown stay,
// and so does the paper they were made on, for the next print and the next build.
TEST_F(CommandsTest, PageSetupWhoseBuildMakesNoPageKeepsThePaperOfThePagesShown) {
  // These pages are built on A4 while the script is still empty; the broken script is set
  // afterwards and meets only the build started by page setup.
  BuildPages(3);
  // A build reads its template back: the page is looked up anew after each.
  auto page = [this]() -> TrpPage& { return *report.Pages().PageAt(0); };
  // Copied by value, because a build replaces the template page and a reference into it would
  // dangle.
  const TrpPageGeometry geometry = page().Geometry;
  const int left = page().Margins[0];
  QStringList errors;
  SetErrorBoxHook([&](const QString& text, const QString&) { errors << text; });
  TrpPreview preview;
  preview.resize(600, 500);
  preview.show();
  preview.AttachReport(report);
  page().Script = QStringList{"begin X := ; end"};
  WhenModal<TrpPageSetupForm>([](TrpPageSetupForm& f) {
    f.Paper->setFocus();
    QTest::keyClicks(f.Paper, "A5");
    QTest::mouseClick(f.Landscape, Qt::LeftButton);
    f.MarginLeft->selectAll();
    QTest::keyClicks(f.MarginLeft, "10");
    QTest::mouseClick(f.OK, Qt::LeftButton);
  });
  preview.PageSetup();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(QString::fromUtf8("计算时发生错误"))) << errors[0].toStdString();
  ASSERT_EQ(report.PreparedPages().Count(), 3);
  EXPECT_EQ(preview.PageLabelText(), QString::fromUtf8("页 1/3"));
  EXPECT_EQ(report.PreparedPages().PageAt(0).PaperSize, 9);
  // The dialog had put A5, landscape and a new margin into the template before the build failed,
  // so all of them have to be taken back together: paper, orientation, margin and geometry.
  EXPECT_EQ(page().PaperSize, 9) << "the template took the paper the pages shown were not made on";
  EXPECT_EQ(page().PaperOrientation, 0);
  EXPECT_EQ(page().Margins[0], left);
  EXPECT_EQ(page().Geometry.DesignPageWidth, geometry.DesignPageWidth);
  EXPECT_EQ(page().Geometry.DesignPageHeight, geometry.DesignPageHeight);

  // 打印 prints the pages shown.
  {
    const QString pdf = dir.filePath("kept.pdf");
    test_support::Script boxes;
    boxes.Expect(RequestKind::SaveFile, Answer::File(pdf));
    boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(platform::ui::idOK));
    EXPECT_TRUE(PrintPreparedWithDialog(report, 1, &preview));  // no printer: straight to the file
    EXPECT_TRUE(boxes.Done());
    EXPECT_EQ(PdfPages(pdf), (QStringList{"P1", "P2", "P3"}));
  }

  // Mended, the next build is on the paper shown.
  page().Script.clear();
  // The preview is detached while the build replaces the pages it shows, and attached again to
  // pick up the new ones.
  preview.DetachReport();
  ASSERT_TRUE(engine::BuildReport(report));
  preview.AttachReport(report);
  ASSERT_EQ(report.PreparedPages().Count(), 3);
  EXPECT_EQ(report.PreparedPages().PageAt(0).PaperSize, 9);
  EXPECT_EQ(report.PreparedPages().PageAt(0).Orientation, 0);
  EXPECT_EQ(report.PreparedPages().PageAt(0).Geometry.DesignPageHeight, geometry.DesignPageHeight);
}

// A window's own preview whose next build makes no page (its script cannot be compiled): the
// message, and the preview says no page, not the count of the pages gone.
TEST_F(CommandsTest, AWindowsPreviewWhoseBuildMakesNoPageSaysNone) {
  BuildPages(3);
  QStringList errors;
  SetErrorBoxHook([&](const QString& text, const QString&) { errors << text; });
  TrpPreview preview;
  preview.resize(600, 500);
  preview.show();
  report.Preview = &preview;
  // As report.Preview is set, the run shows its pages in that panel rather than opening a preview
  // window of its own.
  engine::RunAndPreview(report);
  ASSERT_EQ(preview.PageLabelText(), QString::fromUtf8("页 1/3"));
  report.Pages().PageAt(0)->Script = QStringList{"begin X := ; end"};
  engine::RunAndPreview(report);
  EXPECT_EQ(errors.size(), 1);
  // Unlike page setup, a fresh run does not keep the earlier pages, so the count falls to 0 and
  // the label is empty instead of still reading "页 1/3".
  EXPECT_EQ(preview.PageCount(), 0);
  EXPECT_EQ(preview.PageLabelText(), QString()) << "the preview counts pages it no longer has";
  report.Preview = nullptr;
}

TEST_F(CommandsTest, PageSetupKeepsAPaperThePrinterLacksUntilAnotherIsChosen) {
  UseCatalogue({Printer("甲")});  // A4 and A5 only
  BuildPages(2);
  TrpPage& page = *report.Pages().PageAt(0);
  page.ApplyPaper(12, 2500, 3540, page.PaperBin, 0);  // B4: the driver takes it as a size of its own
  // The `page` reference is not used after this call, since a build reads the template back and
  // replaces its pages.
  ASSERT_TRUE(engine::BuildReport(report));
  // The code is read from the built page rather than taken as 12, because the paper may come back
  // under another code once the driver has treated it as a custom size.
  const int paper = report.PreparedPages().PageAt(0).PaperSize;
  const int height = report.PreparedPages().PageAt(0).Geometry.DesignPageHeight;
  ASSERT_NE(paper, 11);
  TrpPreview preview;
  preview.resize(600, 500);
  preview.show();
  preview.AttachReport(report);
  WhenModal<TrpPageSetupForm>([](TrpPageSetupForm& f) {
    EXPECT_EQ(f.Paper->count(), 3) << "the printer's two papers and the pages' own";
    QTest::mouseClick(f.OK, Qt::LeftButton);
  });
  preview.PageSetup();
  // OK was pressed without touching the list, so the pages' own entry must have been the selected
  // one; falling back to A4 or A5 would change both values.
  EXPECT_EQ(report.PreparedPages().PageAt(0).PaperSize, paper);
  EXPECT_EQ(report.PreparedPages().PageAt(0).Geometry.DesignPageHeight, height);
}

TEST_F(CommandsTest, FindMarksTheMatchAndF3GoesOn) {
  int printed = 0;
  // The handler runs for every printed object, so it counts only the "Mark" memos, one a page. The
  // 2nd and 4th become "xABCx", which puts the matches on pages 2 and 4 of 5.
  report.OnBeforePrint = [&](QStringList& lines, TrpView& view) {
    if (view.Name != "Mark") return;
    ++printed;
    lines = QStringList{printed == 2 || printed == 4 ? "xABCx" : "-"};
  };
  BuildPages(5);
  TrpPreview preview;
  preview.resize(600, 500);
  preview.show();
  preview.AttachReport(report);
  WhenModal<TrpPreviewSearchForm>([](TrpPreviewSearchForm& f) {
    // Lower case is typed on purpose: with the form's default settings the search ignores case and
    // finds "ABC" inside a longer word.
    QTest::keyClicks(f.Edit1, "abc");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
  });
  preview.FindText();
  EXPECT_EQ(preview.CurrentPage(), 2);
  const QRect match = preview.MatchRect();
  ASSERT_FALSE(match.isEmpty());
  ASSERT_TRUE(preview.PageBox()->rect().contains(match.center()));
  // The match is inverted: white paper turns dark where it is.
  QImage shot = preview.PageBox()->grab().toImage();
  // The sample lies 2 pixels in from the lower left corner of the match, where background is
  // expected rather than a letter. Plain paper would be near 255; inverted it has to be below 60.
  EXPECT_LT(qGray(shot.pixel(match.left() + 2, match.bottom() - 2)), 60);

  preview.PageBox()->setFocus();
  // F3 repeats the search without the dialog and starts after the current match, so it goes from
  // page 2 to page 4.
  QTest::keyClick(preview.PageBox(), Qt::Key_F3);
  EXPECT_EQ(preview.CurrentPage(), 4);
  QTest::keyClick(preview.PageBox(), Qt::Key_F3);  // no further match: the view stays
  EXPECT_EQ(preview.CurrentPage(), 4);
}

TEST_F(CommandsTest, FindLocatesTheNumberPrintedUnderABarcode) {
  RegisterBarCodeView();
  TemplateBuilder b(report);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 20, 900, "4");
  auto& bar = b.Add<TrpBarCodeView>(page, QRect(40, 300, 200, 60));
  bar.Name = "Bar";
  int printed = 0;
  // The counter rises only for the barcode, one a page, so the third page alone carries B0000050
  // and the others B0000010.
  report.OnBeforePrint = [&](QStringList& lines, TrpView& view) {
    if (view.Name == "Bar") lines = QStringList{++printed == 3 ? "B0000050" : "B0000010"};
  };
  ASSERT_TRUE(engine::BuildReport(report));
  ASSERT_EQ(report.PreparedPages().Count(), 4);
  TrpPreview preview;
  preview.resize(600, 500);
  preview.show();
  preview.AttachReport(report);
  WhenModal<TrpPreviewSearchForm>([](TrpPreviewSearchForm& f) {
    QTest::keyClicks(f.Edit1, "b0000050");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
  });
  preview.FindText();
  EXPECT_EQ(preview.CurrentPage(), 3);
  // The mark covers the number's line, not the whole barcode.
  const QRect match = preview.MatchRect();
  ASSERT_FALSE(match.isEmpty());
  ASSERT_TRUE(preview.PageBox()->rect().contains(match.center()));
  const double z = preview.Zoom;
  // The barcode is 200 by 60 design pixels and the match is in screen pixels, so the limits are
  // scaled by the zoom. At most 20 high means a single text line, not the bars above it.
  EXPECT_LE(match.height(), 20 * z);
  EXPECT_LT(match.width(), 150 * z);  // the number, narrower than the bars

  // Text drawn nowhere: the view stays where it was.
  WhenModal<TrpPreviewSearchForm>([](TrpPreviewSearchForm& f) {
    // The edit may open with the previous search text in it; selecting everything makes the new
    // text replace it.
    f.Edit1->selectAll();
    QTest::keyClicks(f.Edit1, "B0000099");
    QTest::mouseClick(f.RB1, Qt::LeftButton, {}, QPoint(6, f.RB1->height() / 2));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
  });
  preview.FindText();
  EXPECT_EQ(preview.CurrentPage(), 3);
}

TEST_F(CommandsTest, PasswordPromptMasksWhatIsTyped) {
  WhenModal<TrpPasswForm>([](TrpPasswForm& f) {
    EXPECT_EQ(f.E1->echoMode(), QLineEdit::Password);
    // The field hides the text only on screen: displayText() gives the mask, while AskPassword
    // still hands back the typed characters.
    QTest::keyClicks(f.E1, "s3cret");
    EXPECT_FALSE(f.E1->displayText().contains("s3cret"));
    QTest::keyClick(f.E1, Qt::Key_Return);
  });
  QString password;
  ASSERT_TRUE(AskPassword(&password));
  EXPECT_EQ(password, "s3cret");
}
