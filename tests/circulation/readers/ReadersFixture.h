#pragma once
// A fresh library database with three readers, the reader windows' connection pointed at it.
#include "circulation/readers/Deposits.h"
#include "circulation/readers/ReaderCommon.h"
#include "platform/clock/Clock.h"
#include "shell/LibraryRules.h"
#include "shell/lists/LibraryFixture.h"

class ReadersTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    circulation::readers::SetLibrary(&connection);
    connection.Execute("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[无限制]) values "
                       "('学生',2,30,'否'),('教师',10,60,'是')");
    connection.Execute(
        "insert into [读者资料] ([读者编号],[读者姓名],[拼音],[读者性别],[读者类型],[押金金额],"
        "[读者状态],[无限制],[截止日期],[借阅次数]) values "
        "('R1','张三','ZS','男','学生',10,'正常','否','2024-01-01',1),"
        "('R2','李四','LS','女','教师',50,'正常','是','2020-01-01',2),"
        "('R3','王五','WW','男','学生',0,'注销','否','2030-01-01',0)");
    // The balances as the deposit dialog leaves them: each with its movement.
    connection.Execute("insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[备注]) values "
                       "('R1','张三','学生',10,'办证押金'),('R2','李四','教师',50,'办证押金')");
    consistency.Planted();
  }
  void TearDown() override {
    const QStringList broken = consistency.Broken();
    EXPECT_TRUE(broken.isEmpty()) << "the walk left the library inconsistent:\n"
                                  << broken.join(u'\n').toStdString();
    LibraryTest::TearDown();
    circulation::readers::SetLibrary(nullptr);
  }
  test_support::ConsistencyWatch consistency{[this]() -> const platform::db::Connection& { return connection; }};
  QString Value(const QString& sql) {
    const QStringList v = Values(sql);
    return v.isEmpty() ? QStringLiteral("<none>") : v.front();
  }
};

// The readers on 2024-05-20, the day the money walks are dated.
class ReadersOnTheDay : public ReadersTest {
 protected:
  void SetUp() override {
    ReadersTest::SetUp();
    platform::clock::SetToday(QDate(2024, 5, 20));
  }
  void TearDown() override {
    ReadersTest::TearDown();
    platform::clock::ResetClock();
  }
  QString Balance(const QString& number) {
    return QString::number(Value("select [押金金额] from [读者资料] where [读者编号]='" + number + "'").toDouble());
  }
  // Takes what R2 owes from his deposit, as a desk does when the librarian answers 否 to its
  // offer; why not, or "".
  QString TakeWhatR2OwesFromTheDeposit() {
    circulation::readers::DepositMovement reader;
    reader.readerNumber = "R2";
    reader.readerName = "李四";
    reader.readerType = "教师";
    return circulation::readers::TakeOwedCharges(connection, reader, shell::OwedCharges(connection, "R2"), true);
  }
};
