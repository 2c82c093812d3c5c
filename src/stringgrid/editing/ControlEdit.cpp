/*
 * Runs a line edit in one of two modes, chosen by whether a mask state is held. With one, that
 * state owns text, cursor and selection: keys change it first, then Show copies the result into
 * the widget. Without one, the line edit handles its own keys and text.
 */
#include "stringgrid/editing/ControlEdit.h"

#include <QKeyEvent>

#include "platform/ui/Dialogs.h"
#include "stringgrid/editing/ProInplaceEdit.h"

namespace stringgrid {

TControlEdit::TControlEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  TPasswordCharStyle::Apply(this, [] { return QChar('*'); });
}

void TControlEdit::SetEditMask(const QString& mask, const QString& value) {
  if (mask.isEmpty()) {
    // Dropping the state sends later keys and Value back to the line edit's own text.
    mask_.reset();
    setText(value);
    return;
  }
  mask_.emplace(grid::EditMask(mask));
  mask_->SetText(value);
  mask_->SetCursor(0);
  Show();
}

QString TControlEdit::Value() const { return mask_ ? mask_->Text() : text(); }

// Needs a mask state. Selection and cursor come last because setText moves the cursor.
void TControlEdit::Show() {
  setText(mask_->windowText);
  setSelection(mask_->selStart, mask_->selLength);
  if (mask_->selLength == 0) setCursorPosition(mask_->selStart);
}

// QWidget's event would use Tab to move the focus before keyPressEvent saw it.
bool TControlEdit::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QLineEdit::event(e);
}

bool TControlCombo::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return TPSGComboBox::event(e);
}

void TControlEdit::keyPressEvent(QKeyEvent* e) {
  if (!mask_) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  switch (e->key()) {
    case Qt::Key_Backspace: mask_->Backspace(); break;
    case Qt::Key_Delete: mask_->Delete(); break;
    case Qt::Key_Left: mask_->Left(shift); break;
    case Qt::Key_Right: mask_->Right(shift); break;
    case Qt::Key_Home: mask_->Home(shift); break;
    case Qt::Key_End: mask_->End(shift); break;
    default: {
      const QString t = e->text();
      if (t.isEmpty() || !t[0].isPrint() || (e->modifiers() & Qt::ControlModifier)) {
        QLineEdit::keyPressEvent(e);
        return;
      }
      // The state keeps a running count: going from 2 to 3 during InputChar sounds one beep.
      const int beeps = mask_->beeps;
      mask_->InputChar(t[0]);
      if (mask_->beeps != beeps) platform::ui::Beep();
    }
  }
  Show();
}

}  // namespace stringgrid
