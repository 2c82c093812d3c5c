/*
 * Restricts what is typed or pasted into the calculator edit to plain decimal numbers, and frees
 * the editors' shared resources at shutdown.
 */
#include "editors/Editors.h"

#include "editors/EditButtonsGx.h"

#include <QLocale>
#include <QRegularExpression>

namespace editors {

// Accepts unfinished input too, so typing can go on: an empty text, "-" and "." pass, while "1e3"
// and "1.2.3" do not.
bool IsPlainNumberText(const QString& text) {
  static const QRegularExpression kPlain(QStringLiteral("^-?[0-9]*\\.?[0-9]*$"));
  return kPlain.match(text).hasMatch();
}

TCustomxeCalcEdit::TCustomxeCalcEdit(QWidget* parent) : TxeInplaceCalcEdit(parent) {
  SetText(QStringLiteral("0"));
  SetModified(false);
}

bool TCustomxeCalcEdit::IsValidChar(QChar ch) const {
  QString candidate = Window()->text();
  const int start = Window()->hasSelectedText() ? Window()->selectionStart() : Window()->cursorPosition();
  // Without a selection the length is 0 and the key is inserted: "-" at the start of "12" passes,
  // after the 1 it does not.
  candidate.replace(start, Window()->selectionLength(), ch);
  return IsPlainNumberText(candidate);
}

void TCustomxeCalcEdit::PasteText(const QString& text) {
  QString value = text.trimmed();
  const QString separator = QLocale().decimalPoint();
  // With a decimal comma "3,5" becomes "3.5"; "1.234,5" already has a point and stays as it is.
  if (separator != QLatin1String(".") && !value.contains('.')) value.replace(separator, QStringLiteral("."));
  QString candidate = Window()->text();
  const int start = Window()->hasSelectedText() ? Window()->selectionStart() : Window()->cursorPosition();
  candidate.replace(start, Window()->selectionLength(), value);
  // As a typed key: what makes no plain number beeps and stays in sight for its user to refuse.
  if (value.isEmpty() || !IsPlainNumberText(candidate)) EditorBeep();
  if (value.isEmpty()) return;
  TxeInplaceCalcEdit::PasteText(value);
}

void ShutdownEditors() {
  ShutdownEditStyles();
  FlushButtonFaceCache();
}

}  // namespace editors
