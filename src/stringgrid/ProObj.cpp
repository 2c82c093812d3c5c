/*
 * Keeps lists of integers whose owner hears of changes through one callback, and packs a column
 * with its sort direction into one such integer. Derived operations go through Add, SetItem and
 * Delete, so the notification comes with them.
 */
#include "stringgrid/ProObj.h"

#include <algorithm>

namespace stringgrid {

void TIntList::Changed() {
  if (onChange_) onChange_(*this, col_, row_);
}

void TIntList::SetItem(int index, int value) {
  items_[static_cast<size_t>(index)] = value;
  Changed();
}

int TIntList::Add(int value) {
  items_.push_back(value);
  Changed();
  return Count() - 1;
}

// An index outside the list is pulled to its nearest end, so a large one appends.
void TIntList::Insert(int index, int value) {
  items_.insert(items_.begin() + std::clamp(index, 0, Count()), value);
}

void TIntList::Delete(int index) {
  items_.erase(items_.begin() + index);
  Changed();
}

void TIntList::Remove(int value) {
  const int i = IndexOf(value);
  if (i >= 0) Delete(i);
}

bool TIntList::Has(int value) const { return IndexOf(value) >= 0; }

int TIntList::IndexOf(int value) const {
  const auto it = std::find(items_.begin(), items_.end(), value);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TIntList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

QString TIntList::ToText() const {
  QStringList parts;
  for (int v : items_) parts << QString::number(v);
  return parts.join(',');
}

// A part that is not a number becomes 0, and the handler is called once for the whole list.
void TIntList::FromText(const QString& text) {
  items_.clear();
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) items_.push_back(part.trimmed().toInt());
  Changed();
}

// Column 3 descending is stored as 0x80000003, a negative int; SortColumn masks bit 31 off and
// gives 3 again.
void TSortIndexList::AddIndex(int col, bool ascending) {
  Add(static_cast<int>(static_cast<unsigned>(col) | (ascending ? 0u : kDescending)));
}

int TSortIndexList::FindIndex(int col) const {
  for (int i = 0; i < Count(); ++i) {
    if (SortColumn(i) == col) return i;
  }
  return -1;
}

void TSortIndexList::ToggleIndex(int col) {
  const int i = FindIndex(col);
  if (i >= 0) SetItem(i, static_cast<int>(static_cast<unsigned>(Item(i)) ^ kDescending));
}

QString TFileStringList::ReadLn() { return Eof() ? QString() : at(pos_++); }

}  // namespace stringgrid
