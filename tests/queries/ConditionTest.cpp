/*
 * Checks both directions of the query conditions: building SQL text from a column, an operator and
 * a value, and judging a finished condition before it is run. The building tests compare exact
 * strings, so spacing and quoting count. The judging tests pass a condition with the columns and
 * tables on offer and expect a refusal to come with an error text.
 */
#include <gtest/gtest.h>

#include "queries/Condition.h"

using namespace queries;

TEST(ConditionText, RowsJoinByThePreviousLinkAndQuoteTexts) {
  EXPECT_EQ(TextConditionSql("书籍名称", "模糊匹配", "数据"), "书籍名称 like '%数据%'");
  EXPECT_EQ(TextConditionSql("读者编号", "=", "1001"), "读者编号='1001'");
  // A quote inside the value is doubled, so O'Neil stays one SQL literal.
  EXPECT_EQ(TextConditionSql("作者信息", "<>", "O'Neil"), "作者信息<>'O''Neil'");
  EXPECT_EQ(DateConditionSql("入库时间", ">", QDate(2008, 5, 1), "'"), "入库时间>'2008-05-01'");
  // The link of the last row is never used; no parentheses are added.
  EXPECT_EQ(JoinConditions({{"A", "或者"}, {"B", "并且"}, {"C", "或者"}}), "A or B and C");
  // No rows give an empty string, not a stray link word.
  EXPECT_EQ(JoinConditions({}), "");
}

TEST(ConditionText, NumberValues) {
  // A sign, a point at either end and surrounding blanks are all accepted.
  for (const char* good : {"20", "-3", "+4", "0.5", "12.", ".5", " 7 "}) {
    EXPECT_TRUE(IsNumberValue(good)) << good;
  }
  // At least one digit is needed, and exponents, thousands separators and trailing text are
  // refused.
  for (const char* bad : {"", "-", ".", "1e3", "1,000", "20 or 1=1", "abc", "1.2.3"}) {
    EXPECT_FALSE(IsNumberValue(bad)) << bad;
  }
}

TEST(ConditionCheck, AcceptsOnlyOfferedColumnsWithLiterals) {
  // The list offers ISBN while a good case below writes isbn, so column names must match without
  // regard to case.
  const QStringList columns = {"书籍名称", "书籍价格", "入库时间", "ISBN"};
  const QStringList tables = {"书籍资料"};
  for (const char* good : {
           "书籍名称 like '%数据%' and 书籍价格>=20",
           "(书籍名称='a' or 书籍名称<>'b''c') and not 书籍价格<-1.5",
           "[书籍名称] not like 'x%'",
           "书籍资料.书籍价格 <= 3 OR isbn = '7'",
           "入库时间>'2008-05-01'",
       }) {
    QString error;
    EXPECT_TRUE(IsValidCondition(good, columns, tables, &error)) << good << " " << error.toStdString();
  }
  // Each entry breaks one thing, such as a second statement, an unlisted column or table, an open
  // quote or bracket, a missing operand, a comment or a subquery.
  for (const char* bad : {
           "",
           "书籍名称='a'; delete from [书籍资料]",
           "书籍名称='a' union select 密码 from 管理员",
           "密码='1'",
           "管理员.书籍名称='a'",
           "书籍名称='unterminated",
           "书籍名称 like",
           "(书籍价格>1",
           "书籍价格>1)",
           "书籍名称",
           "书籍价格>1 -- comment",
           "书籍价格 > (select max(书籍价格) from 书籍资料)",
           "书籍价格>20abc",
       }) {
    // A fresh string for each case shows that this very call filled in the message.
    QString error;
    EXPECT_FALSE(IsValidCondition(bad, columns, tables, &error)) << bad;
    EXPECT_FALSE(error.isEmpty()) << bad;
  }
  // A control character pasted inside a quoted value would reach the engine as a broken statement.
  for (const QChar control : {QChar(0), QChar(0x1B)}) {
    QString error;
    EXPECT_FALSE(IsValidCondition(QStringLiteral("书籍名称='A") + control + QStringLiteral("B'"), columns, tables, &error))
        << int(control.unicode());
    EXPECT_FALSE(error.isEmpty());
  }
}

// Deep nesting is refused with a message long before the checker could run out of stack.
TEST(ConditionCheck, NestingIsBounded) {
  const QStringList columns = {"书籍价格"};
  // Closing brackets are added only when `open` has one: depth 2 gives "((书籍价格>1))" for "(" but
  // "not not 书籍价格>1" for "not ".
  auto nested = [](int depth, const QString& open) {
    return open.repeated(depth) + "书籍价格>1" + QString(")").repeated(open.contains('(') ? depth : 0);
  };
  QString error;
  // 60 levels stay under the limit of 64 and must still pass.
  EXPECT_TRUE(IsValidCondition(nested(60, "("), columns, {}, &error)) << error.toStdString();
  // Brackets, "not" and the two mixed must each count towards the limit.
  for (const QString& open : {QString("("), QString("not "), QString("not (")}) {
    // Cleared so that a message left from the previous shape cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(IsValidCondition(nested(200000, open), columns, {}, &error));
    EXPECT_TRUE(error.contains("嵌套超过64层")) << error.toStdString();
  }
}
