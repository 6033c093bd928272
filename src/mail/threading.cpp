#include "mail/threading.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "core/namespaces.h"

namespace mavrino::mail {

namespace {

using Index = std::int32_t;
constexpr Index none = -1;

// A message, or the gap where a message that others answer is missing.
struct Node {
  Index message = none;
  Index parent = none;
  Index child = none;  // first child
  Index next = none;   // next sibling
};

// Ids to nodes: open addressing over the id hashes (which are never 0),
// each id beside its node so that a lookup touches one place.
class IdTable {
 public:
  explicit IdTable(std::size_t expected) {
    rebuild(std::bit_ceil(std::max<std::size_t>(16, 2 * expected)));
  }

  // The node of `id`, made by `make` when the id is new.
  template <typename Make>
  Index find(std::uint64_t id, Make&& make) {
    std::size_t at = slot(id);
    while (slots_[at].id != 0) {
      if (slots_[at].id == id) return slots_[at].node;
      at = (at + 1) & (slots_.size() - 1);
    }
    if (++used_ * 10 > slots_.size() * 7) {
      rebuild(slots_.size() * 2);
      --used_;
      return find(id, make);
    }
    slots_[at].id = id;
    return slots_[at].node = make();
  }

  // The slot of `id` asked for from memory ahead of its lookup.
  void prefetch(std::uint64_t id) const { __builtin_prefetch(slots_.data() + slot(id)); }

 private:
  struct Slot {
    std::uint64_t id = 0;
    Index node = none;
  };
  std::size_t slot(std::uint64_t id) const {
    return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void rebuild(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    std::swap(old, slots_);
    shift_ = 64 - std::countr_zero(capacity);
    for (const Slot& s : old) {
      if (s.id == 0) continue;
      std::size_t at = slot(s.id);
      while (slots_[at].id != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = s;
    }
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  int shift_ = 60;
};

class Forest {
 public:
  explicit Forest(const ThreadFields& f) : f_(f), ids_(f.size()) { nodes_.reserve(f.size()); }

  void build() {
    const std::size_t n = f_.size();
    // The lookups of a message a few ahead are started early: the table
    // is far larger than the caches.
    constexpr std::size_t ahead = 16;
    auto prefetch = [&](std::size_t k) {
      if (k >= n) return;
      if (f_.ids[k] != 0) ids_.prefetch(f_.ids[k]);
      for (std::int64_t r = k == 0 ? 0 : f_.refEnd[k - 1]; r < f_.refEnd[k]; ++r)
        ids_.prefetch(f_.refs[static_cast<std::size_t>(r)]);
    };
    for (std::size_t k = 0; k < n; ++k) {
      prefetch(k + ahead);
      const std::uint64_t id = f_.ids[k];
      Index c = id == 0 ? none : nodeOf(id);
      // A second message of the same id is a message of its own.
      if (c == none || nodes_[c].message != none) c = newNode();
      nodes_[c].message = static_cast<Index>(k);
      // The references link each to the next, where that makes no loop and
      // the next has no parent yet; the message goes under the last.
      Index before = none;
      const std::int64_t from = k == 0 ? 0 : f_.refEnd[k - 1];
      for (std::int64_t r = from; r < f_.refEnd[k]; ++r) {
        const std::uint64_t ref = f_.refs[static_cast<std::size_t>(r)];
        if (ref == 0 || ref == id) continue;
        const Index rc = nodeOf(ref);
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
    std::vector<Index> order = preorder(roots());
    std::vector<Index> kept;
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
    std::vector<Index> top;
    for (Index r : roots()) {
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
    roots_ = std::move(top);
  }

  // A thread that starts with a reply without references goes under the
  // thread of the same subject: its first message that is no reply, else
  // its earliest.
  void gatherSubjects() {
    std::vector<std::pair<std::uint64_t, Index>> bySubject;
    for (Index r : roots_) {
      const std::uint64_t s = subjectOf(r);
      if (s != 0) bySubject.emplace_back(s, r);
    }
    auto better = [&](Index a, Index b) {
      const bool ra = isLoneReply(a), rb = isLoneReply(b);
      if (ra != rb) return !ra;
      return keyOf(a) < keyOf(b);
    };
    std::sort(bySubject.begin(), bySubject.end(), [&](const auto& x, const auto& y) {
      return x.first != y.first ? x.first < y.first : better(x.second, y.second);
    });
    std::vector<std::uint8_t> moved(nodes_.size(), 0);
    for (std::size_t i = 0; i < bySubject.size();) {
      std::size_t j = i + 1;
      const Index head = bySubject[i].second;
      for (; j < bySubject.size() && bySubject[j].first == bySubject[i].first; ++j) {
        const Index r = bySubject[j].second;
        if (!isLoneReply(r)) continue;
        nodes_[r].next = nodes_[head].child;
        nodes_[head].child = r;
        nodes_[r].parent = head;
        moved[static_cast<std::size_t>(r)] = 1;
      }
      i = j;
    }
    std::erase_if(roots_, [&](Index r) { return moved[static_cast<std::size_t>(r)] != 0; });
  }

  std::vector<ThreadRow> rows() {
    std::vector<Index> order = preorder(roots_);
    // Each node's key: its message's (date, place), a gap's its earliest child's.
    keys_.assign(nodes_.size(), {noDate, std::numeric_limits<std::int64_t>::max()});
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const Node& node = nodes_[*it];
      Key& key = keys_[static_cast<std::size_t>(*it)];
      if (node.message != none) {
        key = {f_.dates[static_cast<std::size_t>(node.message)], node.message};
      } else {
        for (Index ch = node.child; ch != none; ch = nodes_[ch].next)
          key = std::min(key, keys_[static_cast<std::size_t>(ch)]);
      }
    }
    auto byKey = [&](Index a, Index b) {
      return keys_[static_cast<std::size_t>(a)] < keys_[static_cast<std::size_t>(b)];
    };
    std::vector<Index> kids;
    for (Index p : order) {
      if (nodes_[p].child == none || nodes_[nodes_[p].child].next == none) continue;
      kids.clear();
      for (Index ch = nodes_[p].child; ch != none; ch = nodes_[ch].next) kids.push_back(ch);
      std::sort(kids.begin(), kids.end(), byKey);
      setChildren(p, kids);
    }
    std::sort(roots_.begin(), roots_.end(), byKey);

    std::vector<ThreadRow> out;
    out.reserve(f_.size());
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
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
      stack.push_back({*it, 0, 0, false, 0});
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
      for (std::size_t i = kids.size(); i-- > 0;)
        stack.push_back({kids[i], s.depth + 1, levelsOn, i + 1 == kids.size(), subject});
    }
    return out;
  }

 private:
  using Key = std::pair<std::int64_t, std::int64_t>;

  Index newNode() {
    nodes_.push_back({});
    return static_cast<Index>(nodes_.size() - 1);
  }
  Index nodeOf(std::uint64_t id) {
    return ids_.find(id, [this] { return newNode(); });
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
  std::vector<Index> preorder(const std::vector<Index>& from) const {
    std::vector<Index> order, stack(from.rbegin(), from.rend());
    order.reserve(nodes_.size());
    while (!stack.empty()) {
      const Index x = stack.back();
      stack.pop_back();
      order.push_back(x);
      for (Index ch = nodes_[x].child; ch != none; ch = nodes_[ch].next) stack.push_back(ch);
    }
    return order;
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
  Key keyOf(Index r) const {
    const Index m = nodes_[r].message;
    if (m == none) return {noDate, std::numeric_limits<std::int64_t>::max()};
    return {f_.dates[static_cast<std::size_t>(m)], m};
  }

  const ThreadFields& f_;
  std::vector<Node> nodes_;
  IdTable ids_;
  std::vector<Index> roots_;
  std::vector<Key> keys_;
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
  auto is = [&](std::string_view w) {
    if (word.size() != w.size()) return false;
    for (std::size_t k = 0; k < w.size(); ++k)
      if (lower(word[k]) != w[k]) return false;
    return true;
  };
  if (!is("re") && !is("fwd") && !is("fw")) return 0;
  if (i < t.size() && t[i] == '[') {
    while (i < t.size() && t[i] != ']') ++i;
    if (i == t.size()) return 0;
    ++i;
  }
  return i < t.size() && t[i] == ':' ? i + 1 : 0;
}

}  // namespace

std::string compareForm(std::string_view text, bool* hadPrefix) {
  auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  bool prefixed = false;
  for (;;) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    const std::size_t p = prefixAt(text);
    if (p == 0) break;
    prefixed = true;
    text.remove_prefix(p);
  }
  if (hadPrefix != nullptr) *hadPrefix = prefixed;
  std::string out;
  out.reserve(text.size());
  bool gap = false;
  for (char ch : text) {
    if (blank(ch)) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += ' ';
    gap = false;
    out += lower(ch);
  }
  return out;
}

std::uint64_t textHash(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char ch : text) h = (h ^ ch) * 0x100000001b3ull;
  return h == 0 ? 1 : h;
}

}  // namespace mavrino::mail
