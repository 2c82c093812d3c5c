/*
 * Runs one yaz-ztest process that the tests share. The constructor finds the program, picks a
 * port, starts the server and waits until it accepts a connection; the port is stored only then,
 * so ok() is false after any earlier failure. The process is killed when the static object is
 * destroyed at program exit.
 */
#pragma once
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace lookup_testing {

// yaz-ztest on a free loopback port for the whole test program.
class ZtestPeer {
 public:
  static ZtestPeer& Shared() {
    static ZtestPeer peer;
    return peer;
  }
  bool ok() const { return port_ > 0; }
  QString port() const { return QString::number(port_); }
  ~ZtestPeer() {
    process_.kill();
    process_.waitForFinished(3000);
  }

 private:
  ZtestPeer() {
    const QString program = QStandardPaths::findExecutable("yaz-ztest");
    if (program.isEmpty()) return;
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return;
    const int port = probe.serverPort();
    // Frees the port the system picked, so that yaz-ztest can bind it.
    probe.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, {"-l", "/dev/null", "tcp:127.0.0.1:" + QString::number(port)});
    if (!process_.waitForStarted(5000)) return;
    const QDeadlineTimer deadline(10000);  // a busy machine starts it slowly
    // A started process may not be listening yet, so only a successful connection counts as ready.
    while (!deadline.hasExpired()) {
      QTcpSocket socket;
      socket.connectToHost(QHostAddress::LocalHost, port);
      if (socket.waitForConnected(200)) {
        port_ = port;
        return;
      }
      QThread::msleep(50);
    }
  }
  QProcess process_;
  int port_ = 0;
};

}  // namespace lookup_testing
