/*
 * Exercises the migration of first generation document stores to the generation whose items are
 * all of the entity Shape. Each test writes an old store inside its own block, so that the writer
 * is gone before the file is opened again, then calls migratedShapes, which migrates the file at
 * storePath and reads the items back from that same path. The static helpers turn stored values
 * into forms that make a missing value fail the comparison. Together the tests pin down how
 * positions, scales, points, kinds and colours are converted, and what happens to damaged items.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/ColorStrings.h"
#include "model/MainObject.h"
#include "model/document/DocumentModelVersions.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "recognition/core/ZNSegment.h"
#include "tests/document/LegacyStoreWriter.h"
#include "tests/support/DocumentsFolder.h"

namespace {

using geom::Point;
using geom::Rect;

class FirstGenerationMigrationTest : public DocumentsFolder {
protected:
    void SetUp() override {
        // The base class runs first because path depends on the folder it sets up. The shared
        // MainObject is put back to its defaults so that state from an earlier test cannot affect
        // the results.
        DocumentsFolder::SetUp();
        skemo::MainObject::sharedMainObject().resetToDefaults();
        storePath = path("data.smd");
    }

    // Migrates the store to the "Shape" generation and reads its items back.
    std::vector<std::shared_ptr<store::ManagedObject>> migratedShapes() {
        // A failed migration is reported with its error text but does not stop the helper. The
        // later size check in each test then stops it before an item is used.
        std::string error;
        EXPECT_TRUE(skemo::migrateStoreAtPath(storePath, skemo::documentModelVersions(), *skemo::shapeGenerationModel(),
                                              &error))
            << error;
        auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(skemo::shapeGenerationModel());
        EXPECT_TRUE(coordinator->addPersistentStore(storePath));
        // The context is kept in the fixture, not in a local variable, so it lives on while the
        // test reads the returned objects.
        context = std::make_shared<store::ManagedObjectContext>();
        context->setPersistentStoreCoordinator(coordinator);
        store::FetchRequest request;
        request.entityName = "Shape";
        return context->executeFetchRequest(request).value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    }

    static std::string text(const store::ManagedObject& object, const char* key) {
        const base::Value value = object.valueForKey(key);
        // The marker keeps an absent string apart from an empty one, which the caption check for
        // the ellipse relies on.
        return value.asString() ? *value.asString() : std::string("<none>");
    }

    static double real(const store::ManagedObject& object, const char* key) {
        // A comparison with NAN is never within tolerance, so a missing number fails EXPECT_NEAR
        // instead of passing as 0.
        return object.valueForKey(key).asReal().value_or(NAN);
    }

    static std::vector<Point> segmentEnds(const store::ManagedObject& object) {
        std::vector<Point> ends;
        // Both ends of each segment are listed, so a corner shared by two segments appears twice:
        // three corners joined by two segments give four points.
        for (const auto& element : skemo::segmentsFromStoredList(object.valueForKey("segments"))) {
            const auto segment = element.asObject<skemo::ZNSegment>();
            ends.push_back(segment->start());
            ends.push_back(segment->end());
        }
        return ends;
    }

    std::string storePath;
    std::shared_ptr<store::ManagedObjectContext> context;
};

TEST_F(FirstGenerationMigrationTest, ACircleGetsTheRescaledPositionScaleColoursAndStrokeDefaults) {
    {
        LegacyStoreWriter writer(skemo::firstGenerationModel(), storePath);
        auto circle = writer.firstGenerationItem("PerCircle", Rect{{0, 0}, {200, 100}}, 2.0f);
        circle->setValueForKey(50.0f, "radius");
        circle->setValueForKey("Hello", "caption");
        // The Thumb record must not turn up among the shapes, as the size check below expects the
        // circle alone.
        writer.insert("Thumb")->setValueForKey(base::Data{1, 2, 3}, "image");
        writer.save();
    }
    const auto shapes = migratedShapes();
    ASSERT_EQ(shapes.size(), 1u);
    const auto& shape = *shapes[0];
    const Point position = geom::pointFromString(text(shape, "positionAsString"));
    // The rect's centre is (100, 50), so x is scaled by about 0.7191 and y by about 0.7853. The
    // scale uses the mean of the two, about 0.7522, which turns 2 into about 1.504.
    EXPECT_NEAR(position.x, 71.910113, 1e-4);
    EXPECT_NEAR(position.y, 39.263803, 1e-4);
    EXPECT_NEAR(real(shape, "scale"), 2 * 0.75218856, 1e-6);
    EXPECT_EQ(shape.valueForKey("shapeType"), base::Value(1));
    // The radius keeps its stored value; the change of canvas size is carried by the scale alone,
    // and applying it here too would shrink the circle twice.
    EXPECT_NEAR(real(shape, "radius"), 50.0, 1e-6);
    EXPECT_NEAR(real(shape, "rotation"), 0.5, 1e-6);
    EXPECT_EQ(shape.valueForKey("closed"), base::Value(true));
    EXPECT_EQ(shape.valueForKey("upDate"), base::Value(base::Date{1000.0}));
    EXPECT_EQ(text(shape, "fillColorString"), skemo::stringFromColor(gfx::Color::rgb(1, 0, 0)));
    EXPECT_EQ(text(shape, "strokeColorString"), skemo::stringFromColor(gfx::Color::black()));
    EXPECT_NEAR(real(shape, "lineWidth"), 3.0, 1e-6);
    EXPECT_EQ(text(shape, "innerText"), "Hello");
}

TEST_F(FirstGenerationMigrationTest, AnEllipseKeepsItsAxesAndAMissingCaptionBecomesEmpty) {
    {
        LegacyStoreWriter writer(skemo::firstGenerationModel(), storePath);
        auto ellipse = writer.firstGenerationItem("PerEllipse", Rect{{10, 20}, {40, 30}});
        ellipse->setValueForKey(20.0f, "majD");
        ellipse->setValueForKey(15.0f, "minD");
        writer.save();
    }
    const auto shapes = migratedShapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->valueForKey("shapeType"), base::Value(10));
    // The two axis values carry over as they are, neither halved nor rescaled.
    EXPECT_NEAR(real(*shapes[0], "a"), 20.0, 1e-6);
    EXPECT_NEAR(real(*shapes[0], "b"), 15.0, 1e-6);
    EXPECT_EQ(text(*shapes[0], "innerText"), "");
}

TEST_F(FirstGenerationMigrationTest, CustomPointsAreCentredOnTheOrigin) {
    {
        LegacyStoreWriter writer(skemo::firstGenerationModel(), storePath);
        auto custom = writer.firstGenerationItem("PerCustom", Rect{{10, 10}, {20, 40}});
        custom->setValueForKey(LegacyStoreWriter::pointsArchive({{10, 10}, {30, 10}, {30, 50}}), "points");
        writer.save();
    }
    const auto shapes = migratedShapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->valueForKey("shapeType"), base::Value(100));
    const base::Value data = shapes[0]->valueForKey("pointsData");
    ASSERT_NE(data.asData(), nullptr);
    // The points are stored as a keyed archive holding a list of strings, so they are unpacked and
    // parsed one at a time before comparing.
    const auto list = base::KeyedUnarchiver::unarchivedValue(*data.asData(), {});
    ASSERT_TRUE(list && list->asArray());
    std::vector<Point> points;
    for (const auto& p : *list->asArray()) points.push_back(geom::pointFromString(*p.asString()));
    // The centre of the rect is (10 + 20 / 2, 10 + 40 / 2) = (20, 30), and subtracting it turns
    // (10, 10) into (-10, -20). The points are moved but not rescaled.
    EXPECT_EQ(points, (std::vector<Point>{{-10, -20}, {10, -20}, {10, 20}}));
}

// Which polygon kinds survive, and what a text box becomes.
TEST_F(FirstGenerationMigrationTest, PolygonKindsAreKeptNormalisedOrDropped) {
    const std::vector<Point> corner{{0, 0}, {40, 0}, {40, 20}};
    {
        LegacyStoreWriter writer(skemo::firstGenerationModel(), storePath);
        for (int polyType : {3, 7, 9}) {
            auto polygon = writer.firstGenerationItem("PerPolygon", Rect{{0, 0}, {200, 100}});
            polygon->setValueForKey(polyType, "polyType");
            polygon->setValueForKey(LegacyStoreWriter::straightSegments(corner), "segments");
        }
        writer.save();
    }
    const auto shapes = migratedShapes();
    ASSERT_EQ(shapes.size(), 2u);  // the kind 7 polygon is gone
    // The corners are centred on their own bounds and not on the item's rect: they span 40 by 20,
    // so (20, 10) is subtracted, while the rect's centre would be (100, 50).
    const std::vector<Point> moved{{-20, -10}, {20, -10}, {20, -10}, {20, 10}};
    // The fetch asks for no sort order, so each shape is recognised by its type and not by its
    // place in the list.
    for (const auto& shape : shapes) {
        const auto type = shape->valueForKey("shapeType").asInteger().value_or(0);
        ASSERT_TRUE(type == 3 || type == 9) << type;
        EXPECT_EQ(segmentEnds(*shape), moved) << type;
        if (type == 9) {
            // Kind 9 also keeps its rect, moved so that its centre is the origin: 200 by 100
            // starts at (-100, -50). Its stroke becomes clear, while kind 3 gets black.
            EXPECT_EQ(geom::rectFromString(text(*shape, "rectAsString")), (Rect{{-100, -50}, {200, 100}}));
            EXPECT_EQ(text(*shape, "strokeColorString"), skemo::stringFromColor(gfx::Color::clear()));
        } else {
            EXPECT_EQ(text(*shape, "strokeColorString"), skemo::stringFromColor(gfx::Color::black()));
        }
    }
}

}  // namespace

namespace {

// Items the old version could leave damaged still come over, with what can be read of them.
TEST_F(FirstGenerationMigrationTest, AZeroScaleAndUnreadablePointsDoNotLoseTheItem) {
    {
        LegacyStoreWriter writer(skemo::firstGenerationModel(), storePath);
        // A scale of 0 is read as 1, so the result is 1 * 0.75218856; multiplying the stored 0
        // would leave an item with no size.
        writer.firstGenerationItem("PerCircle", Rect{{0, 0}, {10, 10}}, 0.0f)->setValueForKey(5.0f, "radius");
        auto custom = writer.firstGenerationItem("PerCustom", Rect{{10, 10}, {20, 40}});
        // These bytes are plain text and no archive, so the points cannot be unpacked. The item
        // must still arrive, with pointsData left nil.
        custom->setValueForKey(base::Data{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'},
                               "points");
        writer.save();
    }
    const auto shapes = migratedShapes();
    ASSERT_EQ(shapes.size(), 2u);
    for (const auto& shape : shapes) {
        // Taken at its natural size, which the old canvas factor then rescales as any other.
        EXPECT_NEAR(real(*shape, "scale"), 0.75218856, 1e-6);
        if (shape->valueForKey("shapeType") == base::Value(100)) {
            EXPECT_TRUE(shape->valueForKey("pointsData").isNil());
        }
    }
}

}  // namespace
