// The report's entry points: build, preview and printing of prepared pages.
#include <QCoreApplication>
#include <cmath>

#include "platform/print/PrintSink.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/print/PrintOutput.h"
#include "report/LangStrings.h"
#include "report/RpPage.h"
#include "report/engine/ReportBuild.h"

namespace report::engine {
namespace {

PreviewWindowHook& PreviewHook() {
  static PreviewWindowHook hook;
  return hook;
}

PrintDialogHook& PrintHook() {
  static PrintDialogHook hook;
  return hook;
}

ProgressWindowHook& ProgressHook() {
  static ProgressWindowHook hook;
  return hook;
}

ProgressShownHook& ShownHook() {
  static ProgressShownHook hook;
  return hook;
}

bool builds = false;  // builds are not reentrant: the engine state is process-wide

platform::print::PaperSetup PaperOf(const PreparedPage& page) {
  platform::print::PaperSetup paper;
  paper.paperCode = page.PaperSize;
  paper.landscape = page.Orientation == 1;
  paper.width = page.PaperWidth;
  paper.height = page.PaperHeight;
  paper.bin = page.Bin == 0xFFFF ? -1 : page.Bin;
  return paper;
}

// Draws prepared page i on the sink's page that is open: on the whole sheet when the page keeps
// its own margins, else scaled into the printable area inside the margins.
void PrintOnePage(TrpReport& report, platform::print::PrintSink& sink, int i) {
  TrpEMFPages& pages = report.PreparedPages();
  PreparedPage& page = pages.PageAt(i);
  platform::print::DeviceMetrics m = sink.Metrics();
  QRect target;
  if (page.UseMargins) {
    target = QRect(-m.offsetX, -m.offsetY, m.physicalWidth, m.physicalHeight);
  } else {
    const TrpPageGeometry& g = page.Geometry;
    double kx = g.DesignPrintWidth > 0 ? double(m.printableWidth) / g.DesignPrintWidth : 0;
    double ky = g.DesignPrintHeight > 0 ? double(m.printableHeight) / g.DesignPrintHeight : 0;
    target = QRect(QPoint(Round(page.Margins[0] * kx), Round(page.Margins[1] * ky)),
                   QPoint(m.printableWidth - Round(page.Margins[2] * kx) - 1,
                          m.printableHeight - Round(page.Margins[3] * ky) - 1));
  }
  page.PageVisible = true;
  if (QPainter* painter = sink.Painter()) pages.DrawPage(i, *painter, target, true);
  page.PageVisible = false;
  page.PageObject.reset();
}

}  // namespace

void SetPreviewWindowHook(PreviewWindowHook hook) { PreviewHook() = std::move(hook); }

void SetProgressWindowHook(ProgressWindowHook hook) { ProgressHook() = std::move(hook); }

void SetProgressShownHook(ProgressShownHook hook) { ShownHook() = std::move(hook); }

ProgressAside::ProgressAside() : wasShown_(ShownHook() && ShownHook()(false)) {}

ProgressAside::~ProgressAside() {
  if (wasShown_ && ShownHook()) ShownHook()(true);
}

bool RunWithProgress(TrpReport& report, const QString& caption, const QString& firstCaption,
                     const std::function<void()>& work) {
  if (ProgressHook() && !report.OnProgress && report.ShowProgress)
    return ProgressHook()(report, caption, firstCaption, work);
  work();
  return true;
}

bool BuildReport(TrpReport& report) {
  if (builds) return false;
  builds = true;
  bool ok = false;
  QString failure;
  // The build may run inside the progress window's loop: nothing is thrown out of it.
  const bool finished = RunWithProgress(report, LoadLangString(55203), LoadLangString(55205), [&] {
    try {
      TrpReportBuild build(report);
      ok = build.Run();
    } catch (const std::exception& e) {
      report.PreparedPages().Clear();
      failure = QString::fromUtf8(e.what());
    }
  });
  if (!failure.isEmpty()) ShowErrorBox(failure);
  builds = false;
  ActiveView = nullptr;
  return ok && finished;
}

bool RebuildShownPages(TrpReport& report) {
  std::vector<std::unique_ptr<PreparedPage>> shown = report.PreparedPages().TakeAll();
  BuildReport(report);
  if (report.PreparedPages().Count() > 0) return true;
  report.PreparedPages().PutBack(std::move(shown));
  return false;
}

QString PreviewCaption(const TrpReport& report) {
  QString caption = LoadLangString(55207);
  if (!report.Title.isEmpty()) caption += " - " + report.Title;
  return caption;
}

void ShowPreparedReport(TrpReport& report) {
  if (report.PreparedPages().Count() == 0) {
    // A window's own preview said the pages the build has just thrown away: it says none now.
    if (report.Preview) report.Preview->AttachReport(report);
    return;
  }
  ActiveReport = &report;
  EngineMode = 1;
  if (report.Preview) report.Preview->AttachReport(report);
  else if (PreviewHook()) PreviewHook()(report, PreviewCaption(report));
}

void RunAndPreview(TrpReport& report) {
  // A build stopped with Cancel still shows the pages made so far.
  BuildReport(report);
  ShowPreparedReport(report);
}

bool SendPagesToPrinter(TrpReport& report, platform::print::PrintSink& sink, const QList<int>& wanted, int copies,
                        int choice, bool collate) {
  TrpEMFPages& pages = report.PreparedPages();
  QList<int> chosen;
  for (int i = 0; i < pages.Count(); ++i) {
    const int number = i + 1;
    if (!wanted.isEmpty() && !wanted.contains(number)) continue;
    if ((choice == 1 && number % 2 == 0) || (choice == 2 && number % 2 == 1)) continue;
    chosen << i;
  }
  // Collated copies of pages on more than one paper are made here, copy after copy: a device
  // asked for copies of a job that changes paper (or of one job per paper) gives them paper by
  // paper. On one paper the device makes them.
  bool mixed = false;
  for (int i : chosen) mixed = mixed || PaperOf(pages.PageAt(i)) != PaperOf(pages.PageAt(chosen.front()));
  const bool ownCopies = collate && copies > 1 && mixed;
  QList<int> sequence;
  for (int c = 0; c < (ownCopies ? copies : 1); ++c)
    for (int i : chosen)
      for (int k = 0; k < (collate ? 1 : copies); ++k) sequence << i;

  platform::print::PrintJob job;
  job.title = report.Title.isEmpty() ? LoadLangString(55209) : report.Title;
  job.copies = collate && !ownCopies ? copies : 1;
  job.collate = collate;
  bool open = false;
  for (int i : sequence) {
    PreparedPage& page = pages.PageAt(i);
    platform::print::PaperSetup paper = PaperOf(page);
    if (open && paper == job.paper) {
      if (!sink.NewPage()) return false;
    } else {
      // Another paper: a new page on it when the device can, else a new job on that paper.
      if (open && sink.NewPageOn(paper)) {
        job.paper = paper;
      } else {
        if (open && !sink.EndJob()) return false;
        job.paper = paper;
        if (!sink.BeginJob(job)) {
          ShowErrorBox(LoadLangString(55210));
          return false;
        }
        open = true;
      }
    }
    PrintOnePage(report, sink, i);
    report.ReportProgress(i + 1);
    if (report.TerminateRequested) {
      sink.AbortJob();
      ShowInfoBox(CancelledPrintText());
      return false;
    }
  }
  return !open || sink.EndJob();
}

bool PrintPrepared(TrpReport& report, platform::print::PrintSink& sink, const QString& pageList, int copies,
                   int choice, bool collate) {
  TrpEMFPages& pages = report.PreparedPages();
  if (pages.Count() == 0) return false;
  QList<int> wanted;
  // A list that names no page (a reversed range "7-5") prints nothing, never every page.
  if (!ParsePageList(pageList, pages.Count(), &wanted) || (wanted.isEmpty() && !pageList.trimmed().isEmpty())) {
    ShowErrorBox(QStringLiteral("页码范围无效: ") + pageList);
    return false;
  }
  copies = std::max(1, copies);
  ActiveReport = &report;
  report.TerminateRequested = false;
  // While pages go to the printer, no object of the preview answers the mouse.
  struct SetAside {
    TrpReport& r;
    decltype(TrpReport::OnMouseOverObject) kept;
    explicit SetAside(TrpReport& report) : r(report), kept(std::move(report.OnMouseOverObject)) { r.OnMouseOverObject = nullptr; }
    ~SetAside() { r.OnMouseOverObject = std::move(kept); }
  } setAside(report);
  if (report.OnPrintReport) report.OnPrintReport();

  return SendPagesToPrinter(report, sink, wanted, copies, choice, collate);
}

QString CancelledPrintText() { return QStringLiteral("打印已取消。"); }

void SetPrintDialogHook(PrintDialogHook hook) { PrintHook() = std::move(hook); }

void PrintWithDialog(TrpReport& report) {
  if (report.PreparedPages().Count() == 0) return;
  if (report.Preview) {
    report.Preview->PrintReport();
    return;
  }
  // The print dialog (installed by the preview module) where a printer is installed; without
  // one the librarian is asked straight for the PDF file.
  if (PrintHook() && !platform::print::Catalogue().PrinterNames().isEmpty()) {
    PrintHook()(report);
    return;
  }
  platform::print::PrintQuestion question;
  question.title = report.Title;
  question.printer = report.PrinterName;
  question.copies = report.DefaultCopies;
  question.collate = report.DefaultCollate;
  const auto output = platform::print::ChoosePrintOutput(question);
  if (!output) return;
  const auto sink = platform::print::OpenPrintOutput(*output);
  if (PrintPrepared(report, *sink, QString(), output->copies, 0, output->collate))
    platform::print::TellWhereSaved(*output);
}

}  // namespace report::engine
