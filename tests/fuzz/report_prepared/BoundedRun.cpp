// The CI run of the prepared-pages fuzz target: every seed, then a fixed number of seeded byte
// mutations of them, the same on every machine. With "--write-seeds <folder>" it writes the seeds
// there as .rpp files instead (the libFuzzer target's seed folder).
#include <QDir>
#include <QFile>
#include <cstdio>
#include <random>

#include "PreparedFuzz.h"

// Qt keeps allocations to the end of the program: no leak report, as in the test programs.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  PreparedFuzzSetUp(&argc, &argv);
  const QList<QByteArray> seeds = PreparedFuzzSeeds();
  if (argc > 2 && QByteArray(argv[1]) == "--write-seeds") {
    QDir().mkpath(argv[2]);
    for (int i = 0; i < seeds.size(); ++i) {
      QFile file(QDir(argv[2]).filePath(QStringLiteral("seed%1.rpp").arg(i + 1)));
      if (!file.open(QIODevice::WriteOnly) || file.write(seeds[i]) != seeds[i].size()) return 1;
    }
    std::printf("%d seeds written\n", static_cast<int>(seeds.size()));
    return 0;
  }
  if (seeds.isEmpty()) return 1;
  const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
  for (const QByteArray& seed : seeds) PreparedFuzzOne(seed);
  std::mt19937 random(20261214);
  int runs = 0;
  for (; runs < count; ++runs) {
    QByteArray bytes = seeds[static_cast<int>(random() % seeds.size())];
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
      const int at = static_cast<int>(random() % bytes.size());
      switch (random() % 5) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;
        case 2: bytes.remove(at, 1 + static_cast<int>(random() % 16)); break;
        case 3: {  // a size or a place at an extreme
          const char extreme[4] = {'\xff', '\xff', '\xff', static_cast<char>(random() % 2 ? 0x7f : 0x80)};
          for (int k = 0; k < 4 && at + k < bytes.size(); ++k) bytes[at + k] = extreme[k];
          break;
        }
        default: bytes.insert(at, bytes.mid(static_cast<int>(random() % bytes.size()), 1 + random() % 8)); break;
      }
    }
    PreparedFuzzOne(bytes);
  }
  std::printf("%d seeds, %d mutated prepared files read, drawn and printed\n", static_cast<int>(seeds.size()), runs);
  return 0;
}
