/*
 * Gathers what the process can find out about its surroundings: its variables, the place of its
 * executable and the user's directories. The home and private directories are worked out from the
 * Env passed in, so they follow that map and not later changes to the process environment.
 */
#include "platform/environment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "core/namespaces.h"

extern char** environ;

namespace mavrino::platform {

Env processEnvironment() {
  Env env;
  for (char** e = ::environ; e != nullptr && *e != nullptr; ++e) {
    std::string item = *e;
    auto eq = item.find('=');
    // Splits at the first "=", so "A=b=c" gives A the value "b=c". Entries without one are
    // dropped.
    if (eq != std::string::npos) env[item.substr(0, eq)] = item.substr(eq + 1);
  }
  return env;
}

std::string executableDirectory() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  // "/opt/bin/tool" gives "/opt/bin". For "/tool" the part before the slash is empty, so the root
  // is named explicitly.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string homeDirectory(const Env& env) {
  if (auto home = environmentValue(env, "HOME"); home && !home->empty()) return *home;
  if (passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return "/";
}

std::optional<std::string> privateDirectory(const Env& env) {
  std::string base = "/tmp";
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    // Relative values are passed over; the first absolute one wins.
    if (auto value = environmentValue(env, name); value && value->starts_with('/')) {
      base = *value;
      break;
    }
  }
  std::string dir = base + "/mavrino-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  // A name planted by someone else (a link, a directory others may enter)
  // is never used.
  struct stat st {};
  // lstat shows a link as a link where stat would follow it. Mode 0700 leaves no bits under 077,
  // while 0750 leaves 050 and is refused.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return std::nullopt;
  return dir;
}

}  // namespace mavrino::platform
