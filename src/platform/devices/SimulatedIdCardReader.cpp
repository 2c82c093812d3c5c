/*
 * Plays an ID-card reader from an ini file and logs each call with its arguments. A read runs as
 * on a device: FindReader gives a port, OpenPort remembers it in openPort_, and the search,
 * selection and ReadMsg calls succeed only for that port while a card is present. The Set calls
 * for formats and photos are logged and have no other effect. The static helpers change the file,
 * which the next call sees.
 */
#include "platform/devices/SimulatedIdCardReader.h"

#include <QFile>
#include <QFileInfo>

#include "platform/base/ProgramDir.h"
#include "platform/text/IniFile.h"

namespace platform::devices {
namespace {

constexpr int kSimulatedFailed = 1;

using platform::text::TIniFile;

}  // namespace

QString SimulatedIdCardReader::FilePath() { return platform::ProgramPath("devices/idcard.ini"); }

// Records the call and passes the result through, so a method can log and answer in one statement.
// The call is logged whether it succeeds or fails.
int SimulatedIdCardReader::Log(const QString& call, int result) {
  calls_ << call;
  return result;
}

// The idnumber key alone decides; the other card fields may be missing and then read as empty
// text.
bool SimulatedIdCardReader::CardPresent() const {
  return QFileInfo::exists(FilePath()) && TIniFile(FilePath()).ValueExists("card", "idnumber");
}

int SimulatedIdCardReader::FindReader() {
  calls_ << QStringLiteral("FindReader()");
  if (!QFileInfo::exists(FilePath())) return 0;
  return TIniFile(FilePath()).ReadInteger("reader", "port", kLowestIdCardPort);
}

int SimulatedIdCardReader::OpenPort(int port) {
  calls_ << QStringLiteral("OpenPort(%1)").arg(port);
  // The default must be the one FindReader uses: with no port key both take kLowestIdCardPort, so
  // the port found can also be opened.
  if (!QFileInfo::exists(FilePath()) ||
      TIniFile(FilePath()).ReadInteger("reader", "port", kLowestIdCardPort) != port)
    return kSimulatedFailed;
  openPort_ = port;
  return 0;
}

int SimulatedIdCardReader::ClosePort(int port) {
  // Closing some other port leaves the opened one as it is; the answer is 0 either way.
  if (port == openPort_) openPort_ = 0;
  return Log(QStringLiteral("ClosePort(%1)").arg(port));
}

int SimulatedIdCardReader::SetSexType(int type) {
  return Log(QStringLiteral("SetSexType(%1)").arg(type));
}

int SimulatedIdCardReader::SetNationType(int type) {
  return Log(QStringLiteral("SetNationType(%1)").arg(type));
}

int SimulatedIdCardReader::SetBornType(int type) {
  return Log(QStringLiteral("SetBornType(%1)").arg(type));
}

int SimulatedIdCardReader::SetUserLifeBType(int type) {
  return Log(QStringLiteral("SetUserLifeBType(%1)").arg(type));
}

int SimulatedIdCardReader::SetUserLifeEType(int type, int mode) {
  return Log(QStringLiteral("SetUserLifeEType(%1,%2)").arg(type).arg(mode));
}

// Logs the size of the path buffer, not its content, and leaves the buffer unchanged.
int SimulatedIdCardReader::SetPhotoPath(int option, QByteArray& path) {
  return Log(QStringLiteral("SetPhotoPath(%1,%2)").arg(option).arg(path.size()));
}

int SimulatedIdCardReader::SetPhotoType(int type) {
  return Log(QStringLiteral("SetPhotoType(%1)").arg(type));
}

int SimulatedIdCardReader::SetPhotoName(int type) {
  return Log(QStringLiteral("SetPhotoName(%1)").arg(type));
}

int SimulatedIdCardReader::SetMaxRFByte(int port, int bytes, int flag) {
  return Log(QStringLiteral("SetMaxRFByte(%1,%2,%3)").arg(port).arg(bytes).arg(flag),
             port == openPort_ ? 0 : kSimulatedFailed);
}

int SimulatedIdCardReader::StartFindIDCard(int port, QByteArray& buffer, int flag) {
  return Log(QStringLiteral("StartFindIDCard(%1,%2,%3)").arg(port).arg(buffer.size()).arg(flag),
             port == openPort_ && CardPresent() ? 0 : kSimulatedFailed);
}

int SimulatedIdCardReader::SelectIDCard(int port, QByteArray& buffer, int flag) {
  return Log(QStringLiteral("SelectIDCard(%1,%2,%3)").arg(port).arg(buffer.size()).arg(flag),
             port == openPort_ && CardPresent() ? 0 : kSimulatedFailed);
}

int SimulatedIdCardReader::ReadMsg(int port, int flag, QByteArray& record) {
  // Logged before the record is replaced, so the size shown is that of the caller's buffer.
  calls_ << QStringLiteral("ReadMsg(%1,%2,%3)").arg(port).arg(flag).arg(record.size());
  // openPort_ is 0 while no port is open, so without the first test ReadMsg(0, ...) would pass as
  // the opened port. On failure the record stays untouched.
  if (port == 0 || port != openPort_ || !CardPresent()) return kSimulatedFailed;
  const TIniFile file(FilePath());
  IdCardMessage card;
  card.name = file.ReadString("card", "name", QString());
  card.sex = file.ReadString("card", "sex", QString());
  card.birthDate = file.ReadString("card", "birth", QString());
  card.address = file.ReadString("card", "address", QString());
  card.idNumber = file.ReadString("card", "idnumber", QString());
  const QString photo = file.ReadString("card", "photo", QString());
  // A relative photo path is resolved against the program folder, not the working directory;
  // without a photo, photoFile keeps its initial value.
  if (!photo.isEmpty())
    card.photoFile = QFileInfo(photo).isRelative() ? platform::ProgramPath(photo) : photo;
  record = card.ToRecord();
  return 0;
}

void SimulatedIdCardReader::Attach(int port) {
  TIniFile(FilePath()).WriteInteger("reader", "port", port);
}

void SimulatedIdCardReader::PresentCard(const IdCardMessage& card) {
  TIniFile file(FilePath());
  // A port set earlier by Attach is kept: after Attach(1002) the card is presented on 1002.
  if (!file.ValueExists("reader", "port")) file.WriteInteger("reader", "port", kLowestIdCardPort);
  file.WriteString("card", "name", card.name);
  file.WriteString("card", "sex", card.sex);
  file.WriteString("card", "birth", card.birthDate);
  file.WriteString("card", "address", card.address);
  file.WriteString("card", "idnumber", card.idNumber);
  file.WriteString("card", "photo", card.photoFile);
}

// Only the card's section goes, so FindReader still reports the reader's port.
void SimulatedIdCardReader::RemoveCard() { TIniFile(FilePath()).EraseSection("card"); }

void SimulatedIdCardReader::Detach() { QFile::remove(FilePath()); }

}  // namespace platform::devices
