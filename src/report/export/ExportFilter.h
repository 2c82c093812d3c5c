#pragma once
// Export of prepared pages: a filter receives the pages' objects as they were printed, page by
// page, and writes its own file. The system's filters: plain text, a web page and an Excel
// worksheet.
#include <QIODevice>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "report/RpView.h"

namespace report {

class TrpReport;
class TrpView;
struct PreparedPage;

class TrpExportFilter : public TrpExportSink {
 public:
  virtual ~TrpExportFilter() = default;
  // For the save dialog: "文本文件", "*.txt".
  virtual QString Description() const = 0;
  virtual QString Mask() const = 0;

  virtual void BeginDoc() {}
  virtual void EndDoc() {}
  virtual void BeginPage(const PreparedPage& page) {}
  virtual void EndPage() {}

  QString FileName;
  QIODevice* Stream = nullptr;
  // The file's rows (1-based) where characters its code page cannot hold were written as "?";
  // named to the librarian once the file is written.
  std::vector<int> LostRows;
  // Before the file is opened: may change the file name, or stop the export (goOn := false).
  std::function<void(QString& fileName, bool& goOn)> OnBeforeExport;
  // After the pages were written (or the writing was stopped), with the file's name.
  std::function<void(const QString& fileName)> OnAfterExport;
};

// The registered filters, in the order the save dialog offers them.
const std::vector<std::unique_ptr<TrpExportFilter>>& ExportFilters();
// The filter whose mask is *.ext for a file name's extension; nullptr for none.
TrpExportFilter* ExportFilterFor(const QString& fileName);

// Writes the prepared pages through the filter into the file (in the progress window when one
// is installed). False, with the message shown, when the file cannot be written or the export
// was cancelled.
bool ExportPrepared(TrpReport& report, TrpExportFilter& filter, const QString& fileName);

// The save dialog's filter: the prepared-report file, then every export filter.
QString SaveDialogFilter();
// Saves the prepared pages as the save dialog's type `type` says: 1 the prepared-report file,
// then each export filter in SaveDialogFilter's order. The file name takes that type's extension
// in place of its own ("lab2" as an Excel file becomes lab2.xls).
bool SaveOrExport(TrpReport& report, const QString& fileName, int type);

}  // namespace report
