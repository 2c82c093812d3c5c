/*
 * Holds the data of a special row and of a column's cell in it, and tells the host about changes.
 * Colour, font and a cell's own text are optional values: while unset, the getters look them up at
 * call time, from the cell to the row and, for colour and font, from the row to its owner widget.
 * Setters skip a value that is already assigned and otherwise end in Changed, which for a row
 * stays quiet between BeginUpdate and EndUpdate.
 */
#include "grid/LookupExtraRowGx.h"

#include <QWidget>

#include "grid/DataHelpersGx.h"

namespace grid {

namespace {
bool IsControl(QChar c) { return c.unicode() >= 1 && c.unicode() <= 31; }
}  // namespace

// An unquoted cell ends at ';' or at a control character. The text "a;b";c gives a;b and c, the
// text ;a gives an empty cell and a, and a ';' at the very end adds no empty cell.
QStringList SplitSpecialRowCells(const QString& text) {
  QStringList cells;
  const int n = static_cast<int>(text.size());
  int i = 0;
  while (i < n && IsControl(text[i])) ++i;
  while (i < n) {
    QString cell;
    if (text[i] == '"') {
      for (++i; i < n; ++i) {
        if (text[i] != '"') {
          cell += text[i];
        } else if (i + 1 < n && text[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < n && !IsControl(text[i]) && text[i] != ';') cell += text[i++];
    }
    cells << cell;
    while (i < n && IsControl(text[i])) ++i;
    if (i < n && text[i] == ';') {
      ++i;
      while (i < n && IsControl(text[i])) ++i;
    }
  }
  return cells;
}

void TSpecRowGx::SetCellsText(const QString& text) {
  if (text == cellsText_) return;
  cellsText_ = text;
  cells_ = SplitSpecialRowCells(text);
  Changed();
}

QColor TSpecRowGx::Color() const {
  if (color_) return *color_;
  return owner_ ? owner_->palette().color(QPalette::Base) : QColor(Qt::white);
}

void TSpecRowGx::SetColor(const QColor& colour) {
  if (color_ && *color_ == colour) return;
  color_ = colour;
  Changed();
}

CellFont TSpecRowGx::Font() const {
  if (font_) return *font_;
  CellFont f;
  if (owner_) {
    f.font = owner_->font();
    f.color = owner_->palette().color(QPalette::Text);
  }
  return f;
}

void TSpecRowGx::SetFont(const CellFont& font) {
  if (font_ && *font_ == font) return;
  font_ = font;
  Changed();
}

void TSpecRowGx::SetShortCut(const QKeySequence& key) {
  if (key == shortCut_) return;
  shortCut_ = key;
  Changed();
}

void TSpecRowGx::SetShowIfNotInKeyList(bool value) {
  if (value == showIfNotInKeyList_) return;
  showIfNotInKeyList_ = value;
  Changed();
}

void TSpecRowGx::SetValue(const QVariant& value) {
  // The type is compared as well, so a value that counts as equal but has another type is still
  // stored and reported.
  if (VariantsEqual(value, value_) && value.typeId() == value_.typeId()) return;
  value_ = value;
  Changed();
}

void TSpecRowGx::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Changed();
}

// The update bracket folds the setters' notices into one OnChange, which comes even when nothing
// differed. A colour or font not assigned in the source leaves this row's own in place.
void TSpecRowGx::Assign(const TSpecRowGx& source) {
  BeginUpdate();
  SetCellsText(source.cellsText_);
  if (source.color_) SetColor(*source.color_);
  if (source.font_) SetFont(*source.font_);
  SetShortCut(source.shortCut_);
  SetShowIfNotInKeyList(source.showIfNotInKeyList_);
  SetValue(source.value_);
  SetVisible(source.visible_);
  EndUpdate();
}

void TSpecRowGx::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TSpecRowGx::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// A column's special cell

QString TGridColumnSpecialCellGx::Text() const {
  if (text_) return *text_;
  const TSpecRowGx* row = row_();
  return row ? row->TextOfCell(index_()) : QString();
}

void TGridColumnSpecialCellGx::SetText(const QString& text) {
  if (text_ && *text_ == text) return;
  text_ = text;
  Changed();
}

QColor TGridColumnSpecialCellGx::Color() const {
  if (color_) return *color_;
  const TSpecRowGx* row = row_();
  return row ? row->Color() : QColor(Qt::white);
}

void TGridColumnSpecialCellGx::SetColor(const QColor& colour) {
  if (color_ && *color_ == colour) return;
  color_ = colour;
  Changed();
}

CellFont TGridColumnSpecialCellGx::Font() const {
  if (font_) return *font_;
  const TSpecRowGx* row = row_();
  return row ? row->Font() : CellFont{};
}

void TGridColumnSpecialCellGx::SetFont(const CellFont& font) {
  if (font_ && *font_ == font) return;
  font_ = font;
  Changed();
}

void TGridColumnSpecialCellGx::Assign(const TGridColumnSpecialCellGx& source) {
  // Takes the text and colour the source shows, including those it borrows from its row, so
  // afterwards they count as assigned here and no longer follow this cell's row.
  text_ = source.Text();
  color_ = source.Color();
  if (source.font_) font_ = source.font_;
  Changed();
}

}  // namespace grid
