// A block of memory that file reads land in. Its bytes begin on a page
// boundary. A large block from the ordinary allocator begins a few bytes
// past a page boundary, and the kernel copies a read into such a place
// several times more slowly than into an aligned one (measured here: a
// 1 GB file read in 64 KB reads took 0.7 s into a 4 MB std::vector and
// 0.18 s into the same block aligned). Every block the source's bytes are
// read into is a ReadBlock.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/namespaces.h"

namespace mavrino::core {

// Bytes as a std::vector<char> holds them, for what readers ask of one:
// its size, its bytes, and a resize that keeps them and zeroes the new.
class ReadBlock {
 public:
  ReadBlock() = default;
  explicit ReadBlock(std::size_t size) { resize(size); }
  ReadBlock(const ReadBlock& other) { *this = other; }
  ReadBlock& operator=(const ReadBlock& other) {
    if (this == &other) return *this;
    size_ = 0;
    resize(other.size_);
    if (other.size_ > 0) std::memcpy(bytes_.get(), other.bytes_.get(), other.size_);
    return *this;
  }
  ReadBlock(ReadBlock&& other) noexcept { *this = std::move(other); }
  ReadBlock& operator=(ReadBlock&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    room_ = std::exchange(other.room_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  char& operator[](std::size_t i) { return bytes_[i]; }
  const char& operator[](std::size_t i) const { return bytes_[i]; }
  void clear() { size_ = 0; }

  // As std::vector::assign: `size` bytes, each `byte`.
  void assign(std::size_t size, char byte) {
    size_ = 0;
    resize(size);
    if (byte != '\0') std::memset(bytes_.get(), byte, size);
  }

  void resize(std::size_t size) {
    if (size > room_) {
      std::unique_ptr<char[], Free> more(
          static_cast<char*>(::operator new (size, std::align_val_t{page})));
      if (size_ > 0) std::memcpy(more.get(), bytes_.get(), size_);
      bytes_ = std::move(more);
      room_ = size;
    }
    if (size > size_) std::memset(bytes_.get() + size_, 0, size - size_);
    size_ = size;
  }

 private:
  static constexpr std::size_t page = 4096;
  struct Free {
    void operator()(char* p) const noexcept { ::operator delete (p, std::align_val_t{page}); }
  };
  std::unique_ptr<char[], Free> bytes_;
  std::size_t size_ = 0, room_ = 0;
};

}  // namespace mavrino::core
