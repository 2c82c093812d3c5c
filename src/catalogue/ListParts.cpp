#include "catalogue/ListParts.h"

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

void PopupBelow(TSpeedButton* button, TPopupMenu* menu) {
  button->OnClick = [button, menu](TObject*) {
    const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    menu->Popup(at.x(), at.y());
  };
}

void OpenSql(platform::db::Query& q, const QString& sql) {
  q.Close();
  q.SetSQL(sql);
  q.Open();
}

QString IntegerText(platform::db::Query& q, const QString& column) {
  if (q.IsEmpty()) return {};
  bool ok = false;
  const qint64 v = q.FieldByName(column)->AsString().toLongLong(&ok);
  return ok ? QString::number(v) : QString();
}

}  // namespace catalogue
