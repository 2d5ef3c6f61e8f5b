#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/ColorStrings.h"

using gfx::Color;
using namespace skemo;

namespace {

std::string componentText(const std::optional<Color>& color) {
    if (!color) return "nil";
    return stringFromColor(*color).value_or("none");
}

}  // namespace

TEST(ColorStringsTest, ComponentStringKeepsTheModel) {
    EXPECT_EQ(stringFromColor(Color::grey(1.0f)), "{1.000, 1.000}");
    EXPECT_EQ(stringFromColor(Color::rgb(1.0f, 1.0f, 1.0f)), "{1.000, 1.000, 1.000, 1.000}");
    EXPECT_EQ(stringFromColor(Color::clear()), "{0.000, 0.000}");
    EXPECT_EQ(stringFromColor(Color::rgb(0.25f, 0.5f, 0.1234f, 0.8f)), "{0.250, 0.500, 0.123, 0.800}");
    EXPECT_FALSE(stringFromColor(Color()).has_value());

    // Both whites read back as white, each in its own model.
    EXPECT_EQ(colorWithString("{1.000, 1.000}"), Color::grey(1.0f, 1.0f));
    EXPECT_EQ(colorWithString("{1.000, 1.000, 1.000, 1.000}"), Color::rgb(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST(ColorStringsTest, ComponentStringReader) {
    const struct {
        const char* text;
        const char* read;  // the component string of what was read, or "nil"
    } cases[] = {
        {"{1, 0.5, 0, 1}", "{1.000, 0.500, 0.000, 1.000}"},
        {" {1,0.5,0,1}", "{1.000, 0.500, 0.000, 1.000}"},  // leading blank, no blanks after the commas
        {"{0, 0}", "{0.000, 0.000}"},                      // the clear colour
        {"{1, 0.5, 0, 1}  \n", "{1.000, 0.500, 0.000, 1.000}"},
        {"{ -0.25 ,+.5 }", "{-0.250, 0.500}"},
        {"{1e-1, 2E0}", "{0.100, 2.000}"},
        {"{1, 0.5, 0}", "nil"},        // three numbers
        {"{1, 0.5, 0, 1, 1}", "nil"},  // more than four
        {"{1}", "nil"},
        {"{1, 0.5, 0, 1}x", "nil"},  // anything but white space after the brace
        {"{1, 0.5, 0, 1", "nil"},
        {"1, 0.5, 0, 1}", "nil"},
        {"{}", "nil"},
        {"{1,, 2}", "nil"},
        {"{1; 2}", "nil"},
        {"{nan, 1}", "nil"},
        {"{inf, 1}", "nil"},
        {"", "nil"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(componentText(colorWithString(c.text)), c.read) << c.text;
    }
}

TEST(ColorStringsTest, ChannelBytesClampAndRound) {
    const struct {
        Color color;
        std::uint32_t argb;
    } cases[] = {
        {Color::rgb(1.2f, 0.0f, 0.0f), 0xFFFF0000u},
        {Color::rgb(-0.1f, 0.0f, 0.0f), 0xFF000000u},
        {Color::rgb(0.5f, 0.0f, 0.0f), 0xFF800000u},  // 127.5 rounds up
        {Color::rgb(std::nanf(""), 1.0f, 0.0f), 0xFF00FF00u},
        {Color::grey(1.0f, 0.8f), 0xCCFFFFFFu},  // 0.8 × 255 = 204
        {Color::grey(0.5f, 0.5f), 0x80808080u},
        {Color::clear(), 0x00000000u},
        // An alpha beyond 0..1 stays within its own byte instead of wrapping round.
        {Color::rgb(0.0f, 0.0f, 1.0f, 2.0f), 0xFF0000FFu},
        {Color::rgb(0.0f, 0.0f, 1.0f, -1.0f), 0x000000FFu},
        {Color(), 0u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(argbHex(c.color), c.argb) << argbHexStringFromColor(c.color);
        EXPECT_EQ(rgbHex(c.color), c.argb & 0xFFFFFFu);
    }
}

TEST(ColorStringsTest, HexWriters) {
    EXPECT_EQ(hexStringFromColor(Color::rgb(1.0f, 0.5f, 0.0f)), "FF8000");
    EXPECT_EQ(hexStringFromColor(Color::rgb(0.0f, 0.0f, 0.0f)), "000000");
    EXPECT_EQ(hexStringFromColor(Color()), "000000");
    EXPECT_EQ(argbHexStringFromColor(Color::grey(1.0f, 0.8f)), "CCFFFFFF");
    EXPECT_EQ(argbHexStringFromColor(Color::rgb(0.0f, 0.0f, 1.0f, 0.0f)), "000000FF");
    EXPECT_EQ(argbHexStringFromColor(Color()), "00000000");
}

TEST(ColorStringsTest, HexReaders) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> rgb;   // what colorWithHexString reads, as ARGB
        std::optional<std::uint32_t> argb;  // what colorWithARGBString reads
    } cases[] = {
        {"FF0000", 0xFFFF0000u, 0xFFFF0000u},
        {"80FF0000", 0xFFFF0000u, 0x80FF0000u},  // the RGB reader ignores the top byte
        {"0xFF0000", 0xFFFF0000u, 0x00FF0000u},  // eight characters: red at alpha 0
        {"0XFF0000", 0xFFFF0000u, 0x00FF0000u},
        {"FFFFFF", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"00FFFFFF", 0xFFFFFFFFu, 0x00FFFFFFu},
        {"  ff8000", 0xFFFF8000u, 0x00FF8000u},  // leading blanks count towards the length
        {"ff8000", 0xFFFF8000u, 0xFFFF8000u},
        {"ABCDEFzz", 0xFFABCDEFu, 0x00ABCDEFu},    // digits stop at the first other character
        {"1FFFFFFFFF", 0xFFFFFFFFu, 0xFFFFFFFFu},  // overflow saturates
        {"0x", 0xFF000000u, 0xFF000000u},          // the prefix without digits is the digit 0
        {"", std::nullopt, std::nullopt},
        {"zz", std::nullopt, std::nullopt},
        {"clearColor", 0x00000000u, std::nullopt},  // only the RGB reader knows the clear colour
    };
    for (const auto& c : cases) {
        const auto rgb = colorWithHexString(c.text);
        ASSERT_EQ(rgb.has_value(), c.rgb.has_value()) << c.text;
        if (rgb) {
            EXPECT_EQ(argbHex(*rgb), *c.rgb) << c.text;
        }
        const auto argb = colorWithARGBString(c.text);
        ASSERT_EQ(argb.has_value(), c.argb.has_value()) << c.text;
        if (argb) {
            EXPECT_EQ(argbHex(*argb), *c.argb) << c.text;
        }
    }
    EXPECT_EQ(colorWithHexString("clearColor"), Color::clear());
    EXPECT_EQ(colorWithHexString("FF8000")->model(), Color::Model::RGB);
}

TEST(ColorStringsTest, RoundTripsKeepWhatEachFormCarries) {
    // The ARGB form keeps every byte, alpha included; the RGB form makes every colour opaque.
    for (std::uint32_t argb : {0x00000000u, 0x80FF0000u, 0xCCFFFFFFu, 0x01020304u, 0xFFFFFFFFu}) {
        EXPECT_EQ(argbHex(*colorWithARGBString(argbHexStringFromColor(colorWithARGBHex(argb)))), argb);
        EXPECT_EQ(argbHex(*colorWithHexString(hexStringFromColor(colorWithARGBHex(argb)))), argb | 0xFF000000u);
    }
    const Color orange = Color::rgb(1.0f, 0.5f, 0.0f, 0.25f);
    EXPECT_EQ(colorWithString(*stringFromColor(orange)), orange);
}
