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

// Parses strokes, passes them to one recognition engine that serves the whole run, and prints the
// fitted shapes as JSON text. Without --jsonl the whole input is parsed at once and a bad stroke
// ends the run. With it the input is read line by line, and a bad line is answered in its place
// and remembered in the exit status. Both ways share the recognize lambda, which also frees the
// shape.
extern const std::string_view recognizeHelp;
const std::string_view recognizeHelp =
    R"help(Runs the recognition engine on strokes and prints the fitted shape of each as one JSON object.

Input: the file, or standard input for - or no file. A stroke is an array of [x, y] points,
  [[0, 0], [50, 3], [100, 0]]
or an object with one time in seconds per point (the times are optional):
  {"points": [[0, 0], [50, 3], [100, 0]], "timestamps": [0, 0.02, 0.04]}
Coordinates must be finite and within a float's range (about 3.4e38).

Options:
  --recognition on|off  the user's shape recognition switch; off makes no stroke closed (default on)
  --mode N              1 recognises shapes; any other number makes every stroke a free curve (default 1)
  --jsonl               every non-blank line is one stroke and gets one line of output; a bad line gets
                        {"error": "line N: ..."} and a line on standard error, and the next line goes on
                        (status 1 when any line was bad)

Output: {"type", "closed", "center", "a", "b", "rotation", "elements"}
  type      1 circle, 2 polygon, 3 square, 4 rectangle, 5 triangle, 6 or 8 line, 10 ellipse, 100 free curve
  closed    whether the stroke was taken as a closed outline
  center    [x, y], the shape's centre in the stroke's coordinates
  a, b      a circle's radius (a), an ellipse's semi-axes along its own x and y axes; 0 for other kinds
  rotation  the shape's turn in radians, clockwise on screen
  elements  the outline in the shape's own frame (centre at the origin, before the rotation), as
            [kind, [[x, y], ...]]: 0 move, 1 line, 2 quadratic curve, 3 cubic curve (two control points,
            then the end), 4 close
Numbers are the shortest text that reads back to the same float.
)help";

namespace {

constexpr std::string_view kName = "recognize";

// The initial values are what holds for options that are not given; "-" stands for standard input.
struct Options {
    bool shapeRecognition = true;
    int mode = 1;
    bool jsonl = false;
    std::string file = "-";
};

// The text is put together by hand so that appendNumber chooses the digits. A JSON library that
// stores numbers as double would print the float 0.1 as 0.10000000149011612 instead of 0.1.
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
        // pointCount() tells how many entries of points belong to this kind of element. A line to
        // (50, 3) becomes [1, [[50, 3]]], and an element without points gets an empty list.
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

// Goes through the library because a message may hold quotes or backslashes, which need escaping.
std::string errorJson(const std::string& message) { return nlohmann::json{{"error", message}}.dump(); }

constexpr OptionSpec kOptions[] = {{"--recognition", true}, {"--mode", true}, {"--jsonl", false}};

// Parses the options; answers a usage message when they are wrong.
std::optional<std::string> parseOptions(std::span<const std::string> args, Options& options) {
    Arguments parsed;
    if (auto problem = parseArguments(args, kOptions, parsed)) return problem;
    if (const auto value = parsed.value("--recognition")) {
        if (*value != "on" && *value != "off") return "--recognition takes on or off, not \"" + *value + "\"";
        options.shapeRecognition = *value == "on";
    }
    if (const auto value = parsed.value("--mode")) {
        int mode = 0;
        const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), mode);
        // from_chars stops at the first character that does not fit, so the end must be checked
        // too: "1x" reads as 1 and is refused for the rest. Empty text, a leading blank or "+" and
        // a number beyond int fail through ec; negative numbers pass.
        if (ec != std::errc{} || end != value->data() + value->size()) {
            return "--mode takes a whole number, not \"" + *value + "\"";
        }
        options.mode = mode;
    }
    options.jsonl = parsed.has("--jsonl");
    if (parsed.operands.size() > 1) return "only one input file can be given";
    // Without an operand the default "-" stays, and so standard input is read.
    if (!parsed.operands.empty()) options.file = parsed.operands[0];
    return std::nullopt;
}

}  // namespace

int runRecognize(const Invocation& io) {
    Options options;
    if (const auto problem = parseOptions(io.args, options)) return reportUsageError(io, kName, *problem);

    const std::string source = options.file == "-" ? "<stdin>" : options.file;
    ZNShapeRecognition engine;
    auto recognize = [&](Stroke& stroke) {
        ZNGeomShape shape = engine.Recognize(stroke.points, stroke.timestamps, options.mode, options.shapeRecognition);
        // The JSON must be made before the shape is freed on the next line; the string is
        // independent of the shape.
        const std::string json = shapeJson(shape);
        ZNShapeRecognition::FreeGeomShape(shape);
        return json;
    };

    if (!options.jsonl) {
        const auto text = readInput(io, kName, options.file);
        if (!text) return 1;
        Parsed parsed = parseStroke(*text, true);
        if (!parsed.stroke) {
            reportError(io, kName, source + ": " + parsed.error);
            return 1;
        }
        io.out << recognize(*parsed.stroke) << '\n';
        return 0;
    }

    // Declared outside openInput because the returned stream may be this one, so it has to live as
    // long as input is used.
    std::ifstream file;
    std::istream* input = openInput(io, kName, options.file, file);
    if (input == nullptr) return 1;
    int status = 0;
    std::string line;
    for (size_t number = 1; std::getline(*input, line); ++number) {
        // "\r" is in the set so that an empty line with a Windows line ending counts as blank.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Parsed parsed = parseStroke(line, false);
        if (parsed.stroke) {
            io.out << recognize(*parsed.stroke) << '\n';
        } else {
            const std::string message = "line " + std::to_string(number) + ": " + parsed.error;
            // Standard error names the source as well, while the JSON answer carries just the line
            // number and the problem.
            reportError(io, kName, source + ": " + message);
            io.out << errorJson(message) << '\n';
            // Stays 1 for the rest of the run; good lines that follow do not reset it.
            status = 1;
        }
    }
    // getline ends the loop in the same way at the end of the input and on a read error, and bad()
    // tells the two apart. Answers already printed stay valid, but the status must show that the
    // input was cut short.
    if (input->bad()) {
        reportError(io, kName, "cannot read " + (options.file == "-" ? std::string("standard input") : options.file));
        return 1;
    }
    return status;
}

}  // namespace skemo::tool
