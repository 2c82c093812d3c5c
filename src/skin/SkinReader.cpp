/*
 * Reads a skin archive into tables keyed by name and serves colours, bitmaps, metrics and flags
 * out of them by index. A load runs from LoadSkinFile through the archive entry to LoadItemFile,
 * which walks a chain of linked records. The new reader is adopted only after the required bitmaps
 * are found, so the getters work on an accepted skin or on none. They turn an index into a name
 * through SkinItemNames and answer -1, null or false when there is nothing to give.
 */
#include "skin/SkinReader.h"

#include <QFileInfo>
#include <QSet>

#include "platform/ui/Guard.h"
#include "skin/SkinArchive.h"
#include "skin/SkinItems.h"

namespace skin {

using platform::ui::Exception;

namespace {
const char* kFailed = "Failed to read skin file!";
// 64 bytes of name, one of kind, then three 4-byte numbers for data offset, data length and next
// record: 64 + 1 + 12 = 77.
constexpr qsizetype kRecordSize = 77;
}  // namespace

QColor ColorFromSkin(int value) {
  // Red sits in the lowest byte: 0xB23901 gives red 0x01, green 0x39 and blue 0xB2. A negative
  // value becomes an invalid QColor, which callers detect with isValid().
  if (value < 0) return QColor();
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

Tsk2SkinFileReader::Tsk2SkinFileReader(const QString& fileName, const QString& password) {
  LoadFromArchive(fileName, password);
}

void Tsk2SkinFileReader::LoadFromArchive(const QString& fileName, const QString& password) {
  QByteArray bytes;
  switch (ExtractArchiveEntryFile(fileName, QStringLiteral("SKINDATA.SK2"), password, &bytes)) {
    case erOk: break;
    case erPassword: throw Exception(QStringLiteral("Wrong password!"));
    default: throw Exception(QString::fromLatin1(kFailed));
  }
  LoadItemFile(bytes);
}

void Tsk2SkinFileReader::LoadItemFile(const QByteArray& b) {
  const qsizetype size = b.size();
  if (size < 24 || U32(b, 12) != 24) throw Exception(QString::fromLatin1(kFailed));
  qsizetype at = U32(b, 20);
  // A link may point backwards, so visited offsets are remembered; without them a looping chain
  // would never end.
  QSet<qsizetype> seen;
  while (true) {
    if (at + kRecordSize > size || seen.contains(at)) throw Exception(QString::fromLatin1(kFailed));
    seen.insert(at);
    const qsizetype next = U32(b, at + 73);
    // A link of 0 ends the chain, and the record that carries it is left before its own name or
    // data is looked at.
    if (next == 0) break;
    const QByteArray rawName = b.mid(at, 64);
    const qsizetype zero = rawName.indexOf('\0');
    const QString name = QString::fromLatin1(zero < 0 ? rawName : rawName.left(zero)).toUpper();
    const int kind = uint8_t(b[at + 64]);
    const qsizetype data = U32(b, at + 65), length = U32(b, at + 69);
    // Comparing length with size - data, once data is known to fit, avoids adding two unchecked
    // numbers. Kinds above 3 store nothing, so their offsets are not tested.
    if (kind <= 3 && (data > size || length > size - data))
      throw Exception(QString::fromLatin1(kFailed));
    switch (kind) {
      case 0:
        if (!Bitmaps.contains(name)) {
          QImage image;
          if (!image.loadFromData(b.mid(data, length), "BMP"))
            throw Exception(QStringLiteral("Bitmap image is not valid"));
          Bitmaps.insert(name, image.convertToFormat(QImage::Format_RGB32));
        }
        break;
      case 1: {
        // Up to four bytes, lowest first: 01 02 gives 0x0201, or 513. Missing high bytes stay 0,
        // so a single FF reads as 255, not -1.
        int32_t v = 0;
        for (qsizetype i = 0; i < std::min<qsizetype>(length, 4); ++i)
          v |= int32_t(uint8_t(b[data + i])) << (8 * i);
        if (!Integers.contains(name)) Integers.insert(name, v);
        break;
      }
      case 2:
        if (!Booleans.contains(name)) Booleans.insert(name, length > 0 ? uint8_t(b[data]) : 0);
        break;
      case 3:
        if (!Strings.contains(name)) Strings.insert(name, b.mid(data, length));
        break;
      default:
        break;  // a record without an item
    }
    at = next;
  }
}

// The pointer leads into the table itself, so it is good only while this reader lives and its
// bitmaps are not changed.
const QImage* Tsk2SkinFileReader::FindBitmap(const QString& name) const {
  auto it = Bitmaps.constFind(name.toUpper());
  return it == Bitmaps.constEnd() ? nullptr : &it.value();
}

QImage* Tsk2SkinFileReader::MutableBitmap(const QString& name) {
  auto it = Bitmaps.find(name.toUpper());
  return it == Bitmaps.end() ? nullptr : &it.value();
}

int Tsk2SkinFileReader::ReadInteger(const QString& name) const {
  return Integers.value(name.toUpper(), -1);
}

bool Tsk2SkinFileReader::ReadBoolean(const QString& name) const {
  return (Booleans.value(name.toUpper(), 0) & 0xFF) != 0;
}

void TskSkinReader::LoadSkinFile(const QString& fileName, const QString& password) {
  // The old skin goes first and the new one is built in a local, so an exception further down
  // leaves the holder empty, not half loaded.
  FileReader.reset();
  loaded_ = false;
  if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
    auto reader = std::make_unique<Tsk2SkinFileReader>(fileName, password);
    // A skin without its frame bitmaps cannot paint a window: refuse it like a damaged file.
    auto has = [&](int index) {
      return reader->FindBitmap(QString::fromLatin1(SkinItemNames[kBitmapStart + index]));
    };
    auto flag = [&](int index) {
      return reader->ReadBoolean(QString::fromLatin1(SkinItemNames[kFlagStart + index]));
    };
    bool complete = true;
    for (int i : {SKIN2_TITLEBAR1, SKIN2_TITLEBAR2, SKIN2_TITLEBAR3, SKIN2_MINIMIZEDTITLE,
                  SKIN2_TITLEBUTTONS, SKIN2_FORMLEFTBORDER, SKIN2_FORMRIGHTBORDER,
                  SKIN2_FORMBOTTOMBORDER1})
      complete = complete && has(i);
    // The fourth and fifth title pieces are required only when the skin's own flag says its title
    // has five sections; the bottom border below works the same way.
    if (flag(SKIN2_TITLEFIVESECT)) complete = complete && has(SKIN2_TITLEBAR4) && has(SKIN2_TITLEBAR5);
    if (flag(SKIN2_BOTTOMBORDERTHREESECT))
      complete = complete && has(SKIN2_FORMBOTTOMBORDER2) && has(SKIN2_FORMBOTTOMBORDER3);
    if (!complete) throw Exception(QString::fromLatin1(kFailed));
    const int t = reader->ReadInteger(QString::fromLatin1(SkinItemNames[SKIN2_TRANSCOLOR]));
    reader->SetTransparentColor(t);
    // The track bar's transparent pixels take the form colour.
    if (QImage* track = reader->MutableBitmap(
            QString::fromLatin1(SkinItemNames[kBitmapStart + SKIN2_TRACKBAR]))) {
      const QColor form = ColorFromSkin(
          reader->ReadInteger(QString::fromLatin1(SkinItemNames[SKIN2_FORMCOLOR])));
      const QColor key = ColorFromSkin(t);
      if (key.isValid() && form.isValid())
        for (int y = 0; y < track->height(); ++y)
          for (int x = 0; x < track->width(); ++x)
            if (track->pixelColor(x, y) == key) track->setPixelColor(x, y, form);
    }
    FileReader = std::move(reader);
    loaded_ = true;
  }
  // Also reached when the file is missing, so a listener must check Loaded() before it uses the
  // skin.
  if (OnLoaded) OnLoaded(this);
}

int TskSkinReader::GetColor(int index) const {
  if (!FileReader || index < 0 || index > 31) return -1;
  return FileReader->ReadInteger(QString::fromLatin1(SkinItemNames[kColorStart + index]));
}

// The bitmap belongs to the current skin; the next LoadSkinFile destroys it, so callers must not
// keep the pointer across a load.
const QImage* TskSkinReader::GetBitmap(int index) const {
  if (!FileReader || index < 0 || index > 33) return nullptr;
  return FileReader->FindBitmap(QString::fromLatin1(SkinItemNames[kBitmapStart + index]));
}

int TskSkinReader::GetMetric(int index) const {
  if (!FileReader || index < 0 || index > 8) return -1;
  return FileReader->ReadInteger(QString::fromLatin1(SkinItemNames[kMetricStart + index]));
}

bool TskSkinReader::GetBoolean(int index) const {
  if (!FileReader || index < 0 || index > 8) return false;
  return FileReader->ReadBoolean(QString::fromLatin1(SkinItemNames[kFlagStart + index]));
}

}  // namespace skin
