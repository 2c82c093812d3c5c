/*
 * Builds the common parts of a list picker in the order they dock: the form with its top panel,
 * the glyph buttons on that panel, and a grid that takes the remaining space. The caller keeps the
 * returned pointers to add buttons, columns and data.
 */
#include "shell/PickerFrame.h"

#include "grid/DBGridGx.h"

namespace shell {

using namespace platform::ui;

TPanel* MakePickerFrame(TForm* form, const QString& name, const QString& caption, TPosition position) {
  form->SetName(name);
  form->SetCaption(caption);
  form->SetPosition(position);
  form->SetClientWidth(760);
  form->SetClientHeight(360);
  auto* panel = new TPanel(form);
  panel->SetName(QStringLiteral("Panel1"));
  panel->SetAlign(alTop);
  panel->SetHeight(34);
  return panel;
}

TSpeedButton* MakeGlyphButton(TPanel* panel, const char* name, const QString& text, QStyle::StandardPixmap icon,
                              int left) {
  auto* b = new TSpeedButton(panel, text);
  b->SetName(QString::fromLatin1(name));
  b->SetFlat(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->SetGlyph(panel->style()->standardIcon(icon));
  // Buttons are 76 wide whatever their text, so the caller's `left` values must be at least 76
  // apart.
  b->SetBounds(left, 3, 76, 28);
  return b;
}

grid::TDBGridGx* MakePickerGrid(TForm* form) {
  auto* g = new grid::TDBGridGx(form);
  g->SetName(QStringLiteral("DBGridGx1"));
  g->SetAlign(alClient);
  g->SetReadOnly(true);
  // Adds row selection to the grid's existing options instead of replacing them.
  g->SetOptions(g->Options() | grid::dgRowSelect);
  g->SetUseMultiTitle(true);
  g->SetFooterRowCount(1);
  g->SumList()->SetActive(true);  // the count and sum footers follow the rows
  return g;
}

void MarkColumn(grid::TColumnGx* column, const QColor& colour) {
  // Works on a copy, so the column changes only when the font is set back.
  grid::CellFont font = column->Font();
  font.font.setBold(true);
  font.color = colour;
  column->SetFont(font);
}

}  // namespace shell
