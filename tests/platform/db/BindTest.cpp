// Values bound to statement parameters arrive in the embedded database as the same bytes the
// text or date has, whatever their mix in one statement or one text of several statements.
#include <QDate>
#include <QDateTime>

#include "DbFixture.h"

using dbtest::DbTest;

TEST_F(DbTest, BoundTextsAndDatesArriveExactly) {
  conn_.Execute("create table [值] (序号 INTEGER, v)");
  const QString longText = QString(5000, u'书');
  const struct {
    const char* name;
    QVariant value;
    const char* type;  // typeof() of the stored value
    QByteArray utf8;   // the stored text; unused for null
  } cases[] = {
      {"empty string", QString(""), "text", ""},
      {"Chinese", QStringLiteral("红楼梦（第1卷）"), "text", "红楼梦（第1卷）"},
      {"four-byte character", QStringLiteral("𠀀甲"), "text", "𠀀甲"},
      {"inner zero", QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), "text", QByteArray("a\0b", 3)},
      {"long", longText, "text", longText.toUtf8()},
      {"date", QDate(2024, 5, 20), "text", "2024-05-20"},
      {"date before year 1000", QDate(999, 1, 2), "text", "0999-01-02"},
      {"midnight", QDateTime(QDate(2024, 5, 20), QTime(0, 0)), "text", "2024-05-20"},
      {"null string", QVariant(QMetaType::fromType<QString>()), "null", ""},
      {"no value", QVariant(), "null", ""},
  };
  // All in one statement, then again each in a text of two statements.
  QStringList rows;
  QVariantList params;
  int n = 0;
  for (const auto& t : cases) {
    rows << "(?, ?)";
    params << ++n << t.value;
  }
  conn_.Execute("insert into [值] values " + rows.join(','), params);
  n = 100;
  for (const auto& t : cases) {
    conn_.Execute("insert into [值] values (?, ?); insert into [值] values (?, ?)",
                  {++n, t.value, n + 1000, QStringLiteral("之后")});
  }
  for (int round = 0; round < 2; ++round) {
    n = round == 0 ? 0 : 100;
    for (const auto& t : cases) {
      ++n;
      EXPECT_EQ(Scalar(QStringLiteral("select typeof(v) from [值] where 序号=%1").arg(n)).toString(),
                QString::fromLatin1(t.type))
          << t.name;
      if (QByteArray(t.type) == "null") continue;
      EXPECT_EQ(Scalar(QStringLiteral("select hex(v) from [值] where 序号=%1").arg(n)).toString().toLatin1(),
                t.utf8.toHex().toUpper())
          << t.name;
    }
  }
  EXPECT_EQ(Scalar("select count(*) from [值] where v='之后'").toInt(), int(std::size(cases)));
}
