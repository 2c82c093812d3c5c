/*
 * Looks up one number of the add-book window in the web catalogue and fills the book record from
 * the result. THtmlThreade fetches the search page, derives the record links and turns each MARC
 * page into an encoded record on a worker, reporting through handlers on the main thread.
 * OpacLookup collects those reports and, when the look-up has ended, lets the user pick among
 * several records before copying one. The address and the session id are shared by the whole
 * program, and the address must be set before a session or a search can succeed.
 */
#include "exchange/lookup/OpacLookup.h"

#include <QEvent>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "exchange/lookup/Covers.h"
#include "exchange/lookup/LookupProgress.h"
#include "exchange/lookup/RemoteCatalogue.h"
#include "exchange/lookup/SelWebBook.h"
#include "exchange/marc/UMarc.h"
#include "platform/ui/Dialogs.h"
#include "platform/web/Html.h"
#include "platform/web/Http.h"
#include "shell/DataModule.h"

namespace exchange::lookup {

using catalogue::TfrmAddBook;

namespace {

// Statics inside functions are created on first use, so the address and the session can be set
// early in start-up without depending on the order of other globals.
QString& Base() {
  static QString base;
  return base;
}
QString& Session() {
  static QString session;
  return session;
}

// Both markers end just before the opening quote, which QuotedAfter relies on.
const QString kItemLink = QStringLiteral("<div class=itemtitle><a href=");
const QString kSetNumber = QStringLiteral("<input type=hidden id=set_number value=");

// The quoted value after `marker`: from one past its end (the quote) to two before the next ">".
QString QuotedAfter(const QString& page, const QString& marker) {
  const qsizetype at = page.indexOf(marker);
  if (at < 0) return {};
  const qsizetype start = at + marker.size() + 1;
  const qsizetype close = page.indexOf('>', start);
  // Refuses a tag that closes before a quoted value can fit. For "0042"> start is on the first 0
  // and close is five further on, so four characters are taken and both quotes are left out.
  if (close < 0 || close - 1 < start) return {};
  return page.mid(start, close - 1 - start).trimmed();
}

bool EndsRecordLines(const QString& line) {
  const QString t = line.left(3);
  bool number = false;
  const int n = t.toInt(&number);
  return t == QLatin1String("CAT") || t == QLatin1String("OWN") || (number && n > 800);
}

QString FetchText(const QString& url, platform::Worker& worker) {
  platform::web::Options options;
  options.worker = &worker;
  const platform::web::Response r = platform::web::Get(url, options);
  // A response that is not Ok becomes an exception, so callers handle refusals and network
  // failures in one catch.
  if (!r.Ok()) throw platform::web::HttpError(platform::web::HttpError::Kind::Network, {});
  return r.Text();
}

}  // namespace

void SetOpacBase(const QString& base) { Base() = base; }
QString OpacBase() { return Base(); }
QString GT_Session() { return Session(); }
void SetGT_Session(const QString& session) { Session() = session; }

QString OpacSearchUrl(const QString& base, const QString& session, const QString& findCode,
                      const QString& isbn) {
  // arg() binds to the literal alone, so a % in the base stays untouched, and the three values are
  // put in together, so a % in one is not taken for a placeholder.
  return base + QStringLiteral("/F/%1?func=find-b&find_code=%2&request=%3&local_base=NLC01")
                    .arg(session, findCode, isbn.toUpper());
}

// Tells three pages apart: one that reports no record gives nothing, one without item links is a
// single record reached by its set number, and a list gives one link for each hit.
QStringList OpacRecordLinks(const QString& page, const QString& base, const QString& session) {
  if (page.contains(QStringLiteral("数据库里没有这条请求记录"))) return {};
  if (!page.contains(kItemLink)) {
    const QString set = QuotedAfter(page, kSetNumber);
    if (set.isEmpty()) return {};
    return {base + QStringLiteral("/F/") + session + QStringLiteral("?func=full-set-set_body&set_number=") + set +
            QStringLiteral("&set_entry=000001&format=001")};
  }
  QString text = platform::web::HtmlToText(page);
  const qsizetype first = text.indexOf(QStringLiteral("记录 1"));
  if (first < 0) return {};
  // Four is the length of "记录 1". From "记录 1 - 10 of 25 (" the text between "of" and the bracket
  // gives 25 hits.
  text = text.mid(first + 4);
  const qsizetype of = text.indexOf(QStringLiteral("of"));
  if (of < 0) return {};
  text = text.mid(of + 2);
  const int hits = text.left(text.indexOf('(')).trimmed().toInt();
  if (hits <= 1) return {};
  QString link = QuotedAfter(page, kItemLink);
  link.remove(QStringLiteral("amp;"));
  // The item link opens the framed view; the body variant is asked for instead, so that the
  // fetched page itself holds the record text.
  link.replace(QStringLiteral("func=full-set-set&"), QStringLiteral("func=full-set-set_body&"));
  if (link.size() <= 17) return {};
  // Cuts the six-digit entry and the format, as in 000001&format=999, so the loop can number the
  // entries from 000001 in format 001.
  link.chop(17);
  QStringList links;
  for (int k = 1; k <= hits; ++k)
    links << link + QStringLiteral("%1").arg(k, 6, 10, QLatin1Char('0')) + QStringLiteral("&format=001");
  return links;
}

// Gives an encoded record, or kNoMarc when the page is too short, has no LDR line or yields too
// small a record. Callers compare with kNoMarc, so no failure comes back as an empty string.
QString OpacRecordFromPage(const QString& page) {
  const QString noMarc = QLatin1String(kNoMarc);
  QString html = page;
  html.replace(QStringLiteral("&#39;"), QStringLiteral("*-*"));  // apostrophes survive the split
  QString text = platform::web::HtmlToText(QStringLiteral("<TABLE><TBODY>") + html + QStringLiteral("</TBODY></TABLE>"));
  text.remove('\r');
  const QStringList lines = text.split('\n');
  if (lines.size() < 6) return noMarc;
  QStringList kept;
  for (const QString& line : lines) {
    // Everything before the LDR line is page decoration; that line is kept as the first one.
    if (kept.isEmpty()) {
      if (line.left(3).toUpper() == QLatin1String("LDR")) kept << line;
      continue;
    }
    if (EndsRecordLines(line)) break;
    kept << line;
  }
  // At least six lines are needed, the LDR line and five more.
  if (kept.size() <= 5) return noMarc;

  exchange::marc::TMarc marc;
  marc.NewRecord(exchange::marc::TMarcCategory::mcCNMarc);
  // Clears whatever fields the new record came with, so that only those of the page are encoded.
  marc.ClearFields();
  for (const QString& line : kept) {
    const QString tag = line.left(3);
    if (tag == QLatin1String("090") || tag == QLatin1String("096")) continue;
    if (tag.toUpper() == QLatin1String("LDR")) {
      // The page shows blanks of the leader as hyphens; they are turned back, since the leader is
      // read by position.
      marc.SetLDR(line.mid(3).replace('-', ' '));
      continue;
    }
    const qsizetype bar = line.indexOf('|');
    if (bar >= 0) {
      // p counts the bar's position from 1. In "2001 |aTitle" it is 6, giving the indicators 1 and
      // blank; at 5 only the first is present, and elsewhere both are blank.
      const qsizetype p = bar + 1;
      const QChar ind1 = (p == 5 || p == 6) ? line.at(3) : QLatin1Char(' ');
      const QChar ind2 = p == 6 ? line.at(4) : QLatin1Char(' ');
      QString body = line.mid(bar);
      body.replace('|', QChar(0x1F)).replace(QStringLiteral("*-*"), QStringLiteral("'"));
      marc.AddFieldText(tag, body, ind1, ind2);
    } else {
      marc.AddFieldText(tag, line.mid(3).trimmed());
    }
  }
  marc.DeleteSubfield(QStringLiteral("200"), 'b');
  marc.SortFieldsAndEncode(false, true);
  // Tested after encoding, when the record length is known: under 400 or with fewer than 13 fields
  // the page counts as having no record.
  if (marc.Marc().isEmpty() || marc.RecordLength() < 400 || marc.FieldCount() < 13) return noMarc;
  return marc.Marc();
}

QString OpacSessionFromPage(const QString& html, const QString& base) {
  // The form with the port is tried first. After the marker, "ABC123?func=" gives ABC123; the
  // first marker found decides, and without a question mark the result is empty.
  for (const QString& marker : {base + QStringLiteral(":80/F/"), base + QStringLiteral("/F/")}) {
    const qsizetype at = html.indexOf(marker);
    if (at < 0) continue;
    const qsizetype start = at + marker.size();
    const qsizetype end = html.indexOf('?', start);
    return end < 0 ? QString() : html.mid(start, end - start);
  }
  return {};
}

// Ends any earlier look-up, then copies all the worker needs, so later changes of base or session
// do not touch a running search.
void THtmlThreade::Start(const QString& isbn, const QString& findCode, const QString& session,
                         Handlers handlers) {
  Stop();
  const QString searchUrl = OpacSearchUrl(Base(), session, findCode, isbn);
  const QString base = Base();
  // Shared because the worker body and the end handler both use the handlers, and either may be
  // released last.
  auto h = std::make_shared<Handlers>(std::move(handlers));
  worker_.Start(
      [h, isbn, searchUrl, base, session](platform::Worker& w) {
        auto notFound = [&] {
          // The number may have been percent-encoded for the address; the report shows it in plain
          // form.
          const QString decoded = QUrl::fromPercentEncoding(isbn.toUtf8());
          w.RunOnMainThread([&] { if (h->notFound) h->notFound(decoded); });
        };
        QStringList links;
        try {
          // An empty base takes the same path as a failed fetch and ends as not found.
          if (base.isEmpty()) throw platform::web::HttpError(platform::web::HttpError::Kind::BadUrl, {});
          links = OpacRecordLinks(FetchText(searchUrl, w), base, session);
        } catch (const platform::web::HttpError&) {
          if (!w.Stopping()) notFound();
          return;
        }
        if (links.isEmpty()) return notFound();
        for (const QString& link : links) {
          QString result;
          try {
            result = OpacRecordFromPage(FetchText(link, w));
          } catch (const platform::web::HttpError&) {
            // A page that fails to load ends the look-up with the remaining links unfetched. After
            // a stop nothing is reported.
            if (!w.Stopping()) notFound();
            return;
          }
          if (result == QLatin1String(kNoMarc)) {
            // A page without a usable record is reported, but the loop goes on to the next link.
            if (!w.RunOnMainThread([&] { if (h->notFound) h->notFound(isbn); })) return;
          } else if (!w.RunOnMainThread([&] { if (h->record) h->record(result); })) {
            return;
          }
        }
      },
      [h, this] {
        // A stopped look-up ends silently, so its owner gets no done call while it is being taken
        // down.
        if (!worker_.Stopping() && h->done) h->done();
      });
}

namespace {

// The one OPAC look-up of the add-book window and its collected lines.
class OpacLookup : public QObject {
 public:
  static OpacLookup& Instance() {
    static OpacLookup lookup;
    return lookup;
  }

  // Drops a look-up still running before the lists are cleared, so that its records cannot mix
  // with the new ones.
  void Start(TfrmAddBook& form) {
    Stop();
    form_ = &form;
    watched_ = &form;
    // Installing the same filter again on the same form only moves it in Qt, so repeated searches
    // do not stack it.
    form.installEventFilter(this);
    progress_ = std::make_unique<ProgressWindow>(QStringLiteral("系统正在连接到备用服务器搜索，请稍后......"));
    marcLines_.clear();
    notFound_.clear();
    THtmlThreade::Handlers h;
    // These run on the main thread, so the lists need no lock.
    h.record = [this](const QString& record) { marcLines_ << record; };
    h.notFound = [this](const QString& isbn) { notFound_ << isbn; };
    h.done = [this] { MyDone(); };
    thread_ = std::make_unique<THtmlThreade>();
    thread_->Start(form.Edit2->Text().trimmed(), QStringLiteral("isb"), Session(), std::move(h));
  }

  void Stop() {
    // The thread goes before the progress window, the reverse of the order in which Start makes
    // them.
    thread_.reset();
    progress_.reset();
  }

  // Replacing the worker drops an earlier session fetch. When the fetch fails the id stays empty
  // and overwrites the old session, and got is called after the worker ends, so it has to look at
  // GT_Session() to learn the outcome.
  void OpenSession(std::function<void()> got) {
    session_ = std::make_unique<platform::Worker>();
    const QString base = Base();
    session_->Start(
        [base](platform::Worker& w) {
          QString id;
          try {
            if (!base.isEmpty()) id = OpacSessionFromPage(FetchText(base + QStringLiteral("/F/"), w), base);
          } catch (const platform::web::HttpError&) {
          }
          w.RunOnMainThread([id] { Session() = id; });
        },
        [got = std::move(got)] {
          if (got) got();
        });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Compared as plain objects: the form may be part-way through its destruction here.
    if (watched == watched_ && event->type() == QEvent::Hide) Stop();
    // False lets the form handle the event as usual; the filter only listens.
    return false;
  }

 private:
  void MyDone() {
    // The ended look-up is still running this handler: free it later, from the event loop.
    std::shared_ptr<THtmlThreade> ended(thread_.release());
    platform::PostToMainThread([ended] {});
    // Taken into a local so that the progress window goes away on whichever return is reached.
    std::unique_ptr<ProgressWindow> progress = std::move(progress_);
    using namespace platform::ui;
    // A single miss is enough for this message, even when other links gave records.
    if (!notFound_.isEmpty() || marcLines_.isEmpty()) {
      progress.reset();
      Inform(QStringLiteral("未找到匹配记录！请尝试连接其他服务器！"));
      return;
    }
    TfrmSelWebBook* picker = frmSelWebBook;
    if (!picker || !form_) return;
    picker->ListView1->clear();
    if (progress) progress->SetMax(marcLines_.size());
    for (int i = 0; i < marcLines_.size(); ++i) {
      if (progress) progress->SetPosition(i + 1);
      exchange::marc::TMarc marc;
      marc.SetMarc(marcLines_[i]);
      picker->AddRow(MakeWebRecordRow(marc));
    }
    if (progress) progress->Finish();
    // A lone record is taken without asking. With two or more the picker decides, and a selection
    // of -1 becomes row 0.
    int chosen = 0;
    if (picker->RowCount() >= 2) {
      picker->ShowModal();
      if (!picker->Confirmed) return;
      chosen = std::max(0, picker->SelectedIndex());
    }
    // The window may have been closed while the picker was open.
    if (!form_ || !catalogue::frmbook || !shell::dm) return;
    TfrmAddBook& form = *form_;
    TellFoundPrice(CopyWebRowToBook(
        picker->Row(chosen), {&catalogue::frmbook->ADOQuery1, [&form](const QString& code) { return form.getSsh(code); }}));
    if (!form.SpeedButton15->isHidden()) Button1Click(form);
    // Empties the number box for the next entry once the record has been filled.
    form.Edit2->Clear();
    form.DBEdit1->SetFocus();
  }

  QPointer<TfrmAddBook> form_;
  QPointer<QObject> watched_;
  QStringList marcLines_, notFound_;
  std::unique_ptr<ProgressWindow> progress_;
  std::unique_ptr<platform::Worker> session_;
  std::unique_ptr<THtmlThreade> thread_;  // last: stopped first
};

}  // namespace

void OpenSession(std::function<void()> got) { OpacLookup::Instance().OpenSession(std::move(got)); }
// Passes no callback: the outcome is just the stored session id, which the next Start reads.
void RadioButton3Click(TfrmAddBook&) { OpenSession(); }
void Button11Click(TfrmAddBook& form) { OpacLookup::Instance().Start(form); }
void StopOpac() { OpacLookup::Instance().Stop(); }

}  // namespace exchange::lookup
