/*
 * Checks that the program folder follows the fixture or LIBRARY_HOME, and that a backslash path
 * below it comes out with forward slashes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/base/ProgramDir.h"
#include "support/ProgramFolder.h"

TEST(ProgramDir, FixtureFolderIsACopyOfResources) {
  testing_support::ProgramFolder folder;
  EXPECT_EQ(platform::ProgramDir(), folder.path());
  EXPECT_TRUE(QDir(folder.file("set_ini")).exists());
  EXPECT_EQ(platform::ProgramPath("database\\book.txt"), folder.path() + "/database/book.txt");
}

TEST(ProgramDir, EnvironmentNamesTheFolder) {
  qputenv("LIBRARY_HOME", "/tmp/some/where/");
  // The trailing slash of the variable's value is dropped.
  EXPECT_EQ(platform::ProgramDir(), QStringLiteral("/tmp/some/where"));
  qunsetenv("LIBRARY_HOME");
}
