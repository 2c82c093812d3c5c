/*
 * Renders grids into PDF files, recorded jobs and the preview box, then checks the pages that come
 * out: their number, texts, order and column widths. In the rendering tests data flows from a
 * BookList through its data source and grid to TPrintDBGridGx, which draws on the target passed to
 * RenderToPrinter; the same printer can render again after its options or data change. The setup
 * dialog is tested by itself and from the shared preview window, where a script answers the modal
 * boxes and has to be told what to expect before the click that opens them. Page counts rest on
 * row heights and column widths chosen to overflow a sheet.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>


#include "../GridFixture.h"
#include "PrintedPages.h"
#include "grid/output/PrnDbgGx.h"
#include "grid/output/PrnDgDlg.h"
#include "grid/output/PrViewGx.h"
#include "platform/clock/Clock.h"
#include "platform/print/ChineseFont.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PdfSink.h"
#include "platform/print/RecordingSink.h"
#include "grid/output/PrvFrmGx.h"
#include "support/Drive.h"
#include "support/PdfText.h"
#include "support/Script.h"

namespace grid_test {
namespace {

// Macro names match in either case, and a doubled & leaves the text as it stands, both signs
// included. The moment is passed in, so the expected date and time do not depend on when the test
// runs.
TEST(GridPrint, MacroReplacement) {
  const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"&[Page]/&[Pages]", "2/7"},
      {"&[page] of &[PAGES]", "2 of 7"},
      {"&&[Page]", "&&[Page]"},
      {"&[Date] &[ShortDate]", "2024-03-05 2024-03-05"},
      {"&[Time]", "14:07:09"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplacePageMacros(c.text, 2, 7, now), c.expected) << c.text;
}


TEST(GridPrint, PdfPagesCarryThePageMacrosAndTheWholeGrid) {
  BookList books(20);
  auto grid = MakeGrid(&books.source);
  // Rows this tall spread the 20 books over three pages, so the total in the header differs from
  // the first page's own number.
  grid->SetRowHeight(100);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  printer.PageHeader.CenterText = QStringList{"&[Page]/&[Pages]"};
  QTemporaryDir dir;
  const QString file = dir.filePath("grid.pdf");
  platform::print::PdfSink sink(file);
  TSinkPrinter target(sink);
  printer.RenderToPrinter(target);

  const QStringList pages = PdfPages(file);
  ASSERT_EQ(pages.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pages[i].contains(QString("%1/3").arg(i + 1))) << pages[i].toStdString();
  // Every column's title and the last column's cells fit on the page.
  for (const char* title : {"书名", "作者", "价格"}) EXPECT_TRUE(pages[0].contains(title)) << title;
  EXPECT_TRUE(pages[0].contains("作者1"));
  EXPECT_TRUE(pages[2].contains("作者20"));
  // Prices are multiples of 10.5, so the 20th book costs 20 * 10.5 = 210.
  EXPECT_TRUE(pages[2].contains("210"));
  // Yes/no cells print a check mark or nothing; every text is drawn in one Chinese-capable family,
  // so Chinese is not set smaller and lower than the Latin beside it.
  EXPECT_EQ(pages.join("").count(QStringLiteral("✓")), 10);
  for (const QString& page : pages) EXPECT_FALSE(page.contains("True") || page.contains("False"));
  EXPECT_EQ(testing_support::PdfFonts(file), QStringList{"NotoSansCJKsc-Regular"});
}

// A list printed to a PDF file from the preview's print dialog, one copy and two: its text says
// every character the list shows, the ideographs a CJK font draws with its radicals' glyphs and a
// character beyond the basic plane beside them.
TEST(GridPrint, APrintedListsTextSaysEveryCharacterItShows) {
  platform::print::FixedPrinter office;
  office.name = QStringLiteral("甲");
  // The sheet is given in tenths of a millimetre: 2100 by 2970 is A4's 210 by 297 mm.
  office.papers = {{9, "A4", 2100, 2970}};
  // The catalogue is set for the whole program, not for this printer object, so the test puts it
  // back to null at its end.
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>(QList{office}));
  const QStringList titles = {QStringLiteral("骆驼祥子"), QStringLiteral("日出 雷雨 北京人"),
                              QStringLiteral("小二𠮷一文自音页"), QStringLiteral("龙须沟 水浒传")};
  const QStringList authors = {QStringLiteral("老舍"), QStringLiteral("曹禺"), QStringLiteral("女生门至"),
                               QStringLiteral("𠮷子")};
  BookList books(0);
  for (int i = 0; i < titles.size(); ++i) books.data.AppendRow({QVariant(), titles[i], authors[i], 10.0 + i, false});
  books.data.First();
  auto grid = MakeGrid(&books.source);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  TPreviewBox box;
  printer.RenderToPrinter(*box.PreviewPrinter());
  // With the list on a single page, a text found once in the file means one copy and a text found
  // twice means two.
  ASSERT_EQ(box.PageCount(), 1);
  QTemporaryDir dir;
  for (int copies : {1, 2}) {
    SCOPED_TRACE(copies);
    const QString file = dir.filePath(QStringLiteral("list%1.pdf").arg(copies));
    {
      // Each round has its own script, which ends with this block, before the file is read.
      test_support::Script boxes;
      platform::ui::Answer toFile = platform::ui::Answer::File(file);
      toFile.copies = copies;
      // The requests are expected in this order: the print dialog, answered with a file and the
      // number of copies, then the message that names the saved file, answered with OK.
      boxes.Expect(platform::ui::RequestKind::Print, toFile);
      boxes.Expect(platform::ui::RequestKind::Message, QStringLiteral("PDF文件已保存到：") + file,
                   platform::ui::Answer::Button(platform::ui::idOK));
      box.PrintPagesWithDialog();
    }
    const QString text = testing_support::UnfoldedPdfText(file);
    // Spaces are taken out of the expected text before the search, so 日出 雷雨 北京人 is looked up as
    // 日出雷雨北京人.
    for (const QStringList& column : {titles, authors})
      for (const QString& shown : column)
        EXPECT_EQ(text.count(QString(shown).remove(QChar(' '))), copies) << shown.toStdString() << " in " << text.toStdString();
  }
  platform::print::SetCatalogue(nullptr);
}

TEST(GridPrint, SelectedRecordsPrintWithTheirOwnFooterSums) {
  BookList books(4);
  books.data.FieldByName("价格")->SetDisplayFormat("0.0");
  auto grid = MakeGrid(&books.source);
  grid->SetFooterRowCount(1);
  grid->ColumnAt(1)->Footer()->SetValueType(fvtCount);
  grid->ColumnAt(2)->Footer()->SetValueType(fvtSum);
  // The field shows one decimal and the footer two with a currency sign, so the printed sum tells
  // which format was used.
  grid->ColumnAt(2)->Footer()->SetDisplayFormat("￥,0.00");
  for (int recNo : {2, 4}) {
    // Selecting works on the current record, so the cursor has to move first.
    books.data.SetRecNo(recNo);
    grid->SelectedRows().SetCurrentRowSelected(true);
  }
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  const QStringList pages = PrintedPages(printer);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains("作者2") && pages[0].contains("作者4")) << pages[0].toStdString();
  EXPECT_FALSE(pages[0].contains("作者1") || pages[0].contains("作者3"));
  // The footer's own format wins over the field's when printing.
  EXPECT_TRUE(pages[0].contains("￥63.00")) << pages[0].toStdString();
  // The count stands right before the sum on the footer line, and it too covers the two selected
  // records, not the four of the table.
  EXPECT_TRUE(QRegularExpression("\\b2\\s+￥63\\.00").match(pages[0]).hasMatch());
}

TEST(GridPrint, RowsTallerThanAPageAreClippedAndPaginationEnds) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  // No page can hold such a row. Each of the three gets a page of its own and is cut there; a
  // printer that kept looking for a page with enough room would not come to an end.
  grid->SetRowHeight(5000);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  platform::print::RecordingSink sink;
  TSinkPrinter target(sink);
  printer.RenderToPrinter(target);
  ASSERT_EQ(sink.Jobs().size(), 1u);
  EXPECT_TRUE(sink.Jobs()[0].ended);
  EXPECT_EQ(sink.Jobs()[0].pages.size(), 3u);
}

TEST(GridPrint, WideGridsPrintInBands) {
  BookList books(2);
  auto grid = MakeGrid(&books.source);
  // At 96 dpi an A4 sheet is about 794 pixels wide, and the 2 cm left margin leaves some 718. Two
  // columns take 500 and fit, a third would need 750.
  for (int i = 0; i < grid->Columns()->Count(); ++i) grid->ColumnAt(i)->SetWidth(250);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  platform::print::RecordingSink sink;
  TSinkPrinter target(sink);
  printer.RenderToPrinter(target);
  EXPECT_EQ(sink.Jobs()[0].pages.size(), 2u);  // four 250-pixel columns: two to an A4 page

  printer.Options = pghFitGridToPageWidth;
  printer.RenderToPrinter(target);
  // The sink keeps its earlier jobs, so the second rendering is job 1. Fitted to the page width,
  // the four columns share one page.
  EXPECT_EQ(sink.Jobs()[1].pages.size(), 1u);
}

TEST(GridPrint, PreviewRecordsPagesAndGoToPageClamps) {
  BookList books(20);
  auto grid = MakeGrid(&books.source);
  grid->SetRowHeight(100);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  TPreviewBox box;
  int changes = 0;
  box.OnPrinterPreviewChanged = [&](QObject*) { ++changes; };
  printer.RenderToPrinter(*box.PreviewPrinter());
  EXPECT_EQ(box.PageCount(), 3);
  EXPECT_FALSE(box.PreviewPrinter()->IsPrinting());
  EXPECT_EQ(box.PreviewPrinter()->PrintableWidth(), 4676);
  EXPECT_EQ(box.PreviewPrinter()->FullPageHeight(), 7044);
  EXPECT_EQ(box.CurrentPage(), 1);

  changes = 0;
  // Page 0 is clamped to 1, which is already shown, so no change is reported.
  box.GoToPage(0);
  EXPECT_EQ(box.CurrentPage(), 1);
  EXPECT_EQ(changes, 0);
  // Page 8 of 3 is clamped to 3. That is a real move and is reported once.
  box.GoToPage(box.PageCount() + 5);
  EXPECT_EQ(box.CurrentPage(), 3);
  EXPECT_EQ(changes, 1);
  box.GoToPage(2);
  EXPECT_EQ(box.CurrentPage(), 2);

  // A second document replaces the pages of the first.
  BookList few(2);
  // The box stands on page 2 of the old document here. Rendering the short list has to bring it
  // back to page 1, as there is no second page left.
  grid->SetDataSource(&few.source);
  printer.RenderToPrinter(*box.PreviewPrinter());
  EXPECT_EQ(box.PageCount(), 1);
  EXPECT_EQ(box.CurrentPage(), 1);
}

TEST(GridPrint, AbortStopsTheRenderingAndKeepsTheRecordedPages) {
  BookList books(20);
  auto grid = MakeGrid(&books.source);
  grid->SetRowHeight(100);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  TPreviewBox box;
  // The abort comes from inside the rendering, out of the event that opens the previewer. Left
  // alone, the same 20 rows make three pages.
  box.OnOpenPreviewer = [&](QObject*) { box.PreviewPrinter()->AbortDocument(); };
  printer.RenderToPrinter(*box.PreviewPrinter());
  EXPECT_EQ(box.PageCount(), 2);  // the second page had begun when the abort came
  // Breaking off must not leave the data set with its controls disabled, or whatever is bound to
  // it would stop following the records.
  EXPECT_FALSE(books.data.ControlsDisabled());
}

TEST(GridPrintSetup, ChecksEveryMarginBeforeApplyingAny) {
  TPrintDBGridGx printer;
  TfPrnDBGridGxSetupDialog dialog;
  dialog.Fill(printer);
  dialog.seUpMargin->SetText("1.5");
  // The bad margin comes after a good one. Were the margins applied one by one, the top margin
  // would already be 1.5 when the error is thrown.
  dialog.seRightMargin->SetText("abc");
  dialog.cbColored->SetChecked(true);
  EXPECT_THROW(dialog.Apply(printer), std::runtime_error);
  EXPECT_EQ(printer.Page.TopMargin, 2);
  // The ticked colour box has not reached the options either.
  EXPECT_EQ(printer.Options, 0u);

  dialog.seRightMargin->SetText("1");
  dialog.Apply(printer);
  EXPECT_EQ(printer.Page.TopMargin, 1.5);
  EXPECT_EQ(printer.Page.RightMargin, 1);
  EXPECT_EQ(printer.Options, unsigned(pghColored));

  printer.SetUnits(Inches);
  // A change of units converts the margins: 2 cm are 2 / 2.54 = 0.78740... inches, kept to four
  // decimals. The comparison allows for next to no rounding error, so the unrounded quotient would
  // fail.
  EXPECT_DOUBLE_EQ(printer.Page.LeftMargin, 0.7874);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST(GridPreview, ClickZoomsTheWholePageTo150AndBackAndDraggingPans) {
  BookList books(5);
  auto grid = MakeGrid(&books.source);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  TPreviewBox box;
  box.resize(600, 500);
  box.show();
  printer.RenderToPrinter(*box.PreviewPrinter());
  // Mode 9 is the whole page, the view the box starts with; mode 2 below is 150%.
  ASSERT_EQ(box.ViewScale(), 9);
  QWidget* page = box.PagePanel();
  const int wholeWidth = page->width();
  QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(page->width() / 2, page->height() / 3));
  EXPECT_EQ(box.ViewScale(), 2);
  EXPECT_EQ(box.ZoomPercent(), 150);
  EXPECT_GT(page->width(), wholeWidth);
  // Dragging the page moves the view with the hand.
  box.verticalScrollBar()->setValue(200);
  const QPoint from(100, 300);
  QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, from);
  // The move is built by hand so that it carries the held left button, which makes it a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, -50)), page->mapToGlobal(QPointF(from + QPoint(0, -50))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(page, &move);
  QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, -50));
  // The hand moves up by 50, from 300 to 250, so the view goes down by as much: 200 + 50 = 250.
  EXPECT_EQ(box.verticalScrollBar()->value(), 250);
  EXPECT_EQ(box.ViewScale(), 2);  // a pan is no click
  // In a zoomed view a click goes back to the whole page, wherever on the page it lands.
  QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(box.ViewScale(), 9);
  // Keys scroll a zoomed page.
  box.SetViewScale(1);
  QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
  QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(box.verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST(GridPrint, HiddenDuplicatesShowAgainAtTheTopOfEveryPage) {
  BookList books(20);
  for (books.data.First(); !books.data.Eof(); books.data.Next()) {
    books.data.Edit();
    // Nineteen equal authors run over all three pages and the last record differs. Without the
    // fresh start on each page, pages 2 and 3 would show no 鲁迅 at all.
    books.data.FieldByName("作者")->SetAsString(books.data.RecNo() <= 19 ? "鲁迅" : "老舍");
    books.data.Post();
  }
  auto grid = MakeGrid(&books.source);
  grid->SetRowHeight(100);
  grid->ColumnAt(1)->SetHideDuplicates(true);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  const QStringList pages = PrintedPages(printer);
  ASSERT_EQ(pages.size(), 3);
  for (const QString& page : pages) EXPECT_EQ(page.count(QStringLiteral("鲁迅")), 1) << page.toStdString();
  EXPECT_EQ(pages[2].count(QStringLiteral("舍")), 1);  // a new value shows at once
  EXPECT_EQ(pages.join("").count(QStringLiteral("书名")), 3 + 20);  // other columns print every row
}

TEST(GridPrint, AVerticalTitleIsAsHighAsItsCaptionIsLong) {
  BookList books(40);
  auto grid = MakeGrid(&books.source);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  // Counts the author cells by their number. The digits in the pattern keep the column's title
  // out, since its caption begins with 作者 as well.
  const auto firstPageRows = [&] { return PrintedPages(printer).first().count(QRegularExpression("作者\\d+")); };
  const int flat = firstPageRows();
  grid->ColumnAt(1)->Title()->SetCaption(QStringLiteral("作者姓名与别名及其所处朝代和籍贯之类的说明文字"));
  // Lying flat, the long caption takes no room from the rows, so the loss measured below is due to
  // the orientation.
  EXPECT_EQ(firstPageRows(), flat);
  grid->ColumnAt(1)->Title()->SetOrientation(tohVertical);
  const int upright = firstPageRows();
  EXPECT_LT(upright, flat);  // the title row takes the caption's length from the rows
  EXPECT_GT(upright, 0);
}

TEST(GridPrint, OptimalWidthsFitTheWidestPrintedText) {
  BookList books(3);
  books.data.Last();
  books.data.Edit();
  // This name is far wider than the column's title, so the cell text decides the width of column
  // 1.
  books.data.FieldByName("作者")->SetAsString("一位名字很长很长的作者");
  books.data.Post();
  auto grid = MakeGrid(&books.source);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  printer.Options = pghOptimalColWidths;
  TPreviewBox box;
  printer.RenderToPrinter(*box.PreviewPrinter());
  const std::vector<int>& widths = printer.PrintedColumnWidths;
  ASSERT_EQ(widths.size(), 4u);  // 书名, 作者, 价格, 选中
  // Measured as the printer measures: its own resolution.
  platform::print::DeviceMetrics m;
  // Text widths depend on the resolution they are measured at, so the device takes its figures
  // from the preview printer that did the rendering.
  m.dpiX = m.dpiY = box.PreviewPrinter()->PixelsPerInchX();
  m.physicalWidth = m.printableWidth = box.PreviewPrinter()->PrintableWidth();
  m.physicalHeight = m.printableHeight = box.PreviewPrinter()->PrintableHeight();
  platform::print::PagePicture device(m);
  // In the printed family: one that draws Chinese.
  const QFontMetrics fm(platform::print::WithChineseFamily(grid->ColumnAt(1)->Font().font), &device);
  const QFontMetrics title(platform::print::WithChineseFamily(grid->ColumnAt(0)->Title()->Font().font), &device);
  // The same padding on both sides of the widest text of every column.
  const int pad = widths[1] - fm.horizontalAdvance(QStringLiteral("一位名字很长很长的作者"));
  EXPECT_GT(pad, 0);
  // Either the title or a cell may be the widest text, so the larger of the two counts.
  EXPECT_EQ(widths[0], std::max(title.horizontalAdvance(QStringLiteral("书名")),
                                fm.horizontalAdvance(QStringLiteral("书名1"))) + pad);
  EXPECT_EQ(widths[2], std::max(title.horizontalAdvance(QStringLiteral("价格")),
                                fm.horizontalAdvance(QStringLiteral("31.5"))) + pad);
}

TEST(GridPreview, PrinterSetupInTheOwnPreviewRendersAgainWithTheNewSettings) {
  test_support::Script script;
  BookList books(2);
  auto grid = MakeGrid(&books.source);
  for (int i = 0; i < grid->Columns()->Count(); ++i) grid->ColumnAt(i)->SetWidth(250);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  printer.ShowPrintPreview();
  TPreviewFormGx* form = SharedPreviewForm();
  ASSERT_TRUE(form->isVisible());
  EXPECT_EQ(form->PreviewGx1->PageCount(), 2);  // two bands
  EXPECT_EQ(form->stbMain->SimpleText(), "Page 1 of 2");

  // The answer is laid down before the click: the dialog is modal, so the click does not return
  // until the dialog has been closed.
  script.ExpectModal("TfPrnDBGridGxSetupDialog", [](platform::ui::TForm& f) {
    auto& dialog = static_cast<TfPrnDBGridGxSetupDialog&>(f);
    EXPECT_FALSE(dialog.cbFitWidthToPage->Checked());
    dialog.cbFitWidthToPage->SetChecked(true);
    dialog.cbFitWidthToPageClick();
    return int(platform::ui::mrOk);
  });
  test_support::Click(form->tbtPrinterSetupDialog);
  // The OK has to reach the printer object, and the preview has to render again from it: two bands
  // become one page and the status line follows.
  EXPECT_EQ(printer.Options, unsigned(pghFitGridToPageWidth));
  EXPECT_EQ(form->PreviewGx1->PageCount(), 1);
  EXPECT_EQ(form->stbMain->SimpleText(), "Page 1 of 1");

  // Cancelling the setup keeps the settings and the pages.
  script.ExpectModal("TfPrnDBGridGxSetupDialog", [](platform::ui::TForm&) { return int(platform::ui::mrCancel); });
  test_support::Click(form->tbtPrinterSetupDialog);
  EXPECT_EQ(printer.Options, unsigned(pghFitGridToPageWidth));
  EXPECT_EQ(form->PreviewGx1->PageCount(), 1);
  form->Close();
}

TEST(GridPrint, TextBeforeTheGridContinuesOverPagesAndTheGridFollowsIt) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  printer.PageHeader.CenterText = QStringList{"&[Page]/&[Pages]"};
  QString before;
  // 120 paragraphs are more than a page holds, so the text has to break and the grid cannot start
  // on page 1.
  for (int i = 1; i <= 120; ++i) before += QStringLiteral("<p><b>序章第%1段</b></p>").arg(i);
  printer.BeforeGridText().setHtml(before);
  printer.AfterGridText().setHtml(QStringLiteral("<p><i>后记</i></p>"));
  const QStringList pages = PrintedPages(printer);
  ASSERT_GE(pages.size(), 2);
  const int n = static_cast<int>(pages.size());
  // The total in the header counts the pages the text fills as well as those of the grid, and it
  // is already right on the first page.
  for (int i = 0; i < n; ++i) EXPECT_TRUE(pages[i].contains(QString("%1/%2").arg(i + 1).arg(n))) << i;
  // Every paragraph once, none cut between pages; the grid on the page the text ends on, below it.
  const QString all = pages.join("");
  // The number is closed by 段, so paragraph 1 is not found inside paragraph 11. One hit means that
  // a paragraph is neither lost at a page break nor repeated after it.
  for (int i = 1; i <= 120; ++i) EXPECT_EQ(all.count(QStringLiteral("序章第%1段\n").arg(i)), 1) << i;
  const QString& last = pages.last();
  // Asserted before the order is compared: indexOf gives -1 for a missing text, and -1 would pass
  // as lying before the grid.
  ASSERT_TRUE(last.contains(QStringLiteral("序章第120段")));
  EXPECT_LT(last.indexOf(QStringLiteral("序章第120段")), last.indexOf(QStringLiteral("书名1")));
  EXPECT_LT(last.indexOf(QStringLiteral("作者3")), last.indexOf(QStringLiteral("后记")));
  EXPECT_FALSE(pages.first().contains(QStringLiteral("书名1")));
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// The setup dialog as it opens: every caption whole inside its control and the dialog, a
// label's marked letter drawn as no "&" but taking the focus to its margin with Alt.
TEST(GridPrintSetup, CaptionsAreWholeAndMarkedLettersAreKeys) {
  TfPrnDBGridGxSetupDialog dialog;
  dialog.show();
  dialog.activateWindow();
  // Focus and Alt keys work in the active window, so the test waits for the dialog to become
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  const QRect client = dialog.Client()->rect();
  for (QWidget* w : dialog.Client()->findChildren<QWidget*>()) {
    const auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button || button->text().isEmpty()) continue;
    SCOPED_TRACE(button->text().toStdString());
    // A button's position is relative to its parent, which may be a group box, so it is mapped to
    // the client area before the two are compared.
    const QRect placed(w->parentWidget()->mapTo(dialog.Client(), w->pos()), w->size());
    EXPECT_TRUE(client.contains(placed));
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
    // A push button's size hint includes the style's own padding, so its caption is measured
    // instead, without the & and with 6 pixels to spare. Check boxes and radio buttons are held to
    // their full hint, which has room for the mark.
    if (qobject_cast<QPushButton*>(w))
      EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) + 6);
    else
      EXPECT_GE(w->width(), w->sizeHint().width());
  }
  // Nothing lies on another control but the fitting check box on its radio group's frame.
  const QList<QWidget*> placed = dialog.Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Comparing addresses takes each pair once and leaves out a widget paired with itself. As the
  // addresses also decide which of the two is a, the permitted pair is compared as a set.
  for (QWidget* a : placed)
    for (QWidget* b : placed)
      if (a < b && a->geometry().intersects(b->geometry()))
        EXPECT_EQ((QSet<QWidget*>{a, b}), (QSet<QWidget*>{dialog.cbFitWidthToPage, dialog.rgFitingType}))
            << a->objectName().toStdString() << " on " << b->objectName().toStdString();
  const struct {
    platform::ui::TLabel* label;
    Qt::Key letter;
    QWidget* edit;
  } margins[] = {{dialog.Label5, Qt::Key_T, dialog.seUpMargin},
                 {dialog.Label6, Qt::Key_B, dialog.seLowMargin},
                 {dialog.Label7, Qt::Key_L, dialog.seLeftMargin},
                 {dialog.Label8, Qt::Key_R, dialog.seRightMargin}};
  for (const auto& m : margins) {
    SCOPED_TRACE(m.label->text().toStdString());
    const QString shown = QString(m.label->text()).remove('&');
    const QImage image = m.label->grab().toImage();
    // The top right corner serves as the background colour. The rightmost column with another
    // colour is where the drawn caption ends.
    const QColor ground = image.pixelColor(image.width() - 1, 0);
    int right = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) != ground) right = std::max(right, x);
    EXPECT_GT(right, 0);
    // A drawn & would push the end of the text beyond the width of the caption without it; the
    // underline of the marked letter does not.
    EXPECT_LE(right, m.label->fontMetrics().horizontalAdvance(shown) + 1) << "an \"&\" is drawn";
    // The focus goes elsewhere before each key, so the margin can have it afterwards only through
    // its own letter.
    dialog.ePrintFont->setFocus();
    QTest::keyClick(QApplication::focusWidget(), m.letter, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), m.edit);
  }
}

}  // namespace
}  // namespace grid_test
