#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace skemo {

// Number reading for the text forms of the model (colour component strings, dash patterns), in the manner of a
// text scanner: white space before a number is skipped, and reading stops at the first character that does not
// belong to it.

bool isSpace(char c);
// Moves `pos` past white space.
void skipSpace(std::string_view text, std::size_t& pos);

// Reads a decimal floating-point number at `pos` after optional white space: a sign, digits with an optional
// fraction and an optional exponent. Words such as "nan" or "inf" are not numbers here. On success `pos` moves
// past the number; a number beyond the float range reads as the nearest limit, a tiny one as zero.
std::optional<float> scanFloat(std::string_view text, std::size_t& pos);

// The number a text starts with, after white space; 0 when it starts with none.
float leadingFloat(std::string_view text);

}  // namespace skemo
