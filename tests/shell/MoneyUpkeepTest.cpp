// Maintenance that touches charges: the old-data clean-up keeps what readers still owe, and the
// upgrade of an older database keeps the income its charges counted. Driven through the main
// window on both engines, read through a second connection.
#include "ShellFixture.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/ReturnHistoryCleanup.h"
#include "support/Consistency.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/OtherDesk.h"

using namespace platform::ui;
using shell::frmmain;

class MoneyUpkeepTest : public ShellTest, public ::testing::WithParamInterface<test_support::Engine> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    USE_ENGINE(GetParam(), folder);
    Start();
    Login("admin", "admin");
  }
  platform::db::Connection& db() { return shell::dm->ADOConnection1; }
  // 资金汇总 of each day from `from` to `to`, as another desk reads it: fines|rent|loss fines.
  QStringList Days(const QDate& from, const QDate& to) {
    platform::db::Connection second;
    if (!test_support::OpenSecond(second, db())) return {QStringLiteral("second connection: ") + second.LastError()};
    QStringList days;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
      const shell::PeriodIncome i = shell::IncomeOfPeriod(second, d, d);
      days << d.toString(Qt::ISODate) + ' ' + QString::number(i.Fines().ToDouble()) + '|' +
                  QString::number(i.Rent().ToDouble()) + '|' + QString::number(i.lossFine.ToDouble());
    }
    return days;
  }
  test_support::SecondLook seen{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
};

namespace {

struct KindCase {
  const char* items;    // the catalogue
  const char* title;    // its title column
  const char* returns;  // the return history
  const char* index;    // the history's item column
  const char* box;      // the clean-up's check box
  const char* question;
  const char* gone;     // the name of an item no record knows
};

const KindCase kKinds[] = {
    {"书籍资料", "书籍名称", "书籍归还清单", "书籍索引", "CheckBox1", "是否确定清理书籍归还记录？", "书籍ID 999"},
    {"期刊资料", "期刊名称", "期刊归还清单", "期刊索引", "CheckBox2", "是否确定清理期刊归还记录？", "期刊ID 999"},
};

}  // namespace

// The clean-up of a range deletes what was returned and what was paid, but keeps every row whose
// charge is still owed (a withdrawal or loss not yet taken) and names it; the desks still ask for
// it and the reader still cannot leave without paying. A charge paid from the deposit stays with
// its deduction (a reversal makes it owed again), and what the deleted rows took stays in each
// day's 资金汇总, as the question says.
TEST_P(MoneyUpkeepTest, CleanUpKeepsOwedChargesAndNamesThem) {
  // The readers who owe: a charge owed stays with a reader who is there to pay it.
  Exec("insert into [读者类型] ([类型名称]) values ('学生')");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[押金金额]) values ('R1','张三','学生',0),"
       "('R2','李四','学生',0)");
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.returns);
    const QString returns = QString::fromUtf8(k.returns), index = QString::fromUtf8(k.index);
    for (const KindCase& other : kKinds) Exec(QStringLiteral("delete from [%1]").arg(QString::fromUtf8(other.returns)));
    Exec(QStringLiteral("insert into [%1] ([%2]) values ('西游记')").arg(QString::fromUtf8(k.items), QString::fromUtf8(k.title)));
    const QString id = Value(QStringLiteral("select max([ID]) from [%1]").arg(QString::fromUtf8(k.items)));
    // reader, item, returned, how, fine, rent, taken on
    const QVariantList rows[] = {
        {"R1", id, "2024-05-10", "", 1.5, 0, QVariant()},            // a return at the desk: goes
        {"R1", id, "2024-05-11", "注销", 3.0, 0.4, QVariant()},      // owed: stays
        {"R2", id, "2024-05-12", "丢失", 5.0, 0, "2024-05-15"},      // paid: goes
        {"R2", 999, "2024-05-12", "注销", 1.0, 0, QVariant()},       // owed, its item gone: stays
        {"R3", id, "2024-05-12", "注销", 0, 0, QVariant()},          // nothing charged: goes
        {"R1", id, "2024-06-01", "注销", 2.0, 0, QVariant()},        // owed, outside the range
    };
    for (const QVariantList& r : rows)
      Exec(QStringLiteral("insert into [%1] ([读者索引],[%2],[借阅日期],[归还日期],[归还方式],[罚款金额],[租金金额],"
                          "[收款日期],[收款方式]) values (?,?,'2024-04-01',?,?,?,?,?,?)")
               .arg(returns, index),
           {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[6].isNull() ? QVariant() : QVariant("现金")});

    // Owed charges paid from the deposit on 05-14 by a deduction that may still be reversed.
    Exec("insert into [读者充押金] ([读者编号],[充押金额],[充值日期],[备注]) values ('R2',2,'2024-05-01','办证押金')");
    Exec("insert into [读者充押金] ([读者编号],[充押金额],[充值日期],[备注],[扣款对象]) values "
         "('R2',-2,'2024-05-14','欠款：《西游记》注销','欠款')");
    const QString deduction = Value("select max([序号]) from [读者充押金]");
    Exec(QStringLiteral("insert into [%1] ([读者索引],[%2],[借阅日期],[归还日期],[归还方式],[罚款金额],[租金金额],"
                        "[收款日期],[收款方式],[押金序号]) values ('R2',?,'2024-04-01','2024-05-13','注销',2,0,"
                        "'2024-05-14','押金',?)")
             .arg(returns, index),
         {id, deduction.toInt()});
    const QStringList before = Days(QDate(2024, 5, 9), QDate(2024, 5, 16));
    ASSERT_EQ(before.size(), 8);
    boxes.ExpectModal("TfrmClear", [&k](TForm& form) {
      auto& f = static_cast<shell::TfrmClear&>(form);
      f.DateTimePicker1->SetDate(QDate(2024, 5, 1));
      test_support::Click(f.findChild<TCheckBox*>(QString::fromUtf8(k.box)));
      test_support::Click(f.BitBtn1);
      return mrCancel;
    });
    boxes.Expect(RequestKind::Message,
                 QString::fromUtf8(k.question) + "\n尚未收取的欠款和从押金中缴纳的欠款，其记录将保留；"
                                                 "其余记录删除，已收的租金和罚款仍按原日期计入资金汇总。",
                 Answer::Button(idYes));
    boxes.Expect(RequestKind::Message,
                 QStringLiteral("以下欠款尚未收取，其归还记录没有清理：\n读者R1：《西游记》注销：￥3.40\n读者R2：《%1》注销：￥1.00")
                     .arg(QString::fromUtf8(k.gone)),
                 Answer::Button(idOK));
    boxes.Expect(RequestKind::Message, "操作完成！", Answer::Button(idOK));
    test_support::Choose(frmmain->MenuItem("N97"));

    EXPECT_EQ(seen.Rows(QStringLiteral("select [读者索引],[归还日期],[归还方式] from [%1] order by [序号]").arg(returns)),
              (QStringList{"R1|2024-05-11|注销", "R2|2024-05-12|注销", "R1|2024-06-01|注销", "R2|2024-05-13|注销"}));
    EXPECT_EQ(Days(QDate(2024, 5, 9), QDate(2024, 5, 16)), before);
    EXPECT_EQ(shell::OwedRefusal(db(), "R2", "退卡"), "此读者尚有欠款￥1.00未交，不能退卡！\n请在借还台查到此读者时收取欠款。");
  }
  EXPECT_EQ(test_support::ConsistencyProblems(db()), QStringList());
}

// Another desk takes an owed charge of the range while the clean-up starts: the clean-up waits for
// it, then counts the charge as taken today and keeps that in today's 资金汇总 as it deletes the
// row; it never reads the charge as owed and deletes it as taken.
TEST_P(MoneyUpkeepTest, ACleanUpWaitsForAChargeAnotherDeskIsTaking) {
  if (GetParam() != test_support::Engine::Server) GTEST_SKIP() << "the embedded engine's writers take turns";
  Exec("insert into [读者类型] ([类型名称]) values ('学生')");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[押金金额]) values ('R1','张三','学生',0)");
  Exec("insert into [书籍资料] ([书籍名称]) values ('西游记')");
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[归还方式],[罚款金额],[租金金额]) "
       "select 'R1',max([ID]),'2024-04-01','2024-05-11','注销',3,0 from [书籍资料]");
  test_support::OtherDesk other(db().Settings(), [](platform::db::Connection& desk) {
    return shell::MarkChargesTaken(desk, shell::OwedCharges(desk, "R1"), QStringLiteral("现金")) == 1
               ? QString()
               : QStringLiteral("nothing owed");
  });
  ASSERT_TRUE(other.Holding()) << other.Finish();
  boxes.ExpectModal("TfrmClear", [](TForm& form) {
    auto& f = static_cast<shell::TfrmClear&>(form);
    f.DateTimePicker1->SetDate(QDate(2024, 5, 1));
    test_support::Click(f.CheckBox1);
    test_support::Click(f.BitBtn1);
    return mrCancel;
  });
  boxes.Expect(RequestKind::Message, "是否确定清理书籍归还记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "操作完成！", Answer::Button(idOK));
  test_support::Choose(frmmain->MenuItem("N97"));
  EXPECT_EQ(other.Finish(), "");
  EXPECT_EQ(seen.Rows("select count(*) from [书籍归还清单]"), QStringList{"0"});
  EXPECT_EQ(Days(QDate(2024, 5, 20), QDate(2024, 5, 20)), QStringList{"2024-05-20 3|0|0"});
  EXPECT_EQ(test_support::ConsistencyProblems(db()), QStringList());
}

// A database of the version before kept no owed charges apart: it counted a withdrawal's or
// loss's charge on its return day. After 升级 those rows are taken on that day, so the day's
// income reads the same and no desk asks the reader again; a charge of nothing stays as it was.
TEST_P(MoneyUpkeepTest, UpgradeKeepsThePastIncomeOfChargedRows) {
  // The schema of the version before.
  for (const char* returns : {"书籍归还清单", "期刊归还清单"})
    for (const char* column : {"收款日期", "收款方式"})
      Exec(QStringLiteral("alter table [%1] drop column [%2]").arg(QString::fromUtf8(returns), QString::fromUtf8(column)));
  for (const char* archive : {"书籍注销", "期刊注销"})
    Exec(QStringLiteral("alter table [%1] drop column [原ID]").arg(QString::fromUtf8(archive)));
  Exec("drop table [罚款修改记录]");
  // reader, returned, how, fine, rent
  const QVariantList rows[] = {
      {"R1", "2024-05-20", "", 1.5, 0},      // a return at the desk
      {"R1", "2024-05-20", "注销", 3.0, 0.5},
      {"R2", "2024-05-20", "丢失", 50.0, 0},
      {"R2", "2024-05-19", "注销", 2.0, 0},  // the day before
      {"R3", "2024-05-20", "注销", 0, 0},    // nothing charged
  };
  for (const char* returns : {"书籍归还清单", "期刊归还清单"})
    for (const QVariantList& r : rows)
      Exec(QStringLiteral("insert into [%1] ([读者索引],[借阅日期],[归还日期],[归还方式],[罚款金额],[租金金额]) "
                          "values (?,'2024-04-01',?,?,?,?)")
               .arg(QString::fromUtf8(returns)),
           r);
  // The day's fines as the figures add them.
  auto income = [this](const QString& from, const QString& to) {
    QStringList sums;
    for (const char* returns : {"书籍归还清单", "期刊归还清单"}) {
      const shell::PeriodCondition taken = shell::TakenInPeriod(db(), QString::fromUtf8(returns), from, to);
      sums << seen.Rows(QStringLiteral("select sum([罚款金额]),sum([租金金额]) from [%1] where %2")
                            .arg(QString::fromUtf8(returns), taken.sql),
                        taken.params);
    }
    return sums;
  };
  const QStringList today = income("2024-05-20", "2024-05-20"), before = income("2024-05-19", "2024-05-19");
  ASSERT_EQ(today, (QStringList{"54.5|0.5", "54.5|0.5"}));

  boxes.Expect(RequestKind::Message, "升级成功！", Answer::Button(idOK));
  test_support::Choose(frmmain->MenuItem("N177"));

  EXPECT_EQ(income("2024-05-20", "2024-05-20"), today);
  EXPECT_EQ(income("2024-05-19", "2024-05-19"), before);
  for (const char* returns : {"书籍归还清单", "期刊归还清单"})
    EXPECT_EQ(seen.Rows(QStringLiteral("select [读者索引],[归还方式],[收款日期],[收款方式] from [%1] order by [序号]")
                            .arg(QString::fromUtf8(returns))),
              (QStringList{"R1|||", "R1|注销|2024-05-20|现金", "R2|丢失|2024-05-20|现金", "R2|注销|2024-05-19|现金",
                           "R3|注销||"}))
        << returns;
  for (const char* reader : {"R1", "R2", "R3"}) EXPECT_TRUE(shell::OwedCharges(db(), reader).empty()) << reader;
  EXPECT_EQ(test_support::ConsistencyProblems(db()), QStringList());
}

// Deductions the version before made named no charge. 升级 ties each to its charge where the rows
// say it plainly: a return desk's by its note, a loss fine's to the one fine of the same reader,
// day, amount and title. Where two fines and two deductions share all four, none is tied (both
// roads then refuse, saying why); a fine paid in cash stays untied. A second 升级 changes nothing.
TEST_P(MoneyUpkeepTest, UpgradeTiesTheDeductionsOfTheVersionBefore) {
  Exec("drop table [收入更正]");  // a database the version before left
  // reader, amount, day, note
  const QVariantList movements[] = {
      {"R1", 50, "2024-05-01", "办证押金"},       {"R1", -12.5, "2024-05-18", "书籍租金罚款"},
      {"R1", -6.5, "2024-05-18", "期刊租金罚款"}, {"R2", 50, "2024-05-01", "办证押金"},
      {"R2", -25, "2024-05-19", "丢失罚款,书名:红楼梦"}, {"R3", 20, "2024-05-01", "办证押金"},
      {"R3", -6, "2024-05-19", "丢失罚款,书名:呐喊"},     {"R3", -6, "2024-05-19", "丢失罚款,书名:呐喊"},
  };
  for (const QVariantList& m : movements)
    Exec("insert into [读者充押金] ([读者编号],[充押金额],[充值日期],[备注]) values (?,?,?,?)", m);
  // reader, amount, title, day
  const QVariantList fines[] = {
      {"R2", 25, "红楼梦", "2024-05-19"}, {"R2", 30, "西游记", "2024-05-19"},  // the second in cash
      {"R3", 6, "呐喊", "2024-05-19"},    {"R3", 6, "呐喊", "2024-05-19"},
  };
  for (const QVariantList& f : fines)
    Exec("insert into [丢失罚款] ([读者编号],[罚款金额],[书籍名称],[罚款日期]) values (?,?,?,?)", f);
  for (int run = 0; run < 2; ++run) {
    boxes.Expect(RequestKind::Message, "升级成功！", Answer::Button(idOK));
    test_support::Choose(frmmain->MenuItem("N177"));
    EXPECT_EQ(seen.Rows("select [读者编号],[充押金额],[扣款对象] from [读者充押金] where [充押金额]<0 order by [序号]"),
              (QStringList{"R1|-12.5|归还", "R1|-6.5|归还", "R2|-25|丢失罚款", "R3|-6|", "R3|-6|"}));
    EXPECT_EQ(seen.Rows("select [读者编号],[书籍名称],[押金序号] from [丢失罚款] order by [读者编号],[罚款金额]"),
              (QStringList{"R2|红楼梦|" + Value("select [序号] from [读者充押金] where [充押金额]=-25"), "R2|西游记|",
                           "R3|呐喊|", "R3|呐喊|"}));
  }
  EXPECT_EQ(shell::MoneyUpgradeRefusal(db()), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyUpkeepTest,
                         ::testing::Values(test_support::Engine::Embedded, test_support::Engine::Server),
                         test_support::EngineName);
