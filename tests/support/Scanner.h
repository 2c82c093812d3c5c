#pragma once
// Keys as a barcode scanner sends them: one after another at the event loop's pace, whatever
// window a key before it opened, each through the window system to the window that has the
// focus when it arrives ('\r' is Enter). A scan that opens a question goes on typing, into the
// question once it has the focus, into the window behind until then.
#include <QGuiApplication>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace test_support {

class Scanner : public QObject {
 public:
  // Starts typing `keys` once the event loop runs.
  explicit Scanner(const QString& keys) : keys_(keys) { QTimer::singleShot(0, this, [this] { Next(); }); }
  bool Done() const { return at_ >= keys_.size(); }
  // Keys that found no window with the focus.
  int Lost() const { return lost_; }

 private:
  void Next() {
    if (Done()) return;
    const QChar c = keys_.at(at_++);
    // The next key comes whatever this one opens: a modal question runs its own loop.
    QTimer::singleShot(0, this, [this] { Next(); });
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) {
      ++lost_;
      return;
    }
    if (c == u'\r') QTest::keyClick(window, Qt::Key_Return);
    else QTest::keyClick(window, c.toLatin1());
  }
  QString keys_;
  int at_ = 0;
  int lost_ = 0;
};

}  // namespace test_support
