/*
 * Sets up a private PostgreSQL cluster, hands out databases on it and removes it when the program
 * ends. The first Shared() call constructs the one server, and Start() reads the options there, so
 * Configure() has to come earlier. Start() finds the binaries, makes the folder, runs initdb and
 * then tries ports until pg_ctl succeeds; running_ then opens the way for CreateDatabase(), the
 * restarts and Stop(). Server commands go through Run(), which switches to the postgres user under
 * root. The log and /proc are read directly, without a database connection.
 */
#include "support/PgServer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support {
namespace {

// Takes the newest version that has both initdb and pg_ctl, so a folder with client programs alone
// is passed over. The numeric comparison puts 16 ahead of 9.6, which plain text order would
// reverse.
QString FindBinFolder() {
  QDir root(QStringLiteral("/usr/lib/postgresql"));
  QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  QCollator numeric;
  numeric.setNumericMode(true);
  std::sort(versions.begin(), versions.end(),
            [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
  for (const QString& v : versions) {
    const QString bin = root.filePath(v + "/bin");
    if (QFile::exists(bin + "/initdb") && QFile::exists(bin + "/pg_ctl")) return bin;
  }
  return {};
}

// Binding to port 0 makes the kernel choose a free port, and getsockname tells which. The socket
// is closed again before returning, so the port is merely likely to be free afterwards; 0 means
// that none was found.
int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  int port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

void StopAtExit() { PgServer::Shared().Stop(); }

PgServer::Options& StartOptions() {
  static PgServer::Options options;
  return options;
}

}  // namespace

void PgServer::Configure(const Options& options) { StartOptions() = options; }

PgServer& PgServer::Shared() {
  // Deliberately leaked: it is stopped by the exit handler, after every test has run.
  static PgServer* server = new PgServer;
  return *server;
}

// A failed start registers no exit handler, so the folder is removed here. error_ keeps the
// reason, including the log text that Start() copied out of that folder.
PgServer::PgServer() {
  if (Start()) {
    running_ = true;
    std::atexit(StopAtExit);
  } else if (!dir_.isEmpty()) {
    QDir(dir_).removeRecursively();
  }
}

PgServer::~PgServer() { Stop(); }

// Runs a program to completion without Qt's event machinery (also used from the exit handler),
// as the postgres user when the server runs as that user. Output and errors go to *output.
bool PgServer::Run(const QString& program, const QStringList& args, QString* output) {
  std::vector<std::string> argv;
  if (asPostgresUser_) {
    argv = {"runuser", "-u", "postgres", "--"};
  }
  argv.push_back(program.toStdString());
  for (const QString& a : args) argv.push_back(a.toStdString());
  // The pointers are taken once argv is complete: adding another string could move the earlier
  // ones and leave the pointers dangling. execvp needs the closing null.
  std::vector<char*> cargv;
  for (std::string& s : argv) cargv.push_back(s.data());
  cargv.push_back(nullptr);

  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    return false;
  }
  // The child leaves through _exit if execvp fails, since a normal exit would run the exit
  // handlers it inherited, StopAtExit among them. Code 127 then makes Run() return false.
  if (pid == 0) {
    ::dup2(pipeFd[1], STDOUT_FILENO);
    ::dup2(pipeFd[1], STDERR_FILENO);
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    ::execvp(cargv[0], cargv.data());
    ::_exit(127);
  }
  ::close(pipeFd[1]);
  // Reading goes on until every copy of the write end is closed, and waitpid comes after it;
  // waiting first could lock up with a child blocked on a full pipe. A server started by pg_ctl
  // does not keep the pipe open, because -l sends its output to the log file.
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (output) *output = QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PgServer::Start() {
  bin_ = FindBinFolder();
  if (bin_.isEmpty()) {
    error_ = "PostgreSQL server binaries not found under /usr/lib/postgresql/*/bin";
    return false;
  }
  uid_t uid = 0;
  gid_t gid = 0;
  if (::geteuid() == 0) {
    const passwd* pw = ::getpwnam("postgres");
    if (!pw) {
      error_ = "running as root but the 'postgres' user is missing; PostgreSQL refuses root";
      return false;
    }
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    asPostgresUser_ = true;
  }

  // The postgres user must reach the folder: as root use /tmp, not a private TMPDIR.
  const QString base = asPostgresUser_ ? QStringLiteral("/tmp") : QDir::tempPath();
  // mkdtemp replaces the X's in place, so templ holds the real path from here on. dir_ is set
  // after that succeeds, which keeps the constructor's cleanup away from a folder that was never
  // made.
  QByteArray templ = base.toLocal8Bit() + "/library-pg-XXXXXX";
  if (!::mkdtemp(templ.data())) {
    error_ = "cannot create a temporary folder for the PostgreSQL server";
    return false;
  }
  dir_ = QString::fromLocal8Bit(templ);
  if (asPostgresUser_ && ::chown(templ.constData(), uid, gid) != 0) {
    error_ = "cannot hand the server folder " + dir_ + " to the postgres user";
    return false;
  }
  ::chmod(templ.constData(), 0700);

  const QString data = dir_ + "/data";
  QString out;
  if (!Run(bin_ + "/initdb", {"-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8",
                              "--locale=C", "--no-sync", "--no-instructions"},
           &out)) {
    error_ = "initdb failed: " + out.trimmed();
    return false;
  }

  // A port can be taken between the probe and the server's bind: try a few.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreeLoopbackPort();
    if (port_ == 0) continue;
    // The Unix socket goes into the server's own folder too, so it needs no access to a
    // system-wide socket folder and disappears with the rest.
    QString options = QString("-p %1 -k %2 -c listen_addresses=127.0.0.1").arg(port_).arg(dir_);
    if (!StartOptions().durable) options += " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
    for (const QString& setting : StartOptions().settings) options += " -c " + setting;
    if (Run(bin_ + "/pg_ctl",
            {"-D", data, "-l", dir_ + "/server.log", "-w", "-t", "60", "-o", options, "start"},
            &out)) {
      return true;
    }
    // pg_ctl's own output seldom tells why the server refused, so the log is added to the error
    // text.
    QFile log(dir_ + "/server.log");
    if (log.open(QIODevice::ReadOnly)) out += "\n" + QString::fromLocal8Bit(log.readAll());
  }
  port_ = 0;
  error_ = "PostgreSQL server did not start: " + out.trimmed();
  return false;
}

// Names count up as test_1, test_2 and so on, and a failed attempt uses up its number. With
// `from`, PostgreSQL refuses the copy while other sessions are connected to that database, so they
// must be closed first.
QString PgServer::CreateDatabase(const QString& from) {
  if (!running_) return {};
  const QString name = QString("test_%1").arg(++databases_);
  QStringList args{"-h", host(), "-p", QString::number(port_), "-U", user(), "-E", "UTF8"};
  // A file copy: much quicker than logging every page of a small database.
  if (!from.isEmpty()) args << "-T" << from << "-S" << "file_copy";
  QString out;
  if (!Run(bin_ + "/createdb", args << name, &out)) {
    error_ = "createdb failed: " + out.trimmed();
    return {};
  }
  return name;
}

qint64 PgServer::LogEnd() const { return QFileInfo(logFile()).size(); }

QStringList PgServer::LogSince(qint64 mark, const QString& severity) const {
  QFile log(logFile());
  QStringList found;
  if (!log.open(QIODevice::ReadOnly) || !log.seek(mark)) return found;
  // PostgreSQL writes two spaces after the severity, so "ERROR" is searched as "ERROR:  " and the
  // bare word inside a statement does not match.
  const QString tag = severity + QStringLiteral(":  ");
  bool follows = false;  // the last line was one of ours: its STATEMENT line joins it
  while (!log.atEnd()) {
    const QString line = QString::fromUtf8(log.readLine()).trimmed();
    if (line.contains(tag)) {
      found << line;
      follows = true;
    } else if (follows && line.contains(QStringLiteral("STATEMENT:  "))) {
      found.last() += QStringLiteral("\n") + line;
      follows = false;
    } else {
      follows = false;
    }
  }
  return found;
}

namespace {

// utime+stime (and cutime+cstime with `children`) of a process from /proc, in seconds; its
// parent's process id in *parent.
double ProcessCpu(const QString& pid, bool children, qint64* parent = nullptr) {
  QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
  // A process can end between the listing of /proc and this read; it then counts 0 and *parent
  // keeps the caller's value.
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // Fields after the command, which is in parentheses and may hold spaces.
  const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (f.size() < 15) return 0;
  if (parent) *parent = f[1].toLongLong();
  double ticks = f[11].toDouble() + f[12].toDouble();
  if (children) ticks += f[13].toDouble() + f[14].toDouble();
  return ticks / double(::sysconf(_SC_CLK_TCK));
}

}  // namespace

double PgServer::CpuSeconds() const {
  QFile pidFile(dir_ + QStringLiteral("/data/postmaster.pid"));
  if (!pidFile.open(QIODevice::ReadOnly)) return 0;
  const QString postmaster = QString::fromLatin1(pidFile.readLine()).trimmed();
  // The first line of postmaster.pid is the process id. Ended children are in the postmaster's own
  // child times, so the loop adds just the running ones, found by their parent id.
  double seconds = ProcessCpu(postmaster, true);
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    qint64 parent = 0;
    if (pid.at(0).isDigit()) {
      const double cpu = ProcessCpu(pid, false, &parent);
      if (QString::number(parent) == postmaster) seconds += cpu;
    }
  }
  return seconds;
}

bool PgServer::Restart() { return RestartIn(QStringLiteral("fast")); }

bool PgServer::RestartAfterCrash() { return RestartIn(QStringLiteral("immediate")); }

bool PgServer::RestartIn(const QString& mode) {
  if (!running_) return false;
  // The options it was started with are kept in its folder and used again.
  QString out;
  if (Run(bin_ + "/pg_ctl", {"-D", dir_ + "/data", "-l", logFile(), "-m", mode, "-w", "-t", "60", "restart"}, &out))
    return true;
  // running_ stays true after a failed restart, so Stop() still runs and removes the folder.
  error_ = "PostgreSQL server did not restart: " + out.trimmed();
  return false;
}

void PgServer::Stop() {
  if (!running_) return;
  // Cleared first, so that a second call, such as the exit handler's after an explicit Stop(),
  // does nothing. An immediate shutdown is enough because the data is deleted next.
  running_ = false;
  Run(bin_ + "/pg_ctl", {"-D", dir_ + "/data", "-m", "immediate", "-w", "stop"});
  QDir(dir_).removeRecursively();
}

}  // namespace testing_support
