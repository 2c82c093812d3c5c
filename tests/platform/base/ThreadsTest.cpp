#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "platform/base/Threads.h"

namespace {

// Processes events until done() or ten seconds pass.
bool SpinUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return done();
}

// Waits until thread `tid` of this process sleeps in the kernel: a worker past its last step
// before a blocking call is then blocked in it, however late it got there.
bool WaitUntilBlocked(pid_t tid) {
  QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
  for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(1)) {
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    stat.close();
    const qsizetype name = line.lastIndexOf(')');  // the state follows the parenthesised name
    if (name > 0 && line.mid(name + 2, 1) == "S") return true;
  }
  return false;
}

TEST(Threads, HandOversRunOnTheMainThread) {
  QThread* main = QThread::currentThread();
  std::atomic<QThread*> ranOn{nullptr};
  std::atomic<bool> posted{false}, waited{false};
  std::thread t([&] {
    platform::RunOnMainThread([&] { ranOn = QThread::currentThread(); });
    waited = true;  // only after the call ran
    platform::PostToMainThread([&] { posted = true; });
  });
  ASSERT_TRUE(SpinUntil([&] { return waited && posted; }));
  t.join();
  EXPECT_EQ(ranOn.load(), main);

  // On the main thread itself the call runs at once.
  bool now = false;
  platform::RunOnMainThread([&] { now = true; });
  EXPECT_TRUE(now);
}

TEST(Threads, WorkerHandsOverAndRethrows) {
  platform::Worker worker;
  std::atomic<int> value{0};
  std::atomic<bool> rethrown{false};
  bool finished = false;
  worker.Start(
      [&](platform::Worker& w) {
        EXPECT_TRUE(w.RunOnMainThread([&] { value = 7; }));
        try {
          w.RunOnMainThread([] { throw std::runtime_error("bad record"); });
        } catch (const std::runtime_error& e) {
          rethrown = std::string(e.what()) == "bad record";
        }
      },
      [&] { finished = platform::IsMainThread(); });
  ASSERT_TRUE(SpinUntil([&] { return finished; }));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(rethrown);
  EXPECT_FALSE(worker.Running());
}

TEST(Threads, JoiningAWorkerWaitingOnTheMainThreadNeverDeadlocks) {
  std::atomic<pid_t> waiting{0};
  std::atomic<bool> handOverResult{true};
  bool ranLate = false;
  {
    platform::Worker worker;
    worker.Start([&](platform::Worker& w) {
      waiting = gettid();
      handOverResult = w.RunOnMainThread([&] { ranLate = true; });
    });
    QDeadlineTimer started(10000);
    while (!waiting && !started.hasExpired()) QThread::msleep(1);
    // The worker now waits for the main thread, which does not serve it.
    ASSERT_TRUE(WaitUntilBlocked(waiting));
    worker.Stop();
    worker.Join();
    EXPECT_FALSE(handOverResult);
    QCoreApplication::processEvents();  // the abandoned call must not run later
    EXPECT_FALSE(ranLate);
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(ranLate);
}

TEST(Threads, StopWakesBlockingCallsAndDestructionDropsTheFinish) {
  std::atomic<bool> slept{true}, waited{true}, aborted{false};
  std::atomic<pid_t> sleeping{0};
  bool finished = false;
  QElapsedTimer t;
  t.start();
  {
    platform::Worker worker;
    worker.Start(
        [&](platform::Worker& w) {
          w.SetOnStop([&] { aborted = true; });
          sleeping = gettid();
          slept = w.Sleep(60000);
          waited = w.WaitFor([] { return false; });
        },
        [&] { finished = true; });
    QDeadlineTimer started(10000);
    while (!sleeping && !started.hasExpired()) QThread::msleep(1);
    ASSERT_TRUE(WaitUntilBlocked(sleeping));  // Stop has a sleep to wake
    worker.Stop();
  }  // joined here
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_FALSE(slept);
  EXPECT_FALSE(waited);
  EXPECT_TRUE(aborted);
  QCoreApplication::processEvents();
  EXPECT_FALSE(finished);  // the window that owned it is gone
}

TEST(Threads, WaitForSeesNotifyAndTimesOut) {
  platform::Worker worker;
  std::atomic<bool> flag{false}, sawFlag{false}, timedOut{true};
  worker.Start([&](platform::Worker& w) {
    sawFlag = w.WaitFor([&] { return flag.load(); }, 5000);
    timedOut = !w.WaitFor([] { return false; }, 30);
  });
  flag = true;
  worker.Notify();
  worker.Join();
  EXPECT_TRUE(sawFlag);
  EXPECT_TRUE(timedOut);
}

TEST(Threads, StopAllWorkersStopsEveryLiveWorker) {
  platform::Worker a, b;
  std::atomic<int> stopped{0};
  auto body = [&](platform::Worker& w) {
    if (!w.Sleep(60000)) ++stopped;
  };
  a.Start(body);
  b.Start(body);
  platform::StopAllWorkers();
  EXPECT_EQ(stopped, 2);
  EXPECT_FALSE(a.Running());
  EXPECT_FALSE(b.Running());
}

}  // namespace
