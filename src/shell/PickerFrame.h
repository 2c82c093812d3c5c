#pragma once
// The frame the list pickers share: a 760×360 window under a button panel, flat 确定/取消 glyph
// buttons, and the read-only row-select grid with count and sum footers.
#include <QColor>
#include <QString>
#include <QStyle>

#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace grid {
class TDBGridGx;
class TColumnGx;
}  // namespace grid

namespace shell {

// Names, titles, places and sizes the picker; returns its top panel, Panel1.
platform::ui::TPanel* MakePickerFrame(platform::ui::TForm* form, const QString& name, const QString& caption,
                                      platform::ui::TPosition position);
// A flat button with a standard glyph beside its text, at `left` on the panel.
platform::ui::TSpeedButton* MakeGlyphButton(platform::ui::TPanel* panel, const char* name, const QString& text,
                                            QStyle::StandardPixmap icon, int left);
// The picker's grid, DBGridGx1, filling the rest of the form; the caller adds the columns.
grid::TDBGridGx* MakePickerGrid(platform::ui::TForm* form);
// Bold, red unless told otherwise: the columns a librarian checks first.
void MarkColumn(grid::TColumnGx* column, const QColor& colour = Qt::red);

}  // namespace shell
