#include "model/ColorStrings.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "model/NumberScanner.h"

namespace skemo {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Scans a hexadecimal number the way a text scanner does: leading white space, an optional 0x or 0X, then hex
// digits up to the first other character. A number that does not fit saturates to the largest 32-bit value.
std::optional<std::uint32_t> scanHex(std::string_view text) {
    std::size_t p = 0;
    skipSpace(text, p);
    // The prefix only counts when a digit follows it; "0x" alone reads as the number 0.
    if (p + 2 < text.size() && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X') &&
        hexDigit(text[p + 2]) >= 0) {
        p += 2;
    }
    std::uint64_t value = 0;
    bool any = false;
    for (; p < text.size(); ++p) {
        const int digit = hexDigit(text[p]);
        if (digit < 0) break;
        any = true;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > std::numeric_limits<std::uint32_t>::max()) value = std::numeric_limits<std::uint32_t>::max() + 1ull;
    }
    if (!any) return std::nullopt;
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// One channel byte: clamped to 0..1 (NaN reads as 0), scaled to 0..255 and rounded half away from zero.
std::uint32_t channelByte(float component) {
    double c = component;
    if (!(c > 0.0)) c = 0.0;
    if (c > 1.0) c = 1.0;
    return static_cast<std::uint32_t>(std::round(c * 255.0));
}

struct Channels {
    std::uint32_t a = 0, r = 0, g = 0, b = 0;
};

Channels channels(const gfx::Color& color) {
    const auto rgba = color.rgba();
    if (!rgba) return {};
    return {channelByte((*rgba)[3]), channelByte((*rgba)[0]), channelByte((*rgba)[1]), channelByte((*rgba)[2])};
}

float byteComponent(std::uint32_t value, int shift) { return static_cast<float>((value >> shift) & 0xFFu) / 255.0f; }

std::string formatHex(const char* format, std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
    return buffer;
}

}  // namespace

std::optional<std::string> stringFromColor(const gfx::Color& color) {
    const auto c = color.components();
    char buffer[128];
    switch (color.model()) {
        case gfx::Color::Model::Grey:
            std::snprintf(buffer, sizeof buffer, "{%0.3f, %0.3f}", double{c[0]}, double{c[1]});
            return std::string(buffer);
        case gfx::Color::Model::RGB:
            std::snprintf(buffer, sizeof buffer, "{%0.3f, %0.3f, %0.3f, %0.3f}", double{c[0]}, double{c[1]},
                          double{c[2]}, double{c[3]});
            return std::string(buffer);
        case gfx::Color::Model::None:
        case gfx::Color::Model::Pattern:
            break;
    }
    return std::nullopt;
}

std::optional<gfx::Color> colorWithString(std::string_view text) {
    std::size_t pos = 0;
    skipSpace(text, pos);
    if (pos >= text.size() || text[pos] != '{') return std::nullopt;
    ++pos;
    std::vector<float> numbers;
    auto first = scanFloat(text, pos);
    if (!first) return std::nullopt;
    numbers.push_back(*first);
    for (;;) {
        skipSpace(text, pos);
        if (pos < text.size() && text[pos] == '}') {
            ++pos;
            skipSpace(text, pos);
            if (pos != text.size()) return std::nullopt;
            if (numbers.size() == 4) return gfx::Color::rgb(numbers[0], numbers[1], numbers[2], numbers[3]);
            if (numbers.size() == 2) return gfx::Color::grey(numbers[0], numbers[1]);
            return std::nullopt;
        }
        if (numbers.size() == 4) return std::nullopt;
        if (pos >= text.size() || text[pos] != ',') return std::nullopt;
        ++pos;
        auto next = scanFloat(text, pos);
        if (!next) return std::nullopt;
        numbers.push_back(*next);
    }
}

std::uint32_t rgbHex(const gfx::Color& color) {
    const Channels c = channels(color);
    return c.r << 16 | c.g << 8 | c.b;
}

std::uint32_t argbHex(const gfx::Color& color) {
    const Channels c = channels(color);
    return c.a << 24 | c.r << 16 | c.g << 8 | c.b;
}

std::string hexStringFromColor(const gfx::Color& color) { return formatHex("%0.6X", rgbHex(color)); }

std::string argbHexStringFromColor(const gfx::Color& color) { return formatHex("%0.8X", argbHex(color)); }

gfx::Color colorWithRGBHex(std::uint32_t value) {
    return gfx::Color::rgb(byteComponent(value, 16), byteComponent(value, 8), byteComponent(value, 0), 1.0f);
}

gfx::Color colorWithARGBHex(std::uint32_t value) {
    return gfx::Color::rgb(byteComponent(value, 16), byteComponent(value, 8), byteComponent(value, 0),
                           byteComponent(value, 24));
}

std::optional<gfx::Color> colorWithHexString(std::string_view text) {
    if (text == "clearColor") return gfx::Color::clear();
    const auto value = scanHex(text);
    if (!value) return std::nullopt;
    return colorWithRGBHex(*value);
}

std::optional<gfx::Color> colorWithARGBString(std::string_view text) {
    // The colour name is no number here, although its first letter is a hex digit: the clear colour travels in
    // this form as eight zeros.
    if (text == "clearColor") return std::nullopt;
    const auto value = scanHex(text);
    if (!value) return std::nullopt;
    // The length rule looks at the whole text, prefix and blanks included, not at the digits.
    return text.size() > 6 ? colorWithARGBHex(*value) : colorWithRGBHex(*value);
}

}  // namespace skemo
