#pragma once
// Outside programs some tests need (a database server, Z39.50 and MARC tools). Under CI (the
// variable CI set) a missing one fails the test with the reason; elsewhere the test is skipped
// with a line that says which one is missing.
#include <gtest/gtest.h>

#include <QString>

namespace test_support {

inline bool UnderCi() { return !qEnvironmentVariableIsEmpty("CI"); }

}  // namespace test_support

// Use at the top of a test or in SetUp: returns from it when the peer is missing.
#define REQUIRE_PEER(available, reason)                                                   \
  do {                                                                                    \
    if (!(available)) {                                                                   \
      const std::string why_ = QString(reason).toStdString();                             \
      if (::test_support::UnderCi()) FAIL() << "missing under CI: " << why_;              \
      GTEST_SKIP() << "skipped, missing: " << why_ << " (set CI to make this a failure)"; \
    }                                                                                     \
  } while (0)
