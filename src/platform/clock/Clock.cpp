/*
 * Answers every time query from one mutex-guarded state: a fixed moment wins, then a fixed day
 * joined to the real time of day, then the system clock. The environment is read lazily, on the
 * first query.
 */
#include "platform/clock/Clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform::clock {
namespace {

struct State {
  QMutex mutex;
  bool initialised = false;
  QDateTime fixedNow;  // valid: the clock stands still
  QDate fixedDay;      // valid: only the day is fixed
};

State& state() {
  static State s;
  return s;
}

void initFromEnvironment(State& s) {
  if (s.initialised) return;
  s.initialised = true;
  const QByteArray env = qgetenv("LIBRARY_TODAY");
  if (!env.isEmpty()) {
    // A value that is not a valid date in this form is ignored and the real day stays.
    QDate d = QDate::fromString(QString::fromLatin1(env), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) s.fixedDay = d;
  }
}

}  // namespace

QDateTime Now() {
  State& s = state();
  QMutexLocker lock(&s.mutex);
  initFromEnvironment(s);
  if (s.fixedNow.isValid()) return s.fixedNow;
  QDateTime real = QDateTime::currentDateTime();
  if (s.fixedDay.isValid()) return QDateTime(s.fixedDay, real.time());
  return real;
}

QDate Today() { return Now().date(); }

void SetNow(const QDateTime& now) {
  State& s = state();
  QMutexLocker lock(&s.mutex);
  // Marks the environment as already read, so a later Now() cannot put its day over the one set
  // here.
  s.initialised = true;
  s.fixedNow = now;
  s.fixedDay = QDate();
}

void SetToday(const QDate& day) {
  State& s = state();
  QMutexLocker lock(&s.mutex);
  s.initialised = true;
  s.fixedNow = QDateTime();
  s.fixedDay = day;
}

void ResetClock() {
  State& s = state();
  QMutexLocker lock(&s.mutex);
  // Makes the next Now() read the environment variable again.
  s.initialised = false;
  s.fixedNow = QDateTime();
  s.fixedDay = QDate();
}

}  // namespace platform::clock
