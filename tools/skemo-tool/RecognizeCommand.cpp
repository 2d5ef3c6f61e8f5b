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
#include "tools/skemo-tool/StrokeInput.h"

namespace skemo::tool {

namespace {

constexpr std::string_view kName = "recognize";

struct Options {
    bool shapeRecognition = true;
    int mode = 1;
    bool jsonl = false;
    std::string file = "-";
};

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
        const gfx::PathElement& element = shape.elements[e];
        if (e > 0) out += ", ";
        out += '[' + std::to_string(static_cast<int>(element.type)) + ", [";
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
    if (const auto problem = parseOptions(io.args, options)) return reportUsageError(io, kName, *problem);

    std::ifstream file;
    std::istream* input = openInput(io, kName, options.file, file);
    if (input == nullptr) return 1;
    const std::string source = options.file == "-" ? "<stdin>" : options.file;

    ZNShapeRecognition engine;
    auto recognize = [&](Stroke& stroke) {
        ZNGeomShape shape = engine.Recognize(stroke.points, stroke.timestamps, options.mode, options.shapeRecognition);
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
