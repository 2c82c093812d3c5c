#pragma once
// Hand-overs to the main thread and the owned, stoppable worker.
//
// A worker thread touches no widget, data set, connection, INI object or message box: it hands
// such work to the main thread. A Worker is a member of the window that starts it (declare it
// last so it goes first): its destructor stops and joins it, and every live worker is stopped
// and joined when the application quits. Its blocking calls (Sleep, WaitFor, RunOnMainThread)
// return false as soon as Stop() is called, so the main thread can always join it: a waiting
// hand-over can never deadlock.
#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace platform {

bool IsMainThread();
// Runs fn on the main thread and waits for it (at once when already there); an exception
// from fn is rethrown here.
void RunOnMainThread(const std::function<void()>& fn);
// Queues fn for the main thread and returns at once.
void PostToMainThread(std::function<void()> fn);
// Receives exceptions that escape posted functions on the main thread (the window layer shows
// them; without a handler they are dropped).
void SetPostedErrorHandler(std::function<void(std::exception_ptr)> handler);

class Worker {
 public:
  Worker();
  ~Worker();  // Stop() and Join()
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts a thread running body(*this). `finished`, when given, runs on the main thread after
  // the body ended (also after a stop), unless the worker was destroyed first. Not while
  // running.
  void Start(std::function<void(Worker&)> body, std::function<void()> finished = {});
  // Raises the stop flag and wakes every blocking call; returns at once.
  void Stop();
  // Waits for the thread to end (from the main thread: hand-overs it was waiting on are
  // abandoned, never run).
  void Join();
  bool Running() const;
  bool Stopping() const;

  // ---- for the body ----
  // Sleeps up to ms; false when stopped.
  bool Sleep(int ms);
  // Waits until ready() is true (checked when Notify() is called and every 50 ms) or the time
  // runs out (ms < 0: no limit); false when stopped or timed out.
  bool WaitFor(const std::function<bool()>& ready, int ms = -1);
  void Notify();
  // Runs fn on the main thread and waits; false (fn not run, or abandoned) when stopped.
  // An exception from fn is rethrown here.
  bool RunOnMainThread(const std::function<void()>& fn);
  // Queued to the main thread; dropped when the worker is destroyed first.
  void PostToMainThread(std::function<void()> fn);
  // Called from Stop() (on the stopping thread): abort a blocking socket, say; set after a
  // Stop, it runs at once. Cleared when the body ends.
  void SetOnStop(std::function<void()> abort);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Stops and joins every live worker (the application calls it at exit).
void StopAllWorkers();

}  // namespace platform
