#pragma once
// The list of recently used texts of an editor or grid column: newest last, cut at Limit, and
// the items a typed beginning matches.
#include <QString>
#include <QStringList>

#include <functional>

namespace grid {

class TMRUListGx {
 public:
  bool Active = false;
  // The host adds the editor's text when editing ends.
  bool AutoAdd = true;
  bool CaseSensitive = false;
  // The most rows the drop-down shows.
  int Rows = 7;
  // The drop-down's width when set and wider than the editor's text (0: the text's width).
  int Width = 0;
  bool DroppedDown = false;

  const QStringList& Items() const { return items_; }
  void SetItems(const QStringList& items) { items_ = items; Cut(); }
  int Limit() const { return limit_; }
  void SetLimit(int limit);
  // The text becomes the newest item (blank texts are ignored); the oldest go beyond Limit.
  void AddText(const QString& text);
  // The items beginning with `typed`, in list order. Qt offers no peek at waiting keys, so the
  // run always completes (true).
  bool CollectMatches(QStringList& target, const QString& typed) const;
  std::function<void(const QString& item, bool& accept)> OnFilterItem;
  void Assign(const TMRUListGx& o);

 private:
  void Cut();
  QStringList items_;
  int limit_ = 100;
};

}  // namespace grid
