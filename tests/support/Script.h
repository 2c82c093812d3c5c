#pragma once
// A test's own dialog script over the program-wide one: a box or dialog it does not expect fails
// the test at once, and one it expects that never comes fails it when the script ends.
#include <gtest/gtest.h>

#include "platform/ui/ScriptedResponder.h"

namespace test_support {

class Script : public platform::ui::ScriptedResponder {
 public:
  Script() { OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); }); }
  ~Script() override { EXPECT_EQ(Pending(), 0) << "expected boxes that never came"; }
};

}  // namespace test_support
