/*
 * Turns one mail item into the lines a reader sees and a list of its attachments, and gives the
 * decoded bytes of a single part for saving. The item is parsed into a MimeTree, and an ItemWriter
 * walks it with an explicit stack, appending headers, texts, notices and attachment lines to one
 * ShownItem that is moved out at the end. Text passes through transfer decoding, unflowing and
 * charset conversion, in that order, before it is split into lines. Part numbers come from the
 * tree, so the number on an attachment line is the one partBytes takes. Trouble with a part's
 * encoding or charset becomes a notice above its text.
 */
#include "mail/showItem.h"

#include <cstdio>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/encodedWords.h"
#include "mail/headerFields.h"
#include "mail/htmlPart.h"
#include "mail/mimeTree.h"

namespace mavrino::mail {

namespace {

// LF, CRLF and a lone CR each end a line. A line end at the very end opens no further line:
// "a\n\nb\n" gives "a", "" and "b". The views point into `text`, which must outlive them.
void splitLines(std::string_view text, std::vector<std::string_view>& out) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      out.push_back(text.substr(start));
      return;
    }
    out.push_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

// Keeps references to the tree and the options, so both must outlive the writer. take() moves the
// result out and therefore comes last.
class ItemWriter {
 public:
  ItemWriter(MimeTree& tree, const ShowOptions& options, Fallback headerFallback)
      : tree_(tree), options_(options), headerFallback_(std::move(headerFallback)) {}

  void message(GMimeMessage* message, bool nested);
  void rawText(std::string_view bytes);
  ShownItem take() { return std::move(item_); }

 private:
  void header(GMimeObject* object, bool withPostmark);
  void body(GMimeObject* root);
  void multipart(GMimeMultipart* multipart, std::vector<GMimeObject*>& stack);
  void leaf(GMimeObject* object);
  void textPart(GMimePart* part, int number, bool html);
  void attachment(GMimeObject* object, int number);
  void headerless(GMimeObject* messagePart, GMimeMessage* inner);

  void add(std::string text, LineKind kind, int part, bool wraps = false) {
    item_.lines.push_back({std::move(text), kind, part, wraps});
  }
  void addText(std::string_view utf8, LineKind kind, int part, bool wraps = false);
  void notice(int part, std::string_view why) {
    add("[Part " + std::to_string(part) + ": " + std::string(why) + "]", LineKind::Notice, part);
  }
  // An empty line between blocks; attachment lines stay together.
  void separate(LineKind next) {
    if (item_.lines.empty()) return;
    const ShownLine& last = item_.lines.back();
    // An empty last line, such as the one header() ends with, already separates the blocks.
    if (last.text.empty()) return;
    if (last.kind == LineKind::Attachment && next == LineKind::Attachment) return;
    add("", LineKind::Text, 0);
  }

  MimeTree& tree_;
  const ShowOptions& options_;
  Fallback headerFallback_;  // for 8-bit header text that declares no charset
  ShownItem item_;
};

// Each line is copied into the item, so callers may pass a temporary, as they do with the result
// of unitToUtf8. Empty text adds no line.
void ItemWriter::addText(std::string_view utf8, LineKind kind, int part, bool wraps) {
  std::vector<std::string_view> lines;
  splitLines(utf8, lines);
  for (std::string_view line : lines) add(std::string(line), kind, part, wraps);
}

struct HeaderView {
  std::string name, value;
};

// The raw values are taken, so that decoding is done here with the given fallback. A value is
// unfolded before it is decoded, which lets text that ran over several lines be decoded as one.
std::vector<HeaderView> headersOf(GMimeObject* object, const Fallback& fallback) {
  std::vector<HeaderView> out;
  GMimeHeaderList* list = g_mime_object_get_header_list(object);
  int count = list != nullptr ? g_mime_header_list_get_count(list) : 0;
  for (int i = 0; i < count; ++i) {
    GMimeHeader* h = g_mime_header_list_get_header_at(list, i);
    const char* name = g_mime_header_get_name(h);
    const char* raw = g_mime_header_get_raw_value(h);
    out.push_back({unitToUtf8(name != nullptr ? name : "", fallback),
                   decodeHeaderText(unfoldHeader(raw != nullptr ? raw : ""), fallback)});
  }
  return out;
}

// Of repeated fields the first one counts. The pointer leads into `headers` and is good only while
// that vector stands unchanged.
const HeaderView* findHeader(const std::vector<HeaderView>& headers, std::string_view name) {
  for (const HeaderView& h : headers)
    if (equalsIgnoreCase(h.name, name)) return &h;
  return nullptr;
}

std::string headerText(const HeaderView& h) {
  return h.name + ": " + h.value;
}

// The full form lists every field in its order in the mail. The short form has four fixed rows,
// where a missing field leaves a placeholder so that the rows below keep their places, and adds
// Reply-To only when there is one. Both end with an empty line, and header lines carry part number
// 0.
void ItemWriter::header(GMimeObject* object, bool withPostmark) {
  std::vector<HeaderView> headers = headersOf(object, headerFallback_);
  if (options_.fullHeader) {
    if (withPostmark && !tree_.postmark().empty())
      add(unitToUtf8(tree_.postmark(), options_.fallback), LineKind::Header, 0);
    for (const HeaderView& h : headers) add(headerText(h), LineKind::Header, 0);
  } else {
    auto line = [&](std::string_view name, std::string_view missing) {
      const HeaderView* h = findHeader(headers, name);
      add(h != nullptr ? headerText(*h) : std::string(missing), LineKind::Header, 0);
    };
    line("Date", "(no Date:)");
    line("From", "(no From:)");
    if (options_.newsgroups) {
      line("Newsgroups", "(Mail)");
    } else {
      add("(Mail)", LineKind::Header, 0);
    }
    line("Subject", "(no Subject:)");
    if (const HeaderView* h = findHeader(headers, "Reply-To"))
      add(headerText(*h), LineKind::Header, 0);
  }
  add("", LineKind::Text, 0);
}

// The message must have a mime_part, because body() puts it on the stack unchecked. MimeTree drops
// a message without one, so tree.message() meets this whenever it is not null.
void ItemWriter::message(GMimeMessage* message, bool nested) {
  if (nested) separate(LineKind::Header);
  header(GMIME_OBJECT(message), !nested);
  body(message->mime_part);
}

void ItemWriter::rawText(std::string_view bytes) {
  addText(unitToUtf8(bytes, options_.fallback), LineKind::Text, 1);
}

// A multipart ranks above HTML because it may hold a plain text further down. Between text/html
// (1) and multipart/related (2) the multipart is taken, and its own parts are then looked at in
// turn.
int alternativeRank(GMimeObject* object) {
  std::string type = mimeType(object);
  if (type == "text/plain") return 3;
  if (GMIME_IS_MULTIPART(object)) return 2;
  if (type == "text/html") return 1;
  return 0;
}

// A multipart puts its parts on the stack, in reverse so that the first
// comes next. Of a multipart/alternative only the plainest part goes.
void ItemWriter::multipart(GMimeMultipart* multipart, std::vector<GMimeObject*>& stack) {
  int count = g_mime_multipart_get_count(multipart);
  if (count == 0) {
    // No boundary, or none found: the body as it stands.
    separate(LineKind::Notice);
    add("[Multipart without parts (its boundary is missing); shown as it stands]", LineKind::Notice,
        0);
    const char* prologue = g_mime_multipart_get_prologue(multipart);
    if (prologue != nullptr) addText(unitToUtf8(prologue, options_.fallback), LineKind::Text, 0);
    return;
  }
  // mimeType() returns lower case, so a plain comparison is enough.
  if (mimeType(GMIME_OBJECT(multipart)) == "multipart/alternative") {
    GMimeObject* best = g_mime_multipart_get_part(multipart, 0);
    for (int i = 1; i < count; ++i) {
      GMimeObject* part = g_mime_multipart_get_part(multipart, i);
      // The comparison is strict, so the first of equally ranked parts stays. The parts not chosen
      // leave no line at all, not even an attachment line, but they keep their numbers in the
      // tree.
      if (alternativeRank(part) > alternativeRank(best)) best = part;
    }
    stack.push_back(best);
    return;
  }
  for (int i = count - 1; i >= 0; --i) stack.push_back(g_mime_multipart_get_part(multipart, i));
}

bool hasHeaderFields(GMimeMessage* message) {
  GMimeHeaderList* list = g_mime_object_get_header_list(GMIME_OBJECT(message));
  return list != nullptr && g_mime_header_list_get_count(list) > 0;
}

// A forwarded or bounced message whose content has no header (its fields
// were cut off): GMime reads its first lines as a broken header, so its
// text is taken from the item's bytes.
void ItemWriter::headerless(GMimeObject* messagePart, GMimeMessage* inner) {
  // The number is that of the leaf GMime made of the broken message, so these lines and partBytes
  // mean the same part. It is 0 when the inner part is a multipart, as only leaves are numbered.
  int number = tree_.partNumber(inner->mime_part);
  separate(LineKind::Notice);
  notice(number, "message without a header");
  // The bytes run up to the next boundary line and so include the line ends before it, which are
  // trimmed here. When the bytes cannot be found the text is empty and the notice stands alone.
  std::string_view text = tree_.rawMessage(messagePart);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  addText(unitToUtf8(text, options_.fallback), LineKind::Text, number);
}

// Without recursion: parts may nest a thousand levels deep.
void ItemWriter::body(GMimeObject* root) {
  // The next object to show is on top. A container is replaced by its contents, so a nested
  // message is written out whole before the part that follows it.
  std::vector<GMimeObject*> stack{root};
  while (!stack.empty()) {
    GMimeObject* object = stack.back();
    stack.pop_back();
    if (GMIME_IS_MULTIPART(object)) {
      multipart(GMIME_MULTIPART(object), stack);
      continue;
    }
    if (GMIME_IS_MESSAGE_PART(object)) {
      GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
      // This test must come before the one below, which would print a header block made of
      // placeholders or of nothing for a message without fields.
      if (inner != nullptr && inner->mime_part != nullptr && !hasHeaderFields(inner)) {
        headerless(object, inner);
        continue;
      }
      if (inner != nullptr && inner->mime_part != nullptr) {
        separate(LineKind::Header);
        header(GMIME_OBJECT(inner), false);
        stack.push_back(inner->mime_part);
        continue;
      }
    }
    // What arrives here is an ordinary part or a message part whose message could not be read.
    // MimeTree::numberLeaves counts the same objects as leaves, so each has a number.
    leaf(object);
  }
}

std::string fileNameOf(GMimeObject* object, const Fallback& fallback) {
  if (!GMIME_IS_PART(object)) return {};
  const char* name = g_mime_part_get_filename(GMIME_PART(object));
  return name != nullptr ? decodeHeaderText(name, fallback) : std::string();
}

// The three message types are reports made of readable field lines, so they are shown in place
// like text. The type must already be in lower case.
bool isTextual(std::string_view type) {
  return type.starts_with("text/") || type == "message/delivery-status" ||
         type == "message/disposition-notification" || type == "message/feedback-report";
}

void ItemWriter::leaf(GMimeObject* object) {
  int number = tree_.partNumber(object);
  std::string type = mimeType(object);
  GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(object);
  bool attached = disposition != nullptr && g_mime_content_disposition_is_attachment(disposition);
  // A message part that could not be read ends here whatever its type, since textPart needs a
  // GMimePart to take content from.
  if (!GMIME_IS_PART(object)) {
    attachment(object, number);
    return;
  }
  if (!isTextual(type)) {
    attachment(object, number);
    return;
  }
  // A text file sent as an attachment, or with a file name, can be both
  // read and saved.
  if (attached || !fileNameOf(object, options_.fallback).empty()) attachment(object, number);
  textPart(GMIME_PART(object), number, type == "text/html");
}

std::string problemText(const DecodedContent& content, const Fallback& fallback) {
  switch (content.problem) {
    case ContentProblem::UnknownEncoding:
      return "unknown transfer encoding " + decodeHeaderText(content.encodingName, fallback) +
             "; shown as it stands";
    case ContentProblem::NotBase64: return "not valid base64; shown as it stands";
    case ContentProblem::CutShort: return "base64 text cut short; decoded as far as it goes";
    case ContentProblem::None: break;
  }
  return {};
}

// An empty result stands for an undeclared charset as well as for ASCII. textPart then reads the
// bytes with the fallback.
std::string charsetOf(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  const char* charset =
      type != nullptr ? g_mime_content_type_get_parameter(type, "charset") : nullptr;
  std::string name = charset != nullptr ? trimBlanks(charset) : std::string();
  // Mail declared as ASCII often is not; its bytes are taken like undeclared text.
  if (equalsIgnoreCase(name, "us-ascii") || equalsIgnoreCase(name, "ascii")) name.clear();
  return name;
}

bool parameterIs(GMimeObject* object, const char* name, std::string_view value) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  const char* found = type != nullptr ? g_mime_content_type_get_parameter(type, name) : nullptr;
  return found != nullptr && equalsIgnoreCase(trimBlanks(found), value);
}

bool isFlowed(GMimeObject* object) {
  return mimeType(object) == "text/plain" && parameterIs(object, "format", "flowed");
}

// `bytes` is a view that moves from the decoded content to the raw bytes or the unflowed text as
// the cases below require. The owners of all three live until the function returns, which must
// stay so when steps are moved.
void ItemWriter::textPart(GMimePart* part, int number, bool html) {
  std::string_view raw = tree_.rawContent(part);
  DecodedContent content = decodeContent(part, raw);
  std::string_view bytes = content.bytes;
  // The decoder skips what base64 does not use, so its output from such text would be meaningless.
  // For an unknown encoding no switch is needed: decodeContent has copied the raw bytes unchanged.
  if (content.problem == ContentProblem::NotBase64) bytes = raw;
  separate(LineKind::Text);
  if (content.problem != ContentProblem::None)
    notice(number, problemText(content, options_.fallback));
  std::string charset = charsetOf(GMIME_OBJECT(part));
  const GMimeContentEncoding encoding = g_mime_part_get_content_encoding(part);
  const bool flowed = isFlowed(GMIME_OBJECT(part));
  // Lines made by decoding are paragraphs, wrapped at word boundaries;
  // raw lines keep their cut.
  const bool wraps = flowed || ((encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
                                 encoding == GMIME_CONTENT_ENCODING_BASE64) &&
                                content.problem != ContentProblem::NotBase64);
  // Declared outside the block below because `bytes` goes on viewing it afterwards.
  std::string unflowed;
  if (flowed && !html) {
    unflowed = unflow(bytes, parameterIs(GMIME_OBJECT(part), "delsp", "yes"));
    bytes = unflowed;
  }
  // The charset goes to the HTML converter along with the bytes, so this branch ends before the
  // conversion below. If the converter fails, the markup itself is shown, read with the fallback.
  if (html) {
    HtmlText text = htmlPartText(bytes, charset);
    if (!text.ok) notice(number, "the HTML converter failed; shown as it stands");
    addText(text.ok ? text.text : unitToUtf8(bytes, options_.fallback), LineKind::Text, number);
    return;
  }
  if (charset.empty()) {
    addText(unitToUtf8(bytes, options_.fallback), LineKind::Text, number, wraps);
    return;
  }
  // A declared charset is tried before the fallback. If it is unknown or the bytes do not fit it,
  // a notice names it and the text follows, read with the fallback and without wrapping.
  Converted converted = convertToUtf8(bytes, charset);
  if (converted.status == Conversion::Done) {
    addText(converted.text, LineKind::Text, number, wraps);
    return;
  }
  std::string name = decodeHeaderText(charset, options_.fallback);
  notice(number, converted.status == Conversion::UnknownCharset
                     ? "unknown charset " + name + "; shown as it stands"
                     : "text is not valid " + name + "; shown as it stands");
  addText(unitToUtf8(bytes, options_.fallback), LineKind::Text, number);
}

void ItemWriter::attachment(GMimeObject* object, int number) {
  Attachment a;
  a.part = number;
  a.mimeType = decodeHeaderText(mimeType(object), options_.fallback);
  a.fileName = fileNameOf(object, options_.fallback);
  if (GMIME_IS_PART(object)) {
    GMimePart* part = GMIME_PART(object);
    // Counts the decoded bytes without storing them. An object that is no GMimePart has no content
    // to measure and keeps the initial size.
    a.size = decodedSize(part, tree_.rawContent(part));
  }
  separate(LineKind::Attachment);
  // The line is built before `a` is moved into the list.
  add(attachmentLine(a), LineKind::Attachment, number);
  item_.attachments.push_back(std::move(a));
}

// The block ends before the first empty line, and without one the whole item counts as header. The
// lines keep their line ends.
std::string_view headerBlock(std::string_view item) {
  for (std::size_t at = 0; at < item.size();) {
    std::size_t end = item.find('\n', at);
    if (end == std::string_view::npos) return item;
    std::string_view line = item.substr(at, end - at);
    if (line.empty() || line == "\r") return item.substr(0, at);
    at = end + 1;
  }
  return item;
}

}  // namespace

// Scans the text without parsing it, so it is cheap enough to decide whether a parse is worth it.
// A postmark at the top does no harm: its "name" runs to the first colon, as in "From me@host Mon
// Sep 17 00", and matches none of the three.
bool hasMimeHeader(std::string_view item) {
  std::string_view block = headerBlock(item);
  for (std::size_t at = 0; at < block.size();) {
    std::size_t end = block.find('\n', at);
    std::string_view line = block.substr(at, end == std::string_view::npos ? end : end - at);
    std::string_view name = line.substr(0, line.find(':'));
    // Without a colon the name is the whole line, so equal sizes mean that the line is no field.
    if (name.size() < line.size() &&
        (equalsIgnoreCase(name, "MIME-Version") || equalsIgnoreCase(name, "Content-Type") ||
         equalsIgnoreCase(name, "Content-Transfer-Encoding")))
      return true;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return false;
}

namespace {

// The charset its first text part declares, when the item is a MIME message.
std::string firstTextCharset(const MimeTree& tree, std::string_view item) {
  if (tree.message() == nullptr || !hasMimeHeader(item)) return {};
  // The first text part decides even when it declares no charset; later parts are not asked.
  for (GMimeObject* leaf : tree.leaves())
    if (GMIME_IS_PART(leaf) && isTextual(mimeType(leaf))) return charsetOf(leaf);
  return {};
}

}  // namespace

// An item without MIME fields is answered before any parsing. For others the first text part's
// charset decides, as it does in showItem.
Fallback headerFallback(std::string_view item, const Fallback& fallback) {
  if (!hasMimeHeader(item)) return fallback;
  MimeTree tree(item);
  return declaredFallback(firstTextCharset(tree, item), fallback);
}

ShownItem showItem(std::string_view item, const ShowOptions& options) {
  MimeTree tree(item);
  ItemWriter writer(tree, options,
                    declaredFallback(firstTextCharset(tree, item), options.fallback));
  // Without a message there are no parts to walk, so the item is shown whole, its postmark
  // included.
  if (tree.message() == nullptr) {
    writer.rawText(item);
  } else {
    writer.message(tree.message(), false);
  }
  return writer.take();
}

// Undoes format=flowed: a line that ends in a blank goes on in the next line of the same quote
// depth. "> a " followed by "> b" becomes "> a b", or "> ab" with delsp, where the blank only
// marks the break and is dropped.
std::string unflow(std::string_view text, bool delsp) {
  std::vector<std::string_view> lines;
  splitLines(text, lines);
  std::string out;
  out.reserve(text.size());
  int depth = -1;  // the quote depth of the paragraph going on; -1: none
  for (std::string_view line : lines) {
    int quotes = 0;
    while (quotes < static_cast<int>(line.size()) && line[static_cast<std::size_t>(quotes)] == '>')
      ++quotes;
    std::string_view rest = line.substr(static_cast<std::size_t>(quotes));
    if (rest.starts_with(' ')) rest.remove_prefix(1);  // space-stuffed
    if (depth >= 0 && quotes != depth) out += '\n';    // a flowed line ends at another depth
    // Quote marks are written at the start of a paragraph only, so a joined line does not repeat
    // them. With depth at -1 a new paragraph always enters here; at quote depth 0 it adds nothing.
    if (depth != quotes) {
      out.append(static_cast<std::size_t>(quotes), '>');
      if (quotes > 0) out += ' ';
    }
    // The signature separator "-- " ends in a blank but is not flowed, so it keeps the blank and
    // the line after it stays apart.
    const bool flows = rest.ends_with(' ') && rest != "-- ";
    if (flows && delsp) rest.remove_suffix(1);
    out.append(rest);
    if (flows) {
      depth = quotes;
    } else {
      out += '\n';
      depth = -1;
    }
  }
  return out;
}

// Parts count from 1. A number outside the tree gives nullopt, while a leaf that is no GMimePart
// gives an empty string, so a caller can tell the two apart.
std::optional<std::string> partBytes(std::string_view item, int part) {
  MimeTree tree(item);
  if (part < 1 || static_cast<std::size_t>(part) > tree.leaves().size()) return std::nullopt;
  GMimeObject* object = tree.leaves()[static_cast<std::size_t>(part) - 1];
  if (!GMIME_IS_PART(object)) return std::string();
  GMimePart* leaf = GMIME_PART(object);
  return decodeContent(leaf, tree.rawContent(leaf)).bytes;
}

// Below 1024 the count is exact; above, it has one decimal, so 1536 gives "1.5 KB". The limit on
// `unit` keeps the index inside the table, and larger sizes stay in TB.
std::string sizeText(std::int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) value /= 1024, ++unit;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

namespace {

// The text cut in its middle to the columns, "…" where the cut is.
std::string middleCut(std::string_view text, std::size_t columns) {
  if (displayWidth(text, Charset::Utf8) <= columns) return std::string(text);
  if (columns == 0) return {};
  // One column is kept for the "…". Of 12 columns the head may take 5 and the tail gets 6. If a
  // wide character leaves the head at 4, the tail gets 7, because the head is measured after the
  // cut.
  std::string head = cutToWidth(text, (columns - 1) / 2, Charset::Utf8);
  std::size_t rest = columns - 1 - displayWidth(head, Charset::Utf8);
  return head + "…" + lastColumns(text, rest);
}

}  // namespace

std::string attachmentLine(const Attachment& a) {
  const std::string start = "[Attachment " + std::to_string(a.part) + ": ";
  const std::string end = ", " + sizeText(a.size) + "  (Enter: save)]";
  // The line fits a screen row: a long name, then a long type, loses its middle.
  constexpr std::size_t row = 80;
  const std::size_t fixed = displayWidth(start + end, Charset::Utf8);
  std::string type = a.mimeType;
  std::string name = a.fileName;
  const std::size_t typeWidth = displayWidth(type, Charset::Utf8);
  if (!name.empty()) {
    constexpr std::size_t shortestName = 12;
    // The 2 is for the ", " after the name. For part 2 with 1.5 KB of application/pdf, `fixed` is
    // 39 and the type 15, so the name has 24 columns. The comparison keeps the unsigned
    // subtraction from wrapping below zero.
    const std::size_t room = row > fixed + typeWidth + 2 ? row - fixed - typeWidth - 2 : 0;
    name = middleCut(name, std::max(room, shortestName));
  }
  const std::size_t nameWidth = name.empty() ? 0 : displayWidth(name, Charset::Utf8) + 2;
  // The name keeps up to 12 columns even beside a long type, so the type gives way here. It gets
  // what the name, measured after its cut, has left over.
  if (fixed + nameWidth + typeWidth > row)
    type = middleCut(type, row > fixed + nameWidth ? row - fixed - nameWidth : 0);
  std::string line = start;
  if (!name.empty()) line += name + ", ";
  return line + type + end;
}

// Both kinds of slash end a directory, so "a/b\\c.txt" gives "c.txt" on every platform. A name
// that ends in a slash gives an empty result, which callers must expect.
std::string saveName(std::string_view fileName) {
  std::size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  std::string out;
  // Control bytes and DEL are dropped. The bytes of multi-byte UTF-8 characters are all above 127
  // and pass.
  for (char c : fileName)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) out.push_back(c);
  // A name that hides a part of itself ("invoice\u202Efdp.exe") loses what hides.
  if (isValidUtf8(out)) {
    std::string shown;
    std::u32string points = decodeForDisplay(out, Charset::Utf8);
    for (char32_t cp : withoutDisguise(points)) appendUtf8(shown, cp);
    out = shown;
  }
  if (out == "." || out == "..") out.clear();
  return trimBlanks(out);
}

}  // namespace mavrino::mail
