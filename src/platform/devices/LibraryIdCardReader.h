#pragma once
// The ID-card reader on a real device, through the reader maker's shared library: loaded by its
// file name (settings, IdCardSettings::library) and its Syn_* entry points resolved by name.
// An entry point the library lacks fails its call (FindReader then finds no reader), so a
// damaged or older library gives the read's messages instead of a crash.
#include <QLibrary>

#include "platform/devices/IdCardReader.h"

namespace platform::devices {

class LibraryIdCardReader : public IdCardReader {
 public:
  // Loads the library; Loaded() says whether it was found.
  explicit LibraryIdCardReader(const QString& library);

  bool Loaded() const { return library_.isLoaded(); }
  // The entry points the read needs that the library lacks.
  QStringList MissingEntries() const;
  QString ErrorText() const { return library_.errorString(); }

  int FindReader() override;
  int OpenPort(int port) override;
  int ClosePort(int port) override;
  int SetSexType(int type) override;
  int SetNationType(int type) override;
  int SetBornType(int type) override;
  int SetUserLifeBType(int type) override;
  int SetUserLifeEType(int type, int mode) override;
  int SetPhotoPath(int option, QByteArray& path) override;
  int SetPhotoType(int type) override;
  int SetPhotoName(int type) override;
  int SetMaxRFByte(int port, int bytes, int flag) override;
  int StartFindIDCard(int port, QByteArray& buffer, int flag) override;
  int SelectIDCard(int port, QByteArray& buffer, int flag) override;
  int ReadMsg(int port, int flag, QByteArray& record) override;
  QString Description() const override;
  CardDevice InUse() const override { return CardDevice::Device; }

 private:
  // The entry points, one per exported name; null when the library lacks it.
  enum Entry {
    Syn_SetMaxRFByte, Syn_GetCOMBaud, Syn_SetCOMBaud, Syn_OpenPort, Syn_ClosePort,
    Syn_ResetSAM, Syn_GetSAMStatus, Syn_GetSAMID, Syn_GetSAMIDToStr, Syn_StartFindIDCard,
    Syn_SelectIDCard, Syn_ReadBaseMsg, Syn_ReadIINSNDN, Syn_ReadIINSNDNToASCII,
    Syn_ReadBaseMsgToFile, Syn_ReadNewAppMsg, Syn_GetBmp, Syn_ReadMsg, Syn_FindReader,
    Syn_SetPhotoPath, Syn_SetPhotoType, Syn_SetPhotoName, Syn_SetSexType, Syn_SetNationType,
    Syn_SetBornType, Syn_SetUserLifeBType, Syn_SetUserLifeEType, kEntryCount
  };
  template <typename F>
  F* Get(Entry e) const {
    return reinterpret_cast<F*>(entries_[e]);
  }
  int SetType(Entry e, int type);

  QLibrary library_;
  QFunctionPointer entries_[kEntryCount] = {};
};

}  // namespace platform::devices
