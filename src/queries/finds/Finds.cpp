/*
 * Makes the find, overdue and today windows on demand and ties them to the main menu's commands
 * and to the books list. A command fetches its window through a getter, which builds it on the
 * shared library connection or hands back the kept one, then may load rows, and last shows it.
 * Because the windows are kept, two commands can meet in the same one, so caption and rows left by
 * one are there when the next opens it. RegisterCommands has to run before the menu items or the
 * books list's loan look-up can reach this code.
 */
#include "queries/finds/Finds.h"

#include <QPointer>

#include "catalogue/Book.h"
#include "platform/ui/Application.h"
#include "queries/finds/CatalogueFinds.h"
#include "queries/finds/FindSupport.h"
#include "queries/finds/LoanFinds.h"
#include "queries/finds/OverdueList.h"
#include "queries/finds/PeriodicalOverdueList.h"
#include "queries/finds/TodayFigures.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Main.h"
#include "shell/SkinEngine.h"

namespace queries::finds {

using platform::ui::Application;
using platform::ui::TForm;
using Show = shell::Tfrmmain::ShowMode;

namespace {
// One window of each class for the run, made when first asked for. The application owns it;
// the pointer is dropped when it goes (a reset between tests).
template <class T>
T* Window() {
  // Null while there is no data module, since the window needs its connection. The callers below
  // test for that and then do nothing.
  return shell::dm ? platform::ui::KeptOne<T>(&shell::dm->ADOConnection1) : nullptr;
}

void ShowModal(shell::Tfrmmain& main, TForm* form, const QString& caption) {
  if (!form) return;
  // Set on each showing because the window is shared: N40 and N124 both open the BookFind window,
  // and the dated caption of N124 would otherwise stay on for N40.
  form->SetCaption(caption);
  main.ShowWindow(form, Show::Modal, false);
}

QString TodayCaption(const QString& title) { return "【" + TodayText() + "】 " + title; }

// 【今日信息】: the find window listing today's rows.
template <class T>
shell::Command TodayCommand(T* (*window)(), const char* column, const char* title) {
  // The window is fetched when the command runs, not when it is registered, so registering creates
  // no window. The captured column and title are bare pointers and must outlive the command, as
  // string literals do.
  return [window, column, title](shell::Tfrmmain& m) {
    T* f = window();
    if (!f) return;
    // The rows are loaded before the window is shown, which blocks until it closes. ShowToday
    // returns nothing, so the window opens even when the query failed.
    f->ShowToday(QString::fromUtf8(column));
    ShowModal(m, f, TodayCaption(QString::fromUtf8(title)));
  };
}

void ShowLoans(TLoanFindForm* form, const QString& number, bool byReader) {
  if (!form) return;
  // This road does not pass through the main form's ShowWindow, so the skin is applied here. The
  // caption goes back to the kind's own, as a today list may have left a dated one on the same
  // window.
  shell::SkinForm(form);
  form->SetCaption(form->Kind().caption);
  if (byReader) form->SearchReader(number);
  else form->SearchItem(number);
  form->ShowModal();
}
}  // namespace

Tfrmbookfind* BookFind() { return Window<Tfrmbookfind>(); }
Tfrmqikanfind* PeriodicalFind() { return Window<Tfrmqikanfind>(); }
Tfrmreaderfind* ReaderFind() { return Window<Tfrmreaderfind>(); }
TfrmbooklendFind* BookLendFind() { return Window<TfrmbooklendFind>(); }
Tfrmbookreturnfind* BookReturnFind() { return Window<Tfrmbookreturnfind>(); }
Tfrmqikanlendfind* PeriodicalLendFind() { return Window<Tfrmqikanlendfind>(); }
Tfrmqikanreturnfind* PeriodicalReturnFind() { return Window<Tfrmqikanreturnfind>(); }
TfrmYinxiangLendFind* AudioVisualLendFind() { return Window<TfrmYinxiangLendFind>(); }
TfrmYinXiangReturnFind* AudioVisualReturnFind() { return Window<TfrmYinXiangReturnFind>(); }
TfrmShowCq* BookOverdueList() { return Window<TfrmShowCq>(); }
TfrmshowqkCq* PeriodicalOverdueList() { return Window<TfrmshowqkCq>(); }
TfrmToday* TodayFigures() { return Window<TfrmToday>(); }

// Past loans are rows of the return window and current ones rows of the loan window, so history
// picks the window and the last argument the box that is searched.
void ShowBookLoans(const QString& bookNumber, bool history) {
  if (history) ShowLoans(BookReturnFind(), bookNumber, false);
  else ShowLoans(BookLendFind(), bookNumber, false);
}

void ShowReaderLoans(const QString& readerNumber, bool history) {
  if (history) ShowLoans(BookReturnFind(), readerNumber, true);
  else ShowLoans(BookLendFind(), readerNumber, true);
}

void RegisterCommands() {
  using shell::RegisterCommand;
  using shell::Tfrmmain;
  RegisterCommand("N40", [](Tfrmmain& m) { ShowModal(m, BookFind(), QStringLiteral("书籍资料查询")); });
  RegisterCommand("N41", [](Tfrmmain& m) { ShowModal(m, BookLendFind(), QStringLiteral("书籍借阅查询")); });
  RegisterCommand("N42", [](Tfrmmain& m) { ShowModal(m, BookReturnFind(), QStringLiteral("书籍归还查询")); });
  RegisterCommand("N44", [](Tfrmmain& m) { ShowModal(m, PeriodicalFind(), QStringLiteral("期刊资料查询")); });
  RegisterCommand("N45", [](Tfrmmain& m) { ShowModal(m, PeriodicalLendFind(), QStringLiteral("期刊借阅查询")); });
  RegisterCommand("N46", [](Tfrmmain& m) { ShowModal(m, PeriodicalReturnFind(), QStringLiteral("期刊归还查询")); });
  RegisterCommand("N48", [](Tfrmmain& m) { ShowModal(m, ReaderFind(), QStringLiteral("读者资料查询")); });
  RegisterCommand("N182", [](Tfrmmain& m) {
    ShowModal(m, AudioVisualLendFind(), QStringLiteral("音像、资料、物品借出查询"));
  });
  RegisterCommand("N183", [](Tfrmmain& m) {
    ShowModal(m, AudioVisualReturnFind(), QStringLiteral("音像、资料、物品归还查询"));
  });
  RegisterCommand("N61", [](Tfrmmain& m) {
    if (TfrmShowCq* list = BookOverdueList()) m.ShowWindow(list, Show::Modeless, true);
  });
  RegisterCommand("N120", [](Tfrmmain& m) {
    if (TfrmshowqkCq* list = PeriodicalOverdueList()) m.ShowWindow(list, Show::Modeless, false);
  });
  RegisterCommand("N121", [](Tfrmmain& m) {
    Tfrmreaderfind* f = ReaderFind();
    if (!f) return;
    // Today's date fills the one "?" of the expiry statement. The list must be run before
    // ShowModal, which returns only after the window is closed.
    f->Run(CardExpirySql(), {TodayText()});
    ShowModal(m, f, QStringLiteral("读者借阅证到期查询"));
  });
  // The column must be a date column of the window's own statement, as its name goes into the SQL
  // text: entry date for items, card issue date for readers, loan or return date for the loan
  // windows.
  RegisterCommand("N124", TodayCommand(&BookFind, "入库时间", "入库书籍"));
  RegisterCommand("N125", TodayCommand(&PeriodicalFind, "入库时间", "入库期刊"));
  RegisterCommand("N126", TodayCommand(&ReaderFind, "办证日期", "办证读者"));
  RegisterCommand("N128", TodayCommand(&BookLendFind, "借阅日期", "借出图书"));
  RegisterCommand("N131", TodayCommand(&BookReturnFind, "归还日期", "归还图书"));
  RegisterCommand("N129", TodayCommand(&PeriodicalLendFind, "借阅日期", "借出期刊"));
  RegisterCommand("N132", TodayCommand(&PeriodicalReturnFind, "归还日期", "归还期刊"));
  RegisterCommand("SpeedButton23", [](Tfrmmain& m) {
    if (TfrmToday* f = TodayFigures()) m.ShowWindow(f, Show::Modal, false);
  });

  // The present hooks are read, changed in one member and written back, so hooks set by others are
  // kept.
  catalogue::BookListHooks hooks = catalogue::GetBookListHooks();
  hooks.loans = [](const QString& bookNumber, bool history) { ShowBookLoans(bookNumber, history); };
  catalogue::SetBookListHooks(std::move(hooks));
}

}  // namespace queries::finds
