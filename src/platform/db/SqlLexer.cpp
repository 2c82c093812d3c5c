/*
 * Cuts SQL text into tokens in one left-to-right pass: the character at i, with some lookahead,
 * picks a branch, and that branch moves i past what it takes. Spaces and comments become tokens
 * too, so Join over an unchanged list gives back the input exactly. A rewriter walks the list,
 * using NextSignificant to look past blanks and Token::Is to match keywords.
 */
#include "platform/db/SqlLexer.h"

namespace platform::db::sql {

namespace {

// Code units from 0x80 up count as letters, so Chinese names and both halves of a surrogate pair
// stay within a word.
bool WordStart(QChar c) { return c.isLetter() || c == '_' || c.unicode() >= 0x80; }
bool WordChar(QChar c) { return WordStart(c) || c.isDigit() || c == '$'; }
bool Digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

}  // namespace

bool Token::Is(const char* word) const {
  return kind == TokenKind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString Token::Name() const {
  if (kind == TokenKind::Bracket) return text.mid(1, text.size() - 2);
  if (kind == TokenKind::Quoted) return text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return text;
}

std::vector<Token> Tokenize(const QString& sql) {
  std::vector<Token> out;
  const int n = sql.size();
  int i = 0;
  // Takes the text from start up to the current i, so a branch must advance i before calling it.
  auto push = [&](TokenKind kind, int start) { out.push_back({kind, sql.mid(start, i - start)}); };
  while (i < n) {
    const int start = i;
    const QChar c = sql[i];
    if (c.isSpace()) {
      while (i < n && sql[i].isSpace()) ++i;
      push(TokenKind::Space, start);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      push(TokenKind::Comment, start);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
      push(TokenKind::Comment, start);
    } else if (c == '\'' || c == '"') {
      ++i;
      while (i < n) {
        if (sql[i] == c) {
          // A doubled quote is content: 'it''s' stays one token.
          if (i + 1 < n && sql[i + 1] == c) { i += 2; continue; }
          ++i;
          break;
        }
        ++i;
      }
      push(c == '\'' ? TokenKind::String : TokenKind::Quoted, start);
    } else if (c == '[') {
      const int end = sql.indexOf(']', i + 1);
      i = end < 0 ? n : end + 1;
      push(TokenKind::Bracket, start);
    } else if (c == '#') {
      // #yyyy-mm-dd# date literal; a lone # is punctuation.
      int k = i + 1;
      while (k < n && (Digit(sql[k]) || sql[k] == '-' || sql[k] == '/' || sql[k] == ':' || sql[k] == ' ' || sql[k] == '.')) ++k;
      // Needs something between the marks: #2024-01-05# is one token, ## is two.
      if (k < n && sql[k] == '#' && k > i + 1) {
        i = k + 1;
        push(TokenKind::HashDate, start);
      } else {
        ++i;
        push(TokenKind::Punct, start);
      }
    } else if (Digit(c) || (c == '.' && i + 1 < n && Digit(sql[i + 1]))) {
      while (i < n && (Digit(sql[i]) || sql[i] == '.')) ++i;
      // The exponent needs a digit: 1e-5 is one Number, but 1em splits into 1 and em.
      if (i < n && (sql[i] == 'e' || sql[i] == 'E') && i + 1 < n &&
          (Digit(sql[i + 1]) || ((sql[i + 1] == '+' || sql[i + 1] == '-') && i + 2 < n && Digit(sql[i + 2])))) {
        i += 2;
        while (i < n && Digit(sql[i])) ++i;
      }
      push(TokenKind::Number, start);
    } else if (WordStart(c)) {
      while (i < n && WordChar(sql[i])) ++i;
      push(TokenKind::Word, start);
    } else {
      static const char* const pairs[] = {"<=", ">=", "<>", "!=", "||", "=="};
      ++i;
      for (const char* p : pairs) {
        if (c == QLatin1Char(p[0]) && i < n && sql[i] == QLatin1Char(p[1])) {
          ++i;
          break;
        }
      }
      push(TokenKind::Punct, start);
    }
  }
  return out;
}

QString Join(const std::vector<Token>& tokens) {
  QString out;
  for (const Token& t : tokens) out += t.text;
  return out;
}

size_t NextSignificant(const std::vector<Token>& tokens, size_t i) {
  // The result may equal tokens.size(), so check it before indexing.
  for (size_t k = i + 1; k < tokens.size(); ++k)
    if (tokens[k].kind != TokenKind::Space && tokens[k].kind != TokenKind::Comment) return k;
  return tokens.size();
}

}  // namespace platform::db::sql
