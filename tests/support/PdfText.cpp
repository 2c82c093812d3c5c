#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace testing_support {

QStringList PdfPages(const QString& file) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  if (!text.waitForFinished(20000) || text.exitCode() != 0) return {};
  QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QChar('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

QString PdfText(const QString& file) { return FoldedPdfText(PdfPages(file).join(QString())); }

QString FoldedPdfText(const QString& pageText) {
  // The PDF's text map may name a character by its radical form (U+2F00 for 一, U+2EDA for 页):
  // fold those back to the characters the program drew.
  QString text = pageText.normalized(QString::NormalizationForm_KC);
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
  for (int i = 2; i < lines.size(); ++i) {
    const QString name = lines[i].section(QChar(' '), 0, 0, QString::SectionSkipEmpty);
    if (!name.isEmpty()) names << name;
  }
  return names;
}

}  // namespace testing_support
