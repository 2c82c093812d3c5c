/*
 * Checks how fields of an in-memory row turn their values into text: the display text follows a
 * format or handler, while the edit text keeps the plain value.
 */
#include <gtest/gtest.h>

#include "Printers.h"
#include "platform/db/MemDataSet.h"

using namespace platform::db;

TEST(FieldText, DisplayFormatsAndEditText) {
  MemDataSet ds;
  ds.AddField("价格", FieldType::Currency);
  ds.AddField("数量", FieldType::Float);
  ds.AddField("日期", FieldType::DateTime);
  ds.AddField("选中", FieldType::Boolean);
  ds.AddField("简介", FieldType::Memo);
  ds.Open();
  ds.AppendRow({QVariant::fromValue(Money::FromDouble(1234.5)), -0.25,
                QDateTime(QDate(2024, 1, 2), QTime(13, 5)), true, "text"});
  Field* price = ds.FieldByName("价格");
  Field* qty = ds.FieldByName("数量");
  Field* date = ds.FieldByName("日期");
  EXPECT_EQ(price->DisplayText(), "￥1,234.50");
  EXPECT_EQ(price->Text(), "1234.5");
  // At one decimal -0.25 rounds its half away from zero to -0.3; a second section after the
  // semicolon formats negatives and replaces the minus sign.
  struct Case { const char* format; const char* text; } cases[] = {
      {"#,##0.00", "-0.25"}, {"0.0", "-0.3"}, {"0.00;(0.00)", "(0.25)"}, {"#.###", "-.25"},
      {"0", "0"},  // rounds to zero: no sign
  };
  for (const Case& c : cases) {
    qty->SetDisplayFormat(c.format);
    EXPECT_EQ(qty->DisplayText(), c.text) << c.format;
  }
  // The last format, "0", is still set and displays 0, yet the edit text keeps the full value.
  EXPECT_EQ(qty->Text(), "-0.25");
  EXPECT_EQ(date->DisplayText(), "2024-01-02 13:05:00");
  // The single m is the month, but mm after hh is the minutes.
  date->SetDisplayFormat("yyyy年m月d日 hh:mm");
  EXPECT_EQ(date->DisplayText(), "2024年1月2日 13:05");
  EXPECT_EQ(ds.FieldByName("选中")->DisplayText(), "True");
  EXPECT_EQ(ds.FieldByName("简介")->DisplayText(), "(MEMO)");
  EXPECT_EQ(ds.FieldByName("简介")->Text(), "text");
  ds.FieldByName("简介")->OnGetText = [](Field& f, QString& text, bool display) {
    if (display) text = f.AsString();
  };
  EXPECT_EQ(ds.FieldByName("简介")->DisplayText(), "text");
  EXPECT_FALSE(qty->IsValidChar(QChar('a')));
  EXPECT_TRUE(qty->IsValidChar(QChar('.')));
  EXPECT_EQ(price->Alignment(), Qt::AlignRight);
}
