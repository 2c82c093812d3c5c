#pragma once
// What a printed PDF file says: the text of each page (pdftotext), for tests that check the
// content of a print rather than that a file exists.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testing_support {

// The text of every page, in order; empty when the file is not a PDF.
QStringList PdfPages(const QString& file);
// Every page's text in one string, spaces and line breaks removed (so "中国 通史" matches).
QString PdfText(const QString& file);
// Every page's text in one string, spaces and line breaks removed and nothing else: a radical the
// text names for an ideograph stays a radical, as a search or a copy meets it.
QString UnfoldedPdfText(const QString& file);
// One page's text folded and squeezed the same way.
QString FoldedPdfText(const QString& pageText);

// The names of the fonts the file uses (pdffonts), in its order.
QStringList PdfFonts(const QString& file);

// The barcodes a reader (zbarimg) finds on the first page printed at 300 dpi, sorted.
QStringList PdfBarcodes(const QString& file);

// The page size of the first page and the box holding everything printed on it (pixels darker than
// near-white, read at 300 dpi), in millimetres; an empty box for a blank page.
struct PdfInk {
  QSizeF page;
  QRectF ink;
};
PdfInk PdfInkBox(const QString& file);

}  // namespace testing_support
