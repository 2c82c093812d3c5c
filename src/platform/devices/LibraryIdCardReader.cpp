/*
 * Forwards the reader calls to a library loaded at run time. The constructor resolves the entry
 * names into a table indexed by Entry, and each call fetches its pointer from there under the
 * signature the read expects. A missing entry gives an error code instead of a call through null,
 * and FindReader finds no reader when an entry the read needs is absent. ReadMsg has the library
 * write into a larger buffer and copies the record out on success.
 */
#include "platform/devices/LibraryIdCardReader.h"

#include <cstring>

namespace platform::devices {
namespace {

// Returned when an entry is missing or a buffer is empty; nonzero, so ReadIdCard takes it as a
// failure where it tests the result.
constexpr int kLibraryFailed = -1;

// The exported names, in the order of the Entry list.
constexpr const char* kEntryNames[] = {
    "Syn_SetMaxRFByte", "Syn_GetCOMBaud", "Syn_SetCOMBaud", "Syn_OpenPort", "Syn_ClosePort",
    "Syn_ResetSAM", "Syn_GetSAMStatus", "Syn_GetSAMID", "Syn_GetSAMIDToStr",
    "Syn_StartFindIDCard", "Syn_SelectIDCard", "Syn_ReadBaseMsg", "Syn_ReadIINSNDN",
    "Syn_ReadIINSNDNToASCII", "Syn_ReadBaseMsgToFile", "Syn_ReadNewAppMsg", "Syn_GetBmp",
    "Syn_ReadMsg", "Syn_FindReader", "Syn_SetPhotoPath", "Syn_SetPhotoType", "Syn_SetPhotoName",
    "Syn_SetSexType", "Syn_SetNationType", "Syn_SetBornType", "Syn_SetUserLifeBType",
    "Syn_SetUserLifeEType"};

// The calls the read makes, with the arguments it passes.
using NoArgs = int();
using OneInt = int(int);
using TwoInts = int(int, int);
using PortBytesFlag = int(int, unsigned char, int);
using PortBufferFlag = int(int, unsigned char*, int);
using OptionPath = int(int, char*);
using PortFlagRecord = int(int, int, unsigned char*);

// Room past the record for a library that writes more than it should.
constexpr int kRecordRoom = 4096;

}  // namespace

LibraryIdCardReader::LibraryIdCardReader(const QString& library) : library_(library) {
  // Stops the build when the name list and Entry differ in length. It cannot see a swapped order,
  // which would bind a call to the wrong function, so new names must go in at the same place in
  // both.
  static_assert(std::size(kEntryNames) == kEntryCount);
  if (!library_.load()) return;
  // resolve gives null for a name the library does not export, and the later tests rely on that.
  for (int i = 0; i < kEntryCount; ++i) entries_[i] = library_.resolve(kEntryNames[i]);
}

// Checks just the entries the read sequence calls; others, such as Syn_GetBmp, may be absent
// without being listed.
QStringList LibraryIdCardReader::MissingEntries() const {
  QStringList missing;
  for (Entry e : {Syn_FindReader, Syn_OpenPort, Syn_ClosePort, Syn_SetSexType, Syn_SetNationType,
                  Syn_SetBornType, Syn_SetUserLifeBType, Syn_SetUserLifeEType, Syn_SetPhotoPath,
                  Syn_SetPhotoType, Syn_SetPhotoName, Syn_SetMaxRFByte, Syn_StartFindIDCard,
                  Syn_SelectIDCard, Syn_ReadMsg})
    if (!entries_[e]) missing << QString::fromLatin1(kEntryNames[e]);
  return missing;
}

int LibraryIdCardReader::FindReader() {
  // A library without every entry of the read finds no reader rather than stopping halfway.
  if (!Loaded() || !MissingEntries().isEmpty()) return 0;
  return Get<NoArgs>(Syn_FindReader)();
}

int LibraryIdCardReader::OpenPort(int port) {
  auto* f = Get<OneInt>(Syn_OpenPort);
  return f ? f(port) : kLibraryFailed;
}

int LibraryIdCardReader::ClosePort(int port) {
  auto* f = Get<OneInt>(Syn_ClosePort);
  return f ? f(port) : kLibraryFailed;
}

// Serves the setters whose entry takes a single int; nothing here checks the signature, so e must
// name such an entry.
int LibraryIdCardReader::SetType(Entry e, int type) {
  auto* f = Get<OneInt>(e);
  return f ? f(type) : kLibraryFailed;
}

int LibraryIdCardReader::SetSexType(int type) { return SetType(Syn_SetSexType, type); }
int LibraryIdCardReader::SetNationType(int type) { return SetType(Syn_SetNationType, type); }
int LibraryIdCardReader::SetBornType(int type) { return SetType(Syn_SetBornType, type); }
int LibraryIdCardReader::SetUserLifeBType(int type) { return SetType(Syn_SetUserLifeBType, type); }
int LibraryIdCardReader::SetPhotoType(int type) { return SetType(Syn_SetPhotoType, type); }
int LibraryIdCardReader::SetPhotoName(int type) { return SetType(Syn_SetPhotoName, type); }

int LibraryIdCardReader::SetUserLifeEType(int type, int mode) {
  auto* f = Get<TwoInts>(Syn_SetUserLifeEType);
  return f ? f(type, mode) : kLibraryFailed;
}

int LibraryIdCardReader::SetPhotoPath(int option, QByteArray& path) {
  auto* f = Get<OptionPath>(Syn_SetPhotoPath);
  // An empty array has no room of its own for the library to use, so it is refused before the
  // call.
  if (!f || path.isEmpty()) return kLibraryFailed;
  return f(option, path.data());
}

int LibraryIdCardReader::SetMaxRFByte(int port, int bytes, int flag) {
  auto* f = Get<PortBytesFlag>(Syn_SetMaxRFByte);
  // The entry takes the count as one byte, so only the low 8 bits pass: 80 arrives unchanged, 256
  // would arrive as 0.
  return f ? f(port, static_cast<unsigned char>(bytes), flag) : kLibraryFailed;
}

int LibraryIdCardReader::StartFindIDCard(int port, QByteArray& buffer, int flag) {
  auto* f = Get<PortBufferFlag>(Syn_StartFindIDCard);
  if (!f || buffer.isEmpty()) return kLibraryFailed;
  return f(port, reinterpret_cast<unsigned char*>(buffer.data()), flag);
}

int LibraryIdCardReader::SelectIDCard(int port, QByteArray& buffer, int flag) {
  auto* f = Get<PortBufferFlag>(Syn_SelectIDCard);
  if (!f || buffer.isEmpty()) return kLibraryFailed;
  return f(port, reinterpret_cast<unsigned char*>(buffer.data()), flag);
}

int LibraryIdCardReader::ReadMsg(int port, int flag, QByteArray& record) {
  auto* f = Get<PortFlagRecord>(Syn_ReadMsg);
  if (!f) return kLibraryFailed;
  // The library is told no size, so it gets 4096 zeroed bytes of its own rather than the caller's
  // array; what lies past the first 547 is dropped.
  QByteArray room(kRecordRoom, '\0');
  const int r = f(port, flag, reinterpret_cast<unsigned char*>(room.data()));
  // A failed read leaves the caller's record as it was.
  if (r == 0) record = room.left(kIdCardRecordSize);
  return r;
}

QString LibraryIdCardReader::Description() const {
  return QStringLiteral("身份证读卡器（%1）").arg(library_.fileName());
}

}  // namespace platform::devices
