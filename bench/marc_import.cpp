// The MARC import window on a file of GBK CNMARC records (open, preview, import into the
// embedded database), beside a yaz-marcdump process converting the same file from GBK to UTF-8.
// Records: MARC_RECORDS (default 1000000). The last line gives both times and their ratio.
// MARC_KEEP_DATABASE=file keeps a copy of the database after the import, to compare the rows
// stored by one build with another's. MARC_SCREENSHOT=file.png saves the window as the preview
// left it (laid out and painted), and prints how long that first painting took.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <sys/resource.h>

#include "exchange/import/MarcImport.h"
#include "exchange/marc/UMarc.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Driver.h"
#include "platform/db/Query.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "support/ProgramFolder.h"

using namespace exchange::marc;
using namespace platform::ui;

namespace {

QString Sf(char code) { return QString(QChar(0x1F)) + QLatin1Char(code); }

// CNMARC records shaped like catalogue downloads: a dozen fields, Chinese text.
QByteArray RecordFile(int records) {
  QByteArray out;
  TMarc m;
  for (int i = 0; i < records; ++i) {
    m.ClearFields();
    m.SetLDR(QStringLiteral("00000nam0 2200000   450 "));
    const QString n = QString::number(i);
    m.AddFieldText("001", "CAL0120" + n.rightJustified(8, '0'));
    m.AddFieldText("005", "20240301101010.0");
    m.AddFieldText("010", Sf('a') + "978-7-5322-" + n.right(4) + "-X" + Sf('d') + "CNY38.00");
    m.AddFieldText("100", Sf('a') + "20240301d2023    em y0chiy50      ea");
    m.AddFieldText("101", Sf('a') + "chi", '0', ' ');
    m.AddFieldText("200", Sf('a') + "中国古代建筑史第" + n + "卷" + Sf('9') + "zhong guo gu dai" + Sf('f') +
                              "梁思成著" + Sf('g') + "林洙编",
                   '1', ' ');
    m.AddFieldText("210", Sf('a') + "北京" + Sf('c') + "中国建筑工业出版社" + Sf('d') + "2023");
    m.AddFieldText("215", Sf('a') + "412页" + Sf('c') + "图" + Sf('d') + "26cm");
    m.AddFieldText("330", Sf('a') + "本书系统论述了中国古代建筑的发展历程、结构特点与艺术成就，"
                                    "并附有大量实测图与照片。");
    m.AddFieldText("606", Sf('a') + "建筑史" + Sf('y') + "中国" + Sf('z') + "古代", '0', ' ');
    m.AddFieldText("690", Sf('a') + "TU-092.2" + Sf('v') + "5");
    m.AddFieldText("701", Sf('a') + "梁思成" + Sf('4') + "著", ' ', '0');
    m.AddFieldText("801", Sf('a') + "CN" + Sf('b') + "NLC" + Sf('c') + "20240301", ' ', '0');
    out += platform::text::ToGbk(m.EncodeRecord());
  }
  return out;
}

double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Figures {
  double wall = 0, cpu = 0;
};

// Wall time and CPU time (user + system) of the converting process.
Figures Yaz(const QString& path) {
  if (QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump")).isEmpty()) return {};
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
  QElapsedTimer t;
  t.start();
  p.start(QStringLiteral("yaz-marcdump"), {"-f", "GBK", "-t", "UTF-8", path});
  p.waitForFinished(-1);
  return {t.nsecsElapsed() / 1e9, CpuSeconds(RUSAGE_CHILDREN) - cpu0};
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const int records = qEnvironmentVariableIntValue("MARC_RECORDS") > 0
                          ? qEnvironmentVariableIntValue("MARC_RECORDS")
                          : 1000000;
  testing_support::ProgramFolder folder;
  const QString path = folder.file("records.iso");
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(RecordFile(records));
  }

  ScriptedResponder boxes;
  boxes.Allow(RequestKind::OpenFile, Answer::File(path));
  boxes.Allow(RequestKind::Message, Answer::Button(idYes));
  Application::Instance().CreateDataModule<shell::Tdm>();
  if (!shell::dm->DatabaseOpen()) return 1;
  platform::db::Connection& db = shell::dm->ADOConnection1;
  shell::KindFields = QStringLiteral("书籍名称,出版社名,作者信息,标准ISBN");

  auto* form = Application::Instance().CreateForm<exchange_import::TfrmDrMarc>(&db);
  form->Show();
  const double cpu0 = CpuSeconds(RUSAGE_SELF);
  QElapsedTimer t;
  t.start();
  form->Button1->click();
  const double opened = t.nsecsElapsed() / 1e9, openedCpu = CpuSeconds(RUSAGE_SELF) - cpu0;
  form->Button4->click();
  const double previewed = t.nsecsElapsed() / 1e9, previewedCpu = CpuSeconds(RUSAGE_SELF) - cpu0;
  double shownWall = 0, shownCpu = 0;
  if (const QString shot = qEnvironmentVariable("MARC_SCREENSHOT"); !shot.isEmpty()) {
    // Outside the import's figures: the window lays out and paints the list after the click.
    const double wall0 = t.nsecsElapsed() / 1e9, cpuBefore = CpuSeconds(RUSAGE_SELF);
    QApplication::processEvents();
    const QPixmap picture = form->grab();
    shownWall = t.nsecsElapsed() / 1e9 - wall0;
    shownCpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
    picture.save(shot);
    std::printf("preview shown %.3f s (CPU %.3f s)\n", shownWall, shownCpu);
  }
  form->Button5->click();
  const double project = t.nsecsElapsed() / 1e9 - shownWall;
  const double projectCpu = CpuSeconds(RUSAGE_SELF) - cpu0 - shownCpu;

  platform::db::Query count(&db);
  count.SetSQL(QStringLiteral("select count(*) from [书籍资料]"));
  count.Open();
  const auto rows = count.Fields().front()->AsInteger();
  if (rows != records) std::printf("warning: %lld rows imported of %d records\n", static_cast<long long>(rows), records);
  if (const QString keep = qEnvironmentVariable("MARC_KEEP_DATABASE"); !keep.isEmpty()) {
    QFile::remove(keep);
    db.GetDriver().Execute(QStringLiteral("VACUUM INTO ?"), {keep});
  }
  std::printf("open %.2f s (CPU %.2f s), preview %.2f s (CPU %.2f s), import %.2f s (CPU %.2f s)\n", opened, openedCpu,
              previewed - opened, previewedCpu - openedCpu, project - previewed, projectCpu - previewedCpu);
  const Figures yaz = Yaz(path);
  // On a shared machine the wall clock measures the other programs too; CPU time compares the
  // work of the two programs alone.
  std::printf("MARC import of %d records: %.2f s (CPU %.2f s); yaz-marcdump -f GBK -t UTF-8: %.2f s (CPU %.2f s); "
              "ratio %.2f (CPU %.2f) (goal: CPU <= 1.0)\n",
              records, project, projectCpu, yaz.wall, yaz.cpu, yaz.wall > 0 ? project / yaz.wall : 0.0,
              yaz.cpu > 0 ? projectCpu / yaz.cpu : 0.0);
  form->Hide();
  Application::Reset();
  return 0;
}
