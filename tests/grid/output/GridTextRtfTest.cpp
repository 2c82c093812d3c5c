// The printed grid's texts before and after it, kept in their stored form (RTF): what is written
// reads back with its formatting, a stored text that is no RTF reads as plain text.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "grid/output/PrnDbgGx.h"
#include "grid/output/RichTextRtf.h"
#include "platform/text/Gbk.h"

namespace grid_test {
namespace {

using namespace grid;

// The runs of a document: text with its look, paragraph by paragraph.
QStringList Runs(const QTextDocument& doc) {
  QStringList runs;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const Qt::Alignment sides = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
    QString para = QString("[%1]").arg(int(b.blockFormat().alignment() & sides));
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      const QFont font = f.font().resolve(doc.defaultFont());
      para += QString("{%1|%2%3%4%5|%6|%7}")
                  .arg(it.fragment().text())
                  .arg(font.bold() ? "b" : "")
                  .arg(font.italic() ? "i" : "")
                  .arg(font.underline() ? "u" : "")
                  .arg(font.strikeOut() ? "s" : "")
                  .arg(font.pointSizeF())
                  .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : "auto");
    }
    runs << para;
  }
  return runs;
}

TEST(GridTextRtf, FormattedTextComesBackFromItsStoredForm) {
  QTextDocument source;
  source.setHtml(
      "<p align=center><span style='font-size:14pt'><b>馆藏清单</b></span></p>"
      "<p>截至 <i>2026年</i>, 共 <u>3</u> 种 <s>旧</s> "
      "<span style='color:#c00000'>{注:\\分馆}</span>\t完</p>"
      "<p align=right>馆长签字</p>");
  TPrintDBGridGx printer;
  printer.SetBeforeGridText(source);
  const QByteArray stored = printer.BeforeGridTextData();
  EXPECT_TRUE(stored.startsWith("{\\rtf1"));
  // Chinese goes out as Unicode escapes, braces and backslashes escaped: plain ASCII.
  for (const char c : stored) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
  EXPECT_EQ(Runs(printer.BeforeGridText()), Runs(source));
  EXPECT_EQ(printer.BeforeGridText().toPlainText(), source.toPlainText());

  // What was stored reads back the same through the other text, and writes out unchanged.
  printer.SetAfterGridTextData(stored);
  EXPECT_EQ(Runs(printer.AfterGridText()), Runs(source));
  EXPECT_EQ(printer.AfterGridTextData(), stored);

  // An empty text has no stored form.
  printer.SetAfterGridText(QTextDocument());
  EXPECT_TRUE(printer.AfterGridText().isEmpty());
  EXPECT_TRUE(printer.AfterGridTextData().isEmpty());
}

TEST(GridTextRtf, OtherStoredTexts) {
  QTextDocument doc;
  struct Case {
    QByteArray stored;
    QString text;
  };
  const Case cases[] = {
      // No RTF: the bytes as plain text in the system's code page, line breaks kept.
      {platform::text::ToGbk(QStringLiteral("第一行\r\n第二行")), QStringLiteral("第一行\n第二行")},
      {"{\\rtf1 unbalanced", "{\\rtf1 unbalanced"},
      // Code-page bytes, an ignorable destination, a fallback after \u and a symbol.
      {"{\\rtf1\\ansi\\ansicpg936{\\*\\generator x;}{\\info{\\title t}}\\'d6\\'d0\\uc2\\u25991\\'ce\\'c4 a\\~b\\par c}",
       QStringLiteral("中文 a b\nc")},
  };
  for (const Case& c : cases) {
    LoadRichText(c.stored, doc);
    EXPECT_EQ(doc.toPlainText(), c.text) << c.stored.toStdString();
  }
  EXPECT_FALSE(ReadRichTextRtf("plain", doc));
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("中文 a b\nc"));  // a refused text changes nothing
}

}  // namespace
}  // namespace grid_test
