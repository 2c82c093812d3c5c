#include <QFile>
#include <QImage>
#include <QPointer>
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/periodicals/AddQikan.h"
#include "catalogue/periodicals/Qikan.h"
#include "circulation/camera/Zhaoxiang.h"
#include "exchange/lookup/AddBookLookup.h"
#include "exchange/lookup/LookupProgress.h"
#include "exchange/lookup/RemoteCatalogue.h"
#include "exchange/lookup/SelBookYc.h"
#include "platform/base/ProgramDir.h"
#include "platform/db/Field.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Dialogs.h"
#include "shell/Dm.h"
#include "shell/settings/SettingsCommands.h"

namespace exchange::lookup {

using catalogue::periodicals::TfrmAddqikan;
using namespace platform::ui;
using platform::db::Query;
using Outcome = TRemoteCatalogue::Outcome;

namespace {

bool ListReady() { return catalogue::periodicals::frmqiKan && shell::dm; }

TLookupTarget QikanTarget() {
  return {&catalogue::periodicals::frmqiKan->ADOQuery1, {}, &TfrmAddqikan::getJG};
}

void Say(const QString& text, unsigned icon) { MessageBox(text, QStringLiteral("提示"), icon); }

// One remote periodical search: a miss runs `onMiss`; a hit is picked and copied.
void RemoteQikanSearch(TfrmAddqikan& form, bool byIssn, const std::function<void()>& onMiss) {
  if (!ListReady()) return;
  ProgressWindow progress(QStringLiteral("系统正在连接到服务器1搜索，请稍后......"));
  TRemoteCatalogue remote(shell::dm->ADOConnection3, shell::dm->RemoteSettings);
  Query rows(&shell::dm->ADOConnection3);
  const Outcome outcome = byIssn ? FindMasterdbqkByIssn(remote, rows, form.Edit2->Text().trimmed())
                                 : FindMasterdbqkByTitle(remote, rows, form.Edit1->Text().trimmed());
  switch (outcome) {
    case Outcome::Unreachable:
      progress.Close();
      Say(QStringLiteral("连接主服务器失败，请关闭软件尝试重新连接！"), MB_ICONINFORMATION);
      return;
    case Outcome::NoRows:
      progress.Close();
      onMiss();
      return;
    case Outcome::Rows:
      break;
  }
  progress.Finish();
  if (!PickRemoteRow(rows, frmselqkyc)) return;
  CopyMasterdbqkRow(rows, QikanTarget());
  rows.Close();
  (byIssn ? form.Edit2 : form.Edit1)->Clear();
  form.DBEdit1->SetFocus();
}

void NotFound() { Say(QStringLiteral("未找到匹配记录！"), MB_ICONINFORMATION); }

}  // namespace

void SpeedButton3Click(TfrmAddqikan& form) {
  if (form.RadioButton1->Checked()) {
    const QString typed = form.Edit2->Text().trimmed();
    if (typed.isEmpty() || typed.size() < 6) {
      Say(typed.isEmpty() ? QStringLiteral("请输入ISSN号！") : QStringLiteral("请输入正确的ISSN号码！"),
          MB_ICONEXCLAMATION);
      form.Edit2->SetFocus();
      return;
    }
    form.Edit2->SetText(NormalizeIssnEntry(typed));
    QikanButton8Click(form);
    return;
  }
  const QString title = form.Edit1->Text().trimmed();
  if (title.isEmpty() || platform::text::GbkLength(title) <= 1) {
    Say(title.isEmpty() ? QStringLiteral("请输入期刊名称！") : QStringLiteral("期刊名称太短！"), MB_ICONEXCLAMATION);
    form.Edit1->SetFocus();
    return;
  }
  QikanButton1Click(form);
}

// The Z39.50 source of a remote ISSN miss is not offered here: the miss is reported.
void QikanButton8Click(TfrmAddqikan& form) { RemoteQikanSearch(form, true, NotFound); }

void QikanButton1Click(TfrmAddqikan& form) { RemoteQikanSearch(form, false, NotFound); }

void CreateLongLivedForms() {
  if (!frmSelBookYc) new TfrmSelBookYc();
  if (!frmselqkyc) new Tfrmselqkyc();
}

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
      if (!form || !catalogue::frmbook) return;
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
  catalogue::SetAddBookHooks(std::move(book));

  catalogue::periodicals::TAddQikanHooks qikan;
  qikan.search = [](TfrmAddqikan& f) { SpeedButton3Click(f); };
  qikan.numberFormats = [] { shell::settings::ShowNumberFormats(); };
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
  catalogue::periodicals::SetAddQikanHooks(std::move(qikan));
}

}  // namespace exchange::lookup
