/*
 * Finds a book's cover by ISBN, saves it under bookpic/ and shows it in the add-book window.
 * Button1Click chooses between the cover site's page and the JSON API; either way the picture goes
 * to disk first, and Button2Click then loads it from there into the window and the record.
 * LookupIsbn ties the steps together, as it gives both the number searched for and the file name.
 * It must therefore not change between download and loading.
 */
#include "exchange/lookup/Covers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "exchange/lookup/AddBookLookup.h"
#include "exchange/lookup/BookApi.h"
#include "platform/base/ProgramDir.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/web/Http.h"
#include "shell/DataModule.h"

namespace exchange::lookup {

using catalogue::TfrmAddBook;
using namespace platform::ui;

namespace {

QString& SiteBase() {
  static QString base;
  return base;
}

// The number names files and goes into addresses: only the characters an ISBN has.
QString CoverNumber(const QString& isbn) {
  // "ISBN 7-04-012345-X" becomes "7-04-012345-X". Dots and slashes go as well, so the number
  // cannot name another folder. The result may be empty, which callers have to check.
  QString number = isbn.trimmed();
  number.remove(QRegularExpression(QStringLiteral("[^0-9Xx-]")));
  return number;
}


// The site's answers for an unknown book or a malformed number.
const char* const kNotFoundMarkers[] = {"暂时没有收录此书", "您提供的ISBN号码不正确"};

}  // namespace

// An empty number would give "bookpic/.jpg", so Button2Click and Button14Click test the number
// themselves.
QString CoverFile(const QString& isbn) {
  return platform::ProgramPath(QStringLiteral("bookpic/") + CoverNumber(isbn) + QStringLiteral(".jpg"));
}

void SetCoverSiteBase(const QString& base) {
  // Page addresses add "/isbn/" to the base, so a slash left at its end would be doubled.
  SiteBase() = base;
  while (SiteBase().endsWith('/')) SiteBase().chop(1);
}

TfrmDaochu1::TfrmDaochu1() {
  setObjectName(QStringLiteral("frmDaochu1"));
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetPosition(poDesktopCenter);
  SetClientWidth(361);
  SetClientHeight(82);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xEA, 0xF2, 0xFB));
  setPalette(p);
  Label1 = new TLabel(this, QStringLiteral("系统正在搜索封面图片,请稍后......"));
  QFont f = Label1->font();
  f.setBold(true);
  Label1->setFont(f);
  QPalette lp = Label1->palette();
  lp.setColor(QPalette::WindowText, Qt::blue);
  Label1->setPalette(lp);
  Label1->SetBounds(16, 30, 330, 22);
}

// The window has no border and so no close button; a click puts it out of the way. It is only
// hidden, because Button1Click still holds the pointer and deletes it.
void TfrmDaochu1::mousePressEvent(QMouseEvent* event) {
  Hide();
  event->accept();
}

// The first matching div decides: if it holds the placeholder or no complete href on its own line,
// the result is empty and no later line is tried.
QString CoverLinkFromPage(const QString& html) {
  const QStringList lines = html.split('\n');
  // The index counts from 0, so ten lines are skipped and a page of ten lines or fewer gives no
  // link.
  for (qsizetype i = 10; i < lines.size(); ++i) {
    QString head = lines[i].trimmed();
    // Quotes are removed from this copy only, so that id="mainpic", id='mainpic' and id=mainpic
    // all match. The link is cut from the untouched line, where the quotes mark its ends.
    head.remove('"').remove('\'');
    if (!head.startsWith(QLatin1String("<div id=mainpic"), Qt::CaseInsensitive)) continue;
    const QString& line = lines[i];
    if (line.contains(QLatin1String("book-default-medium.gif"))) return {};
    const qsizetype at = line.indexOf(QLatin1String("href=\""), 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    // 6 is the length of href=" itself. With the match at 20 and the link "/pic/1.jpg", `from` is
    // 26, the closing quote is at 36 and 10 characters are taken.
    const qsizetype from = at + 6;
    const qsizetype to = line.indexOf('"', from);
    return to < 0 ? QString() : line.mid(from, to - from);
  }
  return {};
}

bool DownloadUrlToFile(const QString& url, const QString& file) {
  try {
    const platform::web::Response r = platform::web::Get(url);
    // An empty body counts as a failure, so that it does not replace a picture saved earlier.
    if (!r.Ok() || r.body.isEmpty()) return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place only in commit(), so an earlier
    // cover survives a download that breaks off.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(r.body);
    return out.commit();
  } catch (const platform::web::HttpError&) {
    return false;
  }
}

CoverResult FetchCoverFromSite(const QString& isbn, const QString& smallDir, const QString& bigDir) {
  const QString number = CoverNumber(isbn);
  if (SiteBase().isEmpty() || number.isEmpty()) return CoverResult::NotFound;
  const QString page = SiteBase() + QStringLiteral("/isbn/") + number + QStringLiteral("/");
  QString html;
  try {
    const platform::web::Response r = platform::web::Get(page);
    if (!r.Ok()) return CoverResult::NotFound;
    html = r.Text();
  } catch (const platform::web::HttpError&) {
    return CoverResult::NotFound;
  }
  // These texts stand in a page that arrives with a successful status, so the status check alone
  // does not catch an unknown book.
  for (const char* marker : kNotFoundMarkers)
    if (html.contains(QString::fromUtf8(marker))) return CoverResult::NotFound;
  const QString link = CoverLinkFromPage(html);
  if (link.isEmpty()) return CoverResult::NotFound;
  // The link may be relative: "/pic/1.jpg" takes its scheme and host from the page address, and a
  // full address stays as it is.
  const QString url = QUrl(page).resolved(QUrl(link)).toString();
  DownloadUrlToFile(url, smallDir + number + QStringLiteral(".jpg"));
  QString big = url;
  // replace() changes the copy `big`, not `url`. A link with "lpic" is saved as it stands in
  // smallDir and with "mpic" in bigDir; a link without "lpic" puts the same picture in both.
  DownloadUrlToFile(big.replace(QLatin1String("lpic"), QLatin1String("mpic")), bigDir + number + QStringLiteral(".jpg"));
  return CoverResult::Found;
}

// Reads the disk only, so any download has to be finished before the call. A missing or unreadable
// picture clears the window's image and leaves the record's fields alone.
void Button2Click(TfrmAddBook& form) {
  const QString file = CoverFile(LookupIsbn);
  QFile in(file);
  if (CoverNumber(LookupIsbn).isEmpty() || !in.open(QIODevice::ReadOnly)) {
    form.Image1->Clear();
    return;
  }
  QByteArray bytes = in.readAll();
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  // Found from the bytes, not from the ".jpg" name, so a PNG saved under that name is recognised.
  // It is asked before read() moves the buffer on.
  const QByteArray format = reader.format();
  const QImage picture = reader.read();
  if (picture.isNull()) {
    form.Image1->Clear();
    return;
  }
  form.Image1->SetPicture(picture);
  if (!catalogue::frmbook) return;
  platform::db::Query& record = catalogue::frmbook->ADOQuery1;
  using platform::db::DataSetState;
  // The picture is already on show by now; only the fields need a record that is being inserted or
  // edited.
  if (record.State() != DataSetState::Insert && record.State() != DataSetState::Edit) return;
  // Every reader of the cover decodes JPEG: a picture in another format is stored as JPEG.
  if (format != "jpeg") {
    // The picture is decoded by this point, so its bytes can be overwritten. A file that is JPEG
    // already skips this and is stored unchanged, without the loss of a second compression.
    bytes.clear();
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "JPG", 75);
  }
  if (platform::db::Field* name = record.FindField(QStringLiteral("图片"))) name->SetValue(CoverNumber(LookupIsbn) + QStringLiteral(".jpg"));
  if (platform::db::Field* blob = record.FindField(QStringLiteral("bookimage"))) blob->SetValue(bytes);
}

void Button1Click(TfrmAddBook& form, bool asked) {
  // Without a data module the mode is -1, which matches no source, so nothing is searched.
  const int mode = shell::dm ? shell::dm->CoverSearchMode : -1;
  if (mode == 0) {
    Button14Click(form);
    return;
  }
  if (mode != 1) return;
  if (SiteBase().isEmpty()) {
    if (asked) Warn(QStringLiteral("未设置封面图片网站的地址！"));
    return;
  }
  // Becomes null if the window is destroyed during the search, and the result is then dropped
  // instead of being loaded into a form that is gone.
  QPointer<TfrmAddBook> alive(&form);
  CoverResult result;
  {
    auto* progress = new TfrmDaochu1();
    progress->Show();
    // Paints at once; an ordinary update would wait for the event loop, while the fetch starts on
    // the next statement.
    progress->repaint();
    result = FetchCoverFromSite(LookupIsbn, platform::ProgramPath(QStringLiteral("bookpic/")),
                                platform::ProgramPath(QStringLiteral("bookpic/x/")));
    progress->Hide();
    delete progress;
  }
  if (alive && result == CoverResult::Found) Button2Click(form);
}

// No address, no number or a failed request all end in the handler, which clears the picture. This
// differs from the site search, where a cover that is not found leaves the shown picture in place.
void Button14Click(TfrmAddBook& form) {
  const QString base = BookApiBase();
  QString url;
  try {
    if (base.isEmpty() || CoverNumber(LookupIsbn).isEmpty())
      throw platform::web::HttpError(platform::web::HttpError::Kind::BadUrl, {});
    const platform::web::Response r = platform::web::Get(BookApiUrl(base, CoverNumber(LookupIsbn), QStringLiteral("&fields=image")));
    if (!r.Ok()) throw platform::web::HttpError(platform::web::HttpError::Kind::Network, {});
    // Passing true drops the backslashes of JSON's "\/", which would spoil the address; then the
    // large picture is asked for.
    url = BookApiSingleValue(r.Text(), true).replace(QLatin1String("mpic"), QLatin1String("lpic"));
  } catch (const platform::web::HttpError&) {
    form.Image1->Clear();
    return;
  }
  DownloadUrlToFile(url, CoverFile(LookupIsbn));
  Button2Click(form);
}

void SpeedButton15Click(TfrmAddBook& form) {
  const QString typed = form.Edit2->Text().trimmed();
  // The look-ups clear Edit2 when they succeed, so an empty edit means the cover of the last
  // number searched.
  if (!typed.isEmpty()) LookupIsbn = typed;
  // `asked` is true because the librarian pressed the button, so a cover site that is not set up
  // is reported.
  if (!LookupIsbn.isEmpty()) Button1Click(form, true);
}

}  // namespace exchange::lookup
