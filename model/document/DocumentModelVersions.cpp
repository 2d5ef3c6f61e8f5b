/*
 * Describes the two older generations of the document store and the mappings that lead from each
 * to the next, and brings stores up to date with them. documentModelVersions() gathers models and
 * mappings into one chain, which migrateDocumentStore() hands to migrateStoreAtPath() together
 * with the current model. The attribute lists are built by helpers that fix their order, since the
 * migration policies rely on positions. Apart from that chain, the code reads the picture kept in
 * first-generation stores and converts polygon segments to and from a list of plain dictionaries.
 */
#include "model/document/DocumentModelVersions.h"

#include "model/ColorObject.h"
#include "model/MainObject.h"
#include "model/ModelArchiving.h"
#include "model/document/ConnectionToZNShapeConnectionModel.h"
#include "model/document/PerCircleToShape.h"
#include "model/document/PerCustomToShape.h"
#include "model/document/PerEllipseToShape.h"
#include "model/document/PerPolygonToShape.h"
#include "model/document/PointsToPath.h"
#include "model/document/SMDocument.h"
#include "model/document/ShapeToZNShapeModelObject.h"
#include "model/document/ShapeToZNShapePolygonModel.h"
#include "model/document/ShapeToZNShapeTextBoxModel.h"
#include "platform/foundation/Log.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStoreCoordinator.h"
#include "recognition/core/ZNCurve.h"
#include "recognition/core/ZNGeomShape.h"
#include "recognition/core/ZNPointsArray.h"
#include "recognition/core/ZNSegment.h"

namespace skemo {

namespace {

using store::AttributeType;

// Completes a model after its last entity has been added. An inconsistent model is logged and
// becomes null, so callers have to check the result.
std::shared_ptr<const store::ManagedObjectModel> finished(std::shared_ptr<store::ManagedObjectModel> model) {
    std::string error;
    if (!model->finish(&error)) {
        base::log("Error: the document model %s is inconsistent: %s", model->versionIdentifier().c_str(),
                  error.c_str());
        return nullptr;
    }
    return model;
}

std::shared_ptr<const store::ManagedObjectModel> buildFirstGeneration() {
    // The fill colours are archived colour objects.
    registerModelValueClasses();
    // firstGenerationToShapeMapping() names this same version text as its source, and
    // shapeGenerationModel() and its mappings are tied together by "2.0" in the same way. Change
    // such a pair together.
    auto model = std::make_shared<store::ManagedObjectModel>("1.0");
    model->addEntity("PerShape")
        .addAttribute("frame", AttributeType::String)
        .addAttribute("fillColor", AttributeType::Archived, {"Color"})
        .addAttribute("caption", AttributeType::String)
        .addAttribute("closed", AttributeType::Bool)
        .addAttribute("rotation", AttributeType::Float)
        .addAttribute("scale", AttributeType::Float)
        .addAttribute("upDate", AttributeType::Archived);
    // The second argument names the parent entity: a circle has the attributes of PerShape, such
    // as frame and caption, besides its own radius.
    model->addEntity("PerCircle", "PerShape").addAttribute("radius", AttributeType::Float);
    model->addEntity("PerEllipse", "PerShape")
        .addAttribute("majD", AttributeType::Float)
        .addAttribute("minD", AttributeType::Float);
    model->addEntity("PerCustom", "PerShape").addAttribute("points", AttributeType::Binary);
    model->addEntity("PerPolygon", "PerShape")
        .addAttribute("polyType", AttributeType::Int32)
        .addAttribute("segments", AttributeType::Archived);
    // The document's picture lived in the store then: the last of these objects is the thumbnail.
    model->addEntity("Thumb").addAttribute("image", AttributeType::Binary);
    return finished(std::move(model));
}

std::shared_ptr<const store::ManagedObjectModel> buildShapeGeneration() {
    auto model = std::make_shared<store::ManagedObjectModel>("2.0");
    // One entity serves all kinds of shape, told apart by shapeType, so it carries the attributes
    // of each kind side by side: radius for circles, a and b for ellipses, rectAsString for text
    // boxes. shapeGenerationToCurrentMapping() splits them up again.
    model->addEntity("Shape")
        .addAttribute("ID", AttributeType::UInt32)
        .addAttribute("shapeType", AttributeType::Int32)
        .addAttribute("positionAsString", AttributeType::String)
        .addAttribute("closed", AttributeType::Bool)
        .addAttribute("rotation", AttributeType::Float)
        .addAttribute("scale", AttributeType::Float)
        .addAttribute("upDate", AttributeType::Archived)
        .addAttribute("fillColorString", AttributeType::String)
        .addAttribute("strokeColorString", AttributeType::String)
        .addAttribute("lineWidth", AttributeType::Float)
        .addAttribute("innerText", AttributeType::String)
        .addAttribute("radius", AttributeType::Float)
        .addAttribute("a", AttributeType::Float)
        .addAttribute("b", AttributeType::Float)
        .addAttribute("pointsData", AttributeType::Binary)
        .addAttribute("rectAsString", AttributeType::String)
        .addAttribute("segments", AttributeType::Archived);
    // A connection was a shape too, naming its two ends by their IDs; which ends had arrows was its direction.
    model->addEntity("Connection", "Shape")
        .addAttribute("obj1ID", AttributeType::UInt32)
        .addAttribute("obj2ID", AttributeType::UInt32)
        .addAttribute("direction", AttributeType::Int32);
    return finished(std::move(model));
}

// A mapping into "Shape" without any attribute mappings: filling in the new object's values is
// left to the policy. The policy is stored as a factory, so each call makes a fresh one.
template <typename Policy>
store::EntityMapping toShape(std::string name, std::string sourceEntity) {
    store::EntityMapping mapping;
    mapping.name = std::move(name);
    mapping.sourceEntityName = std::move(sourceEntity);
    mapping.destinationEntityName = "Shape";
    mapping.policy = [] { return std::make_unique<Policy>(); };
    return mapping;
}

using store::AttributeMapping;

// The source key is given only where the two names differ, as for "seqn", which is read from "ID".
AttributeMapping copied(const char* name, const char* sourceKey = "") { return {name, sourceKey, std::nullopt}; }
// The third field sets the two helpers apart: nullopt for a copy, a value for a constant. An empty
// base::Value still fills the field, which is how a missing default font is passed on.
AttributeMapping constant(const char* name, base::Value value) { return {name, "", std::move(value)}; }

// The "Shape" generation knew no label fonts: labels take the current text defaults, as new items do, so that
// their captions show. Its IDs, where it had them, become the sequence numbers that opening a document turns
// back into IDs, so that connections still find their ends.
void appendItemDefaults(std::vector<AttributeMapping>& list) {
    // Read when the mapping is built, so all items migrated with one mapping get the same font,
    // size, colour and alignment.
    const MainObject& defaults = MainObject::sharedMainObject();
    const std::optional<std::string> font = defaults.fontName();
    list.insert(
        list.end(),
        {copied("ID"), copied("seqn", "ID"), constant("fontName", font ? base::Value(*font) : base::Value()),
         constant("fontSize", defaults.fontSize()), constant("textColor", ColorObject::value(defaults.textColor())),
         constant("textAlignment", defaults.textAlignment())});
}

// What every item takes from its "Shape", in the order the policies count on (the points data ninth, the kind's
// own attributes from the eleventh on), then the kind's own attributes and the defaults.
std::vector<AttributeMapping> itemAttributes(std::initializer_list<AttributeMapping> own) {
    // Policies find entries by position, so a new attribute must not be inserted here; it would
    // move the points data and everything after it.
    std::vector<AttributeMapping> list{
        copied("shapeType"),  copied("closed"),    copied("positionAsString"), copied("scale"),
        copied("rotation"),   copied("lineWidth"), copied("fillColorString"),  copied("strokeColorString"),
        copied("pointsData"), copied("innerText")};
    // The kind's own attributes come before the defaults, so adding a default at the end shifts
    // nothing. For a circle, radius is eleventh and geometry twelfth; for a polygon, which passes
    // none of its own, the eleventh is already ID.
    list.insert(list.end(), own);
    appendItemDefaults(list);
    return list;
}

// A connection's attributes, with the two arrowheads third and tenth. The old connections were drawn straight.
std::vector<AttributeMapping> connectionAttributes() {
    const MainObject& defaults = MainObject::sharedMainObject();
    // This list has its own order and does not follow itemAttributes(): it has no points data, and
    // the stroke colour comes before the fill colour. The arrowhead constants are fallbacks,
    // because ConnectionToZNShapeConnectionModel replaces both when the direction is 0 to 3.
    // obj1ID and obj2ID still hold the old IDs of the ends.
    std::vector<AttributeMapping> list{constant("shapeType", 11),
                                       copied("closed"),
                                       constant("headArrowStyle", defaults.headArrowStyle()),
                                       copied("positionAsString"),
                                       copied("scale"),
                                       copied("rotation"),
                                       copied("lineWidth"),
                                       copied("strokeColorString"),
                                       copied("fillColorString"),
                                       constant("tailArrowStyle", defaults.tailArrowStyle()),
                                       copied("innerText"),
                                       copied("obj1ID"),
                                       copied("obj2ID"),
                                       constant("connectionStyle", 0)};
    appendItemDefaults(list);
    return list;
}

// Several mappings read the same "Shape" entity, so each passes its policy the shape types it is
// meant for.
template <typename Policy>
store::EntityMapping toItem(std::string name, std::string sourceEntity, std::string destinationEntity,
                            std::vector<std::uint32_t> shapeTypes, std::vector<AttributeMapping> attributes) {
    store::EntityMapping mapping;
    mapping.name = std::move(name);
    mapping.sourceEntityName = std::move(sourceEntity);
    mapping.destinationEntityName = std::move(destinationEntity);
    mapping.attributeMappings = std::move(attributes);
    // The list is moved into the factory, which therefore does not depend on the arguments of this
    // call, and each policy it makes gets its own copy.
    mapping.policy = [shapeTypes = std::move(shapeTypes)] { return std::make_unique<Policy>(shapeTypes); };
    return mapping;
}

// Nothing for a missing key or a value that is not text, so that the caller can tell an absent
// point from one at the origin.
std::optional<geom::Point> pointIn(const base::Dictionary& entry, const char* key) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->second.asString()) return std::nullopt;
    return geom::pointFromString(*found->second.asString());
}

// Unlike pointIn(), a missing or non-numeric value simply reads as 0.
float realIn(const base::Dictionary& entry, const char* key) {
    const auto found = entry.find(key);
    return found == entry.end() ? 0.0f : static_cast<float>(found->second.asReal().value_or(0.0));
}

}  // namespace

std::shared_ptr<const store::ManagedObjectModel> firstGenerationModel() {
    // Built on the first call and shared from then on. A failed build is kept too: later calls
    // return the same null without trying again.
    static const auto model = buildFirstGeneration();
    return model;
}

std::shared_ptr<const store::ManagedObjectModel> shapeGenerationModel() {
    static const auto model = buildShapeGeneration();
    return model;
}

store::MappingModel firstGenerationToShapeMapping() {
    store::MappingModel mapping;
    mapping.sourceVersion = "1.0";
    mapping.destinationVersion = "2.0";
    // Thumb has no mapping, so the old picture is not carried over. firstGenerationThumbnail() has
    // to read it while the store is still in its first form.
    mapping.entityMappings = {
        toShape<PerCircleToShape>("PerCircleToShape", "PerCircle"),
        toShape<PerEllipseToShape>("PerEllipseToShape", "PerEllipse"),
        toShape<PerCustomToShape>("PerCustomToShape", "PerCustom"),
        toShape<PerPolygonToShape>("PerPolygonToShape", "PerPolygon"),
    };
    return mapping;
}

store::MappingModel shapeGenerationToCurrentMapping() {
    store::MappingModel mapping;
    mapping.sourceVersion = "2.0";
    const auto current = SMDocument::managedObjectModel();
    // Without a current model the destination version stays empty; documentModelVersions() asks
    // for this mapping only when there is one.
    mapping.destinationVersion = current ? current->versionIdentifier() : std::string();
    // Each shape type is listed in a single mapping, so that one shape does not become two items;
    // a new type belongs in just one list. "geometry" is no attribute of the old "Shape" and
    // appears exactly in the mappings that use PointsToPath.
    mapping.entityMappings = {
        toItem<PointsToPath>("ShapeToZNShapeCircleModel", "Shape", "ZNShapeCircleModel", {ShapeTypeCircle},
                             itemAttributes({copied("radius"), copied("geometry")})),
        toItem<PointsToPath>("ShapeToZNShapeEllipseModel", "Shape", "ZNShapeEllipseModel", {ShapeTypeEllipse},
                             itemAttributes({copied("a"), copied("b"), copied("geometry")})),
        toItem<ShapeToZNShapePolygonModel>("ShapeToZNShapePolygonModel", "Shape", "ZNShapePolygonModel",
                                           {ShapeTypePolygon, ShapeTypeSquare, ShapeTypeRectangle, ShapeTypeTriangle},
                                           itemAttributes({})),
        toItem<PointsToPath>("ShapeToZNShapeLineModel", "Shape", "ZNShapeLineModel",
                             {ShapeTypeLine, ShapeTypeLineAlternate}, itemAttributes({copied("geometry")})),
        toItem<ShapeToZNShapeTextBoxModel>("ShapeToZNShapeTextBoxModel", "Shape", "ZNShapeTextBoxModel",
                                           {ShapeTypeTextBox}, itemAttributes({copied("rectAsString")})),
        toItem<PointsToPath>("ShapeToZNShapeCustomModel", "Shape", "ZNShapeCustomModel", {ShapeTypeFreeCurve},
                             itemAttributes({copied("geometry")})),
        toItem<ConnectionToZNShapeConnectionModel>("ConnectionToZNShapeConnectionModel", "Connection",
                                                   "ZNShapeConnectionModel", {}, connectionAttributes()),
    };
    return mapping;
}

StoreModelVersions documentModelVersions() {
    StoreModelVersions versions;
    // Oldest first, with each mapping leading from the model at its own position to the next one.
    // A "1.0" store thus has a path through "2.0" to the current version.
    versions.models = {firstGenerationModel(), shapeGenerationModel()};
    versions.mappings = {firstGenerationToShapeMapping()};
    // When the current model cannot be built, the chain ends at "2.0", and model and mapping are
    // left out together so that the two lists still fit.
    if (const auto current = SMDocument::managedObjectModel()) {
        versions.models.push_back(current);
        versions.mappings.push_back(shapeGenerationToCurrentMapping());
    }
    return versions;
}

// Opens the store with the first-generation model just to fetch the picture. Every way of not
// finding one, from a store of another generation to a thumbnail without data, gives nullopt and
// no log entry.
std::optional<base::Data> firstGenerationThumbnail(const std::string& storePath) {
    const auto model = firstGenerationModel();
    if (!model) return std::nullopt;
    const auto metadata = store::PersistentStoreCoordinator::metadataForPersistentStoreAtPath(storePath);
    // Checked before opening, because the model can only read a store that was written with it.
    if (!metadata || !model->isConfigurationCompatibleWithStoreMetadata(*metadata)) return std::nullopt;
    auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(model);
    store::StoreOptions options;
    // Looking for a picture must not migrate the document as a side effect.
    options.upgradeAutomatically = false;
    if (!coordinator->addPersistentStore(storePath, options)) return std::nullopt;
    store::ManagedObjectContext context;
    context.setPersistentStoreCoordinator(coordinator);
    const auto thumbs = context.executeFetchRequest({"Thumb", std::nullopt, {}, false});
    if (!thumbs || thumbs->empty()) return std::nullopt;
    const base::Value image = thumbs->back()->valueForKey("image");
    if (!image.asData()) return std::nullopt;
    // Returned as a copy, since the fetched value and its context end with this function.
    return *image.asData();
}

// False both when there is no current model and when the migration fails; only the second is
// logged here, with the reason.
bool migrateDocumentStore(const std::string& path) {
    const auto current = SMDocument::managedObjectModel();
    if (!current) return false;
    const StoreModelVersions versions = documentModelVersions();
    std::string error;
    if (migrateStoreAtPath(path, versions, *current, &error)) return true;
    base::log("Error: the store %s cannot be brought up to date: %s", path.c_str(), error.c_str());
    return false;
}

// The inverse of storedListFromSegments(). Anything but a list gives an empty result, and elements
// that are no dictionaries or lack an end point are left out, so the result can be shorter than
// the stored list and positions need not match.
base::Array segmentsFromStoredList(const base::Value& stored) {
    base::Array segments;
    const base::Array* list = stored.asArray();
    if (!list) return segments;
    for (const auto& element : *list) {
        const base::Dictionary* entry = element.asDictionary();
        if (!entry) continue;
        const auto start = pointIn(*entry, "start");
        const auto end = pointIn(*entry, "end");
        if (!start || !end) continue;
        const auto kind = entry->find("kind");
        // Only the exact text "curve" makes a curve; a missing or different kind reads as a
        // straight segment.
        const bool curve = kind != entry->end() && kind->second.asString() && *kind->second.asString() == "curve";
        if (!curve) {
            segments.emplace_back(
                std::make_shared<ZNSegment>(*start, *end, realIn(*entry, "angle"), realIn(*entry, "width")));
            continue;
        }
        // Entries that are not text are skipped, and without a "points" list the curve is still
        // made, with no points.
        ZNPointsArray points;
        if (const auto found = entry->find("points"); found != entry->end() && found->second.asArray()) {
            for (const auto& text : *found->second.asArray()) {
                if (const std::string* s = text.asString()) points.addCGPoint(geom::pointFromString(*s));
            }
        }
        // The length is taken from the entry rather than worked out from the points, so an entry
        // without one gives a curve of length 0.
        segments.emplace_back(std::make_shared<ZNCurve>(*start, *end, realIn(*entry, "angle"), realIn(*entry, "width"),
                                                        std::move(points), realIn(*entry, "length")));
    }
    return segments;
}

// Writes the keys that segmentsFromStoredList() reads, so a key renamed in one function must be
// renamed in the other. Elements that are not segments are skipped.
base::Array storedListFromSegments(const base::Array& segments) {
    base::Array list;
    for (const auto& element : segments) {
        const auto segment = element.asObject<ZNSegment>();
        if (!segment) continue;
        base::Dictionary entry{{"start", geom::stringFromPoint(segment->start())},
                               {"end", geom::stringFromPoint(segment->end())},
                               {"angle", segment->angle()},
                               {"width", segment->width()}};
        // A curve is also a ZNSegment, so the fields common to both are already in the entry and
        // only the curve's own are added here.
        if (const auto curve = std::dynamic_pointer_cast<ZNCurve>(segment)) {
            entry["kind"] = "curve";
            base::Array points;
            for (const auto& p : curve->points().points()) points.emplace_back(geom::stringFromPoint(p));
            entry["points"] = std::move(points);
            entry["length"] = curve->length();
        } else {
            entry["kind"] = "segment";
        }
        list.emplace_back(std::move(entry));
    }
    return list;
}

}  // namespace skemo
