#pragma once
// The grid's default in-place text editor: a line edit over the current cell that filters
// characters by the cell's editor kind and hands Enter, Escape, Tab, arrows and focus loss
// back to the grid.
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QValidator>
#include <functional>

class QMenu;

#include "platform/ui/Keys.h"
#include "stringgrid/BaseGrid.h"

namespace stringgrid {

class TProStringGrid;

// Masks a password edit's text with a character of the program's choosing.
class TPasswordCharStyle : public QProxyStyle {
 public:
  explicit TPasswordCharStyle(std::function<QChar()> passwordChar) : passwordChar(std::move(passwordChar)) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override;
  // Gives `w` a style of its own that masks with `passwordChar` (asked when the echo mode is set).
  static void Apply(QWidget* w, std::function<QChar()> passwordChar);

 private:
  std::function<QChar()> passwordChar;
};

// Accepts the text a default-editor kind allows; a refused change (typed or pasted) is dropped.
class CellTextValidator : public QValidator {
 public:
  explicit CellTextValidator(QObject* parent) : QValidator(parent) {}
  TEditorType kind = edNormal;
  QString validChars;  // edValidChars
  State validate(QString& input, int& pos) const override;

 private:
  mutable QString accepted_;  // the case kinds: the text as it stood before the change judged
};

class TProInplaceEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TProInplaceEdit(TProStringGrid* grid);
  // `masked`: the cell is shown masked, so its editor is too, whatever the kind.
  void SetKind(TEditorType kind, int maxLength, bool masked);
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
  // Right-aligned text: the grid sets it from the cell's alignment before each fill.
  bool VAlign() const { return vAlign_; }
  void SetVAlign(bool right);
  // Shown by a right click instead of the edit's own menu.
  QPointer<QMenu> PopupMenu;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool ClipboardKey(QKeyEvent* event);
  void Paste(QClipboard::Mode mode);
  TProStringGrid* grid_;
  CellTextValidator* validator_;
  bool autoComplete_ = true;
  bool vAlign_ = false;
};

}  // namespace stringgrid
