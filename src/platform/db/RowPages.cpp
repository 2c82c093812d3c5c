/*
 * Finds a row by splitting its number into a page and a place in that page. Rows are appended
 * first; once ReadOnDemand has set a reader, PageOf fills an absent page through Load, which may
 * drop another one to make room. Set, Take and KeepAll take pages off loaded_, the list Load drops
 * from, so a page holding changes is not read over.
 */
#include "platform/db/RowPages.h"

#include <algorithm>

namespace platform::db {

void RowPages::Reset(int pageRows) {
  pageRows_ = std::max(1, pageRows);
  count_ = fetched_ = 0;
  pages_.clear();
  loaded_.clear();
  reader_ = nullptr;
  keptPages_ = 0;
}

// With 256 rows to a page, row 600 is place 88 of page 2. Each call stamps the page from clock_,
// which is how Load finds the one unused for longest.
RowPages::Page& RowPages::PageOf(int index) {
  const size_t k = static_cast<size_t>(index / pageRows_);
  if (pages_.size() <= k) pages_.resize(k + 1);
  if (!pages_[k]) {
    if (reader_) {
      Load(static_cast<int>(k));
    } else {
      pages_[k] = std::make_unique<Page>();
      pages_[k]->rows.resize(static_cast<size_t>(pageRows_));
    }
  }
  Page& p = *pages_[k];
  p.used = ++clock_;
  return p;
}

void RowPages::Append(RowData data) {
  const int index = count_++;
  fetched_ = count_;
  PageOf(index).rows[static_cast<size_t>(index % pageRows_)] = std::move(data);
}

void RowPages::AppendUnread() {
  const int index = count_++;
  fetched_ = count_;
  // A page begun with data is read again whole when it is next reached.
  const size_t k = static_cast<size_t>(index / pageRows_);
  if (k < pages_.size() && pages_[k] && !pages_[k]->kept) {
    pages_[k].reset();
    loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), static_cast<int>(k)), loaded_.end());
  }
}

void RowPages::PopBack() {
  if (count_ == 0) return;
  const int index = --count_;
  const size_t k = static_cast<size_t>(index / pageRows_);
  if (k < pages_.size() && pages_[k]) pages_[k]->rows[static_cast<size_t>(index % pageRows_)].reset();
  // The reader's range shrinks too, so a new record that takes this number later is not asked of
  // the reader.
  fetched_ = std::min(fetched_, count_);
}

void RowPages::ReadOnDemand(Reader reader, int keptPages) {
  reader_ = std::move(reader);
  // At least two, so that loading a page leaves the one used just before it in memory.
  keptPages_ = std::max(2, keptPages);
  loaded_.clear();
  for (size_t k = 0; k < pages_.size(); ++k)
    if (pages_[k] && !pages_[k]->kept) loaded_.push_back(static_cast<int>(k));
}

void RowPages::Load(int page) {
  // Drop the least recently used pages first: the cursor and a grid's rows stay.
  while (static_cast<int>(loaded_.size()) >= keptPages_) {
    const auto oldest = std::min_element(loaded_.begin(), loaded_.end(), [&](int a, int b) {
      return pages_[static_cast<size_t>(a)]->used < pages_[static_cast<size_t>(b)]->used;
    });
    pages_[static_cast<size_t>(*oldest)].reset();
    loaded_.erase(oldest);
  }
  auto p = std::make_unique<Page>();
  p->rows.resize(static_cast<size_t>(pageRows_));
  const int first = page * pageRows_;
  // The last page may be short. For a page wholly past the fetched rows n is not positive: the
  // reader is not called and the rows stay null.
  const int n = std::min(pageRows_, fetched_ - first);
  if (n > 0) {
    std::vector<RowData> read;
    reader_(first, n, read);
    for (int i = 0; i < n && i < static_cast<int>(read.size()); ++i) p->rows[static_cast<size_t>(i)] = std::move(read[i]);
  }
  pages_[static_cast<size_t>(page)] = std::move(p);
  loaded_.push_back(page);
}

void RowPages::Keep(int page) {
  // Without a reader no page is dropped, so there is nothing to mark.
  if (!reader_) return;
  pages_[static_cast<size_t>(page)]->kept = true;
  loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), page), loaded_.end());
}

void RowPages::KeepAll() {
  if (!reader_) return;
  for (int first = 0; first < count_; first += pageRows_) {
    // Kept at once, before loading the next page could drop it.
    PageOf(first);
    Keep(first / pageRows_);
  }
}

const char* RowPages::Row(int index) {
  if (index < 0 || index >= count_) return nullptr;
  return PageOf(index).rows[static_cast<size_t>(index % pageRows_)].get();
}

void RowPages::Set(int index, RowData data) {
  PageOf(index).rows[static_cast<size_t>(index % pageRows_)] = std::move(data);
  Keep(index / pageRows_);
}

RowData RowPages::Take(int index) {
  RowData out = std::move(PageOf(index).rows[static_cast<size_t>(index % pageRows_)]);
  // The page stays, or the row would come back when it is read again.
  Keep(index / pageRows_);
  return out;
}

}  // namespace platform::db
