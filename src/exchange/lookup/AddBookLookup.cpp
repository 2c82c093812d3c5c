/*
 * Fills the add-book window's current record from an ISBN or a title. An ISBN search tries the
 * library's own books, then TakePrecatalogued, then the one on-line source its radio button
 * selects; a remote search without rows goes on to the book JSON API. Each source finds a row or
 * an answer first and touches the record, catalogue::frmbook->ADOQuery1, only once there is
 * something to copy. LookupIsbn must be set before a source runs, because the cover steps name
 * their file from it rather than from the edit.
 */
#include "exchange/lookup/AddBookLookup.h"

#include <QPointer>

#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "exchange/lookup/Covers.h"
#include "exchange/lookup/OpacLookup.h"
#include "exchange/lookup/LookupProgress.h"
#include "exchange/lookup/RemoteCatalogue.h"
#include "exchange/lookup/RemotePickers.h"
#include "exchange/lookup/BookApi.h"
#include "platform/db/Field.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Dialogs.h"
#include "platform/web/Http.h"
#include "shell/DataModule.h"
#include "shell/SelBook.h"

namespace exchange::lookup {

using catalogue::TfrmAddBook;
using namespace platform::ui;
using platform::db::Query;
using Outcome = TRemoteCatalogue::Outcome;

// Outlives the search on purpose: a successful look-up clears Edit2, and a later cover search
// still needs the number.
QString LookupIsbn;

namespace {

// A static inside a function is built on its first use, so the address can be set from any
// start-up code whatever the order of initialisation.
QString& ApiBase() {
  static QString base;
  return base;
}

// The 26 columns an own-books hit copies, in this order.
const char* const kOwnCopyColumns[] = {
    "标准ISBN", "书籍名称", "作者信息", "书籍价格", "中图分类", "分类名称", "出版社名",
    "出版地点", "出版日期", "书籍页码", "存放位置", "密级",     "当前本数", "书籍开本",
    "所属语种", "配送物品", "书籍版次", "所属丛书", "印刷版面", "备注信息", "内容简介",
    "图片",     "bookimage", "馆藏地",  "索书号",   "种次号"};

// Call only after BooksListReady(), as frmbook is used unchecked. The callback holds the form by
// reference, so the target must not outlive the form.
TLookupTarget BookTarget(TfrmAddBook& form) {
  return {&catalogue::frmbook->ADOQuery1, [&form](const QString& code) { return form.getSsh(code); }};
}

// The look-ups test this once and then use both pointers without further checks.
bool BooksListReady() { return catalogue::frmbook && shell::dm; }

// A remote catalogue search needs a remote catalogue: say so when none is set up.
bool RemoteReady() {
  if (shell::RemoteServer().Configured()) return true;
  Inform(shell::RemoteNotConfiguredText());
  return false;
}

}  // namespace

void SetBookApiBase(const QString& base) { ApiBase() = base; }
QString BookApiBase() { return ApiBase(); }

// The picker works on the caller's own query, so the row chosen there is the current row of `rows`
// afterwards and nothing needs to be handed back. One row returns true with no window; three rows
// without a picker return false, which callers treat like a cancelled choice. The data set is
// detached after the dialog because `rows` is a local of the caller and is gone before the picker
// is.
bool PickRemoteRow(Query& rows, TRemotePicker* picker) {
  if (rows.RecordCount() < 2) return true;
  if (!picker) return false;
  picker->DataSource1.SetDataSet(&rows);
  picker->ShowModal();
  picker->DataSource1.SetDataSet(nullptr);
  return picker->Confirmed;
}

void SpeedButton8Click(TfrmAddBook& form) {
  const QString isbn = form.Edit2->Text().trimmed();
  // Hyphens count towards the length: "978-7-302" has 9 characters and is refused, while a
  // ten-digit ISBN passes although the message asks for 13.
  if (isbn.isEmpty() || isbn.size() < 10) {
    Warn(QStringLiteral("请输入13位ISBN号，不需要横线！"), form.Edit2);
    return;
  }
  if (!BooksListReady()) return;
  LookupIsbn = isbn;
  Query own(&shell::dm->ADOConnection1);
  own.SetSQL(QStringLiteral("select * from [书籍资料] where [标准ISBN]=?"));
  own.SetParams({isbn});
  own.Open();
  // Answering no is treated like no hit: the search goes on to the other sources.
  if (!own.IsEmpty() &&
      MessageBox(QStringLiteral("检测到系统中已经存在相同的ISBN,是否调出相应信息？"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONINFORMATION) == idYes) {
    if (own.RecordCount() > 1) {
      shell::TfrmSelBook* picker = shell::frmSelBook;
      if (!picker) return;
      // Puts the picker below the edit with their right edges in line: an edit 200 wide and a
      // picker 500 wide give an offset of -300 from the edit's left side.
      const QPoint under = form.Edit2->mapToGlobal(QPoint(form.Edit2->width() - picker->Width(), form.Edit2->height()));
      picker->SetLeft(under.x());
      picker->SetTop(under.y());
      picker->DataSource1.SetDataSet(&own);
      picker->ShowModal();
      // `own` ends with this function, so the long-lived picker must let go of it on the cancelled
      // path too.
      picker->DataSource1.SetDataSet(nullptr);
      if (!picker->Confirmed) return;
    }
    platform::db::DataSet& record = catalogue::frmbook->ADOQuery1;
    // A column missing on either side is skipped, so the two queries need not have the same
    // fields. The list includes the cover columns, so no cover search follows.
    for (const char* name : kOwnCopyColumns) {
      platform::db::Field* from = own.FindField(QString::fromUtf8(name));
      platform::db::Field* to = record.FindField(QString::fromUtf8(name));
      if (from && to) to->SetValue(from->Value());
    }
    form.Edit2->Clear();
    form.DBEdit1->SetFocus();
    return;
  }
  if (form.TakePrecatalogued(isbn)) {
    form.Edit2->Clear();
    form.DBEdit1->SetFocus();
    return;
  }
  // Only one source is started, and with none of the three selected nothing is searched. The
  // sources show their own messages and return no result.
  if (form.RadioButton3->Checked()) Button11Click(form);
  else if (form.RadioButton6->Checked()) Button8Click(form);
  else if (form.RadioButton4->Checked()) Button12Click(form);
  form.DBEdit1->SetFocus();
}

void Button8Click(TfrmAddBook& form) {
  if (!BooksListReady() || !RemoteReady()) return;
  ProgressWindow progress(QStringLiteral("系统正在连接到服务器1搜索，请稍后......"));
  // Read before the search, which uses this same connection and may change its state; it serves
  // only to choose the message for a failure.
  const bool wasConnected = shell::dm->ADOConnection3.Connected();
  TRemoteCatalogue remote(shell::dm->ADOConnection3, shell::dm->RemoteSettings);
  Query rows(&shell::dm->ADOConnection3);
  switch (FindBookinfoByIsbn(remote, rows, form.Edit2->Text())) {
    case Outcome::Unreachable:
      progress.Close();
      MessageBox(wasConnected ? QStringLiteral("连接主服务器失败，请关闭软件尝试重新连接，或者选用备用服务器搜索！")
                              : QStringLiteral("连接主服务器失败，请关闭软件尝试重新连接，或者选用备用服务器搜索!！"),
                 QStringLiteral("提示"), MB_ICONINFORMATION);
      return;
    case Outcome::NoRows:
      // Closed before the JSON API is tried, so that this window does not stand beside the
      // messages Button12Click may show.
      progress.Close();
      Button12Click(form);
      return;
    case Outcome::Rows:
      break;
  }
  progress.Finish();
  // Cancelling leaves both the record and the typed ISBN as they were, so the search can be
  // repeated.
  if (!PickRemoteRow(rows, frmSelBookYc)) return;
  TellFoundPrice(CopyBookinfoRow(rows, BookTarget(form)));
  rows.Close();
  // isHidden() asks about the button itself, whereas isVisible() would also be false under a
  // hidden parent. Button1Click runs with `asked` false, so a missing cover site brings no warning
  // here.
  if (!form.SpeedButton15->isHidden()) Button1Click(form);
  form.Edit2->Clear();
  form.DBEdit1->SetFocus();
}

// Unlike the ISBN search, no rows ends the matter here: the JSON API is asked by ISBN only.
// LookupIsbn stays unchanged and no cover is fetched.
void SpeedButton16Click(TfrmAddBook& form) {
  const QString title = form.Edit12->Text().trimmed();
  // The length is measured in GBK, where a Chinese character takes two bytes: two such characters
  // make 4 and pass, "abc" makes 3 and is too short.
  const QString tooShort = title.isEmpty()                              ? QStringLiteral("请输入书名！")
                           : platform::text::GbkLength(title) < 4 ? QStringLiteral("书名太短！")
                                                                        : QString();
  if (!tooShort.isEmpty()) {
    Warn(tooShort, form.Edit12);
    return;
  }
  if (!BooksListReady() || !RemoteReady()) return;
  ProgressWindow progress(QStringLiteral("系统正在连接到服务器搜索，请稍后......"));
  TRemoteCatalogue remote(shell::dm->ADOConnection3, shell::dm->RemoteSettings);
  Query rows(&shell::dm->ADOConnection3);
  switch (FindBookinfoByTitle(remote, rows, title)) {
    case Outcome::Unreachable:
      progress.Close();
      Inform(QStringLiteral("连接主服务器失败，请关闭软件尝试重新连接！"));
      return;
    case Outcome::NoRows:
      progress.Close();
      Inform(QStringLiteral("未找到匹配记录！"));
      return;
    case Outcome::Rows:
      break;
  }
  progress.Finish();
  if (!PickRemoteRow(rows, frmSelBookYc)) return;
  TellFoundPrice(CopyBookinfoRow(rows, BookTarget(form)));
  rows.Close();
  form.Edit12->Clear();
  form.DBEdit1->SetFocus();
}

void Button12Click(TfrmAddBook& form) {
  if (!BooksListReady()) return;
  const QString isbn = form.Edit2->Text().trimmed();
  const QString base = ApiBase();
  QString answer;
  try {
    // Thrown to reach the handler below, so that a missing address, a failed connection and a
    // failing status share one message. Only a 404 is told apart.
    if (base.isEmpty()) throw platform::web::HttpError(platform::web::HttpError::Kind::BadUrl, {});
    const platform::web::Response r = platform::web::Get(BookApiUrl(base, isbn, QLatin1String(kBookApiMainFields)));
    if (r.status == 404) {
      Warn(QStringLiteral("未找到匹配记录！请尝试连接其他服务器！"));
      return;
    }
    // Any other failing status is no answer either: the record stays as it was.
    if (!r.Ok()) throw platform::web::HttpError(platform::web::HttpError::Kind::Network, {});
    answer = r.Text();
  } catch (const platform::web::HttpError&) {
    ShowMessage(QStringLiteral("哎呦，网络出了点问题，在重新搜下吧！"));
    return;
  }
  // Author and summary are asked for singly because the main answer is cut at commas, which would
  // shorten them. A failure here gives an empty text instead of ending the look-up, so the main
  // fields are still used.
  auto single = [&](const char* fields) {
    try {
      const platform::web::Response r = platform::web::Get(BookApiUrl(base, isbn, QLatin1String(fields)));
      return BookApiSingleValue(r.Ok() ? r.Text() : QString());
    } catch (const platform::web::HttpError&) {
      return BookApiSingleValue(QString());
    }
  };
  const QString author = single("&fields=author");
  const TBookApiAnswer parsed = ParseBookApiAnswer(answer);
  if (!parsed.image.isEmpty())
    DownloadUrlToFile(parsed.image, CoverFile(LookupIsbn));
  // Must follow the download, since it reads the picture from disk. It runs without a new download
  // too, and then shows a file saved earlier under LookupIsbn, or clears the picture if there is
  // none.
  Button2Click(form);
  const QString summary = single("&fields=summary");
  TellFoundPrice(FillFromBookApi(parsed, author, summary, isbn, BookTarget(form)));
  form.Edit2->Clear();
  form.DBEdit1->SetFocus();
}

}  // namespace exchange::lookup
