#pragma once
// What the find, overdue and today windows share: grid columns, opening a list with the error
// shown, today's date text, the IC-card read and the loss processing of a lent book.
#include <QString>
#include <QVariantList>
#include <initializer_list>

#include "shell/Session.h"
#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

namespace queries::finds {

struct GridColumn {
  const char* field;  // empty for the record-number column
  const char* title;  // empty: the field name
  int width;
  grid::TFooterValueType footer = grid::fvtNon;
  const char* footerText = "";
  bool red = false;  // red bold key columns
};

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
