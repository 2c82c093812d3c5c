/*
 * Turns exceptions into an error box at two levels: Guard wraps one handler call, and notify
 * catches what still escapes from event delivery; both go through ShowCurrentException and
 * ExceptionText.
 */
#include "platform/ui/Guard.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace platform::ui {

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

// error must not be null, as rethrow_exception needs a real exception; ShowCurrentException
// therefore works only inside a catch block.
QString ExceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (const QString& text) {
    return text;
  } catch (...) {
    return QStringLiteral("未知错误");
  }
}

void ShowCurrentException() {
  const QString text = ExceptionText(std::current_exception());
  try {
    ShowErrorBox(text);
  } catch (...) {
    // the error box itself failed: nothing more can be shown
  }
}

bool Guard(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
    // True reports the event as handled.
    return true;
  }
}

}  // namespace platform::ui
