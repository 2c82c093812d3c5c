/*
 * Settles where a print goes before any page is drawn, then opens the sink for it.
 * ChoosePrintOutput goes to the PDF file dialog when the catalogue lists no printer; otherwise it
 * runs the print dialog on a temporary QPrinter and turns the answer into a PrintOutput. That
 * value is all that passes on to OpenPrintOutput, where a filled pdfFile decides for the file.
 * SetUpPrinter prints nothing: it takes the paper the catalogue holds through the setup dialog and
 * hands the result back with Apply.
 */
#include "platform/print/PrintOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/print/PdfSink.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/print/PrinterSink.h"
#include "platform/ui/Dialogs.h"

namespace platform::print {
namespace {

// A path that does not exist or names a plain file fails isDir, so PdfFolder moves on to its next
// candidate and creates nothing.
bool Writable(const QString& folder) {
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

}  // namespace

QString SuggestedFileName(const QString& title, const QString& extension) {
  QString name = title.trimmed();
  // Each forbidden character is replaced on its own, so "a/b:c" becomes "a_b_c".
  name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
  if (name.isEmpty()) name = QStringLiteral("打印");
  return name + u'-' + clock::Today().toString(QStringLiteral("yyyy-MM-dd")) + u'.' + extension;
}

QString SuggestedPdfName(const QString& title) { return SuggestedFileName(title, QStringLiteral("pdf")); }

QString PdfFolder() {
  // The program folder's output folder (where lists are exported too), else the user's documents.
  const QString own = ProgramPath(QStringLiteral("excel"));
  if (Writable(own)) return own;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (Writable(documents)) return documents;
  return QDir::homePath();
}

void TellWhereSaved(const PrintOutput& output) {
  if (output.pdfFile.isEmpty()) return;
  ui::Inform(QStringLiteral("PDF文件已保存到：") + QDir::toNativeSeparators(output.pdfFile));
}

QString NoPrinterCaption() { return QStringLiteral("没有安装打印机，打印到PDF文件"); }

std::optional<PrintOutput> AskPdfFile(const QString& title, const QString& caption) {
  const QString file = ui::SaveFileDialog(caption, QStringLiteral("PDF文件 (*.pdf)|*.pdf"),
                                          PdfFolder(), SuggestedPdfName(title),
                                          QStringLiteral("pdf"));
  if (file.isEmpty()) return std::nullopt;
  // Only the file is filled in, so the output keeps one copy and the range 0 to 0, which means
  // every page.
  PrintOutput out;
  out.pdfFile = file;
  return out;
}

std::optional<PrintOutput> ChoosePrintOutput(const PrintQuestion& q) {
  auto& catalogue = Catalogue();
  const QStringList names = catalogue.PrinterNames();
  if (names.isEmpty()) return AskPdfFile(q.title, NoPrinterCaption());
  const QString printer = PrinterToUse(q.printer);
  QPrinter qprinter;
  qprinter.setPrinterName(printer);
  qprinter.setDocName(q.title);
  qprinter.setCopyCount(std::max(1, q.copies));
  qprinter.setCollateCopies(q.collate);
  ui::Request r;
  r.kind = ui::RequestKind::Print;
  r.printer = &qprinter;
  r.copies = std::max(1, q.copies);
  r.collate = q.collate;
  // Without a page count the request keeps its own range defaults, so the dialog gets no limits
  // made up here.
  if (q.pageCount > 0) {
    r.minPage = 1;
    r.maxPage = q.pageCount;
    r.fromPage = 1;
    r.toPage = q.pageCount;
  }
  const ui::Answer a = ui::Respond(r);
  if (!a.accepted) return std::nullopt;
  PrintOutput out;
  // The dialog's "print to file" leaves the file in the printer (or, from a script, in the answer).
  if (!a.files.isEmpty()) out.pdfFile = a.files.front();
  else if (qprinter.outputFormat() == QPrinter::PdfFormat) out.pdfFile = qprinter.outputFileName();
  // The catalogue is the authority on printers: a name the dialog left that it does not list
  // (QPrinter falls back to the system's default for names it does not know) keeps the choice.
  if (out.pdfFile.isEmpty())
    out.printer = names.contains(qprinter.printerName()) ? qprinter.printerName() : printer;
  // Having neither a file nor a printer counts as cancelled, so a caller that gets an output can
  // rely on one of the two being set.
  if (out.pdfFile.isEmpty() && out.printer.isEmpty()) return std::nullopt;
  // A range is kept only when it is in order and narrower than the document. Of 10 pages, 3 to 10
  // is kept because it starts after page 1, 1 to 10 leaves both fields at 0 for every page, and 5
  // to 3 is dropped.
  if (a.fromPage > 0 && a.toPage >= a.fromPage && (a.fromPage > 1 || a.toPage < q.pageCount)) {
    out.fromPage = a.fromPage;
    out.toPage = a.toPage;
  }
  out.copies = std::max(1, a.copies);
  out.collate = a.collate;
  return out;
}

bool SetUpPrinter(QString* printer) {
  auto& catalogue = Catalogue();
  const QStringList names = catalogue.PrinterNames();
  if (names.isEmpty()) return false;
  const QString start = PrinterToUse(*printer);
  QPrinter qprinter;
  qprinter.setPrinterName(start);
  if (const auto setup = catalogue.CurrentSetup(start)) {
    // A PaperSetup holds width and height as the turned page is seen, while the page size handed
    // to Qt is the upright sheet. A landscape setup of 297 by 210 therefore becomes a 210 by 297
    // sheet plus the Landscape orientation; without the swap it would be turned twice.
    const int w = setup->landscape ? setup->height : setup->width;
    const int h = setup->landscape ? setup->width : setup->height;
    qprinter.setPageSize(PageSizeOf(setup->paperCode, w, h));
    qprinter.setPageOrientation(setup->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
  if (!ui::PrinterSetupDialog(&qprinter)) return false;
  const QString chosen = names.contains(qprinter.printerName()) ? qprinter.printerName() : start;
  // Starts from what the catalogue holds for the chosen printer, which may not be the one the
  // dialog opened on, so that fields the dialog's layout does not give, such as the bin, survive
  // the Apply below.
  PaperSetup paper = catalogue.CurrentSetup(chosen).value_or(PaperSetup{});
  const QPageLayout layout = qprinter.pageLayout();
  paper.landscape = layout.orientation() == QPageLayout::Landscape;
  int w = 0, h = 0;
  PaperSizeOf(layout.pageSize(), &w, &h);
  paper.paperCode = PaperCodeOf(layout.pageSize());
  // The swap from above in reverse: the upright sheet's sides go back to the sides of the page as
  // seen.
  paper.width = paper.landscape ? h : w;
  paper.height = paper.landscape ? w : h;
  catalogue.Apply(chosen, paper);
  *printer = chosen;
  return true;
}

std::unique_ptr<PrintSink> OpenPrintOutput(const PrintOutput& output) {
  // The file is tested first, so an output that carried both a file and a printer name would go to
  // the file. The job itself starts later, with the sink's BeginJob.
  if (!output.pdfFile.isEmpty()) return std::make_unique<PdfSink>(output.pdfFile, 600, PdfSink::Streamed);
  return std::make_unique<PrinterSink>(output.printer);
}

}  // namespace platform::print
