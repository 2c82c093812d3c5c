#pragma once
// A fresh program folder whose data module opens a new library database, a scripted responder
// whose unexpected requests fail the test, and the catalogue's long-lived windows. The database
// is the embedded file, or a server one for a suite run on both engines (test_support::OnEngines).
#include <gtest/gtest.h>

#include <QApplication>

#include "catalogue/Catalogue.h"
#include "platform/clock/Clock.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "support/Consistency.h"
#include "support/Engines.h"
#include "support/OtherDesk.h"
#include "support/ProgramFolder.h"

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
    test_support::ChooseEngine(engine(), folder);
    platform::ui::Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    shell::KindFields = QStringLiteral("书籍名称,出版社名,作者信息,标准ISBN");
    consistency.Planted();
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    const QStringList broken = consistency.Broken();
    EXPECT_TRUE(broken.isEmpty()) << "the walk left the library inconsistent:\n"
                                  << broken.join(u'\n').toStdString();
    platform::ui::Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    QApplication::processEvents();
  }
  virtual test_support::Engine engine() const { return test_support::Engine::Embedded; }
  platform::db::Connection& db() { return shell::dm->ADOConnection1; }
  // Rows a test lays out itself, odd ones included: the consistency check at the end looks
  // only at what the windows do after them.
  int64_t Exec(const QString& sql, const QVariantList& params = {}) {
    const int64_t changed = db().Execute(sql, params);
    if (!db().InTransaction()) consistency.Planted();
    return changed;
  }
  // Column 0 of every row, as text, as another workstation sees it.
  QStringList Values(const QString& sql, const QVariantList& params = {}) {
    return seen.Column(sql, params);
  }
  QString Value(const QString& sql, const QVariantList& params = {}) {
    const QStringList v = Values(sql, params);
    return v.isEmpty() ? QStringLiteral("<none>") : v.front();
  }
  // A book row; the other columns stay empty.
  void AddBook(const QString& number, const QString& title, const QString& code = {},
               const QString& isbn = {}, const QString& status = QStringLiteral("在馆")) {
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[标准ISBN],[在馆状态],[藏书总量],"
         "[馆内剩余],[书籍价格]) values (?,?,?,?,?,1,?,10)",
         {number, title, code, isbn, status, status == QStringLiteral("借出") ? 0 : 1});
  }

  // The return histories as the version before kept them (no 收款日期 nor 收款方式, no 收入更正),
  // which the consistency check cannot read: the plants are checked first. What the money roads
  // then refuse with.
  QString UseTheVersionBefore() {
    EXPECT_EQ(consistency.Broken(), QStringList());
    for (const char* returns : {"书籍归还清单", "期刊归还清单"})
      for (const char* column : {"收款日期", "收款方式"})
        db().Execute(QStringLiteral("alter table [%1] drop column [%2]").arg(QString::fromUtf8(returns), QString::fromUtf8(column)));
    db().Execute("drop table [收入更正]");
    return shell::MoneyUpgradeRefusal(db());
  }
  // Another desk on the server lending item `number` to R1 as the lend desk does, its row held
  // first; it commits once this desk waits on it.
  std::unique_ptr<test_support::OtherDesk> LendAtAnotherDesk(const QString& number,
                                                            shell::ItemKind kind = shell::ItemKind::Book) {
    auto other = std::make_unique<test_support::OtherDesk>(db().Settings(), [number, kind](platform::db::Connection& desk) {
      const shell::ItemTables& t = shell::TablesOf(kind);
      desk.Execute(QStringLiteral("select [ID] from [%1] where [%2]=? for update").arg(t.items, t.number), {number});
      desk.Execute(QStringLiteral("insert into [%1] ([读者索引],[%2],[借阅日期],[应还日期]) "
                                  "select 'R1',[ID],'2024-05-20','2024-06-19' from [%3] where [%4]=?")
                       .arg(t.loans, t.index, t.items, t.number),
                   {number});
      desk.Execute(QStringLiteral("update [%1] set [在馆状态]='借出' where [%2]=?").arg(t.items, t.number), {number});
      return QString();
    });
    EXPECT_TRUE(other->Holding()) << other->Finish();
    return other;
  }

  testing_support::ProgramFolder folder;
  platform::ui::ScriptedResponder boxes;
  test_support::SecondLook seen{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  test_support::ConsistencyWatch consistency{
      []() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
};
