#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skemo {

// The characters that the new-document and rename dialogs refuse in a name the user types. Every other character
// is allowed, the backslash included.
inline constexpr std::string_view kRefusedNameCharacters = "&*^%#@|/<>±§=}{.,;?";

// Whether a typed name holds none of the refused characters (the empty name does).
bool followsNameRule(std::string_view name);

// Why a name typed for a new or renamed document cannot be used, as a short sentence, or nothing when it can:
// empty, not UTF-8 text, holding a control character (a newline or tab would split every one-line listing), holding
// a refused character, or longer than a document ID may be. Whether the name is taken is the caller's question.
std::optional<std::string> documentNameRefusal(std::string_view name);

}  // namespace skemo
