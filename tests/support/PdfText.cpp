/*
 * Runs pdftotext, pdffonts, pdftoppm and zbarimg on a PDF and turns their output into values a
 * test can compare. Text comes through PdfPages, whose pages the joined variants strip of white
 * space, with or without folding radicals. The barcode and ink readings both start from FirstPage,
 * which draws page one into the caller's temporary folder. A tool that cannot run or outlasts its
 * time limit gives an empty result.
 */
#include "support/PdfText.h"

#include <algorithm>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

namespace testing_support {

QStringList PdfPages(const QString& file) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  if (!text.waitForFinished(20000) || text.exitCode() != 0) return {};
  QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QChar('\f'));
  // pdftotext ends each page with a form feed, so "a\fb\f" splits into "a", "b" and an empty
  // piece, which goes. Just one piece is dropped: a blank last page stays in the count.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

QString PdfText(const QString& file) { return FoldedPdfText(PdfPages(file).join(QString())); }

QString UnfoldedPdfText(const QString& file) {
  return PdfPages(file).join(QString()).remove(QRegularExpression(QStringLiteral("\\s+")));
}

QString FoldedPdfText(const QString& pageText) {
  // The PDF's text map may name a character by its radical form (U+2F00 for 一, U+2EDA for 页):
  // fold those back to the characters the program drew.
  QString text = pageText.normalized(QString::NormalizationForm_KC);
  // Normalization leaves these radicals alone, so they are paired by position: ⻚ at index 0
  // becomes 页 at index 0. Both strings must keep the same length and order.
  static const QString radicals = QStringLiteral("⻚⻓⻔⻢⻛⻋⻄⻅⻆⻉⻝⻰⻬⻘⻜⻨⻩⻮⻦⻥⻤⻣⻙⻑⻒");
  static const QString plain = QStringLiteral("页长门马风车西见角贝食龙齐青飞麦黄齿鸟鱼鬼骨韦长长");
  for (QChar& c : text) {
    const int i = radicals.indexOf(c);
    if (i >= 0) c = plain[i];
  }
  return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

QStringList PdfFonts(const QString& file) {
  QProcess fonts;
  fonts.start(QStringLiteral("pdffonts"), {file});
  if (!fonts.waitForFinished(20000) || fonts.exitCode() != 0) return {};
  QStringList names;
  const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split(QChar('\n'));
  // The first two lines are the column titles and the dashes under them.
  for (int i = 2; i < lines.size(); ++i) {
    const QString name = lines[i].section(QChar(' '), 0, 0, QString::SectionSkipEmpty);
    if (!name.isEmpty()) names << name;
  }
  return names;
}

namespace {

// The first page as a grey picture at `dpi`; a null image when it cannot be drawn.
QImage FirstPage(const QString& file, int dpi, QTemporaryDir& dir) {
  QProcess draw;
  // With -singlefile the picture is named page.png, without a page number; PdfBarcodes relies on
  // that name.
  draw.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                          QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), file,
                                          dir.filePath(QStringLiteral("page"))});
  if (!draw.waitForFinished(60000) || draw.exitCode() != 0) return {};
  return QImage(dir.filePath(QStringLiteral("page.png")));
}

}  // namespace

QStringList PdfBarcodes(const QString& file) {
  QTemporaryDir dir;
  if (FirstPage(file, 300, dir).isNull()) return {};
  QProcess reader;
  reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), dir.filePath(QStringLiteral("page.png"))});
  // The exit code is not tested, because zbarimg also ends with an error code when it finds no
  // barcode.
  if (!reader.waitForFinished(60000)) return {};
  QStringList codes = QString::fromUtf8(reader.readAllStandardOutput()).split(QChar('\n'), Qt::SkipEmptyParts);
  codes.sort();
  return codes;
}

PdfInk PdfInkBox(const QString& file) {
  constexpr int kDpi = 300;
  QTemporaryDir dir;
  const QImage page = FirstPage(file, kDpi, dir).convertToFormat(QImage::Format_Grayscale8);
  if (page.isNull()) return {};
  // The bounds start inside out, so the first dark pixel sets all four; right stays -1 on a blank
  // page.
  int left = page.width(), right = -1, top = page.height(), bottom = -1;
  for (int y = 0; y < page.height(); ++y) {
    const uchar* line = page.constScanLine(y);
    for (int x = 0; x < page.width(); ++x) {
      if (line[x] >= 240) continue;  // white, or the faintest anti-aliasing
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  const double mm = 25.4 / kDpi;
  PdfInk out{QSizeF(page.width() * mm, page.height() * mm), QRectF()};
  // The +1 counts the last pixel's own width: dark columns 300 to 599 give a left edge of 25.4 mm
  // and a width of 25.4 mm.
  if (right >= 0) out.ink = QRectF(left * mm, top * mm, (right + 1 - left) * mm, (bottom + 1 - top) * mm);
  return out;
}

}  // namespace testing_support
