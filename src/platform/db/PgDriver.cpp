#include "platform/db/PgDriver.h"

#include <QByteArray>
#include <QDate>
#include <QDeadlineTimer>
#include <QThread>
#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Convert.h"
#include "platform/db/Money.h"
#include "platform/db/Utf8Cell.h"
#include "platform/db/Failure.h"
#include "platform/db/PgClient.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/StrandedSessions.h"

namespace platform::db {
namespace {

// Type OIDs of the built-in types the layer maps.
enum : Oid {
  kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
  kOid = 26, kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043,
  kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700,
};

const char kRowId[] = "row_id";
// "cached plan must not change result type": a kept statement outlived its table's shape.
const char kPlanChanged[] = "0A000";
// Statements kept per connection; a program's own statements are far fewer.
constexpr size_t kStatementCacheSize = 512;
// Where each transaction that wrote leaves a token of its own (the library's schema makes it).
const char kReceiptTable[] = "commit_receipt";
constexpr int kReceiptsBetweenPurges = 1000;
// When a session started, in microseconds: with its process id, the name of one session.
const char kSessionStart[] = "(extract(epoch FROM backend_start) * 1000000)::bigint";
// The statement a desk sends last before its COMMIT, as the server shows it in the session's row.
// It also tells the server to end the session should it then wait longer than kStrandedAfterMs
// for anything (the COMMIT lost or held on the way, the desk gone): the server's own timer, so
// such a session is ended whoever may see or signal it, and no desk asks the server about others.
const char kReceiptInsert[] =
    "INSERT INTO commit_receipt (token) SELECT ? WHERE txid_current_if_assigned() IS NOT NULL "
    "AND set_config('idle_in_transaction_session_timeout', ?, true) IS NOT NULL";
// How long a session may wait after its receipt before the server ends it as cut off under its
// COMMIT. A desk sends the COMMIT as soon as the receipt is answered, waiting on nothing between;
// a COMMIT merely slower than this on the way is refused by the session gone, and told not saved.
constexpr int kStrandedAfterMs = 2000;
// Time for a server to end a session once its timer ran out: no desk says a COMMIT's outcome is
// unknown before both have passed since its receipt, so what the librarian then looks up is all
// that session will ever have committed.
constexpr int kStrandedEndingMs = 1000;

std::atomic<CommitCut> g_commitCut{CommitCut::None};

std::function<void()>& CommitHook() {
  static std::function<void()> hook;
  return hook;
}

QString AsciiLower(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
  }
  return out;
}

QString QuoteName(const QString& name) {
  return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

// ---- dialect rewrite ----------------------------------------------------------------------

class Rewriter {
 public:
  Rewriter(const QString& sql, const PgNames& names) : tokens_(sql::Tokenize(sql)), names_(names) {}

  QString Run() {
    using sql::TokenKind;
    scopes_.push_back({});
    for (pos_ = 0; pos_ < tokens_.size(); ++pos_) {
      const sql::Token& t = tokens_[pos_];
      switch (t.kind) {
        case TokenKind::Space:
        case TokenKind::Comment:
          out_ += t.text;
          break;
        case TokenKind::String:
        case TokenKind::Quoted:
          out_ += t.text;
          Remember(Seen::Other);
          break;
        case TokenKind::HashDate:
          out_ += '\'' + t.text.mid(1, t.text.size() - 2) + '\'';
          Remember(Seen::Other);
          break;
        case TokenKind::Bracket:
          Identifier(t.Name(), true);
          break;
        case TokenKind::Word:
          Word(t.text);
          break;
        case TokenKind::Number:
          Number(t.text);
          break;
        case TokenKind::Punct:
          Punct(t.text);
          break;
      }
    }
    for (Scope& s : scopes_) CloseLike(s);
    while (scopes_.size() > 1) scopes_.pop_back();  // unbalanced: leave as written
    FlushLimit(scopes_.front());
    return out_;
  }

 private:
  enum class Seen { Other, Select, Ident, BoolIdent, Dot, Compare, Not };
  struct Scope {
    QString limit;         // "top N" of this select, emitted when the scope closes
    bool extract = false;  // the call of year/month/day()
    bool likeOpen = false; // a LIKE's pattern is being written, its ESCAPE not yet
  };

  void Remember(Seen s) {
    before_ = last_;
    last_ = s;
  }

  // Index of the next significant token (tokens_.size() when none).
  size_t Next() const { return sql::NextSignificant(tokens_, pos_); }
  bool NextIs(sql::TokenKind kind, const char* text = nullptr) const {
    const size_t at = Next();
    return at < tokens_.size() && tokens_[at].kind == kind &&
           (!text || tokens_[at].text == QLatin1String(text));
  }

  void Identifier(const QString& name, bool bracketed) {
    const QString folded = AsciiLower(name);
    const auto found = names_.spelling.constFind(folded);
    // A qualified name continues the expression that its first part began.
    if (last_ != Seen::Dot) identStart_ = out_.size();
    if (found != names_.spelling.constEnd()) {
      // Unquoted names fold to lower case on the server, so only mixed spellings need quotes.
      out_ += bracketed || *found != AsciiLower(*found) ? QuoteName(*found) : name;
    } else {
      // Aliases and other names: [F] must meet the bare F that the server folds to f.
      out_ += bracketed ? QuoteName(folded) : name;
    }
    Remember(names_.booleanColumns.contains(folded) ? Seen::BoolIdent : Seen::Ident);
  }

  void Word(const QString& word) {
    const QString lower = AsciiLower(word);
    if (scopes_.back().likeOpen) {
      if (lower == "escape") scopes_.back().likeOpen = false;  // the statement names its own
      else if (EndsPattern(lower)) CloseLike(scopes_.back());
    }
    if (lower == "select" || lower == "distinct") {
      out_ += word;
      Remember(Seen::Select);
      return;
    }
    if (lower == "top" && last_ == Seen::Select && NextIs(sql::TokenKind::Number)) {
      scopes_.back().limit = tokens_[Next()].text;
      // Drop "top", the number and the space after it.
      pos_ = Next();
      if (pos_ + 1 < tokens_.size() && tokens_[pos_ + 1].kind == sql::TokenKind::Space) ++pos_;
      return;
    }
    if ((lower == "year" || lower == "month" || lower == "day") &&
        NextIs(sql::TokenKind::Punct, "(")) {
      out_ += "CAST(EXTRACT(" + lower.toUpper() + " FROM ";
      pos_ = Next();
      scopes_.push_back({QString(), true});
      Remember(Seen::Other);
      return;
    }
    if (lower == "like") {
      Like();
      return;
    }
    if (lower == "not") {
      notStart_ = out_.size();
      out_ += word;
      Remember(Seen::Not);
      return;
    }
    if (names_.spelling.contains(lower)) {
      Identifier(word, false);
      return;
    }
    out_ += word;
    Remember(Seen::Other);
  }

  // Text comparison of whatever the column holds, regardless of ASCII case.
  void Like() {
    const bool afterIdent = last_ == Seen::Ident || last_ == Seen::BoolIdent;
    const bool afterNot = last_ == Seen::Not && (before_ == Seen::Ident || before_ == Seen::BoolIdent);
    if (afterIdent || afterNot) {
      const qsizetype end = afterNot ? notStart_ : out_.size();
      const QString operand = out_.mid(identStart_, end - identStart_);
      const QString tail = out_.mid(end);
      qsizetype gap = operand.size();
      while (gap > 0 && operand[gap - 1].isSpace()) --gap;
      out_.truncate(identStart_);
      out_ += "CAST(" + operand.left(gap) + " AS text)" + operand.mid(gap) + tail;
    }
    out_ += "ILIKE";
    scopes_.back().likeOpen = true;
    Remember(Seen::Other);
  }

  // A backslash in a pattern is a character like any other, as in the embedded file: the server
  // would take it as an escape unless told there is none.
  void CloseLike(Scope& s) {
    if (!s.likeOpen) return;
    qsizetype end = out_.size();
    while (end > 0 && out_[end - 1].isSpace()) --end;
    out_.insert(end, " ESCAPE ''");
    s.likeOpen = false;
  }
  // Words that end a pattern's expression in the statements the program writes.
  static bool EndsPattern(const QString& lower) {
    static constexpr const char* kWords[] = {"and",  "or",   "order", "group", "having", "limit", "union", "except",
                                             "intersect", "then", "when", "else", "end", "from", "where", "into"};
    return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) { return lower == QLatin1String(w); });
  }

  void Number(const QString& number) {
    if ((number == "1" || number == "0") && last_ == Seen::Compare && before_ == Seen::BoolIdent) {
      out_ += number == "1" ? "true" : "false";
    } else {
      out_ += number;
    }
    Remember(Seen::Other);
  }

  void Punct(const QString& p) {
    if (p == "(") {
      scopes_.push_back({});
      out_ += p;
      Remember(Seen::Other);
      return;
    }
    if (p == ")") {
      CloseLike(scopes_.back());
      if (scopes_.size() > 1) {
        Scope s = scopes_.back();
        FlushLimit(s);
        scopes_.pop_back();
        out_ += s.extract ? ") AS integer)" : ")";
      } else {
        out_ += p;
      }
      Remember(Seen::Other);
      return;
    }
    if (p == ";" || p == ",") CloseLike(scopes_.back());
    if (p == ";") FlushLimit(scopes_.front());
    out_ += p;
    Remember(p == "." ? Seen::Dot
             : (p == "=" || p == "<>" || p == "!=") ? Seen::Compare
                                                     : Seen::Other);
  }

  void FlushLimit(Scope& s) {
    if (s.limit.isEmpty()) return;
    // Before trailing spaces, so the statement still ends as written.
    qsizetype end = out_.size();
    while (end > 0 && out_[end - 1].isSpace()) --end;
    out_.insert(end, " LIMIT " + s.limit);
    s.limit.clear();
  }

  std::vector<sql::Token> tokens_;
  const PgNames& names_;
  size_t pos_ = 0;
  QString out_;
  std::vector<Scope> scopes_;
  Seen last_ = Seen::Other;
  Seen before_ = Seen::Other;
  qsizetype identStart_ = 0;
  qsizetype notStart_ = 0;
};

// "?" placeholders outside quotes become $1, $2, ...
QString NumberPlaceholders(const QString& sql) {
  QString out;
  out.reserve(sql.size() + 8);
  int n = 0;
  QChar quote;
  for (const QChar c : sql) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?') {
      out += '$' + QString::number(++n);
      continue;
    }
    out += c;
  }
  return out;
}

// True when the select list starts with the row identity ("select T.row_id, ..."), the
// column the dataset layer puts first to write rows back, or an insert returns it first
// ("insert ... returning row_id, ...").
bool LeadsWithRowId(const QString& text) {
  const std::vector<sql::Token> t = sql::Tokenize(text);
  size_t i = sql::NextSignificant(t, static_cast<size_t>(-1));
  if (i < t.size() && t[i].Is("insert")) {
    while (i < t.size() && !(t[i].kind != sql::TokenKind::String && t[i].Is("returning")))
      i = sql::NextSignificant(t, i);
    if (i >= t.size()) return false;
    i = sql::NextSignificant(t, i);
    return i < t.size() && t[i].kind != sql::TokenKind::String &&
           t[i].Name().compare(QLatin1String(kRowId), Qt::CaseInsensitive) == 0;
  }
  if (i >= t.size() || !t[i].Is("select")) return false;
  i = sql::NextSignificant(t, i);
  if (i < t.size() && t[i].Is("all")) i = sql::NextSignificant(t, i);
  const size_t dot = sql::NextSignificant(t, i);
  if (dot < t.size() && t[dot].text == ".") i = sql::NextSignificant(t, dot);
  return i < t.size() && t[i].kind != sql::TokenKind::String &&
         t[i].Name().compare(QLatin1String(kRowId), Qt::CaseInsensitive) == 0;
}

bool IsSchemaChange(const QString& sql) {
  const QString head = sql.trimmed().left(7).toLower();
  return head.startsWith("create") || head.startsWith("alter") || head.startsWith("drop");
}

// ---- results ------------------------------------------------------------------------------

struct ResultDeleter {
  void operator()(PGresult* r) const { Pg().PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

class PgCursor : public Cursor {
 public:
  PgCursor(Result result, std::vector<ColumnInfo> columns, std::vector<int> sourceColumns)
      : result_(std::move(result)),
        columns_(std::move(columns)),
        source_(std::move(sourceColumns)),
        rows_(Pg().PQntuples(result_.get())) {
    types_.reserve(source_.size());
    for (int c : source_) types_.push_back(Pg().PQftype(result_.get(), c));
  }

  int ColumnCount() const override { return static_cast<int>(columns_.size()); }
  const ColumnInfo& Column(int index) const override { return columns_[index]; }

  bool Next() override {
    if (row_ + 1 >= rows_) {
      row_ = rows_;
      return false;
    }
    ++row_;
    return true;
  }

  CellClass Class(int column) const override {
    const int c = source_[column];
    if (Pg().PQgetisnull(result_.get(), row_, c)) return CellClass::Null;
    switch (types_[column]) {
      case kInt2: case kInt4: case kInt8: case kOid: return CellClass::Integer;
      case kFloat4: case kFloat8: return CellClass::Real;
      case kBytea: return CellClass::Blob;
      default: return CellClass::Text;
    }
  }

  int64_t Integer(int column) const override {
    return QByteArray(Pg().PQgetvalue(result_.get(), row_, source_[column])).toLongLong();
  }

  double Real(int column) const override {
    return QByteArray(Pg().PQgetvalue(result_.get(), row_, source_[column])).toDouble();
  }

  std::string_view Bytes(int column) const override {
    const int c = source_[column];
    const char* value = Pg().PQgetvalue(result_.get(), row_, c);
    if (types_[column] != kBytea) {
      return std::string_view(value, Pg().PQgetlength(result_.get(), row_, c));
    }
    // Text-format bytea comes hex-escaped.
    size_t length = 0;
    unsigned char* raw = Pg().PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
    blob_.assign(reinterpret_cast<const char*>(raw), length);
    Pg().PQfreemem(raw);
    return blob_;
  }

 private:
  Result result_;
  std::vector<ColumnInfo> columns_;
  std::vector<int> source_;
  std::vector<Oid> types_;
  int rows_;
  int row_ = -1;
  mutable std::string blob_;
};

// ---- driver -------------------------------------------------------------------------------

class PgDriver : public Driver {
 public:
  ~PgDriver() override { Close(); }

  bool Open(const ConnectionSettings& settings, QString* error) override {
    Close();
    QString host = settings.host;
    int port = settings.port;
    // The INI names the server as host[:port].
    if (port == 0 && host.count(':') == 1) {
      port = host.section(':', 1).toInt();
      host = host.section(':', 0, 0);
    }
    const QByteArray hostUtf8 = host.isEmpty() ? QByteArray("localhost") : host.toUtf8();
    const QByteArray portText = QByteArray::number(port == 0 ? 5432 : port);
    const QByteArray db = settings.database.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    // Keepalives: a server that vanished without a word (a cable, a crashed machine) is found
    // out in about a minute, not when the system's TCP time-out ends hours later.
    const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding",
                          "connect_timeout", "application_name", "keepalives", "keepalives_idle",
                          "keepalives_interval", "keepalives_count", nullptr};
    const char* values[] = {hostUtf8.constData(), portText.constData(), db.constData(),
                            user.constData(), password.constData(), "UTF8", "10", "library",
                            "1", "30", "10", "3", nullptr};
    commitOutcomeWaitMs_ = settings.commitOutcomeWaitMs;
    idleInTransactionMs_ = settings.idleInTransactionMs;
    strandedFile_ = settings.strandedSessionsFile;
    server_ = QString::fromUtf8(hostUtf8 + ':' + portText);
    database_ = settings.database;
    if (!LoadPgClient(error)) return false;
    conn_ = Pg().PQconnectdbParams(keys, values, 0);
    if (Pg().PQstatus(conn_) != CONNECTION_OK) {
      if (error) *error = QString::fromUtf8(Pg().PQerrorMessage(conn_)).trimmed();
      Pg().PQfinish(conn_);
      conn_ = nullptr;
      return false;
    }
    Pg().PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    try {
      session_ = SetUpSession();
      if (!EndStrandedSessions()) {
        if (error) *error = StrandedSessionText();
        Close();
        return false;
      }
      WaitOutCommitsOnTheirWay();
    } catch (const DbError& e) {
      if (error) *error = e.Message();
      Close();
      return false;
    }
    return true;
  }

  void Close() override {
    if (conn_) Pg().PQfinish(conn_);
    conn_ = nullptr;
    namesLoaded_ = false;
    tables_.clear();
    statements_.clear();
    lost_ = inTransaction_ = strandedNoted_ = false;
  }

  bool IsOpen() const override { return conn_ != nullptr; }
  bool IsEmbedded() const override { return false; }

  QString Rewrite(const QString& sql) const override {
    if (!namesLoaded_ && conn_) LoadNames();
    return RewritePgDialect(sql, names_);
  }

  QString RowIdColumn() const override { return QString::fromLatin1(kRowId); }
  QString QuoteIdentifier(const QString& name) const override { return QuoteName(name); }

  std::unique_ptr<Cursor> Query(const QString& sql, const QVariantList& params) override {
    Result result = Run(sql, params);
    PGresult* r = result.get();
    std::vector<ColumnInfo> columns;
    std::vector<int> source;
    const int count = Pg().PQnfields(r);
    const bool asked = LeadsWithRowId(sql);
    for (int c = 0; c < count; ++c) {
      ColumnInfo info = Describe(r, c);
      // The hidden row identity shows only where the layer asks for it, as the first column;
      // never through "select *".
      const bool rowId = info.origin == QLatin1String(kRowId) && !info.table.isEmpty();
      if (rowId && !(asked && c == 0)) continue;
      columns.push_back(std::move(info));
      source.push_back(c);
    }
    return std::make_unique<PgCursor>(std::move(result), std::move(columns), std::move(source));
  }

  int64_t Execute(const QString& sql, const QVariantList& params) override {
    Result result = Run(sql, params);
    if (IsSchemaChange(sql)) Forget();
    return QByteArray(Pg().PQcmdTuples(result.get())).toLongLong();
  }

  int64_t Insert(const QString& sql, const QVariantList& params) override {
    QString statement = sql.trimmed();
    while (statement.endsWith(';')) statement.chop(1);
    Result result = Run(statement + " RETURNING " + QuoteName(RowIdColumn()), params);
    if (Pg().PQntuples(result.get()) < 1) return 0;
    return QByteArray(Pg().PQgetvalue(result.get(), 0, 0)).toLongLong();
  }

  bool InsertsReturnRows() const override { return true; }
  // The protocol counts a statement's parameters in 16 bits.
  int MaxParameters() const override { return 65535; }

  void Begin() override {
    Run("BEGIN", {});
    inTransaction_ = true;
  }
  void Commit() override {
    // A failed statement ended the transaction: its COMMIT would roll back and answer as if it
    // had landed.
    if (Pg().PQtransactionStatus(conn_) == PQTRANS_INERROR)
      throw DbError(QStringLiteral("事务中有一步没有完成，数据库已撤销本次的全部修改。"));
    // The receipt goes in last, so a reply that never comes can be decided by it; a transaction
    // that wrote nothing leaves none and has nothing to lose.
    const QString token = Receipts() ? NewToken() : QString();
    bool wrote = false;
    if (!token.isEmpty()) {
      Result r = Run(QString::fromLatin1(kReceiptInsert), {token, QString::number(StrandedAfterMs())});
      wrote = QByteArray(Pg().PQcmdTuples(r.get())) == "1";
      if (wrote) strandedOver_ = QDeadlineTimer(StrandedAfterMs() + kStrandedEndingMs);
    }
    if (wrote) {
      std::function<void()> hook;
      hook.swap(CommitHook());
      if (hook) hook();
    }
    const CommitCut cut = g_commitCut.load();
    const bool unanswered = cut == CommitCut::BeforeCommitUnanswered || cut == CommitCut::AfterCommitUnanswered;
    try {
      if (cut == CommitCut::BeforeCommit || cut == CommitCut::BeforeCommitUnanswered) EndSession();
      Run("COMMIT", {});
      if (cut == CommitCut::AfterCommit || cut == CommitCut::AfterCommitUnanswered) {
        EndSession();
        ThrowLost();
      }
    } catch (const DbError& e) {
      if (!IsConnectionLost(e)) throw;
      inTransaction_ = false;
      // Until it is known to be gone the session may commit yet: noted for whichever program
      // runs next, should this one be closed before it knows.
      if (wrote) NoteStranded();
      if (unanswered) ThrowOutcomeUnknown();
      // Without a receipt table nothing tells what became of it.
      if (token.isEmpty()) ThrowOutcomeUnknown();
      if (!wrote || !CommitLanded(token)) ThrowLost();
    }
    inTransaction_ = false;
    if (wrote) PurgeReceipts();
  }
  void Rollback() override {
    struct Over {
      bool& inTransaction;
      ~Over() { inTransaction = false; }
    } over{inTransaction_};
    // The server rolled back a transaction whose connection it lost; the next statement connects again.
    if (!lost_) Run("ROLLBACK", {});
  }
  void Savepoint(const QString& name) override { Run("SAVEPOINT " + QuoteName(name), {}); }
  void ReleaseSavepoint(const QString& name) override {
    Run("RELEASE SAVEPOINT " + QuoteName(name), {});
  }
  void RollbackToSavepoint(const QString& name) override {
    Run("ROLLBACK TO SAVEPOINT " + QuoteName(name), {});
  }

 private:
  // A server session: its process id and when it started (a process id alone is used again).
  struct Session {
    int pid = 0;
    qint64 started = 0;
  };

  struct TableInfo {
    QString name;
    std::map<int, std::pair<QString, bool>> columns;  // attnum -> (name, identity)
  };

  // Sets the session up and names it.
  Session SetUpSession() const {
    RunOnce("SET datestyle = 'ISO, YMD'", {});
    RunOnce("SET standard_conforming_strings = on", {});
    RunOnce("SET intervalstyle = 'iso_8601'", {});
    // A desk cut off inside a transaction leaves its session holding the rows it wrote: the
    // server ends it when it has said nothing for a while, and finds a peer that vanished by
    // keepalives. The session's own name (process id and start) lets a new session of this
    // connection end it when a COMMIT's reply is lost.
    Result r = RunOnce(QStringLiteral("SELECT set_config('idle_in_transaction_session_timeout', '%1', false), "
                                      "set_config('tcp_keepalives_idle', '30', false), "
                                      "set_config('tcp_keepalives_interval', '10', false), "
                                      "set_config('tcp_keepalives_count', '3', false), "
                                      "pid, %2 FROM pg_stat_activity WHERE pid = pg_backend_pid()")
                           .arg(std::max(idleInTransactionMs_, 0))
                           .arg(QLatin1String(kSessionStart)),
                       {});
    Session named;
    if (Pg().PQntuples(r.get()) == 1) {
      named.pid = QByteArray(Pg().PQgetvalue(r.get(), 0, 4)).toInt();
      named.started = QByteArray(Pg().PQgetvalue(r.get(), 0, 5)).toLongLong();
    }
    return named;
  }

  [[noreturn]] static void ThrowLost() {
    throw ServerError(ConnectionLostText() + QStringLiteral("。"), QString::fromLatin1(kConnectionLostState), false);
  }

  // A new session on the same server after the last one was lost; throws when it cannot be had.
  // The server may keep the lost session, in its transaction and holding the rows it wrote (the
  // network failed, not the server), its COMMIT perhaps still on the way: the new session ends
  // it, waiting until `until`, before anything else runs, so nothing entered again waits on it
  // and nothing it held back lands late. Until then the lost session stays the one to end.
  void Reconnect(const QDeadlineTimer& until) const {
    Pg().PQreset(conn_);
    if (Pg().PQstatus(conn_) != CONNECTION_OK) ThrowLost();
    statements_.clear();  // the server forgot them with the session
    receipts_ = Known::Unknown;
    try {
      const Session now = SetUpSession();
      if (EndPastSession(session_, until) && strandedNoted_)
        StrandedSessionFile(strandedFile_).Forget(Stranded(session_));
      strandedNoted_ = false;
      session_ = now;
    } catch (const DbError&) {
      ThrowLost();
    }
    lost_ = false;
  }
  void Reconnect() const { Reconnect(QDeadlineTimer(std::max(commitOutcomeWaitMs_, 1))); }

  // The test seam of CutNextCommit: the server ends this session.
  void EndSession() const {
    g_commitCut = CommitCut::None;
    strandedOver_ = QDeadlineTimer(0);
    try {
      RunOnce("SELECT pg_terminate_backend(pg_backend_pid())", {});
    } catch (const DbError&) {
    }
    lost_ = true;
  }

  // Whether the transaction whose COMMIT lost its connection was committed, decided by its
  // receipt from a new session once the server takes one. The old session may live on, its
  // COMMIT still on the way: the new session ends it first (Reconnect), and once it is gone what
  // it committed is all it ever will. Writing the same token waits while the old transaction's
  // receipt is still in progress (an old session this user may not end): a conflict then means it
  // committed, a row of ours that it did not (and the spent token keeps it from ever committing).
  // Throws the unknown outcome when the server cannot say in time.
  bool CommitLanded(const QString& token) const {
    QDeadlineTimer until(std::max(commitOutcomeWaitMs_, 1));
    for (;;) {
      try {
        Reconnect(until);
        break;
      } catch (const DbError&) {
        if (until.hasExpired()) ThrowOutcomeUnknown();
        QThread::msleep(100);
      }
    }
    QByteArray changed;
    try {
      const qint64 left = std::max<qint64>(until.remainingTime(), 1);
      RunOnce(QStringLiteral("SET lock_timeout = %1").arg(left), {});
      Result r = RunOnce(QStringLiteral("INSERT INTO %1 (token) VALUES (?) ON CONFLICT DO NOTHING")
                             .arg(QLatin1String(kReceiptTable)),
                         {token});
      changed = Pg().PQcmdTuples(r.get());
      RunOnce(QStringLiteral("RESET lock_timeout"), {});
    } catch (const DbError&) {
      // Still held when the time ran out, the table gone, or this session lost as well.
      lost_ = true;
      ThrowOutcomeUnknown();
    }
    if (changed == "0") return true;
    if (changed == "1") return false;
    ThrowOutcomeUnknown();
  }

  // Ends a past session and waits until it is gone; a session that is no longer there (the server
  // restarted, or ended it) is left alone, as is the session of another connection that took its
  // process id since, and one this user may not see. Whether it is gone, or out of sight.
  bool EndPastSession(const Session& old, const QDeadlineTimer& until) const {
    if (old.pid == 0) return true;
    try {
      for (;;) {
        const qint64 wait = std::max<qint64>(until.remainingTime(), 1);
        Result r = RunOnce(QStringLiteral("SELECT pg_terminate_backend(pid, ?) FROM pg_stat_activity "
                                          "WHERE pid = ? AND %1 = ?")
                               .arg(QLatin1String(kSessionStart)),
                           {wait, old.pid, old.started});
        if (Pg().PQntuples(r.get()) == 0 || *Pg().PQgetvalue(r.get(), 0, 0) == 't') return true;
        if (until.hasExpired()) return false;
      }
    } catch (const DbError&) {
      // Not this user's to end (the receipt then waits for it), or this session lost too.
      if (Pg().PQstatus(conn_) == CONNECTION_BAD) throw;
    }
    return false;
  }

  StrandedSession Stranded(const Session& session) const {
    return {server_, database_, session.pid, session.started};
  }

  void NoteStranded() const {
    if (strandedFile_.isEmpty() || strandedNoted_ || session_.pid == 0) return;
    strandedNoted_ = StrandedSessionFile(strandedFile_).Note(Stranded(session_));
    if (!strandedNoted_) qWarning().noquote() << "cannot note the stranded session in" << strandedFile_;
  }

  // The sessions a program on this folder left cut off under a COMMIT (this one or one closed
  // since), ended before anything else runs; false when one of them lives on.
  bool EndStrandedSessions() const {
    if (strandedFile_.isEmpty()) return true;
    const StrandedSessionFile file(strandedFile_);
    QDeadlineTimer until(std::max(commitOutcomeWaitMs_, 1));
    bool ended = true;
    for (const StrandedSession& s : file.On(server_, database_)) {
      if (EndPastSession({s.pid, s.started}, until)) {
        file.Forget(s);
      } else {
        ended = false;
      }
    }
    return ended;
  }

  // The wait the server allows a session after its receipt: kStrandedAfterMs, or the session's own
  // shorter limit.
  int StrandedAfterMs() const {
    return idleInTransactionMs_ > 0 ? std::min(idleInTransactionMs_, kStrandedAfterMs) : kStrandedAfterMs;
  }

  // A program started again after it was closed or killed while a COMMIT of its was on the way
  // waits, before anything runs, until the server has ended each session of the database it sees
  // sitting after its receipt, or let its COMMIT land (a desk running merely passes that point).
  void WaitOutCommitsOnTheirWay() const {
    const QString query = QStringLiteral("SELECT pid::text || ' ' || state_change::text FROM pg_stat_activity "
                                         "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                         "AND application_name = 'library' AND state = 'idle in transaction' "
                                         "AND query = ?");
    const QString receipt = NumberPlaceholders(QString::fromLatin1(kReceiptInsert));
    auto sitting = [&] {
      QSet<QByteArray> found;
      Result r = RunOnce(query, {receipt});
      for (int i = 0; i < Pg().PQntuples(r.get()); ++i) found.insert(QByteArray(Pg().PQgetvalue(r.get(), i, 0)));
      return found;
    };
    QSet<QByteArray> waited = sitting();
    const QDeadlineTimer until(kStrandedAfterMs + kStrandedEndingMs);
    while (!waited.isEmpty() && !until.hasExpired()) {
      QThread::msleep(20);
      waited.intersect(sitting());
    }
  }

  // Whether this session can leave commit receipts: the database keeps them, this user may write
  // them, and the session may write at all (a receipt that cannot be written would fail every
  // commit). Asked once per session and after a schema change.
  bool Receipts() const {
    if (receipts_ == Known::Unknown) {
      Result r = Run(QStringLiteral("SELECT coalesce(has_table_privilege(to_regclass('%1'), 'INSERT'), false) "
                                    "AND current_setting('default_transaction_read_only') = 'off' "
                                    "AND NOT pg_is_in_recovery()")
                         .arg(QLatin1String(kReceiptTable)),
                     {});
      receipts_ = Pg().PQntuples(r.get()) == 1 && *Pg().PQgetvalue(r.get(), 0, 0) == 't' ? Known::Yes : Known::No;
    }
    return receipts_ == Known::Yes;
  }

  // The time in milliseconds and 80 random bits, written as the uuid the table keeps: led by the
  // time, each receipt goes in at the growing end of the table's index, where a random key would
  // touch (and log) a page anywhere at every commit.
  static QString NewToken() {
    quint32 random[3];
    QRandomGenerator::system()->fillRange(random);
    QByteArray bytes(16, '\0');
    const quint64 now = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    for (int i = 0; i < 6; ++i) bytes[i] = static_cast<char>(now >> (8 * (5 - i)));
    std::memcpy(bytes.data() + 6, random, 10);
    const QByteArray hex = bytes.toHex();
    return QString::fromLatin1(hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' +
                               hex.mid(20));
  }

  // Receipts are needed only for the seconds a lost reply takes to decide: the ones older than a
  // day go, now and then, after a commit that left one.
  void PurgeReceipts() {
    if (receiptsUntilPurge_-- > 0) return;
    receiptsUntilPurge_ = kReceiptsBetweenPurges;
    try {
      Run(QStringLiteral("DELETE FROM %1 WHERE made < now() - interval '1 day'").arg(QLatin1String(kReceiptTable)), {});
    } catch (const DbError&) {
      // The commit stands; the next purge takes these too.
    }
  }

  // A restart is advised only where the program started next finds the note: none is kept (no
  // file named) or it can be written.
  [[noreturn]] void ThrowOutcomeUnknown() const {
    // Not before the server has ended the session, should its COMMIT not have come.
    if (!strandedOver_.hasExpired()) QThread::msleep(static_cast<unsigned long>(strandedOver_.remainingTime()));
    const bool restartEnds = strandedFile_.isEmpty() || StrandedSessionFile(strandedFile_).Writable();
    throw ServerError(OutcomeUnknownText(restartEnds), QString::fromLatin1(kOutcomeUnknownState), false);
  }

  // Statements that change nothing: run again on a new session when the old one was lost
  // under them, outside a transaction. Anything else may have taken effect before the
  // connection went, and a transaction cut off is over: neither is sent again.
  static bool Rerunnable(const QString& sql) {
    const QString head = sql.trimmed().left(7).toLower();
    return head.startsWith("select") || head.startsWith("begin");
  }

  // `several`: the text holds more than one statement, without parameters; the result is the last one's.
  Result Run(const QString& sql, const QVariantList& params, bool several = false) const {
    if (!conn_) throw DbError(QStringLiteral("数据库未连接"));
    for (bool first = true;; first = false) {
      if (lost_ || Pg().PQstatus(conn_) == CONNECTION_BAD) {
        lost_ = true;
        // The rest of a transaction cut off must not run on its own in a new session.
        if (inTransaction_) ThrowLost();
        Reconnect();
      }
      try {
        return RunOnce(sql, params, several);
      } catch (const DbError& e) {
        // 57P01-57P04: the server ended the session (shut down, crashed, the database dropped).
        if (Pg().PQstatus(conn_) != CONNECTION_BAD && !StateOf(e).startsWith(QLatin1String("57P0"))) throw;
      }
      lost_ = true;
      if (!first || inTransaction_ || !Rerunnable(sql)) ThrowLost();
    }
  }

  Result RunOnce(const QString& sql, const QVariantList& params, bool several = false) const {
    const QByteArray text = NumberPlaceholders(sql).toUtf8();
    std::vector<QByteArray> storage(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size());
    std::vector<int> formats(params.size());
    std::vector<Oid> types(params.size());
    for (qsizetype i = 0; i < params.size(); ++i) {
      const QVariant& v = params[i];
      types[i] = 0;  // let the server infer from the context
      if (v.isNull()) {
        values[i] = nullptr;
        continue;
      }
      switch (v.typeId()) {
        case QMetaType::QByteArray:
          storage[i] = v.toByteArray();
          formats[i] = 1;
          types[i] = kBytea;
          break;
        case QMetaType::Bool:
          storage[i] = v.toBool() ? "true" : "false";
          break;
        case QMetaType::QDate:
          storage[i] = convert::DateText(v.toDate()).toUtf8();
          break;
        case QMetaType::QDateTime:
          storage[i] = v.toDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz").toUtf8();
          break;
        case QMetaType::Double:
          storage[i] = QByteArray::number(v.toDouble(), 'g', 17);
          break;
        default:
          if (v.userType() == qMetaTypeId<Money>()) {
            storage[i] = v.value<Money>().ToString().toUtf8();
          } else if (v.userType() == Utf8CellType()) {
            const auto* cell = static_cast<const Utf8Cell*>(v.constData());
            storage[i] = QByteArray(cell->data, cell->size);
          } else {
            storage[i] = v.toString().toUtf8();
          }
      }
      values[i] = storage[i].constData();
      lengths[i] = static_cast<int>(storage[i].size());
    }
    const int count = static_cast<int>(params.size());
    auto unprepared = [&] {
      if (several) return Result(Pg().PQexec(conn_, text.constData()));
      return Result(Pg().PQexecParams(conn_, text.constData(), count, types.data(), values.data(),
                                      lengths.data(), formats.data(), 0));
    };
    // Statements with parameters are the ones a desk repeats with other values: the server
    // parses each once per connection.
    const QByteArray* name = count > 0 ? Prepared(text, types) : nullptr;
    Result result = name ? Result(Pg().PQexecPrepared(conn_, name->constData(), count, values.data(),
                                                      lengths.data(), formats.data(), 0))
                         : unprepared();
    if (name && !Succeeded(result) && SqlState(result) == QLatin1String(kPlanChanged)) {
      // Another connection changed a table under a kept statement: start the cache afresh, and
      // outside a transaction run the statement again as written.
      statements_.clear();
      if (Pg().PQtransactionStatus(conn_) == PQTRANS_IDLE) result = unprepared();
    }
    if (!Succeeded(result)) ThrowFailure(result);
    return result;
  }

  static bool Succeeded(const Result& result) {
    const ExecStatusType status = result ? Pg().PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }

  static QString SqlState(const Result& result) {
    const char* state = result ? Pg().PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    return state ? QString::fromLatin1(state) : QString();
  }

  [[noreturn]] void ThrowFailure(const Result& result) const {
    const char* message = result ? Pg().PQresultErrorMessage(result.get()) : Pg().PQerrorMessage(conn_);
    QString text = QString::fromUtf8(message).trimmed();
    if (text.isEmpty()) text = QString::fromUtf8(Pg().PQerrorMessage(conn_)).trimmed();
    // A RAISE of a check the database holds (a trigger, a function) words the library's own rule:
    // its message is shown as written, without the server's prefix and context lines.
    const QString state = SqlState(result);
    const char* primary = result ? Pg().PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (state == QLatin1String("P0001") && primary && *primary)
      throw ServerError(QString::fromUtf8(primary).trimmed(), state, false);
    throw ServerError(text, state);
  }

  // The server-side name of the statement, prepared on first use; null once the cache is full.
  // A statement the server refuses fails here with the server's own message, as running it would.
  const QByteArray* Prepared(const QByteArray& text, const std::vector<Oid>& types) const {
    QByteArray key = text;
    for (Oid type : types) key += ',' + QByteArray::number(type);
    if (auto it = statements_.find(key); it != statements_.end()) return &it->second;
    if (statements_.size() >= kStatementCacheSize) return nullptr;
    QByteArray name = "library_" + QByteArray::number(++statementSerial_);
    Result prepared(Pg().PQprepare(conn_, name.constData(), text.constData(), static_cast<int>(types.size()),
                                   types.data()));
    if (!Succeeded(prepared)) ThrowFailure(prepared);
    return &statements_.emplace(std::move(key), std::move(name)).first->second;
  }

  void Forget() {
    namesLoaded_ = false;
    receipts_ = Known::Unknown;
    tables_.clear();
    // Kept statements may read a table this connection has just changed.
    if (!statements_.empty()) {
      statements_.clear();
      Run("DEALLOCATE ALL", {});
    }
  }

  void LoadNames() const {
    names_ = PgNames();
    Result r = Run(
        "SELECT c.relname, a.attname, a.atttypid FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'p') "
        "AND a.attnum > 0 AND NOT a.attisdropped",
        {});
    for (int i = 0; i < Pg().PQntuples(r.get()); ++i) {
      const QString table = QString::fromUtf8(Pg().PQgetvalue(r.get(), i, 0));
      const QString column = QString::fromUtf8(Pg().PQgetvalue(r.get(), i, 1));
      names_.spelling.insert(AsciiLower(table), table);
      names_.spelling.insert(AsciiLower(column), column);
      if (QByteArray(Pg().PQgetvalue(r.get(), i, 2)).toUInt() == kBool) {
        names_.booleanColumns.insert(AsciiLower(column));
      }
    }
    namesLoaded_ = true;
  }

  const TableInfo* Table(Oid oid) const {
    if (oid == 0) return nullptr;
    auto it = tables_.find(oid);
    if (it == tables_.end()) {
      TableInfo info;
      Result r = Run(
          "SELECT c.relname, a.attnum, a.attname, a.attidentity <> '' FROM pg_class c "
          "JOIN pg_attribute a ON a.attrelid = c.oid WHERE c.oid = ? AND a.attnum > 0",
          {QVariant(static_cast<qulonglong>(oid))});
      for (int i = 0; i < Pg().PQntuples(r.get()); ++i) {
        info.name = QString::fromUtf8(Pg().PQgetvalue(r.get(), i, 0));
        info.columns[QByteArray(Pg().PQgetvalue(r.get(), i, 1)).toInt()] = {
            QString::fromUtf8(Pg().PQgetvalue(r.get(), i, 2)), *Pg().PQgetvalue(r.get(), i, 3) == 't'};
      }
      it = tables_.emplace(oid, std::move(info)).first;
    }
    return &it->second;
  }

  ColumnInfo Describe(const PGresult* r, int c) const {
    ColumnInfo info;
    info.name = QString::fromUtf8(Pg().PQfname(r, c));
    const Oid type = Pg().PQftype(r, c);
    const int mod = Pg().PQfmod(r, c);
    switch (type) {
      case kBool: info.type = FieldType::Boolean; break;
      case kBytea: info.type = FieldType::Blob; break;
      case kInt2: info.type = FieldType::Smallint; break;
      case kInt4: case kOid: info.type = FieldType::Integer; break;
      case kInt8: info.type = FieldType::Largeint; break;
      case kFloat4: case kFloat8: info.type = FieldType::Float; break;
      case kNumeric: info.type = FieldType::Currency; break;
      case kText: info.type = FieldType::Memo; break;
      case kBpchar: info.type = FieldType::FixedChar; info.size = mod > 4 ? mod - 4 : 0; break;
      case kVarchar: info.type = FieldType::String; info.size = mod > 4 ? mod - 4 : 0; break;
      case kName: info.type = FieldType::String; info.size = 63; break;
      case kDate: info.type = FieldType::Date; break;
      case kTime: info.type = FieldType::Time; break;
      case kTimestamp: case kTimestampTz: info.type = FieldType::DateTime; break;
      case kUnknown: info.type = FieldType::String; break;
      default: info.type = FieldType::String; info.typeFromValue = true; break;
    }
    if (const TableInfo* table = Table(Pg().PQftable(r, c))) {
      const auto column = table->columns.find(Pg().PQftablecol(r, c));
      if (column != table->columns.end()) {
        info.table = table->name;
        info.origin = column->second.first;
        if (column->second.second && info.origin != QLatin1String(kRowId)) {
          info.autoIncrement = true;
          info.type = FieldType::AutoInc;
        }
      }
    }
    return info;
  }

  PGconn* conn_ = nullptr;
  int commitOutcomeWaitMs_ = 15000;
  int idleInTransactionMs_ = 0;
  mutable Session session_;
  QString strandedFile_, server_, database_;
  mutable bool strandedNoted_ = false;  // session_ is noted in strandedFile_
  // When the server has surely ended this session, should the COMMIT after its receipt not come.
  mutable QDeadlineTimer strandedOver_{0};
  mutable PgNames names_;
  mutable bool namesLoaded_ = false;
  mutable std::map<Oid, TableInfo> tables_;
  mutable std::map<QByteArray, QByteArray> statements_;  // text and types -> name
  mutable quint64 statementSerial_ = 0;
  mutable bool lost_ = false;  // the server closed the session: the next statement opens another
  enum class Known { Unknown, Yes, No };
  mutable Known receipts_ = Known::Unknown;
  int receiptsUntilPurge_ = 0;  // the first commit with a receipt purges
  bool inTransaction_ = false;
};

}  // namespace

QString RewritePgDialect(const QString& sql, const PgNames& names) {
  return Rewriter(sql, names).Run();
}

std::unique_ptr<Driver> MakePgDriver() { return std::make_unique<PgDriver>(); }

void CutNextCommit(CommitCut cut) { g_commitCut = cut; }

void BeforeNextReceiptCommit(std::function<void()> hook) { CommitHook() = std::move(hook); }

void EnsureCommitReceipts(Connection& connection) {
  if (!connection.Connected() || connection.IsAccess()) return;
  // The server's clock dates them: one clock for every desk that purges.
  connection.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (token uuid PRIMARY KEY, "
                                    "made timestamptz NOT NULL DEFAULT now())")
                         .arg(QLatin1String(kReceiptTable)));
}

}  // namespace platform::db
