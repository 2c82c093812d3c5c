/*
 * Builds the world each find test starts in and takes it down afterwards. SetUp resets the
 * application, fixes the date and engine, opens the database through the data module, then creates
 * the login and inserts rows. The helpers all work through the connection of shell::dm, so they
 * are usable only once SetUp has created it. A derived fixture calls this SetUp first and then
 * adds its own loans.
 */
#pragma once
// A fresh library database with two readers, three books, loans around today (2024-05-20) and
// a scripted responder whose unexpected requests fail the test.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/clock/Clock.h"
#include "platform/db/Query.h"
#include "platform/devices/IcCardReader.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "support/Engines.h"
#include "support/ProgramFolder.h"

class FindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    // With the date fixed, a loan due 2024-05-19 is one day overdue and one due 2024-05-20 is not.
    platform::clock::SetToday(QDate(2024, 5, 20));
    test_support::ChooseEngine(engine(), folder);
    auto& app = platform::ui::Application::Instance();
    app.CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    app.CreateForm<shell::Tfrmlogin>();
    // Must match the 用户名 inserted below, since tests change this operator's rights through that
    // row.
    shell::frmlogin->OperatorName = QStringLiteral("张老师");
    Exec("insert into [管理员] ([用户名]) values ('张老师')");  // every right (none refused)
    Exec("delete from [书籍资料]");
    // R2 expired yesterday and has no telephone, which the SMS test counts as a failed send; R3 is
    // past its date but has 无限制 set.
    Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[身份证号],[无限制],[截止日期],"
         "[办证日期],[联系电话]) values "
         "('R1','张三','男','学生','110101','否','2024-12-31','2024-05-20','13800000001'),"
         "('R2','李四','女','教师','220202','否','2024-05-19','2024-01-02',null),"
         "('R3','王五','男','教师','330303','是','2024-05-01','2024-01-02','13800000003')");
    // B1 is a prefix of B12, and TP3 of TP312, so an exact search and a prefix search give
    // different rows.
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],"
         "[入库时间]) values ('B1','红楼梦','TP3',20,1,0,'借出','2024-05-20'),"
         "('B12','西游记','TP312',30,2,1,'借出','2024-05-20'),('C1','水浒传','I24',25,1,0,'借出','2024-01-01')");
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    platform::ui::Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    platform::devices::SetIcCard(nullptr);
    QApplication::processEvents();
  }
  virtual test_support::Engine engine() const { return test_support::Engine::Embedded; }
  int64_t Exec(const QString& sql, const QVariantList& params = {}) {
    return shell::dm->ADOConnection1.Execute(sql, params);
  }
  QString BookId(const QString& number) {
    return Column("select [ID] from [书籍资料] where [书籍编号]=?", {number}).value(0);
  }
  // Adds only the loan row; the book's 馆内剩余 and 在馆状态 stay as they were.
  void Lend(const QString& book, const QString& reader, const QString& lent, const QString& due) {
    Exec("insert into [书籍借阅清单] ([书籍索引],[读者索引],[借阅日期],[应还日期],[操作员]) values (?,?,?,?,'张老师')",
         {BookId(book).toLongLong(), reader, lent, due});
  }
  // Column 0 of every row of a statement.
  QStringList Column(const QString& sql, const QVariantList& params = {}) {
    platform::db::Query q(&shell::dm->ADOConnection1);
    q.SetSQL(sql);
    q.SetParams(params);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields().front()->AsString();
    return out;
  }
  // One column of every row of an open list.
  static QStringList Values(platform::db::DataSet& list, const QString& column) {
    // A closed list gives the same empty result as one without rows. Reading leaves the cursor
    // past the last row, so Locate a row before acting on it.
    QStringList out;
    if (!list.Active()) return out;
    for (list.First(); !list.Eof(); list.Next()) out << list.FieldByName(column)->AsString();
    return out;
  }

  testing_support::ProgramFolder folder;
  platform::ui::ScriptedResponder boxes;
};
