// Waits past the machine's timers that hold however late it runs them: Qt fires timers in the
// order they fall due, so a probe timer that fires has let every timer due before it fire first.
#pragma once

#include <QObject>
#include <QTest>
#include <QTimer>

namespace test_support {

// Lets every timer due within `ms` from now fire (a repeat left running, a late scroll step).
inline bool LetTimersDue(int ms) {
  QObject probe;
  bool passed = false;
  QTimer::singleShot(ms, Qt::PreciseTimer, &probe, [&] { passed = true; });
  return QTest::qWaitFor([&] { return passed; }, ms + 10000);
}

// Lets a 0 ms probe timer fire a few times; any 0 ms timer started before it gets as many turns,
// so a check after it sees what such a timer would have done.
inline bool ZeroTimerTurns(int turns = 3) {
  int fired = 0;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] { ++fired; });
  probe.start();
  return QTest::qWaitFor([&] { return fired >= turns; }, 10000);
}

}  // namespace test_support
