/*
 * Keeps each line as a start and a size into one block of text, so the records alone give the
 * order of the lines and their text may lie in the block in another order. New text goes in at
 * textSize_, which must not fall below the end of a recorded line, or that line would be
 * overwritten. Growing may move either block, so a view of a line taken before it may then point
 * at freed memory.
 */
#include "core/TextBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace mavrino::core {

namespace {

// Reallocates a block of trivially copyable items; throws as new does.
template <typename T>
T* regrow(T* block, std::size_t count) {
  // Asks for at least one item, since realloc to zero bytes may free the block and return null. On
  // failure the old block stays valid, and the caller still holds its pointer.
  void* moved = std::realloc(block, std::max<std::size_t>(count, 1) * sizeof(T));
  if (moved == nullptr) throw std::bad_alloc();
  return static_cast<T*>(moved);
}

// The next room for at least `wanted`: half as much again, so that a text
// read line by line reallocates a few dozen times at most.
std::size_t nextRoom(std::size_t room, std::size_t wanted) {
  // From a room of 64, wanting 65 gives 64 + 32 + 64 = 160.
  return std::max(wanted, room + room / 2 + 64);
}

}  // namespace

TextBuffer::TextBuffer(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) push_back(line);
}

TextBuffer::TextBuffer(const TextBuffer& other) {
  reserve(other.textSize_, other.lineCount_);
  if (other.textSize_ > 0) std::memcpy(text_, other.text_, other.textSize_);
  if (other.lineCount_ > 0) std::memcpy(lines_, other.lines_, other.lineCount_ * sizeof(Line));
  textSize_ = other.textSize_;
  lineCount_ = other.lineCount_;
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept {
  swap(other);
}

TextBuffer& TextBuffer::operator=(TextBuffer other) noexcept {
  swap(other);
  return *this;
}

TextBuffer::~TextBuffer() {
  std::free(text_);
  std::free(lines_);
}

void TextBuffer::growText(std::size_t bytes) {
  if (bytes <= textRoom_) return;
  std::size_t room = nextRoom(textRoom_, bytes);
  text_ = regrow(text_, room);
  textRoom_ = room;
}

void TextBuffer::growLines(std::size_t lines) {
  if (lines <= lineRoom_) return;
  std::size_t room = nextRoom(lineRoom_, lines);
  lines_ = regrow(lines_, room);
  lineRoom_ = room;
}

void TextBuffer::reserve(std::size_t bytes, std::size_t lines) {
  if (bytes > textRoom_) {
    text_ = regrow(text_, bytes);
    textRoom_ = bytes;
  }
  if (lines > lineRoom_) {
    lines_ = regrow(lines_, lines);
    lineRoom_ = lines;
  }
}

void TextBuffer::push_back(std::string_view line) {
  // A line of this buffer itself would move with the block.
  if (!line.empty() && line.data() >= text_ && line.data() < text_ + textSize_) {
    std::string copy(line);
    push_back(copy);
    return;
  }
  growLines(lineCount_ + 1);
  growText(textSize_ + line.size());
  if (!line.empty()) std::memcpy(text_ + textSize_, line.data(), line.size());
  lines_[lineCount_++] = Line{textSize_, line.size()};
  textSize_ += line.size();
}

void TextBuffer::assign(std::size_t count, std::string_view line) {
  // Copied before clear, because the line may lie in this buffer: with textSize_ at 0, push_back
  // would no longer notice that.
  std::string copy(line);
  clear();
  for (std::size_t i = 0; i < count; ++i) push_back(copy);
}

void TextBuffer::resize(std::size_t count) {
  if (count <= lineCount_) {
    lineCount_ = count;
    // The last line kept need not end furthest on. After replaceFront(2, {"xyz"}) on "aa", "bb",
    // "cc", "dd", the new text lies at 8 to 11; cutting to three lines leaves "cc" last, ending at
    // 6, yet textSize_ must stay 11.
    textSize_ = 0;
    for (std::size_t i = 0; i < lineCount_; ++i)
      textSize_ = std::max<std::size_t>(textSize_, lines_[i].start + lines_[i].size);
    return;
  }
  growLines(count);
  while (lineCount_ < count) lines_[lineCount_++] = Line{textSize_, 0};
}

void TextBuffer::clear() {
  textSize_ = 0;
  lineCount_ = 0;
}

void TextBuffer::swap(TextBuffer& other) noexcept {
  std::swap(text_, other.text_);
  std::swap(textSize_, other.textSize_);
  std::swap(textRoom_, other.textRoom_);
  std::swap(lines_, other.lines_);
  std::swap(lineCount_, other.lineCount_);
  std::swap(lineRoom_, other.lineRoom_);
}

void TextBuffer::replaceFront(std::size_t end, const std::vector<std::string>& front) {
  if (lineCount_ == 0) push_back({});
  end = std::clamp<std::size_t>(end, 1, lineCount_);
  // With 5 lines, an end of 3 and 4 new lines, 2 are kept and the count becomes 7: records 3 and 4
  // move to 5 and 6.
  std::size_t kept = lineCount_ - end;
  std::size_t count = 1 + front.size() + kept;
  growLines(count);
  // The kept lines move to their new places; their text stays where it is.
  std::memmove(lines_ + 1 + front.size(), lines_ + end, kept * sizeof(Line));
  std::size_t bytes = 0;
  for (const std::string& line : front) bytes += line.size();
  growText(textSize_ + bytes);
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (!front[i].empty()) std::memcpy(text_ + textSize_, front[i].data(), front[i].size());
    lines_[1 + i] = Line{textSize_, front[i].size()};
    textSize_ += front[i].size();
  }
  lineCount_ = count;
}

}  // namespace mavrino::core
