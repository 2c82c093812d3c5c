#pragma once
// Reading skin archives: a restricted ZIP whose first two bytes are "SK", an end record in
// exactly the last 22 bytes, raw DEFLATE entries, optionally with the traditional ZIP
// encryption. Every offset and length is checked against the file before it is used.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace skin {

// Little-endian fields of skin files; callers check `at` against the size first.
inline uint16_t U16(const QByteArray& b, qsizetype at) {
  return uint16_t(uint8_t(b[at])) | uint16_t(uint8_t(b[at + 1])) << 8;
}
inline uint32_t U32(const QByteArray& b, qsizetype at) {
  return uint32_t(U16(b, at)) | uint32_t(U16(b, at + 2)) << 16;
}

enum ExtractResult { erOk = 0, erUnreadable = 1, erPassword = 2 };

// Extracts one entry (name compared in ASCII upper case) from archive bytes.
int ExtractArchiveEntry(const QByteArray& archive, const QString& entryName,
                        const QString& password, QByteArray* out);
// The same for an archive file; a missing file is unreadable.
int ExtractArchiveEntryFile(const QString& archiveFile, const QString& entryName,
                            const QString& password, QByteArray* out);

}  // namespace skin
