#pragma once
// A small SQL tokenizer for dialect rewriting and statement analysis. It never looks inside
// string literals, so rewriting cannot touch a user's quoted value.
#include <QString>
#include <vector>

namespace platform::db::sql {

enum class TokenKind { Space, Comment, Word, Number, String, Bracket, Quoted, HashDate, Punct };

struct Token {
  TokenKind kind;
  QString text;  // exactly as written
  // Word: ASCII case-insensitive comparison.
  bool Is(const char* word) const;
  // Name of a Word, Bracket or Quoted token without its delimiters.
  QString Name() const;
};

std::vector<Token> Tokenize(const QString& sql);
QString Join(const std::vector<Token>& tokens);
// Index of the next token after i that is not space or comment (tokens.size() when none).
size_t NextSignificant(const std::vector<Token>& tokens, size_t i);

}  // namespace platform::db::sql
