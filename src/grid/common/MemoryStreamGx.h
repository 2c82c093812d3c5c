#pragma once
// A growable in-memory byte stream whose capacity grows in steps of 2 x HalfGrowthStep, so that
// large copies (the grid's clipboard copy) reallocate rarely.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace grid {

class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMemoryStreamGx {
 public:
  int HalfGrowthStep = 4096;

  // Writes at the position, growing the stream; returns the count written.
  std::size_t Write(const void* data, std::size_t count);
  std::size_t Read(void* data, std::size_t count);
  void SetSize(std::size_t size);
  std::size_t Size() const { return size_; }
  std::size_t Position() const { return position_; }
  void SetPosition(std::size_t position) { position_ = position; }
  std::size_t Capacity() const { return buffer_.size(); }
  const std::uint8_t* Memory() const { return buffer_.empty() ? nullptr : buffer_.data(); }
  void Clear() { SetSize(0); position_ = 0; }

 protected:
  // Sets the capacity: rounded up to the growth step, kept when unchanged, freed at 0.
  virtual void Realloc(std::size_t newCapacity);

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
};

}  // namespace grid
