/*
 * Keeps a byte buffer whose vector size is the capacity, with the used size and the position
 * tracked apart from it. Write and SetSize both grow it through Realloc.
 */
#include "grid/common/MemoryStreamGx.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace grid {

void TMemoryStreamGx::Realloc(std::size_t newCapacity) {
  if (newCapacity > 0 && newCapacity != size_) {
    // With HalfGrowthStep 4096 the step is 8192, so a request for 10000 bytes becomes 16384. A
    // request equal to the current size is taken exactly, without rounding.
    const std::size_t step = 2 * static_cast<std::size_t>(std::max(HalfGrowthStep, 1));
    newCapacity = (newCapacity + step - 1) / step * step;
  }
  if (newCapacity == buffer_.size()) return;
  try {
    if (newCapacity == 0) {
      std::vector<std::uint8_t>().swap(buffer_);
    } else {
      buffer_.resize(newCapacity);
    }
  } catch (const std::bad_alloc&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
}

void TMemoryStreamGx::SetSize(std::size_t size) {
  Realloc(size);
  size_ = size;
  position_ = std::min(position_, size_);
}

std::size_t TMemoryStreamGx::Write(const void* data, std::size_t count) {
  if (count == 0) return 0;
  const std::size_t end = position_ + count;
  if (end > size_) {
    if (end > buffer_.size()) Realloc(end);
    size_ = end;
  }
  std::memcpy(buffer_.data() + position_, data, count);
  position_ = end;
  return count;
}

std::size_t TMemoryStreamGx::Read(void* data, std::size_t count) {
  // A position at or past the end reads nothing and returns 0.
  const std::size_t n = position_ < size_ ? std::min(count, size_ - position_) : 0;
  if (n) std::memcpy(data, buffer_.data() + position_, n);
  position_ += n;
  return n;
}

}  // namespace grid
