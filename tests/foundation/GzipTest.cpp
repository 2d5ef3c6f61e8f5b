/*
 * Checks compression and capped decompression on streams made by Gzip itself and, independently,
 * by zlib. The caller passes decompress a limit on the output size, and a stream that is cut,
 * damaged or larger than the limit gives nothing rather than a partial result. One test also
 * bounds the address space of the whole process to measure memory use, so it has to lift that
 * bound on both of its ways out before it reports anything.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "platform/foundation/Gzip.h"

using base::Data;
using base::Gzip;

namespace {

// The fixed seed yields the same bytes on every run. Such data hardly compresses, so the packed
// stream stays long enough to cut and damage.
Data randomBytes(std::size_t count) {
    std::mt19937 random(42);
    Data bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

Data zlibCompress(const Data& bytes) {
    // compressBound gives the worst-case size, so the buffer cannot be too small. size goes in as
    // the capacity and comes back as the length written.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Data out(size);
    EXPECT_EQ(compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION),
              Z_OK);
    out.resize(size);
    return out;
}

// A gzip stream of that many zero bytes, made a slice at a time so that the test never holds them.
Data gzipOfZeros(std::size_t count) {
    z_stream stream{};
    // 15 selects the largest window, and adding 16 makes zlib write a gzip header and trailer
    // instead of its own.
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    const Data slice(1 << 20, 0);
    Data out;
    std::uint8_t buffer[1 << 16];
    // The loop has no condition of its own, so a count of zero still makes one pass with Z_FINISH
    // and yields a valid empty stream. For 48 MiB it makes 48 passes, and only the last one
    // finishes.
    for (std::size_t left = count;;) {
        const std::size_t take = std::min(left, slice.size());
        left -= take;
        stream.next_in = const_cast<Bytef*>(slice.data());
        stream.avail_in = static_cast<uInt>(take);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status;
        // A completely filled buffer may mean that more output is pending, so deflate is called
        // until it leaves room. An extra call with nothing to do returns Z_BUF_ERROR, which is
        // harmless here.
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            status = deflate(&stream, flush);
            out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
        if (status == Z_STREAM_END) break;
    }
    deflateEnd(&stream);
    return out;
}

// The address space the process has mapped now, in bytes.
std::size_t mappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    // The first field of statm is the total mapped size in pages; 1000 pages of 4096 bytes come to
    // 4096000.
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

TEST(GzipTest, RoundTripsThroughAGzipStream) {
    for (const Data& input : {Data{}, Data{'a', 'b', 'c'}, randomBytes(300000), Data(500000, 'z')}) {
        SCOPED_TRACE(input.size());
        const std::optional<Data> packed = Gzip::compress(input);
        ASSERT_TRUE(packed);
        // A gzip member has at least a 10-byte header and an 8-byte trailer, even for empty input.
        ASSERT_GE(packed->size(), 18u);
        EXPECT_EQ((*packed)[0], 0x1f);
        EXPECT_EQ((*packed)[1], 0x8b);
        // The cap equals the exact output size, so this also tests the boundary, including a cap
        // of 0 for the empty input.
        EXPECT_EQ(Gzip::decompress(*packed, input.size()), input);
    }
}

TEST(GzipTest, InflatesZlibStreamsAndConcatenatedMembers) {
    const Data text(4000, 'q');
    EXPECT_EQ(Gzip::decompress(zlibCompress(text), text.size()), text);

    // A gzip file may hold several members in a row, and decoding must go on past the first
    // trailer and join their contents.
    Data joined = *Gzip::compress(Data{'o', 'n', 'e'});
    const Data second = *Gzip::compress(Data{'t', 'w', 'o'});
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(Gzip::decompress(joined, 100), (Data{'o', 'n', 'e', 't', 'w', 'o'}));
}

TEST(GzipTest, RefusesTruncatedOrDamagedStreams) {
    const Data input = randomBytes(50000);
    const Data gzip = *Gzip::compress(input);
    const Data zlib = zlibCompress(input);
    struct Case {
        const char* what;
        Data bytes;
    };
    Data flipped = gzip;
    flipped[flipped.size() / 2] ^= 0x55;
    Data badCheck = gzip;
    // The trailer is four bytes of CRC-32 followed by four of length, so the sixth byte from the
    // end is the third of the checksum.
    badCheck[badCheck.size() - 6] ^= 0x01;  // inside the CRC-32 of the trailer
    // Dropping 8 bytes removes the whole gzip trailer, while dropping 2 leaves half of zlib's
    // four-byte checksum.
    const Case cases[] = {
        {"gzip without its trailer", Data(gzip.begin(), gzip.end() - 8)},
        {"gzip cut in the middle", Data(gzip.begin(), gzip.begin() + static_cast<long>(gzip.size() / 2))},
        {"gzip header only", Data(gzip.begin(), gzip.begin() + 10)},
        {"zlib without its checksum", Data(zlib.begin(), zlib.end() - 2)},
        {"damaged body", flipped},
        {"wrong checksum", badCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cap is large enough for the full input, so it cannot be the reason for the refusal.
        EXPECT_FALSE(Gzip::decompress(c.bytes, input.size()));
    }
}

TEST(GzipTest, OutputCapStopsADecompressionBomb) {
    const Data zeros(1 << 20, 0);
    const Data bomb = *Gzip::compress(zeros);
    ASSERT_LT(bomb.size(), 4096u);
    // One byte short of the real size is already too little, and the result is nothing rather than
    // the part that fits.
    EXPECT_FALSE(Gzip::decompress(bomb, zeros.size() - 1));
    EXPECT_FALSE(Gzip::decompress(bomb, 0));
    EXPECT_EQ(Gzip::decompress(bomb, zeros.size()), zeros);
}

TEST(GzipTest, InflatingHoldsTheOutputOnceAndARefusedBombNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer maps far more address space than the program uses";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    GTEST_SKIP() << "a sanitizer maps far more address space than the program uses";
#endif
#endif
    constexpr std::size_t MiB = 1 << 20;
    // Both inputs are built before the limit is set, so their memory is already part of what
    // mappedBytes reports.
    const Data accepted = gzipOfZeros(48 * MiB);
    const Data bomb = gzipOfZeros(128 * MiB);
    // With the address space bounded to 80 MiB beyond what is mapped, 48 MiB of output fits only when it is held
    // once (a buffer doubling as it grows needs 96 MiB at its last step), and the bomb only when its output is
    // never held at all.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit tight = old;
    tight.rlim_cur = mappedBytes() + 80 * MiB;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    std::optional<Data> inflated, refused;
    try {
        inflated = Gzip::decompress(accepted, 64 * MiB);
        // The verdict is reduced to a bool here because a failing check could allocate its message
        // while the limit is still tight.
        const bool keep = inflated && inflated->size() == 48 * MiB && inflated->back() == 0;
        // Gives the 48 MiB back, so that the second call starts with the full headroom.
        inflated.reset();
        refused = Gzip::decompress(bomb, 64 * MiB);
        setrlimit(RLIMIT_AS, &old);
        EXPECT_TRUE(keep);
        EXPECT_FALSE(refused);
    } catch (const std::bad_alloc&) {
        // The limit is lifted here as well, before FAIL builds its message.
        setrlimit(RLIMIT_AS, &old);
        FAIL() << "inflating took more memory than its output";
    }
}

TEST(GzipTest, UncompressedBytesPassThroughOnlyWhenTheCallerSaysSo) {
    // These bytes do not start with the gzip marker 0x1f 0x8b, so by default they are refused and
    // not returned as they are.
    const Data plain{'b', 'p', 'l', 'i', 's', 't'};
    EXPECT_FALSE(Gzip::isCompressed(plain));
    EXPECT_FALSE(Gzip::decompress(plain, 100));
    EXPECT_EQ(Gzip::decompress(plain, 100, Gzip::Uncompressed::PassThrough), plain);
    EXPECT_FALSE(Gzip::decompress(plain, 3, Gzip::Uncompressed::PassThrough)) << "the cap holds for raw bytes too";
    // Empty input is no stream at all, unlike the compressed form of empty data, which still has a
    // header and trailer.
    EXPECT_FALSE(Gzip::decompress(Data{}, 100));
}
