#pragma once
// A label report over one query: the template from report/ beside the program, the query as its
// band data source "rpDBDataSet1" (a component of the window the labels are printed from, so
// "Window.rpDBDataSet1" names it too), the library name as "图书馆名称", and optionally the reader
// photo of the printed row in the object "Picture1". Barcodes print centred in their objects.
#include <QList>
#include <QObject>
#include <QString>

#include "report/Report.h"
#include "report/script/DataSets.h"

namespace platform::db {
class Query;
}

namespace queries::labels {

class LabelReport {
 public:
  // owner: the window whose query it is (it must outlive the report).
  explicit LabelReport(platform::db::Query* query, bool readerPhotos = false, QObject* owner = nullptr);

  // Loads program folder + relative path; a missing file keeps the template as it was.
  bool OpenTemplate(const QString& relativePath);

  report::TrpReport rpReport1;
  report::script::TrpDBDataSet rpDBDataSet1;

 private:
  void BeforePrint(report::TrpView& view);
  void CentreBarcode(const QStringList& lines, report::TrpView& view);

  platform::db::Query* query_;
  QString libraryName_;
};

// The symbologies the template (program folder + relative path) prints `column` with: those of
// its barcode objects whose data names the column. None when the file is missing or unreadable.
QList<int> BarcodeTypesFor(const QString& relativePath, const QString& column);

// The label print of the list windows: loads the template and shows the labels of every row of
// `query` in the report preview window, modally. `title` names the print job and a proposed PDF;
// the label data set is placed under `owner`, the window that prints.
void PreviewLabels(platform::db::Query& query, const QString& templateFile, bool readerPhotos = false,
                   const QString& title = {}, QObject* owner = nullptr);

}  // namespace queries::labels
