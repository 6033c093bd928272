// A block of memory that file reads land in. Its bytes begin on a page
// boundary. A large block from the ordinary allocator begins a few bytes
// past a page boundary, and the kernel copies a read into such a place
// several times more slowly than into an aligned one (measured here: a
// 1 GB file read in 64 KB reads took 0.7 s into a 4 MB std::vector and
// 0.18 s into the same block aligned). Every block the source's bytes are
// read into is a ReadBlock.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::core {

// Hands out memory aligned to a page; otherwise std::allocator.
template <class T>
struct PageAligned {
  using value_type = T;
  static constexpr std::size_t page = 4096;

  PageAligned() = default;
  template <class U>
  constexpr PageAligned(const PageAligned<U>&) noexcept {}

  T* allocate(std::size_t n) {
    return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{page}));
  }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete (p, std::align_val_t{page}); }

  template <class U>
  friend bool operator==(const PageAligned&, const PageAligned<U>&) noexcept {
    return true;
  }
};

using ReadBlock = std::vector<char, PageAligned<char>>;

}  // namespace mavrino::core
