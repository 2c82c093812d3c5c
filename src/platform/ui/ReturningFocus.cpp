/*
 * Tells a returning focus from a fresh entry by a mark kept on the box, and carries a selection
 * across the delivery of a focus event. FocusLeaving writes the mark and FocusReturning reads and
 * clears it, so the first must run before the second. KeepSelection does not consult the mark; its
 * caller decides when to use it.
 */
#include "platform/ui/ReturningFocus.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "platform/ui/Control.h"

namespace platform::ui {
namespace {

// Kept on the box itself: its focus went to a pop-up or another window.
constexpr char kAway[] = "focusAway";

QTextCursor CursorOf(QWidget* box) {
  if (auto* text = qobject_cast<QTextEdit*>(box)) return text->textCursor();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->textCursor();
  return {};
}

QString TextOf(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  if (auto* text = qobject_cast<QTextEdit*>(box)) return text->toPlainText();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
  return {};
}

}  // namespace

void FocusLeaving(QWidget* box, Qt::FocusReason reason) { box->setProperty(kAway, !IsFocusMove(reason)); }

// Clearing the mark lets one departure excuse one return only. A box never left has no such
// property, which reads as false.
bool FocusReturning(QWidget* box, Qt::FocusReason reason) {
  const bool back = box->property(kAway).toBool();
  box->setProperty(kAway, false);
  return back && !IsFocusMove(reason);
}

void KeepSelection(QWidget* box, const std::function<void()>& deliver) {
  const QPointer<QWidget> guard(box);
  const QString text = TextOf(box);
  auto* line = qobject_cast<QLineEdit*>(box);
  const int caret = line ? line->cursorPosition() : 0;
  const int start = line ? line->selectionStart() : 0;
  const int length = line ? line->selectionLength() : 0;
  const QTextCursor cursor = CursorOf(box);
  const int anchor = cursor.anchor(), position = cursor.position();
  deliver();
  // The delivery may destroy the box; if it changed the text, the old positions no longer fit.
  if (!guard || TextOf(box) != text) return;
  if (line) {
    if (line->cursorPosition() == caret && line->selectionStart() == start && line->selectionLength() == length) return;
    // A negative length keeps the caret at the left end: caret 2, start 2, length 3 becomes
    // setSelection(5, -3).
    if (length == 0) line->setCursorPosition(caret);
    else if (caret == start) line->setSelection(start + length, -length);
    else line->setSelection(start, length);
    return;
  }
  QTextCursor now = CursorOf(box);
  if (cursor.isNull() || (now.anchor() == anchor && now.position() == position)) return;
  // Anchor first, then caret, so a backward selection (anchor 8, position 3) keeps its direction.
  now.setPosition(anchor);
  now.setPosition(position, QTextCursor::KeepAnchor);
  if (auto* text = qobject_cast<QTextEdit*>(box)) text->setTextCursor(now);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->setTextCursor(now);
}

}  // namespace platform::ui
