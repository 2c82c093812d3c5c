#include "platform/print/PdfSink.h"

#include <QPdfWriter>

namespace platform::print {
namespace {

QPageLayout LayoutOf(const PaperSetup& paper) {
  int w = paper.landscape ? paper.height : paper.width;
  int h = paper.landscape ? paper.width : paper.height;
  return QPageLayout(PageSizeOf(paper.paperCode, w, h),
                     paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

PdfSink::PdfSink(QString fileName, int dpi) : fileName_(std::move(fileName)), dpi_(dpi), recorder_(dpi) {}

bool PdfSink::EndJob() {
  if (!recorder_.EndJob()) return false;
  QList<QPair<int, int>> sheets = recorder_.Sheets();
  if (sheets.isEmpty()) return true;
  const auto& jobs = recorder_.Jobs();
  QPdfWriter writer(fileName_);
  writer.setResolution(dpi_);
  writer.setTitle(jobs.front().job.title);
  writer.setPageLayout(LayoutOf(jobs[sheets.front().first].job.paper));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  bool first = true;
  for (const auto& [job, page] : sheets) {
    if (!first) {
      writer.setPageLayout(LayoutOf(jobs[job].job.paper));
      if (!writer.newPage()) return false;
    }
    first = false;
    ReplayPage(painter, *jobs[job].pages[page]);
  }
  return painter.end();
}

}  // namespace platform::print
