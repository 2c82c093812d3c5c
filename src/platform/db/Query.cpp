#include "platform/db/Query.h"

#include <algorithm>
#include <optional>

#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/SqlLexer.h"

namespace platform::db {
namespace {

// True when the statement's result is an aggregate, which has no row to identify: an aggregate
// function called outside any sub-select (count(*), coalesce(sum(x),0)) that is no window
// function (over ...). SQLite's min(a,b) and max(a,b) of two values are no aggregates.
bool Aggregates(const std::vector<sql::Token>& tokens, size_t from) {
  using sql::TokenKind;
  static const char* const kAggregates[] = {
      "count",     "sum",        "avg",       "min",         "max",      "total",    "group_concat",
      "string_agg", "array_agg", "bool_and",  "bool_or",     "every",    "stddev",   "stddev_pop",
      "stddev_samp", "variance", "var_pop",   "var_samp",    "bit_and",  "bit_or",   "json_agg",
      "jsonb_agg", "json_group_array", "json_group_object"};
  const auto is = [&](size_t k, const char* punct) {
    return k < tokens.size() && tokens[k].kind == TokenKind::Punct && tokens[k].text == QLatin1String(punct);
  };
  std::vector<bool> subSelects;  // per open parenthesis: whether it opens a sub-select
  int inSubSelect = 0;
  for (size_t k = from; k < tokens.size(); ++k) {
    const sql::Token& t = tokens[k];
    if (is(k, "(")) {
      const size_t next = sql::NextSignificant(tokens, k);
      const bool sub = next < tokens.size() && tokens[next].Is("select");
      subSelects.push_back(sub);
      inSubSelect += sub ? 1 : 0;
      continue;
    }
    if (is(k, ")")) {
      if (!subSelects.empty()) {
        inSubSelect -= subSelects.back() ? 1 : 0;
        subSelects.pop_back();
      }
      continue;
    }
    if (inSubSelect > 0 || t.kind != TokenKind::Word) continue;
    const size_t open = sql::NextSignificant(tokens, k);
    if (!is(open, "(") ||
        std::none_of(std::begin(kAggregates), std::end(kAggregates), [&](const char* a) { return t.Is(a); }))
      continue;
    int depth = 0;
    bool twoValues = false;
    size_t close = open;
    for (; close < tokens.size(); ++close) {
      if (is(close, "(")) ++depth;
      else if (is(close, ")") && --depth == 0) break;
      else if (depth == 1 && is(close, ",")) twoValues = true;
    }
    if (twoValues && (t.Is("min") || t.Is("max"))) continue;
    const size_t after = sql::NextSignificant(tokens, close);
    if (after < tokens.size() && tokens[after].Is("over")) continue;
    return true;
  }
  return false;
}

// A refusal of the text itself (a view without the row identity, a grouping the added column
// breaks), not of the moment (a lock, a cancelled statement): only such a refusal is kept.
bool RefusesText(const DbError& error) {
  const QString state = StateOf(error);
  return state.isEmpty() ? !IsRetryable(error) : state.startsWith(QLatin1String("42"));
}

// A SELECT over exactly one table (no join, group, aggregate, distinct or union) can carry the
// row identity; the result is where it goes in the statement.
struct SingleTable {
  bool ok = false;
  QString ref;          // alias or table name as written
  size_t insertAfter = 0;  // token after which the row identity column goes
};

SingleTable AnalyseSelect(const std::vector<sql::Token>& tokens) {
  using sql::TokenKind;
  SingleTable out;
  size_t i = 0;
  while (i < tokens.size() && (tokens[i].kind == TokenKind::Space || tokens[i].kind == TokenKind::Comment)) ++i;
  if (i >= tokens.size() || !tokens[i].Is("select")) return out;
  size_t insertAfter = i;
  size_t j = sql::NextSignificant(tokens, i);
  if (j < tokens.size() && (tokens[j].Is("distinct"))) return out;
  if (j < tokens.size() && tokens[j].Is("all")) {
    insertAfter = j;
    j = sql::NextSignificant(tokens, j);
  }
  if (j < tokens.size() && tokens[j].Is("top")) {
    const size_t m = sql::NextSignificant(tokens, j);
    if (m >= tokens.size() || tokens[m].kind != TokenKind::Number) return out;
    insertAfter = m;
  }
  if (Aggregates(tokens, insertAfter + 1)) return out;
  int depth = 0;
  bool inFrom = false;
  std::vector<const sql::Token*> from;
  for (size_t k = insertAfter + 1; k < tokens.size(); ++k) {
    const sql::Token& t = tokens[k];
    if (t.kind == TokenKind::Space || t.kind == TokenKind::Comment) continue;
    if (t.kind == TokenKind::Punct && t.text == "(") {
      ++depth;
      if (inFrom && depth == 1) return out;  // sub-select or function in FROM
      continue;
    }
    if (t.kind == TokenKind::Punct && t.text == ")") {
      --depth;
      continue;
    }
    if (depth > 0) continue;
    if (t.Is("group") || t.Is("having") || t.Is("union") || t.Is("except") || t.Is("intersect") ||
        t.Is("join") || t.Is("distinct"))
      return out;
    if (t.Is("from")) {
      if (inFrom) return out;
      inFrom = true;
      continue;
    }
    if (inFrom) {
      if (t.Is("where") || t.Is("order") || t.Is("limit") || (t.kind == TokenKind::Punct && t.text == ";")) {
        inFrom = false;
        continue;
      }
      if (t.kind == TokenKind::Punct && t.text == ",") return out;
      from.push_back(&t);
    }
  }
  auto isName = [](const sql::Token* t) {
    return t->kind == TokenKind::Word || t->kind == TokenKind::Bracket || t->kind == TokenKind::Quoted;
  };
  if (from.empty() || from.size() > 3) return out;
  for (const sql::Token* t : from)
    if (!isName(t)) return out;
  const sql::Token* ref = from[0];
  if (from.size() == 2) ref = from[1];
  if (from.size() == 3) {
    if (!from[1]->Is("as")) return out;
    ref = from[2];
  }
  out.ok = true;
  out.ref = ref->Name();
  out.insertAfter = insertAfter;
  return out;
}

// Adds the cursor's cell k as the store's column c.
void AddCursorCell(RowStore& store, const Cursor& cursor, int c, int k) {
  const CellClass cls = cursor.Class(k);
  switch (cls) {
    case CellClass::Null: store.AddNull(); break;
    case CellClass::Integer: store.AddCell(c, cls, cursor.Integer(k), 0, {}); break;
    case CellClass::Real: store.AddCell(c, cls, 0, cursor.Real(k), {}); break;
    default: store.AddCell(c, cls, 0, 0, cursor.Bytes(k)); break;
  }
}

}  // namespace

using RowIdentity = Connection::RowIdentity;

Query::Query(Connection* connection) : connection_(connection) {}

Query::~Query() {
  try {
    Close();
  } catch (const DbError& e) {
    // Rows held back were refused with no one to tell: the transaction must not commit without them.
    if (connection_) connection_->FailTransaction(e);
  } catch (...) {
  }
}

void Query::SetConnection(Connection* connection) {
  CheckInactive();
  connection_ = connection;
}

void Query::SetSQL(const QString& sql) {
  if (Active()) Close();
  sql_ = sql;
}

void Query::AddSQL(const QString& line) {
  if (Active()) Close();
  sql_ = sql_.isEmpty() ? line : sql_ + '\n' + line;
}

Connection& Query::Conn() const {
  if (!connection_) throw DbError(QStringLiteral("Missing connection"));
  return *connection_;
}

int64_t Query::ExecSQL() { return Conn().Execute(sql_, params_); }

bool Query::CanWrite() const { return !readOnly_ && !table_.isEmpty(); }

void Query::InternalOpen() {
  if (sql_.trimmed().isEmpty()) throw DbError(QStringLiteral("No SQL statement"));
  Driver& driver = Conn().GetDriver();
  table_.clear();
  ForgetTexts();
  const std::vector<sql::Token> tokens = sql::Tokenize(sql_);
  const SingleTable single = AnalyseSelect(tokens);
  std::unique_ptr<Cursor> cursor;
  std::optional<SavepointScope> rowIdAttempt;
  bool withRowId = false;
  QString withId;
  bool refusedText = false;  // the row identity attempt failed on the text itself
  if (single.ok) {
    QString text;
    for (size_t i = 0; i < tokens.size(); ++i) {
      text += tokens[i].text;
      if (i == single.insertAfter)
        text += " [" + single.ref + "]." + driver.RowIdColumn() + ", ";
    }
    // A failed statement aborts a server transaction, so a first attempt runs under a savepoint.
    // Once a statement has run with the row identity, a failure is the statement's own and is
    // reported as it is; once the engine has refused the text with it, it goes plain.
    withId = driver.Rewrite(text);
    const RowIdentity known = Conn().RowIdentityOf(withId);
    if (known != RowIdentity::Refused) {
      if (known == RowIdentity::Untried) rowIdAttempt.emplace(Conn());
      try {
        cursor = driver.Query(withId, params_);
        withRowId = true;
        if (known == RowIdentity::Untried) Conn().SetRowIdentity(withId, RowIdentity::Runs);
      } catch (const DbError& e) {
        if (known == RowIdentity::Runs) {
          Conn().SetRowIdentity(withId, RowIdentity::Untried);
          throw;
        }
        // Views and tables without a row identity: open read-only instead.
        rowIdAttempt.reset();
        refusedText = RefusesText(e);
      }
    }
  }
  if (!cursor) {
    cursor = driver.Query(driver.Rewrite(sql_), params_);
    if (refusedText) Conn().SetRowIdentity(withId, RowIdentity::Refused);
  }

  const int skip = withRowId ? 1 : 0;
  const int n = cursor->ColumnCount() - skip;
  auto& columns = Store().Columns();
  columns.resize(static_cast<size_t>(n));
  QString table;
  if (withRowId) {
    // The base table as the engine names it, from the first column that comes from it.
    for (int c = 0; c < n && table.isEmpty(); ++c) {
      const ColumnInfo& info = cursor->Column(c + skip);
      if (!info.table.isEmpty() && !info.origin.isEmpty()) table = info.table;
    }
  }
  for (int c = 0; c < n; ++c) {
    const ColumnInfo& info = cursor->Column(c + skip);
    StoredColumn& col = columns[c];
    col.name = info.name;
    col.type = info.type;
    col.size = info.size;
    col.typeFromValue = info.typeFromValue;
    col.autoIncrement = info.autoIncrement;
    col.originName = info.origin;
    col.writable = !table.isEmpty() && !info.origin.isEmpty() &&
                   info.table.compare(table, Qt::CaseInsensitive) == 0;
  }
  table_ = table;
  RowStore& store = Store();
  // A long result of one table's own columns keeps only a window of values: past it, a row is
  // counted and its identity kept, and its values are read again when it is reached.
  const bool rereadable = withRowId && !table.isEmpty() &&
                          std::all_of(columns.begin(), columns.end(), [](const StoredColumn& c) { return c.writable; });
  const RowWindow window = Window();
  const int windowRows = window.pageRows * window.pages;
  bool unread = false;
  while (cursor->Next()) {
    if (!unread && rereadable && FetchedRows() >= windowRows &&
        std::none_of(columns.begin(), columns.end(),
                     [](const StoredColumn& c) { return c.typeFromValue || c.wholeSoFar; }))
      unread = true;
    if (unread) {
      AddUnreadRow(cursor->Integer(0));
      continue;
    }
    store.BeginRow();
    for (int c = 0; c < n; ++c) AddCursorCell(store, *cursor, c, c + skip);
    // Rows of a result that may be read on demand are dropped one page at a time, so they
    // do not go into the store's blocks.
    AddFetchedRow(withRowId ? cursor->Integer(0) : 0, rereadable ? store.EndRow() : store.EndFetchedRow());
    if (const std::vector<int> widened = store.TakeWidened(); !widened.empty())
      RemakeFetchedRows(FetchedRows() - 1, [&](const char* row) { return store.Widened(row, widened); });
  }
  store.SettleTypes();
  cursor.reset();
  if (rowIdAttempt) rowIdAttempt->Release();
}

void Query::InternalClose() {
  table_.clear();
  ForgetTexts();
}

void Query::ForgetTexts() {
  rereadSql_.clear();
  quotedNames_.clear();
  quotedTable_.clear();
  readBackSql_.clear();
  insertSql_.clear();
  insertColumns_.clear();
  insertReturningSql_.clear();
  batchSql_.clear();
  batchSqlRows_ = 0;
}

const QStringList& Query::QuotedNames() {
  const auto& columns = Store().Columns();
  if (quotedNames_.size() != static_cast<qsizetype>(columns.size())) {
    Driver& d = Conn().GetDriver();
    quotedNames_.clear();
    for (const StoredColumn& c : columns) quotedNames_ << (c.writable ? d.QuoteIdentifier(c.originName) : QString());
  }
  return quotedNames_;
}

const QString& Query::QuotedTable() {
  if (quotedTable_.isEmpty()) quotedTable_ = Conn().GetDriver().QuoteIdentifier(table_);
  return quotedTable_;
}

void Query::WriteRow(PendingRow& row) {
  if (!CanWrite()) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
  Driver& d = Conn().GetDriver();
  const auto& columns = Store().Columns();
  const QStringList& quoted = QuotedNames();
  std::vector<bool> written(columns.size(), false);
  QVariantList params;
  params.reserve(static_cast<qsizetype>(columns.size()) + 1);
  int count = 0;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    if (!columns[c].writable || !row.assigned[c]) continue;
    if (!row.inserting && row.values[c] == row.oldValues[c] &&
        row.values[c].isNull() == row.oldValues[c].isNull())
      continue;
    written[c] = true;
    ++count;
    // A bulk load's row is let go after the insert: its values are moved, not copied.
    if (bulkAppend_ && row.inserting) params << std::move(row.values[c]);
    else params << row.values[c];
  }
  auto namesOf = [&](const QString& suffix) {
    QStringList names;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
      if (written[c]) names << quoted[c] + suffix;
    return names.join(',');
  };
  if (row.inserting) {
    if (bulkAppend_) {
      try {
        QueueAppend(written, params);
      } catch (...) {
        // When it is refused, this record keeps its values for another attempt.
        qsizetype k = 0;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
          if (written[c]) row.values[c] = std::move(params[k++]);
        throw;
      }
      return;
    }
    InsertSql(written, count);
    if (d.InsertsReturnRows()) {
      if (insertReturningSql_.isEmpty()) {
        if (const QString names = WritableList(); !names.isEmpty())
          insertReturningSql_ = insertSql_ + " RETURNING " + d.QuoteIdentifier(d.RowIdColumn()) + "," + names;
      }
      if (!insertReturningSql_.isEmpty()) {
        auto cursor = d.Query(insertReturningSql_, params);
        if (!cursor->Next()) return;  // a trigger let the row go
        if (cursor->ColumnCount() != 1 + static_cast<int>(std::count_if(quoted.begin(), quoted.end(),
                                                                      [](const QString& n) { return !n.isEmpty(); })))
          throw DbError(QStringLiteral("The inserted row came back without its columns"));
        row.rowId = cursor->Integer(0);
        KeepReadBack(row, *cursor, 1);
        return;
      }
    }
    row.rowId = d.Insert(insertSql_, params);
    ReadBack(row);
    return;
  }
  if (count == 0) return;
  params << static_cast<qlonglong>(row.rowId);
  const int64_t changed = d.Execute("UPDATE " + QuotedTable() + " SET " + namesOf(QStringLiteral("=?")) + " WHERE " +
                                        d.QuoteIdentifier(d.RowIdColumn()) + "=?",
                                    params);
  if (changed == 0)
    // Another desk deleted the row after it was read.
    throw DbError(QStringLiteral("此记录已被删除，修改没有保存！"));
}

const QString& Query::InsertSql(const std::vector<bool>& written, int count) {
  if (insertSql_.isEmpty() || insertColumns_ != written) {
    QString sql = "INSERT INTO " + QuotedTable();
    if (count == 0) {
      sql += " DEFAULT VALUES";
    } else {
      const QStringList& quoted = QuotedNames();
      QStringList names;
      for (size_t c = 0; c < written.size(); ++c)
        if (written[c]) names << quoted[static_cast<qsizetype>(c)];
      sql += " (" + names.join(',') + ") VALUES (" + QStringList(count, QStringLiteral("?")).join(',') + ")";
    }
    insertSql_ = sql;
    insertColumns_ = written;
    insertReturningSql_.clear();
  }
  return insertSql_;
}

void Query::QueueAppend(const std::vector<bool>& written, QVariantList& params) {
  const int count = static_cast<int>(params.size());
  // A full batch goes before this row joins: when it is refused, the row's values stay in params.
  const bool full = !batchTags_.empty() &&
                    (batchColumns_ != written || batchTags_.size() >= static_cast<size_t>(BatchRows()));
  if (full || count == 0) {
    FlushAppends();
    if (count == 0) {
      ++appended_;
      try {
        Conn().GetDriver().Insert(InsertSql(written, 0), params);
      } catch (const DbError& e) {
        if (IsConnectionLost(e)) throw;  // no row refused: the server is gone
        throw AppendRefused(e, appended_--, appendTag_);
      }
      return;
    }
  }
  if (batchTags_.empty()) {
    batchColumns_ = written;
    batchWidth_ = count;
  }
  batch_.append(std::move(params));
  batchTags_.push_back(appendTag_);
}

void Query::SetBulkAppend(bool bulk) {
  if (bulk == bulkAppend_) return;
  if (!bulk) FlushAppends();
  bulkAppend_ = bulk;
  appended_ = 0;
}

int Query::BatchRows() {
  // Past a few dozen rows a statement the engines gain little more (fewer rows held back keep
  // the memory they free warm); the bound values must stay within what one statement takes.
  constexpr int kRows = 64;
  const int width = std::max(batchWidth_, 1);
  return std::clamp(Conn().GetDriver().MaxParameters() / width, 1, kRows);
}

const QString& Query::BatchSql(int rows) {
  if (batchSqlRows_ != rows || batchSqlColumns_ != batchColumns_) {
    const auto& columns = Store().Columns();
    const QStringList& quoted = QuotedNames();
    QStringList names;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
      if (batchColumns_[c]) names << quoted[c];
    const QString one = "(" + QStringList(batchWidth_, QStringLiteral("?")).join(',') + ")";
    batchSql_ = "INSERT INTO " + QuotedTable() + " (" + names.join(',') + ") VALUES " +
                QStringList(rows, one).join(',');
    batchSqlRows_ = rows;
    batchSqlColumns_ = batchColumns_;
  }
  return batchSql_;
}

void Query::DropWrites() {
  appended_ += static_cast<int64_t>(batchTags_.size());
  batch_.clear();
  batchTags_.clear();
}

void Query::FlushAppends() {
  if (batchTags_.empty()) return;
  QVariantList params = std::move(batch_);
  batch_.clear();
  const std::vector<int64_t> tags = std::move(batchTags_);
  batchTags_.clear();
  const int64_t first = appended_ + 1;
  appended_ += static_cast<int64_t>(tags.size());
  const int rows = static_cast<int>(tags.size());
  Driver& d = Conn().GetDriver();
  {
    // Several statements' worth of rows never go in halfway: the batch is tried whole.
    SavepointScope whole(Conn());
    try {
      d.Execute(BatchSql(rows), params);
      whole.Release();
      params.clear();
      batch_ = std::move(params);  // its room serves the next batch
      return;
    } catch (const DbError& e) {
      if (IsConnectionLost(e)) throw;  // no row of the batch to find: the server is gone
    }
  }
  // Refused: row by row, each under its own savepoint (a failed statement ends a server's
  // transaction), to find the one the database will not take.
  const QString& single = BatchSql(1);
  for (int i = 0; i < rows; ++i) {
    QVariantList one;
    one.reserve(batchWidth_);
    for (int k = 0; k < batchWidth_; ++k) one << std::move(params[i * batchWidth_ + k]);
    SavepointScope scope(Conn());
    try {
      d.Execute(single, one);
      scope.Release();
    } catch (const DbError& e) {
      if (IsConnectionLost(e)) throw;
      throw AppendRefused(e, first + i, tags[static_cast<size_t>(i)]);
    }
  }
}

QString Query::WritableList() {
  QStringList names;
  for (const QString& n : QuotedNames())
    if (!n.isEmpty()) names << n;
  return names.join(',');
}

void Query::ReadBack(PendingRow& row) {
  // Autonumbers and column defaults are known only to the database.
  Driver& d = Conn().GetDriver();
  if (readBackSql_.isEmpty()) {
    const QString names = WritableList();
    if (names.isEmpty()) return;
    readBackSql_ = "SELECT " + names + " FROM " + QuotedTable() + " WHERE " + d.QuoteIdentifier(d.RowIdColumn()) + "=?";
  }
  auto cursor = d.Query(readBackSql_, {static_cast<qlonglong>(row.rowId)});
  if (!cursor->Next()) return;
  KeepReadBack(row, *cursor, 0);
}

void Query::KeepReadBack(PendingRow& row, const Cursor& cursor, int first) {
  RowStore& store = Store();
  const auto& columns = store.Columns();
  store.BeginRow();
  int k = first;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    if (!columns[c].writable) {
      store.AddNull();
      continue;
    }
    AddCursorCell(store, cursor, c, k++);
  }
  RowData data = store.EndRow();
  // Every column came back: the row is kept as read, as a fetch would have stored it.
  if (std::all_of(columns.begin(), columns.end(), [](const StoredColumn& c) { return c.writable; })) {
    row.stored = std::move(data);
    return;
  }
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    if (columns[c].writable) row.values[c] = store.Decode(data.get(), c);
}

void Query::ReadRows(const std::vector<int64_t>& rowIds, std::vector<RowData>& out) {
  out.clear();
  if (rowIds.empty()) return;
  Driver& d = Conn().GetDriver();
  RowStore& store = Store();
  const int n = store.ColumnCount();
  const QString rowId = d.QuoteIdentifier(d.RowIdColumn());
  const QString head = "SELECT " + QuotedTable() + "." + rowId + "," + QuotedNames().join(',') + " FROM " +
                       QuotedTable() + " WHERE " + rowId;
  QVariantList params;
  QString sql;
  const auto [low, high] = std::minmax_element(rowIds.begin(), rowIds.end());
  if (static_cast<uint64_t>(*high) - static_cast<uint64_t>(*low) < 2 * rowIds.size()) {
    // Rows of a page that lie close together in the table: one range is read faster than a list.
    sql = head + " BETWEEN ? AND ?";
    params << static_cast<qlonglong>(*low) << static_cast<qlonglong>(*high);
  } else {
    // One statement text for every page: a short page repeats its last identity.
    const int marks = std::max<int>(Window().pageRows, static_cast<int>(rowIds.size()));
    if (rereadSql_.isEmpty() || rereadMarks_ != marks) {
      rereadSql_ = head + " IN (" + QStringList(marks, QStringLiteral("?")).join(',') + ")";
      rereadMarks_ = marks;
    }
    sql = rereadSql_;
    params.reserve(marks);
    for (int i = 0; i < marks; ++i)
      params << static_cast<qlonglong>(rowIds[std::min<size_t>(static_cast<size_t>(i), rowIds.size() - 1)]);
  }
  std::vector<int64_t> sorted(rowIds);
  std::sort(sorted.begin(), sorted.end());
  std::vector<RowData> read(sorted.size());
  auto cursor = d.Query(sql, params);
  while (cursor->Next()) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), cursor->Integer(0));
    if (at == sorted.end() || *at != cursor->Integer(0)) continue;
    store.BeginRow();
    for (int c = 0; c < n; ++c) AddCursorCell(store, *cursor, c, c + 1);
    read[static_cast<size_t>(at - sorted.begin())] = store.EndRow();
  }
  out.reserve(rowIds.size());
  for (int64_t id : rowIds) {
    RowData& row = read[static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), id) - sorted.begin())];
    if (!row) {
      store.BeginRow();  // gone from the table since the open
      row = store.EndRow();
    }
    out.push_back(std::move(row));
  }
}

void Query::WriteDelete(int64_t rowId) {
  if (!CanWrite()) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
  Driver& d = Conn().GetDriver();
  const int64_t changed = d.Execute("DELETE FROM " + d.QuoteIdentifier(table_) + " WHERE " +
                                        d.QuoteIdentifier(d.RowIdColumn()) + "=?",
                                    {static_cast<qlonglong>(rowId)});
  if (changed == 0)
    throw DbError(QStringLiteral("此记录已被删除！"));
}

QVariantList Query::HoldCurrentRow(const QStringList& columns) {
  const int64_t row = CurrentRowId();
  if (row == 0 || table_.isEmpty()) return {};
  Driver& d = Conn().GetDriver();
  QStringList names;
  for (const QString& c : columns) names << '[' + c + ']';
  Query stored(connection_);
  OpenSql(stored,
          QStringLiteral("select %1 from [%2] where %3=?%4")
              .arg(names.join(u','), table_, d.QuoteIdentifier(d.RowIdColumn()),
                   Conn().IsAccess() ? QString() : QStringLiteral(" for update")),
          {static_cast<qlonglong>(row)});
  QVariantList values;
  if (stored.IsEmpty()) return values;
  for (const Field* f : stored.Fields()) values << f->Value();
  return values;
}

void OpenSql(Query& q, const QString& sql, const QVariantList& params) {
  q.Close();
  q.SetSQL(sql);
  q.SetParams(params);
  q.Open();
}

QStringList ColumnNames(Connection& db, const QString& table) {
  Query probe(&db);
  probe.SetSQL(QStringLiteral("select * from [%1] where 1=0").arg(table));
  probe.Open();
  QStringList names;
  for (const Field* f : probe.Fields()) names << f->FieldName();
  return names;
}

bool HasColumn(Connection& db, const QString& table, const QString& column) {
  return ColumnNames(db, table).contains(column, Qt::CaseInsensitive);
}

}  // namespace platform::db
