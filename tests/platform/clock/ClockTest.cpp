/*
 * Checks that the day and moment can be fixed by call or through LIBRARY_TODAY, and that a reset
 * brings back the real day.
 */
#include <gtest/gtest.h>

#include "platform/clock/Clock.h"

using namespace platform::clock;

TEST(Clock, TestsFixTheDayAndTheMoment) {
  SetToday(QDate(2026, 3, 1));
  EXPECT_EQ(Today(), QDate(2026, 3, 1));
  SetNow(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
  EXPECT_EQ(Now(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
  // Fixing the moment also moves the day, replacing the 1 March set before.
  EXPECT_EQ(Today(), QDate(2025, 12, 31));
  ResetClock();
}

TEST(Clock, EnvironmentSetsTheDayForARun) {
  qputenv("LIBRARY_TODAY", "2024-02-29");
  ResetClock();
  EXPECT_EQ(Today(), QDate(2024, 2, 29));
  qunsetenv("LIBRARY_TODAY");
  ResetClock();
  EXPECT_EQ(Today(), QDate::currentDate());
}
