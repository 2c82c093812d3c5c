/*
 * Builds grids and menus and carries out bulk changes on a table's rows. MarkedRows gathers IDs
 * from posted ticks and from marking the whole table; its Delete adds the ticks found in the list
 * and checks each ID against the table again. The ISBN and pinyin conversions ask the user, then
 * pass a select and a row function to RunRowsBatch, which puts all the rows under one transaction.
 */
#include "catalogue/ListParts.h"
#include "shell/LibraryRules.h"
#include "shell/ItemWithdrawal.h"

#include <optional>

#include "catalogue/Transaction.h"
#include "platform/clock/Clock.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "shell/ProgressRun.h"
#include "shell/helpers/Isbn.h"
#include "shell/helpers/Pinyin.h"

namespace catalogue {

using namespace platform::ui;

void AddColumns(grid::TDBGridGx* grid, std::initializer_list<GridColumn> columns) {
  for (const GridColumn& c : columns) {
    grid::TColumnGx* column = grid->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(c.field));
    column->Title()->SetCaption(QString::fromUtf8(*c.title ? c.title : c.field));
    column->SetWidth(c.width);
    if (c.footer != grid::fvtNon) {
      column->Footer()->SetValueType(c.footer);
      // An empty text leaves the footer to its value type, as for counts and sums.
      if (*c.footerText) column->Footer()->SetValue(QString::fromUtf8(c.footerText));
    }
  }
}

grid::TDBGridGx* MakeGrid(QWidget* parent, const char* name, platform::db::DataSource* source) {
  auto* g = new grid::TDBGridGx(parent);
  g->SetName(QString::fromLatin1(name));
  g->SetUseMultiTitle(true);
  g->SetFooterRowCount(1);
  g->SumList()->SetActive(true);
  g->SetFixedColor(kPanelColor);
  g->SetDataSource(source);
  return g;
}

TMenuItem* AddItem(TPopupMenu* menu, const char* name, const QString& caption, std::function<void()> click) {
  auto* item = new TMenuItem(menu, caption);
  item->SetName(QString::fromLatin1(name));
  item->OnClick = [click](TObject*) { click(); };
  menu->Items()->Add(item);
  return item;
}

void ShowMenuBelow(TSpeedButton* button, TPopupMenu* menu) {
  const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
  menu->Popup(at.x(), at.y());
}

void PopupBelow(TSpeedButton* button, TPopupMenu* menu) {
  button->OnClick = [button, menu](TObject*) { ShowMenuBelow(button, menu); };
}

// Each mode looks only at its own columns. In count mode a total of 3 with 2 left gives true; in
// per-copy mode any status other than 在馆 does, not just 借出.
bool CopiesOut(const platform::db::Query& item, const QString& totalColumn, bool oneToOne) {
  const platform::db::Field* status = item.FindField(QStringLiteral("在馆状态"));
  const platform::db::Field* left = item.FindField(QStringLiteral("馆内剩余"));
  const platform::db::Field* total = item.FindField(totalColumn);
  return oneToOne ? (status && status->AsString() != QStringLiteral("在馆"))
                  : (left && total && left->AsInteger() != total->AsInteger());
}

QString IntegerText(platform::db::Query& q, const QString& column) {
  if (q.IsEmpty()) return {};
  bool ok = false;
  // Parsing the text tells an unreadable value from a real 0: "12" gives "12", while "12.5" gives
  // an empty string.
  const qint64 v = q.FieldByName(column)->AsString().toLongLong(&ok);
  return ok ? QString::number(v) : QString();
}

// The handler holds a pointer to this object, which must therefore stay in place as long as the
// list can post.
void MarkedRows::Watch(platform::db::DataSet& list) {
  list.AfterPost.Add(
      [this](platform::db::DataSet& ds) {
        const platform::db::Field* id = ds.FindField(QStringLiteral("ID"));
        const platform::db::Field* mark = ds.FindField(QStringLiteral("选中"));
        // A list without these columns changes nothing. An untick or a null mark drops the ID, so
        // the set follows the last state posted.
        if (!id || !mark || id->IsNull()) return;
        if (!mark->IsNull() && mark->AsBoolean()) ids_.insert(id->AsLargeInt());
        else ids_.erase(id->AsLargeInt());
      },
      platform::db::DataSetEvent::Order::AfterAssigned);
}

// Only remembers the IDs. The caller must also set 选中 in the table, because Delete passes over
// rows not marked there.
void MarkedRows::AddAll(platform::db::Connection& db, const QString& table) {
  platform::db::Query rows(&db);
  OpenSql(rows, "select [ID] from [" + table + "]");
  for (rows.First(); !rows.Eof(); rows.Next()) ids_.insert(rows.Fields().front()->AsLargeInt());
}

namespace {

// No match sends Delete down its plain SQL path, without archiving or loans.
std::optional<shell::ItemKind> ItemKindOfTable(const QString& table) {
  for (shell::ItemKind kind : {shell::ItemKind::Book, shell::ItemKind::Periodical, shell::ItemKind::AudioVisual})
    if (shell::TablesOf(kind).items == table) return kind;
  return std::nullopt;
}

}  // namespace

int64_t MarkedRows::Delete(platform::db::Connection& db, const QString& table, platform::db::DataSet& list,
                           const shell::LoansSeen& seen, std::vector<shell::ClosedLoan>* closed) {
  // Works on a copy, so a transaction that fails leaves the remembered IDs for another try.
  std::set<qint64> ids = ids_;
  const platform::db::Field* id = list.FindField(QStringLiteral("ID"));
  const platform::db::Field* mark = list.FindField(QStringLiteral("选中"));
  // Rows that were already marked when the list was read have posted nothing here, so their ticks
  // are collected from the list itself. The controls are off meanwhile, or the grid would follow
  // every step.
  if (id && mark && list.Active()) {
    list.DisableControls();
    for (list.First(); !list.Eof(); list.Next())
      if (!id->IsNull() && !mark->IsNull() && mark->AsBoolean()) ids.insert(id->AsLargeInt());
    list.EnableControls();
  }
  const std::optional<shell::ItemKind> kind = ItemKindOfTable(table);
  int64_t deleted = 0;
  const bool saved = SavedInTransaction(db, [&] {
    for (qint64 row : ids) {
      if (!kind) {
        // The mark is tested in the deleting statement itself, so a row unmarked since stays and
        // adds nothing to the count.
        deleted += db.Execute("delete from [" + table + "] where [ID]=? and [选中]=" + db.BoolLiteral(true), {row});
        continue;
      }
      platform::db::Query marked(&db);
      OpenSql(marked, "select count(*) from [" + table + "] where [ID]=? and [选中]=" + db.BoolLiteral(true), {row});
      // A remembered row may have been unmarked or removed since; it is skipped before any loan is
      // touched.
      if (marked.Fields().front()->AsInteger() == 0) continue;
      // A deleted item is archived as the list's single delete does, its loans closed.
      std::vector<shell::ClosedLoan> ended = shell::WithdrawItem(db, *kind, row, {kDeletedReason}, seen);
      if (closed) closed->insert(closed->end(), ended.begin(), ended.end());
      ++deleted;
    }
  });
  if (!saved) return 0;
  ids_.clear();
  return deleted;
}

void RunRowsBatch(platform::db::Query& rows, const QString& sql,
                  const std::function<void(platform::db::Query&)>& eachRow) {
  // Opened before the progress window is made, because the record count sizes it.
  platform::db::OpenSql(rows, sql);
  shell::ProgressRun progress(rows.RecordCount());
  // All rows or none: a failure half-way leaves no partly converted table.
  RunInTransaction(*rows.GetConnection(),
                   [&] { progress.EachRow(rows, QStringLiteral("系统正在执行操作... "), [&] { eachRow(rows); }); });
  rows.Close();
}

void ConvertIsbnsTo13(platform::db::Query& rows, const QString& table) {
  if (!AskYesNo(QStringLiteral("是否确定执行【批量修改ISBN为13位】？"), MB_ICONINFORMATION)) return;
  RunRowsBatch(rows, "select ID,标准ISBN from [" + table + "] order by ID", [](platform::db::Query& q) {
    const QString isbn = q.FieldByName("标准ISBN")->AsString();
    // A number without a hyphen is left alone, whatever its length: 7-302-12345-6 is converted,
    // 7302123456 is not.
    if (isbn.isEmpty() || !isbn.contains(u'-')) return;
    q.Edit();
    q.FieldByName("标准ISBN")->SetAsString(shell::helpers::IsbnTo13(isbn));
    q.Post();
  });
}

void FillPinyin(platform::db::Query& rows, const QString& command, const QString& table,
                const QString& numberColumn, const QString& titleColumn) {
  if (!AskYesNo("是否确定执行" + command + "？", MB_ICONINFORMATION)) return;
  // The names are put into the statement as they are, so they must be real columns; numberColumn
  // serves only the order of the rows.
  const QString sql = "select " + numberColumn + "," + titleColumn + ",拼音,ID from [" + table + "] order by [" +
                      numberColumn + "]";
  RunRowsBatch(rows, sql, [titleColumn](platform::db::Query& q) {
    const QString title = q.FieldByName(titleColumn)->AsString();
    // An empty title keeps the 拼音 it had, while one made only of blanks passes this test and is
    // trimmed to nothing.
    if (title.isEmpty()) return;
    q.Edit();
    q.FieldByName("拼音")->SetAsString(shell::helpers::PinyinInitials(title.trimmed()));
    q.Post();
  });
}

}  // namespace catalogue
