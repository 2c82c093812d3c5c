/*
 * Turns dates and times into text, by pattern and in the default form, then reads such text back.
 * Most checks come from tables whose loops print the failing input. In the parsing tables an
 * invalid expected value marks text that must be refused, so the same loop covers both outcomes.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include "platform/text/DateFormat.h"

using namespace platform::text;

TEST(FormatDateTime, Tokens) {
  // Month, day, minute and second are single digits, so padding shows, and hour 14 tells the
  // 12-hour clock from the 24-hour one. The meaning of mm depends on what precedes it: in
  // "yyyy-mm-dd hh:mm:ss" the first gives month 03, the second, after the hour, minute 07.
  // Likewise mmmm alone is the month name, but after hhhh it is 07.
  const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9, 45));  // a Tuesday afternoon
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"yyyy-mm-dd hh:mm:ss", "2024-03-05 14:07:09"},
      {"YYYY-MM-DD HH:NN:SS", "2024-03-05 14:07:09"},
      {"yy/m/d", "24-3-5"},
      {"mm/dd", "03-05"},
      {"h:mm", "14:07"},
      {"hh时mm分", "14时07分"},
      {"hhhhmmmmssss", "140709"},
      {"yyyymmddhhhhmmmmssss", "20240305140709"},
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn AM/PM", "2:07 PM"},
      {"h a/p", "2 p"},
      {"hh ampm", "02 下午"},
      {"hh:nn:ss.zzz", "14:07:09.045"},
      {"c", "2024-03-05 14:07:09"},
      {"", "2024-03-05 14:07:09"},
      {"tt", "14:07:09"},
      {"yyyy'年'm'月'd'日'", "2024年3月5日"},
      {"\"mm\" mm", "mm 03"},
      {"dddd", "星期二"},
      {"ddddd", "2024-03-05"},
      {"mmmm", "三月"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), t), QString::fromUtf8(c.expected))
        << c.format;

  // Midnight drops the time from "c"; an invalid value gives nothing.
  EXPECT_EQ(FormatDateTime("c", QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "2024-03-05");
  // Hour 0 reads as 12 on the 12-hour clock.
  EXPECT_EQ(FormatDateTime("h am/pm", QDateTime(QDate(2024, 3, 5), QTime(0, 30))), "12 am");
  EXPECT_EQ(FormatDateTime("yyyy", QDateTime()), "");
}

TEST(DateText, ConvertsBothWays) {
  EXPECT_EQ(DateToStr(QDate(2024, 1, 9)), "2024-01-09");
  EXPECT_EQ(TimeToStr(QTime(8, 5, 0)), "08:05:00");
  EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 1, 9), QTime(8, 5, 0))), "2024-01-09 08:05:00");

  const struct {
    const char* text;
    QDate expected;
  } cases[] = {
      {"2024-03-05", QDate(2024, 3, 5)},   {"2024-3-5", QDate(2024, 3, 5)},
      {"2024/3/05", QDate(2024, 3, 5)},    {" 2024-03-05 ", QDate(2024, 3, 5)},
      {"2024-02-30", QDate()},             {"24-3-5", QDate()},
      {"2024-03", QDate()},                {"2024-03-05 10:00", QDate()},
      {"2024-0a-05", QDate()},             {"", QDate()},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so a parser that never sets it fails on good
    // and bad text alike.
    bool ok = !c.expected.isValid();
    EXPECT_EQ(StrToDate(c.text, &ok), c.expected) << c.text;
    EXPECT_EQ(ok, c.expected.isValid()) << c.text;
  }
}

TEST(DateText, ReadsTimesWithOrWithoutSecondsAndADateWithItsTime) {
  const struct {
    const char* text;
    QTime expected;
  } times[] = {
      {"10:00", QTime(10, 0)},   {"9:30", QTime(9, 30)},  {"09:30:05", QTime(9, 30, 5)}, {" 9:5:7 ", QTime(9, 5, 7)},
      {"24:00", QTime()},        {"10:60", QTime()},      {"10", QTime()},               {"10:00:00:00", QTime()},
      {"-1:00", QTime()},        {"1a:00", QTime()},      {"", QTime()},
  };
  for (const auto& c : times) {
    bool ok = !c.expected.isValid();
    EXPECT_EQ(StrToTime(c.text, &ok), c.expected) << c.text;
    EXPECT_EQ(ok, c.expected.isValid()) << c.text;
  }
  // A date alone means midnight, but a bad time spoils the whole value: 25:00 yields an invalid
  // result, not the bare date.
  const struct {
    const char* text;
    QDateTime expected;
  } moments[] = {
      {"2026-01-15 10:00", QDateTime(QDate(2026, 1, 15), QTime(10, 0))},
      {"2026-1-5", QDateTime(QDate(2026, 1, 5), QTime(0, 0))},
      {"2026-01-15 10:00:30", QDateTime(QDate(2026, 1, 15), QTime(10, 0, 30))},
      {"2026-01-15 25:00", QDateTime()},
      {"-2026-01-01", QDateTime()},
  };
  for (const auto& c : moments) {
    bool ok = !c.expected.isValid();
    EXPECT_EQ(StrToDateTime(c.text, &ok), c.expected) << c.text;
    EXPECT_EQ(ok, c.expected.isValid()) << c.text;
  }
}
