// skemo-tool recognize: runs the recognition engine on strokes given as JSON and prints each fitted shape.
//
// A stroke is an array of [x, y] pairs, or an object {"points": [[x, y], ...], "timestamps": [t, ...]} with one
// time in seconds per point. The whole input is one stroke; with --jsonl every non-blank line is one stroke and
// gets one line of output, an {"error": ...} object where the line was bad, so the other lines are still answered.

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/core/ZNShapeRecognition.h"
#include "tools/skemo-tool/Command.h"
#include "tools/skemo-tool/JsonNumbers.h"

namespace skemo::tool {

namespace {

constexpr std::string_view kName = "recognize";

struct Options {
    bool shapeRecognition = true;
    int mode = 1;
    bool jsonl = false;
    std::string file = "-";
};

struct Stroke {
    std::vector<geom::Point> points;
    std::vector<double> timestamps;
};

// A parsed stroke, or what was wrong with the input.
struct Parsed {
    std::optional<Stroke> stroke;
    std::string error;
};

std::optional<float> coordinate(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

// `multiline` input gets the line of a syntax error named; a JSON Lines entry is one line already.
Parsed parseStroke(const std::string& text, bool multiline) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string where;
        if (multiline && e.byte > 0) {
            const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(e.byte - 1, text.size()));
            where = " at line " + std::to_string(1 + std::count(text.begin(), end, '\n'));
        }
        return {std::nullopt, "not valid JSON" + where};
    }

    const nlohmann::json* pointList = &doc;
    const nlohmann::json* times = nullptr;
    if (doc.is_object()) {
        const auto points = doc.find("points");
        if (points == doc.end()) return {std::nullopt, "the stroke object has no \"points\""};
        pointList = &*points;
        const auto found = doc.find("timestamps");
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
        if (!x || !y) return {std::nullopt, "point " + std::to_string(i) + " is not a pair of finite numbers [x, y]"};
        stroke.points.push_back({*x, *y});
    }
    if (times) {
        if (!times->is_array() || times->size() != stroke.points.size()) {
            return {std::nullopt, "\"timestamps\" must hold one number per point (" +
                                      std::to_string(stroke.points.size()) + ")"};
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

std::string shapeJson(const ZNGeomShape& shape) {
    std::string out = "{\"type\": " + std::to_string(shape.type);
    out += shape.closed ? ", \"closed\": true" : ", \"closed\": false";
    out += ", \"center\": ";
    appendPoint(out, shape.center);
    out += ", \"a\": ";
    appendNumber(out, shape.a);
    out += ", \"b\": ";
    appendNumber(out, shape.b);
    out += ", \"rotation\": ";
    appendNumber(out, shape.rotation);
    out += ", \"elements\": [";
    for (size_t e = 0; e < shape.elements.size(); ++e) {
        const PathElement& element = shape.elements[e];
        if (e > 0) out += ", ";
        out += '[' + std::to_string(static_cast<int>(element.kind)) + ", [";
        for (int k = 0; k < element.pointCount(); ++k) {
            if (k > 0) out += ", ";
            appendPoint(out, element.points[size_t(k)]);
        }
        out += "]]";
    }
    out += "]}";
    return out;
}

std::string errorJson(const std::string& message) { return nlohmann::json{{"error", message}}.dump(); }

// Parses the options; answers a usage message when they are wrong.
std::optional<std::string> parseOptions(std::span<const std::string> args, Options& options) {
    bool haveFile = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        const bool takesValue = arg.starts_with("--recognition") || arg.starts_with("--mode");
        if (takesValue) {
            if (const size_t eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return arg + " needs a value";
            }
        }
        if (arg == "--recognition") {
            if (value != "on" && value != "off") return "--recognition takes on or off, not \"" + value + "\"";
            options.shapeRecognition = value == "on";
        } else if (arg == "--mode") {
            int mode = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), mode);
            if (ec != std::errc{} || end != value.data() + value.size()) {
                return "--mode takes a whole number, not \"" + value + "\"";
            }
            options.mode = mode;
        } else if (arg == "--jsonl") {
            options.jsonl = true;
        } else if (arg != "-" && arg.starts_with("-")) {
            return "unknown option " + arg;
        } else if (haveFile) {
            return "only one input file can be given";
        } else {
            options.file = arg;
            haveFile = true;
        }
    }
    return std::nullopt;
}

}  // namespace

int runRecognize(const Invocation& io) {
    Options options;
    if (const auto problem = parseOptions(io.args, options)) {
        reportError(io, kName, *problem);
        for (const Command& command : commands()) {
            if (command.name == kName) io.err << "usage: skemo-tool " << command.usage << '\n';
        }
        return 2;
    }

    std::ifstream file;
    std::istream* input = &io.in;
    const std::string source = options.file == "-" ? "<stdin>" : options.file;
    if (options.file != "-") {
        file.open(options.file, std::ios::binary);
        if (!file) {
            reportError(io, kName, "cannot open " + options.file);
            return 1;
        }
        input = &file;
    }

    ZNShapeRecognition engine;
    auto recognize = [&](Stroke& stroke) {
        ZNGeomShape shape =
            engine.Recognize(stroke.points, stroke.timestamps, options.mode, options.shapeRecognition);
        const std::string json = shapeJson(shape);
        ZNShapeRecognition::FreeGeomShape(shape);
        return json;
    };

    if (!options.jsonl) {
        const std::string text{std::istreambuf_iterator<char>(*input), std::istreambuf_iterator<char>()};
        Parsed parsed = parseStroke(text, true);
        if (!parsed.stroke) {
            reportError(io, kName, source + ": " + parsed.error);
            return 1;
        }
        io.out << recognize(*parsed.stroke) << '\n';
        return 0;
    }

    int status = 0;
    std::string line;
    for (size_t number = 1; std::getline(*input, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Parsed parsed = parseStroke(line, false);
        if (parsed.stroke) {
            io.out << recognize(*parsed.stroke) << '\n';
        } else {
            const std::string message = "line " + std::to_string(number) + ": " + parsed.error;
            reportError(io, kName, source + ": " + message);
            io.out << errorJson(message) << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace skemo::tool
