#pragma once
// The grid's default in-place text editor: a line edit over the current cell that filters
// characters by the cell's editor kind and hands Enter, Escape, Tab, arrows and focus loss
// back to the grid.
#include <QLineEdit>
#include <QValidator>

#include "stringgrid/BaseGrid.h"

namespace stringgrid {

class TProStringGrid;

// Accepts the text a default-editor kind allows; a refused change (typed or pasted) is dropped.
class CellTextValidator : public QValidator {
 public:
  explicit CellTextValidator(QObject* parent) : QValidator(parent) {}
  TEditorType kind = edNormal;
  QString validChars;  // edValidChars
  State validate(QString& input, int& pos) const override;
};

class TProInplaceEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TProInplaceEdit(TProStringGrid* grid);
  void SetKind(TEditorType kind, int maxLength);
  TEditorType Kind() const { return validator_->kind; }
  // Completes the typed prefix from the grid's LookupItems, selecting the completed tail.
  void AutoCompleteLookup();
  // The cell the editor was last filled for.
  int ColE = -1, RowE = -1;
  bool Loading = false;  // the grid is filling the editor: no change events
  // The longest text the editor takes; 0 or less: no limit.
  int LengthLimit() const;
  // The text kinds that take a line break from Enter.
  bool LineFeedKind() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool ClipboardKey(QKeyEvent* event);
  TProStringGrid* grid_;
  CellTextValidator* validator_;
  bool autoComplete_ = true;
};

}  // namespace stringgrid
