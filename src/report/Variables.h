#pragma once
// An ordered list of named values: report and script variables, the dictionary's lists. Name
// lookups ignore case; adding an existing name changes its value, not the order.
#include <QList>
#include <QString>
#include <QVariant>

namespace report {

class TrpVariables {
 public:
  void Assign(const TrpVariables& other) { *this = other; }
  void Clear() { entries_.clear(); }
  int Count() const { return static_cast<int>(entries_.size()); }

  void SetByName(const QString& name, const QVariant& value);
  QVariant GetByName(const QString& name) const;  // empty when absent
  void SetByIndex(int index, const QVariant& value);
  QVariant GetByIndex(int index) const;           // 0 when out of range
  int IndexOf(const QString& name) const;
  void InsertAt(int index, const QString& name);
  void SetNameAt(int index, const QString& name);
  QString NameAt(int index) const;
  void Delete(int index);
  void SetSorted(bool sorted);
  bool Sorted() const { return sorted_; }

  bool operator==(const TrpVariables& o) const;

 private:
  struct Entry {
    QString name;
    QVariant value;
  };
  QList<Entry> entries_;
  bool sorted_ = false;
};

}  // namespace report
