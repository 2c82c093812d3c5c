// The CI run of the fuzz target: every seed, then a fixed number of seeded byte mutations of them,
// so that every machine, fast or slow, checks the same templates.
#include <cstdio>
#include <random>

#include "TemplateBuildFuzz.h"

int main(int argc, char** argv) {
  TemplateFuzzSetUp(&argc, &argv);
  const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
  QList<QByteArray> seeds = TemplateFuzzSeeds();
  for (const QByteArray& seed : seeds) TemplateFuzzOne(seed);
  std::mt19937 random(20240611);
  int runs = 0;
  for (; runs < count; ++runs) {
    QByteArray bytes = seeds[static_cast<int>(random() % seeds.size())];
    int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
      int at = static_cast<int>(random() % bytes.size());
      switch (random() % 4) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;
        case 2: bytes.remove(at, 1 + static_cast<int>(random() % 16)); break;
        default: bytes.insert(at, bytes.mid(static_cast<int>(random() % bytes.size()), 1 + random() % 8)); break;
      }
    }
    TemplateFuzzOne(bytes);
  }
  std::printf("%d seeds, %d mutated templates read, built and drawn\n", static_cast<int>(seeds.size()), runs);
  return 0;
}
