// Threading against a plain, slow model of the same rules on generated
// archives full of duplicates, loops and missing parents; the header
// fields threading reads; the subject form the sorts compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "core/namespaces.h"
#include "mail/headerKeys.h"
#include "mail/threading.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

// The rules written out the slow way: maps, child lists and recursion.
std::vector<mail::ThreadRow> slowThreads(const mail::ThreadFields& f) {
  const int n = static_cast<int>(f.size());
  std::vector<int> message, parent;
  std::vector<std::vector<int>> kids;
  std::map<std::uint64_t, int> byId;
  auto make = [&] {
    message.push_back(-1);
    parent.push_back(-1);
    kids.emplace_back();
    return static_cast<int>(message.size()) - 1;
  };
  auto nodeOf = [&](std::uint64_t id) {
    auto it = byId.find(id);
    if (it != byId.end()) return it->second;
    const int c = make();
    byId[id] = c;
    return c;
  };
  auto above = [&](int a, int b) {
    for (int x = b; x != -1; x = parent[x])
      if (x == a) return true;
    return false;
  };
  auto attach = [&](int p, int c) {
    parent[c] = p;
    kids[p].push_back(c);
  };
  auto detach = [&](int c) {
    if (parent[c] == -1) return;
    std::erase(kids[parent[c]], c);
    parent[c] = -1;
  };
  for (int k = 0; k < n; ++k) {
    const std::uint64_t id = f.ids[k];
    int c = id == 0 ? -1 : nodeOf(id);
    if (c == -1 || message[c] != -1) c = make();
    message[c] = k;
    int before = -1;
    for (std::int64_t r = k == 0 ? 0 : f.refEnd[k - 1]; r < f.refEnd[k]; ++r) {
      const std::uint64_t ref = f.refs[r];
      if (ref == 0 || ref == id) continue;
      const int rc = nodeOf(ref);
      if (rc == c) continue;
      if (before != -1 && before != rc && parent[rc] == -1 && !above(rc, before))
        attach(before, rc);
      before = rc;
    }
    detach(c);
    if (before != -1 && !above(c, before)) attach(before, c);
  }
  // Gaps give their places to their children.
  std::function<void(int)> prune = [&](int x) {
    std::vector<int> kept;
    for (int ch : kids[x]) {
      prune(ch);
      if (message[ch] != -1)
        kept.push_back(ch);
      else
        kept.insert(kept.end(), kids[ch].begin(), kids[ch].end());
    }
    kids[x] = kept;
  };
  std::vector<int> roots;
  for (int x = 0; x < static_cast<int>(message.size()); ++x) {
    if (parent[x] != -1) continue;
    prune(x);
    if (message[x] != -1)
      roots.push_back(x);
    else if (kids[x].size() == 1)
      roots.push_back(kids[x][0]);
    else if (kids[x].size() > 1)
      roots.push_back(x);
  }
  auto loneReply = [&](int x) {
    const int m = message[x];
    return m != -1 && f.replies[m] != 0 && f.refEnd[m] == (m == 0 ? 0 : f.refEnd[m - 1]);
  };
  using Key = std::pair<std::int64_t, std::int64_t>;
  auto ownKey = [&](int x) { return Key{f.dates[message[x]], message[x]}; };
  std::map<std::uint64_t, int> head;
  for (int r : roots) {
    if (message[r] == -1 || f.subjects[message[r]] == 0) continue;
    auto [it, fresh] = head.try_emplace(f.subjects[message[r]], r);
    const int h = it->second;
    if (!fresh && (loneReply(h) != loneReply(r) ? loneReply(h) : ownKey(r) < ownKey(h)))
      it->second = r;
  }
  std::vector<int> top;
  for (int r : roots) {
    const bool joins = message[r] != -1 && f.subjects[message[r]] != 0 && loneReply(r) &&
                       head[f.subjects[message[r]]] != r;
    if (joins)
      kids[head[f.subjects[message[r]]]].push_back(r);
    else
      top.push_back(r);
  }
  std::function<Key(int)> keyOf = [&](int x) {
    if (message[x] != -1) return ownKey(x);
    Key k{mail::noDate, std::numeric_limits<std::int64_t>::max()};
    for (int ch : kids[x]) k = std::min(k, keyOf(ch));
    return k;
  };
  auto byKey = [&](int a, int b) { return keyOf(a) < keyOf(b); };
  std::sort(top.begin(), top.end(), byKey);
  std::vector<mail::ThreadRow> out;
  std::function<void(int, unsigned, std::uint32_t, bool, std::uint64_t)> emit =
      [&](int x, unsigned depth, std::uint32_t on, bool last, std::uint64_t above) {
        std::uint64_t subject = above;
        if (message[x] != -1) {
          std::uint32_t shape = std::min(depth, 255u) | on << 10;
          if (last) shape |= mail::ThreadShape::lastBit;
          subject = f.subjects[message[x]];
          if (depth > 0 && subject == above) shape |= mail::ThreadShape::repeatBit;
          out.push_back({message[x], shape});
        }
        if (depth >= 1 && depth <= 22 && !last) on |= 1u << (depth - 1);
        std::sort(kids[x].begin(), kids[x].end(), byKey);
        for (std::size_t i = 0; i < kids[x].size(); ++i)
          emit(kids[x][i], depth + 1, on, i + 1 == kids[x].size(), subject);
      };
  for (int r : top) emit(r, 0, 0, false, 0);
  return out;
}

// An archive of n messages whose ids, references, dates and subjects are
// drawn from small pools, so duplicates, loops and gaps are common.
mail::ThreadFields archive(std::mt19937& random, int n) {
  mail::ThreadFields f;
  f.resize(static_cast<std::size_t>(n));
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  const int pool = n + n / 5 + 1;
  std::int64_t end = 0;
  for (int k = 0; k < n; ++k) {
    f.ids[k] = pick(10) == 0 ? 0 : static_cast<std::uint64_t>(1 + pick(pool));
    f.dates[k] = pick(8) == 0 ? mail::noDate : pick(50);
    f.subjects[k] = pick(6) == 0 ? 0 : static_cast<std::uint64_t>(1 + pick(4));
    f.replies[k] = pick(2) == 0 ? 1 : 0;
    const int refs = pick(3) == 0 ? 0 : pick(6);
    for (int r = 0; r < refs; ++r) {
      // Now and then the message names itself.
      f.refs.push_back(pick(12) == 0 ? f.ids[k] : static_cast<std::uint64_t>(1 + pick(pool)));
      ++end;
    }
    f.refEnd[k] = end;
  }
  return f;
}

TEST(ThreadingTest, MatchesTheSlowModelOnGeneratedArchives) {
  std::mt19937 random(26);
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + static_cast<int>(random() % 120);
    const mail::ThreadFields f = archive(random, n);
    const std::vector<mail::ThreadRow> fast = mail::threadMessages(f), slow = slowThreads(f);
    ASSERT_EQ(fast.size(), static_cast<std::size_t>(n)) << "round " << round;
    ASSERT_EQ(fast.size(), slow.size()) << "round " << round;
    for (std::size_t i = 0; i < fast.size(); ++i) {
      ASSERT_EQ(fast[i].message, slow[i].message) << "round " << round << " row " << i;
      ASSERT_EQ(fast[i].shape, slow[i].shape) << "round " << round << " row " << i;
    }
  }
}

// Archives large enough that the threading spreads over all cores: the
// rows stay those of the slow model, thread for thread.
TEST(ThreadingTest, MatchesTheSlowModelOnArchivesSpreadOverCores) {
  std::mt19937 random(2026);
  for (int round = 0; round < 3; ++round) {
    const int n = 70000 + static_cast<int>(random() % 30000);
    const mail::ThreadFields f = archive(random, n);
    const std::vector<mail::ThreadRow> fast = mail::threadMessages(f), slow = slowThreads(f);
    ASSERT_EQ(fast.size(), slow.size()) << "round " << round;
    for (std::size_t i = 0; i < fast.size(); ++i) {
      ASSERT_EQ(fast[i].message, slow[i].message) << "round " << round << " row " << i;
      ASSERT_EQ(fast[i].shape, slow[i].shape) << "round " << round << " row " << i;
    }
  }
}

// A reference chain as long as a broken client writes: one line of ids
// that never ends, each naming the one before as its parent.
TEST(ThreadingTest, AThousandfoldChainAndALongReferencesLine) {
  constexpr int n = 5000;
  mail::ThreadFields f;
  f.resize(n);
  for (int k = 0; k < n; ++k) {
    f.ids[k] = static_cast<std::uint64_t>(k + 1);
    f.dates[k] = k;
    if (k > 0) f.refs.push_back(static_cast<std::uint64_t>(k));
    f.refEnd[k] = static_cast<std::int64_t>(f.refs.size());
  }
  const std::vector<mail::ThreadRow> rows = mail::threadMessages(f);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(mail::ThreadShape::depthOf(rows.back().shape), 255u);
  EXPECT_EQ(rows.back().message, n - 1);

  std::string ids;
  for (int k = 0; k < 10000; ++k) ids += " <id" + std::to_string(k) + "@example.org>";
  mail::HeaderKeys keys;
  mail::readHeaderKeys("Message-ID: <me@example.org>\nReferences:" + ids + "\n\nbody\n",
                       mail::wantThread, keys);
  ASSERT_EQ(keys.refs.size(), mail::maxReferences);
  EXPECT_EQ(keys.refs.back(), mail::textHash("id9999@example.org"));
}

TEST(ThreadingTest, HeaderFieldsOfAnItem) {
  struct Case {
    std::string item;
    bool hasId;
    std::size_t refs;
    bool dated;
    std::string subject;
  };
  const Case cases[] = {
      // An mbox postmark before the header, a folded References field.
      {"From a@b Sat Nov  7 10:00:00 2026\nMessage-ID: <x@y>\nReferences: <p@q>\n <r@s>\n"
       "Date: Mon, 02 Nov 2026 10:00:00 +0000\nSubject: Re: Hi\n\nReferences: <no@no>\n",
       true, 2, true, "Re: Hi"},
      // In-Reply-To when there is no References field.
      {"Message-Id: <x@y>\nIn-Reply-To: <p@q> (sent by P)\nDate: yesterday\n\n", true, 1, false,
       ""},
      // Poor-format mail: no ids at all; the first Subject: counts.
      {"From: me\nSubject: one\nSubject: two\n\n", false, 0, false, "one"},
      {"", false, 0, false, ""},
      // An empty <> before the id; the fields of the item before are gone.
      {"Message-ID: <> <x@y>\n\n", true, 0, false, ""},
  };
  // One HeaderKeys serves every item, as a reader of many headers uses it.
  mail::HeaderKeys k;
  for (const Case& c : cases) {
    mail::readHeaderKeys(c.item, mail::wantThread | mail::wantDate | mail::wantSubject, k);
    EXPECT_EQ(k.id != 0, c.hasId) << c.item;
    EXPECT_EQ(k.refs.size(), c.refs) << c.item;
    EXPECT_EQ(k.date != mail::noDate, c.dated) << c.item;
    EXPECT_EQ(k.subject, c.subject) << c.item;
  }
}

// The usual form is read at once; others go to GMime. Both give the
// same seconds, and what neither reads has no date.
TEST(ThreadingTest, DatesInTheirCommonForms) {
  struct Case {
    std::string text;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {"Mon, 02 Nov 2026 10:00:00 +0000", 1793613600},
      {"2 Nov 2026 11:00:00 +0100", 1793613600},
      {"Mon, 2 Nov 2026 05:00 -0500", 1793613600},
      {"Monday, 2-Nov-26 10:00:00 GMT", 1793613600},
      {"Thu, 29 Feb 1996 23:59:59 +0000", 825638399},
      {"not a date", mail::noDate},
      {"", mail::noDate},
  };
  for (const Case& c : cases) EXPECT_EQ(mail::parseDate(c.text), c.seconds) << c.text;
}

TEST(ThreadingTest, CompareFormFoldsCaseAndDropsReplyPrefixes) {
  struct Case {
    std::string text, form;
    bool prefixed;
  };
  const Case cases[] = {
      {"Re: Hello  World", "hello world", true},
      {"RE: re[2]: Fwd: FW:hello", "hello", true},
      {"Regarding the plan", "regarding the plan", false},
      {"  Ada <ADA@example.org>", "ada <ada@example.org>", false},
      {"Re:", "", true},
  };
  for (const Case& c : cases) {
    bool prefixed = false;
    EXPECT_EQ(mail::compareForm(c.text, &prefixed), c.form) << c.text;
    EXPECT_EQ(prefixed, c.prefixed) << c.text;
    // The hash of the form, made without it.
    prefixed = !c.prefixed;
    EXPECT_EQ(mail::compareHash(c.text, &prefixed), c.form.empty() ? 0 : mail::textHash(c.form))
        << c.text;
    EXPECT_EQ(prefixed, c.prefixed) << c.text;
  }
}

}  // namespace
