/*
 * Opens a shared library on its first use, keeps its handle in a map under the soname and looks up
 * functions through that handle. A failed load and a failed lookup both end in `missing`, which
 * runs the registered handler, writes the message and ends the process, so `librarySymbol` has no
 * null result for its callers to check.
 */
#include "sharedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace mavrino::loader {

namespace {

std::mutex& missingMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void()>& missingHandler() {
  static std::function<void()> handler;
  return handler;
}

[[noreturn]] void missing(const SharedLibrary& library, const std::string& what) {
  {
    // Held while the handler runs: a handler that called `onLibraryMissing` would wait on this
    // mutex for itself.
    std::lock_guard lock(missingMutex());
    if (missingHandler()) missingHandler()();
    std::string message = std::string(program_invocation_short_name) + ": cannot " +
                          std::string(library.use) + " without the library " + library.soname +
                          ": " + what + "\nInstall the package that holds it (" + library.package +
                          " on Debian).\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
  }
  // Other threads may still run: end without the exit handlers.
  std::_Exit(1);
}

void* handleOf(const SharedLibrary& library) {
  static std::mutex mutex;
  static std::map<std::string, void*> handles;
  std::lock_guard lock(mutex);
  // A new soname gets a null entry, which means not opened yet; the reference stores the handle
  // for later calls.
  void*& handle = handles[library.soname];
  if (handle == nullptr) {
    handle = ::dlopen(library.soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = ::dlerror();
      missing(library, error != nullptr ? error : "not found");
    }
  }
  return handle;
}

}  // namespace

void* librarySymbol(const SharedLibrary& library, const char* name) {
  void* handle = handleOf(library);
  void* address = ::dlsym(handle, name);
  if (address == nullptr) missing(library, std::string("it has no function ") + name);
  return address;
}

void onLibraryMissing(std::function<void()> beforeExit) {
  std::lock_guard lock(missingMutex());
  missingHandler() = std::move(beforeExit);
}

}  // namespace mavrino::loader
