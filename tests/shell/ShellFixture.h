#pragma once
// A fresh program folder with its own embedded database, a scripted responder whose unexpected
// requests fail the test, and helpers that start the program the way the program block does.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/clock/Clock.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "support/ProgramFolder.h"
#include "support/Drive.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;  // nothing listens: the look-up fails at once
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    platform::ui::Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    QApplication::processEvents();
  }

  shell::Tdm* CreateDm() {
    return platform::ui::Application::Instance().CreateDataModule<shell::Tdm>();
  }
  // Data module, login window and main window, as the program block makes them.
  void Start() {
    CreateDm();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    auto& app = platform::ui::Application::Instance();
    app.CreateForm<shell::Tfrmlogin>();
    app.CreateForm<shell::Tfrmmain>();
    shell::frmlogin->Show();
  }
  // Every command of the other subsystems, counted, so items are enabled as when all exist.
  void RegisterAllCommands() {
    for (const char* name : {"N3", "N23", "N24", "N25", "N31", "N63", "N69", "N61", "N122"})
      shell::RegisterCommand(name, [this, name](shell::Tfrmmain&) { ran << name; });
  }
  void Login(const QString& user, const QString& password) {
    shell::frmlogin->ComboBox1->SetText(user);
    shell::frmlogin->Edit1->SetText(password);
    test_support::Click(shell::frmlogin->BitBtn1);
  }
  int64_t Exec(const QString& sql, const QVariantList& params = {}) {
    return shell::dm->ADOConnection1.Execute(sql, params);
  }
  QString Value(const QString& sql, const QVariantList& params = {}) {
    platform::db::Query q(&shell::dm->ADOConnection1);
    q.SetSQL(sql);
    q.SetParams(params);
    q.Open();
    return q.IsEmpty() ? QStringLiteral("<none>") : q.Fields().front()->AsString();
  }

  testing_support::ProgramFolder folder;
  platform::ui::ScriptedResponder boxes;
  QStringList ran;
};
