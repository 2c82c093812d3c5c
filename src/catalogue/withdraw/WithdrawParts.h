#pragma once
// Small building blocks of the withdrawal and distribution windows.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "grid/DBGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

namespace catalogue::withdraw {

// A named control at its place on a parent.
template <class T, class... Args>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height, Args&&... args) {
  T* c = new T(parent, std::forward<Args>(args)...);
  c->SetName(QString::fromUtf8(name));
  c->SetBounds(left, top, width, height);
  return c;
}

// Message boxes captioned "提示".
void Warn(const QString& text);
void Inform(const QString& text);
bool AskYesNo(const QString& text, unsigned icon);

// Reopens the query on a statement with bound values.
void OpenSql(platform::db::Query& q, const QString& sql, const QVariantList& params = {});

// Copies every column of the source's current row into the target's column of the same name,
// except the names in `skip`; columns the target lacks are left out.
void CopyByName(const platform::db::DataSet& from, platform::db::DataSet& to, const QStringList& skip);

// A list column with its footer.
grid::TColumnGx* AddColumn(grid::TDBGridGx* grid, const QString& field, const QString& title = {}, int width = 80,
                           grid::TFooterValueType footer = grid::fvtNon, const QString& format = {});
grid::TDBGridGx* MakeListGrid(QWidget* parent, platform::db::DataSource* source);

// Puts a form's top-left corner at the anchor's lower-left corner.
void PlaceBelow(platform::ui::TForm* form, QWidget* anchor);

QString TodayText();
// The login window's operator and stock mode.
QString OperatorName();
bool OneToOneMode();

}  // namespace catalogue::withdraw
