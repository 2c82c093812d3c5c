/*
 * Puts typed and composed characters through one filter before a line edit or memo takes them, and
 * adds password, length and selection handling to the toolkit's widgets. Text committed by an
 * input method is split into key presses sent back to the control, so keyPressEvent meets it like
 * typing. There FilterTyped lets a handler replace or drop the character, and a changed one
 * reaches the base class in a rebuilt event. The memo enforces its length limit itself, through
 * RoomLeft. Both widgets use TUnfocusedSelection, which hides a selection by swapping palette
 * brushes.
 */
#include "stringgrid/controls/PsgUniEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPainter>
#include <QKeyEvent>
#include <QMimeData>
#include <QFocusEvent>
#include <QProxyStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <limits>

#include "platform/text/Gbk.h"
#include "platform/text/Strings.h"
#include "platform/ui/Keys.h"

namespace stringgrid {

TWideCaptionHolder* GetCaptionHolder(QWidget* control, const QString& Default) {
  // Default counts only when a holder is made; one already there keeps its caption. The search
  // stops at direct children, so a nested control's holder is not taken for this one's.
  if (auto* holder = control->findChild<TWideCaptionHolder*>(QString(), Qt::FindDirectChildrenOnly)) return holder;
  auto* holder = new TWideCaptionHolder(control);
  holder->Caption = Default;
  return holder;
}

void MakeCharSafeForAnsi(TWMChar& message) {
  const quint32 c = message.CharCode & 0xFFFF;
  // A code above 255 is parked in the high 16 bits with 255 left in the low ones: 0x4E2D becomes
  // 0x4E2D00FF. Smaller codes stay as they are, with the high half zero.
  message.CharCode = c > 255 ? (c << 16) | 255 : c;
}

void RestoreWideChar(TWMChar& message) {
  const quint32 parked = message.CharCode >> 16, c = message.CharCode & 0xFFFF;
  // The parked code returns only if the low half is still 255. If it was changed in between, the
  // new character wins: 0x4E2D0041 gives 0x41. A real 255 has nothing parked and stays 255.
  message.CharCode = parked != 0 && c == 255 ? parked : c;
}

QString GetWideText(const QWidget* control) {
  if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
  if (auto* m = qobject_cast<const QPlainTextEdit*>(control)) return m->toPlainText();
  if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
  // Reading makes no holder; a control without one has an empty caption.
  auto* holder = control->findChild<TWideCaptionHolder*>(QString(), Qt::FindDirectChildrenOnly);
  return holder ? holder->Caption : QString();
}

void SetWideText(QWidget* control, const QString& value) {
  // Setting the same text again would move the caret and may fire change handlers. An empty value
  // for a control without a holder also ends here, so no holder is made for it.
  if (GetWideText(control) == value) return;
  if (auto* e = qobject_cast<QLineEdit*>(control)) e->setText(value);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(control)) m->setPlainText(value);
  else if (auto* c = qobject_cast<QComboBox*>(control)) c->setEditText(value);
  else GetCaptionHolder(control, value)->Caption = value;
}

namespace {

// Runs a typed character through the key-press handler, the case rule and the code-page round
// trip; false: dropped.
bool FilterTyped(QWidget* sender, QKeyEvent* e, const std::function<void(QWidget*, QChar&)>& handler,
                 TEditCharCase charCase, QString& typed, bool oemConvert = false) {
  typed = e->text();
  // Keys without printable text, such as arrows, Enter and Backspace, pass unfiltered and never
  // reach the handler.
  if (typed.isEmpty() || !typed[0].isPrint()) return true;
  QChar key = typed[0];
  if (handler) handler(sender, key);
  // The handler drops a character by setting it to null.
  if (key.isNull()) return false;
  // The case rule comes after the handler, so it also covers a character the handler put in.
  if (charCase == ecUpperCase) key = key.toUpper();
  else if (charCase == ecLowerCase) key = key.toLower();
  if (oemConvert && !key.isSurrogate() && !platform::text::IsGbkEncodable(key)) key = QLatin1Char('?');
  typed = QString(key) + typed.mid(1);
  return true;
}

}  // namespace

bool HandleImeResult(QWidget* control, QInputMethodEvent* e) {
  const QString result = e->commitString();
  if (result.isEmpty()) return false;
  // One key a character: a character beyond the basic plane comes as one key with both halves.
  for (qsizetype i = 0; i < result.size();) {
    const qsizetype n = result.at(i).isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate() ? 2 : 1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, result.mid(i, n));
    // Sent at once rather than posted: the event lives on the stack, and the text must be in
    // before the caller passes on the rest of the composition.
    QApplication::sendEvent(control, &press);
    i += n;
  }
  return true;
}

TCustomUNIEdit::TCustomUNIEdit(QWidget* parent) : QLineEdit(parent), TPublishedControl(this) {
  // OnChange is looked up at each change, so it may be set, replaced or cleared at any time.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
}

namespace {

// The password character of one edit: the toolkit asks the style for it.
class TWidePasswordStyle : public QProxyStyle {
 public:
  explicit TWidePasswordStyle(QChar c) : c_(c) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    // Only this one hint is answered here; everything else comes from the underlying style.
    if (hint == SH_LineEdit_PasswordCharacter) return c_.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

 private:
  QChar c_;
};

}  // namespace

void TCustomUNIEdit::SetPasswordChar(QChar c) {
  if (c == passwordChar_) return;
  passwordChar_ = c;
  // Fetched before setStyle replaces it, so that it can be disposed of at the end.
  QStyle* old = style();
  if (c.isNull()) {
    setStyle(nullptr);
    setEchoMode(QLineEdit::Normal);
  } else {
    auto* own = new TWidePasswordStyle(c);
    // setStyle does not take ownership, so the edit becomes the parent and frees the style with
    // itself.
    own->setParent(this);
    setStyle(own);
    setEchoMode(QLineEdit::Password);
  }
  // The cast picks out a style made here; the application's shared style must not be deleted.
  if (auto* before = dynamic_cast<TWidePasswordStyle*>(old)) before->deleteLater();
}

void TCustomUNIEdit::SetMaxLength(int n) {
  maxLength_ = std::max(0, n);
  // 0 or less means no limit of its own: -5 is stored as 0, and the toolkit gets its default of
  // 32767.
  setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TUnfocusedSelection::Apply(QWidget* control, bool hide) {
  const bool mask = hide && !control->hasFocus();
  // Only a change of state goes on. Masking twice would save the masked brushes as the originals,
  // and the real highlight colours would be lost.
  if (mask == masked_) return;
  QPalette p = control->palette();
  const QPalette::ColorGroup groups[2] = {QPalette::Active, QPalette::Inactive};
  for (int i = 0; i < 2; ++i) {
    if (mask) {
      highlight_[i] = p.brush(groups[i], QPalette::Highlight);
      highlightedText_[i] = p.brush(groups[i], QPalette::HighlightedText);
      // Selected text drawn in the ordinary background and text brushes looks unselected, while
      // the selection itself stays.
      p.setBrush(groups[i], QPalette::Highlight, p.brush(groups[i], QPalette::Base));
      p.setBrush(groups[i], QPalette::HighlightedText, p.brush(groups[i], QPalette::Text));
    } else {
      p.setBrush(groups[i], QPalette::Highlight, highlight_[i]);
      p.setBrush(groups[i], QPalette::HighlightedText, highlightedText_[i]);
    }
  }
  control->setPalette(p);
  masked_ = mask;
}

void TCustomUNIEdit::SetHideSelection(bool on) {
  hideSelection_ = on;
  selectionLook_.Apply(this, on);
}

void TCustomUNIEdit::focusOutEvent(QFocusEvent* e) {
  // The toolkit drops the selection on leaving; this edit keeps it, shown or hidden.
  const int start = selectionStart(), length = selectionLength();
  // The caret's end must survive as well. With 2 to 5 selected and the caret at 2, the selection
  // is set again from 5 with length -3, which leaves the caret at 2.
  const bool caretAtStart = length > 0 && cursorPosition() == start;
  QLineEdit::focusOutEvent(e);
  // Set again only if the base class really dropped it.
  if (length > 0 && !hasSelectedText()) {
    if (caretAtStart)
      setSelection(start + length, -length);
    else
      setSelection(start, length);
  }
  selectionLook_.Apply(this, hideSelection_);
}

void TCustomUNIEdit::focusInEvent(QFocusEvent* e) {
  // The real highlight comes back before the base class may select the text.
  selectionLook_.Apply(this, hideSelection_);
  QLineEdit::focusInEvent(e);
  // The toolkit selects the text on every keyboard entry; without AutoSelect the caret goes
  // to the end instead.
  if (!AutoSelect && hasSelectedText() && e->reason() != Qt::MouseFocusReason) end(false);
}

void TCustomUNIEdit::inputMethodEvent(QInputMethodEvent* e) {
  if (!HandleImeResult(this, e)) {
    QLineEdit::inputMethodEvent(e);
    return;
  }
  // What is still being composed stays with the edit.
  QInputMethodEvent rest(e->preeditString(), e->attributes());
  // This event has no commit string; passing on e itself would insert the committed text a second
  // time.
  QLineEdit::inputMethodEvent(&rest);
}

void TCustomUNIEdit::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  if (!Ctl3D()) PaintFlatFrame(this);
}

void TCustomUNIEdit::keyPressEvent(QKeyEvent* e) {
  QString typed;
  if (!FilterTyped(this, e, OnKeyPress, CharCase, typed, OEMConvert)) return;
  // An event's text cannot be altered, so a changed character travels in a copy with the same key
  // and modifiers.
  if (typed != e->text()) {
    QKeyEvent changed(e->type(), e->key(), e->modifiers(), typed, e->isAutoRepeat(), e->count());
    QLineEdit::keyPressEvent(&changed);
    return;
  }
  QLineEdit::keyPressEvent(e);
}

TPsgUniCustomMemo::TPsgUniCustomMemo(QWidget* parent) : QPlainTextEdit(parent), TPublishedControl(this) {
  Ctl3DChanged();
  // Set explicitly, because the toolkit's memo starts with scroll bars shown as needed and with
  // wrapping on.
  SetScrollBars(ssNone);
  SetWordWrap(false);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
}

void TPsgUniCustomMemo::SetScrollBars(TScrollStyle s) {
  scrollBars_ = s;
  // Each bar is either always or never shown, whatever the length of the text.
  const bool h = s == ssHorizontal || s == ssBoth, v = s == ssVertical || s == ssBoth;
  setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TPsgUniCustomMemo::SetWordWrap(bool on) {
  wordWrap_ = on;
  setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TPsgUniCustomMemo::keyPressEvent(QKeyEvent* e) {
  const bool ret = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
  // The QWidget version of focusNextPrevChild is named outright because the toolkit's memo
  // overrides it and refuses to move the focus while Tab is a typing key. Shift+Tab and Backtab go
  // backwards.
  if ((ret && !WantReturns) || (tab && !WantTabs)) {
    // The form's keys: Tab walks the focus on, Enter goes to the form's default handling.
    if (tab) QWidget::focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
    else e->ignore();
    return;
  }
  QString typed;
  if (!FilterTyped(this, e, OnKeyPress, ecNormal, typed)) return;
  // Only printable text is measured, so arrows and deletions still work in a full memo.
  if (!e->text().isEmpty() && e->text().at(0).isPrint() && RoomLeft() < static_cast<int>(e->text().size())) return;
  if (typed != e->text()) {
    // The handler put another character in place of the typed one.
    QKeyEvent changed(e->type(), Qt::Key_unknown, e->modifiers(), typed, e->isAutoRepeat(), e->count());
    QPlainTextEdit::keyPressEvent(&changed);
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void TPsgUniCustomMemo::inputMethodEvent(QInputMethodEvent* e) {
  // Each committed character meets the length check by itself: with room for 2, the first two of
  // three enter and the third is dropped.
  if (!HandleImeResult(this, e)) {
    QPlainTextEdit::inputMethodEvent(e);
    return;
  }
  QInputMethodEvent rest(e->preeditString(), e->attributes());
  QPlainTextEdit::inputMethodEvent(&rest);
}

void TPsgUniCustomMemo::Ctl3DChanged() {
  setFrameStyle(Ctl3D() ? (QFrame::StyledPanel | QFrame::Sunken) : (QFrame::Box | QFrame::Plain));
  setLineWidth(1);
}

void TPsgUniCustomMemo::BiDiModeChanged() {
  QTextOption o = document()->defaultTextOption();
  o.setTextDirection(BiDiMode() == bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
  // AlignAbsolute makes left and right mean the screen's sides; otherwise Qt would mirror them in
  // right-to-left text. Modes other than bdLeftToRight and bdRightToLeft thus read right to left
  // but stay at the left edge.
  o.setAlignment((BiDiMode() == bdRightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
  document()->setDefaultTextOption(o);
}

void TPsgUniCustomMemo::BevelChanged() {
  // Keeps a strip around the viewport free, which event() fills with the bevel.
  setViewportMargins(bevel_.Insets());
  update();
}

bool TPsgUniCustomMemo::event(QEvent* e) {
  // The base class goes first, so that the bevel is drawn over its frame.
  const bool done = QPlainTextEdit::event(e);
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) selectionLook_.Apply(this, hideSelection_);
  if (e->type() == QEvent::Paint && bevel_.Kind != bkNone) {
    QPainter p(this);
    // The viewport already lies inside the margins, so growing it by the same insets gives the
    // bevel's outer edge.
    bevel_.Paint(p, viewport()->geometry().marginsAdded(bevel_.Insets()), palette());
  }
  return done;
}

int TPsgUniCustomMemo::MaxLength() const { return maxLength_; }

// The toolkit's memo has no limit to hand this to; RoomLeft applies it to keys and pastes. Text
// already longer is not cut.
void TPsgUniCustomMemo::SetMaxLength(int n) { maxLength_ = std::max(0, n); }

void TPsgUniCustomMemo::SetHideSelection(bool on) {
  hideSelection_ = on;
  selectionLook_.Apply(this, on);
}

int TPsgUniCustomMemo::RoomLeft() const {
  if (maxLength_ <= 0) return std::numeric_limits<int>::max();
  const QTextCursor c = textCursor();
  const int selected = static_cast<int>(c.selectionEnd() - c.selectionStart());
  // Selected text counts as room because the insertion replaces it: limit 10, length 10 and 3
  // selected leave 3. The result is negative when the text is over the limit.
  return maxLength_ - static_cast<int>(toPlainText().size()) + selected;
}

void TPsgUniCustomMemo::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  const QString text = source->text();
  // A paste that does not fit is cut to the room left, before a character it would cut in half.
  const int room = std::max(0, RoomLeft());
  if (room >= static_cast<int>(text.size())) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  // Replaces the selection, whose length RoomLeft has counted in. With room for 4, "abcdef" goes
  // in as "abcd".
  textCursor().insertText(platform::text::LeftWhole(text, room));
}

TPsgUniMemo::TPsgUniMemo(QWidget* parent) : TPsgUniCustomMemo(parent) { resize(200, 100); }

TPsgUniEditBtn::TPsgUniEditBtn(QWidget* parent) : TPsgEditBtn(parent) {
  wideVariant_ = true;
  setText(QString());
}

}  // namespace stringgrid
