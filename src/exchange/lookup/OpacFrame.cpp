/*
 * Walks the web catalogue for a list of numbers and hands each MARC view it can read to
 * OnDownSuccess as an encoded record. OpenSession fetches a session id and then starts
 * SearchCurrentIsbn, which needs that id and a filled list. The walk first resolves every number:
 * single records are delivered at once, while the entry links of lists and result sets are
 * gathered and fetched after the last number. Page loading and parsing run on a worker; index_,
 * isbns_, notFound_ and the events are touched on the main thread.
 */
#include "exchange/lookup/OpacFrame.h"

#include <QRegularExpression>
#include <algorithm>
#include <QUrl>
#include <memory>

#include "exchange/lookup/OpacLookup.h"
#include "exchange/marc/UMarc.h"
#include "platform/web/Html.h"
#include "platform/web/Http.h"

namespace exchange::lookup {

namespace {

// Tries of one page that fails to load or gives nothing usable (the reload of the OPAC's own
// frame, bounded so a walk always ends).
constexpr int kTries = 3;
constexpr int kRetryPauseMs = 200;
// The OPAC never lists more; a page claiming more must not flood the walk.
constexpr int kMostRecords = 1000;

const QString kFormatChoice = QStringLiteral("选择显示格式：");
const QString kStandardFormat = QStringLiteral("\">标准格式");

// Judges a line by its first three characters: CAT, OWN or a number above 800 ends the record, so
// 801 stops it and 800 is still kept.
bool EndsFieldLines(const QString& line) {
  const QString t = line.left(3);
  bool number = false;
  const int n = t.toInt(&number);
  return t == QLatin1String("CAT") || t == QLatin1String("OWN") || (number && n > 800);
}

QStringList PageLines(const QString& html) {
  QString text = html;
  text.remove('\r');
  return text.split('\n');
}

// link without its entry number and format (17 characters) + each entry + "&format=001".
QStringList EntryLinks(QString link, int count, const QString& base) {
  // Page source writes & as &amp;, so dropping "amp;" gives back a usable address.
  link.remove(QStringLiteral("amp;"));
  if (count <= 1 || base.isEmpty() || !link.startsWith(base) || link.size() <= 17) return {};
  // The 17 characters are a six-digit entry and "&format=" with three digits, as in
  // 000001&format=999. For k = 12 the new ending is 000012&format=001.
  link.chop(17);
  QStringList links;
  for (int k = 1; k <= std::min(count, kMostRecords); ++k)
    links << link + QStringLiteral("%1").arg(k, 6, 10, QLatin1Char('0')) + QStringLiteral("&format=001");
  return links;
}

// From "选择显示格式：" up to the standard-format link's closing quote, from the base on.
QString FormatChoiceLink(const QString& html, const QString& base) {
  const qsizetype from = html.indexOf(kFormatChoice);
  if (from < 0 || base.isEmpty()) return {};
  const qsizetype to = html.indexOf(kStandardFormat, from);
  if (to < 0) return {};
  const QString choice = html.mid(from, to - from);
  const qsizetype at = choice.indexOf(base);
  if (at < 0) return {};
  return choice.mid(at).remove(QStringLiteral("amp;"));
}

struct Page {
  QString url, html, text;
};

// One page with bounded retries; false when it never loaded. A time-out is not retried: the
// number it belongs to is given up.
bool Fetch(const QString& url, int timeoutMs, platform::Worker& w, Page& page) {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // The pause comes only before a repeat. A false result from Sleep ends the fetch as a failure,
    // so a stopped worker does not go on trying.
    if (attempt > 0 && !w.Sleep(kRetryPauseMs)) return false;
    try {
      platform::web::Options options;
      options.worker = &w;
      options.timeoutMs = timeoutMs;
      const platform::web::Response r = platform::web::Get(url, options);
      if (!r.Ok()) continue;
      const platform::web::HtmlDocument doc(r.Text());
      // The address reported by the response is preferred over the requested one, because the walk
      // decides by the ending of page.url what kind of page it got.
      page = {r.url.isEmpty() ? url : r.url, doc.BodyHtml(), doc.BodyText()};
      return true;
    } catch (const platform::web::HttpError& e) {
      using Kind = platform::web::HttpError::Kind;
      // These three kinds give up at once; any other HttpError falls through to the next attempt,
      // as does a response that is not Ok.
      if (e.kind() == Kind::Timeout || e.kind() == Kind::Stopped || e.kind() == Kind::BadUrl) return false;
    }
  }
  return false;
}

}  // namespace

// Works in two passes: collect the block of field lines, then split each into tag, indicators and
// subfields. An empty result tells the walk that the page held no record.
QString GtRecordFromText(const QString& bodyText) {
  QStringList kept;
  for (const QString& line : PageLines(bodyText)) {
    if (kept.isEmpty()) {
      bool number = false;
      // Collecting starts at the first line whose leading three characters form a number above 5:
      // 001 and 005 are passed over, 010 starts it.
      if (line.left(3).toInt(&number) > 5 && number) kept << line;
      continue;
    }
    if (EndsFieldLines(line)) break;
    kept << line;
  }
  if (kept.isEmpty()) return {};

  exchange::marc::TMarc marc;
  marc.NewRecord(exchange::marc::TMarcCategory::mcCNMarc);
  for (const QString& line : kept) {
    if (line.trimmed().size() < 3) continue;
    const QString tag = line.left(3);
    if (tag == QLatin1String("090") || tag == QLatin1String("096")) continue;
    const qsizetype bar = line.indexOf('|');
    // A line without a bar has no subfields, so its text after the tag goes in whole.
    if (bar < 0) {
      marc.AddFieldText(tag, line.mid(3).trimmed());
      continue;
    }
    // p is the bar's position counted from 1 and decides where the indicators stand. "2001 |a" has
    // p = 6 and takes characters 3 and 4; "200 1_ |a" has p = 8 and takes 4 and 5, with the
    // underscore read as a blank. At p = 5 there is only the first; other positions leave both
    // blank.
    const qsizetype p = bar + 1;
    auto at = [&line](qsizetype i) {
      const QChar c = i < line.size() ? line.at(i) : QLatin1Char(' ');
      return c == '_' ? QLatin1Char(' ') : c;
    };
    QChar ind1 = ' ', ind2 = ' ';
    if (p == 5) ind1 = line.at(3);
    if (p == 6) ind1 = line.at(3), ind2 = line.at(4);
    if (p == 8) ind1 = at(4), ind2 = at(5);
    marc.AddField(tag, ind1, ind2);
    // The added bar makes the count tell the cases apart: "aTitle|fName" becomes two bars and is
    // split, "aTitle" has just one and goes to the single-subfield branch.
    const QString s = line.mid(bar + 1).trimmed() + '|';
    if (s.count('|') > 1) {
      for (const QString& part : s.split('|')) {
        if (part.trimmed().isEmpty()) continue;
        const QString value = part.mid(1).trimmed();
        // Drops subfield b of field 200 when it holds just this word; other values of b stay.
        if (tag == QLatin1String("200") && part.at(0) == 'b' && value == QStringLiteral("专著")) continue;
        marc.AddSubfield(part.at(0), value);
      }
    } else if (bar + 1 < line.size()) {
      marc.AddSubfield(line.at(bar + 1), line.mid(bar + 2).trimmed());
    }
  }
  marc.SortFieldsAndEncode(false, false);
  return marc.Marc();
}

// Looks only at line indexes 10 to 100, and the first line with a marker decides. Text such as "记录
// 1 / 25</TD>" gives 25: what follows the slash, up to the next tag. Text that is no number gives
// 0.
int GtRecordCount(const QString& html) {
  static const QString markers[] = {
      QStringLiteral("<DIV style=\"Z-INDEX: 1; POSITION: absolute; TOP: 336px\" id=Layer1>记录"),
      QStringLiteral("<TD class=nlctd1>记录"),
      QStringLiteral("<DIV id=Layer1 style=\"Z-INDEX: 1; POSITION: absolute; TOP: 336px\">记录"),
  };
  const QStringList lines = PageLines(html);
  for (qsizetype i = 10; i <= 100 && i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (std::none_of(std::begin(markers), std::end(markers), [&](const QString& m) { return line.contains(m); }))
      continue;
    const qsizetype slash = line.indexOf('/');
    if (slash < 0) return 0;
    const QString rest = line.mid(slash + 1).trimmed();
    return rest.left(rest.indexOf('<')).trimmed().toInt();
  }
  return 0;
}

// One entry's link is enough: the first line that starts with the marker is the pattern from which
// EntryLinks numbers all the others.
QStringList GtListLinks(const QString& html, const QString& base) {
  static const QString marker = QStringLiteral("<TD class=td1 vAlign=top width=\"38%\"><A href=\"");
  const int count = GtRecordCount(html);
  if (count <= 1) return {};
  const QStringList lines = PageLines(html);
  for (qsizetype i = 10; i < lines.size(); ++i) {
    if (!lines[i].startsWith(marker)) continue;
    const QString rest = lines[i].mid(marker.size());
    return EntryLinks(rest.left(rest.indexOf(QStringLiteral("\">"))), count, base);
  }
  return {};
}

// A record page has no list of entries, so the pattern comes from its format-choice link instead.
QStringList GtSetLinks(const QString& html, const QString& base) {
  const int count = GtRecordCount(html);
  if (count <= 1) return {};
  return EntryLinks(FormatChoiceLink(html, base), count, base);
}

QString GtMarcFormatLink(const QString& html, const QString& base) {
  QString link = FormatChoiceLink(html, base);
  // The link must be longer than the base plus the three format digits that are cut off;
  // format=999 becomes format=001.
  if (link.size() <= base.size() + 3) return {};
  link.chop(3);
  return link + QStringLiteral("001");
}

// Upper-casing comes before the match, so a typed x as check character passes. An empty number or
// one of 33 characters gives an empty result, which the walk counts as not found without sending
// it.
QString GtCleanNumber(const QString& number) {
  static const QRegularExpression fit(QStringLiteral("^[0-9A-Z-]{1,32}$"));
  const QString n = number.trimmed().toUpper();
  return fit.match(n).hasMatch() ? n : QString();
}

TFrame_GT::TFrame_GT(QObject* parent) : QObject(parent) {}

// The workers' lambdas hold this, so both threads must have ended before the members go.
TFrame_GT::~TFrame_GT() { Stop(); }

QString TFrame_GT::Base() const { return base_.isEmpty() ? OpacBase() : base_; }

void TFrame_GT::SetIsbns(const QStringList& isbns) {
  isbns_ = isbns;
  index_ = 0;
}

// Only these two kinds set a find code; the others leave the code of the previous choice in force.
void TFrame_GT::SetWxlx(TWxlx wxlx) {
  wxlx_ = wxlx;
  if (wxlx == TWxlx::CnBook) findCode_ = QStringLiteral("ISB");
  if (wxlx == TWxlx::CnMag) findCode_ = QStringLiteral("ISS");
}

QString TFrame_GT::SearchUrl(const QString& number) const {
  return Base() + QStringLiteral("/F/") + QString::fromLatin1(QUrl::toPercentEncoding(session_)) +
         QStringLiteral("?func=find-m&request=") +
         QString::fromLatin1(QUrl::toPercentEncoding(number.trimmed().toUpper())) +
         QStringLiteral("&find_code=") + findCode_ + QStringLiteral("&FIND_BASE=NLC01");
}

void TFrame_GT::Stop() {
  // Both workers are told to stop before either is joined, so the second is already winding down
  // during the first wait.
  sessionFetch_.Stop();
  walk_.Stop();
  sessionFetch_.Join();
  walk_.Join();
}

void TFrame_GT::OpenSession() {
  sessionFetch_.Stop();
  sessionFetch_.Join();
  // Base and time-out are copied here on the main thread, so the worker does not read members that
  // a setter may change meanwhile.
  const QString base = Base();
  const int timeoutMs = timeoutMs_;
  sessionFetch_.Start([this, base, timeoutMs](platform::Worker& w) {
    Page page;
    QString id;
    if (!base.isEmpty() && Fetch(base + QStringLiteral("/F/"), timeoutMs, w, page))
      id = OpacSessionFromPage(page.html, base);
    // A failed fetch stores an empty id and still raises OnGetSession; SearchCurrentIsbn then
    // returns at once. The old walk is joined first because a running one would also make it
    // return.
    w.RunOnMainThread([this, id] {
      session_ = id;
      if (OnGetSession) OnGetSession(this);
      // A new session restarts the walk.
      walk_.Stop();
      walk_.Join();
      SearchCurrentIsbn();
    });
  });
}

void TFrame_GT::SearchCurrentIsbn() {
  if (isbns_.isEmpty() || session_.isEmpty() || walk_.Running()) return;
  notFound_.clear();
  // Only the numbers from index_ on are walked. The offset is kept in first: starting at 2, the
  // first finished number moves index_ to 3.
  const QStringList numbers = isbns_.mid(index_);
  const int first = index_;
  const QString base = Base();
  const int timeoutMs = timeoutMs_;
  QStringList urls;
  for (const QString& n : numbers) {
    const QString clean = GtCleanNumber(n);
    urls << (clean.isEmpty() ? QString() : SearchUrl(clean));
  }
  auto completed = std::make_shared<bool>(false);
  walk_.Start(
      [this, numbers, urls, first, base, timeoutMs, completed](platform::Worker& w) {
        // Delivers one record on the main thread. The lambda refers to locals of the worker, so it
        // has to finish before the call returns; false means the walk must end.
        auto success = [&](const QString& record) {
          return w.RunOnMainThread([&] { if (OnDownSuccess) OnDownSuccess(this, record); });
        };
        QStringList links;
        for (qsizetype i = 0; i < numbers.size(); ++i) {
          bool missed = true;
          // A number unfit for a URL is never sent.
          QString url = urls[i];
          Page page;
          // Follows at most three pages for one number. The address is cleared on entry, so the
          // loop goes on only if a branch sets a new one.
          for (int hop = 0; !url.isEmpty() && hop < kTries && Fetch(url, timeoutMs, w, page); ++hop) {
            url.clear();
            if (page.url.endsWith(QStringLiteral("format=001"))) {
              const QString record = GtRecordFromText(page.text);
              if (!record.isEmpty()) {
                if (!success(record)) return;
                missed = false;
                break;
              }
            }
            // An explicit "no match" page of an ISBN search ends the number with missed still
            // true.
            if (page.url.contains(QStringLiteral("find_code=ISB")) &&
                (page.html.contains(QStringLiteral("没有找到任何匹配记录")) ||
                 page.html.contains(QStringLiteral("没有搜索到任何匹配的记录"))))
              break;
            // Either next-page icon, active or dimmed, marks a result list; its entries are only
            // noted here and fetched after all numbers.
            if (page.html.contains(QStringLiteral("f-next-page-dim.gif")) ||
                page.html.contains(QStringLiteral("f-next-page.gif"))) {
              links << GtListLinks(page.html, base);
              missed = false;
              break;
            }
            // Without the next-record icon the page shows a lone record. An empty link ends the
            // loop, and the number counts as missed.
            if (!page.html.contains(QStringLiteral("f-next-record.gif"))) {
              url = GtMarcFormatLink(page.html, base);  // the MARC view of a single record
              continue;
            }
            links << GtSetLinks(page.html, base);
            missed = false;
            break;
          }
          // Checked before reporting, so that a number cut short by Stop is not announced as not
          // found.
          if (w.Stopping()) return;
          const QString number = numbers[i];
          const bool ok = w.RunOnMainThread([&] {
            // Moves past the number whether or not it was found, so a walk started again after a
            // stop resumes with the next one.
            index_ = first + int(i) + 1;
            if (!missed) return;
            notFound_ << number.trimmed().toUpper();
            if (OnNotFound) OnNotFound(this, number);
          });
          if (!ok) return;
        }

        // All numbers are settled, so the list is emptied before the gathered links are fetched; a
        // stop during that phase does not lead to a second search for them.
        if (!w.RunOnMainThread([this] {
              isbns_.clear();
              index_ = 0;
            }))
          return;
        for (const QString& link : links) {
          for (int attempt = 0; attempt < kTries; ++attempt) {
            Page page;
            if (!Fetch(link, timeoutMs, w, page)) break;
            const QString record = GtRecordFromText(page.text);
            // The page loaded but held no record, so it is loaded again, up to three times in all.
            // A failed Fetch has used its own retries and gives up the link.
            if (record.isEmpty()) continue;
            if (!success(record)) return;
            break;
          }
          if (w.Stopping()) return;
        }
        *completed = true;
      },
      [this, completed] {
        // The flag is set only at the very end of the walk, so a walk that was stopped or broken
        // off raises no OnDownComplete.
        if (*completed && OnDownComplete) OnDownComplete(this);
      });
}

}  // namespace exchange::lookup
