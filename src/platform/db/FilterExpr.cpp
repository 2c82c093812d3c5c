/*
 * Parses a filter text once into a tree of nodes, then tests that tree against whichever record
 * the data set has active. The constructor collects the tokens, and the parse methods walk them
 * through the shared position pos_. ParseOr calls ParseAnd, which calls ParseFactor, so "and"
 * binds tighter than "or". Nodes hold plain pointers to the data set's fields, so an expression is
 * usable only while those fields exist.
 */
#include "platform/db/FilterExpr.h"

#include <QRegularExpression>

#include "platform/db/DataSet.h"

namespace platform::db {

// Or and And use both children, Not only a. Compare fills field, op and value; IsNull fills field
// and negate.
struct FilterExpr::Node {
  enum Kind { Or, And, Not, Compare, IsNull } kind;
  std::unique_ptr<Node> a, b;
  Field* field = nullptr;
  QString op;
  QVariant value;
  bool negate = false;
};

namespace {

[[noreturn]] void Bad(const QString& text) {
  throw DbError(QStringLiteral("Invalid filter expression: %1").arg(text));
}

// Builds an anchored regular expression, so 'a%' becomes ^a.*$ and must cover the whole text.
// Other characters are escaped, which keeps a dot in the pattern a plain dot.
bool LikeMatch(const QString& s, const QString& pattern) {
  QString re;
  for (QChar c : pattern) {
    if (c == '%') re += ".*";
    else if (c == '_') re += '.';
    else re += QRegularExpression::escape(QString(c));
  }
  return QRegularExpression("^" + re + "$", QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption)
      .match(s)
      .hasMatch();
}

}  // namespace

FilterExpr::FilterExpr(const QString& text, const DataSet& dataSet) : dataSet_(dataSet) {
  for (sql::Token& t : sql::Tokenize(text))
    if (t.kind != sql::TokenKind::Space && t.kind != sql::TokenKind::Comment) tokens_.push_back(t);
  // A text without tokens leaves root_ null, and Matches then accepts every record.
  if (tokens_.empty()) return;
  root_ = ParseOr();
  // Tokens left over after a complete expression, as in x = 1 y, are refused here.
  if (pos_ != tokens_.size()) Bad(text);
}

FilterExpr::~FilterExpr() = default;

const sql::Token* FilterExpr::Peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
const sql::Token* FilterExpr::Take() {
  if (pos_ >= tokens_.size()) Bad(QStringLiteral("unexpected end"));
  return &tokens_[pos_++];
}

std::unique_ptr<FilterExpr::Node> FilterExpr::ParseOr() {
  auto left = ParseAnd();
  while (Peek() && Peek()->Is("or")) {
    ++pos_;
    auto n = std::make_unique<Node>();
    n->kind = Node::Or;
    n->a = std::move(left);
    n->b = ParseAnd();
    left = std::move(n);
  }
  return left;
}

std::unique_ptr<FilterExpr::Node> FilterExpr::ParseAnd() {
  auto left = ParseFactor();
  while (Peek() && Peek()->Is("and")) {
    ++pos_;
    auto n = std::make_unique<Node>();
    n->kind = Node::And;
    n->a = std::move(left);
    n->b = ParseFactor();
    left = std::move(n);
  }
  return left;
}

std::unique_ptr<FilterExpr::Node> FilterExpr::ParseFactor() {
  const sql::Token* t = Take();
  if (t->Is("not")) {
    auto n = std::make_unique<Node>();
    n->kind = Node::Not;
    // Takes a single factor: not x = 1 and y = 2 reads as (not x = 1) and y = 2.
    n->a = ParseFactor();
    return n;
  }
  if (t->kind == sql::TokenKind::Punct && t->text == "(") {
    auto n = ParseOr();
    const sql::Token* close = Take();
    if (close->text != ")") Bad(close->text);
    return n;
  }
  if (t->kind != sql::TokenKind::Word && t->kind != sql::TokenKind::Bracket &&
      t->kind != sql::TokenKind::Quoted)
    Bad(t->text);
  auto n = std::make_unique<Node>();
  n->field = dataSet_.FieldByName(t->Name());
  const sql::Token* op = Take();
  if (op->Is("is")) {
    n->kind = Node::IsNull;
    const sql::Token* w = Take();
    if (w->Is("not")) {
      n->negate = true;
      w = Take();
    }
    if (!w->Is("null")) Bad(w->text);
    return n;
  }
  n->kind = Node::Compare;
  if (op->Is("like")) n->op = "like";
  else if (op->kind == sql::TokenKind::Punct && QStringList{"=", "<>", "!=", "<", ">", "<=", ">="}.contains(op->text))
    n->op = op->text == "!=" ? QStringLiteral("<>") : op->text;
  else Bad(op->text);
  const sql::Token* v = Take();
  if (v->kind == sql::TokenKind::String) {
    // Drops the enclosing quotes and undoubles inner ones, so 'it''s' yields it's.
    n->value = v->text.mid(1, v->text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  } else if (v->kind == sql::TokenKind::Number) {
    n->value = v->text.toDouble();
  } else if (v->kind == sql::TokenKind::Punct && v->text == "-" && Peek() &&
             Peek()->kind == sql::TokenKind::Number) {
    n->value = -Take()->text.toDouble();
  } else if (v->Is("true") || v->Is("false")) {
    n->value = v->Is("true");
  } else if (v->Is("null")) {
    n->value = QVariant();
  } else {
    Bad(v->text);
  }
  return n;
}

bool FilterExpr::Matches() const { return !root_ || Eval(*root_); }

bool FilterExpr::Eval(const Node& n) const {
  switch (n.kind) {
    case Node::Or: return Eval(*n.a) || Eval(*n.b);
    case Node::And: return Eval(*n.a) && Eval(*n.b);
    case Node::Not: return !Eval(*n.a);
    case Node::IsNull: return n.field->IsNull() != n.negate;
    case Node::Compare: break;
  }
  // NULL on either side fails the comparison, even for <>, so x = null matches nothing. Not
  // inverts that plain false, so not x = 1 accepts a record where x is NULL.
  if (n.field->IsNull() || n.value.isNull()) return false;
  if (n.op == "like") return LikeMatch(n.field->AsString(), n.value.toString());
  int cmp;
  const FieldType t = n.field->DataType();
  if (IsNumericType(t)) {
    const double a = n.field->AsFloat(), b = n.value.toDouble();
    cmp = a < b ? -1 : a > b ? 1 : 0;
  } else if (t == FieldType::Boolean) {
    const bool a = n.field->AsBoolean();
    bool b = n.value.toBool();
    // QVariant would convert a text such as 'no' to true, so a quoted literal counts as true only
    // when it spells true.
    if (n.value.typeId() == QMetaType::QString) b = n.value.toString().compare("true", Qt::CaseInsensitive) == 0;
    cmp = a == b ? 0 : (a ? 1 : -1);
  } else if (IsDateType(t)) {
    // Text order equals date order as long as both sides put the year first and use fixed-width
    // parts.
    const QString a = n.field->AsString(), b = n.value.toString();
    cmp = a.compare(b);
  } else {
    cmp = n.field->AsString().compare(n.value.toString());
  }
  if (n.op == "=") return cmp == 0;
  if (n.op == "<>") return cmp != 0;
  if (n.op == "<") return cmp < 0;
  if (n.op == ">") return cmp > 0;
  if (n.op == "<=") return cmp <= 0;
  // Only >= remains, since ParseFactor lets no other operator through.
  return cmp >= 0;
}

}  // namespace platform::db
