#include "platform/db/Connection.h"

#include <algorithm>
#include <set>

#include "platform/db/DataSet.h"
#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"

namespace platform::db {

Connection::Connection() { RegisterMoneyType(); }

Connection::Connection(std::unique_ptr<Driver> driver) : driver_(std::move(driver)) {
  RegisterMoneyType();
}

Connection::~Connection() {
  // Data sets may outlive the connection: they keep their rows but stop recording changes.
  for (DataSet* ds : users_) ds->owner_ = nullptr;
  Close();
}

bool Connection::Open(const ConnectionSettings& settings) {
  Close();
  settings_ = settings;
  if (!driver_ || driver_->IsEmbedded() == settings.server)
    driver_ = settings.server ? MakePgDriver() : MakeSqliteDriver();
  QString error;
  if (!driver_->Open(settings, &error)) {
    lastError_ = error;
    return false;
  }
  lastError_.clear();
  return true;
}

void Connection::Close() {
  if (!driver_ || !driver_->IsOpen()) return;
  if (InTransaction()) {
    try { driver_->Rollback(); } catch (const DbError&) {}
    levels_.clear();
    journal_.clear();
    editing_.clear();
  }
  driver_->Close();
}

bool Connection::Connected() const { return driver_ && driver_->IsOpen(); }

Driver& Connection::GetDriver() {
  if (!Connected()) throw DbError(QStringLiteral("Connection is not open"));
  return *driver_;
}

int64_t Connection::Execute(const QString& sql, const QVariantList& params) {
  try {
    Driver& d = GetDriver();
    return d.Execute(d.Rewrite(sql), params);
  } catch (const DbError& e) {
    lastError_ = e.Message();
    ThrowUnsaved(e);  // a road that shows only what() says it in the system's words
  }
}

bool Connection::TryExecute(const QString& sql, const QVariantList& params, int64_t* rows) {
  try {
    SavepointScope scope(*this);
    const int64_t n = Execute(sql, params);
    scope.Release();
    if (rows) *rows = n;
    return true;
  } catch (const DbError& e) {
    lastError_ = e.Message();
    return false;
  }
}

Connection::RowIdentity Connection::RowIdentityOf(const QString& sql) const {
  return rowIdentities_.value(sql, RowIdentity::Untried);
}

void Connection::SetRowIdentity(const QString& sql, RowIdentity outcome) {
  if (outcome == RowIdentity::Untried) {
    rowIdentities_.remove(sql);
    return;
  }
  if (rowIdentities_.size() >= 4096) rowIdentities_.clear();  // texts built with values in them
  rowIdentities_.insert(sql, outcome);
}

QString Connection::NextSavepointName() { return QStringLiteral("sp%1").arg(++savepointSerial_); }

void Connection::FlushUsers() {
  const std::vector<DataSet*> users = users_;
  for (DataSet* ds : users) ds->FlushWrites();
}

void Connection::FailTransaction(const DbError& why) {
  if (!InTransaction() || !failedWrite_.isEmpty()) return;
  failedWrite_ = why.Message();
  failedWriteEngine_ = why.EngineSaid();
}

void Connection::BeginTrans() {
  // Rows held back belong to the level they were posted at, not to the new one.
  FlushUsers();
  try {
    Driver& d = GetDriver();
    if (levels_.empty()) d.Begin();
    else d.Savepoint(QStringLiteral("level%1").arg(levels_.size()));
  } catch (const DbError& e) {
    lastError_ = e.Message();
    throw;
  }
  levels_.push_back(journal_.size());
  std::vector<std::pair<DataSet*, std::shared_ptr<void>>> editing;
  for (DataSet* ds : users_)
    if (std::shared_ptr<void> record = ds->SaveEditing()) editing.emplace_back(ds, std::move(record));
  editing_.push_back(std::move(editing));
}

namespace {

// A commit that failed ends its level whoever called it, as a rollback does: what the engine kept
// open is rolled back (the embedded engine's guard over a transaction it ended goes with it), and
// the rows the level posted go back in their data sets. A level left open would make every later
// transaction of the program a savepoint inside one that never ends. The caller does not roll
// back again.
void EndFailedLevel(Connection& connection) {
  try {
    connection.RollbackTrans();
  } catch (const DbError&) {
    // The level is off all the same; the commit's own failure is the one to tell.
  }
}

}  // namespace

void Connection::CommitTrans() {
  if (levels_.empty()) throw DbError(QStringLiteral("No transaction is active"));
  try {
    if (!failedWrite_.isEmpty()) throw DbError(failedWrite_, failedWriteEngine_);
    FlushUsers();  // a commit never leaves posted rows unwritten
    Driver& d = GetDriver();
    if (levels_.size() == 1) d.Commit();
    else d.ReleaseSavepoint(QStringLiteral("level%1").arg(levels_.size() - 1));
  } catch (const DbError& e) {
    EndFailedLevel(*this);
    lastError_ = e.Message();
    // Read as the system says it ("本次操作没有保存：…") by whoever shows only what().
    ThrowUnsaved(e, true);
  } catch (...) {
    EndFailedLevel(*this);
    throw;
  }
  levels_.pop_back();
  editing_.pop_back();
  if (levels_.empty()) journal_.clear();
}

void Connection::RollbackTrans() {
  if (levels_.empty()) throw DbError(QStringLiteral("No transaction is active"));
  const size_t mark = levels_.back();
  for (DataSet* ds : users_) ds->DropWrites();
  QString error;
  bool engine = false;
  try {
    Driver& d = GetDriver();
    if (levels_.size() == 1) {
      d.Rollback();
    } else {
      const QString name = QStringLiteral("level%1").arg(levels_.size() - 1);
      d.RollbackToSavepoint(name);
      d.ReleaseSavepoint(name);
    }
  } catch (const DbError& e) {
    error = e.Message();
    engine = e.EngineSaid();
  }
  levels_.pop_back();
  UndoTo(mark);
  RestoreEditing();
  if (levels_.empty()) {
    journal_.clear();
    failedWrite_.clear();
  }
  if (!error.isEmpty()) {
    lastError_ = error;
    throw DbError(error, engine);
  }
}

void Connection::UndoTo(size_t mark) {
  std::set<DataSet*> touched;
  while (journal_.size() > mark) {
    auto [ds, undo] = std::move(journal_.back());
    journal_.pop_back();
    ds->RollBackCache(*std::static_pointer_cast<DataSet::Undo>(undo));
    touched.insert(ds);
  }
  for (DataSet* ds : touched) ds->DataEvent(DataEventKind::DataSetChange);
}

void Connection::RestoreEditing() {
  if (editing_.empty()) return;
  const auto editing = std::move(editing_.back());
  editing_.pop_back();
  for (const auto& [ds, record] : editing) {
    try {
      ds->RestoreEditing(*std::static_pointer_cast<DataSet::Editing>(record));
    } catch (...) {
      // A control refusing the values back leaves that record as the rollback left it.
    }
  }
}

void Connection::RecordUndo(DataSet* dataSet, std::shared_ptr<void> undo) {
  journal_.emplace_back(dataSet, std::move(undo));
}

void Connection::AttachDataSet(DataSet* dataSet) {
  if (std::find(users_.begin(), users_.end(), dataSet) == users_.end()) users_.push_back(dataSet);
}

void Connection::ForgetDataSet(DataSet* dataSet) {
  users_.erase(std::remove(users_.begin(), users_.end(), dataSet), users_.end());
  journal_.erase(std::remove_if(journal_.begin(), journal_.end(),
                                [&](const auto& e) { return e.first == dataSet; }),
                 journal_.end());
  for (size_t& level : levels_) level = std::min(level, journal_.size());
  for (auto& level : editing_)
    level.erase(std::remove_if(level.begin(), level.end(), [&](const auto& e) { return e.first == dataSet; }),
                level.end());
}

bool Connection::IsAccess() const { return !driver_ || driver_->IsEmbedded(); }

QString Connection::QuoteText(const QString& value) {
  return '\'' + QString(value).replace('\'', QStringLiteral("''")) + '\'';
}

QString Connection::BoolLiteral(bool value) const {
  if (IsAccess()) return value ? QStringLiteral("true") : QStringLiteral("false");
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

// ---------------------------------------------------------------- SavepointScope

SavepointScope::SavepointScope(Connection& connection) : connection_(connection) {
  if (!connection_.InTransaction()) return;
  name_ = connection_.NextSavepointName();
  connection_.GetDriver().Savepoint(name_);
  journalMark_ = connection_.journal_.size();
  active_ = true;
}

SavepointScope::~SavepointScope() {
  if (!active_) return;
  try {
    connection_.GetDriver().RollbackToSavepoint(name_);
    connection_.GetDriver().ReleaseSavepoint(name_);
  } catch (const DbError&) {
  }
  connection_.UndoTo(std::min(journalMark_, connection_.journal_.size()));
}

void SavepointScope::Release() {
  if (!active_) return;
  active_ = false;
  connection_.GetDriver().ReleaseSavepoint(name_);
}

}  // namespace platform::db
