#pragma once
// A fresh program folder with a new library database, a fresh Application and a scripted
// responder whose unexpected requests fail the test. Shared by the list, picker and builder tests.
// The database is the embedded file, or a server one for a suite run on both engines
// (test_support::OnEngines).
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/schema/Database.h"
#include "support/Consistency.h"
#include "support/Engines.h"
#include "support/ProgramFolder.h"

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    if (!test_support::ChooseEngine(engine(), folder, &settings)) {
      settings.file = folder.file("database/database.db");
      QString error;
      ASSERT_TRUE(shell::schema::EnsureDatabase(settings, &error)) << error.toStdString();
    }
    ASSERT_TRUE(connection.Open(settings)) << connection.LastError().toStdString();
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    platform::ui::Application::Reset();
    QApplication::processEvents();
  }

  virtual test_support::Engine engine() const { return test_support::Engine::Embedded; }

  // Books with the given numbers and titles (price = 10 x position, one copy each).
  void AddBooks(const QList<std::pair<QString, QString>>& books) {
    connection.BeginTrans();
    int i = 0;
    for (const auto& [number, title] : books) {
      ++i;
      connection.Execute(
          "insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态]) "
          "values (?,?,?,1,1,'在馆')",
          {number, title, 10.0 * i});
    }
    connection.CommitTrans();
  }

  // Column 0 of every row of a statement, as text, as another workstation sees it.
  QStringList Values(const QString& sql) {
    return seen.Column(sql);
  }

  testing_support::ProgramFolder folder;
  platform::db::ConnectionSettings settings;
  platform::db::Connection connection;
  platform::ui::ScriptedResponder boxes;
  test_support::SecondLook seen{[this]() -> const platform::db::Connection& { return connection; }};
};
