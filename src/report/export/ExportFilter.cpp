/*
 * Holds the one shared list of export filters and runs a prepared report through one of them into
 * a file. The list's order ties the save dialog to the type number: SaveDialogFilter writes the
 * entries in it, SaveOrExport turns the number back into an index. ExportPrepared sets Stream
 * first, then calls BeginDoc, the page calls and EndDoc. The file is committed only after a
 * complete run, so a cancelled export leaves an earlier file of that name as it was.
 */
#include "report/export/ExportFilter.h"

#include <QFileInfo>
#include <QSaveFile>

#include "platform/ui/Dialogs.h"
#include "report/EngineState.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/RpPage.h"
#include "report/engine/ReportBuild.h"
#include "report/export/PageExporters.h"

namespace report {

const std::vector<std::unique_ptr<TrpExportFilter>>& ExportFilters() {
  // Built on the first call and reused by later exports, so a filter has to reset its own counters
  // in BeginDoc.
  static const std::vector<std::unique_ptr<TrpExportFilter>> filters = [] {
    std::vector<std::unique_ptr<TrpExportFilter>> list;
    list.push_back(std::make_unique<TrpTextExport>());
    list.push_back(std::make_unique<TrpHtmlExport>());
    list.push_back(std::make_unique<TrpXlsExport>());
    return list;
  }();
  return filters;
}

TrpExportFilter* ExportFilterFor(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  // mid(2) cuts the "*." off, so "*.xls" compares as "xls"; a name without an extension matches no
  // filter.
  for (const auto& f : ExportFilters())
    if (f->Mask().mid(2).compare(suffix, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

namespace {

// Hands one prepared page's objects to the filter; text objects line by line.
void ExportPage(TrpEMFPages& pages, int index, TrpExportFilter& filter) {
  TrpPage* page = pages.ObjectsToPage(index);
  if (!page) return;
  for (int i = 0; i < page->Count(); ++i) {
    TrpView& view = *page->At(i);
    if (!view.Visible) continue;
    view.ExportToFilter(filter);
  }
  if (!pages.PageAt(index).PageVisible) pages.PageAt(index).PageObject.reset();
}

}  // namespace

bool ExportPrepared(TrpReport& report, TrpExportFilter& filter, const QString& requestedName) {
  TrpEMFPages& pages = report.PreparedPages();
  if (pages.Count() == 0) return false;
  QString fileName = requestedName;
  bool goOn = true;
  if (filter.OnBeforeExport) filter.OnBeforeExport(fileName, goOn);
  if (!goOn) return false;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    ShowErrorBox(QStringLiteral("无法写入文件：") + fileName);
    return false;
  }
  EngineMode = 1;
  ActiveReport = &report;
  report.TerminateRequested = false;
  filter.FileName = fileName;
  filter.Stream = &file;
  filter.LostRows.clear();
  filter.BeginDoc();
  ExportTotalPages = pages.Count();
  const bool finished = engine::RunWithProgress(report, LoadLangString(55203), LoadLangString(55205), [&] {
    for (int i = 0; i < pages.Count() && !report.TerminateRequested; ++i) {
      filter.BeginPage(pages.PageAt(i));
      ExportPage(pages, i, filter);
      filter.EndPage();
      if (report.OnProgress) report.OnProgress(i + 1);
    }
  });
  ExportTotalPages = 0;
  // Also runs after a cancel, and while Stream is still set, because filters write their closing
  // part through it.
  filter.EndDoc();
  filter.Stream = nullptr;
  bool written = false;
  if (!finished || report.TerminateRequested) file.cancelWriting();
  else if (!(written = file.commit())) ShowErrorBox(QStringLiteral("无法写入文件：") + fileName);
  if (written) platform::ui::SayLostExcelRows(filter.LostRows);
  if (filter.OnAfterExport) filter.OnAfterExport(fileName);
  return written;
}

QString SaveDialogFilter() {
  QString filter = LoadLangString(55211) + QStringLiteral(" (*.rpp)|*.rpp");
  for (const auto& f : ExportFilters()) filter += "|" + f->Description() + " (" + f->Mask() + ")|" + f->Mask();
  return filter;
}

bool SaveOrExport(TrpReport& report, const QString& fileName, int type) {
  const auto& filters = ExportFilters();
  // Type 2 is index 0, the text filter, and type 4 the Excel one; a number outside the list saves
  // the prepared-report file.
  TrpExportFilter* filter = type >= 2 && type - 2 < int(filters.size()) ? filters[type - 2].get() : nullptr;
  const QFileInfo info(fileName);
  // Only the last extension goes: "out/lab.2.txt" as type 4 becomes "out/lab.2.xls".
  const QString stem = info.suffix().isEmpty() ? fileName : info.path() + u'/' + info.completeBaseName();
  if (filter) return ExportPrepared(report, *filter, stem + filter->Mask().mid(1));
  return report.SavePreparedFile(stem + QStringLiteral(".rpp"));
}

}  // namespace report
