#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "platform/foundation/Gzip.h"

using base::Data;
using base::Gzip;

namespace {

Data randomBytes(std::size_t count) {
    std::mt19937 random(42);
    Data bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

Data zlibCompress(const Data& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Data out(size);
    EXPECT_EQ(compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION),
              Z_OK);
    out.resize(size);
    return out;
}

}  // namespace

TEST(GzipTest, RoundTripsThroughAGzipStream) {
    for (const Data& input : {Data{}, Data{'a', 'b', 'c'}, randomBytes(300000), Data(500000, 'z')}) {
        SCOPED_TRACE(input.size());
        const std::optional<Data> packed = Gzip::compress(input);
        ASSERT_TRUE(packed);
        ASSERT_GE(packed->size(), 18u);
        EXPECT_EQ((*packed)[0], 0x1f);
        EXPECT_EQ((*packed)[1], 0x8b);
        EXPECT_EQ(Gzip::decompress(*packed, input.size()), input);
    }
}

TEST(GzipTest, InflatesZlibStreamsAndConcatenatedMembers) {
    const Data text(4000, 'q');
    EXPECT_EQ(Gzip::decompress(zlibCompress(text), text.size()), text);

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
    badCheck[badCheck.size() - 6] ^= 0x01;  // inside the CRC-32 of the trailer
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
        EXPECT_FALSE(Gzip::decompress(c.bytes, input.size()));
    }
}

TEST(GzipTest, OutputCapStopsADecompressionBomb) {
    const Data zeros(1 << 20, 0);
    const Data bomb = *Gzip::compress(zeros);
    ASSERT_LT(bomb.size(), 4096u);
    EXPECT_FALSE(Gzip::decompress(bomb, zeros.size() - 1));
    EXPECT_FALSE(Gzip::decompress(bomb, 0));
    EXPECT_EQ(Gzip::decompress(bomb, zeros.size()), zeros);
}

TEST(GzipTest, UncompressedBytesPassThroughOnlyWhenTheCallerSaysSo) {
    const Data plain{'b', 'p', 'l', 'i', 's', 't'};
    EXPECT_FALSE(Gzip::isCompressed(plain));
    EXPECT_FALSE(Gzip::decompress(plain, 100));
    EXPECT_EQ(Gzip::decompress(plain, 100, Gzip::Uncompressed::PassThrough), plain);
    EXPECT_FALSE(Gzip::decompress(plain, 3, Gzip::Uncompressed::PassThrough)) << "the cap holds for raw bytes too";
    EXPECT_FALSE(Gzip::decompress(Data{}, 100));
}
