#pragma once
// Where a print goes: an installed printer, or a PDF file the librarian names. Every print path
// asks here, so a desk without a printer still prints (to PDF) and is told why.
#include <QString>
#include <memory>
#include <optional>

#include "platform/print/PrintSink.h"

namespace platform::print {

struct PrintQuestion {
  QString title;       // the document, for the suggested file name
  QString printer;     // the printer to start from; empty or not installed: the default one
  int pageCount = 0;   // 0: no page range to choose
  int copies = 1;
  bool collate = false;
};

struct PrintOutput {
  QString printer;  // empty: the PDF file
  QString pdfFile;
  int fromPage = 0, toPage = 0;  // 0: every page
  int copies = 1;
  bool collate = false;
};

// The caption of the file dialog shown when no printer is installed.
QString NoPrinterCaption();

// The file proposed for a print or export of `title`: "<title>-<today>.<extension>" (e.g.
// 书籍归还查询-2026-12-14.xls); characters no file name takes become "_".
QString SuggestedFileName(const QString& title, const QString& extension);
// The PDF file proposed for a print of `title`: "<title>-<today>.pdf" (e.g. 书籍条形码-2026-12-14.pdf).
QString SuggestedPdfName(const QString& title);
// The folder a PDF is proposed in: the program folder's output folder, else the user's documents.
QString PdfFolder();
// Tells the librarian where a print that went to a PDF file was saved; nothing for a printer.
void TellWhereSaved(const PrintOutput& output);

// The PDF file a print goes to, the file dialog captioned `caption`; nothing when cancelled.
std::optional<PrintOutput> AskPdfFile(const QString& title, const QString& caption);

// With printers installed, the print dialog (its "print to file" gives a PDF file); without,
// the PDF file dialog, captioned to say that no printer is installed. Nothing when cancelled.
std::optional<PrintOutput> ChoosePrintOutput(const PrintQuestion& question);

// The printer setup dialog on `printer` (empty: the default one) holding the paper the catalogue
// keeps for it; on OK the chosen printer's paper (a label roll's own size too) is kept for every
// later print and `printer` names the chosen one. False when cancelled or without printers.
bool SetUpPrinter(QString* printer);

// The sink for a chosen output.
std::unique_ptr<PrintSink> OpenPrintOutput(const PrintOutput& output);

}  // namespace platform::print
