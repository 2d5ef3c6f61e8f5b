#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/Value.h"

namespace skemo::tool {

// A date as ISO 8601 UTC to the second ("2026-12-19T04:36:49Z"); "" for anything but a date.
std::string isoDate(const base::Value& date);

// A value as JSON for the tool's output: dates as ISO text, data as {"data": hex}, colours as their component
// strings, point lists as arrays of [x, y], styles, gradients and shadows as {"object": class name, "contents":
// their dictionary form}, any other object as {"object": class name}.
nlohmann::json toJson(const base::Value& value);

}  // namespace skemo::tool
