// Runs every test with a QApplication on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

#include "platform/ui/ScriptedResponder.h"

namespace {

// Stands in while a test has no responder of its own: a real box would wait for a click that
// never comes, so any request fails the test and is answered with a cancel at once.
class RefusingResponder : public platform::ui::Responder {
 public:
  platform::ui::Answer Respond(const platform::ui::Request& request) override {
    ADD_FAILURE() << "box or dialog outside a test's script: "
                  << platform::ui::Describe(request).toStdString();
    platform::ui::Answer answer = platform::ui::Answer::Cancel();
    if (request.kind == platform::ui::RequestKind::ShowModal) answer.result = platform::ui::mrCancel;
    return answer;
  }
};

// A test's embedded database lives and dies with its temporary folder: its commits need not wait
// for the disk. Run on every connection the test program opens, before the driver's own settings.
int CommitsWithoutSync(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  return SQLITE_OK;
}

}  // namespace

// The sanitizer build (LIBRARY_SANITIZE) reads these before main. Qt, fontconfig and the GL
// stack keep allocations until the process ends, so a leak report at exit would be noise; a
// fault stops the program with its stack.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(CommitsWithoutSync));
  QApplication app(argc, argv);
  RefusingResponder refusing;
  platform::ui::SetResponder(&refusing);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  platform::ui::SetResponder(nullptr);
  // A program whose filter (or shard) picks no test would pass having checked nothing.
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0 && !GTEST_FLAG_GET(list_tests)) {
    QString picked = QStringLiteral("the filter \"%1\"").arg(QString::fromStdString(GTEST_FLAG_GET(filter)));
    if (const QString shard = qEnvironmentVariable("GTEST_SHARD_INDEX"); !shard.isEmpty())
      picked += QStringLiteral(" and shard %1 of %2").arg(shard, qEnvironmentVariable("GTEST_TOTAL_SHARDS"));
    std::fprintf(stderr, "%s: no test to run with %s\n", argv[0], qPrintable(picked));
    return 1;
  }
  return result;
}
