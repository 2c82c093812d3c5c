#pragma once
// The OPAC frame: fetches a session id from the national library's web catalogue and walks its
// search, result-list and record pages for a list of ISBNs or ISSNs, turning every MARC view
// into an ISO 2709 record. Plain HTTP on a worker thread; every event is raised on the main
// thread.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/base/Threads.h"
#include "platform/ui/Control.h"

namespace exchange::lookup {

enum class TWxlx { CnBook, CnMag, UsBook, UsMag, Auto };

using TOnDownSuccess = std::function<void(platform::ui::TObject* Sender, const QString& Marc)>;
using TOnNotFound = std::function<void(platform::ui::TObject* Sender, const QString& isbn)>;

// The record of a MARC view's body text; empty when it holds no field lines.
QString GtRecordFromText(const QString& bodyText);
// The record count a result or record page states; 0 when it states none.
int GtRecordCount(const QString& html);
// The MARC-view links of a result list or of a record page of a result set; empty with fewer
// than two records or when the link is not on the OPAC at `base`.
QStringList GtListLinks(const QString& html, const QString& base);
QStringList GtSetLinks(const QString& html, const QString& base);
// The MARC-view address offered by a record page shown in another format; empty when none.
QString GtMarcFormatLink(const QString& html, const QString& base);
// A number fit for a URL: trimmed, upper-cased, digits, letters and "-" only, at most 32
// characters; empty when it is not.
QString GtCleanNumber(const QString& number);

class TFrame_GT : public QObject {
 public:
  explicit TFrame_GT(QObject* parent = nullptr);
  ~TFrame_GT() override;

  // Scheme and host of the OPAC; OpacBase() when never set.
  void SetBase(const QString& base) { base_ = base; }
  QString Base() const;
  // Time-out of one page; a page that never answers within it ends that number's look-up.
  void SetTimeoutMs(int ms) { timeoutMs_ = ms; }

  const QStringList& Isbns() const { return isbns_; }
  void SetIsbns(const QStringList& isbns);
  TWxlx Wxlx() const { return wxlx_; }
  void SetWxlx(TWxlx wxlx);
  QString FindCode() const { return findCode_; }
  const QStringList& NotFoundIsbns() const { return notFound_; }
  QString GT_Session() const { return session_; }
  void SetGT_Session(const QString& session) { session_ = session; }
  bool Walking() const { return walk_.Running(); }

  platform::ui::TNotifyEvent OnDownComplete;
  TOnDownSuccess OnDownSuccess;
  TOnNotFound OnNotFound;
  platform::ui::TNotifyEvent OnGetSession;

  // Fetches base + "/F/"; the session id found there is kept, OnGetSession fires and the walk
  // starts when Isbns is filled.
  void OpenSession();
  // Starts the walk over Isbns from the current index (needs Isbns and a session).
  void SearchCurrentIsbn();
  // base + "/F/" + session + "?func=find-m&request=" + N + "&find_code=" + code + "&FIND_BASE=NLC01".
  QString SearchUrl(const QString& number) const;
  void Stop();

 private:
  QString base_;
  int timeoutMs_ = 15000;
  QStringList isbns_, notFound_;
  int index_ = 0;
  TWxlx wxlx_ = TWxlx::CnBook;
  QString findCode_ = QStringLiteral("ISB");
  QString session_;
  platform::Worker sessionFetch_;
  platform::Worker walk_;
};

}  // namespace exchange::lookup
