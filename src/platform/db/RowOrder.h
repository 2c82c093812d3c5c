#pragma once
// A list of row numbers that stays the plain run 0, 1, ..., n-1 until a change breaks the run:
// a long result shown in its fetched order costs no memory per row.
#include <algorithm>
#include <numeric>
#include <vector>

namespace platform::db {

class RowOrder {
 public:
  int size() const { return run_ ? n_ : static_cast<int>(v_.size()); }
  bool empty() const { return size() == 0; }
  // True while entry i is i for every i.
  bool IsRun() const { return run_; }
  int operator[](int i) const { return run_ ? i : v_[static_cast<size_t>(i)]; }
  int back() const { return (*this)[size() - 1]; }

  void clear() {
    run_ = true;
    n_ = 0;
    std::vector<int>().swap(v_);
  }
  void assign(std::vector<int> v) {
    run_ = false;
    v_ = std::move(v);
  }
  void push_back(int x) { insert(size(), x); }
  void insert(int at, int x) {
    if (run_ && at == n_ && x == n_) {
      ++n_;
      return;
    }
    Spell();
    v_.insert(v_.begin() + at, x);
  }
  void erase(int at) {
    if (run_ && at == n_ - 1) {
      --n_;
      return;
    }
    Spell();
    v_.erase(v_.begin() + at);
  }
  // Place of x, or -1.
  int find(int x) const {
    if (run_) return x >= 0 && x < n_ ? x : -1;
    const auto it = std::find(v_.begin(), v_.end(), x);
    return it == v_.end() ? -1 : static_cast<int>(it - v_.begin());
  }

 private:
  void Spell() {
    if (!run_) return;
    v_.resize(static_cast<size_t>(n_));
    std::iota(v_.begin(), v_.end(), 0);
    run_ = false;
  }
  bool run_ = true;
  int n_ = 0;
  std::vector<int> v_;
};

}  // namespace platform::db
