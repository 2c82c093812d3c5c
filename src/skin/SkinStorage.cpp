// The skin archives a form carries with it: the engine's own ("SkinData" when BuiltIn) and the
// further skins of AdditionalBuiltInSkins, written as the archive's bytes and loaded from a
// temporary copy when the form is read.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "platform/ui/Guard.h"
#include "skin/SkinEngine.h"

namespace skin {

using platform::ui::Exception;

// Returns the path itself when it is free, otherwise puts a number before the last suffix: with
// skin.skz and skin1.skz taken, the answer is skin2.skz.
QString MakeUniqueFileName(const QString& path) {
  const QFileInfo info(path);
  const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
  const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  QString name = path;
  for (int n = 1; QFileInfo::exists(name); ++n) name = base + QString::number(n) + ext;
  return name;
}

namespace {

// A file that cannot be opened and an empty one both give an empty array, which is why callers
// test for the file first.
QByteArray FileBytes(const QString& file) {
  QFile f(file);
  if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

bool SaveBytes(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  // A short write counts as failure, and the flush brings out errors that buffering would
  // otherwise hide until the file is closed.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// The stored bytes as a file of the temporary folder (a few names are tried).
QString TemporaryCopy(const QByteArray& bytes, const QString& name, int attempts) {
  const QString folder = QDir::tempPath();
  for (int i = 0; i < attempts; ++i) {
    // An empty name draws a new UUID on each attempt; a fixed name relies on MakeUniqueFileName to
    // step past existing files. The caller has to remove the file that is returned.
    const QString file = MakeUniqueFileName(QDir(folder).filePath(name.isEmpty()
        ? QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".skz") : name));
    if (SaveBytes(file, bytes)) return file;
  }
  throw Exception(QStringLiteral("无法写入临时皮肤文件：") + folder);
}

}  // namespace

void TskSkinCollectionItem::DefineProperties(TskFiler& filer, const QString& prefix) {
  const QString key = prefix + QStringLiteral("SkinData");
  if (filer.Writing) {
    // Without a file on disk no key is written, and reading then leaves the item with its file
    // name and password but loads no skin.
    if (QFileInfo(SkinFile).isFile()) filer.Binary.insert(key, FileBytes(SkinFile));
    return;
  }
  if (!filer.Binary.contains(key)) return;
  const QString kept = SkinFile;
  const QString file = TemporaryCopy(filer.Binary.value(key), QStringLiteral("SKINTMP.skz"), 1);
  try {
    // Password must already be set, because it opens the archive. The reader keeps the decoded
    // items in memory, so the temporary file can go as soon as the load returns.
    Reader.LoadSkinFile(file, Password);
  } catch (...) {
    QFile::remove(file);
    SkinFile = kept;
    throw;
  }
  QFile::remove(file);
  SkinFile = kept;
}

TskSkinCollection::TskSkinCollection(TskSkinEngine* owner) : QObject(owner), owner_(owner) {}

TskSkinCollectionItem* TskSkinCollection::Add() {
  // The collection owns the item. The returned pointer survives further Add calls, since only the
  // owning pointers move, but not an Assign to this collection.
  items_.push_back(std::make_unique<TskSkinCollectionItem>());
  return items_.back().get();
}

void TskSkinCollection::Assign(const TskSkinCollection& other) {
  // Assigning a collection to itself would otherwise clear the very items that are about to be
  // copied.
  if (&other == this) return;
  items_.clear();
  for (int i = 0; i < other.Count(); ++i) {
    TskSkinCollectionItem* item = Add();
    // Only the file name and password are copied; a loaded skin is not, and the new item stays
    // without one until DefineProperties reads its bytes.
    item->SkinFile = other.Items(i)->SkinFile;
    item->Password = other.Items(i)->Password;
  }
}

void TskSkinEngine::SetBuiltIn(bool on) {
  // While properties are being read both checks are skipped, so a stored value is accepted at run
  // time and even when its file is absent.
  if (!Designing && !readingProperties_)
    throw Exception(QStringLiteral("BuiltIn property only can be specified at design time!"));
  if (Designing && !readingProperties_ && on && !QFileInfo(skinFile_).isFile())
    throw Exception(QStringLiteral("Please specify the SkinFile property first!"));
  builtIn_ = on;
}

void TskSkinEngine::DefineProperties(TskFiler& filer) {
  if (filer.Writing) {
    if (builtIn_ && QFileInfo(skinFile_).isFile()) filer.Binary.insert(QStringLiteral("SkinData"), FileBytes(skinFile_));
  } else if (filer.Binary.contains(QStringLiteral("SkinData"))) {
    // Loaded from a temporary copy; SkinFile keeps the name it was stored with.
    const QString kept = skinFile_;
    const QString file = TemporaryCopy(filer.Binary.value(QStringLiteral("SkinData")), QString(), 5);
    try {
      // SetSkinFile works on the temporary path, so the stored name is put back on both the normal
      // and the failing way out.
      SetSkinFile(file);
    } catch (...) {
      QFile::remove(file);
      skinFile_ = kept;
      throw;
    }
    QFile::remove(file);
    skinFile_ = kept;
  }
  // Items are matched by position, with keys such as AdditionalBuiltInSkins/0/SkinData, so the
  // list must have its final count and order before bytes are read.
  for (int i = 0; i < additional_->Count(); ++i)
    additional_->Items(i)->DefineProperties(filer, QStringLiteral("AdditionalBuiltInSkins/%1/").arg(i));
}

void TskSkinEngine::SaveToStream(QDataStream& out) {
  TskFiler filer;
  DefineProperties(filer);
  // The order and widths written here are the format; LoadFromStream reads the same sequence, so a
  // change in one needs the same change in the other.
  out << builtIn_ << skinFile_ << Password << qint32(DisabledTag) << DrawScrollBar << SkinDialogs << skinAllForms_;
  out << qint32(additional_->Count());
  for (int i = 0; i < additional_->Count(); ++i) out << additional_->Items(i)->SkinFile << additional_->Items(i)->Password;
  out << filer.Binary;
}

void TskSkinEngine::LoadFromStream(QDataStream& in) {
  // Everything is read into locals first, so a truncated stream throws before the engine has been
  // touched.
  bool builtIn = false, drawScrollBar = true, dialogs = true, allForms = true;
  QString file, password;
  qint32 disabledTag = 9999, count = 0;
  in >> builtIn >> file >> password >> disabledTag >> drawScrollBar >> dialogs >> allForms >> count;
  // The count is bounded before the loop, so a damaged number cannot create a huge list.
  if (in.status() != QDataStream::Ok || count < 0 || count > 1000)
    throw Exception(QStringLiteral("Failed to read skin file!"));
  TskSkinCollection items(this);
  for (int i = 0; i < count; ++i) {
    TskSkinCollectionItem* item = items.Add();
    in >> item->SkinFile >> item->Password;
  }
  TskFiler filer;
  filer.Writing = false;
  in >> filer.Binary;
  // A stream error stays set until it is reset, so this one test also covers the item loop above.
  if (in.status() != QDataStream::Ok) throw Exception(QStringLiteral("Failed to read skin file!"));
  readingProperties_ = true;
  SetBuiltIn(builtIn);
  readingProperties_ = false;
  Password = password;
  DisabledTag = disabledTag;
  DrawScrollBar = drawScrollBar;
  SkinDialogs = dialogs;
  skinAllForms_ = allForms;
  // The items and their passwords must be in place before DefineProperties, which walks this list
  // and loads each skin with them.
  additional_->Assign(items);
  skinFile_ = file;
  DefineProperties(filer);
}

}  // namespace skin
