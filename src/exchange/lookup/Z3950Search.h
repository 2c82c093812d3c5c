#pragma once
// One Z39.50 search on a worker thread: connect, search in prefix query notation, fetch up to
// a number of records and hand each record's ISO 2709 text to the main thread.
#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/base/Threads.h"

namespace exchange::lookup {

struct TZ3950Server {
  QString host;
  QString port;  // text as configured; empty means the protocol's default port
  QString database;
  QString user;
  QString password;
};

class TQueryThread {
 public:
  // Every handler runs on the main thread.
  struct Handlers {
    std::function<void(const QString& text)> status;
    // Called for each record and waited for; an exception thrown here skips the record.
    // The record's bytes as the server sent them (GBK or UTF-8).
    std::function<void(const QByteArray& record)> addRecordRow;
    std::function<void()> noHits;
    // After every end: records done, no hits, failure or stop.
    std::function<void()> done;
  };

  TQueryThread() = default;
  ~TQueryThread();  // stops and joins the search
  TQueryThread(const TQueryThread&) = delete;
  TQueryThread& operator=(const TQueryThread&) = delete;

  // Starts the search; a search still running is stopped and joined first.
  void Start(const TZ3950Server& server, const QString& query, const QString& statusPrefix,
             int maxRecords, Handlers handlers);
  void Stop();
  bool Running() const { return worker_.Running(); }

  // Seconds any one network step may take before the search gives up.
  static constexpr int kTimeoutSeconds = 15;

 private:
  platform::Worker worker_;
};

}  // namespace exchange::lookup
