// The binary workbook's structure check: the fixture passes, and each kind of damage to its
// container or records is refused with a Chinese reason before the .xls library sees it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/office/Readers.h"
#include "platform/office/Workbook.h"
#include "TypedWorkbook.h"
#include "support/ProgramFolder.h"

namespace {

QByteArray Fixture() {
  QFile f(testing_support::FixturePath("import/books.xls"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fixture: allocation table in sector 0 (offset 512), directory in sector 8 (offset 4608),
// and the workbook stream in the short-stream container, whose sectors run on
// from file offset 2048; the offsets below are the stream's.
constexpr qsizetype kStream = 2048;

void Put16(QByteArray& b, qsizetype at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}
void Put32(QByteArray& b, qsizetype at, uint32_t v) {
  Put16(b, at, uint16_t(v & 0xFFFF));
  Put16(b, at + 2, uint16_t(v >> 16));
}

}  // namespace

TEST(XlsCheck, TheSoundFixturePassesAndEachDamageIsRefusedWithAReason) {
  const QByteArray sound = Fixture();
  ASSERT_EQ(sound.size(), 5632);
  QString why;
  EXPECT_TRUE(platform::office::CheckXls(sound, &why)) << why.toStdString();

  const struct {
    const char* name;
    std::function<void(QByteArray&)> damage;
  } cases[] = {
      {"short file", [](QByteArray& b) { b.truncate(300); }},
      {"sector size", [](QByteArray& b) { Put16(b, 30, 10); }},
      {"allocation table count", [](QByteArray& b) { Put32(b, 44, 5000); }},
      {"chain loops", [](QByteArray& b) { Put32(b, 512 + 4 * 5, 3); }},  // root's chain 3..7
      {"chain leaves the file", [](QByteArray& b) { Put32(b, 512 + 4 * 5, 900); }},
      {"directory links loop", [](QByteArray& b) { Put32(b, 4608 + 128 + 68, 0); }},
      {"stream longer than its chain", [](QByteArray& b) { Put32(b, 4608 + 128 + 120, 4000); }},
      {"no BOF", [](QByteArray& b) { Put16(b, kStream, 0x0001); }},
      {"record beyond the stream", [](QByteArray& b) { Put16(b, kStream + 0x7EB + 2, 200); }},
      {"shared string longer than its table", [](QByteArray& b) { Put16(b, kStream + 0x48B + 12, 0x7FFF); }},
      {"shared string index", [](QByteArray& b) { Put32(b, kStream + 0x6B1 + 10, 8); }},
      {"cell outside the sheet's range", [](QByteArray& b) { Put16(b, kStream + 0x713 + 4, 60000); }},
      {"sheet name longer than its record", [](QByteArray& b) { b[kStream + 0x408 + 10] = char(200); }},
      {"sheet offset inside a record", [](QByteArray& b) { Put32(b, kStream + 0x408 + 4, 0x50F); }},
      {"code page", [](QByteArray& b) { Put16(b, kStream + 0x98 + 4, 4242); }},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    QByteArray bytes = sound;
    c.damage(bytes);
    ASSERT_NE(bytes, sound) << c.name;
    why.clear();
    EXPECT_FALSE(platform::office::CheckXls(bytes, &why)) << c.name;
    EXPECT_FALSE(why.isEmpty()) << c.name;
    // The reader refuses it with the file's name and the reason, and reads nothing.
    const QString path = dir.filePath("damaged.xls");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    platform::office::Sheet sheet;
    QString error;
    EXPECT_FALSE(platform::office::ReadFirstSheet(path, sheet, &error)) << c.name;
    EXPECT_TRUE(error.contains("已损坏") && error.contains(why)) << c.name << ": " << error.toStdString();
    EXPECT_EQ(sheet.RowCount(), 0) << c.name;
  }
}

// A sheet that declares its range twice is refused (the library sizes the sheet by one and
// trusts it); a formula record too short to hold a result is read as a formula without one,
// nothing beyond the record being read.
TEST(XlsCheck, ASecondRangeIsRefusedAndAShortFormulaRecordHoldsNoResult) {
  namespace xls = office_testing::xls_detail;
  QTemporaryDir dir;
  QByteArray range;
  xls::Put32(range, 0);
  xls::Put32(range, 9000);
  xls::Put16(range, 0);
  xls::Put16(range, 4000);
  xls::Put16(range, 0);
  QByteArray twice;
  xls::Record(twice, 0x0200, range);
  const QString path = dir.filePath("twice.xls");
  ASSERT_TRUE(office_testing::WriteXlsStream(path, xls::WorkbookStream(xls::SheetRecords(2, 2, twice))));
  platform::office::Sheet sheet;
  QString error;
  EXPECT_FALSE(platform::office::ReadFirstSheet(path, sheet, &error));
  EXPECT_TRUE(error.contains("已损坏")) << error.toStdString();

  QByteArray shortFormula;
  xls::Record(shortFormula, 0x0006, QByteArray("\x01\x00\x01\x00\x00\x00\x00\x00\x08\x40", 10));
  ASSERT_TRUE(office_testing::WriteXlsStream(path, xls::WorkbookStream(xls::SheetRecords(2, 2, shortFormula))));
  ASSERT_TRUE(platform::office::ReadFirstSheet(path, sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.Cell(2, 2), "");
  EXPECT_FALSE(sheet.Problem(2, 2).isEmpty());
}
