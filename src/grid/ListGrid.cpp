/*
 * Sets up the grid shared by list windows: MakeListGrid creates and configures it, and
 * AddListColumn is then called on it for each column wanted.
 */
#include "grid/ListGrid.h"

namespace grid {

TDBGridGx* MakeListGrid(QWidget* parent, platform::db::DataSource* source, bool readOnly) {
  auto* g = new TDBGridGx(parent);
  g->SetName(QStringLiteral("DBGridGx1"));
  g->SetAlign(platform::ui::alClient);
  g->SetUseMultiTitle(true);
  g->SetFooterRowCount(1);
  g->SumList()->SetActive(true);
  g->SetFooterColor(QColor(0xFF, 0xFF, 0x80));
  if (source) g->SetDataSource(source);
  if (readOnly) {
    g->SetReadOnly(true);
    // Adds dgRowSelect and dgAlwaysShowSelection and takes out dgEditing; the grid's other options
    // stay as they were.
    g->SetOptions((g->Options() | dgRowSelect | dgAlwaysShowSelection) & ~dgEditing);
  }
  return g;
}

TColumnGx* AddListColumn(TDBGridGx* grid, const QString& field, const QString& title, int width,
                         TFooterValueType footer, const QString& format) {
  TColumnGx* column = grid->Columns()->Add();
  column->SetFieldName(field);
  column->Title()->SetCaption(title.isEmpty() ? field : title);
  column->SetWidth(width);
  if (!format.isEmpty()) column->SetDisplayFormat(format);
  // With fvtNon the footer is left alone, so a format reaches just the cells.
  if (footer != fvtNon) {
    column->Footer()->SetValueType(footer);
    if (footer == fvtStaticText) column->Footer()->SetValue(QStringLiteral("合计"));
    if (!format.isEmpty()) column->Footer()->SetDisplayFormat(format);
  }
  return column;
}

}  // namespace grid
