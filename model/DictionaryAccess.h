#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace skemo {

// Helpers for the dictionary forms of the model's values.

// The entry under the key, or nil.
inline const base::Value& entry(const base::Dictionary& dictionary, std::string_view key) {
    const auto found = dictionary.find(key);
    return found != dictionary.end() ? found->second : base::Value::nil();
}

// A number written as decimal text in its shortest form that reads back to the same float ("0.5", "15").
inline std::string decimalText(float value) {
    if (value == 0.0f) value = 0.0f;  // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace skemo
