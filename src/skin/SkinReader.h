#pragma once
// A loaded skin in memory: the item file's bitmaps, integers, flags and strings by name
// (Tsk2SkinFileReader) and the holder that loads, drops and hands them out by group and index
// (TskSkinReader).
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace skin {

// Skin colours are 0x00BBGGRR integers; -1 is "no colour".
QColor ColorFromSkin(int value);

class Tsk2SkinFileReader {
 public:
  // Reads the archive; throws "Wrong password!" or "Failed to read skin file!".
  Tsk2SkinFileReader(const QString& fileName, const QString& password);
  Tsk2SkinFileReader() = default;
  // Extracts the item file from the archive and reads it; the same messages.
  void LoadFromArchive(const QString& fileName, const QString& password);

  // Fills the items from an item file's bytes; throws "Failed to read skin file!" when an
  // offset, length or link is out of bounds, the header length is not 24 or the chain loops.
  void LoadItemFile(const QByteArray& bytes);

  const QImage* FindBitmap(const QString& name) const;
  int ReadInteger(const QString& name) const;  // -1 when absent
  bool ReadBoolean(const QString& name) const;
  void SetTransparentColor(int colour) { transparent_ = colour; }
  int TransparentColor() const { return transparent_; }
  QImage* MutableBitmap(const QString& name);

 private:
  QHash<QString, QImage> Bitmaps;  // keys in upper case; the first of a name wins
  QHash<QString, int> Integers;
  QHash<QString, int> Booleans;
  QHash<QString, QByteArray> Strings;
  int transparent_ = -1;
};

class TskSkinReader {
 public:
  TskSkinReader() = default;
  // Drops the current skin, then loads the file; a missing file leaves the reader empty.
  // A damaged file leaves it empty and throws; OnLoaded runs only when nothing was thrown.
  void LoadSkinFile(const QString& fileName, const QString& password);
  bool Loaded() const { return loaded_; }
  int GetColor(int index) const;
  QColor GetQColor(int index) const { return ColorFromSkin(GetColor(index)); }
  const QImage* GetBitmap(int index) const;
  int GetMetric(int index) const;
  bool GetBoolean(int index) const;
  std::function<void(TskSkinReader*)> OnLoaded;

 private:
  std::unique_ptr<Tsk2SkinFileReader> FileReader;
  bool loaded_ = false;
};

}  // namespace skin
