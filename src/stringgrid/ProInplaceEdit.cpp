/*
 * Runs the line edit that lies over a grid cell. SetKind prepares it for a cell, after which the
 * validator passes or refuses each change of the text, and a few keys and the loss of focus go to
 * the grid, which decides what happens to the edit.
 */
#include "stringgrid/ProInplaceEdit.h"

#include <QKeyEvent>

#include "platform/text/FormatSettings.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"

namespace stringgrid {

// Judges the characters and not the finished number, so a half-typed "-" or "1e" passes. The case
// kinds refuse nothing and rewrite the input instead.
QValidator::State CellTextValidator::validate(QString& input, int&) const {
  const QChar decimal = platform::text::Formats().DecimalSeparator;
  switch (kind) {
    case edNumeric:
      for (qsizetype i = 0; i < input.size(); ++i) {
        if (!(IsDigitChar(input[i]) || (i == 0 && (input[i] == '-' || input[i] == '+')))) return Invalid;
      }
      return Acceptable;
    case edPositiveNumeric:
      for (QChar c : input) {
        if (!IsDigitChar(c)) return Invalid;
      }
      return Acceptable;
    case edFloat: {
      int decimals = 0;
      for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c == decimal) {
          if (++decimals > 1) return Invalid;
        } else if (!(IsDigitChar(c) || ((c == '-' || c == '+') && i == 0) || c == 'e' || c == 'E')) {
          return Invalid;
        }
      }
      return Acceptable;
    }
    case edCapital:
    case edUpperCase: input = input.toUpper(); return Acceptable;
    case edLowerCase: input = input.toLower(); return Acceptable;
    case edMixedCase: input = NameCase(input); return Acceptable;
    case edValidChars:
      for (QChar c : input) {
        if (!validChars.contains(c)) return Invalid;
      }
      return Acceptable;
    default: return Acceptable;
  }
}

TProInplaceEdit::TProInplaceEdit(TProStringGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
  validator_ = new CellTextValidator(this);
  setValidator(validator_);
  setFrame(false);
  hide();
}

void TProInplaceEdit::SetKind(TEditorType kind, int maxLength) {
  validator_->kind = kind;
  // Copied at this moment, so a later change of the grid's ValidChars needs another SetKind.
  validator_->validChars = grid_->ValidChars;
  setEchoMode(kind == edPassword ? QLineEdit::Password : QLineEdit::Normal);
  // 32767 is QLineEdit's own default length.
  setMaxLength(maxLength > 0 ? maxLength : 32767);
}

void TProInplaceEdit::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      grid_->EditorKey(e);
      return;
    default: break;
  }
  // A key the validator refuses is dropped with a beep, as the grid's editors do.
  const QString before = text();
  QLineEdit::keyPressEvent(e);
  // A printable key that left the text unchanged was refused. Control characters such as Backspace
  // fail isPrint and raise no beep.
  if (!e->text().isEmpty() && e->text()[0].isPrint() && text() == before && !hasSelectedText()) {
    grid_->EditorRefusedKey();
  }
  // Handled here either way: an ignored key would travel up to the grid and back.
  e->accept();
}

void TProInplaceEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // A popup, such as the context menu, takes the focus only for a while, so the edit goes on.
  if (e->reason() != Qt::PopupFocusReason) grid_->EditorFocusLost();
}

}  // namespace stringgrid
