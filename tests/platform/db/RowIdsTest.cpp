// Row identities kept in blocks that stay a count-up run until broken: every read matches a
// plain list through appends that continue or break a run, edits, and removals across blocks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/db/RowIds.h"

using platform::db::RowIds;

namespace {

void ExpectSame(const RowIds& ids, const std::vector<int64_t>& model) {
  ASSERT_EQ(ids.size(), static_cast<int>(model.size()));
  for (int i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], model[static_cast<size_t>(i)]) << "row " << i;
}

TEST(RowIdsTest, ReadsBackWhatAppendsEditsAndRemovalsLeft) {
  std::mt19937 random(7);
  RowIds ids;
  std::vector<int64_t> model;
  int64_t next = 1;
  for (int step = 0; step < 30000; ++step) {
    const int pick = static_cast<int>(random() % 100);
    if (pick < 80 || model.empty()) {
      // Mostly a run; now and then a gap (a deleted row) or a new record with no identity yet.
      const int64_t id = pick < 2 ? 0 : (pick < 4 ? next += 5 : next++);
      ids.push_back(id);
      model.push_back(id);
    } else if (pick < 90) {
      const int at = static_cast<int>(random() % model.size());
      const int64_t id = pick < 85 ? model[static_cast<size_t>(at)] : static_cast<int64_t>(random() % 1000);
      ids.Set(at, id);
      model[static_cast<size_t>(at)] = id;
    } else {
      ids.pop_back();
      model.pop_back();
    }
  }
  ExpectSame(ids, model);
  const std::vector<int64_t> slice = ids.Slice(4000, 200);  // across the first block's end
  EXPECT_EQ(slice, std::vector<int64_t>(model.begin() + 4000, model.begin() + 4200));
  while (ids.size() > 4097) {
    ids.pop_back();
    model.pop_back();
  }
  ids.push_back(99);  // into a block that a removal emptied and a new one
  ids.push_back(100);
  model.push_back(99);
  model.push_back(100);
  ExpectSame(ids, model);
  ids.clear();
  EXPECT_EQ(ids.size(), 0);
}

}  // namespace
