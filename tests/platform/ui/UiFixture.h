#pragma once
// Every case starts from a fresh Application and a scripted responder whose unexpected
// requests fail the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    platform::ui::Application::Reset();
    QApplication::processEvents();
  }
  // Shows the form and makes it the active window.
  static void Activate(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  platform::ui::ScriptedResponder boxes;
};
