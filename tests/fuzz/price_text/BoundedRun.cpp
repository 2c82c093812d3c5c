// The CI run of the fuzz target: a fixed number of seeded texts put together from the pieces
// catalogue prices are made of, the same on every machine.
#include <QStringList>
#include <cstdio>
#include <random>

#include "PriceTextFuzz.h"

int main(int argc, char** argv) {
  const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
  const QStringList pieces = {
      "CNY", "¥", "￥", "ＣＮＹ", "定价:", "元", "(全2册)", " ", "　", ",", "，", ";", ".", "．", "-", "－", "e", "E+",
      "0", "1", "9", "00", "12", "128", "999", "1,280", "99999", "100000", "０", "５", "３８", "�", "册", "(", ")", "第2版"};
  std::mt19937 random(20261217);
  for (int run = 0; run < count; ++run) {
    QString text;
    for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n) text += pieces[static_cast<int>(random() % pieces.size())];
    PriceTextFuzzOne(text);
  }
  std::printf("%d price texts read\n", count);
  return 0;
}
