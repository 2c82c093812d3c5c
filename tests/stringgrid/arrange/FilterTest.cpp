#include <gtest/gtest.h>

#include "stringgrid/arrange/ProFilter.h"

using namespace stringgrid;

TEST(FilterCondition, TableOfCases) {
  struct Case { const char* condition; const char* value; bool caseSensitive; bool match; };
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

TEST(FilterCondition, DatesFollowTheShortDateFormat) {
  TextLocale loc;
  loc.dateSeparator = '/';
  loc.shortDateFormat = "d/m/yyyy";
  EXPECT_TRUE(MatchFilterCondition("<01/02/2005", "31/01/2005", true, loc));
  EXPECT_FALSE(MatchFilterCondition("<01/02/2005", "02/02/2005", true, loc));
}

TEST(FilterCondition, UnclosedParenthesisEnds) {
  EXPECT_TRUE(MatchFilterCondition("(a|b", "a", true));
  EXPECT_FALSE(MatchFilterCondition("((x", "a", true));
  EXPECT_EQ(ClosingParenPos("(a(b)c)d"), 7);
  EXPECT_EQ(ClosingParenPos("(a"), 0);
}
