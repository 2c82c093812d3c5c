// A test program started as a ctest entry starts it: when its filter or its shard picks no test it
// fails, naming what picked nothing, instead of passing having checked nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

namespace test_entry {

TEST(TestEntry, AnEntryThatRunsNoTestFails) {
  const QString kChild = QStringLiteral("TestEntry.DISABLED_TheChildPasses");
  const struct {
    const char* what;
    QString filter;
    QString shards;  // total shards, the last one run; empty: not sharded
    int exitCode;
    QString said;
  } cases[] = {
      {"a filter that picks nothing", QStringLiteral("NoSuchSuite.*"), {}, 1,
       QStringLiteral("no test to run with the filter \"NoSuchSuite.*\"\n")},
      {"a shard left without a test", kChild, QStringLiteral("2"), 1,
       QStringLiteral("no test to run with the filter \"") + kChild + QStringLiteral("\" and shard 1 of 2\n")},
      {"a filter that picks a test", kChild, {}, 0, QStringLiteral("[  PASSED  ] 1 test")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    if (!c.shards.isEmpty()) {
      env.insert(QStringLiteral("GTEST_TOTAL_SHARDS"), c.shards);
      env.insert(QStringLiteral("GTEST_SHARD_INDEX"), QString::number(c.shards.toInt() - 1));
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), "--gtest_filter=" + c.filter});
    ASSERT_TRUE(child.waitForStarted());
    // A deadline for a hung child, not a wait: this returns as soon as the child ends.
    const bool ended = child.waitForFinished(5 * 60 * 1000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), c.exitCode) << output.toStdString();
    EXPECT_TRUE(output.contains(c.said)) << output.toStdString();
  }
}

// The one test the child's filter picks: of two shards, the second is left without a test.
TEST(TestEntry, DISABLED_TheChildPasses) {}

}  // namespace test_entry
