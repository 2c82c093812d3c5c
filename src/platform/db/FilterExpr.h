#pragma once
// The data set's Filter text: "[name] op value" terms joined by and/or/not and parentheses;
// op is =, <>, <, >, <=, >=, like ('%' and '_', ASCII case-insensitive) or "is [not] null".
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/SqlLexer.h"

namespace platform::db {

class DataSet;
class Field;

class FilterExpr {
 public:
  // Throws DbError on a malformed expression or an unknown field.
  FilterExpr(const QString& text, const DataSet& dataSet);
  ~FilterExpr();
  // Tests the data set's active record.
  bool Matches() const;

 private:
  struct Node;
  std::unique_ptr<Node> ParseOr();
  std::unique_ptr<Node> ParseAnd();
  std::unique_ptr<Node> ParseFactor();
  const sql::Token* Peek() const;
  const sql::Token* Take();
  bool Eval(const Node& n) const;

  const DataSet& dataSet_;
  std::vector<sql::Token> tokens_;
  size_t pos_ = 0;
  std::unique_ptr<Node> root_;
};

}  // namespace platform::db
