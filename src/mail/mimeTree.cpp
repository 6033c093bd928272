#include "mail/mimeTree.h"

#include <algorithm>
#include <array>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/gmimeLibrary.h"
#include "mail/postmark.h"

namespace mavrino::mail {

namespace {

std::string_view firstLine(std::string_view item) {
  std::size_t end = item.find_first_of("\r\n");
  return end == std::string_view::npos ? item : item.substr(0, end);
}

std::string_view afterFirstLine(std::string_view item) {
  std::size_t end = item.find_first_of("\r\n");
  if (end == std::string_view::npos) return {};
  // CR LF counts as one line break. Otherwise the LF left over would look like an empty line and
  // end the header block before its first field.
  if (item[end] == '\r' && end + 1 < item.size() && item[end + 1] == '\n') ++end;
  return item.substr(end + 1);
}

// Kinds of byte: 1 is a symbol, 2 is padding, 0 is a blank that is skipped, and -1 is foreign.
constexpr std::array<signed char, 256> base64Table = [] {
  std::array<signed char, 256> t{};
  for (auto& v : t) v = -1;  // not base64
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = 1;
  for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = 1;
  for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = 1;
  t['+'] = t['/'] = 1;
  t['='] = 2;
  t[' '] = t['\t'] = t['\r'] = t['\n'] = 0;
  return t;
}();

struct Base64Count {
  std::int64_t symbols = 0, padding = 0;
  bool foreign = false;  // a byte that base64 does not use
};

// This count gives an attachment's size. It runs over every byte of a
// large part each time the item is shown, so it takes sixteen bytes at a
// time.
Base64Count countBase64(std::string_view raw) {
  Base64Count n;
  std::size_t i = 0;
#if defined(__SSE2__)
  // SSE2 compares signed bytes, so values of 128 or more are negative and fall outside these ASCII
  // ranges.
  auto in = [](__m128i v, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
  };
  auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  // Hits are counted per byte lane (a compare gives -1) and summed before a
  // lane can overflow.
  const __m128i zero = _mm_setzero_si128();
  __m128i symbolLanes = zero, padLanes = zero, foreignLanes = zero;
  int round = 0;
  auto flush = [&] {
    // The sum of absolute differences against zero adds up eight lanes at a time into two 64-bit
    // halves, which are then added together. foreignLanes is not reset, as it is a flag and not a
    // count.
    __m128i s = _mm_sad_epu8(symbolLanes, zero), p = _mm_sad_epu8(padLanes, zero);
    n.symbols += _mm_cvtsi128_si64(s) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s));
    n.padding += _mm_cvtsi128_si64(p) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(p, p));
    symbolLanes = padLanes = zero;
    round = 0;
  };
  for (; i + 16 <= raw.size(); i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw.data() + i));
    // Setting bit 0x20 folds capitals onto small letters. Digits are tested on the unfolded bytes,
    // because the control 0x10 would otherwise become "0".
    __m128i letter = in(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    __m128i symbol =
        _mm_or_si128(_mm_or_si128(letter, in(v, '0', '9')), _mm_or_si128(is(v, '+'), is(v, '/')));
    __m128i pad = is(v, '=');
    __m128i blank =
        _mm_or_si128(_mm_or_si128(is(v, ' '), is(v, '\t')), _mm_or_si128(is(v, '\r'), is(v, '\n')));
    // Subtracting the -1 of a hit adds one to its lane.
    symbolLanes = _mm_sub_epi8(symbolLanes, symbol);
    padLanes = _mm_sub_epi8(padLanes, pad);
    foreignLanes = _mm_or_si128(
        foreignLanes,
        _mm_andnot_si128(_mm_or_si128(_mm_or_si128(symbol, pad), blank), _mm_set1_epi8(-1)));
    // A lane holds at most 255, which is reached after 255 rounds, or 4080 bytes.
    if (++round == 255) flush();
  }
  flush();
  n.foreign = _mm_movemask_epi8(foreignLanes) != 0;
#endif
  // With SSE2 only the last bytes, fewer than sixteen, are left for the table; without it the
  // whole input goes through here.
  for (unsigned char c : raw.substr(i)) {
    signed char kind = base64Table[c];
    if (kind == 1) {
      ++n.symbols;
    } else if (kind == 2) {
      ++n.padding;
    } else if (kind < 0) {
      n.foreign = true;
    }
  }
  return n;
}

GMimeContentEncoding encodingOf(GMimePart* part) {
  return g_mime_part_get_content_encoding(part);
}

// The encodings whose decoded bytes differ from the raw ones; content in other encodings is used
// as it stands.
bool transforms(GMimeContentEncoding e) {
  return e == GMIME_CONTENT_ENCODING_BASE64 || e == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
         e == GMIME_CONTENT_ENCODING_UUENCODE;
}

// Runs GMime's decoder over the bytes in pieces; `use` takes each output.
// `tail` is fed after the bytes (the padding base64 text left out).
template <typename Use>
void decodePieces(GMimeContentEncoding encoding, std::string_view raw, Use use,
                  std::string_view tail = {}) {
  GMimeEncoding state;
  g_mime_encoding_init_decode(&state, encoding);
  constexpr std::size_t piece = 256 * 1024;
  std::string out(g_mime_encoding_outlen(&state, piece) + 64, '\0');
  for (std::size_t at = 0; at < raw.size(); at += piece) {
    std::size_t n = std::min(piece, raw.size() - at);
    use(out.data(), g_mime_encoding_step(&state, raw.data() + at, n, out.data()));
  }
  if (!tail.empty())
    use(out.data(), g_mime_encoding_step(&state, tail.data(), tail.size(), out.data()));
  use(out.data(), g_mime_encoding_flush(&state, nullptr, 0, out.data()));
}

// Whether the first line of base64 text can be base64: every line but the
// last holds whole groups of four characters. Plain text declared base64
// fails here, even when it uses only base64's letters.
bool base64AtStart(std::string_view raw) {
  std::size_t at = raw.find_first_not_of("\r\n \t");
  if (at == std::string_view::npos) return true;
  std::size_t end = raw.find('\n', at);
  if (end == std::string_view::npos) return true;  // one line alone: the last
  std::string_view line = raw.substr(at, end - at);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  if (raw.find_first_not_of("\r\n \t", end) == std::string_view::npos) return true;
  return line.size() % 4 == 0 && line.find(' ') == std::string_view::npos;
}

// The padding to add to base64 text that has none, so that its last group
// gives its bytes: a last group of two characters holds one byte, one of
// three holds two.
std::string_view missingPadding(const Base64Count& n) {
  if (n.padding != 0) return {};
  switch (n.symbols % 4) {
    case 2: return "==";
    case 3: return "=";
    default: return {};
  }
}

}  // namespace

MimeTree::MimeTree(std::string_view item) {
  initGmime();
  // Empty lines before an mbox's first postmark belong to its first message.
  while (item.starts_with('\n') || item.starts_with("\r\n"))
    item.remove_prefix(item[0] == '\n' ? 1 : 2);
  if (isPostmark(firstLine(item))) {
    postmark_ = std::string(firstLine(item));
    item = afterFirstLine(item);
  }
  item_ = item;
  if (item.size() <= G_MAXUINT) {
    // GMime reads the item where it lies, so a large attachment is not
    // copied. The stream only reads, and the array gives the bytes back
    // without freeing them.
    borrowed_ = g_byte_array_new_take(reinterpret_cast<guint8*>(const_cast<char*>(item.data())),
                                      item.size());
    stream_ = g_mime_stream_mem_new_with_byte_array(borrowed_);
    g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(stream_), FALSE);
  } else {
    stream_ = g_mime_stream_mem_new_with_buffer(item.data(), item.size());
  }
  parser_ = g_mime_parser_new_with_stream(stream_);
  g_mime_parser_set_format(parser_, GMIME_FORMAT_MESSAGE);
  message_ = g_mime_parser_construct_message(parser_, nullptr);
  if (message_ != nullptr && message_->mime_part == nullptr) {
    g_object_unref(message_);
    message_ = nullptr;
  }
  if (message_ != nullptr) numberLeaves();
}

MimeTree::~MimeTree() {
  // The objects that may still refer to the borrowed bytes are released before the array gives
  // them up.
  if (message_ != nullptr) g_object_unref(message_);
  if (parser_ != nullptr) g_object_unref(parser_);
  if (stream_ != nullptr) g_object_unref(stream_);
  if (borrowed_ != nullptr) g_byte_array_steal(borrowed_, nullptr);
}

// Without recursion: a multipart may nest a thousand levels deep.
void MimeTree::numberLeaves() {
  std::vector<GMimeObject*> stack{message_->mime_part};
  while (!stack.empty()) {
    GMimeObject* object = stack.back();
    stack.pop_back();
    if (GMIME_IS_MULTIPART(object)) {
      auto* multipart = GMIME_MULTIPART(object);
      for (int i = g_mime_multipart_get_count(multipart) - 1; i >= 0; --i) {
        GMimeObject* part = g_mime_multipart_get_part(multipart, i);
        places_[part] = {multipart, i};
        stack.push_back(part);
      }
    } else if (GMIME_IS_MESSAGE_PART(object)) {
      GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
      if (inner != nullptr && inner->mime_part != nullptr) {
        stack.push_back(inner->mime_part);
      } else {
        leaves_.push_back(object);
      }
    } else {
      leaves_.push_back(object);
    }
  }
  for (std::size_t i = 0; i < leaves_.size(); ++i) numbers_[leaves_[i]] = static_cast<int>(i) + 1;
}

namespace {

// Where the line at `at` ends, and where the next one begins.
std::size_t nextLine(std::string_view text, std::size_t at) {
  std::size_t end = text.find('\n', at);
  return end == std::string_view::npos ? text.size() : end + 1;
}

bool isBoundaryLine(std::string_view text, std::size_t at, std::string_view mark) {
  return text.substr(at).starts_with(mark);
}

// The bytes after the header block that begins at `at`.
std::size_t afterHeader(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    std::size_t next = nextLine(text, at);
    std::string_view line = text.substr(at, next - at);
    if (line == "\n" || line == "\r\n") return next;
    at = next;
  }
  return at;
}

}  // namespace

std::string_view MimeTree::rawMessage(GMimeObject* messagePart) const {
  auto found = places_.find(messagePart);
  if (found == places_.end()) {
    // The item's own body.
    return message_ != nullptr && message_->mime_part == messagePart
               ? item_.substr(afterHeader(item_, 0))
               : std::string_view{};
  }
  const char* boundary = g_mime_multipart_get_boundary(found->second.parent);
  if (boundary == nullptr) return {};
  // The part is the one after boundary line number `index` (from 0) of
  // its multipart; a boundary stands for one multipart alone.
  const std::string mark = std::string("--") + boundary;
  int seen = -1;
  for (std::size_t at = 0; at < item_.size(); at = nextLine(item_, at)) {
    if (!isBoundaryLine(item_, at, mark)) continue;
    if (++seen < found->second.index) continue;
    std::size_t begin = afterHeader(item_, nextLine(item_, at));
    std::size_t end = begin;
    while (end < item_.size() && !isBoundaryLine(item_, end, mark)) end = nextLine(item_, end);
    return item_.substr(begin, end - begin);
  }
  return {};
}

int MimeTree::partNumber(GMimeObject* leaf) const {
  auto found = numbers_.find(leaf);
  // Numbers start at 1, so 0 tells the caller that the object is not a numbered leaf.
  return found != numbers_.end() ? found->second : 0;
}

std::string_view MimeTree::rawContent(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return {};
  GMimeStream* stream = g_mime_data_wrapper_get_stream(content);
  if (stream == nullptr) return {};
  if (GMIME_IS_STREAM_MEM(stream)) {
    GByteArray* buffer = GMIME_STREAM_MEM(stream)->buffer;
    if (buffer != nullptr) {
      auto size = static_cast<gint64>(buffer->len);
      // The bounds are clamped to the buffer, and a negative end means up to its end: with 100
      // bytes, a start of 40 and an end of -1, the view covers the last 60.
      gint64 start = std::clamp<gint64>(stream->bound_start, 0, size);
      gint64 end =
          stream->bound_end < 0 ? size : std::clamp<gint64>(stream->bound_end, start, size);
      return {reinterpret_cast<const char*>(buffer->data) + start,
              static_cast<std::size_t>(end - start)};
    }
  }
  // A stream that is not in memory has no bytes to point at, so they are read into a string the
  // tree owns. A read error ends the loop like the end of the data, and what was read so far is
  // returned.
  std::string& copy = copies_.emplace_back();
  g_mime_stream_reset(stream);
  char block[65536];
  for (;;) {
    ssize_t n = g_mime_stream_read(stream, block, sizeof block);
    if (n <= 0) break;
    copy.append(block, static_cast<std::size_t>(n));
  }
  return copy;
}

std::string mimeType(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (type == nullptr) return "text/plain";
  std::unique_ptr<char, void (*)(gpointer)> name(g_mime_content_type_get_mime_type(type), g_free);
  return toLowerAscii(name ? name.get() : "text/plain");
}

DecodedContent decodeContent(GMimePart* part, std::string_view raw) {
  DecodedContent result;
  GMimeContentEncoding encoding = encodingOf(part);
  std::string_view padding;
  if (encoding == GMIME_CONTENT_ENCODING_DEFAULT) {
    const char* header = g_mime_object_get_header(GMIME_OBJECT(part), "Content-Transfer-Encoding");
    if (header != nullptr && !trimBlanks(header).empty()) {
      result.problem = ContentProblem::UnknownEncoding;
      result.encodingName = trimBlanks(header);
    }
  }
  if (encoding == GMIME_CONTENT_ENCODING_BASE64) {
    Base64Count n = countBase64(raw);
    if (n.foreign || !base64AtStart(raw)) {
      result.problem = ContentProblem::NotBase64;
    } else if (n.symbols % 4 == 1 || (n.padding != 0 && (n.symbols + n.padding) % 4 != 0)) {
      result.problem = ContentProblem::CutShort;
    }
    padding = missingPadding(n);
  }
  if (!transforms(encoding)) {
    result.bytes.assign(raw);
    return result;
  }
  result.bytes.reserve(raw.size());
  decodePieces(
      encoding, raw, [&](const char* p, std::size_t n) { result.bytes.append(p, n); }, padding);
  return result;
}

std::int64_t decodedSize(GMimePart* part, std::string_view raw) {
  GMimeContentEncoding encoding = encodingOf(part);
  if (encoding == GMIME_CONTENT_ENCODING_BASE64) {
    Base64Count n = countBase64(raw);
    // A symbol carries six bits, and the division drops the incomplete byte: "QUI=" has three
    // symbols, 18 bits, so two bytes. With foreign bytes the count is not relied on, and the
    // decoder runs to measure its output without storing it.
    if (!n.foreign) return n.symbols * 6 / 8;
  }
  if (!transforms(encoding)) return static_cast<std::int64_t>(raw.size());
  std::int64_t size = 0;
  decodePieces(encoding, raw,
               [&](const char*, std::size_t n) { size += static_cast<std::int64_t>(n); });
  return size;
}

}  // namespace mavrino::mail
