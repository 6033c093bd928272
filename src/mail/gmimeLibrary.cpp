#include "mail/gmimeLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/namespaces.h"
#include "mail/gmimeCalls.h"

namespace mavrino::mail {

namespace {

std::mutex& missingMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void()>& missingHandler() {
  static std::function<void()> handler;
  return handler;
}

[[noreturn]] void missing(const std::string& what) {
  {
    std::lock_guard lock(missingMutex());
    if (missingHandler()) missingHandler()();
    std::string message = "mavrino: cannot read MIME mail without the library " +
                          std::string(gmimeSoname) + ": " + what +
                          "\nInstall the package that holds it (libgmime-3.0-0 on Debian).\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
  }
  // Other threads may still run: end without the exit handlers.
  std::_Exit(1);
}

void* gmimeHandle() {
  static void* handle = [] {
    void* loaded = ::dlopen(gmimeSoname, RTLD_NOW | RTLD_LOCAL);
    if (loaded == nullptr) {
      const char* error = ::dlerror();
      missing(error != nullptr ? error : "not found");
    }
    return loaded;
  }();
  return handle;
}

}  // namespace

void* gmimeSymbol(const char* name) {
  void* handle = gmimeHandle();
  ::dlerror();
  void* address = ::dlsym(handle, name);
  if (address == nullptr) missing(std::string("it has no function ") + name);
  return address;
}

void onGmimeMissing(std::function<void()> beforeExit) {
  std::lock_guard lock(missingMutex());
  missingHandler() = std::move(beforeExit);
}

void initGmime() {
  static const bool started = [] {
    g_mime_init();
    return true;
  }();
  (void)started;
}

}  // namespace mavrino::mail
