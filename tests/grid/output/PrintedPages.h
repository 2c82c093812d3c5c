#pragma once
// A grid print as text: printed to a PDF file and read back page by page.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "grid/output/PrnDbgGx.h"
#include "platform/print/PdfSink.h"

namespace grid_test {

// The text of each page of a PDF file.
inline QStringList PdfPages(const QString& file) {
  QProcess text;
  text.start("pdftotext", {"-layout", file, "-"});
  text.waitForFinished(20000);
  QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f');
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The printer's document printed to a PDF file, as the text of each page.
inline QStringList PrintedPages(TPrintDBGridGx& printer) {
  QTemporaryDir dir;
  const QString file = dir.filePath("grid.pdf");
  {
    platform::print::PdfSink sink(file);
    TSinkPrinter target(sink);
    printer.RenderToPrinter(target);
  }
  return PdfPages(file);
}

}  // namespace grid_test
