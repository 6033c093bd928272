#include "mail/threading.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <utility>

#include "core/namespaces.h"
#include "mail/headerFields.h"
#include "platform/memory.h"
#include "platform/quietThread.h"

namespace mavrino::mail {

namespace {

using Index = std::int32_t;
constexpr Index none = -1;

// A message, or the gap where a message that others answer is missing.
// Its table is set on all cores: the fields have no starting values.
struct Node {
  Index message;
  Index parent;
  Index child;  // first child
  Index next;   // next sibling
};
constexpr Node freeNode{none, none, none, none};

// Every id lookup of the threading, in the order the messages are gone
// through: message k's own id, then its references. Lookup k + refStart(k)
// is message k's id (or a fresh node when it has none), lookup r + k + 1
// is reference r of message k. The node each lookup comes to is worked out
// ahead on all cores: the lookups are split by their id's hash into shards
// with a small table each, and the nodes are then numbered in one pass in
// the order a single table would have made them.
class IdNodes {
 public:
  explicit IdNodes(const ThreadFields& f) {
    const std::size_t n = f.size(), total = n + f.refs.size();
    // Every lookup's entry is set below: those of the shards there, the
    // others here.
    node_.resize(total);
    constexpr std::size_t bigEnough = 1 << 16;
    const int threads = total < bigEnough ? 1 : platform::workerThreads();
    const auto chunks = static_cast<std::size_t>(threads);
    // Each chunk of messages puts its lookups into the shards, in order.
    std::vector<std::vector<Lookup>> parts(chunks * shards);
    // How many of each part's lookups are of a message's own id.
    std::vector<std::size_t> owns(chunks * shards, 0);
    platform::runJobs(threads, threads > 1, [&](int c) {
      const std::size_t from = n * static_cast<std::size_t>(c) / chunks,
                        to = n * (static_cast<std::size_t>(c) + 1) / chunks;
      std::vector<Lookup>* mine = parts.data() + static_cast<std::size_t>(c) * shards;
      std::size_t* myOwns = owns.data() + static_cast<std::size_t>(c) * shards;
      for (std::size_t k = from; k < to; ++k) {
        const std::size_t refFrom = k == 0 ? 0 : static_cast<std::size_t>(f.refEnd[k - 1]),
                          refTo = static_cast<std::size_t>(f.refEnd[k]);
        const std::uint64_t id = f.ids[k];
        const std::size_t at = k + refFrom;
        // Each entry is first written here, by the chunk it belongs to: the
        // shards' writes later come to pages already there.
        node_[at] = static_cast<Place>(at) | ownBit;
        if (id != 0) {
          const std::size_t shard = shardOf(id);
          mine[shard].push_back({id, static_cast<Place>(at) | ownBit});
          ++myOwns[shard];
        }
        for (std::size_t r = refFrom; r < refTo; ++r) {
          const std::uint64_t ref = f.refs[r];
          node_[r + k + 1] = skipped;
          if (ref != 0 && ref != id)
            mine[shardOf(ref)].push_back({ref, static_cast<Place>(r + k + 1)});
        }
      }
    });
    // Each shard marks the lookups that make a node (the first of an id,
    // or a second message of an id) with their own place, and points the
    // others at the first lookup of their id.
    platform::runJobs(threads, threads > 1, [&](int t) {
      for (std::size_t s = static_cast<std::size_t>(t); s < shards; s += chunks) {
        // Most lookups are of ids met before: the table starts at the size
        // the messages' own ids need and grows when more ids come.
        std::size_t own = 0;
        for (std::size_t c = 0; c < chunks; ++c) own += owns[c * shards + s];
        Table table(own);
        for (std::size_t c = 0; c < chunks; ++c) {
          std::vector<Lookup>& part = parts[c * shards + s];
          for (const Lookup& l : part) {
            const Place at = l.place & ~ownBit;
            const bool own = (l.place & ownBit) != 0;
            Table::Slot& slot = table.find(l.id);
            if (slot.id == 0) {
              slot = {l.id, at, own};
              node_[at] = at | ownBit;
            } else if (own && slot.message) {
              node_[at] = at | ownBit;
            } else {
              slot.message = slot.message || own;
              node_[at] = slot.first;
            }
          }
          std::vector<Lookup>().swap(part);
        }
      }
    });
    // The lookups that make a node (marked) are numbered in the order they
    // are met, each run of lookups from where the runs before it end; the
    // others then take the number of the first lookup of their id.
    std::vector<Place> made(chunks + 1, 0);
    auto run = [&](int c, auto&& job) {
      const std::size_t from = total * static_cast<std::size_t>(c) / chunks,
                        to = total * (static_cast<std::size_t>(c) + 1) / chunks;
      for (std::size_t at = from; at < to; ++at)
        if (node_[at] != skipped) job(node_[at]);
    };
    platform::runJobs(threads, threads > 1, [&](int c) {
      Place count = 0;
      run(c, [&](Place to) { count += (to & ownBit) != 0 ? 1 : 0; });
      made[static_cast<std::size_t>(c) + 1] = count;
    });
    for (std::size_t c = 0; c < chunks; ++c) made[c + 1] += made[c];
    nodes_ = made[chunks];
    platform::runJobs(threads, threads > 1, [&](int c) {
      Place next = made[static_cast<std::size_t>(c)];
      run(c, [&](Place& to) {
        if ((to & ownBit) != 0) to = next++ | ownBit;
      });
    });
    platform::runJobs(threads, threads > 1, [&](int c) {
      run(c, [&](Place& to) {
        if ((to & ownBit) == 0) to = node_[to];
      });
    });
  }

  std::size_t nodes() const { return nodes_; }
  // The node of lookup `at`.
  std::int32_t at(std::size_t at) const { return static_cast<std::int32_t>(node_[at] & ~ownBit); }

 private:
  using Place = std::uint32_t;
  static constexpr Place ownBit = 1u << 31, skipped = ~Place{0};
  static constexpr std::size_t shards = 256;
  struct Lookup {
    std::uint64_t id;
    Place place;  // with ownBit for a message's own id
  };
  static std::size_t shardOf(std::uint64_t id) {
    return static_cast<std::size_t>((id * 0xD6E8FEB86659FD93ull) >> 56);
  }
  // Ids to their first lookup: open addressing over the id hashes (which
  // are never 0).
  class Table {
   public:
    struct Slot {
      std::uint64_t id = 0;
      Place first = 0;
      bool message = false;  // whether a message of this id has been met
    };
    explicit Table(std::size_t expected) {
      resize(std::bit_ceil(std::max<std::size_t>(16, 2 * expected)));
    }
    // The slot of `id`; a free one (id 0) to fill when `id` is new.
    Slot& find(std::uint64_t id) {
      if (2 * used_ >= slots_.size()) grow();
      Slot& slot = slots_[at(id)];
      if (slot.id == 0) ++used_;
      return slot;
    }

   private:
    std::size_t at(std::uint64_t id) const {
      std::size_t i = static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_);
      while (slots_[i].id != 0 && slots_[i].id != id) i = (i + 1) & (slots_.size() - 1);
      return i;
    }
    void resize(std::size_t size) {
      slots_.assign(size, Slot{});
      shift_ = 64 - std::countr_zero(size);
    }
    void grow() {
      std::vector<Slot> old = std::move(slots_);
      resize(old.size() * 2);
      for (const Slot& slot : old)
        if (slot.id != 0) slots_[at(slot.id)] = slot;
    }
    std::vector<Slot> slots_;
    int shift_ = 0;
    std::size_t used_ = 0;
  };
  Numbers<Place> node_;
  Place nodes_ = 0;
};

class Forest {
 public:
  explicit Forest(const ThreadFields& f) : f_(f) {}

  void build() {
    const std::size_t n = f_.size();
    IdNodes ids(f_);
    threads_ = ids.nodes() < (1 << 16) ? 1 : platform::workerThreads();
    nodes_.resize(ids.nodes());
    spread(nodes_.size(), [&](std::size_t from, std::size_t to, std::size_t) {
      std::fill(nodes_.begin() + static_cast<std::ptrdiff_t>(from),
                nodes_.begin() + static_cast<std::ptrdiff_t>(to), freeNode);
    });
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint64_t id = f_.ids[k];
      const std::int64_t from = k == 0 ? 0 : f_.refEnd[k - 1];
      // Each lookup gives the node of its id; a second message of the same
      // id, or one without an id, comes to a node of its own.
      const Index c = ids.at(k + static_cast<std::size_t>(from));
      nodes_[c].message = static_cast<Index>(k);
      // The references link each to the next, where that makes no loop and
      // the next has no parent yet; the message goes under the last.
      Index before = none;
      for (std::int64_t r = from; r < f_.refEnd[k]; ++r) {
        const std::uint64_t ref = f_.refs[static_cast<std::size_t>(r)];
        if (ref == 0 || ref == id) continue;
        const Index rc = ids.at(static_cast<std::size_t>(r) + k + 1);
        if (rc == c) continue;
        if (before != none && before != rc && nodes_[rc].parent == none && !isAbove(rc, before))
          link(before, rc);
        before = rc;
      }
      if (nodes_[c].parent != none) unlink(c);
      if (before != none && !isAbove(c, before)) link(before, c);
    }
  }

  // Gaps without messages below go; a gap below a message gives its place
  // to its children, and so does a first gap of a thread with one child.
  void prune() {
    const std::vector<Index> from = roots();
    std::vector<std::vector<Index>> tops(runs());
    // Each thread is pruned apart from the others, deepest nodes first.
    spread(from.size(), [&](std::size_t begin, std::size_t end, std::size_t part) {
      std::vector<Index> order, kept;
      std::vector<Index>& top = tops[part];
      for (std::size_t i = begin; i < end; ++i) {
        preorder(from[i], order);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
          Node& p = nodes_[*it];
          bool gaps = false;
          for (Index ch = p.child; ch != none && !gaps; ch = nodes_[ch].next)
            gaps = nodes_[ch].message == none;
          if (!gaps) continue;
          kept.clear();
          for (Index ch = p.child; ch != none; ch = nodes_[ch].next) {
            if (nodes_[ch].message != none) {
              kept.push_back(ch);
              continue;
            }
            for (Index g = nodes_[ch].child; g != none; g = nodes_[g].next) kept.push_back(g);
          }
          setChildren(*it, kept);
        }
        const Index r = from[i];
        const Node& node = nodes_[r];
        if (node.message != none) {
          top.push_back(r);
        } else if (node.child != none && nodes_[node.child].next == none) {
          nodes_[node.child].parent = none;
          top.push_back(node.child);
        } else if (node.child != none) {
          top.push_back(r);
        }
      }
    });
    roots_.clear();
    for (const std::vector<Index>& top : tops) roots_.insert(roots_.end(), top.begin(), top.end());
  }

  // A thread that starts with a reply without references goes under the
  // thread of the same subject: its first message that is no reply, else
  // its earliest.
  void gatherSubjects() {
    // Each thread's subject, whether it starts with a lone reply, and its
    // first message's key: the best head of a subject comes first.
    struct Entry {
      std::uint64_t subject;
      bool lone;
      Key key;
      Index root;
      bool operator<(const Entry& o) const {
        if (subject != o.subject) return subject < o.subject;
        if (lone != o.lone) return !lone;
        return key < o.key;
      }
    };
    std::vector<Entry> bySubject(roots_.size());
    spread(roots_.size(), [&](std::size_t from, std::size_t to, std::size_t) {
      for (std::size_t i = from; i < to; ++i) {
        const Index r = roots_[i];
        bySubject[i] = {subjectOf(r), isLoneReply(r), keyOf(r), r};
      }
    });
    sortOnCores(bySubject, threads_);
    // Each subject apart: runs of entries start at the first of a subject.
    auto startsSubject = [&](std::size_t i) {
      return i == 0 || bySubject[i].subject != bySubject[i - 1].subject;
    };
    spread(bySubject.size(), [&](std::size_t from, std::size_t to, std::size_t) {
      while (from < to && !startsSubject(from)) ++from;
      for (std::size_t i = from; i < to;) {
        std::size_t j = i + 1;
        const Index head = bySubject[i].root;
        for (; j < bySubject.size() && !startsSubject(j); ++j) {
          const Index r = bySubject[j].root;
          // A thread without a subject gathers nothing.
          if (!bySubject[j].lone || bySubject[j].subject == 0) continue;
          nodes_[r].next = nodes_[head].child;
          nodes_[head].child = r;
          nodes_[r].parent = head;
        }
        i = j;
      }
    });
    // The threads gathered now stand under another.
    std::erase_if(roots_, [&](Index r) { return nodes_[r].parent != none; });
  }

  // The rows, thread by thread. The threads are apart from each other, so
  // runs of them are ordered and written out on all cores.
  std::vector<ThreadRow> rows() {
    const std::size_t count = nodes_.size();
    // Each node's key: its message's (date, place), a gap's its earliest child's.
    // Every key is set below, on all cores.
    keys_.resize(count);
    spread(count, [&](std::size_t from, std::size_t to, std::size_t) {
      for (std::size_t i = from; i < to; ++i)
        if (nodes_[i].message != none) keys_[i] = keyOf(static_cast<Index>(i));
    });
    spread(count, [&](std::size_t from, std::size_t to, std::size_t) {
      for (std::size_t i = from; i < to; ++i)
        if (nodes_[i].message == none) keys_[i] = gapKey(static_cast<Index>(i));
    });
    auto byKey = [&](Index a, Index b) {
      return keys_[static_cast<std::size_t>(a)] < keys_[static_cast<std::size_t>(b)];
    };
    // Each thread's rows, written out on all cores in the order the roots
    // stand (much that of their nodes, so a thread's nodes lie near each
    // other); each root's part, where its rows start there and how many.
    std::vector<std::vector<ThreadRow>> parts(runs());
    std::vector<Place> places(roots_.size());
    spread(roots_.size(), [&](std::size_t from, std::size_t to, std::size_t part) {
      std::vector<ThreadRow>& out = parts[part];
      // Depth-first; the stack holds nodes with their depth and the levels
      // above them that go on.
      struct Step {
        Index node;
        unsigned depth;
        std::uint32_t levelsOn;
        bool last;
        std::uint64_t parentSubject;
      };
      std::vector<Step> stack;
      std::vector<Index> kids;
      for (std::size_t root = from; root < to; ++root) {
        const std::size_t start = out.size();
        stack.push_back({roots_[root], 0, 0, false, 0});
        while (!stack.empty()) {
          const Step s = stack.back();
          stack.pop_back();
          const Node& node = nodes_[s.node];
          std::uint64_t subject = s.parentSubject;
          if (node.message != none) {
            std::uint32_t shape =
                std::min(s.depth, ThreadShape::maxDepth) | (s.levelsOn << ThreadShape::levelShift);
            if (s.last) shape |= ThreadShape::lastBit;
            subject = f_.subjects[static_cast<std::size_t>(node.message)];
            if (s.depth > 0 && subject == s.parentSubject) shape |= ThreadShape::repeatBit;
            out.push_back({node.message, shape});
          }
          // Below this node the level of this node goes on when it is not last.
          std::uint32_t levelsOn = s.levelsOn;
          if (s.depth >= 1 && s.depth <= ThreadShape::levels && !s.last)
            levelsOn |= 1u << (s.depth - 1);
          kids.clear();
          for (Index ch = node.child; ch != none; ch = nodes_[ch].next) kids.push_back(ch);
          std::sort(kids.begin(), kids.end(), byKey);
          for (std::size_t i = kids.size(); i-- > 0;)
            stack.push_back({kids[i], s.depth + 1, levelsOn, i + 1 == kids.size(), subject});
        }
        places[root] = {static_cast<std::uint32_t>(part), static_cast<std::uint32_t>(start),
                        static_cast<std::uint32_t>(out.size() - start)};
      }
    });
    // The threads in the order of their first message's key.
    struct Ranked {
      Key key;
      Index node, at;
      bool operator<(const Ranked& o) const { return key != o.key ? key < o.key : node < o.node; }
    };
    std::vector<Ranked> ranked(roots_.size());
    spread(roots_.size(), [&](std::size_t from, std::size_t to, std::size_t) {
      for (std::size_t i = from; i < to; ++i) {
        const Index r = roots_[i];
        ranked[i] = {keys_[static_cast<std::size_t>(r)], r, static_cast<Index>(i)};
      }
    });
    sortOnCores(ranked, threads_);
    // Where each thread goes, then its rows copied there on all cores.
    std::vector<std::size_t> goes(ranked.size() + 1, 0);
    for (std::size_t j = 0; j < ranked.size(); ++j)
      goes[j + 1] = goes[j] + places[static_cast<std::size_t>(ranked[j].at)].rows;
    std::vector<ThreadRow> out(goes.back());
    spread(ranked.size(), [&](std::size_t from, std::size_t to, std::size_t) {
      for (std::size_t j = from; j < to; ++j) {
        const Place& p = places[static_cast<std::size_t>(ranked[j].at)];
        const ThreadRow* rows = parts[p.part].data() + p.start;
        std::copy(rows, rows + p.rows, out.begin() + static_cast<std::ptrdiff_t>(goes[j]));
      }
    });
    return out;
  }

 private:
  // A message's date and place, compared in that order.
  struct Key {
    std::int64_t date, place;
    friend auto operator<=>(const Key&, const Key&) = default;
  };
  // Where a thread's rows were written: the part, the first row there and
  // the count.
  struct Place {
    std::uint32_t part, start, rows;
  };

  // Runs `job(from, to, run)` over runs() even runs of 0 to `total`, on
  // all cores when the forest is large.
  std::size_t runs() const { return threads_ == 1 ? 1 : static_cast<std::size_t>(threads_) * 8; }
  template <typename Job>
  void spread(std::size_t total, const Job& job) const {
    const std::size_t count = runs();
    platform::runJobs(threads_, threads_ > 1, [&](int t) {
      for (std::size_t r = static_cast<std::size_t>(t); r < count;
           r += static_cast<std::size_t>(threads_))
        job(total * r / count, total * (r + 1) / count, r);
    });
  }

  // Whether `a` is `b` or stands above it.
  bool isAbove(Index a, Index b) const {
    for (Index x = b; x != none; x = nodes_[x].parent)
      if (x == a) return true;
    return false;
  }
  void link(Index parent, Index child) {
    nodes_[child].parent = parent;
    nodes_[child].next = nodes_[parent].child;
    nodes_[parent].child = child;
  }
  void unlink(Index child) {
    Index& first = nodes_[nodes_[child].parent].child;
    if (first == child) {
      first = nodes_[child].next;
    } else {
      Index x = first;
      while (nodes_[x].next != child) x = nodes_[x].next;
      nodes_[x].next = nodes_[child].next;
    }
    nodes_[child].parent = nodes_[child].next = none;
  }
  void setChildren(Index parent, const std::vector<Index>& kids) {
    Index after = none;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      nodes_[*it].parent = parent;
      nodes_[*it].next = after;
      after = *it;
    }
    nodes_[parent].child = after;
  }
  std::vector<Index> roots() const {
    std::vector<Index> r;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].parent == none) r.push_back(static_cast<Index>(i));
    return r;
  }
  // The nodes of the tree of `root`, each before those below it.
  void preorder(Index root, std::vector<Index>& order) const {
    order.clear();
    order.push_back(root);
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Index x = order[i];
      for (Index ch = nodes_[x].child; ch != none; ch = nodes_[ch].next) order.push_back(ch);
    }
  }
  // The subject of a thread's first message; a thread that starts with a
  // gap is held together by references and gathers nothing.
  std::uint64_t subjectOf(Index r) const {
    const Index m = nodes_[r].message;
    return m == none ? 0 : f_.subjects[static_cast<std::size_t>(m)];
  }
  // A message with "Re:" and no reference that is not a gap.
  bool isLoneReply(Index r) const {
    const Index m = nodes_[r].message;
    if (m == none || f_.replies[static_cast<std::size_t>(m)] == 0) return false;
    const std::int64_t from = m == 0 ? 0 : f_.refEnd[static_cast<std::size_t>(m) - 1];
    return f_.refEnd[static_cast<std::size_t>(m)] == from;
  }
  // The earliest key below a gap.
  Key gapKey(Index g) const {
    Key key{noDate, std::numeric_limits<std::int64_t>::max()};
    for (Index ch = nodes_[g].child; ch != none; ch = nodes_[ch].next)
      key = std::min(key, nodes_[ch].message != none ? keyOf(ch) : gapKey(ch));
    return key;
  }
  Key keyOf(Index r) const {
    const Index m = nodes_[r].message;
    if (m == none) return {noDate, std::numeric_limits<std::int64_t>::max()};
    return {f_.dates[static_cast<std::size_t>(m)], m};
  }

  const ThreadFields& f_;
  std::vector<Node> nodes_;
  int threads_ = 1;
  std::vector<Index> roots_;
  Numbers<Key> keys_;
};

}  // namespace

std::vector<ThreadRow> threadMessages(const ThreadFields& fields) {
  Forest forest(fields);
  forest.build();
  forest.prune();
  forest.gatherSubjects();
  return forest.rows();
}

std::string treePrefix(std::uint32_t shape) {
  const unsigned depth = ThreadShape::depthOf(shape);
  if (depth == 0) return {};
  std::string out;
  for (unsigned level = 1; level < depth; ++level)
    out += ThreadShape::goesOn(shape, level) ? "│ " : "  ";
  out += ThreadShape::isLast(shape) ? "└─>" : "├─>";
  return out;
}

namespace {

char lower(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The length of a reply or forward prefix at the front of `t`, 0 for none.
std::size_t prefixAt(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && i < 4 && t[i] != ':' && t[i] != '[') ++i;
  const std::string_view word = t.substr(0, i);
  auto is = [&](std::string_view w) { return sameName(word, w); };
  if (!is("re") && !is("fwd") && !is("fw")) return 0;
  if (i < t.size() && t[i] == '[') {
    while (i < t.size() && t[i] != ']') ++i;
    if (i == t.size()) return 0;
    ++i;
  }
  return i < t.size() && t[i] == ':' ? i + 1 : 0;
}

bool blank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// The text after its reply and forward prefixes and the blanks before them.
std::string_view withoutPrefixes(std::string_view text, bool* hadPrefix) {
  bool prefixed = false;
  for (;;) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    const std::size_t p = prefixAt(text);
    if (p == 0) break;
    prefixed = true;
    text.remove_prefix(p);
  }
  if (hadPrefix != nullptr) *hadPrefix = prefixed;
  return text;
}

// Calls `put` with each character of the compared form of `text` (its
// prefixes already taken off).
template <typename Put>
void forEachCompared(std::string_view text, const Put& put) {
  bool gap = false, any = false;
  for (char ch : text) {
    if (blank(ch)) {
      gap = true;
      continue;
    }
    if (gap && any) put(' ');
    gap = false;
    any = true;
    put(lower(ch));
  }
}

constexpr std::uint64_t hashStart = 0xcbf29ce484222325ull, hashStep = 0x100000001b3ull;

}  // namespace

std::string compareForm(std::string_view text, bool* hadPrefix) {
  text = withoutPrefixes(text, hadPrefix);
  std::string out;
  out.reserve(text.size());
  forEachCompared(text, [&](char ch) { out += ch; });
  return out;
}

std::uint64_t textHash(std::string_view text) {
  std::uint64_t h = hashStart;
  for (unsigned char ch : text) h = (h ^ ch) * hashStep;
  return h == 0 ? 1 : h;
}

std::uint64_t compareHash(std::string_view text, bool* hadPrefix) {
  text = withoutPrefixes(text, hadPrefix);
  std::uint64_t h = hashStart;
  bool any = false;
  forEachCompared(text, [&](char ch) {
    h = (h ^ static_cast<unsigned char>(ch)) * hashStep;
    any = true;
  });
  return !any ? 0 : h == 0 ? 1 : h;
}

}  // namespace mavrino::mail
