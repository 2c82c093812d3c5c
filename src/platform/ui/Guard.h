#pragma once
// The error guard: every handler the base dispatches runs inside Guard(). An exception shows
// its text in the standard error box and the window stays as it was; nothing crosses the Qt
// event loop.
#include <QApplication>
#include <exception>
#include <functional>
#include <stdexcept>
#include <QString>

namespace platform::ui {

// An error with a text for the user.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const QString& message);
  QString Message() const { return QString::fromUtf8(what()); }
};

// Runs fn; an exception is shown in the standard error box. False when one was caught.
bool Guard(const std::function<void()>& fn);
// Shows the current exception (call inside a catch block).
void ShowCurrentException();
// The user-visible text of an exception.
QString ExceptionText(const std::exception_ptr& error);

// QApplication whose notify() catches whatever a handler still lets escape. The program uses
// it; a plain QApplication works too (tests), relying on the guards alone.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform::ui
