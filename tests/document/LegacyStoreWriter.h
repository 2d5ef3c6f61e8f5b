/*
 * Builds old stores on disk for tests of migration. The constructor binds a context to a store of
 * the given model at the given path, the item helpers insert objects into that context with their
 * usual attributes filled, and save() writes them out. Tests change or add attributes on the
 * returned objects before save(). The static helpers encode points and segments in the form those
 * attributes hold, with geometry kept as strings.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/ColorObject.h"
#include "model/document/DocumentModelVersions.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStoreCoordinator.h"

// Writes real stores in the layouts of older versions, since no document of those versions can be had: open one
// at a path, insert objects, save.
class LegacyStoreWriter {
public:
    LegacyStoreWriter(std::shared_ptr<const store::ManagedObjectModel> model, const std::string& path) {
        auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(std::move(model));
        // A fatal assertion returns from its function, which a constructor does not allow, so a
        // failure here is recorded and the test goes on.
        EXPECT_TRUE(coordinator->addPersistentStore(path));
        _context.setPersistentStoreCoordinator(coordinator);
    }

    std::shared_ptr<store::ManagedObject> insert(const std::string& entity) {
        return _context.insertNewObjectForEntityForName(entity);
    }

    // A first-generation item with the common attributes filled.
    std::shared_ptr<store::ManagedObject> firstGenerationItem(const std::string& entity, const geom::Rect& frame,
                                                              float scale = 1.0f) {
        auto item = insert(entity);
        item->setValueForKey(geom::stringFromRect(frame), "frame");
        item->setValueForKey(scale, "scale");
        item->setValueForKey(0.5f, "rotation");
        item->setValueForKey(true, "closed");
        item->setValueForKey(skemo::ColorObject::value(gfx::Color::rgb(1, 0, 0)), "fillColor");
        item->setValueForKey(base::Date{1000.0}, "upDate");
        return item;
    }

    // An item of the "Shape" generation (or a connection, which is a shape too) with the common attributes filled.
    std::shared_ptr<store::ManagedObject> shapeItem(const std::string& entity, int shapeType, geom::Point position,
                                                    std::uint32_t ID = 0) {
        auto item = insert(entity);
        item->setValueForKey(shapeType, "shapeType");
        item->setValueForKey(geom::stringFromPoint(position), "positionAsString");
        item->setValueForKey(1.0f, "scale");
        item->setValueForKey(0.0f, "rotation");
        item->setValueForKey(true, "closed");
        item->setValueForKey(2.0f, "lineWidth");
        item->setValueForKey("{0, 0, 1, 1}", "fillColorString");
        item->setValueForKey("{1, 0, 0, 1}", "strokeColorString");
        item->setValueForKey("", "innerText");
        // Zero stands for no ID: the attribute is then left unset instead of being stored as 0.
        if (ID != 0) item->setValueForKey(ID, "ID");
        return item;
    }

    // Each point becomes a string and the list is archived as one array. Should archiving fail,
    // the result is empty data.
    static base::Data pointsArchive(const std::vector<geom::Point>& points) {
        base::Array texts;
        for (const auto& p : points) texts.emplace_back(geom::stringFromPoint(p));
        return base::KeyedArchiver::archivedDataWithRootObject(base::Value(std::move(texts))).value_or(base::Data{});
    }

    // Straight segments through the points in order.
    static base::Value straightSegments(const std::vector<geom::Point>& points) {
        base::Array list;
        // Five points that return to the start give the four sides of a square; the ring is not
        // closed here, so the caller repeats the first point. Comparing i + 1 with the size keeps
        // an empty list from wrapping round, as size() - 1 would.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            list.emplace_back(base::Dictionary{{"kind", "segment"},
                                               {"start", geom::stringFromPoint(points[i])},
                                               {"end", geom::stringFromPoint(points[i + 1])},
                                               {"angle", 0.0f},
                                               {"width", 0.0f}});
        }
        return list;
    }

    void save() { EXPECT_TRUE(_context.save()); }

private:
    store::ManagedObjectContext _context;
};
