/*
 * Turns JSON text into a checked stroke, with failures returned as messages instead of exceptions.
 * parseJson wraps the library's parser, and parseStroke builds on it: it finds the point list in
 * either input form, converts each point through coordinate, then matches the optional times to
 * the points. The first problem ends the work, so a returned stroke has passed every check.
 */
#include "tools/skemo-tool/StrokeInput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace skemo::tool {

namespace {

std::optional<float> coordinate(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    // Reading a double throws on a non-number, so the type test has to come first. The value is
    // then held against the float range before it is narrowed: 1e39 is refused.
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace

std::optional<nlohmann::json> parseJson(const std::string& text, bool multiline, std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string where;
        if (multiline && e.byte > 0) {
            const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(e.byte - 1, text.size()));
            where = " at line " + std::to_string(1 + std::count(text.begin(), end, '\n'));
        }
        error = "not valid JSON" + where;
    } catch (const nlohmann::json::out_of_range&) {
        // The parser refuses a number beyond a double's range (1e400) with an exception of its own.
        error = "a number is too large (beyond about 1.8e308)";
    }
    return std::nullopt;
}

Parsed parseStroke(const std::string& text, bool multiline) {
    std::string error;
    const auto parsed = parseJson(text, multiline, error);
    if (!parsed) return {std::nullopt, error};
    const nlohmann::json& doc = *parsed;

    const nlohmann::json* pointList = &doc;
    const nlohmann::json* times = nullptr;
    if (doc.is_object()) {
        const auto points = doc.find("points");
        if (points == doc.end()) return {std::nullopt, "the stroke object has no \"points\""};
        pointList = &*points;
        const auto found = doc.find("timestamps");
        // A null "timestamps" is treated like a missing one, leaving the stroke without times.
        if (found != doc.end() && !found->is_null()) times = &*found;
    }
    if (!pointList->is_array()) return {std::nullopt, "expected an array of [x, y] points"};
    if (pointList->empty()) return {std::nullopt, "the stroke has no points"};

    Stroke stroke;
    stroke.points.reserve(pointList->size());
    for (size_t i = 0; i < pointList->size(); ++i) {
        const nlohmann::json& p = (*pointList)[i];
        std::optional<float> x;
        std::optional<float> y;
        if (p.is_array() && p.size() == 2) {
            x = coordinate(p[0]);
            y = coordinate(p[1]);
        }
        // The index in the message counts from 0.
        if (!x || !y) return {std::nullopt, "point " + std::to_string(i) + " is not a pair of finite numbers [x, y]"};
        stroke.points.push_back({*x, *y});
    }
    if (times) {
        // Points and times are paired by index, so the counts must agree; an empty list is refused
        // too.
        if (!times->is_array() || times->size() != stroke.points.size()) {
            return {std::nullopt,
                    "\"timestamps\" must hold one number per point (" + std::to_string(stroke.points.size()) + ")"};
        }
        for (size_t i = 0; i < times->size(); ++i) {
            const nlohmann::json& t = (*times)[i];
            if (!t.is_number() || !std::isfinite(t.get<double>())) {
                return {std::nullopt, "timestamp " + std::to_string(i) + " is not a finite number"};
            }
            stroke.timestamps.push_back(t.get<double>());
        }
    }
    return {std::move(stroke), {}};
}

}  // namespace skemo::tool
