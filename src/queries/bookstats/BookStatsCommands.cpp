/*
 * Connects the class statistics window to command N176 and the totals dialog to the books list's
 * statistics hook. RegisterCommands sets the shared library connection first, because both windows
 * take it from there when they are opened.
 */
#include "queries/bookstats/BookStatsCommands.h"

#include <QPointer>

#include "catalogue/Book.h"
#include "platform/ui/Application.h"
#include "queries/stats/StatsCommon.h"
#include "queries/bookstats/BookClassStats.h"
#include "queries/bookstats/BookTotals.h"
#include "shell/Commands.h"
#include "shell/Main.h"
#include "shell/SkinEngine.h"

namespace queries::bookstats {

void ShowBookTotals(const QString& condition, const QString& kindFields) {
  TfrmbookTj* dialog = platform::ui::KeptOne<TfrmbookTj>(&queries::stats::Library());
  shell::SkinForm(dialog);
  // Set on each call, as a kept dialog still holds the values of the call before.
  dialog->Condition = condition;
  dialog->KindFields = kindFields;
  dialog->ShowModal();
}

void RegisterCommands(platform::db::Connection* library) {
  queries::stats::SetLibrary(library);
  shell::RegisterCommand(QStringLiteral("N176"), [](shell::Tfrmmain& main) {
    main.ShowWindow(platform::ui::KeptOne<TfrmBookZL>(&queries::stats::Library()), shell::Tfrmmain::ShowMode::Modal, false);
  });
  // The hooks are read, changed and written back whole, so the other ones stay as they were.
  catalogue::BookListHooks hooks = catalogue::GetBookListHooks();
  hooks.statistics = ShowBookTotals;
  catalogue::SetBookListHooks(std::move(hooks));
}

}  // namespace queries::bookstats
