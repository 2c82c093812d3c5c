/*
 * Shows the readers' reservations and their requests for the return of books in two grids, each
 * with delete, export and print. A reservation can hold a book as 已被预定, so deleting reservations
 * goes together with putting books back to 在馆, in one transaction. Each showing first purges the
 * expired reservations and then opens both lists. Requests hold no book here, so deleting them
 * changes nothing else. The window is opened modally by a command registered at the end.
 */
#include "circulation/reservations/ReservationList.h"

#include "circulation/readers/ReaderCommon.h"
#include "platform/clock/Clock.h"
#include "platform/db/Failure.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Main.h"
#include "shell/lists/ListServices.h"

namespace circulation::reservations {

using namespace platform::ui;
using grid::AddListColumn;
using platform::ui::AskYesNo;



// Set by the constructor and cleared by the destructor; the command creates the window only while
// this is null.
TfrmShowYd* frmShowYd = nullptr;

namespace {

// A held book goes back on the shelf only while it is held ("已被预定"), no live reservation of
// it remains and it is not out on loan; `which` narrows the books ([id]=? or [id] in (...)).
QString ReleaseStatement(const QString& which, const QString& day) {
  // `day` is a finished date literal, delimiters included. A reservation ending on that day still
  // counts as live, matching the purge, which takes only earlier ones. The tests for null are
  // needed: in SQL `not in` over a list containing a null is never true, so a single row without
  // 书籍索引 would stop every release.
  return "update [书籍资料] set [在馆状态]='在馆' where [在馆状态]='已被预定' and " + which +
         " and [id] not in (select [书籍索引] from [读者预定] where [终止日期]>=" + day +
         " and [书籍索引] is not null)"
         " and [id] not in (select [书籍索引] from [书籍借阅清单] where [书籍索引] is not null)";
}

// All of `work` or none of it; a failure is said in the system's words, and false then. A failed
// commit has rolled back itself.
bool SavedInTransaction(platform::db::Connection& db, const std::function<void()>& work) {
  // Two levels of try: the inner one rolls back after any exception from `work`, the outer one
  // reports database errors and lets other exceptions pass on. The commit stands outside the inner
  // try so that a failed one is not rolled back twice.
  try {
    db.BeginTrans();
    try {
      work();
    } catch (...) {
      db.RollbackTrans();
      throw;
    }
    db.CommitTrans();
    return true;
  } catch (const platform::db::DbError& e) {
    platform::ui::MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), platform::ui::MB_ICONERROR);
    return false;
  }
}

}  // namespace

// Builds both halves of the window over closed queries; FormShow fills them.
TfrmShowYd::TfrmShowYd(platform::db::Connection* connection) : ADOQuery1(connection), ADOQuery2(connection) {
  frmShowYd = this;
  SetName(QStringLiteral("frmShowYd"));
  SetCaption(QStringLiteral("查看读者预定"));
  SetClientWidth(900);
  SetClientHeight(600);
  SetWindowState(wsMaximized);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery2.Name = QStringLiteral("ADOQuery2");

  auto* bottom = Make<TPanel>(this, "Panel3", 0, 556, 900, 44);
  bottom->SetAlign(alBottom);
  BitBtn9 = Make<TBitBtn>(bottom, "BitBtn9", 780, 7, 100, 30, QStringLiteral("关闭ESC"));
  BitBtn9->SetCancel(true);
  BitBtn9->OnClick = [this](TObject*) { Close(); };

  // Creates a group box with a button bar at its top. The box goes into the member passed by
  // reference, so this must run before the grid is made with that box as its parent.
  auto section = [this](TGroupBox*& box, const char* name, const QString& caption, int top, TAlign align) {
    box = Make<TGroupBox>(this, name, 0, top, 900, 278, caption);
    box->SetAlign(align);
    auto* bar = Make<TPanel>(box, "", 0, 0, 900, 40);
    bar->SetAlign(alTop);
    return bar;
  };
  auto grid = [](QWidget* parent, const char* name, platform::db::DataSource* source) {
    auto* g = grid::MakeListGrid(parent);
    g->SetName(QString::fromLatin1(name));
    g->SetDataSource(source);
    return g;
  };
  // Names and captions are matched by position, so both lists must have the same length. Buttons
  // are 130 wide with a gap of 8: they start at 8, 146, 284 and 422.
  auto buttons = [](TPanel* bar, std::initializer_list<std::pair<TBitBtn**, const char*>> list,
                    std::initializer_list<const char*> captions) {
    int left = 8;
    auto caption = captions.begin();
    for (const auto& [slot, name] : list) {
      *slot = Make<TBitBtn>(bar, name, left, 6, 130, 28, QString::fromUtf8(*caption++));
      left += 138;
    }
  };

  // The upper group keeps its height of 278; the lower one, aligned to the client area, takes the
  // rest of the window.
  TPanel* top = section(GroupBox1, "GroupBox1", QStringLiteral("读者预定记录"), 0, alTop);
  buttons(top, {{&BitBtn1, "BitBtn1"}, {&BitBtn2, "BitBtn2"}, {&BitBtn3, "BitBtn3"}, {&BitBtn4, "BitBtn4"}},
          {"删除当前预定(&C)", "删除全部预定(&D)", "导出EXCEL", "打印报表"});
  DBGridGx1 = grid(GroupBox1, "DBGridGx1", &DataSource1);
  AddListColumn(DBGridGx1, QStringLiteral("读者编号"), {}, 90, grid::fvtStaticText);
  AddListColumn(DBGridGx1, QStringLiteral("读者姓名"), {}, 90);
  AddListColumn(DBGridGx1, QStringLiteral("联系电话"), {}, 110);
  // The field 当前本数 appears under the title 书籍编号, the title the lower grid uses for its own field.
  AddListColumn(DBGridGx1, QStringLiteral("当前本数"), QStringLiteral("书籍编号"), 100);
  AddListColumn(DBGridGx1, QStringLiteral("书籍名称"), {}, 200, grid::fvtCount);
  AddListColumn(DBGridGx1, QStringLiteral("中图分类"), {}, 80);
  AddListColumn(DBGridGx1, QStringLiteral("预定日期"), {}, 90);
  AddListColumn(DBGridGx1, QStringLiteral("终止日期"), {}, 90);

  TPanel* lower = section(GroupBox2, "GroupBox2", QStringLiteral("申请归还记录"), 278, alClient);
  buttons(lower, {{&BitBtn5, "BitBtn5"}, {&BitBtn6, "BitBtn6"}, {&BitBtn7, "BitBtn7"}, {&BitBtn8, "BitBtn8"}},
          {"删除当前申请", "删除全部申请", "导出EXCEL", "打印报表"});
  DBGridGx2 = grid(GroupBox2, "DBGridGx2", &DataSource2);
  AddListColumn(DBGridGx2, QStringLiteral("读者编号"), {}, 90, grid::fvtStaticText);
  AddListColumn(DBGridGx2, QStringLiteral("读者姓名"), {}, 90);
  AddListColumn(DBGridGx2, QStringLiteral("联系电话"), {}, 110);
  AddListColumn(DBGridGx2, QStringLiteral("书籍编号"), {}, 100);
  AddListColumn(DBGridGx2, QStringLiteral("书籍名称"), {}, 200, grid::fvtCount);
  AddListColumn(DBGridGx2, QStringLiteral("中图分类"), {}, 80);
  AddListColumn(DBGridGx2, QStringLiteral("申请日期"), {}, 140);
  // The printers take their grids here, once both exist.
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
  PrintDBGridGx2.SetDBGridGx(DBGridGx2);

  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
  BitBtn3->OnClick = [this](TObject*) { shell::lists::ExportGrid(DBGridGx1, shell::lists::ExportKind::Excel); };
  BitBtn4->OnClick = [this](TObject*) { shell::lists::PrintGridOwnPreview(PrintDBGridGx1, QStringLiteral("预定记录")); };
  BitBtn5->OnClick = [this](TObject*) { BitBtn5Click(); };
  BitBtn6->OnClick = [this](TObject*) { BitBtn6Click(); };
  BitBtn7->OnClick = [this](TObject*) { shell::lists::ExportGrid(DBGridGx2, shell::lists::ExportKind::Excel); };
  BitBtn8->OnClick = [this](TObject*) { shell::lists::PrintGridOwnPreview(PrintDBGridGx2, QStringLiteral("申请归还记录")); };
}

TfrmShowYd::~TfrmShowYd() {
  if (frmShowYd == this) frmShowYd = nullptr;
}

// Newest reservations first, those of one date by reader number. Reopening is also how the grid
// learns of rows deleted by a statement on the connection.
void TfrmShowYd::OpenReservations() {
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [读者预定] order by [预定日期] desc,读者编号"));
  ADOQuery1.Open();
}

void TfrmShowYd::OpenRequests() {
  ADOQuery2.Close();
  ADOQuery2.SetSQL(QStringLiteral("select * from [申请归还] order by [申请日期] desc,读者编号"));
  ADOQuery2.Open();
}

void TfrmShowYd::FormShow() {
  // The start-up purge of expired reservations, run again: the books they held go back on the
  // shelf together with the delete.
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  // Today as a literal in the delimiters this connection uses, since it is put straight into the
  // SQL text.
  const QString day = db.DateDelimiter() + platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd")) +
                      db.DateDelimiter();
  // The result is not used: when the purge fails the message is shown, everything stays as it was,
  // and the lists open all the same.
  SavedInTransaction(db, [&] {
    // The release comes first because it finds its books through the expired reservations, which
    // the next statement removes. A book with one expired and one live reservation stays held.
    db.Execute(ReleaseStatement("[id] in (select [书籍索引] from [读者预定] where [终止日期]<" + day + ")", day));
    db.Execute("delete from [读者预定] where [终止日期]<" + day);
  });
  // Opened after the purge, so the expired rows no longer appear.
  OpenReservations();
  OpenRequests();
}

void TfrmShowYd::BitBtn1Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (!AskYesNo(QStringLiteral("是否删除当前预定记录？"), MB_ICONEXCLAMATION)) return;
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  // Read before the delete, after which the query no longer stands on this row.
  const QVariant book = ADOQuery1.FieldByName("书籍索引")->Value();
  const QString day = db.DateDelimiter() + platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd")) +
                      db.DateDelimiter();
  // The delete and the release go together: the release looks at what remains.
  if (!SavedInTransaction(db, [&] {
        // Here the delete comes first, unlike in the purge: the book is known by its id, and a
        // reservation still live would itself keep the book held. Another reader's live
        // reservation of the same book still does.
        ADOQuery1.Delete();
        // A reservation without a book has nothing to release.
        if (!book.isNull()) db.Execute(ReleaseStatement(QStringLiteral("[id]=?"), day), {book});
      }))
    return;
  Inform(QStringLiteral("删除成功！"));
}

// Deletes every reservation in the table, whichever row is selected.
void TfrmShowYd::BitBtn2Click() {
  if (MessageBox(QStringLiteral("是否确定删除全部预定？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != idYes)
    return;
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  // With every reservation gone, no live one holds a book any more.
  const QString none = db.DateDelimiter() + QStringLiteral("9999-12-31") + db.DateDelimiter();
  if (!SavedInTransaction(db, [&] {
        // The books are found through the reservations, so the release must precede the delete.
        // The far date makes the rows still present count as not live: one ending tomorrow is
        // below 9999-12-31 and does not keep its book. A book out on loan is still left alone.
        db.Execute(ReleaseStatement(QStringLiteral("[id] in (select [书籍索引] from [读者预定])"), none));
        db.Execute(QStringLiteral("delete from [读者预定]"));
      }))
    return;
  // The rows went by a statement on the connection, not through this query, so the list is read
  // again.
  OpenReservations();
}

// Deletes through the query itself, so the list needs no reopening; no book status depends on a
// request, so nothing has to be released with it.
void TfrmShowYd::BitBtn5Click() {
  if (!ADOQuery2.Active() || ADOQuery2.IsEmpty()) return;
  if (!AskYesNo(QStringLiteral("是否删除当前申请归还记录？"), MB_ICONEXCLAMATION)) return;
  ADOQuery2.Delete();
  Inform(QStringLiteral("删除成功！"));
}

void TfrmShowYd::BitBtn6Click() {
  if (MessageBox(QStringLiteral("是否确定删除全部申请记录？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != idYes)
    return;
  // Empties the whole table with one statement, past the query, which is why the list is opened
  // again.
  ADOQuery2.GetConnection()->Execute(QStringLiteral("delete from [申请归还]"));
  OpenRequests();
}

// Ties the window to the command N38. The data module is used only when the command runs, so it
// need not exist at registration.
void RegisterCommands() {
  shell::RegisterCommand(QStringLiteral("N38"), [](shell::Tfrmmain& main) {
    // The constructor sets frmShowYd, so the pointer is ready for the next line. A window still
    // alive is shown again, and its FormShow brings the lists up to date.
    if (!frmShowYd) Application::Instance().CreateForm<TfrmShowYd>(&shell::dm->ADOConnection1);
    main.ShowWindow(frmShowYd, shell::Tfrmmain::ShowMode::Modal, false);
  });
}

}  // namespace circulation::reservations
