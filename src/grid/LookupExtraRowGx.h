#pragma once
// A special first row of a drop-down list or lookup grid, such as an entry that stands for no
// value: its cells' texts (";"-separated), colour, font, value and the key that picks it.
#include <QColor>
#include <QKeySequence>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "grid/FilterExprGx.h"
#include "grid/GridTypesGx.h"

class QWidget;

namespace grid {

class TSpecRowGx {
 public:
  // The owner's font and colour serve while none is assigned.
  explicit TSpecRowGx(QWidget* owner = nullptr) : owner_(owner) {}

  QString CellsText() const { return cellsText_; }
  void SetCellsText(const QString& text);
  // Cell n of CellsText, empty when out of range.
  QString TextOfCell(int n) const { return n >= 0 && n < cells_.size() ? cells_[n] : QString(); }
  int CellCount() const { return static_cast<int>(cells_.size()); }

  QColor Color() const;
  void SetColor(const QColor& colour);
  CellFont Font() const;
  void SetFont(const CellFont& font);
  QKeySequence ShortCut() const { return shortCut_; }
  void SetShortCut(const QKeySequence& key);
  bool ShowIfNotInKeyList() const { return showIfNotInKeyList_; }
  void SetShowIfNotInKeyList(bool value);
  QVariant Value() const { return value_; }
  void SetValue(const QVariant& value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);

  void Assign(const TSpecRowGx& source);
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  // Raised after each change outside an update, and at the end of each update.
  std::function<void(TSpecRowGx* Sender)> OnChange;

 private:
  void Changed();

  QWidget* owner_;
  QString cellsText_;
  QStringList cells_;
  std::optional<QColor> color_;
  std::optional<CellFont> font_;
  QKeySequence shortCut_{Qt::ALT | Qt::Key_Delete};
  bool showIfNotInKeyList_ = true;
  QVariant value_ = NullVariant();
  bool visible_ = false;
  int updateCount_ = 0;
};

// A column's cell in the special row: its own text, colour and font once assigned, else cell n
// of the row (n = the column's index), the row's colour and font.
class TGridColumnSpecialCellGx {
 public:
  // `row` gives the special row while it exists (none: the cell's own values or empty ones).
  TGridColumnSpecialCellGx(std::function<const TSpecRowGx*()> row, std::function<int()> index)
      : row_(std::move(row)), index_(std::move(index)) {}

  QString Text() const;
  void SetText(const QString& text);
  bool TextAssigned() const { return text_.has_value(); }
  QColor Color() const;
  void SetColor(const QColor& colour);
  bool ColorAssigned() const { return color_.has_value(); }
  CellFont Font() const;
  void SetFont(const CellFont& font);
  bool FontAssigned() const { return font_.has_value(); }
  // Copies the text and the colour, and the font when the source's was assigned.
  void Assign(const TGridColumnSpecialCellGx& source);
  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  std::function<const TSpecRowGx*()> row_;
  std::function<int()> index_;
  std::optional<QString> text_;
  std::optional<QColor> color_;
  std::optional<CellFont> font_;
};

// The cells of a special row's text: quoted cells keep ';' and double their quotes; control
// characters around cells are skipped.
QStringList SplitSpecialRowCells(const QString& text);

}  // namespace grid
