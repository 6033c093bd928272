#include "platform/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

Env processEnvironment() {
  Env env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string item = *e;
    auto eq = item.find('=');
    if (eq != std::string::npos) env[item.substr(0, eq)] = item.substr(eq + 1);
  }
  return env;
}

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
  if (it == env.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> processVariable(std::string_view name) {
  requireListed(name);
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string executableDirectory() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string homeDirectory(const Env& env) {
  if (auto home = environmentValue(env, "HOME"); home && !home->empty()) return *home;
  if (passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return "/";
}
