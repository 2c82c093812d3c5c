#pragma once
// Database row identities of a data set's store rows, in blocks: a block whose identities count
// up by one (a table read in its own order) keeps only its first one, so a long result costs
// almost nothing per row; a block broken by an edit, an insert or another order spells its
// identities out. Blocks never move, so a long result never holds an old and a new copy.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::db {

class RowIds {
 public:
  int size() const { return n_; }

  int64_t operator[](int i) const {
    const Block& b = blocks_[static_cast<size_t>(i) >> kShift];
    const int at = i & kMask;
    return b.ids ? b.ids[at] : b.first + at;
  }

  void Set(int i, int64_t id) {
    Block& b = blocks_[static_cast<size_t>(i) >> kShift];
    const int at = i & kMask;
    if (!b.ids && b.first + at == id) return;
    Spell(b, BlockCount(i >> kShift));
    b.ids[at] = id;
  }

  void push_back(int64_t id) {
    const int at = n_ & kMask;
    if (at == 0) {
      blocks_.push_back(Block{id, nullptr});
    } else {
      Block& b = blocks_.back();
      if (b.ids) {
        b.ids[at] = id;
      } else if (b.first + at != id) {
        Spell(b, at);
        b.ids[at] = id;
      }
    }
    ++n_;
  }

  void pop_back() {
    --n_;
    if ((n_ & kMask) == 0) blocks_.pop_back();
  }

  // Identities of rows [first, first + count).
  std::vector<int64_t> Slice(int first, int count) const {
    std::vector<int64_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = (*this)[first + i];
    return out;
  }

  void clear() {
    n_ = 0;
    std::vector<Block>().swap(blocks_);
  }

 private:
  static constexpr int kShift = 12;
  static constexpr int kMask = (1 << kShift) - 1;
  struct Block {
    int64_t first;                 // identity of the block's first row while it counts up
    std::unique_ptr<int64_t[]> ids;  // spelled out, else null
  };
  int BlockCount(int block) const {
    return block == (n_ - 1) >> kShift ? ((n_ - 1) & kMask) + 1 : kMask + 1;
  }
  static void Spell(Block& b, int count) {
    if (b.ids) return;
    b.ids = std::make_unique<int64_t[]>(static_cast<size_t>(kMask) + 1);
    for (int i = 0; i < count; ++i) b.ids[i] = b.first + i;
  }

  int n_ = 0;
  std::vector<Block> blocks_;
};

}  // namespace platform::db
