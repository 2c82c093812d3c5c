/*
 * Checks the filter's condition language on plain strings, with no grid involved: a condition and
 * a cell's text go in and a yes or no comes out. Tables of cases drive MatchFilterCondition, which
 * takes whole expressions with joins, negation and parentheses; smaller tests call the single-term
 * functions and the parenthesis finder directly. Number and date reading depends on the TextLocale
 * passed last, or on the defaults when it is left out. The tests share no state, so cases can be
 * added or reordered freely.
 */
#include <gtest/gtest.h>

#include "stringgrid/arrange/ProFilter.h"

using namespace stringgrid;

// No locale is passed here, so the row with "1,000" relies on the default reading a comma as a
// thousands separator: as text, "1,000" would sort below "100" and fail ">100".
TEST(FilterCondition, TableOfCases) {
  struct Case { const char* condition; const char* value; bool caseSensitive; bool match; };
  // In "(a|b)&!b" the value "b" passes the group but fails the negation, so the whole is false.
  // The C++ literal "\\*" is the condition \*, a literal star, which is why "x" fails it. An empty
  // condition accepts an empty value and rejects "x".
  const Case cases[] = {
      {">100", "150", true, true},     {">100", "1,000", true, true},  {">100", "100.5", true, true},
      {">100", "99", true, false},     {">100", "100", true, false},   {">=100", "100", true, true},
      {">b", "C", false, true},        {">b", "c", false, true},       {">b", "c", true, true},
      {">b", "B", true, false},        {"A*", "Apple", false, true},   {"A*", "apple", false, true},
      {"*le", "Apple", true, true},    {"?pple", "Apple", true, true}, {"\\*", "*", true, true},
      {"\\*", "x", true, false},       {"!abc", "abd", true, true},    {"!abc", "abc", true, false},
      {"!*x*", "abc", true, true},     {"!*x*", "axc", true, false},   {">=10&<20", "15", true, true},
      {">=10&<20", "20", true, false}, {"a|b", "a", true, true},       {"a|b", "b", true, true},
      {"a|b", "c", true, false},       {"(a|b)&!b", "a", true, true},  {"(a|b)&!b", "b", true, false},
      {"(a|b)&!b", "c", true, false},  {"=abc", "abc", true, true},    {"\"a b\"", "a b", true, true},
      {"c&(a|b)", "c", true, false},   {"", "", true, true},           {"", "x", true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(MatchFilterCondition(c.condition, c.value, c.caseSensitive), c.match)
        << c.condition << " vs " << c.value;
  }
}

// As text, "31/01/2005" sorts after "01/02/2005", so the first expectation holds only if both
// sides are read day first: 31 January precedes 1 February.
TEST(FilterCondition, DatesFollowTheShortDateFormat) {
  TextLocale loc;
  loc.dateSeparator = '/';
  loc.shortDateFormat = "d/m/yyyy";
  EXPECT_TRUE(MatchFilterCondition("<01/02/2005", "31/01/2005", true, loc));
  EXPECT_FALSE(MatchFilterCondition("<01/02/2005", "02/02/2005", true, loc));
}

// A single term is taken whole: its joining characters are part of the pattern.
TEST(FilterCondition, SingleTerms) {
  EXPECT_TRUE(MatchConditionTerm("a|b", "a|b", true));
  EXPECT_FALSE(MatchConditionTerm("a|b", "a", true));
  EXPECT_TRUE(MatchConditionTerm("A*", "apple", false));
  EXPECT_FALSE(MatchConditionTerm("A*", "apple", true));
  EXPECT_TRUE(EvaluateConditionTerm(">5", "7"));
  // Unlike MatchConditionTerm above, this function does act on the joining "&": 25 passes ">=10",
  // so it is "<20" that must turn it away.
  EXPECT_TRUE(EvaluateConditionTerm(">=10&<20", "15"));
  EXPECT_FALSE(EvaluateConditionTerm(">=10&<20", "25"));
}

// A missing closing parenthesis counts as standing at the end of the condition, so "(a|b" still
// accepts "a".
TEST(FilterCondition, UnclosedParenthesisEnds) {
  EXPECT_TRUE(MatchFilterCondition("(a|b", "a", true));
  EXPECT_FALSE(MatchFilterCondition("((x", "a", true));
  // Positions count from 1 and nested pairs are skipped: the inner pair closes at 5, the outer at
  // 7. That leaves 0 free to mean that no match was found.
  EXPECT_EQ(ClosingParenPos("(a(b)c)d"), 7);
  EXPECT_EQ(ClosingParenPos("(a"), 0);
}

// Each kind of condition the filter knows, under two ways of writing numbers and dates: the
// second has a decimal comma and dots between both thousands and date fields, so one cell can
// read as a number and as a date at once (a date wins).
TEST(FilterCondition, KindsOfConditionByLocale) {
  TextLocale ymd;
  ymd.decimal = '.';
  ymd.thousand = ',';
  ymd.dateSeparator = '-';
  ymd.shortDateFormat = "yyyy-mm-dd";
  TextLocale dmy;
  dmy.decimal = ',';
  dmy.thousand = '.';
  // The same dot serves as the date separator below. With its dots dropped, "01.02.2005" would be
  // 1022005 and pass ">5"; the table expects false because it is taken as a date.
  dmy.dateSeparator = '.';
  dmy.shortDateFormat = "dd.mm.yyyy";
  // Fills exactly the length that text comparison looks at. The case using it differs from its
  // condition at character 256, "a" against "b", and ">=" still holds because that character is
  // not compared.
  const QString longText(255, 'x');
  // The locale is held by reference, so the locales must outlive the table, and a case's locale
  // can be recognised by its address.
  struct Case { const TextLocale& loc; QString condition, value; bool caseSensitive, match; };
  // Where a value does not read as a number, the outcome follows text order: "0x10" fails ">5"
  // because "0" sorts before "5", and an empty cell passes "<5". Numbers are compared without
  // tolerance, so 0.30000000000000004 is above 0.3. Month 13 makes "2005-13-01" text, which sorts
  // after "2005-02-01".
  const Case cases[] = {
      // numbers: compared as numbers when both sides read as one, else as text
      {ymd, ">9", "10", true, true},             {ymd, ">9", "abc", true, true},
      {ymd, ">=1.5", "1.50", true, true},        {ymd, "<1e3", "999", true, true},
      {ymd, ">-5", "-4.5", true, true},          {ymd, ">999", "1,000", true, true},
      {ymd, ">6", "007", true, true},            {ymd, ">1", "1.2.3", true, true},
      {ymd, ">5", "0x10", true, false},          {ymd, ">4", "+5", true, true},
      {ymd, "<1", ".5", true, true},             {ymd, ">4", "5.", true, true},
      {ymd, ">1e19", "12345678901234567890", true, true},
      {ymd, ">0.3", "0.30000000000000004", true, true},
      {ymd, "<=0.3", "0.30000000000000004", true, false},
      {ymd, "<0.1", "0.09999999999999999", true, true},
      {ymd, "<10", "9 ", true, true},            {ymd, ">5", "inf", true, true},
      {ymd, ">5", "INF", false, true},           {ymd, ">-1", "-0", true, true},
      {dmy, ">1,5", "2", true, true},            {dmy, ">1,5", "1,25", true, false},
      {dmy, ">1000", "1.500", true, true},       {dmy, ">5", "01.02.2005", true, false},
      // dates in the locale's order; an impossible date is text
      {ymd, "<2005-02-01", "2005-01-31", true, true},
      {ymd, ">=2005-02-01", "2005-02-01", true, true},
      {ymd, ">2005-02-01", "2005-2-2", true, true},
      {ymd, "<2005-02-01", "2005-13-01", true, false},
      {ymd, "<2005-02-30", "2005-02-29", true, true},
      {ymd, ">2005-01-01", "abc", true, true},
      {dmy, "<01.02.2005", "31.01.2005", true, true},
      {dmy, ">=01.02.2005", "1.2.2005", true, true},
      // text comparisons and case
      {ymd, "<b", "A", true, true},              {ymd, ">B", "a", false, false},
      {ymd, "<b", "B", false, false},            {ymd, "<=b", "B", false, true},
      {ymd, "straße", "STRASSE", false, true},   {ymd, "é*", "École", false, true},
      {ymd, "é*", "École", true, false},         {ymd, ">=" + longText + "b", longText + "a", true, true},
      {ymd, ">", "a", true, true},               {ymd, "> 5", "7", true, true},
      // empty cells
      {ymd, "<5", "", true, true},               {ymd, ">5", "", true, false},
      {ymd, ">2005-01-01", "", true, false},     {ymd, "*", "", true, true},
      {ymd, "?", "", true, false},               {ymd, "!a", "", true, true},
      // wildcards
      {ymd, "a*b*c", "aXbYc", true, true},       {ymd, "a*b*c", "aXbY", true, false},
      {ymd, "\\?", "?", true, true},             {ymd, "\\?", "a", true, false},
      {ymd, "*书*", "中文书名", true, true},       {ymd, " =a ", "a", true, true},
      // combinations
      {ymd, "a;b", "b", true, true},             {ymd, "a^b", "b", true, true},
      {ymd, ">=10&<20|30", "30", true, true},    {ymd, ">=10&<20|30", "5", true, false},
      {ymd, "!a&!b", "c", true, true},           {ymd, "!a&!b", "a", true, false},
      {ymd, ">5&<3", "7", true, false},          {ymd, "\"a&b\"", "a&b", true, true},
      {ymd, "\"<5\"", "3", true, true},          {ymd, "a(b)", "a", true, true},
      {ymd, "a(b)", "b", true, false},           {ymd, "!>5", "3", true, true},
      {ymd, "(>1&<3)|(>7&<9)", "8", true, true}, {ymd, "(>1&<3)|(>7&<9)", "5", true, false},
      {ymd, "A|(b&B)", "b", false, true},        {ymd, "A|(b&B)", "c", false, false},
  };
  for (const Case& c : cases) {
    // A failing case does not stop the loop. The address check adds the locale to the message,
    // since the same condition can give different results under each.
    EXPECT_EQ(MatchFilterCondition(c.condition, c.value, c.caseSensitive, c.loc), c.match)
        << c.condition.toStdString() << " vs " << c.value.toStdString() << (&c.loc == &dmy ? " (dmy)" : "");
  }
}
