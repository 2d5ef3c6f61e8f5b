// skemo-tool route: routes one connection between two items and prints its geometry.
//
// Input is one JSON object {"items": [A, B], "connection": {...}, "hits": [[x, y], ...]}. An item is
// {"kind": "rectangle"|"ellipse"|"circle"|"triangle"|"polygon"|"line"|"text"|"custom", "position": [x, y],
// "size": [w, h]}, or {"points": [[x, y], ...]}, a stroke that the recognition object turns into an item. The
// connection's "style", "inverted", "filletRadius", "headArrowStyle", "tailArrowStyle", "lineWidth" and "text" are
// all optional; what is left out takes the drawing defaults. The output is one JSON object with the style drawn,
// the route and the two arrowheads as path elements, the frame, the label frame and rotation, and whether each
// hit point touches the connection.

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeCircleModel.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNShapeTextBoxModel.h"
#include "recognition/ZNRecognitionObject.h"
#include "recognition/recognitionObjectDelegate.h"
#include "tools/skemo-tool/Command.h"
#include "tools/skemo-tool/JsonNumbers.h"
#include "tools/skemo-tool/StrokeInput.h"

namespace skemo::tool {

// A const at namespace scope has internal linkage by default. Declaring it extern first gives the
// definition below external linkage, so other translation units can refer to the text.
extern const std::string_view routeHelp;
const std::string_view routeHelp =
    R"help(Routes one connection between two items, as the editor does when a stroke joins them, and prints
its geometry as one JSON object. Nothing is stored.

Input: the file, or standard input for - or no file; one JSON object
  {"items": [A, B], "connection": {...}, "hits": [[x, y], ...]}
An item is {"kind": K, "position": [x, y], "size": [w, h]} with K one of rectangle, ellipse, circle,
triangle, polygon (a hexagon), line, text, custom (a closed curve); or {"points": [[x, y], ...]}, a
stroke of at least two points that recognition turns into an item. The position is the item's centre.
"connection" (optional; what is left out takes the drawing defaults):
  "style"            the connection style number, 0 or more
  "inverted"         true or false: the route runs from B to A
  "filletRadius"     corner rounding, 0 to 100
  "headArrowStyle", "tailArrowStyle"   arrowhead numbers, 0 for none
  "lineWidth"        above 0
  "text"             the label
"hits" (optional): points to test against the connection.

Output: {"style", "route", "head", "tail", "frame", "textFrame", "textRotation", "hits"}
  style        the style drawn, after any fallback to straight
  route, head, tail   path elements [kind, [[x, y], ...]]: 0 move, 1 line, 2 quadratic curve,
               3 cubic curve (two control points, then the end), 4 close
  frame, textFrame    [x, y, width, height]; the label's frame
  textRotation the label's turn in radians
  hits         one true or false per hit point: whether it touches the connection
)help";

namespace {

constexpr std::string_view kName = "route";
using nlohmann::json;

// The document the two items and the connection live in for the length of one run: it only holds them.
class ScratchDocument : public ItemDocument {
public:
    // Nothing done in a run can be undone, so there is no manager to give; code that asks this
    // document for one gets null.
    std::shared_ptr<base::UndoManager> undoManager() const override { return nullptr; }
    // Only an object that was really made is kept. An unmade one goes back to the caller as null
    // and leaves no empty entry in items.
    std::shared_ptr<ZNShapeModelObject> createModelObjectOfType(std::string_view className) override {
        auto item = ZNShapeModelObject::makeObjectOfClass(className);
        if (item) items.push_back(item);
        return item;
    }
    // Deletion only sets a flag. The objects stay in items, so the document goes on sharing
    // ownership of them until it is destroyed itself.
    void deleteItems(const std::vector<std::shared_ptr<ZNShapeModelObject>>& deleted) override {
        for (const auto& item : deleted) item->setDeleted(true);
    }
    // With auto-commit off and commit answering true without writing, model code that saves sees
    // success while nothing leaves memory.
    bool autoCommit() const override { return false; }
    bool commit() override { return true; }

    std::vector<std::shared_ptr<ZNShapeModelObject>> items;
};

// Takes the item the recognition object makes from a stroke.
class StrokeCatcher : public recognitionObjectDelegate {
public:
    float highestZPosition() override { return 0.0f; }
    // Keeps the latest item reported. Until one arrives made stays null, which makeItem reads as a
    // stroke that produced nothing.
    void shapeProcessed(const std::shared_ptr<ZNShapeModelObject>& item) override { made = item; }
    std::shared_ptr<ZNShapeModelObject> made;
};

// A finite number that fits a float.
std::optional<float> number(const json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    // The range is checked before the cast because converting a double outside a float's range is
    // undefined. For example 1e39 is a finite double but lies above the float limit of about
    // 3.4e38, so it is refused here.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

// Exactly two numbers are accepted: [1, 2, 3] and [1, "2"] both give nothing. Item points,
// positions, sizes and hit points all pass through here, so each coordinate has been through the
// range check in number.
std::optional<geom::Point> pair(const json& value) {
    if (!value.is_array() || value.size() != 2) return std::nullopt;
    const auto x = number(value[0]);
    const auto y = number(value[1]);
    if (!x || !y) return std::nullopt;
    return geom::Point{*x, *y};
}

// Accepts only JSON integers, so 2 passes while 2.0 and "2" do not. An unsigned value too large
// for int64 turns negative in the conversion and is refused by the same test as a real negative;
// 4294967296 fails the upper bound.
std::optional<std::uint32_t> whole(const json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    const auto n = value.get<std::int64_t>();
    if (n < 0 || n > std::int64_t(UINT32_MAX)) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

// Builds the part of a stored item that the shape kinds have in common. The points are offsets
// from position, not absolute coordinates, which is why makeItem lays its outlines around the
// origin. A closed outline does not repeat its first point; the flag says that it closes.
base::Dictionary outlineSource(geom::Point position, const std::vector<geom::Point>& points, bool closed) {
    base::Dictionary source;
    source[ItemKey::position] = pointValue(position);
    source[ItemKey::closed] = base::Value(closed);
    source[ItemKey::points] = PointsArrayObject::value(ZNPointsArray(points));
    return source;
}

// Points on the ellipse inscribed in a w × h box about the origin, `count` of them.
std::vector<geom::Point> ellipsePoints(float w, float h, int count, float phase = 0.0f) {
    std::vector<geom::Point> points;
    for (int i = 0; i < count; ++i) {
        // The product is a double before the division, so i / count is not cut to an integer. The
        // last index is count - 1, which keeps the starting point from appearing twice.
        const double a = phase + 2.0 * std::numbers::pi * i / count;
        points.push_back({static_cast<float>(w / 2 * std::cos(a)), static_cast<float>(h / 2 * std::sin(a))});
    }
    return points;
}

// Makes the item an input entry describes; answers what was wrong otherwise.
std::shared_ptr<ZNShapeModelObject> makeItem(const json& entry, std::string& error) {
    if (!entry.is_object()) {
        error = "an item must be an object";
        return nullptr;
    }
    // A "points" entry takes precedence: once it is there, "kind", "position" and "size" are not
    // looked at, and the place and kind come from recognition.
    if (entry.contains("points")) {
        const json& list = entry["points"];
        if (!list.is_array() || list.size() < 2) {
            error = "an item's \"points\" must be a list of at least two [x, y] pairs";
            return nullptr;
        }
        auto stroke = std::make_shared<ZNPointsArray>();
        for (const json& p : list) {
            const auto point = pair(p);
            if (!point) {
                error = "an item's \"points\" must be [x, y] pairs of numbers";
                return nullptr;
            }
            stroke->addCGPoint(*point);
        }
        // The recognition object is handed a plain pointer to the catcher, so the catcher is
        // declared first and outlives it. The result is read straight after processShapeForPoints,
        // which relies on the delegate being called before that call returns.
        StrokeCatcher catcher;
        ZNRecognitionObject recognition(MainObject::sharedMainObject());
        recognition.setDelegate(&catcher);
        recognition.processShapeForPoints(stroke);
        if (!catcher.made) error = "the stroke made no item";
        return catcher.made;
    }
    // The kind is checked before value() reads it, because value() throws when the key holds
    // something other than a string. A missing kind is let through as an empty string and ends at
    // the unknown-kind error below.
    if (entry.contains("kind") && !entry["kind"].is_string()) {
        error = "an item's \"kind\" must be a string";
        return nullptr;
    }
    const auto kind = entry.value("kind", std::string());
    // The const operator[] of a JSON object must not be used with an absent key, hence contains
    // comes first. An absent key and a malformed pair both end up as an empty optional and share
    // one message.
    const auto position = entry.contains("position") ? pair(entry["position"]) : std::nullopt;
    const auto size = entry.contains("size") ? pair(entry["size"]) : std::nullopt;
    // Both extents must be above zero for each kind, even for a line, which makes no use of the
    // height.
    if (!position || !size || size->x <= 0 || size->y <= 0) {
        error = "an item needs \"position\": [x, y] and a positive \"size\": [w, h]";
        return nullptr;
    }
    const float w = size->x, h = size->y;
    // Four corners around the origin, in order along the edge. A size of [60, 40] gives (-30,
    // -20), (30, -20), (30, 20), (-30, 20).
    const base::Dictionary box =
        outlineSource(*position, {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, true);
    if (kind == "rectangle") return ZNShapePolygonModel::createWithObject(base::DictionarySource(box));
    if (kind == "triangle") {
        // The first corner sits at the middle of the edge with the smaller y, the other two at the
        // ends of the opposite edge: [60, 40] gives (0, -20), (30, 20), (-30, 20).
        return ZNShapePolygonModel::createWithObject(
            base::DictionarySource(outlineSource(*position, {{0, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, true)));
    }
    if (kind == "polygon") {
        // The phase of minus a quarter turn puts the first of the six corners at (0, -h / 2). The
        // next ones follow every 60 degrees, so a [100, 100] box starts (0, -50), (43.3, -25),
        // (43.3, 25).
        const auto corners = ellipsePoints(w, h, 6, static_cast<float>(-std::numbers::pi / 2));
        return ZNShapePolygonModel::createWithObject(base::DictionarySource(outlineSource(*position, corners, true)));
    }
    if (kind == "ellipse") {
        // An ellipse is described by half its width and half its height, 30 and 20 for a [60, 40]
        // box, so its list of points stays empty.
        base::Dictionary source = outlineSource(*position, {}, true);
        source[ItemKey::a] = base::Value(w / 2);
        source[ItemKey::b] = base::Value(h / 2);
        return ZNShapeEllipseModel::createWithObject(base::DictionarySource(source));
    }
    if (kind == "circle") {
        base::Dictionary source = outlineSource(*position, {}, true);
        // The smaller side decides, so that the circle fits inside the box: [60, 40] gives a
        // radius of 20.
        source[ItemKey::radius] = base::Value(std::min(w, h) / 2);
        return ZNShapeCircleModel::createWithObject(base::DictionarySource(source));
    }
    if (kind == "line") {
        // A level segment through the position, w long and left open.
        return ZNShapeLineModel::createWithObject(
            base::DictionarySource(outlineSource(*position, {{-w / 2, 0}, {w / 2, 0}}, false)));
    }
    if (kind == "text") {
        // The text box is made from a frame, not from a centre, so half the size is taken off the
        // position: centre (100, 50) with size [40, 20] gives the frame (80, 40, 40, 20).
        return ZNShapeTextBoxModel::createWithFrame({position->x - w / 2, position->y - h / 2, w, h});
    }
    if (kind == "custom") {
        // Sixteen points along the inscribed ellipse, beginning at (w / 2, 0), stand for the
        // closed curve.
        return ZNShapeCustomModel::createWithObject(
            base::DictionarySource(outlineSource(*position, ellipsePoints(w, h, 16), true)));
    }
    error = "unknown item kind \"" + kind + "\"";
    return nullptr;
}

// Applies the connection's optional settings; answers what was wrong.
std::optional<std::string> configure(ZNShapeConnectionModel& connection, const json& settings) {
    // Settings are applied one by one as they are read, so those before a bad one have already
    // reached the connection when the message is returned; runRoute then gives up on the run. A
    // key that is present with the value null counts as wrong, not as left out.
    if (!settings.is_object()) return "\"connection\" must be an object";
    if (settings.contains("lineWidth")) {
        const auto width = number(settings["lineWidth"]);
        if (!width || *width <= 0) return "\"lineWidth\" must be a positive number";
        connection.setLineWidth(*width);
    }
    if (settings.contains("filletRadius")) {
        const auto radius = number(settings["filletRadius"]);
        if (!radius || *radius < 0 || *radius > 100) return "\"filletRadius\" must be a number from 0 to 100";
        connection.setFilletRadius(*radius);
    }
    // The three settings share one check and one setter signature, so a table of member pointers
    // drives a single loop. Another whole-number setting needs just a new row.
    const struct {
        const char* key;
        void (ZNShapeConnectionModel::*set)(std::uint32_t);
    } styles[] = {{"style", &ZNShapeConnectionModel::setConnectionStyle},
                  {"headArrowStyle", &ZNShapeConnectionModel::setHeadArrowStyle},
                  {"tailArrowStyle", &ZNShapeConnectionModel::setTailArrowStyle}};
    for (const auto& s : styles) {
        if (!settings.contains(s.key)) continue;
        const auto value = whole(settings[s.key]);
        if (!value) return std::string("\"") + s.key + "\" must be a whole number of 0 or more";
        (connection.*s.set)(*value);
    }
    if (settings.contains("inverted")) {
        if (!settings["inverted"].is_boolean()) return "\"inverted\" must be true or false";
        connection.setConnectionInverted(settings["inverted"].get<bool>());
    }
    if (settings.contains("text")) {
        if (!settings["text"].is_string()) return "\"text\" must be a string";
        connection.setInnerText(settings["text"].get<std::string>());
    }
    return std::nullopt;
}

// Writes a list of [kind, [points]] entries, the kind being the numeric value of the element's
// type, so the enum's numbering is part of the output format. A null path gives [], and an element
// without points gives an empty inner list.
void appendElements(std::string& out, const gfx::Path* path) {
    out += '[';
    if (path) {
        bool first = true;
        for (const gfx::PathElement& element : path->elements()) {
            if (!first) out += ", ";
            first = false;
            out += '[' + std::to_string(static_cast<int>(element.type)) + ", [";
            for (int k = 0; k < element.pointCount(); ++k) {
                if (k > 0) out += ", ";
                appendPoint(out, element.points[size_t(k)]);
            }
            out += "]]";
        }
    }
    out += ']';
}

void appendRect(std::string& out, const geom::Rect& r) {
    // A null rectangle is swapped for a default one, so that its special origin and size are not
    // printed as if they were a real frame.
    const geom::Rect box = r.isNull() ? geom::Rect() : r;
    out += '[';
    appendNumber(out, box.origin.x);
    out += ", ";
    appendNumber(out, box.origin.y);
    out += ", ";
    appendNumber(out, box.size.width);
    out += ", ";
    appendNumber(out, box.size.height);
    out += ']';
}

}  // namespace

// Checks the input's outer form, then sets up shared state, makes both items, joins and configures
// them, updates the geometry and prints it. The text is gathered in one string and written at the
// end, so a rejected input leaves no partial object on the output.
int runRoute(const Invocation& invocation) {
    Arguments parsed;
    if (auto problem = parseArguments(invocation.args, {}, parsed))
        return reportUsageError(invocation, kName, *problem);
    if (parsed.operands.size() > 1) return reportUsageError(invocation, kName, "only one input file can be given");
    const auto text = readInput(invocation, kName, parsed.operands.empty() ? "-" : parsed.operands[0]);
    if (!text) return 1;
    std::string error;
    const auto input = parseJson(*text, true, error);
    if (!input) {
        reportError(invocation, kName, error);
        return 1;
    }
    const json& doc = *input;
    // Reports and yields the exit status together, so that each failing check can be written as a
    // single return.
    const auto fail = [&](const std::string& message) {
        reportError(invocation, kName, message);
        return 1;
    };
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array() || doc["items"].size() != 2) {
        return fail("the input must be an object with \"items\": [A, B]");
    }

    // The main object is shared by the whole process and recognition works from it, so it is put
    // back to its defaults before an item is made. Otherwise settings left by earlier work in the
    // same process could affect the result.
    MainObject::sharedMainObject().resetToDefaults();
    auto document = std::make_shared<ScratchDocument>();
    ItemDocument::setCurrent(document);
    // Clears the current document on each way out from here on, early failures included. It is
    // declared after document and before the items, so the item and connection handles go first,
    // then the current document is cleared, and the local document handle goes last.
    struct Closing {
        ~Closing() { ItemDocument::setCurrent(nullptr); }
    } closing;

    auto first = makeItem(doc["items"][0], error);
    if (!first) return fail("item 1: " + error);
    // Neither the scratch document nor StrokeCatcher hands out IDs, so the two items get distinct
    // ones here, before the connection is made from them.
    first->setID(1);
    auto second = makeItem(doc["items"][1], error);
    if (!second) return fail("item 2: " + error);
    second->setID(2);

    auto connection = ZNShapeConnectionModel::createWithObj1(first, second);
    if (!connection) return fail("the connection could not be made");
    // Both ends are told of the connection before it is configured and updated, so that each item
    // knows it as well as the other way round.
    first->addConnection(connection, nullptr);
    second->addConnection(connection, nullptr);
    if (doc.contains("connection")) {
        if (auto problem = configure(*connection, doc["connection"])) return fail(*problem);
    }
    // Must come after the settings and before anything is read: the style, paths, frames and hit
    // tests below all describe the connection as this call leaves it.
    connection->update();

    std::vector<geom::Point> hits;
    if (doc.contains("hits")) {
        if (!doc["hits"].is_array()) return fail("\"hits\" must be a list of [x, y] pairs");
        // The points are all checked before output is built. The answers further down follow the
        // same order, one for each point, so a caller can match them by index.
        for (const json& p : doc["hits"]) {
            const auto point = pair(p);
            if (!point) return fail("\"hits\" must be a list of [x, y] pairs");
            hits.push_back(*point);
        }
    }

    std::string out = "{\"style\": " + std::to_string(connection->internalConnectionStyle());
    out += ", \"route\": ";
    // An arrowhead or route that does not exist is passed as null and printed as [], which keeps
    // the key in the output.
    appendElements(out, connection->path() ? &*connection->path() : nullptr);
    out += ", \"head\": ";
    appendElements(out, connection->headArrowPath() ? &*connection->headArrowPath() : nullptr);
    out += ", \"tail\": ";
    appendElements(out, connection->tailArrowPath() ? &*connection->tailArrowPath() : nullptr);
    out += ", \"frame\": ";
    appendRect(out, connection->frame());
    out += ", \"textFrame\": ";
    appendRect(out, connection->textFrame());
    out += ", \"textRotation\": ";
    appendNumber(out, connection->textRotation());
    out += ", \"hits\": [";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (i > 0) out += ", ";
        out += connection->hitTestForPoint(hits[i]) ? "true" : "false";
    }
    out += "]}";
    invocation.out << out << '\n';
    return 0;
}

}  // namespace skemo::tool
