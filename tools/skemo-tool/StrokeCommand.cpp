// skemo-tool stroke: draws one stroke into a document the way the editor does when a finger lifts. The stroke goes
// through the recognition object, which makes an item of the recognised kind in the document; the document is
// saved once, and the new item's dictionary form is printed as one JSON object.

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeModelObject.h"
#include "model/document/SMDocument.h"
#include "platform/persistence/FetchRequest.h"
#include "recognition/ZNRecognitionObject.h"
#include "recognition/core/ZNShapeRecognition.h"
#include "tools/skemo-tool/Command.h"
#include "tools/skemo-tool/StrokeInput.h"
#include "tools/skemo-tool/ValueJson.h"

namespace skemo::tool {

extern const std::string_view strokeHelp;
const std::string_view strokeHelp =
    R"help(Draws one stroke into a document the way the editor does when a finger lifts: the stroke is
recognised, becomes a new item of the recognised kind on top of the others, and the document is saved.
Prints the new item's stored form as one JSON object.

Input: the file, or standard input for - or no file; the stroke formats of skemo-tool recognize
(an array of [x, y] points, or {"points": [...], "timestamps": [...]}), in screen points.

Options:
  --documents DIR       the documents folder; it must exist (default: $SKEMO_DOCUMENTS, else
                        ~/.local/share/skemo/Documents)
  --doc ID              the document to draw into (needed; skemo-tool docs list names them)
  --recognition on|off  the shape recognition switch; off makes every stroke a free curve
                        (default: the document's saved setting, on for a new document)
  --scale S             the canvas zoom the stroke is drawn at, above 0 (default: the document's saved zoom)
  --position X,Y        the canvas offset the stroke is drawn at (default: the document's saved offset)
The item's position is (point - offset) / zoom in document coordinates.

Output: the item's dictionary: "ID", "className" (ZNShapeEllipseModel, ZNShapePolygonModel,
ZNShapeLineModel, ZNShapeCustomModel), "position" [x, y], "points" (the drawn stroke), "rotation"
in radians, "scale", "zPosition", colours as component strings "{r, g, b, a}", and the other settings.
A stroke whose item would lie outside the numbers a drawing can hold is refused, and nothing is saved.
)help";

namespace {

constexpr std::string_view kName = "stroke";

struct Options {
    std::optional<std::string> documents;
    std::string ID;
    std::optional<bool> shapeRecognition;
    std::optional<float> scale;
    std::optional<geom::Point> position;
    std::string file = "-";
};

std::optional<float> number(std::string_view text) {
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

constexpr OptionSpec kOptions[] = {
    {"--documents", true}, {"--doc", true}, {"--recognition", true}, {"--scale", true}, {"--position", true}};

std::optional<std::string> parseOptions(std::span<const std::string> args, Options& options) {
    Arguments parsed;
    if (auto problem = parseArguments(args, kOptions, parsed)) return problem;
    options.documents = parsed.value("--documents");
    options.ID = parsed.value("--doc").value_or("");
    if (const auto value = parsed.value("--recognition")) {
        if (*value != "on" && *value != "off") return "--recognition takes on or off, not \"" + *value + "\"";
        options.shapeRecognition = *value == "on";
    }
    if (const auto value = parsed.value("--scale")) {
        const auto scale = number(*value);
        if (!scale || *scale <= 0.0f) return "--scale takes a number above 0, not \"" + *value + "\"";
        options.scale = scale;
    }
    if (const auto value = parsed.value("--position")) {
        const std::size_t comma = value->find(',');
        const auto x = comma == std::string::npos ? std::nullopt : number(std::string_view(*value).substr(0, comma));
        const auto y = comma == std::string::npos ? std::nullopt : number(std::string_view(*value).substr(comma + 1));
        if (!x || !y) return "--position takes X,Y, not \"" + *value + "\"";
        options.position = geom::Point(*x, *y);
    }
    if (parsed.operands.size() > 1) return "only one input file can be given";
    if (!parsed.operands.empty()) options.file = parsed.operands[0];
    if (options.ID.empty()) return "--doc ID is needed";
    return std::nullopt;
}

// Whether the item the stroke would make has a finite place and outline. Near a float's limits the engine's sums
// overflow, and an item stored at {inf, nan} could never be drawn, hit or moved again; so the stroke is first put
// through the same engine the recognition object uses, mapped onto the canvas the same way, before anything is
// made.
bool makesFiniteItem(const Stroke& stroke, const MainObject& state) {
    std::vector<geom::Point> points = stroke.points;
    ZNShapeRecognition engine;
    const bool on = state.shapeRecognition();
    ZNGeomShape shape = engine.Recognize(points, {}, on ? 1 : 0, on);
    const auto finite = [](geom::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    const geom::Point canvas = state.canvasPosition();
    const float scale = 1.0f / state.canvasScale();
    // The engine itself answers the empty record for a stroke whose shape would not be finite.
    bool ok = shape.type != 0 && finite(shape.center) && std::isfinite(shape.a) && std::isfinite(shape.b) &&
              std::isfinite(shape.rotation) &&
              finite({(shape.center.x - canvas.x) * scale, (shape.center.y - canvas.y) * scale});
    for (const gfx::PathElement& element : shape.elements) {
        for (int k = 0; k < element.pointCount(); ++k) ok = ok && finite(element.points[std::size_t(k)]);
    }
    ZNShapeRecognition::FreeGeomShape(shape);
    return ok;
}

// Hands out IDs above every item's and puts the new item on top, as the editor does.
class ToolDelegate : public recognitionObjectDelegate {
public:
    explicit ToolDelegate(const std::vector<std::shared_ptr<store::ManagedObject>>& objects) {
        for (const auto& object : objects) {
            const auto item = std::dynamic_pointer_cast<ZNShapeModelObject>(object);
            if (!item || item->deleted()) continue;
            _highestID = std::max(_highestID, item->ID());
            _highestZ = std::max(_highestZ, item->zPosition());
        }
    }
    std::optional<std::uint32_t> newItemID() override { return _highestID + 1; }
    float highestZPosition() override { return _highestZ; }
    void shapeProcessed(const std::shared_ptr<ZNShapeModelObject>& item) override { made = item; }

    std::shared_ptr<ZNShapeModelObject> made;

private:
    std::uint32_t _highestID = 0;
    float _highestZ = 0.0f;
};

}  // namespace

int runStroke(const Invocation& io) {
    Options options;
    if (const auto problem = parseOptions(io.args, options)) return reportUsageError(io, kName, *problem);
    if (!useDocumentsFolder(io, kName, options.documents)) return 1;

    const auto text = readInput(io, kName, options.file);
    if (!text) return 1;
    const Parsed parsed = parseStroke(*text, true);
    if (!parsed.stroke) {
        reportError(io, kName, (options.file == "-" ? "<stdin>" : options.file) + ": " + parsed.error);
        return 1;
    }

    if (!SMDocument::isValidID(options.ID) || !SMDocument::doesIDExists(options.ID)) {
        reportError(io, kName, "no document named " + options.ID);
        return 1;
    }
    auto document = SMDocument::documentWithID(options.ID);
    if (!document) {
        reportFailure(io, kName, "could not open " + options.ID);
        return 1;
    }

    // The drawing defaults are the ones the document was saved with, as when the editor opens it; the options
    // then set the switch and the canvas the stroke is drawn on.
    MainObject& state = MainObject::sharedMainObject();
    state.resetToDefaults();
    document->loadUserInfo();
    if (options.shapeRecognition) state.setShapeRecognition(*options.shapeRecognition);
    if (options.scale) state.setCanvasScale(*options.scale);
    if (options.position) state.setCanvasPosition(*options.position);

    if (!makesFiniteItem(*parsed.stroke, state)) {
        reportError(io, kName,
                    "the stroke's coordinates are too large: its item's place and outline would not be finite "
                    "numbers");
        return 1;
    }

    const auto existing = document->selectModelsWithTypeName(ZNShapeModelObject::entityName);
    if (!existing) {
        reportFailure(io, kName, "could not read the items of " + options.ID);
        return 1;
    }
    SMDocument::setCurrentDocument(document);
    // The item is saved once, below, with its sequence number: an item saved as it is made, as the editor's
    // auto-commit does, would be on disk without one until the second save, and a kill in between would keep it so.
    document->disableAutoCommit();
    ToolDelegate delegate(*existing);
    ZNRecognitionObject recognizer(state);
    recognizer.setDelegate(&delegate);
    recognizer.processShapeForPoints(std::make_shared<ZNPointsArray>(parsed.stroke->points), parsed.stroke->timestamps);

    int status = 0;
    if (!delegate.made) {
        reportError(io, kName, "the stroke made no item");
        status = 1;
    } else {
        // Saving gives every item its ID as sequence number, as the editor's save does.
        delegate.made->setSeqn(delegate.made->ID());
        if (!document->commit()) {
            reportFailure(io, kName, "could not save " + options.ID);
            status = 1;
        } else {
            io.out << toJson(base::Value(delegate.made->dictionaryRepresentation())).dump() << '\n';
        }
    }
    SMDocument::setCurrentDocument(nullptr);
    return status;
}

}  // namespace skemo::tool
