// A key source that replays a list of keys; when the list runs out, the
// run ends (tests stop there, headless runs never ask for keys).
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "core/Terminal.h"

namespace mavrino::core {

struct ScriptEnd {};

class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(const std::vector<std::string>& keys) { add(keys); }
  void add(const std::vector<std::string>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }
  std::size_t left() const { return keys_.size(); }

  std::string readKey() override {
    if (keys_.empty()) throw ScriptEnd{};
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
  }
  std::string pollKey() override {
    if (keys_.empty()) return "";
    return readKey();
  }

 private:
  std::deque<std::string> keys_;
};

}  // namespace mavrino::core
