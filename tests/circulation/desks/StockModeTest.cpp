// Before anyone logs in, the desks and the statistics count stock the same way.
#include <gtest/gtest.h>

#include "circulation/desks/DeskHelpers.h"
#include "platform/ui/Application.h"
#include "queries/stats/StatsCommon.h"
#include "shell/Login.h"

TEST(StockMode, OneDefaultBeforeALoginAndTheLoginsModeAfter) {
  platform::ui::Application::Reset();
  ASSERT_EQ(shell::frmlogin, nullptr);
  EXPECT_EQ(circulation::desks::OneToOneMode(), 1);
  EXPECT_EQ(queries::stats::OneToOneMode(), 1);
  platform::ui::Application::Instance().CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OneToOneMode = 0;
  EXPECT_EQ(circulation::desks::OneToOneMode(), 0);
  EXPECT_EQ(queries::stats::OneToOneMode(), 0);
  platform::ui::Application::Reset();
}
