// skemo-tool stroke: draws one stroke into a document the way the editor does when a finger lifts. The stroke goes
// through the recognition object, which makes an item of the recognised kind in the document; the document is
// saved once, and the new item's dictionary form is printed as one JSON object.

#include <stdlib.h>

#include <algorithm>
#include <charconv>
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
#include "tools/skemo-tool/Command.h"
#include "tools/skemo-tool/StrokeInput.h"
#include "tools/skemo-tool/ValueJson.h"

namespace skemo::tool {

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

std::optional<std::string> parseOptions(std::span<const std::string> args, Options& options) {
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue =
            arg == "--documents" || arg == "--doc" || arg == "--recognition" || arg == "--scale" || arg == "--position";
        if (takesValue && i + 1 >= args.size()) return arg + " needs a value";
        if (arg == "--documents") {
            options.documents = args[++i];
        } else if (arg == "--doc") {
            options.ID = args[++i];
        } else if (arg == "--recognition") {
            const std::string& value = args[++i];
            if (value != "on" && value != "off") return "--recognition takes on or off, not \"" + value + "\"";
            options.shapeRecognition = value == "on";
        } else if (arg == "--scale") {
            const auto scale = number(args[++i]);
            if (!scale || *scale <= 0.0f) return "--scale takes a number above 0, not \"" + args[i] + "\"";
            options.scale = scale;
        } else if (arg == "--position") {
            const std::string& value = args[++i];
            const std::size_t comma = value.find(',');
            const auto x = comma == std::string::npos ? std::nullopt : number(std::string_view(value).substr(0, comma));
            const auto y =
                comma == std::string::npos ? std::nullopt : number(std::string_view(value).substr(comma + 1));
            if (!x || !y) return "--position takes X,Y, not \"" + value + "\"";
            options.position = geom::Point(*x, *y);
        } else if (arg != "-" && arg.starts_with("-")) {
            return "unknown option " + arg;
        } else if (haveFile) {
            return "only one input file can be given";
        } else {
            options.file = arg;
            haveFile = true;
        }
    }
    if (options.ID.empty()) return "--doc ID is needed";
    return std::nullopt;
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
    if (options.documents) ::setenv("SKEMO_DOCUMENTS", options.documents->c_str(), 1);

    std::ifstream file;
    std::istream* input = openInput(io, kName, options.file, file);
    if (input == nullptr) return 1;
    const std::string text{std::istreambuf_iterator<char>(*input), std::istreambuf_iterator<char>()};
    const Parsed parsed = parseStroke(text, true);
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
        reportError(io, kName, "could not open " + options.ID);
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

    const auto existing = document->selectModelsWithTypeName(ZNShapeModelObject::entityName);
    if (!existing) {
        reportError(io, kName, "could not read the items of " + options.ID);
        return 1;
    }
    SMDocument::setCurrentDocument(document);
    // The item is saved once, below, with its sequence number: an item saved as it is made, as the editor's
    // auto-commit does, would be on disk without one until the second save, and a kill in between would keep it so.
    document->disableAutoCommit();
    ToolDelegate delegate(*existing);
    ZNRecognitionObject recognizer;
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
            reportError(io, kName, "could not save " + options.ID);
            status = 1;
        } else {
            io.out << toJson(base::Value(delegate.made->dictionaryRepresentation())).dump() << '\n';
        }
    }
    SMDocument::setCurrentDocument(nullptr);
    return status;
}

}  // namespace skemo::tool
