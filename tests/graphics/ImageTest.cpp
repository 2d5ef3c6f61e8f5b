#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "tests/support/TemporaryFolder.h"

using gfx::BitmapContext;
using gfx::Color;
using gfx::Image;
using gfx::PixelRGBA;

namespace {

// 32 × 16 pixels: opaque red in columns 0..7, red at half opacity in 8..15, nothing in 16..31. The bands are
// aligned to JPEG's blocks so that compression does not smear one into the next.
std::shared_ptr<Image> halfTransparent() {
    auto ctx = BitmapContext::create(32, 16);
    ctx->setFillColor(Color::rgb(1, 0, 0));
    ctx->fillRect({0, 0, 8, 16});
    ctx->setFillColor(Color::rgb(1, 0, 0, 0.5f));
    ctx->fillRect({8, 0, 8, 16});
    return ctx->makeImage();
}

void writeFile(const std::filesystem::path& path, const base::Data& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(ImageTest, PNGKeepsPixelsAndAlpha) {
    const auto image = halfTransparent();
    const auto png = image->pngData();
    ASSERT_TRUE(png);
    const auto back = Image::decode(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 32);
    EXPECT_EQ(back->pixelHeight(), 16);
    EXPECT_TRUE(back->hasAlpha());
    EXPECT_EQ(back->pixel(2, 2), (PixelRGBA{255, 0, 0, 255}));
    EXPECT_EQ(back->pixel(12, 2).a, 128);
    EXPECT_EQ(back->pixel(24, 2).a, 0);
}

TEST(ImageTest, PNGWritesStraightColourAndOpaquePicturesWithoutAlpha) {
    // Half-transparent red is stored premultiplied; the file must hold it as full red at half opacity.
    const auto back = Image::decode(*halfTransparent()->pngData());
    ASSERT_TRUE(back);
    const PixelRGBA half = back->pixel(12, 2);
    EXPECT_EQ(half.r, 255);
    EXPECT_EQ(half.g, 0);

    auto opaque = BitmapContext::create(5, 3, gfx::BitmapFormat::RGB);
    opaque->setFillColor(Color::rgb(0, 0.5f, 1));
    opaque->fillRect({0, 0, 5, 3});
    const auto png = opaque->makeImage()->pngData();
    ASSERT_TRUE(png);
    // Colour type 2 (RGB) in the header: an opaque picture carries no alpha channel.
    ASSERT_GT(png->size(), 26u);
    EXPECT_EQ((*png)[25], 2);
    const auto read = Image::decode(*png);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->hasAlpha());
    EXPECT_EQ(read->pixelWidth(), 5);
    EXPECT_EQ(read->pixel(4, 2).b, 255);
}

TEST(ImageTest, JPEGIsFlattenedOntoItsBackground) {
    const auto jpeg = halfTransparent()->jpegData(0.9f);
    ASSERT_TRUE(jpeg);
    const auto back = Image::decode(*jpeg);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->hasAlpha());
    // Transparent becomes white and half-transparent red becomes pink, never black.
    const PixelRGBA clear = back->pixel(26, 5);
    EXPECT_GE(clear.r, 240);
    EXPECT_GE(clear.g, 240);
    EXPECT_GE(clear.b, 240);
    const PixelRGBA pink = back->pixel(12, 5);
    EXPECT_GE(pink.r, 240);
    EXPECT_NEAR(pink.g, 128, 12);
    const PixelRGBA red = back->pixel(3, 5);
    EXPECT_GE(red.r, 240);
    EXPECT_LE(red.g, 15);

    const auto onBlue = Image::decode(*halfTransparent()->jpegData(1.0f, Color::rgb(0, 0, 1)));
    EXPECT_GE(onBlue->pixel(26, 5).b, 240);
    EXPECT_LE(onBlue->pixel(26, 5).r, 15);
    // A lower quality gives fewer bytes.
    EXPECT_LT(halfTransparent()->jpegData(0.1f)->size(), halfTransparent()->jpegData(1.0f)->size());
}

TEST(ImageTest, FormatIsToldByContentNotByName) {
    const TemporaryFolder folder;
    const auto path = std::filesystem::path(folder / "background.png");
    writeFile(path, *halfTransparent()->jpegData(1.0f));
    const auto image = Image::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 32);
    EXPECT_FALSE(image->hasAlpha());
}

TEST(ImageTest, JPEGIsTurnedUprightByItsExifOrientation) {
    // 32 × 16: red on the left half, blue on the right, stored with an Exif block that says how to turn it.
    auto ctx = BitmapContext::create(32, 16);
    ctx->setFillColor(Color::rgb(1, 0, 0));
    ctx->fillRect({0, 0, 16, 16});
    ctx->setFillColor(Color::rgb(0, 0, 1));
    ctx->fillRect({16, 0, 16, 16});
    const base::Data plain = *ctx->makeImage()->jpegData(1.0f);
    auto withOrientation = [&](std::uint8_t orientation) {
        // APP1: "Exif\0\0", a little-endian TIFF header and one directory entry, tag 0x0112 (a SHORT).
        const base::Data app1 = {0xFF, 0xE1, 0,    34,   'E', 'x', 'i', 'f', 0, 0, 'I',         'I', 42, 0, 8, 0, 0, 0,
                                 1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, orientation, 0,   0,  0, 0, 0, 0, 0};
        base::Data bytes(plain.begin(), plain.begin() + 2);
        bytes.insert(bytes.end(), app1.begin(), app1.end());
        bytes.insert(bytes.end(), plain.begin() + 2, plain.end());
        return Image::decode(bytes);
    };
    struct Case {
        std::uint8_t orientation;
        int width, height;
        int redX, redY;  // a pixel that must be red in the upright picture
    };
    const Case cases[] = {
        {1, 32, 16, 4, 8},   // as stored
        {3, 32, 16, 28, 8},  // upside down: red ends up on the right
        {6, 16, 32, 8, 4},   // a quarter turn clockwise: the left half goes to the top
        {8, 16, 32, 8, 28},  // counter-clockwise: the left half goes to the bottom
        {9, 32, 16, 4, 8},   // not an orientation: left as stored
    };
    for (const Case& c : cases) {
        const auto image = withOrientation(c.orientation);
        ASSERT_TRUE(image) << int(c.orientation);
        EXPECT_EQ(image->pixelWidth(), c.width) << int(c.orientation);
        EXPECT_EQ(image->pixelHeight(), c.height) << int(c.orientation);
        const PixelRGBA p = image->pixel(c.redX, c.redY);
        EXPECT_GT(p.r, 200) << int(c.orientation);
        EXPECT_LT(p.b, 60) << int(c.orientation);
    }
}

TEST(ImageTest, UnreadableBytesGiveNothing) {
    const base::Data cases[] = {
        {},
        {'G', 'I', 'F', '8', '9', 'a'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0},  // a PNG signature and then nothing
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 16},                         // a JPEG start and then nothing
    };
    for (const auto& bytes : cases) EXPECT_FALSE(Image::decode(bytes)) << bytes.size();
    // A truncated real picture fails cleanly too.
    auto jpeg = *halfTransparent()->jpegData(1.0f);
    jpeg.resize(jpeg.size() / 3);
    // libjpeg may answer a cut-off picture padded to its full size; it must not crash or answer garbage sizes.
    const auto partial = Image::decode(jpeg);
    if (partial) {
        EXPECT_EQ(partial->pixelWidth(), 32);
    }
    EXPECT_FALSE(Image::fromFile("/nonexistent/picture.png"));
}

TEST(ImageTest, ScaleAndResize) {
    const auto image = halfTransparent();
    const auto doubled = image->withScale(2.0f);
    EXPECT_EQ(doubled->size(), (geom::Size{16, 8}));
    EXPECT_EQ(doubled->pixelWidth(), 32);
    EXPECT_FALSE(image->withScale(0.0f));

    const auto small = image->resized({16, 8});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 16);
    EXPECT_EQ(small->pixelHeight(), 8);
    EXPECT_EQ(small->pixel(1, 2), (PixelRGBA{255, 0, 0, 255}));
    EXPECT_NEAR(small->pixel(6, 2).a, 128, 2);
    EXPECT_EQ(small->pixel(12, 2).a, 0);
    // At scale 2 a size in points means twice the pixels.
    EXPECT_EQ(doubled->resized({5, 5})->pixelWidth(), 10);
    EXPECT_FALSE(image->resized({0, 5}));
}

TEST(ImageTest, ResourcePicturesAreFoundByName) {
    const TemporaryFolder folder;
    const std::filesystem::path dir = folder.path();
    writeFile(dir / "logo.png", *halfTransparent()->pngData());
    writeFile(dir / "logo@2x.png", *halfTransparent()->resized({64, 32})->pngData());
    const char* old = std::getenv("SKEMO_RESOURCES");
    const std::string saved = old ? old : "";
    setenv("SKEMO_RESOURCES", dir.c_str(), 1);

    const auto plain = Image::named("logo.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale(), 1.0f);
    const auto dense = Image::named("logo.png", 2.0f);
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->scale(), 2.0f);
    EXPECT_EQ(dense->size(), plain->size());
    EXPECT_FALSE(Image::named("missing.png"));
    EXPECT_FALSE(Image::named("../" + dir.filename().string() + "/logo.png"));
    // Each picture is decoded once per resource folder; a picture that is missing is looked for again.
    EXPECT_EQ(Image::named("logo.png"), plain);
    EXPECT_EQ(Image::named("logo.png", 2.0f), dense);
    writeFile(dir / "missing.png", *halfTransparent()->pngData());
    EXPECT_TRUE(Image::named("missing.png"));
    const TemporaryFolder other;
    writeFile(std::filesystem::path(other.path()) / "logo.png", *halfTransparent()->resized({8, 4})->pngData());
    setenv("SKEMO_RESOURCES", other.path().c_str(), 1);
    EXPECT_EQ(Image::named("logo.png")->pixelWidth(), 8);

    if (old) {
        setenv("SKEMO_RESOURCES", saved.c_str(), 1);
    } else {
        unsetenv("SKEMO_RESOURCES");
    }
}

TEST(ImageTest, LargeBitmapsStartClearedThoughTheirMemoryIsUsedAgain) {
    // Bitmaps of a megabyte and more take their memory from the last ones of the same size; each must still start
    // fully transparent (or black without alpha), and a finished picture must keep its pixels whatever is drawn
    // next.
    for (const auto format : {gfx::BitmapFormat::PremultipliedARGB, gfx::BitmapFormat::RGB}) {
        std::shared_ptr<Image> kept;
        for (int round = 0; round < 3; ++round) {
            auto ctx = BitmapContext::create(1024, 512, format);
            ASSERT_TRUE(ctx);
            EXPECT_EQ(ctx->pixel(0, 0), (PixelRGBA{0, 0, 0, std::uint8_t(format == gfx::BitmapFormat::RGB ? 255 : 0)}));
            EXPECT_EQ(ctx->pixel(1023, 511).r, 0);
            ctx->setFillColor(Color::rgb(round == 0 ? 1.0f : 0.0f, 1, 0));
            ctx->fillRect({0, 0, 1024, 512});
            auto picture = BitmapContext::finishImage(std::move(ctx));
            ASSERT_TRUE(picture);
            if (round == 0) kept = picture;  // the rest are let go at once, and their memory with them
        }
        EXPECT_EQ(kept->pixel(1023, 511), (PixelRGBA{255, 255, 0, 255}));
        EXPECT_EQ(kept->pixelWidth(), 1024);
    }
}

TEST(ImageTest, PNGOfManyBandsReadsBackPixelForPixel) {
    // Large pictures are deflated in bands of rows, on several threads; the file must still read back whole, for
    // heights that end inside a band and for both colour types.
    for (const auto format : {gfx::BitmapFormat::PremultipliedARGB, gfx::BitmapFormat::RGB}) {
        for (const int height : {1, 128, 300}) {
            auto ctx = BitmapContext::create(333, height, format);
            ASSERT_TRUE(ctx);
            for (int band = 0; band < 12; ++band) {
                const float f = static_cast<float>(band) / 11.0f;
                ctx->setFillColor(Color::rgb(f, 1 - f, 0.5f, band % 3 == 0 ? 0.4f : 1.0f));
                ctx->fillRect({static_cast<float>(band * 27), 0, 40, static_cast<float>(height) * f + 1});
            }
            const auto picture = BitmapContext::finishImage(std::move(ctx));
            const auto png = picture->pngData();
            ASSERT_TRUE(png);
            const auto back = Image::decode(*png);
            ASSERT_TRUE(back);
            ASSERT_EQ(back->pixelHeight(), height);
            ASSERT_EQ(back->pixelWidth(), 333);
            int differing = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < 333; ++x) {
                    const PixelRGBA a = picture->pixel(x, y), b = back->pixel(x, y);
                    // Straight colour of half-covered pixels is rounded once on the way out.
                    const bool close =
                        std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && a.a == b.a;
                    differing += close ? 0 : 1;
                }
            }
            EXPECT_EQ(differing, 0) << height << " rows";
        }
    }
}
