#pragma once
// A throwaway PostgreSQL server for tests: initdb + pg_ctl in a temporary folder, listening on a
// free loopback port, trust authentication, stopped when the test program exits. As root the
// server runs as the unprivileged `postgres` user (PostgreSQL refuses root).
#include <QString>
#include <QStringList>

namespace testing_support {

class PgServer {
 public:
  // How the server is started. Tests run without waiting for the disk at each commit; a bench
  // that measures commits keeps the server's default durability. Settings are further
  // "name=value" server options (statement logging, say).
  struct Options {
    bool durable = false;
    QStringList settings;
  };
  // Takes effect only before the first Shared().
  static void Configure(const Options& options);

  // The server of this test program, started on first use. Check ok() before using it.
  static PgServer& Shared();

  bool ok() const { return error_.isEmpty(); }
  QString error() const { return error_; }

  QString host() const { return QStringLiteral("127.0.0.1"); }
  int port() const { return port_; }
  // The INI [setnet] sn value: host:port.
  QString serverName() const { return host() + ":" + QString::number(port_); }
  QString user() const { return QStringLiteral("postgres"); }

  // Creates a new database with a unique name (empty, or a copy of `from`) and returns the
  // name; empty on failure (error() then says why).
  QString CreateDatabase(const QString& from = QString());

  // The server's log file (statements land there when logged).
  QString logFile() const { return dir_ + QStringLiteral("/server.log"); }
  // The log's size now: a mark to read what the server logs after it.
  qint64 LogEnd() const;
  // The log's lines since `mark` at a severity ("ERROR"), each with the statement line the
  // server adds to it. A backend writes its error to the log before it answers the client, so
  // the lines of a statement that has returned are there.
  QStringList LogSince(qint64 mark, const QString& severity) const;

  // CPU seconds the server's processes have used so far: the postmaster's own, its children's
  // that have ended, and those of the children still running.
  double CpuSeconds() const;

  // Restarts the server in its folder and on its port, as an administrator would: every open
  // session ends. False (error() says why) when it does not come back.
  bool Restart();
  // Ends the server as a crash or a power cut does (no session finishes, what had not reached its
  // log is gone) and starts it again from its log. False (error() says why) when it does not come back.
  bool RestartAfterCrash();

  void Stop();

 private:
  PgServer();
  ~PgServer();
  bool Start();
  bool RestartIn(const QString& mode);
  bool Run(const QString& program, const QStringList& args, QString* output = nullptr);

  QString bin_;
  QString dir_;
  QString error_;
  int port_ = 0;
  int databases_ = 0;
  bool asPostgresUser_ = false;
  bool running_ = false;
};

}  // namespace testing_support
