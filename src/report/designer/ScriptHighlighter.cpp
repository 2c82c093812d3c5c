/*
 * Colours one line of script at a time. IsKeyword decides which whole words turn bold.
 * highlightBlock walks the line from left to right, starting in the comment state the line before
 * ended in and storing its own for the line after.
 */
#include "report/designer/ScriptHighlighter.h"

#include <QSet>

namespace report::designer {

namespace {
// Block states: inside a { } comment, inside a (* *) comment.
enum { kPlain = 0, kBrace = 1, kParen = 2 };

bool IsKeyword(const QString& word) {
  static const QSet<QString> words = {"begin", "end", "if", "then", "else", "while", "do", "repeat", "until",
                                      "for", "to", "downto", "goto", "and", "or", "not", "mod", "div", "exit"};
  return words.contains(word.toLower());
}
}  // namespace

TrpScriptHighlighter::TrpScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  KeywordFormat.setFontWeight(QFont::Bold);
  StringFormat.setForeground(QColor(0x00, 0x00, 0xC0));
  CommentFormat.setForeground(QColor(0x00, 0x80, 0x00));
  CommentFormat.setFontItalic(true);
}

void TrpScriptHighlighter::highlightBlock(const QString& text) {
  // The first block has a previous state of -1, which counts as plain.
  int state = std::max(0, previousBlockState());
  int i = 0, n = static_cast<int>(text.size());
  while (i < n) {
    if (state == kBrace || state == kParen) {
      // Without an end on this line the comment runs to n and the state stays. Of "x (* a" and "b
      // *) end" the first stores 2; the second finds the star at 2, colours up to 4 and then meets
      // the keyword.
      int end = state == kBrace ? text.indexOf('}', i) : text.indexOf(QLatin1String("*)"), i);
      int stop = end < 0 ? n : end + (state == kBrace ? 1 : 2);
      setFormat(i, stop - i, CommentFormat);
      i = stop;
      if (end >= 0) state = kPlain;
      continue;
    }
    QChar c = text[i];
    if (c == u'{') {
      state = kBrace;
      continue;
    }
    if (c == u'(' && i + 1 < n && text[i + 1] == u'*') {
      state = kParen;
      setFormat(i, 2, CommentFormat);
      // Both characters are passed before the search, so the star in (*) cannot close the comment.
      i += 2;
      continue;
    }
    if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
      setFormat(i, n - i, CommentFormat);
      break;
    }
    if (c == u'\'' || c == u'"') {
      int end = text.indexOf(c, i + 1);
      int stop = end < 0 ? n : end + 1;
      setFormat(i, stop - i, StringFormat);
      i = stop;
      continue;
    }
    if (c.isLetter() || c == u'_') {
      int start = i;
      while (i < n && (text[i].isLetterOrNumber() || text[i] == u'_')) ++i;
      if (IsKeyword(text.mid(start, i - start))) setFormat(start, i - start, KeywordFormat);
      continue;
    }
    ++i;
  }
  setCurrentBlockState(state);
}

}  // namespace report::designer
