#include "parse.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "bound.h"
#include "split.h"

namespace htmstrip {

namespace {

// The page's own doctype, so that every piece parses in the same quirks
// mode; only blanks and comments may come before it.
std::string_view doctypeOf(std::string_view html) {
  std::size_t start = 0;
  for (;;) {
    start = html.find_first_not_of(" \t\r\n\f", start);
    if (start == std::string_view::npos || html.compare(start, 4, "<!--") != 0) break;
    const std::size_t end = html.find("-->", start + 2);
    if (end == std::string_view::npos) return {};
    start = end + 3;
  }
  if (start == std::string_view::npos || html.size() - start < 9) return {};
  std::string head(html.substr(start, 9));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (head != "<!doctype") return {};
  const std::size_t end = html.find('>', start);
  return end == std::string_view::npos ? std::string_view() : html.substr(start, end + 1 - start);
}

// Pieces after the first are parsed as whole documents opened by "<body>"
// and the containers open at the cut, not as fragments: gumbo's fragment
// mode treats markup inside SVG differently from a document.
std::vector<std::string> cutIntoPieces(std::string_view html, const ParseOptions& opts,
                                       unsigned threads) {
  std::vector<SplitPoint> cuts;
  if (threads > 1 && html.size() >= 2 * opts.minPiece)
    cuts = findSplitPoints(html, std::max(opts.minPiece, html.size() / threads));
  cuts.push_back({html.size(), {}});
  const std::string opening = std::string(doctypeOf(html)) + "<body>";
  std::vector<std::string> pieces;
  std::size_t start = 0;
  std::string_view reopen;
  for (const SplitPoint& cut : cuts) {
    const std::string_view text = html.substr(start, cut.offset - start);
    if (start == 0) {
      pieces.emplace_back(text);
    } else {
      std::string piece;
      piece.reserve(opening.size() + reopen.size() + text.size());
      piece.append(opening).append(reopen).append(text);
      pieces.push_back(std::move(piece));
    }
    start = cut.offset;
    reopen = cut.reopen;
  }
  return pieces;
}

unsigned threadCount(const ParseOptions& opts) {
  if (opts.threads > 0) return opts.threads;
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

GumboOptions gumboOptions() {
  GumboOptions o = kGumboDefaultOptions;
  o.max_errors = 0;  // errors are of no use here and cost time
  return o;
}

// Parser threads fill in trees; the owner takes them in order. Whatever
// happens to the owner, the threads are joined and every tree is freed.
class Pipeline {
 public:
  explicit Pipeline(std::vector<std::string> pieces)
      : pieces_(std::move(pieces)), trees_(pieces_.size()) {}

  ~Pipeline() {
    next_ = pieces_.size();  // unclaimed pieces are not parsed any more
    for (auto& t : threads_) t.join();
    for (auto& tree : trees_)
      if (tree.output != nullptr) gumbo_destroy_output(&options_, tree.output);
  }

  void start(std::size_t count) {
    try {
      for (std::size_t t = 0; t < count; ++t) threads_.emplace_back([this] { parseAll(); });
    } catch (const std::system_error&) {
      // Fewer threads only make it slower; with none the owner parses.
    }
  }

  template <typename Use>
  void consume(const Use& use) {
    for (std::size_t i = 0; i < trees_.size(); ++i) {
      if (threads_.empty()) parseAll();
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return trees_[i].done; });
      GumboOutput* out = std::exchange(trees_[i].output, nullptr);
      lock.unlock();
      if (out == nullptr) throw std::runtime_error("the HTML parser failed");
      use(out->document);
      gumbo_destroy_output(&options_, out);
    }
  }

 private:
  struct Tree {
    GumboOutput* output = nullptr;
    bool done = false;
  };

  void parseAll() {
    for (std::size_t i; (i = next_++) < pieces_.size();) {
      GumboOutput* out = gumbo_parse_with_options(&options_, pieces_[i].data(), pieces_[i].size());
      {
        const std::lock_guard lock(mutex_);
        trees_[i] = {out, true};
      }
      ready_.notify_all();
    }
  }

  const GumboOptions options_ = gumboOptions();
  const std::vector<std::string> pieces_;  // gumbo's trees point into these
  std::vector<Tree> trees_;
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::thread> threads_;
};

}  // namespace

void parsePage(std::string_view utf8, const ParseOptions& options,
               const std::function<void(const GumboNode* document)>& use) {
  const std::string bounded = boundMarkup(utf8);
  std::vector<std::string> pieces = cutIntoPieces(bounded, options, threadCount(options));
  const auto parsers =
      pieces.size() > 1 ? std::min<std::size_t>(threadCount(options), pieces.size()) : 0;
  Pipeline pipeline(std::move(pieces));
  pipeline.start(parsers);
  pipeline.consume(use);
}

}  // namespace htmstrip
