/*
 * Looks up variables in a given map or in the process itself, with one shared check that throws
 * for unlisted names before either lookup.
 */
#include "platform/environmentVariables.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "core/namespaces.h"

namespace mavrino::platform {

namespace {

void requireListed(std::string_view name) {
  if (std::find(environmentVariables.begin(), environmentVariables.end(), name) ==
      environmentVariables.end())
    throw std::logic_error("environment variable not listed: " + std::string(name));
}

}  // namespace

std::optional<std::string> environmentValue(const Env& env, std::string_view name) {
  requireListed(name);
  auto it = env.find(std::string(name));
  // Only an absent variable gives nothing. One set to empty text gives an empty string, so callers
  // that treat both alike must test for it, here and in processVariable.
  if (it == env.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> processVariable(std::string_view name) {
  requireListed(name);
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace mavrino::platform
