#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry/Point.h"

namespace skemo::tool {

// The stroke input that the stroke commands share: an array of [x, y] pairs, or an object {"points": [[x, y], ...],
// "timestamps": [t, ...]} with one time in seconds per point.
struct Stroke {
    std::vector<geom::Point> points;
    std::vector<double> timestamps;
};

// A parsed stroke, or what was wrong with the input.
struct Parsed {
    std::optional<Stroke> stroke;
    std::string error;
};

// The JSON document of the text, or nothing with `error` saying what is wrong: the line of a syntax error when
// the text is `multiline`, or a number too large for a double.
std::optional<nlohmann::json> parseJson(const std::string& text, bool multiline, std::string& error);

// `multiline` input gets the line of a syntax error named; a JSON Lines entry is one line already.
Parsed parseStroke(const std::string& text, bool multiline);

}  // namespace skemo::tool
