// The embedded engine: one SQLite file in WAL mode with a busy time-out, and the rewrite of
// the shared dialect into SQLite's.
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QStringEncoder>

#include "platform/db/Convert.h"
#include "platform/db/Driver.h"
#include "platform/db/Money.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/Utf8Cell.h"
#include "platform/text/Collation.h"

namespace platform::db {
namespace {

std::atomic<EmbeddedCommitFault> g_embeddedCommitFault{EmbeddedCommitFault::None};

// Declared type -> field type. Exact type names of our schema first, then SQLite's affinity
// rules for anything else.
FieldType MapDeclaredType(const QString& declared, int* size, bool* fromValue) {
  const QString d = declared.trimmed().toUpper();
  *size = 0;
  *fromValue = false;
  if (d.isEmpty()) {
    *fromValue = true;
    return FieldType::String;
  }
  static const QRegularExpression sizeRe("\\(\\s*(\\d+)");
  const auto m = sizeRe.match(d);
  const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
  if (d.contains("AUTOINC") || d.contains("IDENTITY") || d.contains("SERIAL")) return FieldType::AutoInc;
  if (d.contains("DATETIME") || d.contains("TIMESTAMP")) return FieldType::DateTime;
  if (d.startsWith("DATE")) return FieldType::Date;
  if (d.startsWith("TIME")) return FieldType::Time;
  if (d.contains("BOOL") || d == "BIT") return FieldType::Boolean;
  if (d.contains("MONEY") || d.contains("CURRENCY")) return FieldType::Currency;
  if (d.contains("MEMO") || d.contains("NTEXT") || d.contains("LONGTEXT") || d.contains("CLOB"))
    return FieldType::Memo;
  if (d.contains("GRAPHIC") || d.contains("PICTURE")) return FieldType::Graphic;
  if (d.contains("BLOB") || d.contains("IMAGE") || d.contains("BINARY") || d.contains("BYTEA"))
    return FieldType::Blob;
  if (d.contains("CHAR")) {
    *size = n > 0 ? n : 255;
    return d.contains("VARCHAR") || d.contains("VARYING") ? FieldType::String : FieldType::FixedChar;
  }
  if (d.contains("TEXT")) {
    *size = 255;
    return FieldType::String;
  }
  if (d.contains("BIGINT") || d.contains("INT8")) return FieldType::Largeint;
  if (d.contains("SMALLINT") || d.contains("TINYINT")) return FieldType::Smallint;
  if (d.contains("INT")) return FieldType::Integer;
  if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUMERIC") ||
      d.contains("DECIMAL"))
    return FieldType::Float;
  *size = 255;
  return FieldType::String;
}

// The same few declared types come back with every row set: map each once.
FieldType DeclaredType(const char* declared, int* size, bool* fromValue) {
  struct Mapped { FieldType type; int size; bool fromValue; };
  thread_local QHash<QByteArray, Mapped> known;
  const QByteArray key(declared ? declared : "");
  auto it = known.constFind(key);
  if (it == known.constEnd()) {
    Mapped m{};
    m.type = MapDeclaredType(QString::fromUtf8(key), &m.size, &m.fromValue);
    it = known.insert(key, m);
  }
  *size = it->size;
  *fromValue = it->fromValue;
  return it->type;
}

QString ErrorText(sqlite3* db) {
  const QString said = QString::fromUtf8(sqlite3_errmsg(db));
  // The embedded engine takes a pattern of at most 50,000 bytes (the server has no such bound);
  // a longer one is told in the system's words, as the reason a search was not made.
  if (said.contains(QLatin1String("pattern too complex"))) {
    qWarning().noquote() << said;
    return QStringLiteral("查询内容太长，数据库无法按它查找，请缩短查询内容后再试！");
  }
  return said;
}

// The engine's failure as the error it throws. A trigger's RAISE and the too-long pattern above are
// not the engine's own words but the database's checks and ours: they are shown as written.
DbError EngineFailure(sqlite3* db) {
  // A file that may not grow (a quota, a file-size limit) is a disk that is full to the user; the
  // engine reports it as a failed write, whose cause is left in errno by the write that failed
  // (read first, before anything else may set it).
  const int failedWith = errno;
  const int code = sqlite3_extended_errcode(db);
  const int system = sqlite3_system_errno(db) ? sqlite3_system_errno(db) : failedWith;
  if ((code & 0xff) == SQLITE_IOERR && (system == EFBIG || system == EDQUOT || system == ENOSPC))
    return DbError(QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)), true);
  const QString text = ErrorText(db);
  const bool ours = sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_TRIGGER ||
                    text != QString::fromUtf8(sqlite3_errmsg(db));
  return DbError(text, !ours);
}

// Where bound texts are kept until the statement is reset and its bindings cleared: strings
// are encoded one after another into `buffer`, sized beforehand so that nothing moves; other
// values written as text get a buffer each.
struct BoundTexts {
  std::string& buffer;
  char* next;
  std::vector<QByteArray>& others;
  QStringEncoder utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

// Room in BoundTexts::buffer for the value: the longest UTF-8 form of a string, or a date.
qsizetype TextRoom(const QVariant& v) {
  if (v.typeId() == QMetaType::QString) return 3 * static_cast<const QString*>(v.constData())->size();
  return v.typeId() == QMetaType::QDate ? 10 : 0;
}

// A date of years 1-9999 as yyyy-MM-dd, written straight into the buffer (every imported row
// has one); the end of the text, or nullptr for other dates.
char* WriteDate(char* out, const QDate& d) {
  if (!d.isValid() || d.year() < 1 || d.year() > 9999) return nullptr;
  auto put = [&out](int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10) out[i] = char('0' + value % 10);
    out += digits;
  };
  put(d.year(), 4);
  *out++ = '-';
  put(d.month(), 2);
  *out++ = '-';
  put(d.day(), 2);
  return out;
}

void Bind(sqlite3* db, sqlite3_stmt* st, int index, const QVariant& v, BoundTexts& texts) {
  int rc;
  if (!v.isValid() || v.isNull()) {
    rc = sqlite3_bind_null(st, index);
  } else {
    switch (v.typeId()) {
      case QMetaType::QString: {
        char* from = texts.next;
        texts.next = texts.utf8.appendToBuffer(from, *static_cast<const QString*>(v.constData()));
        rc = sqlite3_bind_text64(st, index, from, static_cast<sqlite3_uint64>(texts.next - from), SQLITE_STATIC,
                                 SQLITE_UTF8);
        break;
      }
      case QMetaType::Bool: rc = sqlite3_bind_int64(st, index, v.toBool() ? 1 : 0); break;
      case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
      case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
        rc = sqlite3_bind_int64(st, index, v.toLongLong());
        break;
      case QMetaType::Double: case QMetaType::Float: rc = sqlite3_bind_double(st, index, v.toDouble()); break;
      case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        rc = sqlite3_bind_blob64(st, index, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        if (v.typeId() == Utf8CellType()) {  // bytes kept by the caller until the statement ran
          const auto* cell = static_cast<const Utf8Cell*>(v.constData());
          rc = sqlite3_bind_text64(st, index, cell->data, static_cast<sqlite3_uint64>(cell->size), SQLITE_STATIC,
                                   SQLITE_UTF8);
          break;
        }
        QString text;
        if (v.typeId() == qMetaTypeId<Money>()) {
          rc = sqlite3_bind_double(st, index, v.value<Money>().ToDouble());
          break;
        }
        if (v.typeId() == QMetaType::QDate) {
          char* from = texts.next;
          if (char* end = WriteDate(from, *static_cast<const QDate*>(v.constData()))) {
            texts.next = end;
            rc = sqlite3_bind_text64(st, index, from, static_cast<sqlite3_uint64>(end - from), SQLITE_STATIC,
                                     SQLITE_UTF8);
            break;
          }
          text = convert::DateText(v.toDate());
        } else if (v.typeId() == QMetaType::QDateTime) {
          text = convert::DateTimeText(v.toDateTime());  // midnight as a bare date, as Post stores it
        } else if (v.typeId() == QMetaType::QTime) {
          text = convert::TimeText(v.toTime());
        } else {
          text = v.toString();
        }
        const QByteArray& u = texts.others.emplace_back(text.toUtf8());
        rc = sqlite3_bind_text64(st, index, u.constData(), static_cast<sqlite3_uint64>(u.size()), SQLITE_STATIC,
                                 SQLITE_UTF8);
      }
    }
  }
  if (rc != SQLITE_OK) throw EngineFailure(db);
}

using ColumnList = std::vector<ColumnInfo>;

// A prepared statement with the text it was made from and the result columns as described
// when it was last run (re-described when the engine prepared it anew).
struct Prepared {
  QByteArray sql;
  sqlite3_stmt* st = nullptr;
  std::shared_ptr<const ColumnList> columns;
  int reprepares = 0;
  std::string texts;  // UTF-8 of the bound strings; its room is kept for the next run
};

// Prepared statements of single-statement texts, kept for the next run of the same text: the
// desks, finds and imports run the same few statements over and over.
class StatementCache {
 public:
  ~StatementCache() { Clear(); }
  // The entry of `sql` (taken out of the cache), or one without a statement.
  Prepared Take(const QByteArray& sql) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->sql != sql) continue;
      Prepared p = std::move(*it);
      entries_.erase(std::next(it).base());
      return p;
    }
    return {};
  }
  void SetDatabase(sqlite3* db) { db_ = db; }
  void Give(Prepared p) {
    if (sqlite3_db_handle(p.st) != db_) {  // left over from a connection closed since
      sqlite3_finalize(p.st);
      return;
    }
    // A write's end was read where it ran (Statement::End); what a reset here could still say is
    // a read's last step, which that step already threw.
    sqlite3_reset(p.st);
    sqlite3_clear_bindings(p.st);
    if (entries_.size() >= kSize) {
      sqlite3_finalize(entries_.front().st);
      entries_.erase(entries_.begin());
    }
    entries_.push_back(std::move(p));
  }
  void Clear() {
    for (auto& e : entries_) sqlite3_finalize(e.st);
    entries_.clear();
  }

 private:
  static constexpr size_t kSize = 32;
  sqlite3* db_ = nullptr;
  std::vector<Prepared> entries_;  // least recently used first
};

bool OnlySpace(const char* p, const char* end) {
  for (; p < end; ++p)
    if (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t' && *p != ';') return false;
  return true;
}

// CREATE, ALTER and DROP change what kept statements return: the cache is emptied after them.
// Looked at in place: every statement run passes here.
bool ChangesSchema(QByteArrayView sql) {
  qsizetype i = 0;
  for (;;) {  // past spaces and comments
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\n' || sql[i] == '\r' || sql[i] == '\t' || sql[i] == ';'))
      ++i;
    if (sql.sliced(i).startsWith("--")) {
      const qsizetype eol = sql.indexOf('\n', i);
      i = eol < 0 ? sql.size() : eol + 1;
    } else if (sql.sliced(i).startsWith("/*")) {
      const qsizetype close = sql.indexOf(QByteArrayView("*/"), i + 2);
      i = close < 0 ? sql.size() : close + 2;
    } else {
      break;
    }
  }
  const QByteArrayView word = sql.sliced(i);
  auto starts = [&](std::string_view keyword) {  // in any case
    if (word.size() < qsizetype(keyword.size())) return false;
    for (size_t k = 0; k < keyword.size(); ++k) {
      const char c = word[qsizetype(k)];
      if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != keyword[k]) return false;
    }
    return true;
  };
  return starts("CREATE") || starts("ALTER") || starts("DROP");
}

class Statement {
 public:
  // Prepares the first statement of `sql`; a text that holds only that statement is taken from
  // and goes back to `cache`.
  Statement(sqlite3* db, const QByteArray& sql, const char** tail = nullptr,
            const std::shared_ptr<StatementCache>& cache = {})
      : db_(db) {
    if (cache) p_ = cache->Take(sql);
    if (p_.st) {
      if (tail) *tail = sql.constData() + sql.size();
      cache_ = cache;
      return;
    }
    const char* end = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &p_.st, &end) != SQLITE_OK)
      throw EngineFailure(db);
    if (tail) *tail = end;
    if (cache && p_.st && end && OnlySpace(end, sql.constData() + sql.size())) {
      p_.sql = QByteArray(sql.constData(), sql.size());  // a deep copy: `sql` may be raw data
      cache_ = cache;
    }
  }
  ~Statement() {
    if (!p_.st) return;
    if (auto cache = cache_.lock()) cache->Give(std::move(p_));
    else sqlite3_finalize(p_.st);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return p_.st; }
  explicit operator bool() const { return p_.st != nullptr; }

  void BindAll(const QVariantList& params, int* consumed) {
    const int n = sqlite3_bind_parameter_count(p_.st);
    static const QVariant none;
    auto param = [&](int i) -> const QVariant& {
      return *consumed + i - 1 < params.size() ? params[*consumed + i - 1] : none;
    };
    qsizetype room = 0;
    for (int i = 1; i <= n; ++i) room += TextRoom(param(i));
    if (qsizetype(p_.texts.size()) < room) p_.texts.resize(size_t(room));
    BoundTexts texts{p_.texts, p_.texts.data(), others_};
    for (int i = 1; i <= n; ++i) Bind(db_, p_.st, i, param(i), texts);
    *consumed += n;
  }
  // Runs to completion.
  void Run() {
    int rc;
    while ((rc = sqlite3_step(p_.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) throw EngineFailure(db_);
    End();
  }
  // Outside a transaction the engine commits a write when its statement ends, and a commit it
  // cannot write (a full disk) is told only there: the end is read, never left to the cache.
  void End() {
    if (sqlite3_reset(p_.st) != SQLITE_OK) throw EngineFailure(db_);
  }
  bool Writes() const { return !sqlite3_stmt_readonly(p_.st); }

  // The result columns; described once per preparation of the statement.
  std::shared_ptr<const ColumnList> Columns() {
    const int reprepares = sqlite3_stmt_status(p_.st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!p_.columns || p_.reprepares != reprepares) {
      p_.columns = std::make_shared<const ColumnList>(Describe());
      p_.reprepares = reprepares;
    }
    return p_.columns;
  }

 private:
  ColumnList Describe() const {
    sqlite3_stmt* s = p_.st;
    const int n = sqlite3_column_count(s);
    ColumnList columns(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
      ColumnInfo& info = columns[c];
      info.name = QString::fromUtf8(sqlite3_column_name(s, c));
      const char* decl = sqlite3_column_decltype(s, c);
      info.type = DeclaredType(decl, &info.size, &info.typeFromValue);
      const char* table = sqlite3_column_table_name(s, c);
      const char* origin = sqlite3_column_origin_name(s, c);
      if (table && origin) {
        info.table = QString::fromUtf8(table);
        info.origin = QString::fromUtf8(origin);
        const char* dbName = sqlite3_column_database_name(s, c);
        int notNull = 0, primary = 0, autoinc = 0;
        if (sqlite3_table_column_metadata(db_, dbName, table, origin, nullptr, nullptr, &notNull, &primary,
                                          &autoinc) == SQLITE_OK &&
            autoinc) {
          info.type = FieldType::AutoInc;
        }
      }
      info.autoIncrement = info.type == FieldType::AutoInc;
    }
    return columns;
  }

  sqlite3* db_;
  Prepared p_;
  std::vector<QByteArray> others_;  // bound texts not in p_.texts; destroyed after the statement went back
  std::weak_ptr<StatementCache> cache_;
};

class SqliteCursor : public Cursor {
 public:
  SqliteCursor(sqlite3* db, std::unique_ptr<Statement> st)
      : db_(db), st_(std::move(st)), columns_(st_->Columns()) {}
  int ColumnCount() const override { return static_cast<int>(columns_->size()); }
  const ColumnInfo& Column(int index) const override { return (*columns_)[index]; }
  bool Next() override {
    const int rc = sqlite3_step(st_->get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw EngineFailure(db_);
  }
  CellClass Class(int column) const override {
    switch (sqlite3_column_type(st_->get(), column)) {
      case SQLITE_INTEGER: return CellClass::Integer;
      case SQLITE_FLOAT: return CellClass::Real;
      case SQLITE_TEXT: return CellClass::Text;
      case SQLITE_BLOB: return CellClass::Blob;
      default: return CellClass::Null;
    }
  }
  int64_t Integer(int column) const override { return sqlite3_column_int64(st_->get(), column); }
  double Real(int column) const override { return sqlite3_column_double(st_->get(), column); }
  std::string_view Bytes(int column) const override {
    sqlite3_stmt* s = st_->get();
    // Text of a UTF-8 file comes as stored: asking for it as text would copy it to end it with a NUL.
    const void* p = sqlite3_column_blob(s, column);
    const int n = sqlite3_column_bytes(s, column);
    return std::string_view(static_cast<const char*>(p), p ? static_cast<size_t>(n) : 0);
  }

 private:
  sqlite3* db_;
  std::unique_ptr<Statement> st_;
  std::shared_ptr<const ColumnList> columns_;
};

// The rows of a statement that writes (INSERT ... RETURNING), taken whole before the first is
// handed out: the statement runs to its end at once, so the write is known stored (or refused)
// before anyone shows its rows as saved.
class WrittenRows : public Cursor {
 public:
  WrittenRows(sqlite3* db, Statement& st) : columns_(st.Columns()) {
    const int n = static_cast<int>(columns_->size());
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      for (int c = 0; c < n; ++c) {
        Cell cell;
        switch (sqlite3_column_type(st.get(), c)) {
          case SQLITE_INTEGER: cell.cls = CellClass::Integer; cell.integer = sqlite3_column_int64(st.get(), c); break;
          case SQLITE_FLOAT: cell.cls = CellClass::Real; cell.real = sqlite3_column_double(st.get(), c); break;
          case SQLITE_TEXT: case SQLITE_BLOB: {
            cell.cls = sqlite3_column_type(st.get(), c) == SQLITE_TEXT ? CellClass::Text : CellClass::Blob;
            const void* p = sqlite3_column_blob(st.get(), c);
            if (p) cell.bytes.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st.get(), c)));
            break;
          }
          default: break;
        }
        cells_.push_back(std::move(cell));
      }
    }
    if (rc != SQLITE_DONE) throw EngineFailure(db);
    st.End();
  }
  int ColumnCount() const override { return static_cast<int>(columns_->size()); }
  const ColumnInfo& Column(int index) const override { return (*columns_)[index]; }
  bool Next() override {
    if (columns_->empty() || next_ >= cells_.size()) return false;
    at_ = next_;
    next_ += columns_->size();
    return true;
  }
  CellClass Class(int column) const override { return At(column).cls; }
  int64_t Integer(int column) const override {
    const Cell& c = At(column);
    return c.cls == CellClass::Real ? static_cast<int64_t>(c.real) : c.integer;
  }
  double Real(int column) const override {
    const Cell& c = At(column);
    return c.cls == CellClass::Integer ? static_cast<double>(c.integer) : c.real;
  }
  std::string_view Bytes(int column) const override { return At(column).bytes; }

 private:
  struct Cell {
    CellClass cls = CellClass::Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;
  };
  const Cell& At(int column) const { return cells_[at_ + static_cast<size_t>(column)]; }
  std::shared_ptr<const ColumnList> columns_;
  std::vector<Cell> cells_;  // row after row
  size_t at_ = 0, next_ = 0;
};

int PinyinCollation(void*, int n1, const void* s1, int n2, const void* s2) {
  return text::PinyinCompareUtf8(std::string_view(static_cast<const char*>(s1), static_cast<size_t>(n1)),
                                 std::string_view(static_cast<const char*>(s2), static_cast<size_t>(n2)));
}

// left(text, n) counted in characters.
void LeftFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int bytes = sqlite3_value_bytes(argv[0]);
  const QString s = QString::fromUtf8(text, bytes).left(std::max(0, sqlite3_value_int(argv[1])));
  const QByteArray u = s.toUtf8();
  sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// year()/month()/day() of a stored date (text yyyy-mm-dd...).
template <int Part>
void DatePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  QDateTime dt;
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    dt = convert::SerialToDateTime(sqlite3_value_double(argv[0]));
  } else {
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!convert::ParseDateTime(QString::fromUtf8(text, sqlite3_value_bytes(argv[0])), &dt)) {
      sqlite3_result_null(ctx);
      return;
    }
  }
  const QDate d = dt.date();
  sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

class SqliteDriver : public Driver {
 public:
  ~SqliteDriver() override { Close(); }

  bool Open(const ConnectionSettings& settings, QString* error) override {
    Close();
    // The engine's memory statistics take a lock on every allocation; nothing here reads them.
    // Only possible before the library starts up, so once, before the first open.
    static const bool quiet = [] {
      sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
      return true;
    }();
    (void)quiet;
    const QByteArray path = settings.file.toUtf8();
    const int rc = sqlite3_open_v2(path.constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      if (error) *error = db_ ? ErrorText(db_) : QString::fromUtf8(sqlite3_errstr(rc));
      Close();
      return false;
    }
    cache_->SetDatabase(db_);
    sqlite3_busy_timeout(db_, settings.busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_create_function(db_, "lib_left", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LeftFunction,
                            nullptr, nullptr);
    sqlite3_create_function(db_, "year", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            DatePartFunction<0>, nullptr, nullptr);
    sqlite3_create_function(db_, "month", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            DatePartFunction<1>, nullptr, nullptr);
    sqlite3_create_collation(db_, "pinyin", SQLITE_UTF8, nullptr, PinyinCollation);
    sqlite3_create_function(db_, "day", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            DatePartFunction<2>, nullptr, nullptr);
    try {
      // A file that is not a database fails here, not at the first statement.
      Execute(QStringLiteral("PRAGMA journal_mode=WAL"), {});
    } catch (const DbError& e) {
      if (error) *error = e.Message();
      Close();
      return false;
    }
    return true;
  }

  void Close() override {
    cache_->Clear();
    cache_->SetDatabase(nullptr);
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    began_ = false;
    ended_.clear();
  }
  bool IsOpen() const override { return db_ != nullptr; }
  bool IsEmbedded() const override { return true; }
  QString RowIdColumn() const override { return QStringLiteral("rowid"); }
  QString QuoteIdentifier(const QString& name) const override {
    return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
  }

  QString Rewrite(const QString& text) const override {
    using sql::TokenKind;
    const std::vector<sql::Token> tokens = sql::Tokenize(text);
    struct PendingLimit { int depth; QString count; };
    std::vector<PendingLimit> limits;
    QString out;
    int depth = 0;
    auto flush = [&](int atDepth) {
      while (!limits.empty() && limits.back().depth >= atDepth) {
        out += " limit " + limits.back().count;
        limits.pop_back();
      }
    };
    // Every ORDER BY term sorts text in pinyin order (the collation is ignored for numbers).
    int orderDepth = -1;
    bool termCollated = false;
    bool afterOrder = false;
    auto collateTerm = [&](bool wordFollows) {
      if (!termCollated) out += wordFollows && out.endsWith(' ') ? QStringLiteral("collate pinyin ")
                                                                   : QStringLiteral(" collate pinyin");
      termCollated = true;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
      const sql::Token& t = tokens[i];
      if (orderDepth >= 0 && depth == orderDepth) {
        if (t.kind == TokenKind::Punct && t.text == ",") {
          collateTerm(false);
          termCollated = false;
        } else if ((t.kind == TokenKind::Punct && (t.text == ")" || t.text == ";")) ||
                   (t.kind == TokenKind::Word &&
                    (t.Is("limit") || t.Is("offset") || t.Is("union") || t.Is("except") ||
                     t.Is("intersect")))) {
          collateTerm(t.kind == TokenKind::Word);
          orderDepth = -1;
        } else if (t.kind == TokenKind::Word && (t.Is("asc") || t.Is("desc"))) {
          collateTerm(true);
        }
      }
      if (t.kind == TokenKind::Word) {
        if (afterOrder && t.Is("by")) {
          orderDepth = depth;
          termCollated = false;
        }
        afterOrder = t.Is("order");
      } else if (t.kind != TokenKind::Space && t.kind != TokenKind::Comment) {
        afterOrder = false;
      }
      switch (t.kind) {
        case TokenKind::Bracket:
          out += QuoteIdentifier(t.Name());
          continue;
        case TokenKind::HashDate:
          out += '\'' + t.text.mid(1, t.text.size() - 2) + '\'';
          continue;
        case TokenKind::Punct:
          if (t.text == "(") {
            ++depth;
          } else if (t.text == ")") {
            flush(depth);
            --depth;
          } else if (t.text == ";") {
            flush(0);
          }
          out += t.text;
          continue;
        case TokenKind::Word:
          if (t.Is("select")) {
            out += t.text;
            size_t j = sql::NextSignificant(tokens, i);
            size_t k = j;
            if (j < tokens.size() && (tokens[j].Is("distinct") || tokens[j].Is("all")))
              k = sql::NextSignificant(tokens, j);
            if (k < tokens.size() && tokens[k].Is("top")) {
              const size_t m = sql::NextSignificant(tokens, k);
              if (m < tokens.size() && tokens[m].kind == TokenKind::Number) {
                for (size_t x = i + 1; x < k; ++x) out += tokens[x].text;
                limits.push_back({depth, tokens[m].text});
                i = m;
                if (i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Space) ++i;
              }
            }
            continue;
          }
          if (t.Is("left")) {
            const size_t j = sql::NextSignificant(tokens, i);
            if (j < tokens.size() && tokens[j].text == "(") {
              out += QStringLiteral("lib_left");
              continue;
            }
          }
          out += t.text;
          continue;
        default:
          out += t.text;
      }
    }
    if (orderDepth >= 0) collateTerm(false);
    flush(0);
    return out;
  }

  std::unique_ptr<Cursor> Query(const QString& sql, const QVariantList& params) override {
    CheckOpen();
    CheckNotEnded();
    auto st = std::make_unique<Statement>(db_, Utf8Of(sql), nullptr, cache_);
    if (!*st) throw DbError(QStringLiteral("Empty statement"));
    int consumed = 0;
    st->BindAll(params, &consumed);
    if (!st->Writes()) return std::make_unique<SqliteCursor>(db_, std::move(st));
    try {
      return std::make_unique<WrittenRows>(db_, *st);
    } catch (const DbError& e) {
      NoteEnded(e);
      throw;
    }
  }

  int64_t Execute(const QString& sql, const QVariantList& params) override {
    CheckOpen();
    CheckNotEnded();
    try {
      return Run(sql, params);
    } catch (const DbError& e) {
      NoteEnded(e);
      throw;
    }
  }
  // A full disk or a failed write ends the transaction inside the engine.
  void NoteEnded(const DbError& e) {
    if (began_ && sqlite3_get_autocommit(db_)) ended_ = e.Message();
  }

  int64_t Run(const QString& sql, const QVariantList& params) {
    const QByteArray all = Utf8Of(sql);
    const char* p = all.constData();
    const char* end = p + all.size();
    const int64_t before = sqlite3_total_changes64(db_);
    int consumed = 0;
    bool schema = false;
    struct ClearAfterSchemaChange {
      const bool& schema;
      StatementCache& cache;
      ~ClearAfterSchemaChange() {
        if (schema) cache.Clear();
      }
    } clearAfter{schema, *cache_};
    while (p < end) {
      const char* tail = nullptr;
      const QByteArray rest = QByteArray::fromRawData(p, static_cast<qsizetype>(end - p));
      schema = schema || ChangesSchema(rest);
      Statement st(db_, rest, &tail, p == all.constData() ? cache_ : std::shared_ptr<StatementCache>());
      p = tail ? tail : end;
      if (!st) continue;  // only spaces or comments left
      st.BindAll(params, &consumed);
      st.Run();
    }
    return sqlite3_total_changes64(db_) - before;
  }

  int64_t Insert(const QString& sql, const QVariantList& params) override {
    Execute(sql, params);
    return sqlite3_last_insert_rowid(db_);
  }
  bool InsertsReturnRows() const override { return sqlite3_libversion_number() >= 3035000; }
  int MaxParameters() const override { return db_ ? sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1) : 999; }

  void Begin() override {
    Execute(QStringLiteral("BEGIN IMMEDIATE"), {});
    began_ = true;
  }
  void Commit() override {
    switch (g_embeddedCommitFault.exchange(EmbeddedCommitFault::None)) {
      case EmbeddedCommitFault::Full:
        // The test seam: the engine takes back a transaction whose COMMIT could not be written.
        Run(QStringLiteral("ROLLBACK"), {});
        ended_ = QStringLiteral("database or disk is full");
        throw DbError(ended_, true);
      case EmbeddedCommitFault::Deferred:
        throw DbError(QStringLiteral("FOREIGN KEY constraint failed"), true);
      case EmbeddedCommitFault::None:
        break;
    }
    Execute(QStringLiteral("COMMIT"), {});
    began_ = false;
  }
  // A rollback may take back a schema change: kept statements are prepared anew after it. A
  // transaction the engine ended itself has nothing left to take back.
  void Rollback() override {
    const bool open = ended_.isEmpty() && !sqlite3_get_autocommit(db_);
    began_ = false;
    ended_.clear();
    cache_->Clear();
    if (open) Execute(QStringLiteral("ROLLBACK"), {});
  }
  void Savepoint(const QString& name) override { Execute("SAVEPOINT " + QuoteIdentifier(name), {}); }
  void ReleaseSavepoint(const QString& name) override { Execute("RELEASE " + QuoteIdentifier(name), {}); }
  void RollbackToSavepoint(const QString& name) override {
    Execute("ROLLBACK TO " + QuoteIdentifier(name), {});
    cache_->Clear();
  }

 private:
  void CheckOpen() const {
    if (!db_) throw DbError(QStringLiteral("Connection is not open"));
  }
  // Once the engine ended the caller's transaction, nothing runs until the caller's rollback: a
  // savepoint would begin a transaction of its own, and its release would commit rows the caller
  // is about to take back. Each statement is refused with the error that ended it.
  void CheckNotEnded() const {
    if (!ended_.isEmpty()) throw DbError(ended_, true);
  }
  // A data set posting row after row passes the same statement texts again and again: their
  // UTF-8 is kept. Only texts on the heap are kept; while the copy here shares them, nobody
  // can change them in place.
  QByteArray Utf8Of(const QString& sql) {
    if (!sql.data_ptr().isMutable()) return sql.toUtf8();
    for (const auto& [text, utf8] : utf8_)
      if (text.isSharedWith(sql) && text.constData() == sql.constData() && text.size() == sql.size()) return utf8;
    utf8_[utf8Next_] = {sql, sql.toUtf8()};
    const QByteArray& utf8 = utf8_[utf8Next_].second;
    utf8Next_ = (utf8Next_ + 1) % utf8_.size();
    return utf8;
  }
  sqlite3* db_ = nullptr;
  std::shared_ptr<StatementCache> cache_ = std::make_shared<StatementCache>();
  bool began_ = false;  // a transaction begun by Begin and not yet ended by the caller
  QString ended_;       // the error with which the engine ended it on its own
  std::array<std::pair<QString, QByteArray>, 4> utf8_;
  size_t utf8Next_ = 0;
};

}  // namespace

std::unique_ptr<Driver> MakeSqliteDriver() { return std::make_unique<SqliteDriver>(); }

void FailNextEmbeddedCommit(EmbeddedCommitFault fault) { g_embeddedCommitFault = fault; }

}  // namespace platform::db
