#include "grid/InplaceEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

#include "grid/CustomGrid.h"
#include "grid/GridTypesGx.h"
#include "platform/ui/Composition.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

namespace grid {

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
  setFrame(false);
  hide();
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { TextEdited(text); });
}

void TInplaceEdit::TextEdited(const QString& text) {
  const int caret = cursorPosition();
  if (isReadOnly() || !grid_->CanEditModify()) {
    setText(grid_->GetEditText(grid_->Col(), grid_->Row()));
    return;
  }
  // Starting the edit re-reads the record, which may have put the cell's old text back.
  if (this->text() != text) {
    setText(text);
    setCursorPosition(caret);
  }
  grid_->SetEditText(grid_->Col(), grid_->Row(), text);
}

bool TInplaceEdit::AcceptsCharacter(QChar c) const { return grid_->CanEditAcceptKey(c); }

void TInplaceEdit::ComposeOver() { platform::ui::ComposeOver(this); }

void TInplaceEdit::UpdateContents() {
  const int limit = grid_->GetEditLimit();
  SetEditMask(grid_->GetEditMask(grid_->Col(), grid_->Row()));
  setMaxLength(limit > 0 ? limit : 32767);
  SetText(grid_->GetEditText(grid_->Col(), grid_->Row()));
}

int TInplaceEdit::MaxLength() const { return maxLength(); }

void TInplaceEdit::Move(const QRect& rect) { setGeometry(rect); }

void TInplaceEdit::SetText(const QString& text) {
  setText(text);
  selectAll();
}

void TInplaceEdit::SetEditMask(const QString& mask) {
  const QString qt = QtInputMask(mask);
  if (qt != inputMask()) setInputMask(qt);
}

bool TInplaceEdit::ForGrid(const QKeyEvent* event) const {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_F2:
      return true;
    case Qt::Key_Insert:
      // Shift+Insert pastes and Ctrl+Insert copies in the editor, as Ctrl+V and Ctrl+C do.
      return !event->matches(QKeySequence::Paste) && !event->matches(QKeySequence::Copy);
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
    case Qt::Key_A:
    case Qt::Key_F:
    case Qt::Key_Apostrophe:
      return ctrl;
    case Qt::Key_Left:
      // At the start of the text the caret leaves the cell.
      return !hasSelectedText() && cursorPosition() == 0 && !(event->modifiers() & Qt::ShiftModifier);
    case Qt::Key_Right:
      return !hasSelectedText() && cursorPosition() == text().size() && !(event->modifiers() & Qt::ShiftModifier);
    default:
      return false;
  }
}

void TInplaceEdit::PassToGrid(QKeyEvent* event) { grid_->EditorKeyDown(event); }

void TInplaceEdit::keyPressEvent(QKeyEvent* event) {
  if (ForGrid(event)) {
    PassToGrid(event);
    return;
  }
  const QString typed = event->text();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool printable = TypesPrintable(typed) && !ctrl;
  const bool changes = printable || event->key() == Qt::Key_Backspace ||
                       event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste) ||
                       event->matches(QKeySequence::Cut);
  if (changes) {
    // A key the field cannot hold beeps but stays in sight: the cell shows what was typed and
    // the field refuses it with its word, rather than storing the number the other keys make.
    if (printable && !grid_->CanEditAcceptKey(typed.at(0))) platform::ui::Beep();
    if (isReadOnly() || !grid_->CanEditModify()) {
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

bool TInplaceEdit::event(QEvent* event) {
  // Tab walks the grid's cells instead of the form's controls.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void TInplaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  QWidget* now = QApplication::focusWidget();
  const bool inside = now && (now == grid_ || grid_->isAncestorOf(now));
  if (!inside && event->reason() != Qt::PopupFocusReason) grid_->EditorExit();
}

QString QtInputMask(const QString& mask) {
  if (mask.isEmpty()) return {};
  const QStringList parts = mask.split(QLatin1Char(';'));
  QString out;
  for (const QChar c : parts.value(0)) {
    if (c == u'0') out += u'9';
    else if (c == u'9') out += u'0';
    else if (c == u'!' || c == u'_') continue;  // leading-blank marker and our own blanks
    else out += c;
  }
  const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral("_");
  return out + u';' + blank;
}

}  // namespace grid
