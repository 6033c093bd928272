// The DOS path model of the program mapped onto the POSIX tree: drive
// letters with their host roots, backslash paths, case-insensitive lookup
// as a fallback, and the file services the screens need.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "platform/FileWrite.h"
#include "platform/environmentVariables.h"

namespace mavrino::platform {

struct DirEntry {
  std::string name;  // full host name
  bool isDirectory = false;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // seconds since the epoch
  // False when the listing took the type from the directory itself and
  // left size and time to be looked up when they are needed (entryDetails).
  bool detailsKnown = true;
};

// What a listing finds out of each entry: everything (a stat of each), or
// only what the directory itself says (the type), with a stat only where it
// does not say (symbolic links, file systems that give no type).
enum class ListDetails { All, TypeOnly };

struct EntryDetails {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // seconds since the epoch
};

struct FileDate {
  int day = 0;
  int month = 0;
  int year = 0;
};

enum class FileKind { Missing, Regular, Directory, Other };

// One of the files a stream is made of (a folder's message files).
struct StreamPart {
  std::int64_t start = 0;  // where it begins in the stream, from 0
  bool fresh = false;      // a message no mail program has seen yet
};

// A file open for reading by byte position (from 0).
class InputFile {
 public:
  virtual ~InputFile() = default;
  // The files the stream is made of, in order, where it is made of
  // several; empty for one file. Their starts are items' starts.
  virtual const std::vector<StreamPart>& parts() const {
    static const std::vector<StreamPart> none;
    return none;
  }
  // A stream still being made (a file being decompressed) grows until it
  // is complete; a read past what it holds waits for the bytes.
  virtual bool complete() const { return true; }
  // Ends a stream being made where it has got to.
  virtual void stop() {}
  // Why the stream ended before its source did, once complete; empty
  // when it did not.
  virtual std::string readProblem() const { return {}; }
  // How far into its own source the stream being made has read.
  virtual std::int64_t sourceRead() const { return size(); }
  // Reads up to n bytes at the position; returns the count, 0 at the end, -1 on error.
  virtual std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) = 0;
  virtual std::int64_t size() const = 0;
  // The size the file has now: less than size() when it was cut since it was opened.
  virtual std::int64_t currentSize() const { return size(); }
  virtual const std::string& hostPath() const = 0;
};

class HostFs {
 public:
  // Drives as letter -> host root (no trailing slash, "/" for the root);
  // cwd is a host directory.
  HostFs(std::map<char, std::string> drives, std::string hostCwd);
  // Drive C: at "/" plus MAVRINO_DRIVES, current directory from the process.
  static HostFs fromEnvironment(const Env& env);
  // Parses "C=/,D=/mnt/usb" into a drive table.
  static std::map<char, std::string> parseDrives(std::string_view spec);

  // Current drive letter (upper case) and directory (no drive, no leading
  // backslash, empty for the root).
  char currentDrive() const;
  std::string currentDirectory() const;
  // Changes the current directory (a DOS path); false when it does not exist.
  [[nodiscard]] bool changeDirectory(std::string_view dosPath);
  const std::string& hostCwd() const { return cwd_; }

  // Names of a path's last component that are looked up by their exact
  // spelling only, never by a caseless match (nothing: every name may be
  // matched without regard to case). The caller decides which names those are.
  using NameRule = bool (*)(std::string_view name);
  void setExactNames(NameRule rule) { exactName_ = rule; }

  // The host path of a DOS path, or nothing when its drive has no root.
  // Components are matched exactly, else by the one caseless match.
  std::optional<std::string> hostPath(std::string_view dosPath) const;
  // The DOS form of an absolute host path ("/home/x" -> "C:\home\x").
  std::optional<std::string> toDos(std::string_view hostPath) const;
  // A path typed by the user: one holding "/" is a host path and becomes
  // its DOS form; anything else is returned as it is.
  std::string fromUserInput(std::string_view typed) const;
  bool hasDrive(char letter) const;

  FileKind kind(std::string_view dosPath) const;
  // A regular file that can be read.
  bool fileExists(std::string_view dosPath) const;
  bool directoryExists(std::string_view dosPath) const;
  // A directory in which the user may create files.
  bool canCreateIn(std::string_view dosDir) const;
  std::optional<std::int64_t> fileSize(std::string_view dosPath) const;
  std::optional<FileDate> fileDate(std::string_view dosPath) const;
  // Bytes free to the user on the drive, -1 when the drive does not exist.
  std::int64_t freeSpace(char drive) const;

  // The entries of a directory, in the order the system gives them. Hidden
  // names (a leading "."), sockets, FIFOs, devices and dangling links are
  // left out; "." and ".." are listed except at the root of a drive.
  // Nothing when the directory cannot be read. The entries are read in large
  // batches; with TypeOnly, most of them need no stat at all.
  std::optional<std::vector<DirEntry>> listDirectory(std::string_view dosDir,
                                                     ListDetails details = ListDetails::All) const;
  // Size and modification time of an entry of a directory given by its host
  // path (a name as listed), following a link; nothing when it has gone.
  std::optional<EntryDetails> entryDetails(const std::string& hostDir, std::string_view name) const;

  // Copies bytes and modification time; the copy is whole or the target as
  // it was. Refuses a link at the target and a copy onto the source itself.
  WriteResult copyFile(std::string_view sourceDos, std::string_view targetDos) const;
  [[nodiscard]] bool removeFile(std::string_view dosPath) const;
  // Fails rather than replace an existing target.
  WriteResult renameFile(std::string_view fromDos, std::string_view toDos) const;
  WriteResult makeDirectories(std::string_view dosDir) const;

  std::unique_ptr<InputFile> openRead(std::string_view dosPath) const;
  // Whole-file reads for small files (lists, configuration).
  [[nodiscard]] std::optional<std::string> readFile(std::string_view dosPath) const;
  // A symbolic link (dangling or not) at the path itself.
  bool isSymbolicLink(std::string_view dosPath) const;

  // Every write of a user's file goes through a FileWrite. `replaceWith`
  // writes the file anew beside it and renames it over the old one (in
  // place, its room reserved first, where the folder cannot be written;
  // `sizeHint` is the size when it is known). `appendTo` appends to an
  // existing file and cuts it back on failure; a missing file is made
  // whole as by `replaceWith`.
  FileWrite replaceWith(std::string_view dosPath, WriteRules rules,
                        std::int64_t sizeHint = -1) const;
  FileWrite appendTo(std::string_view dosPath, WriteRules rules) const;
  // The same for bytes at hand.
  WriteResult replaceFile(std::string_view dosPath, std::string_view bytes, WriteRules rules) const;
  WriteResult appendFile(std::string_view dosPath, std::string_view bytes, WriteRules rules) const;
  // Whether an append could start, leaving nothing behind.
  WriteResult canAppend(std::string_view dosPath, WriteRules rules) const;

 private:
  std::optional<std::string> absoluteDos(std::string_view dosPath) const;
  std::map<char, std::string> drives_;
  std::string cwd_;
  NameRule exactName_ = nullptr;
};

}  // namespace mavrino::platform
