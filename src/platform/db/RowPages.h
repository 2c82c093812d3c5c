#pragma once
// The data of a data set's rows by row number, in pages of consecutive rows. A result read
// whole keeps every page. A long result that can be read again keeps only a few pages of its
// fetched rows and asks its reader for a page when one of its rows is reached; a page holding
// a row changed in the data set stays to the end, and so does every page once the rows are
// reached in an order of their own (a client-side sort).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/RowStore.h"

namespace platform::db {

class RowPages {
 public:
  // Reads fetched rows [first, first + count) into `out` (count entries).
  using Reader = std::function<void(int first, int count, std::vector<RowData>& out)>;

  // Forgets every row; pages of `pageRows` rows from now on.
  void Reset(int pageRows);
  int Count() const { return count_; }
  // A fetched row with its data.
  void Append(RowData data);
  // A fetched row whose data the reader gives when it is reached.
  void AppendUnread();
  // A row with no data yet (a new record).
  void AppendEmpty() { ++count_; }
  void PopBack();
  // From now on fetched rows are read by `reader`; at most `keptPages` pages of them stay.
  void ReadOnDemand(Reader reader, int keptPages);
  bool OnDemand() const { return static_cast<bool>(reader_); }
  // Reads every page not in memory and keeps all of them.
  void KeepAll();

  // The row's data, null when it has none. Valid until the next call that reads a page.
  const char* Row(int index);
  // A row's own data (an edit, an insert): its page stays from now on.
  void Set(int index, RowData data);
  RowData Take(int index);

 private:
  struct Page {
    std::vector<RowData> rows;
    bool kept = false;
    uint64_t used = 0;
  };
  Page& PageOf(int index);
  void Load(int page);
  void Keep(int page);

  int pageRows_ = 256;
  int count_ = 0;
  int fetched_ = 0;      // rows the reader can read
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<int> loaded_;  // pages read on demand that may be dropped again
  Reader reader_;
  int keptPages_ = 0;
  uint64_t clock_ = 0;
};

}  // namespace platform::db
