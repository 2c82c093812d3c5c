/*
 * Checks how an edit format such as "YYYY/MM/DD" is compiled into section positions and an input
 * mask, and how text typed under it becomes a date. Text goes through ParseTextToParts and then
 * PartsToValue, both using the compiled layout, while StepSectionText changes the text itself.
 * Results that depend on today's date run on a fixture with a fixed clock.
 */
#include <gtest/gtest.h>

#include "editors/DateTimeFormatGx.h"
#include "platform/clock/Clock.h"

namespace editors {
namespace {

// Holds the clock at 17 March 2026, which supplies the month 3 and day 17 for blank sections and
// anchors the century window. The clock is shared by the program, so TearDown must release it.
struct Clock2026 : ::testing::Test {
  void SetUp() override { platform::clock::SetNow(QDateTime(QDate(2026, 3, 17), QTime(9, 0))); }
  void TearDown() override { platform::clock::ResetClock(); }
};

// Lists the sections in the fixed order of the layout's index, not in the order they stand in the
// text, so "DD/MM/YYYY" still starts with Y(7,4). Positions count from 1.
QString Sections(const TDateTimeSectionsGx& l) {
  QString s;
  const char* names = "YMDHNS";
  for (int i = 0; i < 6; ++i)
    if (l[i].Present) s += QStringLiteral("%1(%2,%3) ").arg(names[i]).arg(l[i].Pos).arg(l[i].Len);
  return s.trimmed();
}

TEST(CompileEditFormat, LayoutsAndMasks) {
  const TCompiledEditFormatGx ymd = CompileEditFormat("YYYY/MM/DD");
  EXPECT_EQ(Sections(ymd.Layout), "Y(1,4) M(6,2) D(9,2)");
  EXPECT_EQ(ymd.Mask, "!9999/99/99;1; ");
  EXPECT_EQ(Sections(CompileEditFormat("DD/MM/YYYY HH:NN:SS").Layout),
            "Y(7,4) M(4,2) D(1,2) H(12,2) N(15,2) S(18,2)");
  const TCompiledEditFormatGx dots = CompileEditFormat("DD.MM.YYYY");
  EXPECT_EQ(dots.Mask, "!99.99.9999;1; ");
  EXPECT_EQ(EditFormatToDisplayFormat("DD.MM.YYYY"), "DD'.'MM'.'YYYY");
  // The backslash makes the A a literal, and the mask keeps the escape in front of it.
  EXPECT_EQ(CompileEditFormat("YYYY\\AMM").Mask, "!9999\\A99;1; ");
  // An escaped D is a literal too, so it must not turn up as a day section.
  const TCompiledEditFormatGx literalD = CompileEditFormat("YYYY\\DMM");
  EXPECT_FALSE(literalD.Layout[dsDay].Present);
  EXPECT_EQ(EditFormatToDisplayFormat(QStringLiteral("YYYY年MM月DD日")), QStringLiteral("YYYY'年'MM'月'DD'日'"));
}

TEST(CompileEditFormat, MalformedFormatsSayWhy) {
  struct Case {
    const char* format;
    const char* message;
  } cases[] = {
      {"D/M/YY", "Invalid datetime format element length: \"D\""},
      {"YYYYY", "Element in EditFormat: \"YYYYY\" is too long. Pos: 5"},
      {"YYYY/MM/YY", "Duplicating datetime format element: \"Y\""},
  };
  // Errors arrive as exceptions, so reaching the line after the call is itself the failure.
  // "D/M/YY" is rejected at its first element, before M is looked at.
  for (const Case& c : cases) {
    try {
      CompileEditFormat(c.format);
      ADD_FAILURE() << c.format << " compiled";
    } catch (const EDateTimeFormatError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.format;
    }
  }
}

TEST_F(Clock2026, TwoDigitYearsFollowTheProgramsClock) {
  // With the clock in 2026 the window runs from 1966 to 2065, 60 years back and 39 ahead. A full
  // year such as 2024 passes through unchanged.
  const std::pair<int, int> cases[] = {{65, 2065}, {66, 1966}, {0, 2000}, {99, 1999}, {26, 2026}, {24, 2024},
                                       {2024, 2024}};
  for (auto [in, out] : cases) EXPECT_EQ(ExpandTwoDigitYear(in), out) << in;
  // Four digits don't prevent the expansion: "0024" reads as 24 and becomes 2024.
  EXPECT_EQ(ParseTextToParts("0024-01-01", CompileEditFormat("YYYY/MM/DD").Layout)[dsYear], 2024);
}

TEST_F(Clock2026, PartsToValueFixesOrRefuses) {
  // The layouts come from formats with slashes while the texts use dashes; that works because
  // sections are cut out by position.
  const TDateTimeSectionsGx ymd = CompileEditFormat("YYYY/MM/DD").Layout;
  const TDateTimeSectionsGx yy = CompileEditFormat("YY/MM/DD").Layout;
  struct Case {
    const char* text;
    const TDateTimeSectionsGx* layout;
    // With fix, blanks are filled from the clock and excess values are lowered: month 13 to 12,
    // day 31 of February 2023 to 28. Without it such texts are refused, yet a wholly blank text is
    // accepted as null.
    bool fix;
    bool ok;
    QDate date;  // invalid: null value
  } cases[] = {
      {"2023-  -15", &ymd, true, true, QDate(2023, 3, 15)},
      {"2023-02-31", &ymd, true, true, QDate(2023, 2, 28)},
      {"2024-13-05", &ymd, true, true, QDate(2024, 12, 5)},
      {"24-02-30", &yy, true, true, QDate(2024, 2, 29)},
      {"2024-01-  ", &ymd, true, true, QDate(2024, 1, 17)},
      {"2024-02-30", &ymd, false, false, QDate()},
      {"2023-02-31", &ymd, false, false, QDate()},
      {"2024-02-  ", &ymd, false, false, QDate()},
      {"    -  -  ", &ymd, false, true, QDate()},
  };
  for (const Case& c : cases) {
    QVariant v;
    EXPECT_EQ(PartsToValue(ParseTextToParts(c.text, *c.layout), *c.layout, v, c.fix), c.ok) << c.text;
    if (c.date.isValid()) EXPECT_EQ(v.toDateTime().date(), c.date) << c.text;
    else EXPECT_TRUE(v.isNull()) << c.text;
  }
}

TEST(PartsToValue, ADateOnlyLayoutKeepsTheTimeOfDay) {
  const TDateTimeSectionsGx ymd = CompileEditFormat("YYYY/MM/DD").Layout;
  // The value is both input and output: the old time of day is read from it before the new date is
  // written.
  QVariant v = QDateTime(QDate(2024, 5, 1), QTime(10, 30));
  ASSERT_TRUE(PartsToValue(ParseTextToParts("2024-06-09", ymd), ymd, v, true));
  EXPECT_EQ(v.toDateTime(), QDateTime(QDate(2024, 6, 9), QTime(10, 30)));
  EXPECT_EQ(CombineDateTime(QDateTime(QDate(2025, 1, 2), QTime(0, 0)), v.toDateTime()),
            QDateTime(QDate(2025, 1, 2), QTime(10, 30)));
}

TEST(StepSectionText, StepsWrapAtTheSectionLimits) {
  const QString ymd = EditFormatToSectionLetters("YYYY/MM/DD");
  const QString hms = EditFormatToSectionLetters("HH:NN:SS");
  struct Case {
    const char* text;
    const QString* letters;
    // Both a caret position going in and the start of the stepped section coming out: caret 10 in
    // "2024-01-31" is inside the day, so 9 comes back with length 2. Only that section changes,
    // which is why stepping the month may leave "2024-02-31".
    int pos;
    bool up;
    const char* result;
    int selPos, selLen;
  } cases[] = {
      {"2024-05-  ", &ymd, 9, true, "2024-05-01", 9, 2},
      {"2024-01-15", &ymd, 6, false, "2024-12-15", 6, 2},
      {"0001-01-15", &ymd, 1, false, "9999-01-15", 1, 4},
      {"2024-01-31", &ymd, 10, true, "2024-01-01", 9, 2},
      {"2024-01-31", &ymd, 5, true, "2024-02-31", 6, 2},  // on a separator: the next section
      {"00:10:00", &hms, 1, false, "23:10:00", 1, 2},
  };
  for (const Case& c : cases) {
    int pos = c.pos, len = 0;
    EXPECT_EQ(StepSectionText(c.text, *c.letters, c.up, pos, len), c.result) << c.text;
    EXPECT_EQ(pos, c.selPos) << c.text;
    EXPECT_EQ(len, c.selLen) << c.text;
  }
}

}  // namespace
}  // namespace editors
