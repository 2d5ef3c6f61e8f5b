/*
 * Checks a typed document name and words the reason when it cannot be used. Both public functions
 * walk the name through one UTF-8 decoder, which hands each character to a callback as its bytes
 * and its code point. The refusal function reuses the plain rule check on single characters, so
 * the two cannot disagree about which characters are refused. Emptiness is tested before the walk
 * and length after it.
 */
#include "model/document/DocumentNames.h"

#include <cstdint>
#include <cstdio>

#include "model/document/SMDocument.h"

namespace skemo {

namespace {

// The code points of UTF-8 text in order, or nothing when the bytes are not UTF-8 (overlong forms, surrogates
// and values past U+10FFFF included).
template <typename Visit>
bool forEachCodePoint(std::string_view text, Visit visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::uint32_t code = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            code = lead & 0x1Fu;
            length = 2;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            code = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            code = lead & 0x07u;
            length = 4;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Two-byte overlong forms are already out, since leads 0xC0 and 0xC1 match no branch.
        // Longer ones show only after decoding: E0 80 AF gives 0x2F, a slash, which is below 0x800
        // and so refused.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return false;
        visit(text.substr(i, length), code);
        i += length;
    }
    return true;
}

}  // namespace

bool followsNameRule(std::string_view name) {
    bool follows = true;
    // The walk's result is ignored: in text that is not UTF-8, only the characters before the bad
    // bytes are judged.
    forEachCodePoint(name, [&](std::string_view character, std::uint32_t code) {
        // The rule's characters are ASCII apart from ± and §, so a match of one character's bytes is a match of
        // the character itself.
        if (code < 0x80 ? kRefusedNameCharacters.find(character) != std::string_view::npos
                        : (character == "±" || character == "§")) {
            follows = false;
        }
    });
    return follows;
}

std::optional<std::string> documentNameRefusal(std::string_view name) {
    if (name.empty()) return "a name cannot be empty";
    std::optional<std::string> refusal;
    const bool utf8 = forEachCodePoint(name, [&](std::string_view character, std::uint32_t code) {
        // The first offending character decides the message, but the walk still runs to the end,
        // because bad bytes further on must win over it with the UTF-8 message.
        if (refusal) return;
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            refusal = std::string("a name cannot hold a control character (") +
                      (code == '\n'   ? "a newline"
                       : code == '\t' ? "a tab"
                                      : hex) +
                      ")";
        } else if (!followsNameRule(character)) {
            std::string all;
            // Lists the refused characters by code point, since ± and § take two bytes each and
            // must not be split.
            forEachCodePoint(kRefusedNameCharacters, [&](std::string_view refused, std::uint32_t) {
                all += all.empty() ? "" : " ";
                all += refused;
            });
            refusal = "a name cannot hold the character " + std::string(character) + " (nor any of " + all + ")";
        }
    });
    if (!utf8) return "a name must be UTF-8 text";
    if (refusal) return refusal;
    if (!SMDocument::isValidID(std::string(name))) return "a name can be at most 250 bytes long";
    return std::nullopt;
}

}  // namespace skemo
