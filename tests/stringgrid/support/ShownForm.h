#pragma once
// A shown, active top-level form for a control under test, with a plain edit where focus can
// start or go.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

struct ShownForm {
  explicit ShownForm(QSize size = {360, 240}, QRect startAt = {10, 200, 80, 22}) {
    form.resize(size);
    start = new QLineEdit(&form);
    start->setGeometry(startAt);
  }
  void Show() {
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  QWidget form;
  QLineEdit* start;
};
