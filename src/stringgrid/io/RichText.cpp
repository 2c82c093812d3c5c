/*
 * Converts between RTF strings and plain text or a QTextDocument. Both readers, RichTextToPlain
 * and LoadRichText, run the same WalkRtf scan and differ in what their callbacks do with a run of
 * text and a paragraph end. SaveRichText writes a small RTF subset that this scan understands; of
 * the character formatting, bold, italic and underline are kept.
 */
#include "stringgrid/io/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "platform/text/Gbk.h"

namespace stringgrid {

namespace {

struct RtfState {
  bool bold = false, italic = false, underline = false;
  bool skip = false;  // a header group (fonts, colours) or an ignorable destination
  int unicodeSkip = 1;
};

// Walks the RTF, reporting text runs with their state and paragraph ends.
template <class Text, class Par>
void WalkRtf(const QString& rtf, Text onText, Par onPar) {
  std::vector<RtfState> stack{RtfState{}};
  QByteArray pendingBytes;  // \'hh bytes, decoded together as GBK
  int skipChars = 0;
  auto flushBytes = [&] {
    if (pendingBytes.isEmpty()) return;
    if (!stack.back().skip) onText(platform::text::FromGbk(pendingBytes), stack.back());
    pendingBytes.clear();
  };
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const QChar c = rtf[i];
    if (c == '{') {
      flushBytes();
      // A group starts with a copy of the enclosing state and its closing brace drops the copy, so
      // formatting and skip end with the group.
      stack.push_back(stack.back());
      if (i + 2 < rtf.size() && rtf[i + 1] == '\\' && rtf[i + 2] == '*') stack.back().skip = true;
      continue;
    }
    if (c == '}') {
      flushBytes();
      // The bottom state stays even on a surplus closing brace, since stack.back() needs an entry.
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    if (c == '\\') {
      qsizetype j = i + 1;
      if (j >= rtf.size()) break;
      const QChar n = rtf[j];
      if (n == '\\' || n == '{' || n == '}') {
        flushBytes();
        if (skipChars > 0) --skipChars;
        else if (!stack.back().skip) onText(QString(n), stack.back());
        i = j;
        continue;
      }
      if (n == '\'') {
        bool ok = false;
        const int byte = rtf.mid(j + 1, 2).toInt(&ok, 16);
        i = j + 2;
        if (skipChars > 0) {
          --skipChars;
          continue;
        }
        // Bytes are collected because a GBK character can take two: \'d6\'d0 becomes one character
        // only when decoded together.
        if (ok) pendingBytes.append(static_cast<char>(byte));
        continue;
      }
      flushBytes();
      QString word;
      while (j < rtf.size() && rtf[j].isLetter()) word += rtf[j++];
      QString num;
      while (j < rtf.size() && (rtf[j].isDigit() || (num.isEmpty() && rtf[j] == '-'))) num += rtf[j++];
      // One space ends a control word and belongs to it; a second one is text.
      if (j < rtf.size() && rtf[j] == ' ') ++j;
      i = j - 1;
      const bool hasNum = !num.isEmpty();
      const int value = num.toInt();
      RtfState& s = stack.back();
      if (word == QLatin1String("par") || word == QLatin1String("line")) {
        if (!s.skip) onPar();
      } else if (word == QLatin1String("tab")) {
        if (!s.skip) onText(QStringLiteral("\t"), s);
      } else if (word == QLatin1String("b")) {
        s.bold = !hasNum || value != 0;
      } else if (word == QLatin1String("i")) {
        s.italic = !hasNum || value != 0;
      } else if (word == QLatin1String("ul")) {
        s.underline = !hasNum || value != 0;
      } else if (word == QLatin1String("ulnone")) {
        s.underline = false;
      } else if (word == QLatin1String("plain")) {
        s.bold = s.italic = s.underline = false;
      } else if (word == QLatin1String("uc")) {
        s.unicodeSkip = value;
      } else if (word == QLatin1String("u")) {
        if (!s.skip) onText(QString(QChar(static_cast<char16_t>(static_cast<quint16>(value)))), s);
        skipChars = s.unicodeSkip;
      } else if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl") ||
                 word == QLatin1String("stylesheet") || word == QLatin1String("info") ||
                 word == QLatin1String("pict")) {
        s.skip = true;
      }
      continue;
    }
    // Line breaks of the source are not text. Skipped before flushBytes, they do not tear apart a
    // two-byte character wrapped over two lines.
    if (c == '\r' || c == '\n') continue;
    flushBytes();
    if (skipChars > 0) {
      --skipChars;
      continue;
    }
    if (!stack.back().skip) onText(QString(c), stack.back());
  }
  flushBytes();
}

}  // namespace

bool IsRichText(const QString& text) { return text.contains(QLatin1String("{\\")); }

// Paragraph ends at the very end are all trimmed, so a\par\par gives just a.
QString RichTextToPlain(const QString& rtf) {
  QString out;
  WalkRtf(rtf, [&](const QString& t, const RtfState&) { out += t; }, [&] { out += QLatin1String("\r\n"); });
  while (out.endsWith(QLatin1String("\r\n"))) out.chop(2);
  return out;
}

void LoadRichText(QTextDocument* document, const QString& rtf) {
  document->clear();
  QTextCursor cursor(document);
  if (!IsRichText(rtf)) {
    cursor.insertText(rtf);
    return;
  }
  WalkRtf(
      rtf,
      [&](const QString& t, const RtfState& s) {
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        cursor.insertText(t, f);
      },
      [&] { cursor.insertBlock(); });
  // A closing \par leaves an empty last paragraph: it is not text of the cell.
  QTextBlock last = document->lastBlock();
  // length() counts the block's separator, so 1 means an empty block; deleting the character
  // before it joins it to the previous paragraph. One such block is removed, not several.
  if (last.length() <= 1 && document->blockCount() > 1) {
    QTextCursor c(last);
    c.deletePreviousChar();
  }
}

QString SaveRichText(const QTextDocument* document) {
  QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0 SimSun;}}\\uc1\\f0 ");
  bool bold = false, italic = false, underline = false;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (block != document->begin()) out += QLatin1String("\\par ");
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const QTextCharFormat f = frag.charFormat();
      const bool b = f.fontWeight() >= QFont::Bold, i = f.fontItalic(), u = f.fontUnderline();
      // Switches are written only where the format changes, and the three flags run on across
      // paragraphs because \par does not reset them.
      if (b != bold) out += b ? QLatin1String("\\b ") : QLatin1String("\\b0 ");
      if (i != italic) out += i ? QLatin1String("\\i ") : QLatin1String("\\i0 ");
      if (u != underline) out += u ? QLatin1String("\\ul ") : QLatin1String("\\ulnone ");
      bold = b;
      italic = i;
      underline = u;
      for (QChar c : frag.text()) {
        if (c == '\\' || c == '{' || c == '}') out += '\\' + QString(c);
        else if (c == '\t') out += QLatin1String("\\tab ");
        else if (c == QChar::LineSeparator) out += QLatin1String("\\line ");
        else if (c.unicode() < 128) out += c;
        else out += QStringLiteral("\\u%1?").arg(static_cast<qint16>(c.unicode()));
      }
    }
  }
  return out + '}';
}

}  // namespace stringgrid
