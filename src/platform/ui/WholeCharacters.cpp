/*
 * Takes back a lone high surrogate left before the caret when a line edit rejects part of its
 * input, through one shared receiver that finds the edit by sender().
 */
#include "platform/ui/WholeCharacters.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace platform::ui {
namespace {

class HalfTakenBack : public QObject {
 public:
  using QObject::QObject;

  static HalfTakenBack* Instance() {
    static QPointer<HalfTakenBack> one;
    if (!one) one = new HalfTakenBack(QCoreApplication::instance());
    return one;
  }

  void Cut() {
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (!edit) return;
    const QString text = edit->text();
    const int at = edit->cursorPosition();
    // The caret stands after what the cut let in.
    if (at <= 0 || at > text.size() || !text.at(at - 1).isHighSurrogate()) return;
    if (at < text.size() && text.at(at).isLowSurrogate()) return;
    edit->backspace();
  }
};

}  // namespace

void KeepCharactersWhole(QLineEdit* edit) {
  if (!edit) return;
  // The receiver is the same object for each edit, which lets UniqueConnection ignore a second
  // call for one edit.
  QObject::connect(edit, &QLineEdit::inputRejected, HalfTakenBack::Instance(), &HalfTakenBack::Cut,
                   Qt::UniqueConnection);
}

}  // namespace platform::ui
