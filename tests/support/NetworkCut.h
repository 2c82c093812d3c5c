#pragma once
// A stretch of network between the program and a server that can fail: a TCP relay on a free
// loopback port that passes every connection through, until it is told to cut one at its next
// COMMIT (or at another statement). The cut closes the program's side only and drops the COMMIT, or holds it back to deliver
// it late: until then the server never hears of it, so its session stays, in its transaction and
// holding what it wrote, as over a cable pulled out. Heal() closes those server sides too, as the
// server finds out in the end. The relay can also stop letting new connections through, as when
// the server cannot be reached at all.
#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/db/Driver.h"

namespace test_support {

class NetworkCut {
 public:
  NetworkCut(const QString& host, int port);
  ~NetworkCut();
  NetworkCut(const NetworkCut&) = delete;
  NetworkCut& operator=(const NetworkCut&) = delete;

  // The port the program connects to instead of the server's; 0 when the relay could not start.
  int port() const { return port_; }
  // `direct` settings through the relay, a lost COMMIT's answer awaited two seconds: a test's
  // server is at hand or out of reach.
  platform::db::ConnectionSettings Through(platform::db::ConnectionSettings direct) const {
    direct.host = QStringLiteral("127.0.0.1");
    direct.port = port_;
    direct.commitOutcomeWaitMs = 2000;
    return direct;
  }
  // The next connection that sends a COMMIT loses it and its program side.
  void CutAtNextCommit() { CutAtNext("COMMIT"); }
  // The next connection that sends a statement holding `marker` loses it and its program side.
  void CutAtNext(const std::string& marker) {
    {
      std::lock_guard lock(mutex_);
      marker_ = marker;
    }
    armed_ = Armed::Drop;
  }
  // The same, but the COMMIT is kept, for DeliverHeld() to send on to the server.
  void HoldAtNextCommit() {
    {
      std::lock_guard lock(mutex_);
      marker_ = "COMMIT";
    }
    armed_ = Armed::Hold;
  }
  // The same, but the program's side is left open and unanswered, as over a cable pulled out: the
  // program waits on its COMMIT until it is closed, and its closing never reaches the server.
  void HangAtNextCommit() {
    {
      std::lock_guard lock(mutex_);
      marker_ = "COMMIT";
    }
    armed_ = Armed::Hang;
  }
  // The next COMMIT is held on the way, its connection left as it is: DeliverHeld() sends it on
  // and the answer comes back, as over a network that is merely slow.
  void DelayNextCommit() {
    {
      std::lock_guard lock(mutex_);
      marker_ = "COMMIT";
    }
    armed_ = Armed::Delay;
  }
  // Sends the COMMITs held on to the server sessions they were meant for (that are still there).
  void DeliverHeld();
  // Whether new connections get through to the server; refused ones are closed at once.
  void SetReachable(bool reachable) { reachable_ = reachable; }
  // Whether a COMMIT was cut off.
  bool Cut() const { return cut_; }
  // Closes the server sides of the connections cut.
  void Heal();

 private:
  struct Pair {
    int program = -1;
    int server = -1;
  };
  void Relay();
  bool Pass(Pair& pair, bool fromProgram);
  bool Marked(std::string_view sent);

  std::string host_;
  int serverPort_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  enum class Armed { No, Drop, Hold, Hang, Delay };
  std::atomic<Armed> armed_{Armed::No};
  std::atomic<bool> cut_{false}, stop_{false}, reachable_{true};
  std::mutex mutex_;
  std::string marker_ = "COMMIT";
  std::vector<Pair> pairs_;
  std::vector<int> stranded_;  // server sides of the connections cut
  std::vector<int> hung_;      // program sides left unanswered
  std::vector<std::pair<int, std::string>> held_;  // COMMITs held back, with their server sides
  std::thread thread_;
};

}  // namespace test_support
