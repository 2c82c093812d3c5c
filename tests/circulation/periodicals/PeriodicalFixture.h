/*
 * Prepares the database for the periodical desks on top of the general desk fixture, giving the
 * student type small limits and rates that tests can work out by hand. Tests plant loans directly
 * in the tables, work a desk, and compare its list and the stored rows as text joined by bars.
 */
#pragma once
// The desks' fixture with periodical limits and rates, and periodicals: Q1, Q2 in the library,
// Q3 reserved, Q4 lent; two records titled 读者 with their own numbers.
#include "../desks/DeskFixture.h"

class PeriodicalDeskTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    // A skip or fatal failure in the base set-up returns only from that function, so it is checked
    // before any SQL runs.
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("update [读者类型] set [杂志借出册数]=2,[杂志借出天数]=10,[期刊续借次数]=1,"
         "[期刊续借天数]=7,[期刊每日租金]=0.2,[期刊超期罚款]=0.5 where [类型名称]='学生'");
    Exec("insert into [期刊资料] ([期刊编号],[期刊名称],[分类名称],[期刊价格],[出版社名],"
         "[标准ISSN],[馆藏总量],[馆内剩余],[在馆状态],[借出次数]) values "
         "('Q1','读者','文摘',5,'读者出版社','1000-1234',1,1,'在馆',0),"
         "('Q2','读者','文摘',5,'读者出版社','1000-1234',1,1,'在馆',0),"
         "('Q3','科学','科普',8,null,'2000-5678',1,1,'已被预定',0),"
         "('Q4','青年','文摘',6,'青年出版社','3000-0001',1,0,'借出',0)");
  }
  int PeriodicalId(const QString& number) {
    return Rows("select [ID] from [期刊资料] where [期刊编号]=?", {number}).value(0).toInt();
  }
  // Writes the loan row alone: the periodical's state and remaining count stay as they were, which
  // later stock figures must allow for.
  void Loan(const QString& periodical, const QString& reader, const QDate& lent, const QDate& due) {
    Exec("insert into [期刊借阅清单] ([读者索引],[期刊索引],[借阅日期],[应还日期],[操作员],"
         "[允许续借],[已经续借]) values (?,?,?,?,'x',1,0)",
         {reader, PeriodicalId(periodical), QDateTime(lent, QTime(0, 0)),
          QDateTime(due, QTime(0, 0))});
  }
  static QStringList RowsOf(platform::ui::TListView* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i)
      out << list->Items(i)->Caption() + "|" + list->Items(i)->SubItems().join('|');
    return out;
  }
};
