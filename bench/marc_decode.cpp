// Decoding a file of 100,000 GBK ISO 2709 records, beside yaz-marcdump reading the same file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <vector>

#include "exchange/marc/UMarc.h"
#include "platform/text/Gbk.h"

using namespace exchange::marc;

namespace {

// RunPeer adds this constant for each run of the peer instead of counting its output, so it must
// stay equal to the number of records RecordFile writes.
constexpr int kRecords = 100000;

// Starts a subfield: the ISO 2709 delimiter 0x1F, then the code letter; the caller appends the
// text.
QString Sf(char code) { return QString(QChar(0x1F)) + QLatin1Char(code); }

// A file of CNMARC records shaped like catalogue downloads: a dozen fields, Chinese text.
const QByteArray& RecordFile() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Callers fetch it before their timed loops, which keeps the building out of the figures.
  static const QByteArray file = [] {
    QByteArray out;
    TMarc m;
    for (int i = 0; i < kRecords; ++i) {
      m.ClearFields();
      m.SetLDR(QStringLiteral("00000nam0 2200000   450 "));
      const QString n = QString::number(i);
      // Zero-padded to eight digits, so record 42 gets CAL012000000042 and each record has its own
      // number.
      m.AddFieldText("001", "CAL0120" + n.rightJustified(8, '0'));
      m.AddFieldText("005", "20240301101010.0");
      m.AddFieldText("010", Sf('a') + "978-7-5322-" + n.right(4) + "-X" + Sf('d') + "CNY38.00");
      m.AddFieldText("100", Sf('a') + "20240301d2023    em y0chiy50      ea");
      m.AddFieldText("101", Sf('a') + "chi", '0', ' ');
      m.AddFieldText("200", Sf('a') + "中国古代建筑史第" + n + "卷" + Sf('9') + "zhong guo gu dai" +
                                Sf('f') + "梁思成著" + Sf('g') + "林洙编",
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
  }();
  return file;
}

QString RecordFilePath() {
  // Written once per process. The QFile is destroyed as the lambda returns, which flushes and
  // closes the file before another process reads it.
  static const QString path = [] {
    const QString p = QDir::temp().filePath(QStringLiteral("marc_decode_bench.mrc"));
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(RecordFile());
    return p;
  }();
  return path;
}

// The whole path of an import: GBK bytes to record text, then decoding.
void BM_MarcDecodeFile(benchmark::State& state) {
  const QByteArray& file = RecordFile();
  TMarc m;
  int64_t records = 0;
  for (auto _ : state) {
    qsizetype pos = 0;
    while (pos < file.size()) {
      // 0x1D ends a record. GBK trail bytes start at 0x40, so this byte search cannot stop inside
      // a Chinese character.
      qsizetype end = file.indexOf('\x1d', pos);
      // The terminator stays with its record: found at offset 499 from pos 0, it gives end 500,
      // and the next record starts there. Without a terminator the rest of the file is one record,
      // so pos still advances and the loop ends.
      end = end < 0 ? file.size() : end + 1;
      m.SetMarc(platform::text::FromGbk(file.constData() + pos, end - pos));
      benchmark::DoNotOptimize(m.FieldCount());
      pos = end;
      ++records;
    }
  }
  // The count covers all iterations, and kIsRate divides it by the elapsed time, which is wall
  // time because of UseRealTime.
  state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MarcDecodeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decoding alone, from record text as the look-ups hand it over.
void BM_MarcDecodeRecords(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the GBK conversion then happens once, outside the timed loop.
  static const std::vector<QString> texts = [] {
    std::vector<QString> out;
    const QByteArray& file = RecordFile();
    qsizetype pos = 0;
    while (pos < file.size()) {
      qsizetype end = file.indexOf('\x1d', pos);
      end = end < 0 ? file.size() : end + 1;
      out.push_back(platform::text::FromGbk(file.constData() + pos, end - pos));
      pos = end;
    }
    return out;
  }();
  TMarc m;
  int64_t records = 0;
  for (auto _ : state) {
    for (const QString& text : texts) {
      m.SetMarc(text);
      benchmark::DoNotOptimize(m.FieldCount());
    }
    records += static_cast<int64_t>(texts.size());
  }
  state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MarcDecodeRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer, printing each record in its line layout with the same GBK decoding.
void RunPeer(benchmark::State& state, const char* options) {
  if (QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump")).isEmpty()) {
    state.SkipWithError("yaz-marcdump is not installed");
    return;
  }
  // Built before the loop so that writing the file is not timed. Discarding the output leaves the
  // peer's formatting in the figure, as well as starting a shell and process and reading the file,
  // whereas the decoding benchmarks work from memory.
  const QByteArray command = QByteArray("yaz-marcdump ") + options + " " +
                             RecordFilePath().toLocal8Bit() + " > /dev/null";
  int64_t records = 0;
  for (auto _ : state) {
    if (std::system(command.constData()) != 0) {
      // The loop must be left after SkipWithError, hence the return.
      state.SkipWithError("yaz-marcdump failed");
      return;
    }
    records += kRecords;
  }
  state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

void BM_PeerDumpFileGbk(benchmark::State& state) { RunPeer(state, "-f GBK -t UTF-8"); }
// The peer works in a child process, whose CPU time is not this thread's, so only wall time makes
// the figures comparable.
BENCHMARK(BM_PeerDumpFileGbk)->Unit(benchmark::kMillisecond)->UseRealTime();

// Without options no character set conversion is requested; the gap to the GBK run shows roughly
// what conversion costs the peer.
void BM_PeerDumpFileRaw(benchmark::State& state) { RunPeer(state, ""); }
BENCHMARK(BM_PeerDumpFileRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
