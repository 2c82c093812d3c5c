#include "support/NetworkCut.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace test_support {

namespace {

bool SendAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size_t(size), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= sent;
  }
  return true;
}

}  // namespace

// Every descriptor is closed on exec: a program the test starts would otherwise hold a connection
// the relay cut open on the server after Heal() closed it.
NetworkCut::NetworkCut(const QString& host, int port) : host_(host.toStdString()), serverPort_(port) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(wake_, O_CLOEXEC) != 0)
    return;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Relay(); });
}

NetworkCut::~NetworkCut() {
  stop_ = true;
  if (thread_.joinable()) {
    const char byte = 0;
    if (write(wake_[1], &byte, 1) < 0) {
    }
    thread_.join();
  }
  for (const Pair& p : pairs_) {
    close(p.program);
    close(p.server);
  }
  Heal();
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

void NetworkCut::Heal() {
  std::lock_guard lock(mutex_);
  for (int fd : stranded_) close(fd);
  for (int fd : hung_) close(fd);
  stranded_.clear();
  hung_.clear();
  held_.clear();
}

void NetworkCut::DeliverHeld() {
  std::lock_guard lock(mutex_);
  // A session the server ended since has closed its side: the COMMIT goes nowhere.
  for (const auto& [server, commit] : held_) SendAll(server, commit.data(), ssize_t(commit.size()));
  held_.clear();
}

void NetworkCut::Relay() {
  while (!stop_) {
    std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Pair& p : pairs_) {
      watched.push_back({p.program, POLLIN, 0});
      watched.push_back({p.server, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents) return;
    if (watched[1].revents & POLLIN) {
      const int program = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(uint16_t(serverPort_));
      inet_pton(AF_INET, host_.c_str(), &address.sin_addr);
      if (program >= 0 && server >= 0 && reachable_ && connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        pairs_.push_back({program, server});
      } else {
        if (program >= 0) close(program);
        if (server >= 0) close(server);
      }
    }
    // The pairs polled are the first ones; a pair a pass ends leaves the list.
    std::vector<Pair> kept;
    for (size_t i = 0; i + 2 < watched.size(); i += 2) {
      Pair pair = pairs_[i / 2];
      bool alive = true;
      if (watched[i + 2].revents) alive = Pass(pair, true);
      if (alive && watched[i + 3].revents) alive = Pass(pair, false);
      if (alive) kept.push_back(pair);
    }
    for (size_t i = (watched.size() - 2) / 2; i < pairs_.size(); ++i) kept.push_back(pairs_[i]);
    pairs_ = std::move(kept);
  }
}

bool NetworkCut::Marked(std::string_view sent) {
  std::lock_guard lock(mutex_);
  return sent.find(marker_) != std::string_view::npos;
}

bool NetworkCut::Pass(Pair& pair, bool fromProgram) {
  char buffer[65536];
  const int from = fromProgram ? pair.program : pair.server;
  const int to = fromProgram ? pair.server : pair.program;
  const ssize_t got = recv(from, buffer, sizeof buffer, 0);
  if (got > 0 && fromProgram && armed_ != Armed::No && Marked(std::string_view(buffer, size_t(got)))) {
    const Armed armed = armed_.exchange(Armed::No);
    if (armed == Armed::Delay) {
      std::lock_guard lock(mutex_);
      held_.emplace_back(pair.server, std::string(buffer, size_t(got)));
      cut_ = true;
      return true;
    }
    {
      std::lock_guard lock(mutex_);
      stranded_.push_back(pair.server);
      if (armed != Armed::Drop) held_.emplace_back(pair.server, std::string(buffer, size_t(got)));
      if (armed == Armed::Hang) hung_.push_back(pair.program);
    }
    // Known as cut before the program can see it, so a test that asks at once is told.
    cut_ = true;
    if (armed != Armed::Hang) close(pair.program);
    return false;
  }
  if (got > 0 && SendAll(to, buffer, got)) return true;
  {
    // A COMMIT delayed on a connection now gone goes nowhere, never to a socket that takes its number.
    std::lock_guard lock(mutex_);
    std::erase_if(held_, [&](const auto& h) { return h.first == pair.server; });
  }
  close(pair.program);
  close(pair.server);
  return false;
}

}  // namespace test_support
