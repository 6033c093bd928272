// Lines of text kept one after another in one block, each found by its
// place and length: a huge text costs its bytes and a small record per
// line, not an allocation per line. The block and the table grow with
// realloc, which moves a large block by remapping its pages rather than
// copying them, so growing never holds the text twice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mavrino::core {

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(std::initializer_list<std::string_view> lines);
  TextBuffer(const TextBuffer& other);
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer other) noexcept;
  ~TextBuffer();

  std::size_t size() const { return lineCount_; }
  bool empty() const { return lineCount_ == 0; }
  std::string_view operator[](std::size_t n) const {
    const Line& l = lines_[n];
    return {text_ + l.start, l.size};
  }

  void push_back(std::string_view line);
  void emplace_back() { push_back({}); }
  // `count` lines, each `line`.
  void assign(std::size_t count, std::string_view line);
  // Cuts the buffer to `count` lines, or adds empty lines up to it.
  void resize(std::size_t count);
  void clear();
  void swap(TextBuffer& other) noexcept;
  // Room for this many bytes and lines in all, made at once.
  void reserve(std::size_t bytes, std::size_t lines);
  // Puts `front` in place of lines 1 up to `end` (not included); line 0
  // and the lines from `end` on stay as they are.
  void replaceFront(std::size_t end, const std::vector<std::string>& front);

 private:
  struct Line {
    std::uint64_t start;
    std::uint64_t size;
  };
  void growText(std::size_t bytes);
  void growLines(std::size_t lines);

  char* text_ = nullptr;
  std::size_t textSize_ = 0;
  std::size_t textRoom_ = 0;
  Line* lines_ = nullptr;
  std::size_t lineCount_ = 0;
  std::size_t lineRoom_ = 0;
};

}  // namespace mavrino::core
