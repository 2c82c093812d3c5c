#pragma once
// Reading skin archives: a restricted ZIP whose first two bytes are "SK", an end record in
// exactly the last 22 bytes, raw DEFLATE entries, optionally with the traditional ZIP
// encryption. Every offset and length is checked against the file before it is used.
#include <QByteArray>
#include <QString>

namespace skin {

enum ExtractResult { erOk = 0, erUnreadable = 1, erPassword = 2 };

// Extracts one entry (name compared in ASCII upper case) from archive bytes.
int ExtractArchiveEntry(const QByteArray& archive, const QString& entryName,
                        const QString& password, QByteArray* out);
// The same for an archive file; a missing file is unreadable.
int ExtractArchiveEntryFile(const QString& archiveFile, const QString& entryName,
                            const QString& password, QByteArray* out);

}  // namespace skin
