#pragma once
// The OPAC look-up of the add-book window: the search and MARC-view pages of the national
// library's web catalogue, fetched on a worker thread and turned into ISO 2709 records.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/base/Threads.h"

namespace catalogue {
class TfrmAddBook;
}

namespace exchange::lookup {

// Scheme and host of the OPAC; empty means it is not reachable.
void SetOpacBase(const QString& base);
QString OpacBase();

// The result of a MARC view that gives no usable record.
inline constexpr const char* kNoMarc = "no marc";

// base + "/F/" + session + "?func=find-b&find_code=" + code + "&request=" + ISBN upper-cased.
QString OpacSearchUrl(const QString& base, const QString& session, const QString& findCode,
                      const QString& isbn);
// The MARC-view addresses a search page leads to; empty when it names no usable hit.
QStringList OpacRecordLinks(const QString& page, const QString& base, const QString& session);
// The ISO 2709 record of a MARC-view page, or kNoMarc.
QString OpacRecordFromPage(const QString& page);
// The session id in the session page: after base + ":80/F/" (or base + "/F/") up to "?".
QString OpacSessionFromPage(const QString& html, const QString& base);

// One look-up: the search page, then each hit's MARC view. Every handler runs on the main
// thread; the worker is stopped and joined when this object goes.
class THtmlThreade {
 public:
  struct Handlers {
    std::function<void(const QString& record)> record;
    std::function<void(const QString& isbn)> notFound;
    std::function<void()> done;  // after every end except a stop
  };
  void Start(const QString& isbn, const QString& findCode, const QString& session, Handlers handlers);
  void Stop() { worker_.Stop(); worker_.Join(); }
  bool Running() const { return worker_.Running(); }

 private:
  platform::Worker worker_;
};

// The OPAC session id the look-ups send; OpenSession fetches a new one on a worker thread.
QString GT_Session();
void SetGT_Session(const QString& session);
void OpenSession(std::function<void()> got = {});

// "备服务器": fetch a session.
void RadioButton3Click(catalogue::TfrmAddBook& form);
// The OPAC look-up of the typed ISBN; returns at once, the record is copied when it ends.
void Button11Click(catalogue::TfrmAddBook& form);
// Stops a running OPAC look-up or session fetch (window hidden, program end).
void StopOpac();

}  // namespace exchange::lookup
