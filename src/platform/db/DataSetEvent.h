#pragma once
// One event of a data set. The window that owns the data set assigns its handler; parts that
// watch the data set for their own ends (a grid's sum list, a list's marks) add theirs beside
// it. Assigning replaces the assigned handler only and removing takes out only the handler
// added, so no part drops what another part set, whichever of them came first.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::db {

class DataSet;

class DataSetEvent {
 public:
  using Handler = std::function<void(DataSet&)>;
  using Key = uint64_t;
  // Where an added handler runs: before the assigned one (the one added last runs first) or
  // after it (the one added last runs last), as if each had wrapped the handlers before it.
  enum class Order { BeforeAssigned, AfterAssigned };

  DataSetEvent() = default;
  DataSetEvent(const DataSetEvent&) = delete;
  DataSetEvent& operator=(const DataSetEvent&) = delete;

  DataSetEvent& operator=(Handler handler);
  // Any handler, assigned or added.
  explicit operator bool() const { return assigned_ || !before_.empty() || !after_.empty(); }
  // Runs the handlers of the moment it is raised; one removed meanwhile is skipped.
  void operator()(DataSet& dataSet) const;

  Key Add(Handler handler, Order order);
  void Remove(Key key);

 private:
  struct Entry {
    Key key = 0;
    Handler handler;
    bool removed = false;
  };
  std::shared_ptr<const Handler> assigned_;
  std::vector<std::shared_ptr<Entry>> before_;  // in running order
  std::vector<std::shared_ptr<Entry>> after_;   // in running order
  Key lastKey_ = 0;
};

}  // namespace platform::db
