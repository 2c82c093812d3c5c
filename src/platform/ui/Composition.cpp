#include "platform/ui/Composition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextEdit>
#include <algorithm>

#include "platform/ui/Keys.h"

namespace platform::ui {
namespace {

// The text and selection of the three kinds of text box a composition runs in.
class Box {
 public:
  explicit Box(QWidget* box)
      : line_(qobject_cast<QLineEdit*>(box)), text_(qobject_cast<QTextEdit*>(box)),
        plain_(qobject_cast<QPlainTextEdit*>(box)) {}
  bool Valid() const { return line_ || text_ || plain_; }
  bool IsLine() const { return line_; }

  int Size() const { return line_ ? int(line_->text().size()) : Document()->characterCount() - 1; }
  bool HasSelection() const { return line_ ? line_->hasSelectedText() : Cursor().hasSelection(); }
  int SelectionStart() const { return line_ ? line_->selectionStart() : Cursor().selectionStart(); }
  int SelectionLength() const {
    return line_ ? line_->selectionLength() : Cursor().selectionEnd() - Cursor().selectionStart();
  }
  // A selection past the text's end (the text was changed meanwhile) is not made.
  void Select(int start, int length) const {
    if (start + length > Size()) return;
    if (line_) return line_->setSelection(start, length);
    QTextCursor cursor = Cursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    SetCursor(cursor);
  }
  void CaretTo(int at) const {
    if (line_) return line_->setCursorPosition(at);
    QTextCursor cursor = Cursor();
    cursor.setPosition(at);
    SetCursor(cursor);
  }
  QTextCursor Range(int start, int length) const {
    QTextCursor cursor(Document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    return cursor;
  }
  QList<QTextEdit::ExtraSelection> Extra() const { return text_ ? text_->extraSelections() : plain_->extraSelections(); }
  void SetExtra(const QList<QTextEdit::ExtraSelection>& list) const {
    if (text_) text_->setExtraSelections(list);
    else plain_->setExtraSelections(list);
  }

 private:
  QTextDocument* Document() const { return text_ ? text_->document() : plain_->document(); }
  QTextCursor Cursor() const { return text_ ? text_->textCursor() : plain_->textCursor(); }
  void SetCursor(const QTextCursor& cursor) const {
    if (text_) text_->setTextCursor(cursor);
    else plain_->setTextCursor(cursor);
  }

  QLineEdit* line_;
  QTextEdit* text_;
  QPlainTextEdit* plain_;
};

class Rule : public QObject {
 public:
  explicit Rule(QWidget* box) : QObject(box), box_(box) {
    // The program replacing the box's text takes the kept selection away: a later commit goes
    // where the caret of the new text is.
    if (auto* line = qobject_cast<QLineEdit*>(box)) connect(line, &QLineEdit::textChanged, this, &Rule::Changed);
    else if (auto* text = qobject_cast<QTextEdit*>(box)) connect(text, &QTextEdit::textChanged, this, &Rule::Changed);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
      connect(plain, &QPlainTextEdit::textChanged, this, &Rule::Changed);
    box->installEventFilter(this);
  }

  static Rule* Of(QWidget* box) {
    if (!box || !Box(box).Valid()) return nullptr;
    for (QObject* child : box->children())
      if (auto* rule = dynamic_cast<Rule*>(child)) return rule;
    return new Rule(box);
  }

  void Over() { over_ = true; }

  void Deliver(QInputMethodEvent* event, const std::function<void(QInputMethodEvent*)>& deliver) {
    const QPointer<Rule> self(this);  // the box may go with the event (an Enter closing its window)
    delivering_ = true;
    const Box box(box_);
    Before(box, event, deliver);
    if (!self) return;
    deliver(event);
    if (!self) return;
    After(box, event);
    delivering_ = false;
  }

 private:
  void Before(const Box& box, const QInputMethodEvent* event, const std::function<void(QInputMethodEvent*)>& deliver) {
    if (!event->commitString().isEmpty() || event->replacementLength() != 0) {
      if (start_ >= 0 || over_) {
        // The shown composition goes first, without asking the input method for it: the commit
        // on its way replaces the kept selection (the whole old text when it opened the editor).
        if (composing_) {
          QInputMethodEvent none;
          deliver(&none);
        }
        if (start_ >= 0) box.Select(start_, length_);
        else box.Select(0, box.Size());
      }
      Reset();
      return;
    }
    if (event->preeditString().isEmpty() || start_ >= 0 || composing_) return;
    if (over_) box.Select(0, box.Size());
    if (!box.HasSelection()) return;
    start_ = box.SelectionStart();
    length_ = box.SelectionLength();
    if (box.IsLine()) {
      // Where the selection stands, to draw it while the caret is away at its end.
      // The box's caret rectangles stand around the caret: their middles are the two ends.
      const QRect a = box_->inputMethodQuery(Qt::ImAnchorRectangle).toRect();
      const QRect c = box_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
      const auto middle = [](const QRect& r) { return int(QRectF(r).center().x()); };
      drawn_ = QRect(QPoint(std::min(middle(a), middle(c)), std::min(a.top(), c.top())),
                     QPoint(std::max(middle(a), middle(c)) - 1, std::max(a.bottom(), c.bottom())));
    }
    // Not composing yet: the caret moves without committing anything.
    box.CaretTo(start_ + length_);
  }

  void After(const Box& box, const QInputMethodEvent* event) {
    if (!WithdrawnComposition(event)) {
      composing_ = !event->preeditString().isEmpty();
      Draw(box);
      return;
    }
    if (start_ >= 0) box.Select(start_, length_);
    Reset();
  }

  // The kept selection is drawn as selected while the box shows the composition.
  void Draw(const Box& box) {
    const bool on = composing_ && start_ >= 0;
    if (box.IsLine()) {
      if (!on) drawn_ = QRect();
      box_->update();
      return;
    }
    if (on == drawing_) return;
    if (on) {
      others_ = box.Extra();
      QTextEdit::ExtraSelection kept;
      kept.cursor = box.Range(start_, length_);
      kept.format.setBackground(box_->palette().brush(QPalette::Highlight));
      kept.format.setForeground(box_->palette().brush(QPalette::HighlightedText));
      box.SetExtra(others_ + QList{kept});
    } else {
      box.SetExtra(others_);
      others_.clear();
    }
    drawing_ = on;
  }

  void Reset() {
    over_ = composing_ = false;
    start_ = -1;
    length_ = 0;
    Draw(Box(box_));
  }

  void Changed() {
    if (delivering_) return;
    if (composing_) {
      Withdraw();
      return;
    }
    if (start_ >= 0 || over_) Reset();
  }

  // The program replaced the text under a composition: the composition was never committed, so
  // it is withdrawn as Esc withdraws it, and the input method forgets it (it would commit it at
  // the next focus change, at the start of the new text).
  void Withdraw() {
    Reset();
    QInputMethodEvent none;
    QCoreApplication::sendEvent(box_, &none);
    QGuiApplication::inputMethod()->reset();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_) return false;
    // An editor hidden with a composition kept starts over when it is shown again.
    if (event->type() == QEvent::Hide && !delivering_ && (start_ >= 0 || over_)) Reset();
    if (event->type() != QEvent::Paint || painting_ || drawn_.isNull() || !composing_) return false;
    {
      const QScopedValueRollback once(painting_, true);
      static_cast<QObject*>(box_)->event(event);
    }
    QPainter painter(box_);
    QColor shade = box_->palette().color(QPalette::Highlight);
    shade.setAlpha(110);
    painter.fillRect(drawn_, shade);
    return true;
  }

  QWidget* box_;
  bool delivering_ = false;
  bool painting_ = false;
  bool over_ = false;
  bool composing_ = false;  // the box shows a composition
  int start_ = -1;          // the kept selection, -1 for none
  int length_ = 0;
  QRect drawn_;                               // a line edit's kept selection on screen
  bool drawing_ = false;                      // a memo draws it among its extra selections
  QList<QTextEdit::ExtraSelection> others_;  // the memo's own extra selections meanwhile
};

}  // namespace

void KeepSelectionWhileComposing(QWidget* box) { Rule::Of(box); }

void DeliverComposition(QWidget* box, QInputMethodEvent* event, const std::function<void(QInputMethodEvent*)>& deliver) {
  if (Rule* rule = Rule::Of(box)) rule->Deliver(event, deliver);
  else deliver(event);
}

void ComposeOver(QWidget* box) {
  if (Rule* rule = Rule::Of(box)) rule->Over();
}

}  // namespace platform::ui
