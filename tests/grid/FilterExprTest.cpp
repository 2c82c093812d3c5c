// Column filter texts parsed into conditions, and the key-value comparison of the data helpers.
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "grid/DataHelpersGx.h"
#include "grid/FilterExprGx.h"

namespace grid_test {
namespace {

// Runs the parser with the value kind set beforehand, since the kind decides the default operator
// and the operand's type. second receives the parser's result, which is true when the text holds
// two conditions joined by AND or OR.
TSTFilterExpressionGx Parse(const QString& text, TSTFilterValueKindGx kind, bool* second = nullptr) {
  TSTFilterExpressionGx e;
  e.ExpressionType = kind;
  const bool two = ParseColumnFilterExpression(text, e);
  if (second) *second = two;
  return e;
}

TEST(FilterExpression, ConditionsAndOperands) {
  bool two = true;
  TSTFilterExpressionGx e = Parse("5", fvkNumberGx, &two);
  EXPECT_FALSE(two);
  EXPECT_EQ(e.Operator1, foEqualGx);
  EXPECT_EQ(e.Operand1.typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(e.Operand1.toDouble(), 5.0);
  // The same 5 that became an equality with a double is a Like with a string in a text column.
  e = Parse("5", fvkTextGx);
  EXPECT_EQ(e.Operator1, foLikeGx);
  EXPECT_EQ(e.Operand1, QVariant(QStringLiteral("5")));
  // Commas without an operator make a list, which turns the condition into In.
  e = Parse("1,2,3", fvkTextGx);
  EXPECT_EQ(e.Operator1, foInGx);
  EXPECT_EQ(e.Operand1.toList().size(), 3);
  e = Parse(">=10 AND <20", fvkNumberGx, &two);
  EXPECT_TRUE(two);
  EXPECT_EQ(e.Operator1, foGreaterOrEqualGx);
  EXPECT_EQ(e.Relation, foAndGx);
  EXPECT_EQ(e.Operator2, foLessGx);
  EXPECT_DOUBLE_EQ(e.Operand2.toDouble(), 20.0);
  Parse(">=10", fvkNumberGx, &two);
  EXPECT_FALSE(two);
  // = and <> with Null become the two null tests, whatever the letter case of the word; > with
  // Null is refused, as the error cases below show.
  e = Parse("= Null", fvkNumberGx);
  EXPECT_EQ(e.Operator1, foNullGx);
  EXPECT_TRUE(IsNullVariant(e.Operand1));
  EXPECT_EQ(Parse("<> null", fvkTextGx).Operator1, foNotNullGx);
  e = Parse("NOT IN (1, 2)", fvkNumberGx);
  EXPECT_EQ(e.Operator1, foNotInGx);
  EXPECT_EQ(e.Operand1.toList(), (QVariantList{1.0, 2.0}));
  // Quotes mark the ends of the operand and are dropped, which lets it hold a space.
  e = Parse("'a b' OR 'c'", fvkTextGx);
  EXPECT_EQ(e.Operator1, foLikeGx);
  EXPECT_EQ(e.Operand1.toString(), "a b");
  EXPECT_EQ(e.Relation, foOrGx);
  EXPECT_EQ(e.Operand2.toString(), "c");
  e = Parse("~ab%", fvkTextGx);
  EXPECT_EQ(e.Operator1, foLikeGx);
  EXPECT_EQ(e.Operand1.toString(), "ab%");
  e = Parse("!~x", fvkTextGx);
  EXPECT_EQ(e.Operator1, foNotLikeGx);
  EXPECT_EQ(e.Operand1.toString(), "x");
  // Blank text is no error; it just reports no second condition.
  EXPECT_FALSE(ParseColumnFilterExpression("  ", e));
}

TEST(FilterExpression, ErrorsNameTheFaultAndTheText) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"> Null", "Unexpected expression before Null: > Null"},
      {"IN 1,2", "'(' expected: IN 1,2"},
      {"IN (1,2", "')' expected: IN (1,2"},
      {"'abc", "Quote is absent: 'abc"},
      {"= 5 6", "Unexpected AND or OR: = 5 6"},
      {"(5)", "Error in expression: (5)"},
  };
  for (const auto& c : cases) {
    TSTFilterExpressionGx e;
    e.ExpressionType = fvkNumberGx;
    try {
      ParseColumnFilterExpression(QString::fromUtf8(c.text), e);
      // Reached only if the parser accepted the text.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const FilterExpressionError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(DataHelpers, VariantsEqual) {
  const QVariant unassigned;
  EXPECT_TRUE(VariantsEqual(QVariantList{1, 2}, QVariantList{1, 2}));
  EXPECT_FALSE(VariantsEqual(QVariantList{1, 2}, QVariantList{1, 3}));
  // A list differs from a single value even when it holds just that one, and an unassigned value
  // differs from Null.
  EXPECT_FALSE(VariantsEqual(1, QVariantList{1}));
  EXPECT_FALSE(VariantsEqual(unassigned, NullVariant()));
  EXPECT_TRUE(VariantsEqual(NullVariant(), NullVariant()));
  EXPECT_TRUE(VariantsEqual(QStringLiteral("甲"), QStringLiteral("甲")));
}

TEST(DataHelpers, FieldValueListAndFieldAssignment) {
  MemDataSet data;
  data.AddField("名", FieldType::String, 10);
  data.AddField("号", FieldType::Integer);
  data.Open();
  for (const char* v : {"b", "A", "a", "B", "c", ""}) data.AppendRow({QString::fromUtf8(v), 1});
  TDatasetFieldValueListGx list;
  list.AssignDataSet(&data);
  list.AssignFieldName("名");
  // The list is sorted, and values that differ only in case are merged into the one met first: b
  // comes before B in the rows, and A before a.
  EXPECT_EQ(list.Values(), (QStringList{"", "A", "b", "c"}));
  // Assigning the name already set leaves the list current; closing and reopening the data set
  // makes it obsolete.
  list.AssignFieldName("名");
  EXPECT_FALSE(list.Obsolete());
  data.Close();
  data.Open();
  EXPECT_TRUE(list.Obsolete());

  data.First();
  data.Edit();
  SetDataSetFieldValues(&data, "名;号", QVariantList{"新", 7});
  EXPECT_EQ(data.FieldByName("名")->AsString(), "新");
  EXPECT_EQ(data.FieldByName("号")->AsInteger(), 7);
  // A single Null in place of the list clears each named field.
  SetDataSetFieldValues(&data, "名;号", NullVariant());
  EXPECT_TRUE(data.FieldByName("名")->IsNull());
  EXPECT_TRUE(data.FieldByName("号")->IsNull());
  data.Cancel();
  TFieldsArrGx fields;
  // 名 exists but 价 does not, and one unknown name is enough to throw.
  EXPECT_ANY_THROW(CollectFieldsArray(&data, "名;价", fields));
}

}  // namespace
}  // namespace grid_test
