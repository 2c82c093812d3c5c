/*
 * Keeps recently used texts in order of use and picks those that match a typed beginning; adding a
 * text or changing the limit ends in Cut, which drops items from the front.
 */
#include "grid/MRUListGx.h"

#include <algorithm>

namespace grid {

void TMRUListGx::SetLimit(int limit) {
  if (limit_ == limit) return;
  limit_ = limit;
  Cut();
}

void TMRUListGx::Cut() {
  while (items_.size() > std::max(0, limit_)) items_.removeFirst();
}

void TMRUListGx::AddText(const QString& text) {
  if (text.trimmed().isEmpty()) return;
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  bool found = false;
  for (int i = 0; i < items_.size(); ++i) {
    if (QString::compare(items_[i], text, cs) == 0) {
      // The stored spelling stays: with case ignored, adding "ABC" moves an existing "abc" to the
      // end unchanged.
      items_.move(i, items_.size() - 1);
      found = true;
      break;
    }
  }
  if (!found) items_.append(text);
  Cut();
}

bool TMRUListGx::CollectMatches(QStringList& target, const QString& typed) const {
  target.clear();
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < items_.size(); ++i) {
    // An empty beginning matches each item; OnFilterItem may then overrule the result either way.
    bool accept = items_[i].left(typed.size()).compare(typed, cs) == 0;
    if (OnFilterItem) OnFilterItem(items_[i], accept);
    if (accept) target.append(items_[i]);
  }
  return true;
}

void TMRUListGx::Assign(const TMRUListGx& o) {
  Active = o.Active;
  items_ = o.items_;
  limit_ = o.limit_;
  Rows = o.Rows;
  CaseSensitive = o.CaseSensitive;
}

}  // namespace grid
