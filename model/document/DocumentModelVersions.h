#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/document/StoreMigration.h"
#include "platform/foundation/Value.h"

namespace store {
class ManagedObjectModel;
}

namespace skemo {

// The layouts that older versions of the application wrote their document stores with, described in code so that
// their stores can still be read and upgraded.
//
// The first generation kept one entity per kind of item ("PerCircle", "PerEllipse", "PerCustom", "PerPolygon",
// all under "PerShape") with the item's frame in canvas coordinates and its colour as an archived colour. The
// second generation ("Shape") kept every item in one entity with its position, colours as component strings and
// the outline as points data or as old segments, and the connections in "Connection".
std::shared_ptr<const store::ManagedObjectModel> firstGenerationModel();
std::shared_ptr<const store::ManagedObjectModel> shapeGenerationModel();

// The mapping from the first generation to the "Shape" generation, with the policies that rescale and convert.
store::MappingModel firstGenerationToShapeMapping();

// The mapping from the "Shape" generation to the current model: each kind of "Shape" into the entity of its item
// class, the old segments and points into outlines, a connection's direction into its arrowheads.
store::MappingModel shapeGenerationToCurrentMapping();

// Every version a document store may have been written with, oldest first and ending with the current model, with
// the mappings between neighbours.
StoreModelVersions documentModelVersions();

// The document picture that a first-generation store kept inside itself: the "image" of its last "Thumb" object.
// Nothing for a store of any other version or without one. The store is only read.
std::optional<base::Data> firstGenerationThumbnail(const std::string& storePath);

// Brings the store at the path up to the current document model through every known version; what documents
// run before opening their store.
bool migrateDocumentStore(const std::string& path);

// The old stores kept segment lists as archived lists of dictionaries ("kind" "segment" or "curve", "start" and
// "end" point texts, "angle", "width", and for curves "points" and "length"). These turn such a list into
// segment objects and back; entries that are not segment dictionaries are skipped.
base::Array segmentsFromStoredList(const base::Value& stored);
base::Array storedListFromSegments(const base::Array& segments);

}  // namespace skemo
