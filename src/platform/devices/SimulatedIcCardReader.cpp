/*
 * Plays an IC-card reader from an ini file, so a test can change reader and card between two calls
 * by rewriting it. The static helpers write the file and the reader calls look at it afresh; only
 * opened_ and the call log live in the object.
 */
#include "platform/devices/SimulatedIcCardReader.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include "platform/base/ProgramDir.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"

namespace platform::devices {
namespace {

// These codes are not those of PcscIcCardReader: no card is 3 here and 4 there. Only 0 means the
// same in both.
constexpr int kNoReader = 1;
constexpr int kNotOpened = 2;
constexpr int kNoCard = 3;
constexpr int kEmptyBlock = 4;

}  // namespace

QString SimulatedIcCardReader::FilePath() { return platform::ProgramPath("devices/iccard.ini"); }

int SimulatedIcCardReader::Open(int port) {
  calls_ << QStringLiteral("Open(%1)").arg(port);
  if (!QFileInfo::exists(FilePath())) return kNoReader;
  const platform::text::TIniFile file(FilePath());
  // An absent port reads as -1 and matches any port; with port=3 in the file, Open(0) gives
  // kNoReader.
  const int wanted = file.ReadInteger("reader", "port", -1);
  if (wanted >= 0 && wanted != port) return kNoReader;
  opened_ = true;
  return 0;
}

int SimulatedIcCardReader::Read(int block, QByteArray& buffer) {
  calls_ << QStringLiteral("Read(%1,%2)").arg(block).arg(buffer.size());
  // Checked before opened_, so a reader detached after Open reports kNoReader, not kNotOpened.
  if (!QFileInfo::exists(FilePath())) return kNoReader;
  if (!opened_) return kNotOpened;
  const platform::text::TIniFile file(FilePath());
  if (!file.ValueExists("card", "number")) return kNoCard;
  if (block != kReaderNumberBlock) return kEmptyBlock;
  const QByteArray text = platform::text::ToGbk(file.ReadString("card", "number", QString()));
  buffer.fill('\0');
  // Without this return, size() - 1 would be -1 and turn into a huge size_t below.
  if (buffer.isEmpty()) return 0;
  // At most size - 1 bytes are copied, so the last byte stays zero: a buffer of 251 takes 250.
  std::memcpy(buffer.data(), text.constData(), std::min<size_t>(text.size(), buffer.size() - 1));
  return 0;
}

int SimulatedIcCardReader::Write(int block, const QByteArray& text) {
  calls_ << QStringLiteral("Write(%1)").arg(block);
  if (!QFileInfo::exists(FilePath())) return kNoReader;
  if (!opened_) return kNotOpened;
  if (block != kReaderNumberBlock) return kEmptyBlock;
  const qsizetype end = text.indexOf('\0');
  PresentCard(platform::text::FromGbk(end < 0 ? text : text.left(end)));
  return 0;
}

void SimulatedIcCardReader::Attach(int port) {
  platform::text::TIniFile file(FilePath());
  if (port >= 0) file.WriteInteger("reader", "port", port);
  else file.WriteString("reader", "attached", "1");
}

void SimulatedIcCardReader::PresentCard(const QString& number) {
  platform::text::TIniFile(FilePath()).WriteString("card", "number", number);
}

void SimulatedIcCardReader::RemoveCard() {
  platform::text::TIniFile(FilePath()).DeleteKey("card", "number");
}

void SimulatedIcCardReader::Detach() { QFile::remove(FilePath()); }

}  // namespace platform::devices
