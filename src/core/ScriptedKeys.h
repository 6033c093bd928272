// A key source that replays a list of keys; when the list runs out, the
// run ends (tests stop there, headless runs never ask for keys). A pause
// in the list is a wait that runs out with no key: a timed read or a poll
// gives nothing there, a plain read passes over it.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "core/Terminal.h"

namespace mavrino::core {

struct ScriptEnd {};

// The pause of a key list.
inline const std::string scriptPause;

class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(const std::vector<std::string>& keys) { add(keys); }
  void add(const std::vector<std::string>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }
  std::size_t left() const { return keys_.size(); }

  std::string readKey() override {
    for (;;) {
      std::string k = next();
      if (k != scriptPause) return k;
    }
  }
  std::string pollKey() override {
    if (keys_.empty()) return "";
    return next();
  }
  std::string readKeyFor(int) override { return next(); }

 private:
  std::string next() {
    if (keys_.empty()) throw ScriptEnd{};
    std::string k = std::move(keys_.front());
    keys_.pop_front();
    return k;
  }

  std::deque<std::string> keys_;
};

}  // namespace mavrino::core
