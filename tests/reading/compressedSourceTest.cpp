// Compressed sources: told by their first bytes, decompressed whole, and
// then read as the file they hold; a damaged or cut stream gives what came
// before the damage and a note; a stream larger than its room stops.
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/compressedFile.h"
#include "program/passGrowth.h"
#include "reading/readSource.h"
#include "support/TestProgram.h"

namespace {

std::string gzipOf(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string bzip2Of(const std::string& bytes) {
  auto size = static_cast<unsigned>(bytes.size() + bytes.size() / 100 + 600);
  std::string out(size, '\0');
  // Blocks of 100 kB: a cut stream loses no more than its last block.
  BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(bytes.data()),
                           static_cast<unsigned>(bytes.size()), 1, 0, 0);
  out.resize(size);
  return out;
}

std::string xzOf(const std::string& bytes) {
  std::string out(lzma_stream_buffer_bound(bytes.size()), '\0');
  std::size_t used = 0;
  lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                          reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                          reinterpret_cast<std::uint8_t*>(out.data()), &used, out.size());
  out.resize(used);
  return out;
}

std::string zstdOf(const std::string& bytes) {
  // With the checksum, as the zstd command writes it.
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  out.resize(ZSTD_compress2(cctx, out.data(), out.size(), bytes.data(), bytes.size()));
  ZSTD_freeCCtx(cctx);
  return out;
}

struct Kind {
  const char* name;
  Compression compression;
  std::string (*compress)(const std::string&);
};

const Kind kinds[] = {{"gzip", Compression::Gzip, gzipOf},
                      {"bzip2", Compression::Bzip2, bzip2Of},
                      {"xz", Compression::Xz, xzOf},
                      {"zstd", Compression::Zstd, zstdOf}};

// Many messages of words that do not repeat in runs, so that two thirds of
// the compressed bytes hold about two thirds of the text.
std::string manyMessages(int count) {
  std::string box;
  std::uint32_t seed = 12345;
  auto word = [&] {
    seed = seed * 1103515245 + 12345;
    std::string w;
    for (int n = 3 + static_cast<int>(seed >> 28); n > 0; --n) {
      seed = seed * 1103515245 + 12345;
      w += static_cast<char>('a' + (seed >> 16) % 26);
    }
    return w;
  };
  for (int i = 1; i <= count; ++i) {
    std::string n = std::to_string(i);
    box += "From s" + n + "@example.org Mon Mar  4 10:00:00 2024\nFrom: Sender " + n + " <s" + n +
           "@example.org>\nSubject: Message " + n + " on " + word() +
           "\nDate: Mon, 04 Mar 2024 10:00:00 +0000\n\n";
    for (int line = 0; line < 30; ++line) {
      for (int w = 0; w < 9; ++w) box += word() + " ";
      box += "\n";
    }
    box += "\n";
  }
  return box;
}

class CompressedSourceTest : public ProgramTest {
 protected:
  std::vector<std::string> indexOf(const std::string& bytes, const char* name = "BOX") {
    std::string path = std::string("C:\\MAIL\\") + name;
    writeFile(path, bytes);
    state.sourceName = path;
    state.format = Format::NewsMail;
    EXPECT_TRUE(runReadingPass(program));
    return indexLines(program);
  }
  std::string itemBytes(std::int64_t k) { return ::itemBytes(program, k); }
  std::string mail = fixture("mail/mail.mbox");
};

TEST_F(CompressedSourceTest, EachFormatGivesTheIndexAndItemsOfThePlainFile) {
  const std::vector<std::string> plain = indexOf(mail);
  ASSERT_EQ(state.itemCount, 13);
  const std::string item11 = itemBytes(11);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(indexOf(kind.compress(mail), "BOX.Z"), plain);
    EXPECT_EQ(program.sources.openNote, "");
    EXPECT_EQ(program.sourceFile->size(), static_cast<std::int64_t>(mail.size()));
    EXPECT_EQ(itemBytes(11), item11);
  }
}

TEST_F(CompressedSourceTest, StreamsOneAfterAnotherAreOneSource) {
  const std::vector<std::string> plain = indexOf(mail);
  const std::size_t half = mail.find("\nFrom ", mail.size() / 2) + 1;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::string joined = kind.compress(mail.substr(0, half)) + kind.compress(mail.substr(half));
    EXPECT_EQ(indexOf(joined), plain);
  }
}

TEST_F(CompressedSourceTest, CutOrDamagedStreamGivesTheItemsBeforeAndANote) {
  const std::string box = manyMessages(400);
  const std::vector<std::string> plain = indexOf(box);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::string packed = kind.compress(box);
    std::vector<std::string> cut = indexOf(packed.substr(0, packed.size() * 2 / 3));
    EXPECT_NE(program.sources.openNote, "");
    // What came through is the start of the plain file, whole items but the last.
    EXPECT_GT(state.itemCount, 100);
    EXPECT_LT(state.itemCount, 400);
    for (std::int64_t k = 1; k < state.itemCount; ++k)
      EXPECT_EQ(cut[static_cast<std::size_t>(k)], plain[static_cast<std::size_t>(k)])
          << "item " << k;
    std::string damaged = packed;
    for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) damaged[i] = 'x';
    indexOf(damaged);
    EXPECT_NE(program.sources.openNote, "");
    EXPECT_GE(state.itemCount, 1);
  }
}

TEST_F(CompressedSourceTest, ANameSayingGzipOnPlainTextReadsTheText) {
  const std::vector<std::string> plain = indexOf(mail);
  EXPECT_EQ(indexOf(mail, "BOX.GZ"), plain);
  EXPECT_EQ(program.sources.openNote, "");
  // Bytes that begin like bzip2 but lack its block size are not taken for it.
  auto file = memoryFile("BZh is not a stream\n");
  EXPECT_EQ(compressionOf(*file), Compression::None);
}

// A stream of zeros far larger than the room: decompression stops when
// the room is full, with what fitted kept.
TEST(InflateRoom, BombStopsAtTheRoomItMayUse) {
  std::string zeros(std::size_t{16} << 20, '\0');
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::string packed = kind.compress(zeros);
    ASSERT_LT(packed.size(), std::size_t{1} << 20);
    TempDir dir;
    InflateRoom room{std::int64_t{3} << 20, std::int64_t{2} << 20, dir.path()};
    auto file = inflating(memoryFile(packed), kind.compression, room);
    // Bytes past memory come back from the temporary file; none past the room.
    std::string tail(32, 'x');
    EXPECT_EQ(file->readAt((std::int64_t{5} << 20) - 16, tail.data(), 32), 16);
    EXPECT_EQ(tail, std::string(16, '\0') + std::string(16, 'x'));
    EXPECT_EQ(file->size(), std::int64_t{5} << 20);
    EXPECT_EQ(file->readProblem(),
              "Decompressed, the file would not fit in free memory and disk: cut");
  }
}

}  // namespace

namespace {

// Compressed bytes served up to a gate, then held until the test opens it.
class GatedFile : public InputFile {
 public:
  GatedFile(std::string bytes, std::int64_t gate) : bytes_(std::move(bytes)), gate_(gate) {}
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    std::unique_lock lock(mutex_);
    if (position >= gate_) opened_.wait(lock, [&] { return open_; });
    if (position >= size()) return 0;
    std::int64_t end = open_ ? size() : gate_;
    std::int64_t take = std::min(n, end - position);
    std::memcpy(buffer, bytes_.data() + position, static_cast<std::size_t>(take));
    return take;
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  const std::string& hostPath() const override { return path_; }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::string bytes_, path_;
  std::int64_t gate_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

TEST(InflatingFile, ReadsWaitForTheBytesAndStopEndsItWhereItIs) {
  const std::string text = manyMessages(2000);
  const std::string packed = zstdOf(text);
  auto gated = std::make_unique<GatedFile>(packed, static_cast<std::int64_t>(packed.size() / 2));
  GatedFile& gate = *gated;
  TempDir dir;
  auto file =
      inflating(std::move(gated), Compression::Zstd, {std::int64_t{1} << 30, 0, dir.path()});
  // What the first half holds can be read while the rest is held back.
  std::string start(1000, '\0');
  EXPECT_EQ(file->readAt(0, start.data(), 1000), 1000);
  EXPECT_EQ(start, text.substr(0, 1000));
  EXPECT_FALSE(file->complete());
  file->stop();
  gate.open();
  // A read past the end waits for the end, which comes where it stopped.
  std::string tail(16, '\0');
  EXPECT_EQ(file->readAt(static_cast<std::int64_t>(text.size()), tail.data(), 16), 0);
  EXPECT_TRUE(file->complete());
  EXPECT_LT(file->size(), static_cast<std::int64_t>(text.size()));
  EXPECT_EQ(file->readProblem(), "Decompression stopped: showing what was read");
}

TEST(InflatingFile, TheWholeStreamOrWhyNot) {
  const std::string text = manyMessages(300);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::string packed = kind.compress(text);
    TempDir dir;
    InflateRoom room{std::int64_t{1} << 20, std::int64_t{1} << 30, dir.path()};
    auto whole = inflating(memoryFile(packed), kind.compression, room);
    std::string bytes(text.size() + 10, '\0');
    EXPECT_EQ(whole->readAt(0, bytes.data(), static_cast<std::int64_t>(bytes.size())),
              static_cast<std::int64_t>(text.size()));
    bytes.resize(text.size());
    EXPECT_EQ(bytes, text);
    EXPECT_TRUE(whole->complete());
    EXPECT_EQ(whole->readProblem(), "");
    auto cut = inflating(memoryFile(packed.substr(0, packed.size() / 2)), kind.compression, room);
    cut->readAt(static_cast<std::int64_t>(text.size()), bytes.data(), 1);
    EXPECT_NE(cut->readProblem(), "");
  }
}

// A large compressed source goes on behind the first page; the items
// that follow are those of the plain file.
TEST_F(CompressedSourceTest, ALargeSourceShowsItsFirstPageAndGoesOnBehindIt) {
  const std::string box = manyMessages(6000);
  ASSERT_GT(box.size(), std::size_t{8} << 20);
  const std::vector<std::string> plain = indexOf(box);
  writeFile("C:\\MAIL\\BIG.ZST", zstdOf(box));
  state.sourceName = "C:\\MAIL\\BIG.ZST";
  ASSERT_TRUE(readSource(program));
  EXPECT_GE(state.itemCount, 1);
  while (!takeFoundItems(program)) program.growingPass->waitForMore(10);
  EXPECT_EQ(indexLines(program), plain);
  EXPECT_EQ(program.sources.openNote, "");
}

}  // namespace
