/*
 * Prepares a list window around ADOQuery1, which takes the caller's connection before the body
 * runs; derived windows then fill it by calling Run, which replaces the statement and its values
 * together.
 */
#include "catalogue/QueryListForm.h"

namespace catalogue {

QueryListForm::QueryListForm(platform::db::Connection* connection, const char* name, const QString& caption,
                             int width, int height)
    : ADOQuery1(connection) {
  if (*name) SetName(QString::fromUtf8(name));
  SetCaption(caption);
  SetClientWidth(width);
  SetClientHeight(height);
  SetWindowState(platform::ui::wsMaximized);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
}

void QueryListForm::Run(const QString& sql, const QVariantList& params) { platform::db::OpenSql(ADOQuery1, sql, params); }

}  // namespace catalogue
