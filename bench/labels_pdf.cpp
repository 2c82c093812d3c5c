// 1,000 book barcode labels to PDF: the shipped template (bookCode.rpf, three labels a row) over
// 1,000 rows, built and printed into a PDF file, against the anchor: the same labels (frame,
// two texts, the same bars with their number, 24 to a page) painted by hand straight into a PDF
// writer. Goal: within 1.0x the anchor.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>

#include "platform/base/HeapPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PdfSink.h"
#include "report/Report.h"
#include "report/barcode/BarCodeView.h"
#include "report/barcode/Barcode.h"
#include "report/engine/ReportBuild.h"
#include "report/script/DataSets.h"

namespace {

constexpr int kLabels = 1000;
constexpr int kRuns = 5;

QString Number(int i) { return QString("TS%1").arg(i, 6, 10, QChar('0')); }

// Wall and CPU seconds of one run (the machine is shared, CPU time is the steadier figure) and
// the page faults it took: memory handed back to the system and touched again shows there.
struct Seconds {
  double wall = 1e9, cpu = 1e9;
  long faults = 1L << 40;
};

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

long FaultsNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

class Stopwatch {
 public:
  Stopwatch() : cpu0_(CpuNow()), faults0_(FaultsNow()) { clock_.start(); }
  Seconds Read() const { return {clock_.nsecsElapsed() / 1e9, CpuNow() - cpu0_, FaultsNow() - faults0_}; }

 private:
  QElapsedTimer clock_;
  double cpu0_;
  long faults0_;
};

// Kept out of line, so a profile shows each side as one function.
[[gnu::noinline]] Seconds ProjectSeconds(const QString& dir, platform::db::Connection& conn) {
  platform::db::Query query(&conn);
  query.SetSQL("select * from [书籍资料] order by [书籍编号]");
  report::script::TrpDBDataSet rows;
  rows.Name = "rpDBDataSet1";
  rows.SetDataSet(&query);
  report::TrpReport rep;
  rep.DataSets << &rows;
  if (!rep.OpenTemplateFile(QStringLiteral(LIBRARY_SOURCE_DIR "/resources/report/bookCode.rpf"))) std::abort();
  rep.OnGetValue = [](const QString& name, QVariant& value) {
    if (name == QStringLiteral("图书馆名称")) value = QStringLiteral("城南图书馆");
  };
  Stopwatch clock;
  if (!report::engine::BuildReport(rep)) std::abort();
  platform::print::PdfSink sink(dir + "/project.pdf", 300, platform::print::PdfSink::Streamed);
  if (!report::engine::PrintPrepared(rep, sink, QString(), 1, 0, true)) std::abort();
  return clock.Read();
}

// The floor: the same page content painted by hand, no template, no engine.
[[gnu::noinline]] Seconds AnchorSeconds(const QString& dir) {
  Stopwatch clock;
  QPdfWriter writer(dir + "/anchor.pdf");
  writer.setResolution(300);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF());
  QPainter p(&writer);
  const double k = 300 / 91.6256157635468;  // design pixels to device pixels
  // As the template: eight rows, a ninth would pass the foot of an A4 page.
  const int columns = 3, cellWidth = 240, cellHeight = 118, rowsPerPage = 8;
  QFont bold("Arial");
  bold.setPixelSize(static_cast<int>(12 * k));
  bold.setBold(true);
  QFont plain("Arial");
  plain.setPixelSize(static_cast<int>(12 * k));
  QFont digits("Courier New");
  digits.setStyleHint(QFont::TypeWriter);
  digits.setPixelSize(12);
  for (int i = 0; i < kLabels; ++i) {
    int onPage = i % (columns * rowsPerPage);
    if (i > 0 && onPage == 0) writer.newPage();
    QRectF cell(QPointF((20 + (onPage % columns) * cellWidth) * k, (20 + (onPage / columns) * cellHeight) * k),
                QSizeF(cellWidth * k, cellHeight * k));
    p.setPen(Qt::black);
    p.drawRect(cell);
    p.setFont(bold);
    p.drawText(cell.adjusted(4 * k, 4 * k, -4 * k, 0), Qt::AlignHCenter | Qt::AlignTop, "城南图书馆");
    report::TrpBarcode code;
    code.SetTyp(report::bcCode39);
    code.SetChecksum(false);
    code.SetModul(1);
    code.SetText(Number(i + 1));
    code.SetHeight(48);
    p.save();
    p.translate(cell.left() + 30 * k, cell.top() + 26 * k);
    p.scale(k, k);
    code.PaintBarcode(p);
    // The number under the bars, as the template's barcode shows it.
    p.setFont(digits);
    p.drawText(QRectF(0, 50, 150, 12), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip, Number(i + 1));
    p.restore();
    p.setFont(plain);
    p.drawText(cell.adjusted(4 * k, 94 * k, -4 * k, 0), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("中国通史第%1卷").arg(i + 1));
  }
  p.end();
  return clock.Read();
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own heap policy, under which both sides run.
  platform::KeepFreedMemory();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::RegisterBarCodeView();
  QTemporaryDir dir;
  // LABELS_PDF_DIR=path keeps both files there, to compare their pages.
  const QString out = qEnvironmentVariableIsSet("LABELS_PDF_DIR") ? qEnvironmentVariable("LABELS_PDF_DIR") : dir.path();
  platform::db::Connection conn;
  platform::db::ConnectionSettings settings;
  settings.file = dir.filePath("labels.db");
  if (!conn.Open(settings)) return 1;
  conn.Execute("create table [书籍资料] ([书籍编号] VARCHAR(20), [书籍名称] VARCHAR(50))");
  conn.BeginTrans();
  for (int i = 1; i <= kLabels; ++i)
    conn.Execute("insert into [书籍资料] values (?, ?)", {Number(i), QStringLiteral("中国通史第%1卷").arg(i)});
  conn.CommitTrans();

  Seconds project, anchor;
  auto best = [](Seconds& to, Seconds run) {
    to.wall = std::min(to.wall, run.wall);
    to.cpu = std::min(to.cpu, run.cpu);
    to.faults = std::min(to.faults, run.faults);
  };
  // LABELS_PDF_SIDE=project or anchor runs that side alone, for a profiler that cannot tell them apart.
  const QString side = qEnvironmentVariable("LABELS_PDF_SIDE");
  for (int run = 0; run < kRuns; ++run) {
    if (side != QStringLiteral("anchor")) best(project, ProjectSeconds(out, conn));
    if (side != QStringLiteral("project")) best(anchor, AnchorSeconds(out));
  }
  std::printf("1,000 labels to PDF (best of %d): project %.3f s (CPU %.3f s, %ld page faults), anchor (hand-painted PDF) "
              "%.3f s (CPU %.3f s, %ld page faults)\n",
              kRuns, project.wall, project.cpu, project.faults, anchor.wall, anchor.cpu, anchor.faults);
  std::printf("labels_pdf project %.3f s anchor %.3f s ratio %.2f (CPU %.3f s beside %.3f s: %.2f)\n", project.wall,
              anchor.wall, project.wall / anchor.wall, project.cpu, anchor.cpu, project.cpu / anchor.cpu);
  return 0;
}
