// Rows packed into the store's compact layout read back exactly, whatever their size.
#include <gtest/gtest.h>

#include <QDate>
#include <limits>

#include "platform/db/Money.h"
#include "platform/db/RowStore.h"

using namespace platform::db;

namespace {

RowStore Store() {
  RowStore s;
  const std::pair<const char*, FieldType> columns[] = {{"n", FieldType::Largeint},
                                                        {"text", FieldType::Memo},
                                                        {"price", FieldType::Currency},
                                                        {"day", FieldType::Date},
                                                        {"ratio", FieldType::Float}};
  for (const auto& [name, type] : columns) {
    StoredColumn c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    s.Columns().push_back(c);
  }
  return s;
}

}  // namespace

TEST(RowStoreTest, ValuesOfEverySizeReadBackAndCompareInOrder) {
  RowStore s = Store();
  // Whole numbers at the edges of each byte length, texts that make 1-, 2- and 4-byte offsets.
  const qlonglong numbers[] = {0, -1, 127, 128, -128, -129, 32767, -32769, 1LL << 40, -(1LL << 40),
                               std::numeric_limits<qlonglong>::max(), std::numeric_limits<qlonglong>::min()};
  const QString texts[] = {QString(), "", "短", QString(300, u'书'), QString(70000, u'x')};
  std::vector<RowData> rows;
  std::vector<std::vector<QVariant>> values;
  for (qlonglong n : numbers)
    for (const QString& t : texts) {
      std::vector<QVariant> v = {n, t.isNull() ? QVariant() : QVariant(t),
                                 QVariant::fromValue(Money::FromUnits(n / 3)), QDate(2024, 3, 1).addDays(n % 1000),
                                 0.5 * static_cast<double>(n % 7)};
      rows.push_back(s.Encode(v));
      values.push_back(v);
    }
  for (size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(s.Decode(rows[r].get(), 0).toLongLong(), values[r][0].toLongLong()) << r;
    EXPECT_EQ(s.IsNull(rows[r].get(), 1), values[r][1].isNull()) << r;
    EXPECT_EQ(s.Decode(rows[r].get(), 1).toString(), values[r][1].toString()) << r;
    EXPECT_EQ(s.Decode(rows[r].get(), 2).value<Money>().Units(), values[r][2].value<Money>().Units()) << r;
    EXPECT_EQ(s.Decode(rows[r].get(), 3).toDate(), values[r][3].toDate()) << r;
    EXPECT_EQ(s.Decode(rows[r].get(), 4).toDouble(), values[r][4].toDouble()) << r;
    const RowData copy = s.Copy(rows[r].get());
    EXPECT_EQ(s.RowSize(copy.get()), s.RowSize(rows[r].get()));
    EXPECT_EQ(s.Decode(copy.get(), 1).toString(), values[r][1].toString()) << r;
  }
  for (size_t a = 0; a < rows.size(); a += 5)
    for (size_t b = 0; b < rows.size(); b += 5) {
      const qlonglong x = values[a][0].toLongLong(), y = values[b][0].toLongLong();
      EXPECT_EQ(s.Compare(rows[a].get(), rows[b].get(), 0), x < y ? -1 : x > y ? 1 : 0) << x << " " << y;
    }
}
