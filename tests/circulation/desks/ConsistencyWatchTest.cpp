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

// A deduction and the charge it paid stand together, and no balance is below 0: a deduction
// whose fine is gone, a charge still marked taken by a deduction taken back and a negative
// balance are named, never excused as planted; a deduction and its charge together are not.
TEST_P(DeskTest, ConsistencyCheckNamesADeductionApartFromItsCharge) {
  const struct {
    const char* ledger;   // R1's movements after the opening 10: amount:扣款对象:备注, ...
    bool chargeTied;      // a return row of ¥3 taken from the deposit by the first of them
    const char* problem;  // %1: the first movement's 序号
  } cases[] = {
      {"-3:欠款:", true, ""},
      {"-15::", false, "deposit ledger: negative balance: R1|-5"},
      {"-4:丢失罚款:", false, "deposit ledger: deduction whose charge is no longer taken: %1|R1|-4|丢失罚款"},
      {"-3:欠款:,3::冲销第%1号记录", true, "deposit ledger: charge taken by a deduction taken back: R1|%1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ledger);
    Exec("delete from [读者充押金]");
    Exec("delete from [书籍归还清单]");
    Exec("insert into [读者充押金] ([读者编号],[充押金额]) values ('R1',10)");
    double balance = 10;
    QString first;
    for (const QString& m : QString::fromUtf8(c.ledger).split(u',')) {
      const QStringList f = m.split(u':');
      Exec("insert into [读者充押金] ([读者编号],[充押金额],[扣款对象],[备注]) values ('R1',?,?,?)",
           {f[0].toDouble(), f[1].isEmpty() ? QVariant() : QVariant(f[1]), f[2].contains(u'%') ? f[2].arg(first) : f[2]});
      if (first.isEmpty()) first = Rows("select max([序号]) from [读者充押金]").value(0);
      balance += f[0].toDouble();
    }
    Exec("update [读者资料] set [押金金额]=? where [读者编号]='R1'", {balance});
    if (c.chargeTied)
      Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[罚款金额],[归还方式],[收款日期],[收款方式],[押金序号]) "
           "values ('R1',?,3,'注销','2024-05-20','押金',?)",
           {BookId("B1"), first.toInt()});
    test_support::ConsistencyWatch watch{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
    watch.Planted();
    EXPECT_EQ(watch.Broken(), *c.problem ? QStringList{QString::fromUtf8(c.problem).arg(first)} : QStringList());
  }
  Exec("delete from [读者充押金]");
  Exec("delete from [书籍归还清单]");
  Exec("update [读者资料] set [押金金额]=0");
}

// A charge owed by a number no reader has any more is named, never excused as planted; one taken
// before the reader left, or owed by a reader who is there, is not.
TEST_P(DeskTest, ConsistencyCheckNamesAChargeOwedByAReaderWhoIsGone) {
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[罚款金额],[归还方式]) values ('R1',?,3,'注销'),('R0',?,4,'丢失')",
       {BookId("B1"), BookId("B1")});
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[罚款金额],[归还方式],[收款日期],[收款方式]) "
       "values ('R0',?,5,'丢失','2024-05-20','现金')",
       {BookId("B1")});
  Exec("insert into [期刊归还清单] ([读者索引],[期刊索引],[租金金额],[归还方式]) values ('R0',1,0.5,'注销')");
  test_support::ConsistencyWatch watch{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  watch.Planted();
  const QString book = Rows("select [序号] from [书籍归还清单] where [罚款金额]=4").value(0),
                periodical = Rows("select [序号] from [期刊归还清单]").value(0);
  QStringList broken = watch.Broken();
  broken.sort();
  EXPECT_EQ(broken, (QStringList{"owed charge of a reader who is gone: 书籍归还清单|" + book + "|R0",
                                 "owed charge of a reader who is gone: 期刊归还清单|" + periodical + "|R0"}));
  Exec("delete from [书籍归还清单]");
  Exec("delete from [期刊归还清单]");
}
