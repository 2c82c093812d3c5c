// The check every desk test ends with is taken once the plants are done, not after each one:
// what a window breaks after many plants is still named, and the planted odd rows are not.
#include <QPushButton>

#include "DeskFixture.h"

TEST_P(DeskTest, ConsistencyCheckNamesWhatAWindowBreaksAfterThePlantsOnly) {
  test_support::ConsistencyWatch watch{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  for (int item : {9001, 9002, 9003}) {
    Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引]) values ('R1',?)", {item});
    watch.Planted();
  }
  QPushButton lend(QStringLiteral("借出"));
  QObject::connect(&lend, &QPushButton::clicked, [] {
    shell::dm->ADOConnection1.Execute("insert into [书籍借阅清单] ([读者索引],[书籍索引]) values ('R1',9999)");
  });
  lend.show();
  test_support::Click(&lend);
  const QStringList broken = watch.Broken();
  ASSERT_EQ(broken.size(), 1) << broken.join(u'\n').toStdString();
  EXPECT_TRUE(broken[0].startsWith("书籍借阅清单 without its item") && broken[0].endsWith("|9999"))
      << broken[0].toStdString();
  Exec("delete from [书籍借阅清单] where [书籍索引]=9999");
}

// Money is never taken as planted: a balance laid out without its movement is named at the end,
// and so is a deposit left under a number no reader has.
TEST_P(DeskTest, ConsistencyCheckExcusesNoDepositLedgerThatDisagrees) {
  test_support::ConsistencyWatch watch{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  Exec("update [读者资料] set [押金金额]=40 where [读者编号]='R1'");
  Exec("insert into [读者充押金] ([读者编号],[充押金额]) values ('R1',40),('R0',15)");
  Exec("update [读者资料] set [押金金额]=30 where [读者编号]='R2'");
  watch.Planted();
  QStringList broken = watch.Broken();
  broken.sort();
  EXPECT_EQ(broken, (QStringList{"deposit ledger and balance disagree: R2|30|",
                                 "deposit ledger of a reader who left with money: R0|15"}));
  Exec("delete from [读者充押金]");
  Exec("update [读者资料] set [押金金额]=0");
}
