/*
 * Points the statistics windows at the test's own connection and pins today to 2024-05-20 before
 * each test, then undoes both so that neither setting leaks into the next one.
 */
#pragma once
// The statistics windows over a fresh library database, with today fixed.
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "queries/stats/Chart.h"
#include "queries/stats/StatsCommon.h"
#include "shell/lists/LibraryFixture.h"

using namespace platform::ui;

class StatsTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    queries::stats::SetLibrary(&connection);
    platform::clock::SetToday(QDate(2024, 5, 20));
  }
  void TearDown() override {
    LibraryTest::TearDown();
    queries::stats::SetLibrary(nullptr);
    platform::clock::ResetClock();
  }
  // Bars keep the chart's order; values print with six significant digits, so 1.5 stays 1.5 but
  // 1234567 would read 1.23457e+06.
  static QStringList Labels(const queries::stats::TChartSeries* s) {
    QStringList out;
    for (int i = 0; i < s->Count(); ++i) out << s->At(i).label + "=" + QString::number(s->At(i).value);
    return out;
  }
  template <class T>
  T* Create() {
    return Application::Instance().CreateForm<T>(&connection);
  }
};
