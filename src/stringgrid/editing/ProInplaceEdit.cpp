#include "stringgrid/editing/ProInplaceEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "platform/text/FormatSettings.h"
#include "platform/ui/Keys.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"

namespace stringgrid {

int TPasswordCharStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* data) const {
  if (hint == SH_LineEdit_PasswordCharacter) return passwordChar().unicode();
  return QProxyStyle::styleHint(hint, option, widget, data);
}

void TPasswordCharStyle::Apply(QWidget* w, std::function<QChar()> passwordChar) {
  auto* style = new TPasswordCharStyle(std::move(passwordChar));
  style->setParent(w);
  w->setStyle(style);
}

namespace {

// A number as it is being typed: a sign alone, or a float's mantissa waiting for its exponent's
// digits, is on its way (Intermediate); a number is Acceptable; anything else is refused.
QValidator::State NumberShape(const QString& input, bool fractions, QChar decimal) {
  qsizetype i = 0;
  const qsizetype n = input.size();
  if (n == 0) return QValidator::Acceptable;
  if (input[i] == '-' || input[i] == '+') ++i;
  int digits = 0;
  while (i < n && IsDigitChar(input[i])) ++i, ++digits;
  if (fractions && i < n && input[i] == decimal) {
    ++i;
    while (i < n && IsDigitChar(input[i])) ++i, ++digits;
  }
  if (i == n) return digits > 0 ? QValidator::Acceptable : QValidator::Intermediate;
  // The exponent follows a digit, once.
  if (!fractions || digits == 0 || (input[i] != 'e' && input[i] != 'E')) return QValidator::Invalid;
  ++i;
  if (i < n && (input[i] == '-' || input[i] == '+')) ++i;
  int expDigits = 0;
  while (i < n && IsDigitChar(input[i])) ++i, ++expDigits;
  if (i != n) return QValidator::Invalid;
  return expDigits > 0 ? QValidator::Acceptable : QValidator::Intermediate;
}

}  // namespace

QValidator::State CellTextValidator::validate(QString& input, int&) const {
  const QChar decimal = platform::text::Formats().DecimalSeparator;
  const auto* edit = qobject_cast<const TProInplaceEdit*>(parent());
  const bool loading = edit && edit->Loading;
  switch (kind) {
    case edNumeric: return NumberShape(input, false, decimal);
    case edPositiveNumeric:
      for (QChar c : input) {
        if (!IsDigitChar(c)) return Invalid;
      }
      return Acceptable;
    case edFloat: return NumberShape(input, true, decimal);
    case edCapital:
    case edUpperCase:
    case edLowerCase:
    case edMixedCase: {
      // Only what is typed (or pasted) takes the kind's case: the text the cell opened with, and
      // what was typed before, stay as they are.
      if (!loading) {
        const auto [at, len] = ChangedSpan(accepted_, input);
        QString typed = input.mid(at, len);
        if (kind == edLowerCase) typed = typed.toLower();
        else if (kind == edMixedCase) typed = NameCase(input.left(at + len)).mid(at);
        else typed = typed.toUpper();
        input.replace(at, len, typed);
      }
      accepted_ = input;
      return Acceptable;
    }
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
  TPasswordCharStyle::Apply(this, [grid] { return grid->PasswordChar; });
  hide();
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!Loading && grid_->OnEditChange) grid_->OnEditChange(grid_, ColE, RowE, t);
    grid_->FormulaEditHook(t.startsWith('='));
  });
}

bool TProInplaceEdit::ClipboardKey(QKeyEvent* e) {
  bool allow = true;
  if (e == QKeySequence::Copy || e == QKeySequence::Cut) {
    const bool cut = e == QKeySequence::Cut;
    if (cut && grid_->OnClipboardCut) grid_->OnClipboardCut(grid_, allow);
    if (!cut && grid_->OnClipboardCopy) grid_->OnClipboardCopy(grid_, allow);
    if (allow) cut ? this->cut() : copy();
    return true;
  }
  if (e != QKeySequence::Paste) return false;
  Paste(QClipboard::Clipboard);
  return true;
}

// Every road's paste (the keys, the menu's entry, a middle click with X's selection) asks the
// grid and is judged whole: a value that does not fit the limit changes nothing, on every road.
void TProInplaceEdit::Paste(QClipboard::Mode mode) {
  const QString clip = QApplication::clipboard()->text(mode);
  if (clip.isNull() || isReadOnly()) return;
  bool allow = true;
  if (grid_->OnClipboardPaste) grid_->OnClipboardPaste(grid_, allow);
  QString value = clip;
  if (allow && grid_->OnClipboardBeforePasteCell) grid_->OnClipboardBeforePasteCell(grid_, ColE, RowE, value, allow);
  if (!allow) return;
  if (value.endsWith(QLatin1String("\r\n"))) value.chop(2);
  const int limit = maxLength();
  if (limit < value.size()) return;
  QString t = text();
  int from = hasSelectedText() ? selectionStart() : cursorPosition();
  const int len = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
  t.replace(from, len, value);
  if (t.size() > limit) return;
  // The pasted text is judged whole: a number kind takes it only as a number.
  switch (Kind()) {
    case edNumeric:
    case edPositiveNumeric:
      if (NumberTextKind(t) != 0) return;
      break;
    case edFloat:
      if (NumberTextKind(t) > 1) return;
      break;
    default: break;  // the case kinds' validator gives the pasted characters their case
  }
  setText(t);
  if (len > 0) setSelection(from, static_cast<int>(value.size()));
  else setCursorPosition(from + static_cast<int>(value.size()));
}

void TProInplaceEdit::AutoCompleteLookup() {
  if (!autoComplete_ || hasSelectedText() || !grid_->Lookup || grid_->LookupItems.isEmpty()) return;
  const int caret = cursorPosition();
  const QString prefix = text().left(caret);
  if (prefix.isEmpty()) return;
  const Qt::CaseSensitivity cs = grid_->LookupCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (const QString& item : grid_->LookupItems) {
    if (!item.startsWith(prefix, cs)) continue;
    const QString completed = text().left(prefix.size()) + item.mid(prefix.size(), 255);
    if (completed == text()) return;
    setText(completed);
    setSelection(static_cast<int>(completed.size()), -static_cast<int>(completed.size() - prefix.size()));
    return;
  }
}

bool TProInplaceEdit::LineFeedKind() const {
  const TEditorType k = Kind();
  return k == edNormal || k == edCapital || k == edMixedCase || k == edLowerCase || k == edUpperCase;
}

void TProInplaceEdit::SetKind(TEditorType kind, int maxLength, bool masked) {
  validator_->kind = kind;
  validator_->validChars = grid_->ValidChars;
  // The style is asked for the mask character when the echo mode is set. A password box takes
  // no composition: its letters arrive as keys.
  setEchoMode(QLineEdit::Normal);
  if (kind == edPassword || masked) setEchoMode(QLineEdit::Password);
  setMaxLength(maxLength > 0 ? maxLength : 32767);
}

void TProInplaceEdit::keyPressEvent(QKeyEvent* e) {
  autoComplete_ = e->key() != Qt::Key_Backspace && e->key() != Qt::Key_Delete;
  if (ClipboardKey(e)) {
    e->accept();
    return;
  }
  // The keypad's point types the locale's decimal separator when asked.
  if (grid_->ExcelStyleDecimalSeparator && (e->modifiers() & Qt::KeypadModifier) &&
      (e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma)) {
    const QChar decimal = platform::text::Formats().DecimalSeparator;
    QKeyEvent typed(QEvent::KeyPress, e->key(), e->modifiers(), QString(decimal));
    QLineEdit::keyPressEvent(&typed);
    e->accept();
    return;
  }
  grid_->EditorKeyMessage(e);
  grid_->EditorKeyDown(e->key(), e->modifiers());
  const bool ctrl = e->modifiers() & Qt::ControlModifier, shift = e->modifiers() & Qt::ShiftModifier;
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Ctrl+Enter is dropped unless allowed; with line feeds Enter breaks the line instead, but not
  // in a masked box: it is one line, and a break there would be typed unseen.
  if (enter && ctrl && !grid_->Navigation.AllowCtrlEnter) {
    e->accept();
    return;
  }
  if (enter && grid_->Navigation.LineFeedOnEnter && echoMode() != QLineEdit::Password && (ctrl || LineFeedKind())) {
    insert(QStringLiteral("\n"));
    e->accept();
    return;
  }
  if (grid_->Navigation.CursorWalkEditor && !ctrl && !shift && !hasSelectedText() &&
      ((e->key() == Qt::Key_Left && cursorPosition() == 0) ||
       (e->key() == Qt::Key_Right && cursorPosition() == text().size()))) {
    grid_->CursorWalk(e->key() == Qt::Key_Right);
    e->accept();
    return;
  }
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
  if (grid::TypesPrintable(e->text()) && text() == before && !hasSelectedText()) {
    grid_->EditorRefusedKey();
  }
  // Handled here either way: an ignored key would travel up to the grid and back.
  e->accept();
}

void TProInplaceEdit::keyReleaseEvent(QKeyEvent* e) {
  QLineEdit::keyReleaseEvent(e);
  if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) return;
  if (grid::TypesPrintable(e->text())) AutoCompleteLookup();
  grid_->SizeForTyping(text());
}

void TProInplaceEdit::focusOutEvent(QFocusEvent* e) {
  // Typed entries are remembered for later completion, but not a masked one: completion would
  // show it in the clear in another cell.
  if (grid_->LookupHistory && echoMode() == QLineEdit::Normal && !grid_->LookupItems.contains(text()))
    grid_->LookupItems << text();
  QLineEdit::focusOutEvent(e);
  grid_->FormulaEditHook(false);
  if (e->reason() != Qt::PopupFocusReason) grid_->EditorFocusLost();
}

void TProInplaceEdit::SetVAlign(bool right) {
  vAlign_ = right;
  setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TProInplaceEdit::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  if (PopupMenu) {
    PopupMenu->popup(e->globalPos());
    return;
  }
  QMenu* menu = createStandardContextMenu();
  if (!menu) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu's paste is the paste keys' paste. Its entry is known by the toolkit's own caption,
  // in whatever language is loaded.
  const QString caption = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* entry : menu->actions()) {
    if (entry->objectName() != QLatin1String("edit-paste") && !entry->text().startsWith(caption)) continue;
    disconnect(entry, nullptr, this, nullptr);
    connect(entry, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
  }
  menu->popup(e->globalPos());
}

void TProInplaceEdit::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton && !isReadOnly() && QApplication::clipboard()->supportsSelection()) {
    deselect();
    Paste(QClipboard::Selection);
    e->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(e);
}

int TProInplaceEdit::LengthLimit() const { return maxLength() >= 32767 ? 0 : maxLength(); }

}  // namespace stringgrid
