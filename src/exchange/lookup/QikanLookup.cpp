/*
 * Runs the searches of the add-periodical window and connects both add windows to the look-up and
 * camera commands. An ISSN goes first to the remote catalogue, and a miss there starts a Z39.50
 * search on a worker thread; a title is searched in the remote catalogue alone. Z39.50 records
 * gather in the shared picker frmSelWebBook, and when the search ends they are uploaded to the
 * remote catalogue before one of them is copied into the row being edited. InstallLookups hands
 * these entry points to the windows as hooks.
 */
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPointer>

#include <memory>
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/periodicals/AddPeriodical.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "circulation/camera/CameraWindow.h"
#include "exchange/lookup/AddBookLookup.h"
#include "exchange/lookup/Covers.h"
#include "exchange/lookup/MasterCatalogueSearch.h"
#include "exchange/lookup/OpacLookup.h"
#include "exchange/lookup/LookupProgress.h"
#include "exchange/lookup/RemoteCatalogue.h"
#include "exchange/lookup/RemotePickers.h"
#include "exchange/lookup/SelWebBook.h"
#include "exchange/lookup/Z3950Search.h"
#include "exchange/marc/UMarc.h"
#include "platform/base/ProgramDir.h"
#include "platform/base/Threads.h"
#include "platform/db/Field.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/settings/SettingsCommands.h"

namespace exchange::lookup {

using catalogue::periodicals::TfrmAddqikan;
using namespace platform::ui;
using platform::db::Query;
using Outcome = TRemoteCatalogue::Outcome;

namespace {

// Tested before frmqiKan or shell::dm is dereferenced; QikanTarget relies on the caller having
// done so.
bool PeriodicalsListReady() { return catalogue::periodicals::frmqiKan && shell::dm; }

// The numbering function stays empty, so this target suits only copy steps that do not reach
// SetCallNumber: calling an empty std::function throws.
TLookupTarget QikanTarget() {
  return {&catalogue::periodicals::frmqiKan->ADOQuery1, {}};
}


// One remote periodical search: a miss runs `onMiss`; a hit is picked and copied.
void RemoteQikanSearch(TfrmAddqikan& form, bool byIssn, const std::function<void()>& onMiss) {
  // Both window commands end here. Only NoRows runs onMiss; an unreachable server is reported and
  // ends the search, so a connection failure does not start the Z39.50 search.
  if (!PeriodicalsListReady()) return;
  if (!shell::RemoteServer().Configured()) {
    Inform(shell::RemoteNotConfiguredText());
    return;
  }
  ProgressWindow progress(QStringLiteral("系统正在连接到服务器1搜索，请稍后......"));
  TRemoteCatalogue remote(shell::dm->ADOConnection3, shell::dm->RemoteSettings);
  Query rows(&shell::dm->ADOConnection3);
  const Outcome outcome = byIssn ? FindMasterdbqkByIssn(remote, rows, form.Edit2->Text().trimmed())
                                 : FindMasterdbqkByTitle(remote, rows, form.Edit1->Text().trimmed());
  switch (outcome) {
    case Outcome::Unreachable:
      progress.Close();
      Inform(QStringLiteral("连接主服务器失败，请关闭软件尝试重新连接！"));
      return;
    case Outcome::NoRows:
      // The progress window goes first because onMiss may open one of its own, as the ISSN path
      // does through QikanZ3950Search::Start.
      progress.Close();
      onMiss();
      return;
    case Outcome::Rows:
      break;
  }
  progress.Finish();
  // When no row is picked, the record and the typed search text stay as they were.
  if (!PickRemoteRow(rows, frmselqkyc)) return;
  TellFoundPrice(CopyMasterdbqkRow(rows, QikanTarget()));
  rows.Close();
  (byIssn ? form.Edit2 : form.Edit1)->Clear();
  form.DBEdit1->SetFocus();
}

void NotFound() { Inform(QStringLiteral("未找到匹配记录！")); }

const QString kWaiting = QStringLiteral("等待搜索......");

// The Z39.50 search of one add-periodical window: a child of the window, so the search is
// stopped and joined when the window is hidden or destroyed and its end never reaches a window
// that is gone.
class QikanZ3950Search : public QObject {
 public:
  explicit QikanZ3950Search(TfrmAddqikan& form) : QObject(&form), form_(form) {
    form.installEventFilter(this);
  }
  // One search object per window: an existing child is reused, otherwise a new one is created that
  // the window owns as its QObject parent. The class has no Q_OBJECT macro, so the child is
  // recognised by dynamic_cast and not by qobject_cast.
  static QikanZ3950Search& Of(TfrmAddqikan& form) {
    for (QObject* child : form.children())
      if (auto* s = dynamic_cast<QikanZ3950Search*>(child)) return *s;
    return *new QikanZ3950Search(form);
  }

  void Start() {
    // A second start replaces the first: the old thread is ended before the picker list and
    // typedIssn_, which its handlers use, are changed.
    Stop();
    progress_ = std::make_unique<ProgressWindow>(QStringLiteral("系统正在搜索期刊信息，请稍后......"));
    // Done judges the result by the picker's row count, so rows left from an earlier search would
    // count as hits of this one.
    if (frmSelWebBook) frmSelWebBook->ListView1->Clear();
    // Kept for the whole search, because Done needs the ISSN that was searched even if the edit
    // has changed meanwhile.
    typedIssn_ = form_.Edit2->Text().trimmed();
    const TZ3950Server server{shell::dm->Z3950Host, shell::dm->Z3950Port, shell::dm->Z3950Database,
                              shell::dm->Z3950User, shell::dm->Z3950Password};
    // Prefix query notation: attribute 1=8 asks the server to match the ISSN. Typing 1003-0220
    // gives @attr 1=8 "1003-0220".
    const QString query = QStringLiteral("@attr 1=8 \"") + typedIssn_ + '"';
    TQueryThread::Handlers h;
    QPointer<TfrmAddqikan> form(&form_);
    h.status = [form](const QString& text) {
      if (form) form->Label43->SetCaption(text);
    };
    h.addRecordRow = [this](const QByteArray& record) { AddRecordRow(record); };
    h.done = [this] { Done(); };
    thread_ = std::make_unique<TQueryThread>();
    thread_->Start(server, query, QStringLiteral("正在搜索:"), 3, std::move(h));
  }

  // Stops and joins a running search; its rows and end are dropped.
  void Stop() {
    thread_.reset();
    progress_.reset();
  }
  bool Running() const { return thread_ && thread_->Running(); }

 protected:
  // Watches the window for its Hide event. Returning false lets the event go on to the window
  // itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &form_ && event->type() == QEvent::Hide) Stop();
    return false;
  }

 private:
  // Runs once for each record and appends it to the picker. The bar moves between two fixed
  // positions and does not count records.
  void AddRecordRow(const QByteArray& record) {
    exchange::marc::TMarc marc;
    marc.SetMarcBytes(record);
    if (progress_) progress_->SetPosition(50);
    if (frmSelWebBook) frmSelWebBook->AddRow(MakeWebRecordRow(marc));
    if (progress_) progress_->SetPosition(80);
  }

  void Done() {
    // The ended thread is still running this handler: free it later, from the event loop.
    std::shared_ptr<TQueryThread> ended(thread_.release());
    platform::PostToMainThread([ended] {});
    // With thread_ and progress_ both emptied, a Hide event that arrives while the picker is open
    // finds nothing to stop in Stop().
    std::unique_ptr<ProgressWindow> progress = std::move(progress_);
    TfrmSelWebBook* picker = frmSelWebBook;
    if (!picker || picker->RowCount() == 0) {
      if (progress) progress->Finish();
      NotFound();
      form_.Label43->SetCaption(kWaiting);
      return;
    }
    if (progress) progress->Finish();
    // All the rows found are offered to the remote catalogue, whichever one is chosen later.
    // Without a connection this step is skipped and the copy still goes ahead.
    if (shell::dm->ADOConnection3.Connected()) {
      const QList<TWebRecordRow> rows = picker->Rows();
      ProgressWindow upload(QStringLiteral("已经找到数据正在下载，请稍后......"));
      upload.SetMax(rows.size());
      upload.SetPosition(0);
      UploadPeriodicals(shell::dm->ADOConnection3, rows, typedIssn_, [&upload](int n) { upload.SetPosition(n); });
      upload.Finish(QStringLiteral("下载完成......"));
    }
    // A single hit is taken as row 0 without showing the picker; from two rows on the librarian
    // must confirm one.
    int chosen = 0;
    if (picker->RowCount() >= 2) {
      picker->ShowModal();
      if (!picker->Confirmed) {
        form_.Label43->SetCaption(kWaiting);
        return;
      }
      chosen = picker->SelectedIndex();
    }
    // The window may have been closed while the picker was open.
    if (PeriodicalsListReady() && form_.Editing()) {
      TellFoundPrice(CopyWebRowToPeriodical(picker->Row(chosen), typedIssn_, QikanTarget()));
      form_.Edit2->Clear();
      form_.DBEdit1->SetFocus();
    }
    form_.Label43->SetCaption(kWaiting);
  }

  TfrmAddqikan& form_;
  QString typedIssn_;
  std::unique_ptr<ProgressWindow> progress_;
  // Declared last, so it is destroyed first: the thread ends while the progress window and the
  // typed ISSN its handlers use still exist.
  std::unique_ptr<TQueryThread> thread_;
};

}  // namespace

// The radio button decides between ISSN and title. Each branch checks its own edit, and a rejected
// entry gets a message and the focus back without any search.
void SpeedButton3Click(TfrmAddqikan& form) {
  if (form.RadioButton1->Checked()) {
    const QString typed = form.Edit2->Text().trimmed();
    if (typed.isEmpty() || typed.size() < 6) {
      Warn(typed.isEmpty() ? QStringLiteral("请输入ISSN号！") : QStringLiteral("请输入正确的ISSN号码！"));
      form.Edit2->SetFocus();
      return;
    }
    // The normalised text is written back because the searches read the edit again and take no
    // argument. For example, 10030220 becomes 1003-0220.
    form.Edit2->SetText(NormalizeIssnEntry(typed));
    // This ISSN is known to be missing from the remote catalogue.
    if (form.Edit2->Text().trimmed() == QStringLiteral("1003-0220")) QikanButton9Click(form);
    else QikanButton8Click(form);
    return;
  }
  const QString title = form.Edit1->Text().trimmed();
  if (title.isEmpty() || platform::text::GbkLength(title) <= 1) {
    Warn(title.isEmpty() ? QStringLiteral("请输入期刊名称！") : QStringLiteral("期刊名称太短！"));
    form.Edit1->SetFocus();
    return;
  }
  QikanButton1Click(form);
}

// The miss handler may hold the form by reference, since RemoteQikanSearch calls it before
// returning.
void QikanButton8Click(TfrmAddqikan& form) {
  RemoteQikanSearch(form, true, [&form] { QikanButton9Click(form); });
}

void QikanButton9Click(TfrmAddqikan& form) {
  if (!PeriodicalsListReady()) return;
  QikanZ3950Search::Of(form).Start();
}

// A title miss ends with the message, as the Z39.50 query is built from the ISSN only.
void QikanButton1Click(TfrmAddqikan& form) { RemoteQikanSearch(form, false, NotFound); }

// Skips a form whose global pointer is already set. It belongs before the first search: without
// frmSelWebBook the Z39.50 rows are dropped and the search ends as not found.
void CreateLongLivedForms() {
  if (!frmSelBookYc) new TfrmSelBookYc();
  if (!frmselqkyc) new Tfrmselqkyc();
  if (!frmSelWebBook) new TfrmSelWebBook();
}

// The hooks are plain functions that receive the window on each call, so they keep no pointer to
// it. Only the camera callbacks outlive their call, and they hold the window through a QPointer.
void InstallLookups() {
  using circulation::camera::CaptureKind;
  using circulation::camera::CaptureTarget;
  catalogue::TAddBookHooks book;
  book.isbnSearch = [](catalogue::TfrmAddBook& f) { SpeedButton8Click(f); };
  book.titleSearch = [](catalogue::TfrmAddBook& f) { SpeedButton16Click(f); };
  book.numberFormats = [] { shell::settings::ShowNumberFormats(); };
  book.camera = [](catalogue::TfrmAddBook& f) {
    CaptureTarget target;
    target.kind = CaptureKind::Book;
    target.numberEdit = f.DBEdit1;
    // The picture goes into the record being edited: the blob and 图片 = number + ".jpg".
    target.saved = [form = QPointer<catalogue::TfrmAddBook>(&f)](const QString& jpeg) {
      // The picture may arrive after the window was closed or hidden, and it is then ignored. An
      // unreadable file also leaves the record unchanged.
      if (!form || !form->isVisible() || !catalogue::frmbook) return;
      QFile file(jpeg);
      if (!file.open(QIODevice::ReadOnly)) return;
      platform::db::DataSet& record = catalogue::frmbook->ADOQuery1;
      if (platform::db::Field* blob = record.FindField(QStringLiteral("bookimage"))) blob->SetValue(file.readAll());
      if (platform::db::Field* name = record.FindField(QStringLiteral("图片")))
        name->SetValue(form->DBEdit1->Text().trimmed() + QStringLiteral(".jpg"));
      form->Image1->SetPicture(QImage(jpeg));
      form->Image1->SetVisible(true);
    };
    circulation::camera::ShowCameraFor(std::move(target));
  };
  book.closeCamera = [] { circulation::camera::CloseCamera(); };
  book.masterSearch = [](catalogue::TfrmAddBook& f) { ShowFindCqbBook(f); };
  book.coverSearch = [](catalogue::TfrmAddBook& f) { SpeedButton15Click(f); };
  book.opacSession = [](catalogue::TfrmAddBook& f) { RadioButton3Click(f); };
  catalogue::SetAddBookHooks(std::move(book));

  catalogue::periodicals::TAddQikanHooks qikan;
  qikan.search = [](TfrmAddqikan& f) { SpeedButton3Click(f); };
  qikan.numberFormats = [] { shell::settings::ShowNumberFormats(); };
  // Unlike the book hook, this one stores only the picture's file name in the record, without the
  // image bytes.
  qikan.camera = [](TfrmAddqikan& f) {
    CaptureTarget target;
    target.kind = CaptureKind::Periodical;
    target.numberEdit = f.DBEdit1;
    // Only while the list row is being inserted or edited.
    target.saved = [form = QPointer<TfrmAddqikan>(&f)](const QString& jpeg) {
      if (!form || !catalogue::periodicals::frmqiKan || !form->Editing()) return;
      platform::db::DataSet& record = catalogue::periodicals::frmqiKan->ADOQuery1;
      if (platform::db::Field* name = record.FindField(QStringLiteral("图片")))
        name->SetValue(form->DBEdit1->Text().trimmed() + QStringLiteral(".jpg"));
      form->Image1->SetPicture(QImage(jpeg));
      form->Image1->SetVisible(true);
    };
    circulation::camera::ShowCameraFor(std::move(target));
  };
  qikan.closeCamera = [] { circulation::camera::CloseCamera(); };
  qikan.masterSearch = [](TfrmAddqikan& f) { ShowFindCqbQikan(f); };
  catalogue::periodicals::SetAddQikanHooks(std::move(qikan));
}

}  // namespace exchange::lookup
