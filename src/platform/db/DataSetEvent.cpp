#include "platform/db/DataSetEvent.h"

#include <QVarLengthArray>
#include <algorithm>

namespace platform::db {

DataSetEvent& DataSetEvent::operator=(Handler handler) {
  assigned_ = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
  return *this;
}

void DataSetEvent::operator()(DataSet& dataSet) const {
  if (before_.empty() && after_.empty()) {
    // Held while it runs: the handler may assign the event again.
    if (const std::shared_ptr<const Handler> assigned = assigned_) (*assigned)(dataSet);
    return;
  }
  // A handler may add, remove or assign while the event runs: the handlers of this moment run,
  // less those removed before their turn.
  QVarLengthArray<std::shared_ptr<Entry>, 8> before(before_.begin(), before_.end());
  QVarLengthArray<std::shared_ptr<Entry>, 8> after(after_.begin(), after_.end());
  const std::shared_ptr<const Handler> assigned = assigned_;
  for (const auto& entry : before)
    if (!entry->removed) entry->handler(dataSet);
  if (assigned) (*assigned)(dataSet);
  for (const auto& entry : after)
    if (!entry->removed) entry->handler(dataSet);
}

DataSetEvent::Key DataSetEvent::Add(Handler handler, Order order) {
  auto entry = std::make_shared<Entry>();
  entry->key = ++lastKey_;
  entry->handler = std::move(handler);
  if (order == Order::BeforeAssigned) before_.insert(before_.begin(), entry);
  else after_.push_back(entry);
  return entry->key;
}

void DataSetEvent::Remove(Key key) {
  for (auto* list : {&before_, &after_}) {
    const auto it = std::find_if(list->begin(), list->end(), [key](const auto& e) { return e->key == key; });
    if (it == list->end()) continue;
    (*it)->removed = true;
    list->erase(it);
    return;
  }
}

}  // namespace platform::db
