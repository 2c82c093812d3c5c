/*
 * Runs a private cupsd on a loopback port, with its configuration, spool and logs under one
 * directory, so print jobs end up in files that can be read back. The port is chosen and put into
 * CUPS_SERVER during static initialisation, and the daemon starts with the first use of the shared
 * service. A job passes from a queue to a small shell backend, which writes the data and its
 * title, copies and options side by side. Add the queue first, print, wait for its jobs, then
 * read.
 */
#include "support/CupsPeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

namespace test_support {
namespace {

// Port 0 lets the system pick; the listener closes on return, which leaves the number for cupsd to
// bind. 0 means failure.
int FreePort() {
  QTcpServer server;
  return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// Chosen once per process, so CUPS_SERVER and the Listen line name the same port.
int& ServicePort() {
  static int port = FreePort();
  return port;
}

// The client library reads the server's place once: it is set before any test looks.
const bool serverPlaced = [] {
  qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(ServicePort()));
  return true;
}();

bool WriteFile(const QString& path, const QString& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(text.toUtf8());
  return true;
}

}  // namespace

CupsService& CupsService::Shared() {
  static CupsService service;
  return service;
}

CupsService::CupsService() {
  const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"});
  if (cupsd.isEmpty()) { error_ = "cupsd (package cups-daemon)"; return; }
  if (QStandardPaths::findExecutable("lpadmin", {"/usr/sbin"}).isEmpty()) {
    error_ = "lpadmin (package cups-client)";
    return;
  }
  if (::geteuid() != 0) { error_ = "root, to run the print service"; return; }
  port_ = ServicePort();
  if (port_ == 0) { error_ = "a free local port"; return; }
  const QString root = dir_.path();
  // mkpath also makes the parents: bin/backend creates the bin that the links below go into.
  for (const char* sub : {"spool/tmp", "cache", "state", "log", "out", "bin/backend"})
    QDir(root).mkpath(sub);
  // The service's own helpers, and a device that writes each job to the file its address
  // names, with the job's title, copies and options beside it (a queue without a driver leaves
  // copies to it).
  for (const char* sub : {"daemon", "filter", "notifier", "cgi-bin", "driver", "monitor"})
    if (QFile::exists(QStringLiteral("/usr/lib/cups/") + sub))
      QFile::link(QStringLiteral("/usr/lib/cups/") + sub, root + "/bin/" + sub);
  const QString backend = root + "/bin/backend/tofile";
  // Called without arguments, the backend only lists its device. With a job, $3 is the title, $4
  // the copies, $5 the options; $6 is the data file, and without it the data comes on standard
  // input.
  WriteFile(backend, QStringLiteral(
      "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct tofile \"Unknown\" \"Job to file\"'; exit 0; }\n"
      "out=${DEVICE_URI#tofile:}\necho \"$3\" > \"$out.title\"\necho \"$4\" > \"$out.copies\"\n"
      "echo \"$5\" > \"$out.options\"\n"
      "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n"));
  // Run as root: the service runs a device owned by root and closed to others as root.
  QFile::setPermissions(backend, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  WriteFile(root + "/cupsd.conf", QStringLiteral(
      "Listen 127.0.0.1:%1\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
      "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n").arg(port_));
  WriteFile(root + "/cups-files.conf", QStringLiteral(
      "ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
      "TempDir %1/spool/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
      "PageLog %1/log/page_log\nSystemGroup root\n").arg(root));
  daemon_.setProcessChannelMode(QProcess::MergedChannels);
  daemon_.setStandardOutputFile(root + "/log/cupsd.out");
  // -f keeps cupsd in the foreground, so daemon_ follows the server itself and can stop it.
  daemon_.start(cupsd, {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
  if (!daemon_.waitForStarted(5000)) { error_ = "cupsd did not start"; return; }
  // A started process may not be listening yet, so the port is probed until it answers, the daemon
  // exits or 10 seconds pass.
  const QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired() && daemon_.state() == QProcess::Running) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
    if (probe.waitForConnected(200)) return;
    QThread::msleep(50);
  }
  QFile log(root + "/log/error_log");
  log.open(QIODevice::ReadOnly);
  error_ = "cupsd did not answer: " + QString::fromLocal8Bit(log.readAll());
}

CupsService::~CupsService() {
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.terminate();
  if (!daemon_.waitForFinished(5000)) {
    daemon_.kill();
    daemon_.waitForFinished(2000);
  }
}

// Output is filled even when the program exits with an error, but not when it fails to start or
// runs past 10 seconds.
bool CupsService::Run(const QString& program, const QStringList& args, QString* output) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(10000)) return false;
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool CupsService::AddFileQueue(const QString& queue, const QString& output, bool makeDefault,
                               const QString& ppd) {
  if (!ok()) return false;
  // Leftovers of an earlier job under the same name would otherwise be read as the new job's.
  for (const char* suffix : {"", ".title", ".copies", ".options"}) QFile::remove(OutputFile(output) + suffix);
  // After -p, -E enables the queue and lets it accept jobs; before it, it would ask for
  // encryption.
  QStringList args = {"-p", queue, "-E", "-v", "tofile:" + OutputFile(output)};
  if (!ppd.isEmpty()) args << "-P" << ppd;
  if (!Run("lpadmin", args)) return false;
  return !makeDefault || Run("lpadmin", {"-d", queue});
}

// 0 also stands for a missing file.
int CupsService::Copies(const QString& output) const {
  QFile f(OutputFile(output) + ".copies");
  return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
}

QString CupsService::Title(const QString& output) const {
  QFile f(OutputFile(output) + ".title");
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().trimmed()) : QString();
}

QString CupsService::Options(const QString& output) const {
  QFile f(OutputFile(output) + ".options");
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().trimmed()) : QString();
}

bool CupsService::SetStopped(const QString& queue, bool stopped) {
  return Run(stopped ? "cupsdisable" : "cupsenable", {queue});
}

// A failed lpstat counts as still busy. A queue with no jobs yet is done at once, so submit first;
// a stopped queue keeps its jobs until the time runs out.
bool CupsService::WaitForJobs(const QString& queue, int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    QString jobs;
    if (Run("lpstat", {"-W", "not-completed", "-o", queue}, &jobs) && jobs.trimmed().isEmpty())
      return true;
    QThread::msleep(100);
  }
  return false;
}

}  // namespace test_support
