#pragma once
// Small building blocks the catalogue windows share: grid columns, grids, menu items and the
// query helpers.
#include <QColor>
#include <functional>
#include <initializer_list>
#include <set>

#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "shell/ItemWithdrawal.h"

namespace catalogue {

inline const QColor kPanelColor(0xC3, 0xE5, 0xFD);
// The entries a librarian must fill.
inline const QColor kPaleYellow(0xFF, 0xFF, 0xC0);
// 注销原因 of an item deleted from its list.
inline const QString kDeletedReason = QStringLiteral("书库中删除");

struct GridColumn {
  const char* field;
  const char* title;  // empty: the field name
  int width;
  grid::TFooterValueType footer;
  const char* footerText;
};

void AddColumns(grid::TDBGridGx* grid, std::initializer_list<GridColumn> columns);
grid::TDBGridGx* MakeGrid(QWidget* parent, const char* name, platform::db::DataSource* source);
platform::ui::TMenuItem* AddItem(platform::ui::TPopupMenu* menu, const char* name, const QString& caption,
                                 std::function<void()> click);
// Pops the menu up under the button (now; on each click).
void ShowMenuBelow(platform::ui::TSpeedButton* button, platform::ui::TPopupMenu* menu);
void PopupBelow(platform::ui::TSpeedButton* button, platform::ui::TPopupMenu* menu);

using platform::db::OpenSql;

// The rows one list window has marked (选中 is a shared column): those it read marked and those
// it marked itself, so its batch delete never reaches a row another workstation marked.
class MarkedRows {
 public:
  // Follows the ticks the window's list posts.
  void Watch(platform::db::DataSet& list);
  // Every row of the table, as 【选中全部记录】 marks them.
  void AddAll(platform::db::Connection& db, const QString& table);
  void Clear() { ids_.clear(); }
  // Deletes, in one transaction, the rows remembered or marked in `list` that are still marked
  // in the table; returns how many went.
  // A book, periodical or audio-visual item goes as the list's single delete takes it
  // (shell::WithdrawItem, refused whole when one has a loan not in `seen`); the loans that
  // closed are added to `closed`.
  int64_t Delete(platform::db::Connection& db, const QString& table, platform::db::DataSet& list,
                 const shell::LoansSeen& seen, std::vector<shell::ClosedLoan>* closed = nullptr);

 private:
  std::set<qint64> ids_;
};
// Whether an item row shows copies out: in per-copy mode its status is not 在馆, in count mode
// fewer copies are on the shelf than it holds (`totalColumn`). A row without those columns is not out.
bool CopiesOut(const platform::db::Query& item, const QString& totalColumn, bool oneToOne);
// The first row's integer in `column`; empty when it cannot be read as one.
QString IntegerText(platform::db::Query& q, const QString& column);
// Runs `eachRow` over the rows of `sql`, opened on `rows`, in one transaction under a progress
// window; `rows` is closed afterwards.
void RunRowsBatch(platform::db::Query& rows, const QString& sql,
                  const std::function<void(platform::db::Query&)>& eachRow);
// After the user agreed: 标准ISBN of every row of `table` that has a hyphen, in its 13-digit form.
void ConvertIsbnsTo13(platform::db::Query& rows, const QString& table);
// After the user agreed to `command`: 拼音 of every row of `table`, the initials of `titleColumn`.
void FillPinyin(platform::db::Query& rows, const QString& command, const QString& table,
                const QString& numberColumn, const QString& titleColumn);

}  // namespace catalogue
