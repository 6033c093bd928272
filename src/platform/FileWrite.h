// One write of a user's file that is whole or absent: a file written anew
// goes to a temporary file beside it that is flushed and renamed over it;
// an append is cut back to the old size when it fails. Dropped unfinished,
// or ended by a signal, it leaves the target as it was.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::platform {

// The outcome of a write: ok, or the system's reason in words.
struct [[nodiscard]] WriteResult {
  bool ok = true;
  std::string error;
  explicit operator bool() const { return ok; }
};

// The reasons a write gives when the rules refuse its target.
inline constexpr std::string_view refusedLink = "it is a symbolic link";
inline constexpr std::string_view refusedOwner = "it belongs to another user";
inline constexpr std::string_view refusedKind = "it is not a plain file";

// What a write may do at its target.
struct WriteRules {
  // A symbolic link at the target: the file it points at is written and
  // the link stays (a configuration file); else the write is refused.
  bool throughLink = false;
  // A name the program chose (a default target, a temporary file):
  // another user's file under it is refused.
  bool ownFileOnly = false;
  // The file is 0600 whatever the old one's mode was.
  bool privateFile = false;
  // A device or FIFO may be appended to (a printer).
  bool anyKind = false;

  static WriteRules userFile() { return {}; }
  static WriteRules defaultName() { return {false, true, false, false}; }
  static WriteRules temporaryFile() { return {false, true, true, false}; }
  static WriteRules configuration() { return {true, false, false, false}; }
  static WriteRules device() { return {true, false, false, true}; }
};

class FileWrite {
 public:
  FileWrite() = default;
  explicit FileWrite(WriteResult failed);
  FileWrite(FileWrite&& other) noexcept;
  FileWrite& operator=(FileWrite&& other) noexcept;
  FileWrite(const FileWrite&) = delete;
  FileWrite& operator=(const FileWrite&) = delete;
  ~FileWrite();

  // Writes the next bytes; false once anything has failed. A failure
  // stays in `status()` and comes back from `commit()`, so a caller may
  // add every piece and look once at the end.
  bool add(std::string_view bytes);
  // The modification and access times the file gets (a copy keeps its source's).
  void keepTimes(const timespec& accessed, const timespec& modified);
  // Makes the write whole: the target now holds every byte added. On a
  // failure it is undone and the reason comes back.
  WriteResult commit();
  // Undoes the write: the target as it was, a new one absent.
  void abandon();

  const WriteResult& status() const { return status_; }
  // Where the bytes go until the commit: another program may write them.
  const std::string& writtenPath() const { return written_; }
  // The size of the file at `writtenPath` now, whoever wrote it.
  std::int64_t writtenSize() const;

 private:
  friend class HostFs;
  enum class Mode { Done, Temporary, NewFile, Append, InPlace };

  void fail();
  void fail(std::string reason);
  bool writeInPlace(std::string_view bytes);

  Mode mode_ = Mode::Done;
  WriteResult status_;
  int fd_ = -1;
  std::string target_;
  std::string written_;
  mode_t fileMode_ = 0644;
  off_t oldSize_ = 0;
  // In place: the size reserved before the old bytes are touched (-1: not
  // yet; the bytes wait in `held_` until the commit knows their size).
  off_t reserved_ = -1;
  off_t inPlaceAt_ = 0;
  std::string held_;
  bool cutBack_ = false;
  bool anyBytes_ = false;
  bool timesKept_ = false;
  timespec times_[2] = {};
};

}  // namespace mavrino::platform
