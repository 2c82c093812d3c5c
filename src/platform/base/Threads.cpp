/*
 * Moves calls between threads through Qt's event queue and runs stoppable worker threads. A
 * worker's flags, stop hook and notification count sit in one shared state, where a single mutex
 * and condition variable serve every blocking call. Stop raises the flag under that mutex and
 * wakes the waiters; Join then waits for the thread. Calls queued for the main thread are tied to
 * a context object, so deleting it drops those not yet run. A separate list of live workers lets
 * them all be stopped at application exit.
 */
#include "platform/base/Threads.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace platform {
namespace {

std::mutex gHandlerMutex;
std::function<void(std::exception_ptr)>& PostedErrorHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}

void ReportPostedError(std::exception_ptr error) {
  std::function<void(std::exception_ptr)> handler;
  {
    std::lock_guard lock(gHandlerMutex);
    // Copied under the lock and called outside it, so a handler may itself call
    // SetPostedErrorHandler without deadlocking.
    handler = PostedErrorHandler();
  }
  if (handler) {
    try {
      handler(error);
    } catch (...) {
    }
  }
}

// Runs fn, handing an escaping exception to the posted-error handler.
void RunReporting(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    ReportPostedError(std::current_exception());
  }
}

std::mutex gWorkersMutex;
// Never destroyed: a worker kept in static storage (the OPAC look-up's) leaves the list at the
// process's end, and objects in static storage go in the reverse order of their making, so a
// list made after its holder would already be gone.
std::set<Worker*>& LiveWorkers() {
  static std::set<Worker*>& workers = *new std::set<Worker*>;
  return workers;
}

}  // namespace

bool IsMainThread() {
  auto* app = QCoreApplication::instance();
  // With no application object there is no event loop to hand work to, so every thread counts as
  // the main one and calls run in place.
  return !app || QThread::currentThread() == app->thread();
}

void RunOnMainThread(const std::function<void()>& fn) {
  // A blocking queued call to the thread it is made from would deadlock, so the main thread runs
  // fn directly.
  if (IsMainThread()) {
    fn();
    return;
  }
  // The exception is carried across by hand, because it must not unwind through the main thread's
  // event loop. Capturing by reference works since this frame blocks until the call has run.
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        try {
          fn();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
}

void PostToMainThread(std::function<void()> fn) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [fn = std::move(fn)] { RunReporting(fn); },
      Qt::QueuedConnection);
}

void SetPostedErrorHandler(std::function<void(std::exception_ptr)> handler) {
  std::lock_guard lock(gHandlerMutex);
  PostedErrorHandler() = std::move(handler);
}

// Held by shared_ptr because a queued hand-over keeps its own copy and may still lock the mutex
// after the waiting call has returned.
struct Worker::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  std::thread thread;
  std::function<void()> onStop;
  // A counter rather than a flag: each waiter compares it with the value it last saw, so nobody
  // has to reset it.
  unsigned notifications = 0;
  std::unique_ptr<QObject> context;  // lives on the main thread; posted calls die with it
};

namespace {
// One hand-over to the main thread, guarded by the worker's mutex. Either started or abandoned
// gets set, never both; error is written before done, so a waiter that sees done can read it.
struct MainCall {
  bool started = false;
  bool done = false;
  bool abandoned = false;
  std::exception_ptr error;
};
}  // namespace

Worker::Worker() : state_(std::make_shared<State>()) {
  state_->context = std::make_unique<QObject>();
  std::lock_guard lock(gWorkersMutex);
  LiveWorkers().insert(this);
}

Worker::~Worker() {
  {
    std::lock_guard lock(gWorkersMutex);
    LiveWorkers().erase(this);
  }
  Stop();
  Join();
  // Only after Join, since the thread posts through a raw pointer to this object. Deleting it
  // discards the calls still queued, including a pending finished.
  state_->context.reset();
}

void Worker::Start(std::function<void(Worker&)> body, std::function<void()> finished) {
  Join();  // a previous run that ended on its own
  state_->stop = false;
  // Both flags are set before the thread exists; set later, they could overwrite a Stop or the
  // running = false of a body that ends at once.
  state_->running = true;
  static std::once_flag connected;
  // The once_flag is used only when an application exists, so a Start made before that leaves the
  // connection to a later one.
  if (auto* app = QCoreApplication::instance()) {
    std::call_once(connected, [app] {
      QObject::connect(app, &QCoreApplication::aboutToQuit, [] { StopAllWorkers(); });
    });
  }
  QObject* context = state_->context.get();
  state_->thread = std::thread([this, body = std::move(body), finished = std::move(finished),
                                context] {
    try {
      body(*this);
    } catch (...) {
      auto error = std::current_exception();
      // Queued ahead of finished on the same context, so the error is reported before finished
      // runs.
      QMetaObject::invokeMethod(context, [error] { ReportPostedError(error); },
                                Qt::QueuedConnection);
    }
    {
      std::lock_guard lock(state_->mutex);
      state_->onStop = nullptr;
    }
    // Cleared before finished is queued, so finished already sees Running() as false.
    state_->running = false;
    if (finished) QMetaObject::invokeMethod(context, [finished] { RunReporting(finished); },
                                            Qt::QueuedConnection);
  });
}

void Worker::Stop() {
  std::function<void()> abort;
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
    // The hook is copied out and called without the lock, so it may call back into methods that
    // take the mutex, such as Notify.
    abort = state_->onStop;
  }
  state_->wake.notify_all();
  if (abort) {
    try {
      abort();
    } catch (...) {
    }
  }
}

void Worker::Join() {
  // A thread cannot join itself, so a call from the body returns without waiting.
  if (state_->thread.joinable() && state_->thread.get_id() != std::this_thread::get_id())
    state_->thread.join();
}

bool Worker::Running() const { return state_->running; }
bool Worker::Stopping() const { return state_->stop; }

bool Worker::Sleep(int ms) {
  std::unique_lock lock(state_->mutex);
  // The predicate looks only at stop, so a Notify or a spurious wake-up does not cut the sleep
  // short.
  state_->wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return state_->stop.load(); });
  return !state_->stop;
}

bool Worker::WaitFor(const std::function<bool()>& ready, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock lock(state_->mutex);
  while (!state_->stop) {
    // ready() runs unlocked so that it may take other locks or call Notify itself. A Notify
    // arriving meanwhile is already counted in seen below, and the 50 ms poll picks up its effect.
    lock.unlock();
    const bool ok = ready();
    lock.lock();
    if (ok) return !state_->stop;
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    // The deadline is tested after ready(), so ms = 0 still checks once. With ms = 120 and no
    // notifications the checks fall at about 0, 50, 100 and 120 ms, the last wait being cut to the
    // deadline.
    if (ms >= 0) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      next = std::min(next, deadline);
    }
    const unsigned seen = state_->notifications;
    state_->wake.wait_until(lock, next,
                            [&] { return state_->stop.load() || state_->notifications != seen; });
  }
  return false;
}

void Worker::Notify() {
  {
    std::lock_guard lock(state_->mutex);
    ++state_->notifications;
  }
  state_->wake.notify_all();
}

bool Worker::RunOnMainThread(const std::function<void()>& fn) {
  if (IsMainThread()) {
    fn();
    return true;
  }
  if (state_->stop) return false;
  auto call = std::make_shared<MainCall>();
  auto state = state_;
  QMetaObject::invokeMethod(
      state_->context.get(),
      [state, call, fn] {
        {
          std::lock_guard lock(state->mutex);
          // Decided under the same mutex as the waiter's give-up, so an fn whose caller has
          // already returned false is never begun.
          if (call->abandoned) return;
          call->started = true;
        }
        try {
          fn();
        } catch (...) {
          call->error = std::current_exception();
        }
        {
          std::lock_guard lock(state->mutex);
          call->done = true;
        }
        state->wake.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(state_->mutex);
  // Stop ends the wait only while fn has not started. Once it runs, the caller stays until done,
  // because fn may use variables on the caller's stack.
  state_->wake.wait(lock, [&] { return call->done || (state_->stop && !call->started); });
  if (!call->done) {
    call->abandoned = true;
    return false;
  }
  if (call->error) std::rethrow_exception(call->error);
  return true;
}

void Worker::PostToMainThread(std::function<void()> fn) {
  QMetaObject::invokeMethod(state_->context.get(), [fn = std::move(fn)] { RunReporting(fn); },
                            Qt::QueuedConnection);
}

void Worker::SetOnStop(std::function<void()> abort) {
  bool stopped = false;
  {
    std::lock_guard lock(state_->mutex);
    // Reading stop and storing the hook under one lock leaves no gap: a Stop either came earlier
    // and is seen here, or comes later and finds the hook.
    stopped = state_->stop;
    state_->onStop = abort;
  }
  // A Stop that came before the hook was set must still reach what the hook aborts.
  if (stopped && abort) {
    try {
      abort();
    } catch (...) {
    }
  }
}

void StopAllWorkers() {
  std::set<Worker*> workers;
  {
    std::lock_guard lock(gWorkersMutex);
    workers = LiveWorkers();
  }
  // All are told to stop before the first is waited for, so they wind down side by side. Working
  // on a copy keeps the list's mutex free during the joins.
  for (Worker* w : workers) w->Stop();
  for (Worker* w : workers) w->Join();
}

}  // namespace platform
