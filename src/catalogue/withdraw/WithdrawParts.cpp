#include "catalogue/withdraw/WithdrawParts.h"

#include "platform/clock/Clock.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "shell/Login.h"

namespace catalogue::withdraw {

using namespace platform::ui;

void Warn(const QString& text) { MessageBox(text, QStringLiteral("提示"), MB_ICONEXCLAMATION); }

void Inform(const QString& text) { MessageBox(text, QStringLiteral("提示"), MB_ICONINFORMATION); }

bool AskYesNo(const QString& text, unsigned icon) {
  return MessageBox(text, QStringLiteral("提示"), MB_YESNO | icon) == idYes;
}

void OpenSql(platform::db::Query& q, const QString& sql, const QVariantList& params) {
  q.Close();
  q.SetSQL(sql);
  q.SetParams(params);
  q.Open();
}

void CopyByName(const platform::db::DataSet& from, platform::db::DataSet& to, const QStringList& skip) {
  for (const platform::db::Field* source : from.Fields()) {
    if (skip.contains(source->FieldName(), Qt::CaseInsensitive)) continue;
    platform::db::Field* target = to.FindField(source->FieldName());
    if (!target) continue;
    target->SetValue(source->Value());
  }
}

grid::TColumnGx* AddColumn(grid::TDBGridGx* grid, const QString& field, const QString& title, int width,
                           grid::TFooterValueType footer, const QString& format) {
  grid::TColumnGx* column = grid->Columns()->Add();
  column->SetFieldName(field);
  column->Title()->SetCaption(title.isEmpty() ? field : title);
  column->SetWidth(width);
  if (!format.isEmpty()) column->SetDisplayFormat(format);
  if (footer != grid::fvtNon) {
    column->Footer()->SetValueType(footer);
    if (footer == grid::fvtStaticText) column->Footer()->SetValue(QStringLiteral("合计"));
    if (!format.isEmpty()) column->Footer()->SetDisplayFormat(format);
  }
  return column;
}

grid::TDBGridGx* MakeListGrid(QWidget* parent, platform::db::DataSource* source) {
  auto* g = new grid::TDBGridGx(parent);
  g->SetName(QStringLiteral("DBGridGx1"));
  g->SetAlign(alClient);
  g->SetUseMultiTitle(true);
  g->SetFooterRowCount(1);
  g->SumList()->SetActive(true);
  g->SetFooterColor(QColor(0xFF, 0xFF, 0x80));
  g->SetDataSource(source);
  return g;
}

void PlaceBelow(TForm* form, QWidget* anchor) {
  const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
  form->SetBounds(at.x(), at.y(), form->Width(), form->Height());
}

QString TodayText() { return platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd")); }

QString OperatorName() { return shell::frmlogin ? shell::frmlogin->OperatorName : QString(); }

bool OneToOneMode() { return shell::OneToOneMode() == 1; }

}  // namespace catalogue::withdraw
