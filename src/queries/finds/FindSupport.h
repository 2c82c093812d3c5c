#pragma once
// What the find, overdue and today windows share: grid columns, opening a list with the error
// shown, today's date text, the IC-card read and the loss processing of a lent book.
#include <QColor>
#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>

#include "shell/Session.h"
#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "shell/ToolRow.h"

namespace queries::finds {

struct GridColumn {
  const char* field;  // empty for the record-number column
  const char* title;  // empty: the field name
  int width;
  grid::TFooterValueType footer = grid::fvtNon;
  const char* footerText = "";
  bool red = false;  // red bold key columns
};

// The light blue of the find windows' search panels and grid titles.
QColor FindPanelColour();

// The text of a column of the current row; empty when it cannot be read.
QString ColumnText(const platform::db::DataSet& row, const char* column);

// Sets up a find window (caption, maximised) and makes its top row of tool buttons, Panel6.
class FindToolRow {
 public:
  FindToolRow(platform::ui::TForm* form, const QString& caption);
  ~FindToolRow();
  platform::ui::TPanel* Panel() const { return row_->Panel(); }
  // The next button along the row; a click runs `click`.
  platform::ui::TSpeedButton* Button(const char* name, const QString& caption, std::function<void()> click);

 private:
  std::unique_ptr<shell::ToolRow> row_;
};

// The buttons a find row begins with (设置列选, 高级查询, 显示全部) and ends with (报表打印,
// 导出数据, 退出操作), wired to the form's handlers of the same names.
template <class Form>
void AddListButtons(FindToolRow& bar, Form* f) {
  f->SpeedButton13 = bar.Button("SpeedButton13", QStringLiteral("设置列选"), [f] { f->SpeedButton13Click(); });
  f->SpeedButton19 = bar.Button("SpeedButton19", QStringLiteral("高级查询"), [f] { f->SpeedButton19Click(); });
  f->SpeedButton20 = bar.Button("SpeedButton20", QStringLiteral("显示全部"), [f] { f->SpeedButton20Click(); });
}
template <class Form>
void AddOutputButtons(FindToolRow& bar, Form* f) {
  f->SpeedButton23 = bar.Button("SpeedButton23", QStringLiteral("报表打印"), [f] { f->SpeedButton23Click(); });
  f->SpeedButton24 = bar.Button("SpeedButton24", QStringLiteral("导出数据"), [f] { f->SpeedButton24Click(); });
  f->SpeedButton25 = bar.Button("SpeedButton25", QStringLiteral("退出操作"), [f] { f->Close(); });
}

// 导出数据: the list to a workbook; a failure is shown.
void ExportFindGrid(grid::TDBGridGx* grid);

grid::TDBGridGx* MakeFindGrid(QWidget* parent, platform::db::DataSource* source);
void AddColumns(grid::TDBGridGx* grid, std::initializer_list<GridColumn> columns);

// Replaces the statement and opens it. A database error is shown and leaves the list closed
// (no result); false then.
bool OpenList(platform::db::Query& query, const QString& sql, const QVariantList& params = {});

// Today as yyyy-mm-dd, the form every date statement compares with.
using shell::TodayText;

// The reader number from the IC card; shows "初始化失败！" and returns false when it fails.
bool ReadCardNumber(QString* number);

// The loss of the lent book on the current row of a loan list (book, reader and loan columns):
// asks, fills and shows the loss-fine dialog, and after a confirmed fine removes the reader's
// loans of that book and marks the book 不可借, both in one transaction. True when done.
bool ProcessLoss(platform::db::DataSet& row, platform::db::Connection& db);

}  // namespace queries::finds
