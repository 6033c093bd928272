#include "render.h"

#include <algorithm>
#include <utility>

#include "renderer.h"
#include "wrap.h"

namespace htmstrip {

namespace {

// Past this depth the tree is read as plain text: rendering recurses, and
// the stack must not run out on hostile pages.
constexpr int kMaxDepth = 400;

const GumboVector& childrenOf(const GumboNode* n) {
  return n->type == GUMBO_NODE_DOCUMENT ? n->v.document.children : n->v.element.children;
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k)
    if (lower(s[k]) != prefix[k]) return false;
  return true;
}

// Browsers drop tabs and newlines inside URLs; no control byte may reach
// the terminal.
std::string cleanUrl(std::string_view raw) {
  std::string url;
  const std::string_view s = trimmed(raw);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
      ++i;  // a C1 control, as "&#x9d;" gives
    } else if (c >= 0x20 && c != 0x7F) {
      url += s[i];
    }
  }
  return url;
}

// Built by appending: GCC 12 warns wrongly (-Wrestrict) on "[" + string.
std::string bracketed(std::size_t number) {
  std::string s(1, '[');
  s += std::to_string(number);
  s += ']';
  return s;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool isSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// The address a link names, so that spellings of one address share a
// number: scheme and host in lower case, no default port, "/" for an empty
// path, and no leading "./" on a relative one.
std::string addressKey(std::string_view url) {
  const std::size_t colon = url.find(':');
  const bool hasScheme =
      colon != std::string_view::npos && colon > 0 &&
      std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), isSchemeChar);
  if (!hasScheme) {
    while (url.starts_with("./")) url.remove_prefix(2);
    return std::string(url);
  }
  const std::string scheme = lowered(url.substr(0, colon + 1));
  url.remove_prefix(colon + 1);
  if (!url.starts_with("//")) return scheme + std::string(url);
  url.remove_prefix(2);
  const std::size_t end = std::min(url.find_first_of("/?#"), url.size());
  std::string_view authority = url.substr(0, end), rest = url.substr(end);
  const std::size_t at =
      authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1;
  std::string host = lowered(authority.substr(at));
  if ((scheme == "http:" && host.ends_with(":80")) ||
      (scheme == "https:" && host.ends_with(":443")))
    host.erase(host.rfind(':'));
  std::string key = scheme + "//";
  key += authority.substr(0, at);
  key += host;
  if (!rest.starts_with("/")) key += '/';
  key += rest;
  return key;
}

// Columns of the widest "[n]" in a run of markers.
int widestMarker(std::string_view markers) {
  int widest = 0;
  for (std::size_t i = 0; i < markers.size();) {
    const std::size_t end = std::min(markers.find(']', i), markers.size() - 1) + 1;
    widest = std::max(widest, static_cast<int>(end - i));
    i = end;
  }
  return widest;
}

bool isListedLink(std::string_view url) {
  return !url.empty() && url.front() != '#' && !startsWithNoCase(url, "javascript:") &&
         !startsWithNoCase(url, "data:");
}

// The cleaned target of a link that goes into the References, else nothing.
std::string listedUrl(const GumboNode* a) {
  const GumboAttribute* href = gumbo_get_attribute(&a->v.element.attributes, "href");
  if (href == nullptr) return {};
  std::string url = cleanUrl(href->value);
  return isListedLink(url) ? url : std::string();
}

}  // namespace

int LinkTable::number(const std::string& url) {
  const auto [it, added] =
      numbers_.try_emplace(addressKey(url), static_cast<int>(urls_.size()) + 1);
  if (added) urls_.push_back(url);
  return it->second;
}

Kind kindOf(const GumboNode* e) {
  switch (e->v.element.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_FRAMESET: return Kind::Skip;
    case GUMBO_TAG_P:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIELDSET: return Kind::Paragraph;
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_OPTION: return Kind::Line;
    case GUMBO_TAG_H1: return Kind::Heading1;
    case GUMBO_TAG_H2: return Kind::Heading2;
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6: return Kind::Heading;
    case GUMBO_TAG_UL:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_DIR: return Kind::Bullets;
    case GUMBO_TAG_OL: return Kind::Numbers;
    case GUMBO_TAG_LI: return Kind::Item;
    case GUMBO_TAG_DL: return Kind::Definitions;
    case GUMBO_TAG_DD: return Kind::Description;
    case GUMBO_TAG_BLOCKQUOTE: return Kind::Quote;
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_TEXTAREA: return Kind::Pre;
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_KBD:
    case GUMBO_TAG_SAMP:
    case GUMBO_TAG_TT: return Kind::Code;
    case GUMBO_TAG_HR: return Kind::Rule;
    case GUMBO_TAG_BR: return Kind::Break;
    case GUMBO_TAG_A: return Kind::Link;
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_IMAGE: return Kind::Image;
    case GUMBO_TAG_TABLE: return Kind::Table;
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH: return Kind::Cell;
    default: return Kind::Inline;
  }
}

Renderer::Renderer(LinkTable& links, int width, int depth, int tableDepth)
    : links_(links), out_(width), depth_(depth), tableDepth_(tableDepth) {}

void Renderer::node(const GumboNode* n) {
  switch (n->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA: return text(n->v.text.text);
    case GUMBO_NODE_DOCUMENT: return children(n);
    case GUMBO_NODE_ELEMENT:
      if (depth_ >= kMaxDepth) return flatText(n);
      ++depth_;
      element(n, kindOf(n));
      --depth_;
      return;
    default:  // comments and templates
      return;
  }
}

void Renderer::children(const GumboNode* n) {
  const GumboVector& kids = childrenOf(n);
  for (unsigned i = 0; i < kids.length; ++i) node(static_cast<const GumboNode*>(kids.data[i]));
}

void Renderer::element(const GumboNode* n, Kind kind) {
  switch (kind) {
    case Kind::Skip: return;
    case Kind::Inline: return children(n);
    case Kind::Line: return block(n, false);
    case Kind::Paragraph: return block(n, true);
    case Kind::Heading1: return heading(n, '=');
    case Kind::Heading2: return heading(n, '-');
    case Kind::Heading: return heading(n, 0);
    case Kind::Bullets: return list(n, false);
    case Kind::Numbers: return list(n, true);
    case Kind::Item: return item(n);
    case Kind::Definitions: return definitions(n);
    case Kind::Description: return indented(n, "    ", false);
    case Kind::Quote: return indented(n, "> ", true);
    case Kind::Pre: return preformatted(n);
    case Kind::Code: return code(n);
    case Kind::Rule: return rule();
    case Kind::Break: return lineBreak();
    case Kind::Link: return link(n);
    case Kind::Image: return image(n);
    case Kind::Table: return table(n);
    case Kind::Cell:  // only met in tables nested too deep to lay out
      children(n);
      return text(" ");
  }
}

// Keeps every word of an overly deep subtree without recursing.
void Renderer::flatText(const GumboNode* root) {
  std::vector<std::pair<const GumboNode*, unsigned>> stack{{root, 0}};
  while (!stack.empty()) {
    const GumboNode* n = stack.back().first;
    const unsigned i = stack.back().second++;
    if (i >= n->v.element.children.length) {
      stack.pop_back();
      continue;
    }
    const auto* kid = static_cast<const GumboNode*>(n->v.element.children.data[i]);
    if (kid->type == GUMBO_NODE_ELEMENT && kindOf(kid) != Kind::Skip) {
      if (kindOf(kid) != Kind::Inline) text(" ");
      stack.emplace_back(kid, 0);
    } else if (kid->type == GUMBO_NODE_TEXT || kid->type == GUMBO_NODE_WHITESPACE ||
               kid->type == GUMBO_NODE_CDATA) {
      text(kid->v.text.text);
    }
  }
}

// Bytes that need a look: whitespace, controls, and 0xC2, which leads the
// C1 controls, the no-break space and the soft hyphen.
static bool isPlain(unsigned char c) {
  return c > 0x20 && c != 0x7F && c != 0xC2;
}

void Renderer::text(std::string_view s) {
  if (pre_ > 0) return preText(s);
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::size_t run = i;
    while (run < s.size() && isPlain(static_cast<unsigned char>(s[run]))) ++run;
    if (run > i) {
      inline_.append(s, i, run - i);
      written_ += run - i;
      i = run - 1;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (isSpace(s[i])) {
      if (!inline_.empty() && inline_.back() != ' ' && inline_.back() != '\n') inline_ += ' ';
    } else if (c == 0xC2 && i + 1 < s.size() &&
               (static_cast<unsigned char>(s[i + 1]) < 0xA0 || s[i + 1] == '\xAD')) {
      ++i;  // C1 controls could drive the terminal; a soft hyphen is invisible
    } else if (c == 0xC2 && i + 1 < s.size() && s[i + 1] == '\xA0') {
      inline_.append(s, i++, 2);  // a no-break space, which is not text of a link's own
    } else if (c >= 0x20 && c != 0x7F) {
      inline_ += s[i];
      ++written_;
    }
  }
}

void Renderer::preText(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0xC2 && i + 1 < s.size() &&
        (static_cast<unsigned char>(s[i + 1]) < 0xA0 || s[i + 1] == '\xAD')) {
      ++i;
    } else if ((c >= 0x20 && c != 0x7F) || c == '\n' || c == '\t') {
      inline_ += s[i];
      written_ += c > 0x20 ? 1 : 0;
    }
  }
}

void Renderer::lineBreak() {
  if (pre_ == 0)
    while (!inline_.empty() && inline_.back() == ' ') inline_.pop_back();
  inline_ += '\n';
}

// A link without text of its own (an icon) is named by its title, or left
// unmarked. Inside code the marker waits for the code's end, and inside
// preformatted text it is left out; the target is listed all the same.
void Renderer::link(const GumboNode* n) {
  const std::size_t before = written_;
  children(n);
  if (std::exchange(headingLink_, nullptr) == n) return;  // its heading took the marker
  const std::string url = listedUrl(n);
  if (url.empty()) return;
  if (written_ == before && pre_ == 0) linkLabel(n);
  if (written_ == before) return;
  const std::string marker = bracketed(static_cast<std::size_t>(links_.number(url)));
  if (pre_ > 0) return;
  if (code_ == 0) return appendMarker(marker);
  if (!codeMarkers_.ends_with(marker)) codeMarkers_ += marker;
}

// An underlined heading that ends a link takes the link's marker before
// its underline; returns the marker, or nothing for any other heading.
std::string Renderer::headingMarker(const GumboNode* heading) {
  const GumboNode* a = heading->parent;
  if (pre_ > 0 || code_ > 0 || a == nullptr || a->type != GUMBO_NODE_ELEMENT ||
      a->v.element.tag != GUMBO_TAG_A)
    return {};
  const GumboVector& kids = a->v.element.children;
  for (unsigned i = kids.length; i-- > 0;) {
    const auto* kid = static_cast<const GumboNode*>(kids.data[i]);
    if (kid == heading) break;
    if (kid->type != GUMBO_NODE_WHITESPACE && kid->type != GUMBO_NODE_COMMENT) return {};
  }
  const std::string url = listedUrl(a);
  if (url.empty()) return {};
  headingLink_ = a;
  return bracketed(static_cast<std::size_t>(links_.number(url)));
}

void Renderer::linkLabel(const GumboNode* n) {
  for (const char* name : {"title", "aria-label"}) {
    const GumboAttribute* a = gumbo_get_attribute(&n->v.element.attributes, name);
    if (a != nullptr && !trimmed(a->value).empty()) return text(trimmed(a->value));
  }
}

void Renderer::code(const GumboNode* n) {
  ++code_;
  children(n);
  if (--code_ > 0 || codeMarkers_.empty()) return;
  std::string markers;
  markers.swap(codeMarkers_);
  if (pre_ == 0) appendMarker(markers);
}

// The marker sticks to the link's last word so that wrapping keeps them
// together. A link whose text went out in blocks of its own gets it on the
// last line of wrapped text, or where that line was followed by other
// output (an underline, code), on a line of its own rather than before
// text that is not the link's.
void Renderer::appendMarker(const std::string& marker) {
  std::size_t end = inline_.size();
  while (end > 0 && (inline_[end - 1] == ' ' || inline_[end - 1] == '\n')) --end;
  if (end > 0) {
    inline_.insert(end, marker);
    return;
  }
  // A narrower column may not take it on that line but must hold it on one of its own.
  if (tableDepth_ > 0) noteMinWidth(widestMarker(marker));
  if (proseEnd_ > 0 && out_.size() == proseEnd_ && out_.appendToLast(marker)) return;
  // Markers gathered after code can be many; they wrap between each other.
  for (const std::string& line : wrapText(marker, out_.textWidth())) out_.line(line);
}

void Renderer::image(const GumboNode* n) {
  const GumboAttribute* alt = gumbo_get_attribute(&n->v.element.attributes, "alt");
  const std::string_view label = alt == nullptr ? std::string_view() : trimmed(alt->value);
  if (label.empty()) return;
  text("[");
  text(label);
  text("]");
}

void Renderer::references() {
  flush();
  if (links_.urls().empty()) return;
  out_.blank();
  out_.line("References");
  out_.blank();
  for (std::size_t i = 0; i < links_.urls().size(); ++i)
    out_.line(bracketed(i + 1) + ' ' + links_.urls()[i]);
}

std::vector<std::string> Renderer::finish() {
  flush();
  return out_.take();
}

std::string htmlToText(std::string_view utf8Html, const RenderOptions& options) {
  LinkTable links;
  Renderer renderer(links, options.width);
  parsePage(utf8Html, options.parse, [&](const GumboNode* document) { renderer.node(document); });
  renderer.references();
  std::string out;
  out.reserve(utf8Html.size() / 2);
  for (const std::string& line : renderer.finish()) {
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace htmstrip
