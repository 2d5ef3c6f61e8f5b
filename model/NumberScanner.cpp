/*
 * Reads decimal numbers out of text without depending on the locale. scanFloat does the work on a
 * caller-held position, so successive calls can walk through a list, and leadingFloat wraps it for
 * a single value.
 */
#include "model/NumberScanner.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace skemo {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void skipSpace(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
}

std::optional<float> scanFloat(std::string_view text, std::size_t& pos) {
    // Works on a copy, so a failed scan leaves the caller's position where it was, even before the
    // white space.
    std::size_t p = pos;
    skipSpace(text, p);
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    // from_chars would itself accept "inf", "nan" and a minus sign; this test turns them away, so
    // "+-5" fails too.
    if (p >= text.size() || !(isDigit(text[p]) || text[p] == '.')) return std::nullopt;
    double value = 0.0;
    const char* begin = text.data() + p;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // A lone "." passes the test above and ends here.
    if (error == std::errc::invalid_argument) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Only a huge or a tiny exponent gets here: the number reads as the nearest float limit or as zero.
        const std::string_view digits(begin, static_cast<std::size_t>(end - begin));
        const std::size_t e = digits.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    }
    // Clamping comes before the sign and the narrowing, so "-1e39" gives the lowest finite float.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    value = std::min(value, kFloatMax);
    pos = static_cast<std::size_t>(end - text.data());
    return static_cast<float>(negative ? -value : value);
}

float leadingFloat(std::string_view text) {
    std::size_t pos = 0;
    return scanFloat(text, pos).value_or(0.0f);
}

}  // namespace skemo
