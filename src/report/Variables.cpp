/*
 * Keeps named values in the caller's order or, after SetSorted(true), in name order. A position
 * outside the list changes nothing or yields a default, except in InsertAt, which clamps it.
 */
#include "report/Variables.h"

#include <algorithm>

namespace report {

int TrpVariables::IndexOf(const QString& name) const {
  // A plain scan, since the list need not be in name order; the first match wins if SetNameAt has
  // made two names equal.
  for (int i = 0; i < Count(); ++i)
    if (entries_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TrpVariables::SetByName(const QString& name, const QVariant& value) {
  int i = IndexOf(name);
  if (i >= 0) {
    entries_[i].value = value;
    return;
  }
  Entry e{name, value};
  if (sorted_) {
    // No such name exists here, so this is the one place that keeps the order: "b" goes between
    // "A" and "C".
    auto at = std::lower_bound(entries_.begin(), entries_.end(), name, [](const Entry& a, const QString& n) {
      return a.name.compare(n, Qt::CaseInsensitive) < 0;
    });
    entries_.insert(at, e);
  } else {
    entries_.append(e);
  }
}

QVariant TrpVariables::GetByName(const QString& name) const {
  int i = IndexOf(name);
  return i < 0 ? QVariant() : entries_[i].value;
}

void TrpVariables::SetByIndex(int index, const QVariant& value) {
  if (index >= 0 && index < Count()) entries_[index].value = value;
}

QVariant TrpVariables::GetByIndex(int index) const {
  return index >= 0 && index < Count() ? entries_[index].value : QVariant(0);
}

void TrpVariables::InsertAt(int index, const QString& name) {
  // An existing name has its value set to 0; either way the list now holds an entry, so Count() -
  // 1 below is at least 0.
  SetByName(name, 0);
  int from = IndexOf(name);
  index = std::clamp(index, 0, Count() - 1);
  entries_.move(from, index);
}

void TrpVariables::SetNameAt(int index, const QString& name) {
  if (index >= 0 && index < Count()) entries_[index].name = name;
}

QString TrpVariables::NameAt(int index) const {
  return index >= 0 && index < Count() ? entries_[index].name : QString();
}

void TrpVariables::Delete(int index) {
  if (index >= 0 && index < Count()) entries_.removeAt(index);
}

void TrpVariables::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (sorted)
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

bool TrpVariables::operator==(const TrpVariables& o) const {
  if (Count() != o.Count()) return false;
  // Unlike lookups, this comparison minds the case of names; sorted_ is left out.
  for (int i = 0; i < Count(); ++i)
    if (entries_[i].name != o.entries_[i].name || entries_[i].value != o.entries_[i].value) return false;
  return true;
}

}  // namespace report
