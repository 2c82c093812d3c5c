/*
 * Sorts database errors by what can be done about them and words them for the operator. A
 * ServerError is judged by its SQLSTATE; for other errors StateOf is empty, so words in the
 * engine's message decide. The sentences build on each other: UnsavedText uses FailureText, which
 * uses FailureReason. ThrowUnsaved sends an error on with that sentence as its what(), keeping its
 * type for handlers further out.
 */
#include "platform/db/Failure.h"

#include "platform/db/BulkRow.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string>
#include <typeinfo>

namespace platform::db {

QString StateOf(const DbError& error) {
  const auto* server = dynamic_cast<const ServerError*>(&error);
  return server ? server->State() : QString();
}

bool IsRetryable(const DbError& error) {
  const QString state = StateOf(error);
  // The embedded engine gives no SQLSTATE, so its lock is known by its message.
  return state == QLatin1String("40P01") || state == QLatin1String("40001") ||
         state == QLatin1String("55P03") || error.Message().contains(QLatin1String("database is locked"));
}

bool IsConnectionLost(const DbError& error) { return StateOf(error).startsWith(QLatin1String("08")); }

QString ConnectionLostText() { return QStringLiteral("与数据库服务器的连接已断开"); }

bool IsOutcomeUnknown(const DbError& error) { return StateOf(error) == QLatin1String(kOutcomeUnknownState); }

// Whichever program runs next ends the session of the lost COMMIT before anything else, so the
// look-up it advises tells what was saved once the connection is back.
QString OutcomeUnknownText(bool restartEndsIt) {
  if (!restartEndsIt)
    return QStringLiteral("与数据库服务器的连接已断开，无法确认本次操作是否已经保存。"
                          "请不要关闭程序，在连接恢复后先查询核对，确认没有保存再重新操作。");
  return QStringLiteral("与数据库服务器的连接已断开，无法确认本次操作是否已经保存。"
                        "请在连接恢复后（也可以关闭并重新启动程序）先查询核对，确认没有保存再重新操作。");
}

QString StrandedSessionText() {
  return QStringLiteral("上次与数据库服务器断开时没能确认是否已经保存的操作，在服务器上还没有结束。"
                        "请过几分钟再启动程序，然后先查询核对再操作。");
}

QString StrandedNotKeptText(const QString& noteFile, const QString& userFile) {
  // Both paths go into one arg() call, which fills the markers in a single pass: a "%2" inside the
  // first path is not taken for a marker.
  return QStringLiteral("无法写入 %1，也无法写入 %2：与数据库服务器断开时没能确认是否已经保存的操作无法记下，"
                        "关闭并重新启动程序不一定能先结束它。请让运行本程序的用户可以写入其中一个文件夹。")
      .arg(QDir::toNativeSeparators(QFileInfo(noteFile).absolutePath()),
           QDir::toNativeSeparators(QFileInfo(userFile).absolutePath()));
}

QString UnsavedText(const DbError& error) {
  // Asked first, since the sentence below would claim that nothing was saved, which is not known
  // here.
  if (IsOutcomeUnknown(error)) return error.Message();
  return FailureText(QStringLiteral("本次操作没有保存"), error);
}

namespace {

// A message of our own is already in the system's words when it is Chinese, whatever it quotes
// ("“abcd”不是有效的整数！"); the engines' messages are told apart by where they came from, not
// by their words: a server set up in Chinese words its own errors in Chinese, and an engine's
// text may quote our Chinese table names.
bool InOwnWords(const DbError& error) {
  const QString& text = error.Message();
  return !error.EngineSaid() && std::any_of(text.cbegin(), text.cend(), [](QChar c) {
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
  });
}

// Derives from the error's own type, so a catch for that type, Message() and State() work as
// before. The sentence is built once in the constructor: what() may not throw, and the pointer it
// returns must live as long as the exception.
template <class Base>
class Unsaved : public Base {
 public:
  explicit Unsaved(const Base& failure) : Base(failure), said_(UnsavedText(failure).toStdString()) {}
  const char* what() const noexcept override { return said_.c_str(); }

 private:
  std::string said_;
};

QString PlaceOf(const ConnectionSettings& where) {
  if (!where.server) return QStringLiteral("数据库文件：") + QDir::toNativeSeparators(QFileInfo(where.file).absoluteFilePath());
  // Port 0 stands for the engine's default and is left out: "db1" with 5433 reads "db1:5433", with
  // 0 just "db1".
  const QString host = where.port > 0 ? where.host + u':' + QString::number(where.port) : where.host;
  return QStringLiteral("服务器：%1，数据库：%2").arg(host, where.database);
}

}  // namespace

QString StorageProblemText(const DbError& error, const ConnectionSettings& where) {
  const QString& text = error.Message();
  const QString state = StateOf(error);
  // State and words are both tried, as an embedded error has words alone; where.server chooses the
  // sentence, not the test.
  if (state == QLatin1String("53100") || text.contains(QLatin1String("disk is full")) ||
      text.contains(QLatin1String("No space left"))) {
    return where.server ? QStringLiteral("数据库服务器的磁盘已满，无法保存（%1）。请服务器管理员腾出磁盘空间后再试。").arg(PlaceOf(where))
                        : QStringLiteral("数据库所在的磁盘已满，无法保存（%1）。请腾出磁盘空间后再试。").arg(PlaceOf(where));
  }
  if (state == QLatin1String("25006") || text.contains(QLatin1String("readonly database")) ||
      text.contains(QLatin1String("read-only"))) {
    return where.server ? QStringLiteral("数据库服务器只允许读取，无法保存（%1）。").arg(PlaceOf(where))
                        : QStringLiteral("数据库文件或它所在的文件夹不允许写入，无法保存（%1）。请让运行本程序的用户可以写入该文件夹。")
                              .arg(PlaceOf(where));
  }
  return {};
}

void ThrowUnsaved(const DbError& error, bool always) {
  // A bare throw passes on the exception being handled with its full type, where `throw error`
  // would cut it down to DbError.
  if (!always && (InOwnWords(error) || IsOutcomeUnknown(error))) throw;
  // typeid matches the exact class. A derived error, including one already wrapped in Unsaved,
  // matches neither line and leaves by the last throw, so nothing is wrapped twice.
  if (typeid(error) == typeid(ServerError)) throw Unsaved<ServerError>(static_cast<const ServerError&>(error));
  if (typeid(error) == typeid(DbError)) throw Unsaved<DbError>(error);
  throw;
}

QString FailureReason(const DbError& error) {
  const QString& text = error.Message();
  if (dynamic_cast<const ValueTooLong*>(&error))
    return QStringLiteral("内容超过了字段的长度，") + text + QStringLiteral("。");
  // Otherwise told by its meaning (see InOwnWords).
  if (InOwnWords(error) || text.isEmpty()) return text;
  const QString state = StateOf(error);
  // SQLite's "UNIQUE constraint failed: ..." has no state and is found by its words; a server's
  // 23505 is found by its state, whatever language its message is in.
  auto is = [&](const char* code, const char* words) {
    return state == QLatin1String(code) || text.contains(QLatin1String(words), Qt::CaseInsensitive);
  };
  // Stays when no branch below matches, so an unfamiliar error still gets a sentence. The first
  // match wins.
  QString reason = QStringLiteral("数据库没有接受这次操作");
  if (is("23505", "UNIQUE constraint") || text.contains(QLatin1String("duplicate key"))) {
    reason = QStringLiteral("与已有的记录重复");
  } else if (is("23502", "NOT NULL constraint") || text.contains(QLatin1String("null value in column"))) {
    reason = QStringLiteral("有必须填写的项目为空");
  } else if (is("22001", "value too long")) {
    reason = QStringLiteral("内容超过了字段的长度");
  } else if (is("23503", "FOREIGN KEY constraint")) {
    reason = QStringLiteral("与其他记录的关联不符");
  } else if (IsRetryable(error)) {
    reason = QStringLiteral("其他用户正在修改同一记录，请稍后再试");
  } else if (IsConnectionLost(error) || text.contains(QLatin1String("server closed")) ||
             text.contains(QLatin1String("no connection"))) {
    reason = ConnectionLostText();
  } else if (text.contains(QLatin1String("readonly")) || text.contains(QLatin1String("read-only"))) {
    reason = QStringLiteral("数据库是只读的");
  } else if (text.contains(QLatin1String("disk is full")) || state == QLatin1String("53100")) {
    reason = QStringLiteral("磁盘空间已满");
  }
  // The engine's text leaves the operator's view here, so it is logged. The early returns above
  // show the message itself and log nothing.
  qWarning().noquote() << text;
  return reason + QStringLiteral("。");
}

QString FailureText(const QString& what, const DbError& error) {
  const QString reason = FailureReason(error);
  // Without a reason the sentence ends after `what`, rather than with a colon and nothing behind
  // it.
  return reason.isEmpty() ? what + QStringLiteral("。") : what + QStringLiteral("：") + reason;
}

}  // namespace platform::db
