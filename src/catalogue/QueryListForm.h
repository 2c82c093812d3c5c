#pragma once
// The base of the maximised list windows over one query: the query ADOQuery1 and its data
// source, the list grid and its printer, and reopening the list with bound values.
#include <QString>
#include <QVariantList>

#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

namespace catalogue {

class QueryListForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  grid::TDBGridGx* DBGridGx1 = nullptr;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};
  grid::TPrintDBGridGx PrintDBGridGx1;

 protected:
  // The window `name` (none when empty) captioned `caption`, `width` by `height` before it is
  // maximised, its query on `connection`.
  QueryListForm(platform::db::Connection* connection, const char* name, const QString& caption, int width,
                int height);
  // Reopens the list with `sql` and its bound values.
  void Run(const QString& sql, const QVariantList& params = {});
};

}  // namespace catalogue
