#pragma once
// A print service of the test program's own: cupsd in the foreground with its configuration,
// spool and logs in a temporary folder, listening on a free local port, reached through
// CUPS_SERVER (set as the program loads, before the first look at the printers). Queues write
// each job's document into a file of that folder.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace test_support {

class CupsService {
 public:
  // The service of this program, started on first use; ok() says whether it runs.
  static CupsService& Shared();

  bool ok() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }

  // Adds (or replaces) a queue whose device writes to the file `output` names under the
  // folder, and makes it the default when asked; `ppd` describes the printer (its trays) when
  // given. False on failure.
  bool AddFileQueue(const QString& queue, const QString& output, bool makeDefault = false,
                    const QString& ppd = {});
  QString OutputFile(const QString& output) const { return dir_.filePath("out/" + output); }
  // The copies the last job to that file asked for; 0 when none came.
  int Copies(const QString& output) const;
  // The title (the job's name in the queue) of the last job to that file.
  QString Title(const QString& output) const;
  // The job options the last job to that file reached the device with.
  QString Options(const QString& output) const;
  // Stops or starts a queue (a stopped queue holds its jobs).
  bool SetStopped(const QString& queue, bool stopped);
  // Waits until the queue has no unfinished job; false on time-out.
  bool WaitForJobs(const QString& queue, int milliseconds = 15000);

 private:
  CupsService();
  ~CupsService();
  bool Run(const QString& program, const QStringList& args, QString* output = nullptr);

  QTemporaryDir dir_;
  QProcess daemon_;
  QString error_;
  int port_ = 0;
};

}  // namespace test_support
