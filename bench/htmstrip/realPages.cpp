// Generates pages with the structure of real ones: a documentation site's
// sidebar, menu icons and reference table; an API reference with
// highlighted code, signatures full of links and collapsible sections; an
// encyclopedia article with a table of contents, nested lists, citations
// and a wide table. Text is pseudo-random from a fixed seed.
#include "realPages.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

namespace htmstrip::bench {

namespace {

// An xorshift generator: each draw depends on all the draws before it, so adding, removing or
// moving one draw in a page changes everything random that follows it on that page.
class Random {
 public:
  // The seed must not be zero: shifting and xoring zero gives zero again, so the sequence would
  // never leave it.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Returns 0 to n - 1, so below(3) gives 0, 1 or 2. n must be at least 1, since zero would divide
  // by zero.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // True for draws of 0 to percent - 1, so chance(30) holds for 30 of the 100 values. One draw is
  // used up whatever the percentage.
  bool chance(int percent) { return below(100) < percent; }
  // The array is taken by reference so that its length is deduced; a list can grow without a count
  // to update, though the picks then change.
  template <std::size_t N>
  const char* pick(const char* const (&list)[N]) {
    return list[below(static_cast<int>(N))];
  }

 private:
  std::uint64_t state_;
};

// Mostly ASCII, with a few words of multi-byte UTF-8 characters, so that byte length and shown
// width differ in the text. None holds a character that needs escaping, which lets names made from
// these words go into raw markup and attributes.
constexpr const char* kWords[] = {
    "the",        "of",        "and",      "a",        "to",       "in",         "is",
    "for",        "with",      "that",     "on",       "as",       "by",         "this",
    "be",         "are",       "from",     "or",       "when",     "which",      "value",
    "element",    "buffer",    "capacity", "memory",   "returns",  "allocates",  "slice",
    "iterator",   "length",    "index",    "panics",   "order",    "vector",     "function",
    "target",     "platform",  "support",  "compiler", "library",  "toolchain",  "runtime",
    "kernel",     "operating", "system",   "section",  "railway",  "station",    "century",
    "company",    "passenger", "freight",  "district", "engineer", "connection", "timetable",
    "électrique", "naïve",     "€",        "第二",     "ratio",    "contiguous", "guarantees",
};

// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again. Going byte by byte does not harm UTF-8, whose multi-byte characters hold no byte below
// 0x80. The reserved size is a lower bound that entities can exceed.
std::string escaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Takes one draw per word. With n = 0 it draws nothing and returns an empty string, which the
// notes column of the wide table relies on for its empty cells.
std::string words(Random& r, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i > 0) s += ' ';
    s += r.pick(kWords);
  }
  return s;
}

// Changes only an ASCII first letter: "railway" becomes "Railway", while "électrique" starts with
// a byte outside a to z and stays as it is, as does an empty string.
std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Markup and the text it shows, built side by side.
struct Marked {
  // Each method below must extend both strings by the same visible content, html escaped and text
  // plain; otherwise the expected text no longer matches the page.
  std::string html, text;
  // Takes unescaped text: "<T>" goes to html with its brackets as entities and to text as the
  // three characters. Text escaped beforehand would be escaped twice.
  Marked& t(std::string_view s) {
    html += escaped(s);
    text += s;
    return *this;
  }
  // Only the link's words are escaped and added to text. The address and class go into the
  // attributes unchanged, so they must hold no double quote.
  Marked& a(std::string_view href, std::string_view s, std::string_view cls = "") {
    html += "<a href=\"";
    html += href;
    html += '"';
    if (!cls.empty()) html += " class=\"" + std::string(cls) + '"';
    html += '>' + escaped(s) + "</a>";
    text += s;
    return *this;
  }
  Marked& span(std::string_view cls, std::string_view s) {
    html += "<span class=\"" + std::string(cls) + "\">" + escaped(s) + "</span>";
    text += s;
    return *this;
  }
};

// Collects a page's markup and, beside it, the text a check should find. raw and text only extend
// the markup, code and pre also record what they write, and row and table only record. A caller
// that writes table markup through raw must therefore keep the row records in step itself.
class Builder {
 public:
  explicit Builder(std::string name) { page_.name = std::move(name); }
  // Appends the markup as given. Text that may hold special characters has to go through text
  // instead.
  Builder& raw(std::string_view s) {
    page_.html += s;
    return *this;
  }
  Builder& text(std::string_view s) { return raw(escaped(s)); }
  // Records the span's text without the links and highlighting inside it, as one string, in page
  // order.
  Builder& code(const Marked& m) {
    page_.codeSpans.push_back(m.text);
    return raw("<code>" + m.html + "</code>");
  }
  // Puts line breaks between the lines but none after the last. The markup keeps every line as
  // given, while the record drops trailing spaces and then leaves out lines with nothing left, so
  // blank lines are shown but not expected. Leading spaces stay in the record.
  Builder& pre(const std::vector<Marked>& lines, std::string_view cls) {
    raw("<pre class=\"" + std::string(cls) + "\"><code>");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) raw("\n");
      raw(lines[i].html);
      std::string line = lines[i].text;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (!line.empty()) page_.codeLines.push_back(line);
    }
    return raw("</code></pre>\n");
  }
  // Adds to the table begun last, so table() must have been called before: back() needs a
  // non-empty list.
  void row(std::string first) { page_.tableRows.back().push_back(std::move(first)); }
  // Call once per table, before its first row; it opens the empty list that row() fills.
  void table() { page_.tableRows.emplace_back(); }
  // Moves the page out, so this has to be the last call on the builder.
  RealPage take() { return std::move(page_); }

 private:
  RealPage page_;
};

void head(Builder& b, std::string_view title) {
  b.raw(
       "<!DOCTYPE html>\n<html lang=\"en\" class=\"light\">\n<head>\n<meta "
       "charset=\"utf-8\">\n<title>")
      .text(title)
      .raw("</title>\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  for (const char* css : {"variables", "general", "chrome", "print", "highlight", "fonts"})
    b.raw("<link rel=\"stylesheet\" href=\"css/").raw(css).raw(".css\">\n");
  // The style and script contents are not page text, yet they hold characters that look like
  // markup: the selectors here have ">" and the script below has "&&", "<" and whole div tags
  // within strings. A converter has to skip to the closing tag instead of parsing them.
  b.raw("<style>\n");
  for (int i = 0; i < 60; ++i)
    b.raw(".c" + std::to_string(i) + " > a:hover, .c" + std::to_string(i) +
          " code { color: var(--links); margin: 0 " + std::to_string(i % 7) + "px; }\n");
  b.raw(
      "</style>\n<script>\nvar path_to_root = \"\";\nvar default_theme = "
      "window.matchMedia(\"(prefers-color-scheme: dark)\").matches ? \"navy\" : \"light\";\n");
  for (int i = 0; i < 40; ++i)
    b.raw("if (document.body && x < " + std::to_string(i) +
          ") { document.body.classList.add('js'); var s = '<div>' + x + '</div>'; }\n");
  b.raw("</script>\n</head>\n");
}

// The menu bar of icon buttons and links that documentation sites carry.
void menuBar(Builder& b) {
  // The icon buttons and links hold only an empty i element, so their labels exist just in title
  // and aria-label attributes, and the edit link has neither. The heading "The Guide" is the only
  // text between the tags.
  b.raw(
      "<div id=\"menu-bar\" class=\"menu-bar sticky\"><div class=\"left-buttons\">"
      "<button id=\"sidebar-toggle\" class=\"icon-button\" type=\"button\" title=\"Toggle Table of "
      "Contents\" "
      "aria-label=\"Toggle Table of Contents\"><i class=\"fa fa-bars\"></i></button>"
      "<button id=\"search-toggle\" class=\"icon-button\" type=\"button\" title=\"Search. "
      "(Shortkey: s)\">"
      "<i class=\"fa fa-search\"></i></button></div>"
      "<h1 class=\"menu-title\">The Guide</h1><div class=\"right-buttons\">"
      "<a href=\"print.html\" title=\"Print this book\" aria-label=\"Print this book\">"
      "<i id=\"print-button\" class=\"fa fa-print\"></i></a>"
      "<a href=\"https://git.example.org/guide\" title=\"Git repository\" aria-label=\"Git "
      "repository\">"
      "<i id=\"git-repository-button\" class=\"fa fa-github\"></i></a>"
      "<a href=\"https://git.example.org/guide/edit/main/src/index.md\"><i class=\"fa "
      "fa-edit\"></i></a>"
      "</div></div>\n");
}

// Writes one entry per chapter, numbered from 1. The 120 chapters of the reference page bring 24
// nested lists of three parts, 192 links in all, before the content starts.
void sidebar(Builder& b, Random& r, int chapters) {
  b.raw(
      "<nav id=\"sidebar\" class=\"sidebar\" aria-label=\"Table of contents\"><div "
      "class=\"sidebar-scrollbox\">"
      "<ol class=\"chapter\">\n");
  for (int c = 1; c <= chapters; ++c) {
    const std::string n = std::to_string(c);
    b.raw("<li class=\"chapter-item expanded\"><a href=\"chapter-" + n +
          ".html\"><strong aria-hidden=\"true\">" + n + ".</strong> ")
        .text(capitalised(words(r, 1 + r.below(4))))
        .raw("</a></li>");
    // The parts of every fifth chapter form a list inside a list item of their own, beside the
    // chapter's item and not within it.
    if (c % 5 == 0) {
      b.raw("<li><ol class=\"section\">");
      for (int s = 1; s <= 3; ++s)
        b.raw("<li class=\"chapter-item\"><a href=\"chapter-" + n + "/part-" + std::to_string(s) +
              ".html\">")
            .text(capitalised(words(r, 2)))
            .raw("</a></li>");
      b.raw("</ol></li>");
    }
    b.raw("\n");
  }
  b.raw("</ol></div></nav>\n");
}

// linkEvery is the n of a one-in-n draw and must be at least 1. With 3, a third of the sentences
// get a link; of the others 30 percent get a code span, which is a fifth of all sentences.
void prose(Builder& b, Random& r, int sentences, int linkEvery) {
  b.raw("<p>");
  for (int s = 0; s < sentences; ++s) {
    b.text(capitalised(words(r, 3 + r.below(6)))).raw(" ");
    if (r.below(linkEvery) == 0)
      b.raw("<a href=\"https://docs.example.org/" + std::to_string(r.below(300)) + ".html\">")
          .text(words(r, 1 + r.below(3)))
          .raw("</a> ");
    else if (r.chance(30))
      b.code(Marked().t(r.pick(kWords)).t("::").t(r.pick(kWords)).t("()")).raw(" ");
    // Each sentence ends with plain words and a full stop, so a link or code span stands in the
    // middle of running text with a space on both sides.
    b.text(words(r, 2 + r.below(8))).raw(". ");
  }
  b.raw("</p>\n");
}

// ---------------------------------------------------------------- reference

std::string targetName(Random& r, std::set<std::string>& seen) {
  static constexpr const char* arch[] = {"x86_64",        "aarch64",     "riscv64gc",   "armv7",
                                         "thumbv8m.main", "powerpc64le", "loongarch64", "mips64el",
                                         "s390x",         "wasm32",      "sparc64",     "i686"};
  static constexpr const char* vendor[] = {"unknown", "pc",  "apple",    "nintendo",
                                           "wrs",     "kmc", "fortanix", "uwp"};
  static constexpr const char* os[] = {"linux",  "none",    "windows", "freebsd",
                                       "netbsd", "illumos", "hermit",  "fuchsia",
                                       "redox",  "uefi",    "vxworks", "solid_asp3"};
  static constexpr const char* env[] = {"gnu",    "musl",      "msvc",   "eabihf",
                                        "gnux32", "ohos",      "mlibc",  "freestanding",
                                        "sgx",    "softfloat", "gnuspe", "elf"};
  // Tries again until a name is new and at most 40 characters long. The loop ends because the 12 *
  // 8 * 12 = 1152 names without a suffix all fit, the longest having 33 characters, and the page
  // needs only 200.
  for (;;) {
    std::string name = std::string(r.pick(arch)) + '-' + r.pick(vendor) + '-' + r.pick(os);
    if (r.chance(80)) name += std::string("-") + r.pick(env);
    // This suffix is drawn independently of the one before, so a name can have both, either or
    // neither, such as "x86_64-pc-linux_gnu" with the second alone.
    if (r.chance(25)) name += std::string("_") + r.pick(env);
    // The length is tested first, so a rejected long name does not enter the set.
    // "thumbv8m.main-nintendo-solid_asp3-freestanding" has 46 characters and is drawn again.
    if (name.size() <= 40 && seen.insert(name).second) return name;
  }
}

// Puts the 200-row table behind a long sidebar, a menu bar and some prose. The generator and the
// builder are local, so nothing drawn here affects the other pages.
RealPage referencePage() {
  Random r(7);
  Builder b("reference");
  head(b, "Platform Support - The Guide");
  b.raw("<body class=\"sidebar-visible no-js\">\n<div id=\"body-container\">\n");
  sidebar(b, r, 120);
  b.raw("<div id=\"page-wrapper\" class=\"page-wrapper\"><div class=\"page\">\n");
  menuBar(b);
  b.raw(
      "<div id=\"content\" class=\"content\"><main>\n<h1 id=\"platform-support\">"
      "<a class=\"header\" href=\"#platform-support\">Platform Support</a></h1>\n");
  for (int i = 0; i < 5; ++i) prose(b, r, 4, 3);
  b.raw("<h2 id=\"tier-2\"><a class=\"header\" href=\"#tier-2\">Tier 2 with Host Tools</a></h2>\n");
  prose(b, r, 3, 2);
  b.raw(
      "<div "
      "class=\"table-wrapper\"><table><thead><tr><th>target</th><th>std</th><th>host</"
      "th><th>notes</th>"
      "</tr></thead><tbody>\n");
  // Opens the record for the one table of this page; the loop below adds a name to it for each row
  // it writes.
  b.table();
  std::set<std::string> seen;
  for (int row = 0; row < 200; ++row) {
    const std::string name = targetName(r, seen);
    // The record holds the start of the cell, not all of it: a footnote number may follow the
    // name. Row 7, if it has a footnote, shows the name and then 7 % 5 = 2.
    b.row(name);
    b.raw("<tr><td><a href=\"platform-support/" + name + ".md\">");
    b.code(Marked().t(name)).raw("</a>");
    if (r.chance(10))
      b.raw(" <sup><a href=\"#footnote-" + std::to_string(row % 5) + "\">" +
            std::to_string(row % 5) + "</a></sup>");
    // The second cell always has a mark, while the third is left empty in about 60 percent of the
    // rows, so a converter has to keep the columns apart without text to go by.
    b.raw("</td><td>").raw(r.chance(70) ? "✓" : "*").raw("</td><td>").raw(r.chance(40) ? "✓" : "");
    b.raw("</td><td>").text(capitalised(words(r, 2 + r.below(14))));
    if (r.chance(30))
      b.raw(" (<a href=\"https://docs.example.org/targets/" + std::to_string(row) + "\">")
          .text(words(r, 1 + r.below(3)))
          .raw("</a>)");
    if (r.chance(15)) b.raw(", ").code(Marked().t("-C target-feature=+").t(r.pick(kWords)));
    b.raw("</td></tr>\n");
  }
  b.raw("</tbody></table></div>\n");
  // Writes footnotes 0 to 4, the values row % 5 can take, so each footnote link in the table has
  // its target.
  for (int i = 0; i < 5; ++i) {
    b.raw("<p id=\"footnote-" + std::to_string(i) + "\"><sup>" + std::to_string(i) + "</sup> ");
    b.text(capitalised(words(r, 12))).raw(".</p>\n");
  }
  b.raw(
      "</main><nav class=\"nav-wrapper\" aria-label=\"Page navigation\">"
      "<a rel=\"prev\" href=\"chapter-3.html\" class=\"mobile-nav-chapters previous\" "
      "title=\"Previous chapter\" "
      "aria-label=\"Previous chapter\"><i class=\"fa fa-angle-left\"></i></a>"
      "<a rel=\"next\" href=\"chapter-5.html\" class=\"mobile-nav-chapters next\"><i class=\"fa "
      "fa-angle-right\"></i>"
      "</a></nav></div></div></div></div>\n</body>\n</html>\n");
  return b.take();
}

// ---------------------------------------------------------------------- API

constexpr const char* kTypes[] = {"Vec",      "Option",    "Result", "Box",         "String",
                                  "Iterator", "Allocator", "Global", "RangeBounds", "Drain",
                                  "Splice",   "Ordering",  "Cow",    "Formatter"};

std::string typePage(std::string_view type) {
  return "../core/struct." + std::string(type) + ".html";
}

// One line of a generic signature: "pub fn name(&mut self, x: Type<T>) -> Type<T, A = Global>".
Marked signature(Random& r, const std::string& name) {
  Marked m;
  m.t("pub ")
      .t(r.chance(30) ? "const fn " : "fn ")
      .a("#method." + name, name, "fn")
      .t("(&")
      .t(r.chance(50) ? "mut " : "")
      .t("self");
  // The number of further parameters, 0 to 2, is drawn once as the loop starts. Counting down
  // keeps the limit from being drawn again on each pass.
  for (int k = r.below(3); k > 0; --k) {
    // The type is held in a variable because it is used twice, for the address and for the words
    // of the link; two picks could differ.
    const char* type = r.pick(kTypes);
    m.t(", ").t(r.pick(kWords)).t(": ").a(typePage(type), type).t("<T>");
  }
  m.t(")");
  if (r.chance(70)) {
    const char* type = r.pick(kTypes);
    m.t(" -> ")
        .a(typePage(type), type)
        .t("<T, A = ")
        .a("../alloc/struct.Global.html", "Global")
        .t(">");
  }
  return m;
}

// lines counts the passes of the loop, not the lines returned. One line always comes first, and a
// pass adds one line or two blank ones, so 8 passes give 9 to 17 lines.
std::vector<Marked> example(Random& r, int lines) {
  std::vector<Marked> out;
  out.push_back(Marked()
                    .span("kw", "let ")
                    .span("kw-2", "mut ")
                    .t("v = ")
                    .span("macro", "vec!")
                    .t("[")
                    .span("number", "1")
                    .t(", ")
                    .span("number", "2")
                    .t("];"));
  for (int i = 0; i < lines; ++i) {
    // A blank line uses up a pass. It appears in the markup, but Builder::pre keeps it out of the
    // expected lines.
    if (r.chance(15)) {
      out.emplace_back();  // blank lines between steps, sometimes two
      if (r.chance(30)) out.emplace_back();
      continue;
    }
    Marked m;
    // The indent is part of the text as well as the markup, so a check expects it to survive the
    // conversion.
    if (r.chance(20)) m.t("    ");
    switch (r.below(4)) {
      case 0:
        m.t("v.").t(r.pick(kWords)).t("(").span("number", std::to_string(r.below(100))).t(");");
        break;
      case 1:
        m.span("macro", "assert_eq!")
            .t("(v.len(), ")
            .span("number", std::to_string(r.below(9)))
            .t(");");
        break;
      case 2:
        // Draws 4 to 19 words, all in one span on a single line.
        m.span("comment", "// " + words(r, 4 + r.below(16)));  // may run past the line width
        break;
      // The string in this line holds quotes, angle brackets and an ampersand. They are entities
      // in the markup and plain characters in the expected line, so a converter must decode them
      // inside highlighted code too.
      default:
        m.span("kw", "for ")
            .t("x ")
            .span("kw", "in ")
            .t("v.iter() { println!(")
            .span("string", "\"{x} <&> {}\"")
            .t(", x * 2); }");
    }
    out.push_back(std::move(m));
  }
  return out;
}

// The method names are made first, because three places share them: the links of the sidebar, the
// method sections those links lead to, and the signatures under the trait implementations.
RealPage apiPage() {
  Random r(11);
  Builder b("api");
  head(b, "Vec in alloc::vec - API reference");
  b.raw(
      "<body class=\"rustdoc struct\">\n<nav class=\"sidebar\"><div class=\"sidebar-crate\"><h2><a "
      "href=\"../index.html\">"
      "alloc</a></h2></div><section><h3><a href=\"#implementations\">Methods</a></h3><ul "
      "class=\"block method\">\n");
  std::vector<std::string> methods;
  std::set<std::string> seen;
  // Repeats until there are 320 different names. The 59 ASCII words form 59 * 59 = 3481 pairs, so
  // enough exist; a longer list must stay well below that number or the loop slows down and
  // finally never ends.
  while (methods.size() < 320) {
    std::string name = std::string(r.pick(kWords)) + '_' + r.pick(kWords);
    // Names go unescaped into ids and addresses, so those with other than ASCII letters are
    // dropped. The cast matters where char is signed: bytes from 0x80 up would be negative there
    // and pass the comparison.
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && seen.insert(name).second) methods.push_back(name);
  }
  // These addresses must stay the same as the ids of the method sections below. The set above
  // keeps the names, and so the ids, unique.
  for (const auto& m : methods) b.raw("<li><a href=\"#method." + m + "\">" + m + "</a></li>");
  b.raw(
      "</ul><h3><a href=\"#trait-implementations\">Trait Implementations</a></h3><ul "
      "class=\"block\">");
  for (const char* t : kTypes)
    b.raw("<li><a href=\"#impl-" + std::string(t) + "\">" + t + "&lt;T&gt;</a></li>");
  b.raw(
      "</ul></section></nav>\n<main><div class=\"width-limiter\"><section id=\"main-content\" "
      "class=\"content\">\n"
      "<div class=\"main-heading\"><h1>Struct <a class=\"mod\" "
      "href=\"../index.html\">alloc</a>::<wbr>"
      "<a class=\"mod\" href=\"index.html\">vec</a>::<wbr><a class=\"struct\" href=\"#\">Vec</a>"
      "<button id=\"copy-path\" title=\"Copy item path to clipboard\"><img "
      "src=\"../static/clipboard.svg\" "
      "width=\"19\" alt=\"\"></button></h1><span class=\"out-of-band\"><a class=\"src\" "
      "href=\"../../src/alloc/vec/mod.rs.html#397-400\">source</a></span></div>\n");
  // Four lines, with links and a highlighted comment among plain text. The first is expected as
  // "pub struct Vec<T, A = Global>", without a trace of its two links.
  b.pre({Marked()
             .t("pub struct ")
             .a("struct.Vec.html", "Vec")
             .t("<T, A = ")
             .a("../alloc/struct.Global.html", "Global")
             .t(">"),
         Marked().t("where"),
         Marked().t("    A: ").a("../alloc/trait.Allocator.html", "Allocator").t(","),
         Marked().t("{ ").span("comment", "/* private fields */").t(" }")},
        "rust item-decl");
  b.raw(
      "<details class=\"toggle top-doc\" open><summary class=\"hideme\"><span>Expand "
      "description</span></summary>"
      "<div class=\"docblock\">\n");
  for (int i = 0; i < 6; ++i) {
    prose(b, r, 3, 3);
    // The links lie inside the code element, so the whole is recorded as one span, "Vec<T, A =
    // Global>", and must not be split where a link starts or ends.
    b.raw("<p>See ").code(Marked()
                              .a("struct.Vec.html", "Vec")
                              .t("<T, A = ")
                              .a("../alloc/struct.Global.html", "Global")
                              .t(">"));
    b.raw(" and <a href=\"" + typePage("Box") + "\"><code>Box</code></a>; ");
    b.code(Marked()
               .a("struct.Vec.html", "Vec")
               .t("::")
               .a("#method.with_capacity", "with_capacity")
               .t("(10)"));
    b.raw(" allocates once.</p>\n<h2 id=\"examples-" + std::to_string(i) +
          "\"><a class=\"doc-anchor\" href=\"#examples-" + std::to_string(i) +
          "\">§</a>Examples</h2>\n<div class=\"example-wrap\">");
    // Blocks of 8 to 27 passes here, against 3 to 10 for the methods further down.
    b.pre(example(r, 8 + r.below(20)), "rust rust-example-rendered");
    b.raw("</div>\n");
  }
  b.raw(
      "</div></details>\n<h2 id=\"implementations\" class=\"section-header\">Implementations<a "
      "href=\"#implementations\" "
      "class=\"anchor\">§</a></h2>\n<div id=\"implementations-list\">\n");
  // Gives each method a section with a signature, one to three sentences and, by chance, a note on
  // panics and an example. This loop makes up most of the page.
  for (const auto& name : methods) {
    b.raw("<details class=\"toggle method-toggle\" open><summary><section id=\"method." + name +
          "\" class=\"method\"><a class=\"src rightside\" href=\"../../src/alloc/vec/mod.rs.html#" +
          std::to_string(r.below(4000)) + "\">source</a><h4 class=\"code-header\">");
    b.code(signature(r, name));
    b.raw("</h4></section></summary><div class=\"docblock\">");
    prose(b, r, 1 + r.below(3), 4);
    if (r.chance(40)) {
      b.raw("<h5 id=\"panics-" + name + "\"><a class=\"doc-anchor\" href=\"#panics-" + name +
            "\">§</a>Panics</h5><p>Panics if ");
      b.code(Marked().t("self.len() > ").a(typePage("isize"), "isize").t("::MAX"))
          .raw(" or the allocation fails.</p>");
    }
    if (r.chance(50)) {
      b.raw("<div class=\"example-wrap\">");
      b.pre(example(r, 3 + r.below(8)), "rust rust-example-rendered");
      b.raw("</div>");
    }
    b.raw("</div></details>\n");
  }
  b.raw(
      "</div>\n<h2 id=\"trait-implementations\" class=\"section-header\">Trait "
      "Implementations</h2>\n");
  // Goes through the same type list as the sidebar, so each "#impl-" link there finds its id here.
  for (const char* t : kTypes) {
    b.raw("<details class=\"toggle implementors-toggle\" open><summary><section id=\"impl-" +
          std::string(t) + "\" class=\"impl\"><h3 class=\"code-header\">");
    b.code(Marked()
               .t("impl<T, A: ")
               .a("../alloc/trait.Allocator.html", "Allocator")
               .t("> ")
               .a(typePage(t), t)
               .t(" for ")
               .a("struct.Vec.html", "Vec")
               .t("<T, A>"));
    b.raw("</h3></section></summary><div class=\"impl-items\">");
    for (int k = 0; k < 3; ++k) {
      b.raw("<section class=\"method trait-impl\"><h4 class=\"code-header\">");
      // Picks any of the 320 methods again, possibly the same one twice. The signature is drawn
      // afresh, so its parameters can differ from those in the method's own section, but its link
      // leads there.
      b.code(signature(
          r, methods[static_cast<std::size_t>(r.below(static_cast<int>(methods.size())))]));
      b.raw("</h4></section><div class=\"docblock\">");
      prose(b, r, 1, 2);
      b.raw("</div>");
    }
    b.raw("</div></details>\n");
  }
  b.raw("</section></div></main>\n</body>\n</html>\n");
  return b.take();
}

// ------------------------------------------------------------------ article

constexpr const char* kPlaces[] = {
    "Aldmoor",    "Brackenfield", "Carrow",    "Dunhallow",   "Eastwick",    "Fennington",
    "Glenrothay", "Harrowgate",   "Inverbrae", "Kestle",      "Lowmarsh",    "Millbrook",
    "Northope",   "Ostley",       "Pennick",   "Quarry Hill", "Ravensmouth", "Saltmere"};

// Numbers citations through the whole article: cite holds the last number used, starts at 0 and is
// raised first, so the first citation is 1. The reference list is later written from the final
// count.
void citation(Builder& b, Random& r, int& cite) {
  ++cite;
  b.raw("<sup id=\"cite_ref-" + std::to_string(cite) +
        "\" class=\"reference\"><a href=\"#cite_note-" + std::to_string(cite) + "\">[" +
        std::to_string(cite) + "]</a></sup>");
  (void)r;
}

void articleParagraph(Builder& b, Random& r, int& cite) {
  b.raw("<p>");
  // Both s and n are set as the loop starts, so the length of 3 to 7 sentences is drawn just once.
  for (int s = 0, n = 3 + r.below(5); s < n; ++s) {
    b.text(capitalised(words(r, 4 + r.below(10)))).raw(" ");
    if (r.chance(60))
      b.raw("<a href=\"/wiki/" + std::string(r.pick(kPlaces)) + "\" title=\"" + r.pick(kPlaces) +
            "\">")
          .text(r.pick(kPlaces))
          .raw("</a> ");
    b.text(words(r, 3 + r.below(9))).raw(".");
    // The citation follows the full stop without a space, as in "station.[12] The", and the space
    // comes after it.
    if (r.chance(35)) citation(b, r, cite);
    b.raw(" ");
  }
  b.raw("</p>\n");
}

// Start with depth 1. Odd depths are numbered and even ones bulleted, so the levels alternate down
// to the fourth, where the recursion stops. A list has 2 to 5 items of 3 to 32 words each, long
// enough to wrap at any level.
void nestedList(Builder& b, Random& r, int depth) {
  const bool ordered = depth % 2 == 1;
  b.raw(ordered ? "<ol>" : "<ul>");
  for (int i = 0, n = 2 + r.below(4); i < n; ++i) {
    b.raw("<li>").text(capitalised(words(r, 3 + r.below(30))));
    if (r.chance(40))
      b.raw(" <a href=\"/wiki/" + std::string(r.pick(kPlaces)) + "_station\">")
          .text(r.pick(kPlaces))
          .raw(" station</a>");
    b.raw(".");
    // The inner list is written before the item is closed, so it belongs to that item and follows
    // its text.
    if (depth < 4 && r.chance(45)) nestedList(b, r, depth + 1);
    b.raw("</li>\n");
  }
  b.raw(ordered ? "</ol>\n" : "</ul>\n");
}

// Writes nine columns, more than fit a narrow line, and 60 rows. The routes run from "NR-101" to
// "NR-160" and are the same in both tables of the article, so a check must use the order of the
// tables to tell them apart.
void wideTable(Builder& b, Random& r) {
  b.raw(
      "<table class=\"wikitable sortable\"><caption>Lines opened by the company, with their "
      "length, stations "
      "and "
      "operator</caption>\n<tbody><tr><th>Route</th><th>Line</th><th>Opened</th><th>From</"
      "th><th>To</th>"
      "<th>Length (km)</th><th>Stations</th><th>Operator</th><th>Notes</th></tr>\n");
  b.table();
  for (int row = 0; row < 60; ++row) {
    const std::string route = "NR-" + std::to_string(101 + row);
    b.row(route);
    // The route fills the first cell alone, so here the recorded text is the whole cell. The last
    // cell gets 0 to 11 words and can be empty.
    b.raw("<tr><td>" + route + "</td><td><a href=\"/wiki/" + r.pick(kPlaces) + "_line\">")
        .text(std::string(r.pick(kPlaces)) + " line")
        .raw("</a></td><td>" + std::to_string(1840 + r.below(80)) + "</td><td>")
        .text(r.pick(kPlaces))
        .raw("</td><td>")
        .text(r.pick(kPlaces))
        .raw("</td><td style=\"text-align:right\">" + std::to_string(r.below(200)) + "." +
             std::to_string(r.below(10)) + "</td><td>" + std::to_string(2 + r.below(30)) +
             "</td><td>")
        .text(r.chance(50) ? "Northern Railway" : "Valley Lines Company")
        .raw("</td><td>")
        .text(capitalised(words(r, r.below(12))))
        .raw("</td></tr>\n");
  }
  b.raw("</tbody></table>\n");
}

RealPage articlePage() {
  Random r(23);
  Builder b("article");
  head(b, "History of the Northern Railway - Encyclopedia");
  b.raw(
      "<body class=\"skin-vector mediawiki\">\n<div id=\"mw-navigation\"><nav "
      "id=\"p-navigation\"><ul>");
  for (const char* item :
       {"Main page", "Contents", "Current events", "Random article", "About", "Contact us"})
    b.raw("<li><a href=\"/wiki/" + std::string(item) + "\">" + item + "</a></li>");
  b.raw(
      "</ul></nav></div>\n<div id=\"content\" class=\"mw-body\"><h1 id=\"firstHeading\">History of "
      "the Northern "
      "Railway</h1>\n<div id=\"toc\" class=\"toc\"><h2>Contents</h2><ul>\n");
  // Shared by the table of contents and the body, so that each "#s" link for a section has a
  // heading with that id.
  constexpr int kSections = 64;
  for (int s = 1; s <= kSections; ++s) {
    b.raw("<li class=\"toclevel-1\"><a href=\"#s" + std::to_string(s) +
          "\"><span class=\"tocnumber\">" + std::to_string(s) +
          "</span> <span class=\"toctext\">Section " + std::to_string(s) + "</span></a>");
    // Every third section gets three sub-entries, 21 nested lists for 64 sections.
    if (s % 3 == 0) {
      b.raw("<ul>");
      for (int k = 1; k <= 3; ++k)
        b.raw("<li class=\"toclevel-2\"><a href=\"#s" + std::to_string(s) + "_" +
              std::to_string(k) + "\">" + std::to_string(s) + "." + std::to_string(k) +
              " Part</a></li>");
      b.raw("</ul>");
    }
    b.raw("</li>\n");
  }
  b.raw("</ul></div>\n");
  // Passed by reference through all paragraphs, so the numbers run on from section to section.
  int cite = 0;
  for (int s = 1; s <= kSections; ++s) {
    b.raw("<h2><span class=\"mw-headline\" id=\"s" + std::to_string(s) + "\">")
        .text(capitalised(words(r, 2 + r.below(4))))
        .raw(
            "</span><span class=\"mw-editsection\"><span class=\"mw-editsection-bracket\">[</span>"
            "<a href=\"/w/index.php?title=Northern_Railway&amp;action=edit&amp;section=" +
            std::to_string(s) +
            "\" title=\"Edit section\">edit</a><span "
            "class=\"mw-editsection-bracket\">]</span></span></h2>\n");
    // The remainders decide which sections carry what, without a draw: figures at 1, 5, 9 and so
    // on up to 61, nested lists in the even ones, quotations at 3, 10, 17 up to 59.
    if (s % 4 == 1)
      b.raw("<figure class=\"mw-default-size\"><a href=\"/wiki/File:Station_" + std::to_string(s) +
            ".jpg\" class=\"mw-file-description\"><img src=\"//upload.example.org/thumb/" +
            std::to_string(s) + ".jpg\" width=\"220\" height=\"165\"></a><figcaption>")
          .text(capitalised(words(r, 8)))
          .raw("</figcaption></figure>\n");
    for (int p = 0, n = 2 + r.below(3); p < n; ++p) articleParagraph(b, r, cite);
    if (s % 2 == 0) nestedList(b, r, 1);
    if (s % 7 == 3)
      b.raw("<blockquote><p>").text(capitalised(words(r, 40))).raw(".</p></blockquote>\n");
    // Both numbers are even, so each table comes directly after a nested list, and the two stand
    // far apart in the article.
    if (s == 12 || s == 40) wideTable(b, r);
  }
  b.raw("<h2>References</h2><div class=\"reflist\"><ol class=\"references\">\n");
  // Has to come after the body, when cite is final. One entry is written per citation, and each
  // links back to the place that cites it.
  for (int c = 1; c <= cite; ++c)
    b.raw("<li id=\"cite_note-" + std::to_string(c) +
          "\"><span class=\"mw-cite-backlink\"><a href=\"#cite_ref-" + std::to_string(c) +
          "\">^</a></span> <cite><a class=\"external text\" href=\"https://archive.example.org/" +
          std::to_string(c) + "\">")
        .text(capitalised(words(r, 6)))
        .raw("</a></cite>. ")
        .text(std::to_string(1900 + c % 100))
        .raw(".</li>\n");
  b.raw("</ol></div></div>\n</body>\n</html>\n");
  return b.take();
}

}  // namespace

// Builds all pages anew on each call. Each has its own seed, so a change to one generator function
// leaves the others' text as it was, unless it touches a helper or word list they share.
std::vector<RealPage> realPages() {
  return {referencePage(), apiPage(), articlePage()};
}

}  // namespace htmstrip::bench
