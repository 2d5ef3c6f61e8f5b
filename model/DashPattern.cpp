/*
 * Turns a dictionary of numbered dash texts into a table indexed by number. Each key is parsed
 * strictly and checked against the table's size before its text is split at the commas, so a
 * rejected entry leaves its slot at the default count of 0.
 */
#include "model/DashPattern.h"

#include <charconv>
#include <string_view>

#include "model/NumberScanner.h"

namespace skemo {

namespace {

// The style number of a key: a whole decimal number, nothing else.
std::optional<std::uint64_t> styleNumber(std::string_view key) {
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    // from_chars stops without an error at the first non-digit, so the end check is what rejects
    // "2x"; a leading sign or an overflowing number comes back as an error.
    if (error != std::errc() || end != key.data() + key.size() || key.empty()) return std::nullopt;
    return number;
}

DashPattern parsePattern(std::string_view text) {
    DashPattern pattern;
    // The braces are the first and the last character.
    const std::string_view inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = inner.find(',', start);
        const std::string_view piece =
            inner.substr(start, comma == std::string_view::npos ? inner.npos : comma - start);
        if (pattern.count < DashPattern::kMaximumLengths) pattern.lengths[pattern.count++] = leadingFloat(piece);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return pattern;
}

}  // namespace

std::vector<DashPattern> dashTableFromDictionary(const base::Dictionary& patterns) {
    std::vector<DashPattern> table(patterns.size());
    for (const auto& [key, value] : patterns) {
        const auto number = styleNumber(key);
        // Checked before the subtraction, where 0 would wrap around. With three entries, "3" fills
        // slot 2 and "4" is skipped.
        if (!number || *number < 1 || *number > table.size()) continue;
        const std::string* text = value.asString();
        if (text == nullptr) continue;
        table[*number - 1] = parsePattern(*text);
    }
    return table;
}

}  // namespace skemo
