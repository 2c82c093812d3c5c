#pragma once
// A list of wide strings, each with an object reference, in the shape the Unicode controls
// expose: joined text with CR LF, line splitting, case-insensitive look-up and updates.
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace stringgrid {

namespace cellstream {
class Writer;
}
class TWideStrings;

// Locale numbers as the lists carry them: 0x0804 Chinese (PRC), 0x0404 Chinese (Taiwan), 0x0409
// English (US).
using LCID = unsigned;
LCID UserDefaultLocale();
// The 8-bit code page of a locale: 936 (GBK) for mainland Chinese, 950 for traditional Chinese,
// 1252 for others.
int CodePageFromLocale(LCID locale);
// Case-insensitive comparison in a locale's order (Chinese by pinyin): -1, 0 or 1.
int CompareWideText(const QString& a, const QString& b, LCID locale);

// The 8-bit view of a wide list: items read and written in the code page of the list's locale
// (objects are not carried through it).
class TAnsiStringsForWideStrings {
 public:
  explicit TAnsiStringsForWideStrings(TWideStrings* owner) : owner_(owner) {}
  int Count() const;
  QByteArray Get(int index) const;
  void Clear();
  void Delete(int index);
  void Insert(int index, const QByteArray& s);
  int Add(const QByteArray& s);
  std::vector<QByteArray> ToList() const;

 private:
  TWideStrings* owner_;
};

// Zero-terminated wide buffers. StrAllocW keeps its byte count before the text.
size_t StrLenW(const char16_t* p);
char16_t* StrMoveW(char16_t* dest, const char16_t* source, size_t count);
char16_t* StrAllocW(size_t size);
void StrDisposeW(char16_t* p);
char16_t* StrNewW(const char16_t* p);

class TWideStrings {
 public:
  TWideStrings() = default;
  // The 8-bit view belongs to its own list: copies go through Assign.
  TWideStrings(const TWideStrings&) = delete;
  TWideStrings& operator=(const TWideStrings&) = delete;
  virtual ~TWideStrings() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  QString Get(int index) const { return items_[static_cast<size_t>(index)].text; }
  QObject* GetObject(int index) const { return items_[static_cast<size_t>(index)].object; }
  void Put(int index, const QString& s);
  void PutObject(int index, QObject* object) {
    items_[static_cast<size_t>(index)].object = object;
    Modified();
  }
  int Add(const QString& s);
  int AddObject(const QString& s, QObject* object);
  void AddStrings(const QStringList& source);
  void AddWideStrings(const TWideStrings& source);
  void Insert(int index, const QString& s);
  void InsertObject(int index, const QString& s, QObject* object);
  void Delete(int index);
  void Clear();
  void Exchange(int i, int j);
  void Move(int from, int to);
  // Case-insensitive, as the controls look items up.
  int IndexOf(const QString& s) const;
  bool Equals(const TWideStrings& other) const;
  QString GetJoinedText() const;
  void SetJoinedText(const QString& text);
  void Assign(const TWideStrings& source);
  void Assign(const QStringList& source);
  QStringList ToStringList() const;
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }
  int GetCount() const;
  int GetCapacity() const;
  void SetCapacity(int);
  LCID Locale() const { return locale_; }
  virtual void SetLocale(LCID locale);
  // The 8-bit view; writing copies a list of 8-bit items into this one.
  TAnsiStringsForWideStrings& AnsiStrings();
  void SetAnsiStrings(const std::vector<QByteArray>& items);
  void AssignTo(TWideStrings& dest) const;
  void AssignTo(QStringList& dest) const;
  // A new zero-terminated copy of the joined text; the caller frees it with StrDisposeW.
  char16_t* GetTextBuffer() const;
  void SetTextBuffer(const char16_t* p);
  // Streams the items as the carrier property "WideStrings": written when they differ from the
  // ancestor's list, or, without an ancestor, when there are any.
  void DefineProperties(cellstream::Writer& w, const TWideStrings* ancestor = nullptr) const;
  // Takes the items of a read "WideStrings" value (8-bit and wide values alike).
  void ReadWideStrings(const QStringList& values);

 protected:
  virtual void Changed() {}
  virtual void SetUpdateState(bool updating) {
    if (!updating) Changed();
  }

 private:
  void Modified() {
    if (updateCount_ == 0) Changed();
  }
  struct Entry {
    QString text;
    QObject* object = nullptr;
  };
  std::vector<Entry> items_;
  int updateCount_ = 0;
  LCID locale_ = UserDefaultLocale();
  TAnsiStringsForWideStrings ansi_{this};
};

}  // namespace stringgrid
