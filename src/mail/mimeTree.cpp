#include "mail/mimeTree.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/text.h"
#include "mail/gmimeLibrary.h"
#include "mail/postmark.h"

namespace mail {
namespace {

std::string_view firstLine(std::string_view item) {
  std::size_t end = item.find_first_of("\r\n");
  return end == std::string_view::npos ? item : item.substr(0, end);
}

std::string_view afterFirstLine(std::string_view item) {
  std::size_t end = item.find_first_of("\r\n");
  if (end == std::string_view::npos) return {};
  if (item[end] == '\r' && end + 1 < item.size() && item[end + 1] == '\n') ++end;
  return item.substr(end + 1);
}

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

Base64Count countBase64(std::string_view raw) {
  Base64Count n;
  for (unsigned char c : raw) {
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

bool transforms(GMimeContentEncoding e) {
  return e == GMIME_CONTENT_ENCODING_BASE64 || e == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
         e == GMIME_CONTENT_ENCODING_UUENCODE;
}

// Runs GMime's decoder over the bytes in pieces; `use` takes each output.
template <typename Use>
void decodePieces(GMimeContentEncoding encoding, std::string_view raw, Use use) {
  GMimeEncoding state;
  g_mime_encoding_init_decode(&state, encoding);
  constexpr std::size_t piece = 256 * 1024;
  std::string out(g_mime_encoding_outlen(&state, piece) + 64, '\0');
  for (std::size_t at = 0; at < raw.size(); at += piece) {
    std::size_t n = std::min(piece, raw.size() - at);
    use(out.data(), g_mime_encoding_step(&state, raw.data() + at, n, out.data()));
  }
  use(out.data(), g_mime_encoding_flush(&state, nullptr, 0, out.data()));
}

}  // namespace

MimeTree::MimeTree(std::string_view item) {
  initGmime();
  if (isPostmark(firstLine(item))) {
    postmark_ = std::string(firstLine(item));
    item = afterFirstLine(item);
  }
  stream_ = g_mime_stream_mem_new_with_buffer(item.data(), item.size());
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
  if (message_ != nullptr) g_object_unref(message_);
  if (parser_ != nullptr) g_object_unref(parser_);
  if (stream_ != nullptr) g_object_unref(stream_);
}

// Without recursion: a multipart may nest a thousand levels deep.
void MimeTree::numberLeaves() {
  std::vector<GMimeObject*> stack{message_->mime_part};
  while (!stack.empty()) {
    GMimeObject* object = stack.back();
    stack.pop_back();
    if (GMIME_IS_MULTIPART(object)) {
      auto* multipart = GMIME_MULTIPART(object);
      for (int i = g_mime_multipart_get_count(multipart) - 1; i >= 0; --i)
        stack.push_back(g_mime_multipart_get_part(multipart, i));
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

int MimeTree::partNumber(GMimeObject* leaf) const {
  auto found = numbers_.find(leaf);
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
      gint64 start = std::clamp<gint64>(stream->bound_start, 0, size);
      gint64 end =
          stream->bound_end < 0 ? size : std::clamp<gint64>(stream->bound_end, start, size);
      return {reinterpret_cast<const char*>(buffer->data) + start,
              static_cast<std::size_t>(end - start)};
    }
  }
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
  std::unique_ptr<char, decltype(&g_free)> name(g_mime_content_type_get_mime_type(type), g_free);
  return toLowerAscii(name ? name.get() : "text/plain");
}

DecodedContent decodeContent(GMimePart* part, std::string_view raw) {
  DecodedContent result;
  GMimeContentEncoding encoding = encodingOf(part);
  if (encoding == GMIME_CONTENT_ENCODING_DEFAULT) {
    const char* header = g_mime_object_get_header(GMIME_OBJECT(part), "Content-Transfer-Encoding");
    if (header != nullptr && !trimBlanks(header).empty()) {
      result.problem = ContentProblem::UnknownEncoding;
      result.encodingName = trimBlanks(header);
    }
  }
  if (encoding == GMIME_CONTENT_ENCODING_BASE64) {
    Base64Count n = countBase64(raw);
    if (n.foreign) {
      result.problem = ContentProblem::NotBase64;
    } else if ((n.symbols + n.padding) % 4 != 0) {
      result.problem = ContentProblem::CutShort;
    }
  }
  if (!transforms(encoding)) {
    result.bytes.assign(raw);
    return result;
  }
  result.bytes.reserve(raw.size());
  decodePieces(encoding, raw, [&](const char* p, std::size_t n) { result.bytes.append(p, n); });
  return result;
}

std::int64_t decodedSize(GMimePart* part, std::string_view raw) {
  GMimeContentEncoding encoding = encodingOf(part);
  if (encoding == GMIME_CONTENT_ENCODING_BASE64) {
    Base64Count n = countBase64(raw);
    if (!n.foreign) return n.symbols * 6 / 8;
  }
  if (!transforms(encoding)) return static_cast<std::int64_t>(raw.size());
  std::int64_t size = 0;
  decodePieces(encoding, raw,
               [&](const char*, std::size_t n) { size += static_cast<std::int64_t>(n); });
  return size;
}

}  // namespace mail
