#pragma once
// Writes skin archives: the item file (a chain of named bitmaps, integers and flags) packed as
// the one deflated entry of a ZIP whose first two bytes are "SK". Used by make_skins and by the
// skin tests to build archives, damaged ones included.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace skinmaker {

struct SkinItem {
  QByteArray name;
  int kind = 1;  // 0 bitmap, 1 integer, 2 boolean, 3 string, others carry no item
  QByteArray data;
};

SkinItem BitmapItem(const char* name, const QImage& image);
SkinItem IntegerItem(const char* name, int value);
SkinItem ColorItem(const char* name, const QColor& colour);  // stored as 0x00BBGGRR
SkinItem FlagItem(const char* name, bool on);

// The item file: 24-byte header, 77-byte records ending with a terminator record, then data.
QByteArray ItemFile(const QList<SkinItem>& items);

struct ArchiveOptions {
  QString entryName = QStringLiteral("SKINDATA.SK2");
  QByteArray password;  // non-empty: traditional ZIP encryption
  QByteArray comment;   // archive comment (a reader refuses it)
  bool stored = false;  // method 0 instead of deflate
};
QByteArray SkinArchive(const QByteArray& content, const ArchiveOptions& options = {});

}  // namespace skinmaker
