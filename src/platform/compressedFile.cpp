/*
 * Recognises compressed files by their first bytes and presents the decompressed data as an
 * InputFile that can be read while it is still being produced. A worker thread runs
 * decompressInto, which takes compressed blocks from Intake, hands them to the Decoder for that
 * kind and appends the output to InflatedFile, first in memory, then on disk. Readers and the
 * worker share that store under one mutex, and a condition variable wakes a waiting reader when
 * the store has grown or the work has ended. What was decompressed before a failure stays
 * readable, and problemText words the reason.
 */
#include "platform/compressedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ReadBlock.h"
#include "core/namespaces.h"
#include "platform/decompressorCalls.h"
#include "platform/quietThread.h"

namespace mavrino::platform {

namespace {

struct Magic {
  Compression kind;
  std::string_view bytes;
};

// The Xz bytes need an explicit length because a plain C string would stop at their NUL, and the
// literal is split so that the hex escape does not take in the 7 after it.
constexpr std::array<Magic, 4> magics{{
    {Compression::Gzip, std::string_view("\x1f\x8b", 2)},
    {Compression::Bzip2, "BZh"},
    {Compression::Xz, std::string_view("\xfd"
                                       "7zXZ\0",
                                       6)},
    {Compression::Zstd, std::string_view("\x28\xb5\x2f\xfd", 4)},
}};

std::string_view magicOf(Compression kind) {
  for (const Magic& m : magics)
    if (m.kind == kind) return m.bytes;
  return {};
}

// Bytes the decoder reads from and writes to; each step moves both on.
struct Span {
  char* data = nullptr;
  std::size_t left = 0;
  void advance(std::size_t n) {
    data += n;
    left -= n;
  }
};

// Going also covers a step that moved nothing; decompressInto finds out from its own counts
// whether that means a cut stream.
enum class Step { Going, StreamEnd, Error };

// One library's decoder, behind one call.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Decodes what it can of `in` into `out`; `last` says no input follows.
  virtual Step run(Span& in, Span& out, bool last) = 0;
  // Makes ready for another stream that follows the one ended.
  virtual bool restart() = 0;
};

class GzipDecoder : public Decoder {
 public:
  // 15 is zlib's largest window, and the added 16 makes it expect a gzip wrapper instead of a zlib
  // one.
  GzipDecoder() { ok_ = inflateInit2(&z_, 15 + 16) == Z_OK; }
  ~GzipDecoder() override { inflateEnd(&z_); }
  Step run(Span& in, Span& out, bool) override {
    if (!ok_) return Step::Error;
    z_.next_in = reinterpret_cast<Bytef*>(in.data);
    // zlib counts in uInt, so a longer span is offered 1 GiB at a time. The span then advances by
    // the drop in avail_in, not by its own length.
    z_.avail_in = static_cast<uInt>(std::min<std::size_t>(in.left, 1u << 30));
    z_.next_out = reinterpret_cast<Bytef*>(out.data);
    z_.avail_out = static_cast<uInt>(std::min<std::size_t>(out.left, 1u << 30));
    const uInt inBefore = z_.avail_in, outBefore = z_.avail_out;
    int r = inflate(&z_, Z_NO_FLUSH);
    in.advance(inBefore - z_.avail_in);
    out.advance(outBefore - z_.avail_out);
    if (r == Z_STREAM_END) return Step::StreamEnd;
    // Z_BUF_ERROR says that no progress was possible this time, which is not damage: the caller
    // brings more input or finds the stream truncated.
    if (r == Z_OK || r == Z_BUF_ERROR) return Step::Going;
    return Step::Error;
  }
  bool restart() override { return inflateReset(&z_) == Z_OK; }

 private:
  z_stream z_{};
  bool ok_ = false;
};

class Bzip2Decoder : public Decoder {
 public:
  Bzip2Decoder() { ok_ = BZ2_bzDecompressInit(&b_, 0, 0) == BZ_OK; }
  ~Bzip2Decoder() override {
    if (ok_) BZ2_bzDecompressEnd(&b_);
  }
  Step run(Span& in, Span& out, bool) override {
    if (!ok_) return Step::Error;
    b_.next_in = in.data;
    b_.avail_in = static_cast<unsigned>(std::min<std::size_t>(in.left, 1u << 30));
    b_.next_out = out.data;
    b_.avail_out = static_cast<unsigned>(std::min<std::size_t>(out.left, 1u << 30));
    const unsigned inBefore = b_.avail_in, outBefore = b_.avail_out;
    int r = BZ2_bzDecompress(&b_);
    in.advance(inBefore - b_.avail_in);
    out.advance(outBefore - b_.avail_out);
    if (r == BZ_STREAM_END) return Step::StreamEnd;
    return r == BZ_OK ? Step::Going : Step::Error;
  }
  // The library has no reset call, so the state is freed and set up anew. ok_ turns false when
  // that fails, which keeps the destructor from freeing it again.
  bool restart() override {
    BZ2_bzDecompressEnd(&b_);
    b_ = bz_stream{};
    ok_ = BZ2_bzDecompressInit(&b_, 0, 0) == BZ_OK;
    return ok_;
  }

 private:
  bz_stream b_{};
  bool ok_ = false;
};

class XzDecoder : public Decoder {
 public:
  XzDecoder() { restart(); }
  ~XzDecoder() override { lzma_end(&s_); }
  Step run(Span& in, Span& out, bool last) override {
    if (!ok_) return Step::Error;
    s_.next_in = reinterpret_cast<const std::uint8_t*>(in.data);
    s_.avail_in = in.left;
    s_.next_out = reinterpret_cast<std::uint8_t*>(out.data);
    s_.avail_out = out.left;
    // With LZMA_CONCATENATED the decoder reports the end of the stream only once it is given
    // LZMA_FINISH, so without `last` a whole file would look truncated.
    lzma_ret r = lzma_code(&s_, last ? LZMA_FINISH : LZMA_RUN);
    in.advance(in.left - s_.avail_in);
    out.advance(out.left - s_.avail_out);
    if (r == LZMA_STREAM_END) return Step::StreamEnd;
    if (r == LZMA_OK || r == LZMA_BUF_ERROR) return Step::Going;
    return Step::Error;
  }
  // Concatenated streams are the decoder's own business.
  bool restart() override {
    lzma_end(&s_);
    s_ = LZMA_STREAM_INIT;
    // UINT64_MAX lifts the memory limit, so a stream with a large dictionary is not refused.
    ok_ = lzma_stream_decoder(&s_, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
    return ok_;
  }

 private:
  lzma_stream s_ = LZMA_STREAM_INIT;
  bool ok_ = false;
};

class ZstdDecoder : public Decoder {
 public:
  ZstdDecoder() : d_(ZSTD_createDStream()) {}
  ~ZstdDecoder() override { ZSTD_freeDStream(d_); }
  ZstdDecoder(const ZstdDecoder&) = delete;
  ZstdDecoder& operator=(const ZstdDecoder&) = delete;
  // A frame ends where the call says 0; the next frame follows in the same stream.
  Step run(Span& in, Span& out, bool) override {
    if (d_ == nullptr) return Step::Error;
    ZSTD_inBuffer i{in.data, in.left, 0};
    ZSTD_outBuffer o{out.data, out.left, 0};
    std::size_t r = ZSTD_decompressStream(d_, &o, &i);
    in.advance(i.pos);
    out.advance(o.pos);
    if (ZSTD_isError(r)) return Step::Error;
    return r == 0 ? Step::StreamEnd : Step::Going;
  }
  bool restart() override { return true; }

 private:
  ZSTD_DStream* d_;
};

// None gives a null pointer, which decompressInto does not check, so it must be called with a real
// kind.
std::unique_ptr<Decoder> decoderFor(Compression kind) {
  switch (kind) {
    case Compression::Gzip: return std::make_unique<GzipDecoder>();
    case Compression::Bzip2: return std::make_unique<Bzip2Decoder>();
    case Compression::Xz: return std::make_unique<XzDecoder>();
    case Compression::Zstd: return std::make_unique<ZstdDecoder>();
    case Compression::None: break;
  }
  return nullptr;
}

// A private file without a name in `dir`: gone when it is closed.
int unnamedTemporaryFile(const std::string& dir) {
  // Some filesystems do not support O_TMPFILE. The fallback creates a named file and unlinks it at
  // once, so that just the open descriptor keeps it alive.
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = dir + "/mavrino-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// The decompressed bytes: in chunks of memory up to the room memory
// has, then in the temporary file up to the room the disk has.
class InflatedFile : public InputFile {
 public:
  InflatedFile(const InflateRoom& room, std::string hostPath)
      : room_(room), path_(std::move(hostPath)) {}
  ~InflatedFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  InflatedFile(const InflatedFile&) = delete;
  InflatedFile& operator=(const InflatedFile&) = delete;

  // False when the bytes do not all fit; those that fit are kept.
  bool append(const char* bytes, std::size_t n) {
    // Memory is filled to its limit before the disk gets a byte, so file offset 0 stands for
    // position memory_, as readAt relies on. With room for 20 MiB, chunks begin at 0, 8 and 16
    // MiB, and the last is filled to half.
    while (n > 0 && memory_ < room_.memory) {
      auto offset = static_cast<std::size_t>(memory_ % chunkBytes);
      if (offset == 0) chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunkBytes));
      std::size_t take =
          std::min({n, chunkBytes - offset, static_cast<std::size_t>(room_.memory - memory_)});
      std::memcpy(chunks_.back().get() + offset, bytes, take);
      memory_ += static_cast<std::int64_t>(take);
      bytes += take;
      n -= take;
    }
    if (n == 0) return true;
    // The file is made when the first byte comes that memory cannot take, so small data leaves the
    // disk untouched.
    if (fd_ < 0 && room_.disk > 0) fd_ = unnamedTemporaryFile(room_.tempDir);
    if (fd_ < 0) return false;
    // With 10 bytes of disk room left and n at 30, 10 are written and the last test returns false
    // for the other 20.
    std::size_t fits = std::min<std::size_t>(n, static_cast<std::size_t>(room_.disk - disk_));
    while (fits > 0) {
      ssize_t w = ::pwrite(fd_, bytes, fits, disk_);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      disk_ += w;
      bytes += w;
      fits -= static_cast<std::size_t>(w);
      n -= static_cast<std::size_t>(w);
    }
    return n == 0;
  }

  // A read may span both stores: with 10 bytes in memory and 5 on disk, 4 bytes from position 8
  // take 2 from the chunks and 2 from file offset 0. A position at or past size() gives 0.
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    std::int64_t got = 0;
    while (n > 0 && position < memory_) {
      auto chunk = static_cast<std::size_t>(position / chunkBytes);
      auto offset = static_cast<std::size_t>(position % chunkBytes);
      std::int64_t take =
          std::min({n, memory_ - position, static_cast<std::int64_t>(chunkBytes - offset)});
      std::memcpy(buffer, chunks_[chunk].get() + offset, static_cast<std::size_t>(take));
      buffer += take, position += take, n -= take, got += take;
    }
    while (n > 0 && position < size()) {
      ssize_t r = ::pread(fd_, buffer, static_cast<std::size_t>(std::min(n, size() - position)),
                          position - memory_);
      if (r < 0 && errno == EINTR) continue;
      // Bytes already copied are handed over first; the error shows as -1 when there are none.
      if (r < 0) return got > 0 ? got : -1;
      if (r == 0) break;
      buffer += r, position += r, n -= r, got += r;
    }
    return got;
  }
  std::int64_t size() const override { return memory_ + disk_; }
  const std::string& hostPath() const override { return path_; }

 private:
  static constexpr std::size_t chunkBytes = std::size_t{8} << 20;
  InflateRoom room_;
  std::string path_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::int64_t memory_ = 0;
  int fd_ = -1;
  // Bytes written to the file, and so also the offset of the next write.
  std::int64_t disk_ = 0;
};

// The compressed bytes in blocks, with what the decoder has not used yet.
class Intake {
 public:
  explicit Intake(InputFile& source) : source_(source), buf_(std::size_t{1} << 20) {}
  // At least `want` bytes waiting unless the file ends first; false on a read error.
  bool fill(std::size_t want) {
    // `want` must stay within the 1 MiB buffer: with the buffer full, the read would ask for zero
    // bytes and its 0 would pass for the end of the file.
    if (pending.left >= want || atEnd) return true;
    // The unused bytes move to the front so that new ones join on without a gap; the two ranges
    // may overlap, hence memmove.
    if (pending.left > 0) std::memmove(buf_.data(), pending.data, pending.left);
    pending.data = buf_.data();
    while (pending.left < want && !atEnd) {
      std::int64_t n = source_.readAt(position, buf_.data() + pending.left,
                                      static_cast<std::int64_t>(buf_.size() - pending.left));
      if (n < 0) return false;
      // A read of 0 bytes is the sign of the end, so atEnd turns true one read after the last
      // data.
      if (n == 0) atEnd = true;
      position += n;
      pending.left += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Points into buf_ and is moved on by the decoder; a fill that reads more shifts the bytes it
  // points to.
  Span pending{nullptr, 0};
  // Bytes taken from the source, those still pending included, so it can run ahead of the decoder.
  std::int64_t position = 0;
  bool atEnd = false;

 private:
  InputFile& source_;
  ReadBlock buf_;
};

// Whether another stream of the same kind follows the one just ended.
bool anotherStream(Intake& intake, Compression kind, bool& readError) {
  // The whole magic is asked for because it may lie across two blocks. Other bytes after a stream,
  // such as zero padding, are ignored and the file counts as Complete.
  std::string_view magic = magicOf(kind);
  readError = !intake.fill(magic.size());
  if (readError || intake.pending.left < magic.size()) return false;
  return std::string_view(intake.pending.data, magic.size()) == magic;
}

// `append` takes each block decompressed; false when it has no room.
InflateEnd decompressInto(const std::function<bool(const char*, std::size_t)>& append,
                          Intake& intake, Compression kind,
                          const std::function<bool(std::int64_t)>& goOn) {
  std::unique_ptr<Decoder> decoder = decoderFor(kind);
  std::vector<char> block(std::size_t{1} << 20);
  for (;;) {
    // Asked before each step, and a step makes at most 1 MiB, so a stop is noticed soon but not in
    // the middle of one.
    if (!goOn(intake.position)) return InflateEnd::Stopped;
    // At the end of the file fill succeeds with nothing pending. The decoder is still run then, to
    // give out what it holds and to let xz finish.
    if (intake.pending.left == 0 && !intake.fill(1)) return InflateEnd::ReadError;
    Span room{block.data(), block.size()};
    const std::size_t before = intake.pending.left;
    Step step = decoder->run(intake.pending, room, intake.atEnd);
    const std::size_t made = block.size() - room.left;
    // Appending comes before the error test so that bytes decoded ahead of the damage are kept.
    if (!append(block.data(), made)) return InflateEnd::TooLarge;
    if (step == Step::Error) return InflateEnd::Damaged;
    if (step == Step::StreamEnd) {
      bool readError = false;
      if (!anotherStream(intake, kind, readError))
        return readError ? InflateEnd::ReadError : InflateEnd::Complete;
      if (!decoder->restart()) return InflateEnd::Damaged;
      continue;
    }
    // No progress with no more input: the stream was cut short.
    if (intake.atEnd && made == 0 && intake.pending.left == before) return InflateEnd::Truncated;
  }
}

// The source decompressed on a thread of its own while the stream is
// read: a read waits until what it asks for is decompressed, or the end.
class InflatingFile : public InputFile {
 public:
  // The path is read through source_ because the parameter has been moved from by then; source_
  // must stay declared before out_.
  InflatingFile(std::unique_ptr<InputFile> source, Compression kind, const InflateRoom& room)
      : source_(std::move(source)), out_(room, source_->hostPath()), kind_(kind) {
    // Started in the body, when the members the thread uses have been constructed.
    worker_ = quietThread([this, kind] { work(kind); });
  }
  // The worker uses the other members, so it must be joined before they are destroyed.
  ~InflatingFile() override {
    stop();
    worker_.join();
  }
  InflatingFile(const InflatingFile&) = delete;
  InflatingFile& operator=(const InflatingFile&) = delete;

  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    std::unique_lock lock(mutex_);
    // Reading 4096 bytes at position 1048576 waits for 1052672 bytes. A request reaching past the
    // final size waits for the end of the work and then gets what there is.
    grown_.wait(lock, [&] { return ended_ || out_.size() >= position + n; });
    return out_.readAt(position, buffer, n);
  }
  // Grows while the worker runs; it is final once complete() is true.
  std::int64_t size() const override {
    std::lock_guard lock(mutex_);
    return out_.size();
  }
  const std::string& hostPath() const override { return source_->hostPath(); }
  // True after a failure or a stop as well; readProblem tells these from a full result.
  bool complete() const override {
    std::lock_guard lock(mutex_);
    return ended_;
  }
  std::string readProblem() const override {
    std::lock_guard lock(mutex_);
    return ended_ ? problemText(end_, kind_) : std::string();
  }
  // Sets the flag without waiting: the worker sees it before its next step, and readers blocked in
  // readAt wake when it has ended.
  void stop() override { stop_ = true; }
  std::int64_t sourceRead() const override { return sourceRead_; }

 private:
  void work(Compression kind) {
    Intake intake(*source_);
    InflateEnd end = InflateEnd::ReadError;
    // An exception that left the thread function would end the program, so one thrown while
    // decompressing becomes an end reason.
    try {
      end = decompressInto(
          [&](const char* bytes, std::size_t n) {
            // Appending can reallocate the list of chunks, so no reader may be inside out_
            // meanwhile.
            std::lock_guard lock(mutex_);
            bool fits = out_.append(bytes, n);
            grown_.notify_all();
            return fits;
          },
          intake, kind,
          [&](std::int64_t at) {
            sourceRead_ = at;
            return !stop_;
          });
    } catch (const std::exception&) {
      end = InflateEnd::TooLarge;  // out of memory
    }
    // Both fields change under the mutex, so a reader cannot test the condition, miss the wake-up
    // and wait for good.
    std::lock_guard lock(mutex_);
    end_ = end;
    ended_ = true;
    grown_.notify_all();
  }

  std::unique_ptr<InputFile> source_;
  InflatedFile out_;
  Compression kind_;
  mutable std::mutex mutex_;
  std::condition_variable grown_;
  bool ended_ = false;
  InflateEnd end_ = InflateEnd::Complete;
  // This and sourceRead_ are atomic because they are used without the mutex, so neither stopping
  // nor asking for progress waits for an append.
  std::atomic<bool> stop_ = false;
  std::atomic<std::int64_t> sourceRead_ = 0;
  std::thread worker_;
};

// Memory as a file.
class MemoryFile : public InputFile {
 public:
  MemoryFile(std::string bytes, std::string path)
      : bytes_(std::move(bytes)), path_(std::move(path)) {}
  // A negative position is an error, one at or past the end gives 0, and a read across the end is
  // shortened.
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    if (position < 0) return -1;
    if (position >= size()) return 0;
    std::int64_t take = std::min(n, size() - position);
    std::memcpy(buffer, bytes_.data() + position, static_cast<std::size_t>(take));
    return take;
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  const std::string& hostPath() const override { return path_; }

 private:
  std::string bytes_;
  std::string path_;
};

}  // namespace

// An empty or unreadable file counts as not compressed. Text starting "BZhello" passes the
// three-byte test but has 'e' where the digit belongs, so it gives None.
Compression compressionOf(InputFile& file) {
  char head[8] = {};
  std::int64_t n = file.readAt(0, head, sizeof head);
  if (n <= 0) return Compression::None;
  std::string_view start(head, static_cast<std::size_t>(n));
  for (const Magic& m : magics) {
    if (!start.starts_with(m.bytes)) continue;
    // "BZh" is followed by the block size digit 1-9.
    if (m.kind == Compression::Bzip2 && (start.size() < 4 || start[3] < '1' || start[3] > '9'))
      continue;
    return m.kind;
  }
  return Compression::None;
}

std::string_view compressionName(Compression kind) {
  switch (kind) {
    case Compression::Gzip: return "gzip";
    case Compression::Bzip2: return "bzip2";
    case Compression::Xz: return "xz";
    case Compression::Zstd: return "zstd";
    case Compression::None: break;
  }
  return "";
}

// f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
// give 4096000 bytes. A failed call counts as no room.
std::int64_t freeBytesIn(const std::string& hostDir) {
  struct statvfs vfs {};
  if (::statvfs(hostDir.c_str(), &vfs) != 0) return 0;
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

// An empty text means there is nothing to report.
std::string problemText(InflateEnd end, Compression kind) {
  const std::string name(compressionName(kind));
  switch (end) {
    case InflateEnd::Complete: return {};
    case InflateEnd::Damaged: return "Damaged " + name + " data: showing what came before it";
    case InflateEnd::Truncated: return "The " + name + " file is cut short: showing what it held";
    case InflateEnd::Stopped: return "Decompression stopped: showing what was read";
    case InflateEnd::TooLarge:
      return "Decompressed, the file would not fit in free memory and disk: cut";
    case InflateEnd::ReadError: return "The " + name + " file could not be read to its end";
  }
  return {};
}

// Takes the source over and starts decompressing at once; `kind` must not be None. Destroying the
// result stops the worker and waits for it.
std::unique_ptr<InputFile> inflating(std::unique_ptr<InputFile> source, Compression kind,
                                     const InflateRoom& room) {
  return std::make_unique<InflatingFile>(std::move(source), kind, room);
}

std::unique_ptr<InputFile> memoryFile(std::string bytes, std::string hostPath) {
  return std::make_unique<MemoryFile>(std::move(bytes), std::move(hostPath));
}

}  // namespace mavrino::platform
