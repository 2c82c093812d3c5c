#pragma once
// A list of wide strings, each with an object reference, in the shape the Unicode controls
// expose: joined text with CR LF, line splitting, case-insensitive look-up and updates.
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace stringgrid {

class TWideStrings {
 public:
  virtual ~TWideStrings() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  QString Get(int index) const { return items_[static_cast<size_t>(index)].text; }
  QObject* GetObject(int index) const { return items_[static_cast<size_t>(index)].object; }
  void Put(int index, const QString& s);
  void PutObject(int index, QObject* object) { items_[static_cast<size_t>(index)].object = object; }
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
};

}  // namespace stringgrid
