#pragma once
// The only source of dates and times in the program. Tests set it; the environment variable
// LIBRARY_TODAY=yyyy-mm-dd sets the day for a whole run (the time of day stays the real one).
#include <QDate>
#include <QDateTime>

namespace platform::clock {

QDate Today();
QDateTime Now();

// Fixes the clock at the given moment (tests).
void SetNow(const QDateTime& now);
// Fixes only the day; the time of day stays the real one.
void SetToday(const QDate& day);
// Back to the real clock (or LIBRARY_TODAY when set).
void ResetClock();

}  // namespace platform::clock
