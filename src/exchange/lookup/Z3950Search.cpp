/*
 * Runs a Z39.50 search through the YAZ ZOOM library on a worker thread. Start hands copies of the
 * server, query and handlers to the worker, which connects, searches and then fetches records one
 * by one. Status texts are posted to the main thread without waiting, while each record is handed
 * over and waited for, so records arrive in result order. A stop request is noticed between steps,
 * not in the middle of a network call.
 */
#include "exchange/lookup/Z3950Search.h"

#include <yaz/zoom.h>

#include <algorithm>
#include <memory>


namespace exchange::lookup {

namespace {

// Frees the ZOOM handles on every return path of Search, the result set and query before the
// connection they were used with. Null members are skipped, so a search may end at any stage.
struct ZoomParts {
  ZOOM_connection connection = nullptr;
  ZOOM_query query = nullptr;
  ZOOM_resultset results = nullptr;
  ~ZoomParts() {
    if (results) ZOOM_resultset_destroy(results);
    if (query) ZOOM_query_destroy(query);
    if (connection) ZOOM_connection_destroy(connection);
  }
};

bool Failed(ZOOM_connection c) {
  const char* message = nullptr;
  const char* info = nullptr;
  return ZOOM_connection_error(c, &message, &info) != 0;
}

void Search(platform::Worker& worker, const TZ3950Server& server, const QString& queryText,
            const QString& prefix, int maxRecords, const TQueryThread::Handlers& handlers) {
  auto status = [&](const QString& text) {
    // The posted call may run after Search has returned, so it holds its own copies of the handler
    // and the text.
    if (handlers.status) worker.PostToMainThread([h = handlers.status, text] { h(text); });
  };
  ZoomParts zoom;
  zoom.connection = ZOOM_connection_create(nullptr);
  ZOOM_connection c = zoom.connection;
  // Options are set before connecting because the connection reads them when it is opened and
  // used.
  ZOOM_connection_option_set(c, "timeout", QByteArray::number(TQueryThread::kTimeoutSeconds));
  ZOOM_connection_option_set(c, "databaseName", server.database.toUtf8().constData());
  ZOOM_connection_option_set(c, "preferredRecordSyntax", "USmarc");
  ZOOM_connection_option_set(c, "elementSetName", "F");
  if (!server.user.isEmpty()) {
    ZOOM_connection_option_set(c, "user", server.user.toUtf8().constData());
    if (!server.password.isEmpty())
      ZOOM_connection_option_set(c, "password", server.password.toUtf8().constData());
  }

  status(prefix + QStringLiteral(" :正在连接..."));
  QString address = server.host.trimmed();
  // Host "lib" with port "210" gives "lib:210"; without a port the host stands alone.
  if (!server.port.trimmed().isEmpty()) address += ':' + server.port.trimmed();
  ZOOM_connection_connect(c, address.toUtf8().constData(), 0);
  // A stop during the connection takes the same exit and shows the same text as an error.
  if (Failed(c) || worker.Stopping()) {
    status(prefix + QStringLiteral(" 连接失败"));
    return;
  }
  zoom.query = ZOOM_query_create();
  // A nonzero result means the prefix notation could not be parsed, so nothing is sent.
  if (ZOOM_query_prefix(zoom.query, queryText.toUtf8().constData()) != 0) {
    status(prefix + QStringLiteral(" 连接失败"));
    return;
  }
  zoom.results = ZOOM_connection_search(c, zoom.query);
  if (Failed(c) || worker.Stopping()) {
    status(prefix + QStringLiteral(" 连接失败"));
    return;
  }
  status(prefix + QStringLiteral(" 连接成功"));

  const size_t hits = ZOOM_resultset_size(zoom.results);
  if (hits == 0) {
    if (handlers.noHits) worker.RunOnMainThread(handlers.noHits);
    return;
  }
  // A negative limit is raised to 0 before the cast, since it would otherwise become a huge
  // unsigned number. With 500 hits, a limit of 100 fetches 100 and a limit of -1 fetches none.
  const size_t count = std::min(hits, static_cast<size_t>(std::max(maxRecords, 0)));
  for (size_t i = 0; i < count && !worker.Stopping(); ++i) {
    ZOOM_record record = ZOOM_resultset_record(zoom.results, i);
    if (!record) continue;
    // Counts from 1 against all hits, not against the limit: "1 / 500" even if only 100 are
    // fetched.
    status(prefix + QString::number(i + 1) + QStringLiteral(" / ") + QString::number(hits));
    int length = 0;
    const char* raw = ZOOM_record_get(record, "raw", &length);
    if (!raw || length <= 0) continue;
    // The record class reads the bytes in the character set the record declares.
    const QByteArray text(raw, length);
    if (!handlers.addRecordRow) continue;
    // Capturing by reference works because this call waits for the handler to finish. The
    // exception is caught inside, on the main thread, so it never crosses back to the worker.
    const bool handed = worker.RunOnMainThread([&] {
      try {
        handlers.addRecordRow(text);
      } catch (...) {
        // a record the main thread cannot read is skipped; the others still arrive
      }
    });
    if (!handed) return;
  }
}

}  // namespace

// The join follows the stop so that the worker has ended before its members go away.
TQueryThread::~TQueryThread() { Stop(); worker_.Join(); }

void TQueryThread::Start(const TZ3950Server& server, const QString& query,
                         const QString& statusPrefix, int maxRecords, Handlers handlers) {
  // The old search has to be over before the same worker is started again.
  Stop();
  worker_.Join();
  // Shared because both the search and the completion callback need the handlers, and the last one
  // to finish releases them.
  auto shared = std::make_shared<Handlers>(std::move(handlers));
  worker_.Start(
      [server, query, statusPrefix, maxRecords, shared](platform::Worker& worker) {
        Search(worker, server, query, statusPrefix, maxRecords, *shared);
      },
      [shared] {
        if (shared->done) shared->done();
      });
}

void TQueryThread::Stop() { worker_.Stop(); }

}  // namespace exchange::lookup
