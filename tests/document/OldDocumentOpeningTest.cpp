// Documents of the two older store versions, written as those versions wrote them, opened by the current
// document: the stores are upgraded step by step and their items come out as the current kinds.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>

#include "controls/progress/ZNProgressReport.h"
#include "model/ColorStrings.h"
#include "model/MainObject.h"
#include "model/ZNShapeCircleModel.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeTextBoxModel.h"
#include "model/document/DocumentModelVersions.h"
#include "model/document/PointsToPath.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "recognition/core/ZNShapeRecognition.h"
#include "tests/document/LegacyStoreWriter.h"
#include "tests/support/DocumentsFolder.h"

using namespace skemo;
using geom::Point;
using geom::Rect;
namespace fs = std::filesystem;

namespace {

constexpr const char* kID = "Old";

// Takes every item the document hands over while it loads, and gives fresh IDs from 900 on.
struct Collector : SMDocumentRendererDelegate {
    // Not owned: open() points it at the document the fixture holds, which outlives the collector.
    SMDocument* held = nullptr;
    std::vector<ZNShapeModelObjectPtr> items;
    // The stores in these tests use IDs from 1 to 14 at most, so an ID of 900 or more shows that
    // the item was given a fresh one.
    std::uint32_t nextID = 900;
    void addShape(const ZNShapeModelObjectPtr& item) override { items.push_back(item); }
    void addConnection(const std::shared_ptr<ZNShapeConnectionModel>& connection) override { addShape(connection); }
    std::size_t shapeCount() const override { return items.size(); }
    std::uint32_t newItemID() override { return nextID++; }
    SMDocument* document() const override { return held; }
};

// Each test writes an old store at storePath with LegacyStoreWriter, lets the writer go out of
// scope and then calls open(), which migrates and loads it. The results are left in document and
// migrationSteps for the test to check.
class OldDocumentOpeningTest : public DocumentsFolder {
protected:
    void SetUp() override {
        // The base class has to run first, since it points the documents folder at the temporary
        // one in which the package is then created.
        DocumentsFolder::SetUp();
        MainObject::sharedMainObject().resetToDefaults();
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(SMDocument::createFilePackageForID(kID));
        storePath = *SMDocument::filePathForID(kID, DocumentFileTypeStore);
    }
    void TearDown() override {
        // The document is let go before the base class deletes the folder that holds its store.
        SMDocument::setCurrentDocument(nullptr);
        document.reset();
        MainObject::sharedMainObject().resetToDefaults();
        DocumentsFolder::TearDown();
    }

    // Opens the document, counting the migration steps by their progress reports, and loads its items.
    std::vector<ZNShapeModelObjectPtr> open() {
        int steps = 0;
        auto& center = base::NotificationCenter::defaultCenter();
        base::Connection connection = center.addObserver(ProgressTickNotification, [&](const base::Notification& n) {
            // Among all the progress values reported, only 0.15 is counted, as the mark of one
            // migration step. The tolerance allows for a value that is not exactly 0.15 as a
            // double.
            if (std::abs(n.object.doubleValue() - 0.15) < 1e-6) ++steps;
        });
        document = SMDocument::documentWithID(kID);
        // Work still queued on the run loop is finished before disconnecting, so that a tick
        // delivered late is counted too. The observer holds a reference to the local steps and so
        // must be gone before this method returns.
        base::RunLoop::main().runUntilIdle();
        connection.disconnect();
        migrationSteps = steps;
        // The step count is already stored at this point, so it can be checked even when the
        // document does not open.
        if (!document) return {};
        SMDocument::setCurrentDocument(document);
        Collector collector;
        collector.held = document.get();
        document->setRenderer(&collector);
        document->render();
        // The collector is a local object, so the document must not keep a pointer to it after
        // this method returns.
        document->setRenderer(nullptr);
        base::RunLoop::main().runUntilIdle();
        return collector.items;
    }

    // The temporary stores a step writes beside the store ("data.<version>.smd").
    std::size_t temporaryStores() const {
        std::size_t count = 0;
        // Any .smd file beside data.smd counts, whatever its version part, so a test expecting 0
        // proves that each step cleaned up after itself.
        for (const auto& entry : fs::directory_iterator(fs::path(storePath).parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name != "data.smd" && entry.path().extension() == ".smd") ++count;
        }
        return count;
    }

    // An item without points gives an empty list, the same as one whose list is empty.
    static std::vector<Point> pointsOf(const ZNShapeModelObject& item) {
        return item.points() ? item.points()->points() : std::vector<Point>{};
    }

    // The points an item keeps in its store, whether or not it draws from them.
    static std::vector<Point> storedPointsOf(const ZNShapeModelObject& item) {
        // Missing data, data that cannot be unarchived and data that is not an array all give an
        // empty list. An array is expected to hold only strings, as pointsArchive() writes it.
        std::vector<Point> points;
        const base::Value data = item.storedValue("pointsData");
        if (!data.asData()) return points;
        const auto list = base::KeyedUnarchiver::unarchivedValue(*data.asData(), {});
        if (!list || !list->asArray()) return points;
        for (const auto& p : *list->asArray()) points.push_back(geom::pointFromString(*p.asString()));
        return points;
    }

    static std::map<std::string, ZNShapeModelObjectPtr> byClass(const std::vector<ZNShapeModelObjectPtr>& items) {
        std::map<std::string, ZNShapeModelObjectPtr> found;
        // A later item replaces an earlier one of the same class. Callers therefore compare the
        // size of the map with the number of items before relying on it.
        for (const auto& item : items) found[item->className()] = item;
        return found;
    }

    std::string storePath;
    std::shared_ptr<SMDocument> document;
    // Stays at -1 until open() has run, which sets it apart from a document that needed no step.
    int migrationSteps = -1;
};

}  // namespace

TEST_F(OldDocumentOpeningTest, AFirstGenerationDocumentOpensThroughTwoStepsWithItsItemsConverted) {
    // The last point repeats the first, so this gives three segments. Their box is 40 by 20, and
    // moving by half of it takes (0, 0) to (-20, -10) and (40, 20) to (20, 10); the repeated point
    // does not come back as a corner.
    const std::vector<Point> closedCorner{{0, 0}, {40, 0}, {40, 20}, {0, 0}};
    const std::vector<Point> stroke{{10, 10}, {30, 10}, {30, 50}, {12, 44}};
    {
        LegacyStoreWriter writer(firstGenerationModel(), storePath);
        auto circle = writer.firstGenerationItem("PerCircle", Rect{{0, 0}, {200, 100}}, 2.0f);
        circle->setValueForKey(50.0f, "radius");
        circle->setValueForKey("Hello", "caption");
        // The three kinds fare differently: 3 stays a polygon, 7 is dropped and 9 becomes a text
        // box. With the circle and the custom item, five objects go in and four come out.
        for (int polyType : {3, 7, 9}) {
            auto polygon = writer.firstGenerationItem("PerPolygon", Rect{{0, 0}, {200, 100}});
            polygon->setValueForKey(polyType, "polyType");
            polygon->setValueForKey(LegacyStoreWriter::straightSegments(closedCorner), "segments");
        }
        auto custom = writer.firstGenerationItem("PerCustom", Rect{{10, 10}, {20, 40}});
        custom->setValueForKey(false, "closed");
        custom->setValueForKey(LegacyStoreWriter::pointsArchive(stroke), "points");
        writer.save();
    }
    // The store is given an old modification time, so that a migration which stamped the new file
    // with the present time would show below.
    const struct utimbuf past { 1000000000, 1000000000 };
    ASSERT_EQ(::utime(storePath.c_str(), &past), 0);

    const auto items = open();
    ASSERT_TRUE(document);
    EXPECT_EQ(migrationSteps, 2);
    EXPECT_EQ(temporaryStores(), 0u);
    struct stat after;
    ASSERT_EQ(::stat(storePath.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);

    // The polygon of kind 7 did not survive; everything else did, as the current kinds.
    ASSERT_EQ(items.size(), 4u);
    auto kinds = byClass(items);
    // Four classes for four items means that none hid another in the map. Looking up a class that
    // is absent gives a null pointer, which the assertions below catch.
    ASSERT_EQ(kinds.size(), 4u);

    const auto circle = std::dynamic_pointer_cast<ZNShapeCircleModel>(kinds["ZNShapeCircleModel"]);
    ASSERT_TRUE(circle);
    EXPECT_NEAR(circle->position().x, 71.910113, 1e-4);
    EXPECT_NEAR(circle->position().y, 39.263803, 1e-4);
    // The stored scale of 2 is multiplied by a fixed factor, giving about 1.504, while the radius
    // stays at the stored 50.
    EXPECT_NEAR(circle->scale(), 2 * 0.75218856, 1e-6);
    EXPECT_FLOAT_EQ(circle->radius(), 50);
    EXPECT_EQ(circle->innerText(), "Hello");
    EXPECT_EQ(circle->fontName(), MainObject::sharedMainObject().fontName());  // so that the caption shows
    EXPECT_GE(circle->ID(), 900u);  // the oldest items had no IDs: they get fresh ones

    const auto box = std::dynamic_pointer_cast<ZNShapeTextBoxModel>(kinds["ZNShapeTextBoxModel"]);
    ASSERT_TRUE(box);
    // The 200 by 100 frame is centred on the origin, so its corner lies at minus half its size.
    EXPECT_EQ(box->rect(), (Rect{{-100, -50}, {200, 100}}));
    EXPECT_EQ(box->strokeColorString(), stringFromColor(gfx::Color::clear()));

    // The square's segments were moved by half their box and became its corner points.
    const auto square = kinds["ZNShapePolygonModel"];
    ASSERT_TRUE(square);
    EXPECT_EQ(square->shapeType(), 3u);
    EXPECT_EQ(pointsOf(*square), (std::vector<Point>{{-20, -10}, {20, -10}, {20, 10}}));
    EXPECT_EQ(square->strokeColorString(), stringFromColor(gfx::Color::black()));

    // The free-hand points are centred on the origin, and the outline is the engine's curve through them.
    const auto custom = kinds["ZNShapeCustomModel"];
    ASSERT_TRUE(custom);
    // The box of the stroke runs from (10, 10) to (30, 50), so its centre is (20, 30). Taking that
    // from each point turns (10, 10) into (-10, -20) and (12, 44) into (-8, 14).
    const std::vector<Point> centred{{-10, -20}, {10, -20}, {10, 20}, {-8, 14}};
    EXPECT_EQ(storedPointsOf(*custom), centred);
    ZNGeomShape expected;
    expected.type = ShapeTypeFreeCurve;
    // The engine gets a copy, because centred is const and is the reference for the stored points.
    std::vector<Point> engineInput = centred;
    ZNShapeRecognition().FillGeomShape(expected, engineInput, true);
    ASSERT_TRUE(custom->mutablePath());
    const auto elements = custom->mutablePath()->elements();
    // Both lists are indexed together below, so their sizes have to match first. The check for
    // emptiness keeps the loop from passing without comparing anything.
    ASSERT_EQ(elements.size(), expected.elements.size());
    ASSERT_FALSE(elements.empty());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].type, static_cast<std::int32_t>(expected.elements[i].type)) << i;
        EXPECT_EQ(elements[i].points, expected.elements[i].points) << i;
    }

    // Once current, the store is left as it is.
    struct stat before;
    ASSERT_EQ(::stat(storePath.c_str(), &before), 0);
    EXPECT_TRUE(migrateDocumentStore(storePath));
    ASSERT_EQ(::stat(storePath.c_str(), &after), 0);
    // The same inode means that no new file was moved over the store, which equal contents alone
    // would not prove.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(OldDocumentOpeningTest, AShapeGenerationDocumentOpensThroughOneStepWithItsConnections) {
    const std::vector<Point> linePoints{{-30, 5}, {0, 0}, {30, -5}};
    const std::vector<Point> ellipsePoints{{-20, 0}, {0, 10}, {20, 0}};
    // Direction → the arrowheads at the end item (head) and at the start item (tail); an unknown direction keeps
    // the defaults of new connections.
    struct Case {
        int direction;
        std::uint32_t head;
        std::uint32_t tail;
    };
    // Direction 1 puts an arrowhead at the end, 2 at the start, 3 at both and 0 at neither. The
    // unknown 9 comes out like 1.
    const std::vector<Case> cases{{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {9, 1, 0}};
    {
        LegacyStoreWriter writer(shapeGenerationModel(), storePath);
        auto square = writer.shapeItem("Shape", 4, {100, 100}, 1);
        // Replaces the 1.0 that shapeItem() filled in, to test how a stored zero is read.
        square->setValueForKey(0.0f, "scale");
        square->setValueForKey(
            LegacyStoreWriter::straightSegments({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}, {-20, -20}}), "segments");
        auto line = writer.shapeItem("Shape", 6, {300, 100}, 2);
        line->setValueForKey(false, "closed");
        line->setValueForKey(LegacyStoreWriter::pointsArchive(linePoints), "pointsData");
        auto ellipse = writer.shapeItem("Shape", 10, {200, 300}, 3);
        ellipse->setValueForKey(static_cast<float>(std::numbers::pi / 2), "rotation");
        ellipse->setValueForKey(20.0f, "a");
        ellipse->setValueForKey(10.0f, "b");
        ellipse->setValueForKey(LegacyStoreWriter::pointsArchive(ellipsePoints), "pointsData");
        auto box = writer.shapeItem("Shape", 9, {50, 400}, 4);
        box->setValueForKey("{{10, 20}, {80, 40}}", "rectAsString");
        box->setValueForKey("Label", "innerText");
        // The connections get IDs 10 to 14, clear of the four shapes, so that the row of a case
        // can be found again from its ID. Each runs from the ellipse, ID 3, to the square, ID 1.
        for (std::size_t i = 0; i < cases.size(); ++i) {
            auto connection = writer.shapeItem("Connection", 11, {0, 0}, static_cast<std::uint32_t>(10 + i));
            connection->setValueForKey(3u, "obj1ID");
            connection->setValueForKey(1u, "obj2ID");
            connection->setValueForKey(cases[i].direction, "direction");
        }
        writer.save();
    }

    const auto items = open();
    ASSERT_TRUE(document);
    EXPECT_EQ(migrationSteps, 1);
    EXPECT_EQ(temporaryStores(), 0u);
    ASSERT_EQ(items.size(), 4 + cases.size());

    std::map<std::uint32_t, ZNShapeModelObjectPtr> byID;
    for (const auto& item : items) byID[item->ID()] = item;
    ASSERT_EQ(byID.size(), items.size());  // the stored IDs are kept, each once

    EXPECT_EQ(byID[1]->className(), "ZNShapePolygonModel");
    // The five points written made four segments, and the corner that closed the ring is not
    // repeated.
    EXPECT_EQ(pointsOf(*byID[1]), (std::vector<Point>{{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}));
    EXPECT_EQ(byID[1]->position(), (Point{100, 100}));
    EXPECT_FLOAT_EQ(byID[1]->scale(), 1);  // a zero scale is taken as the natural size

    // A line's outline runs from its first point to its last.
    ASSERT_EQ(byID[2]->className(), "ZNShapeLineModel");
    ASSERT_TRUE(byID[2]->mutablePath());
    // Three points were stored but the outline has two, so the middle one at (0, 0) is left out of
    // it.
    ASSERT_EQ(byID[2]->mutablePath()->length(), 2u);
    EXPECT_EQ(byID[2]->mutablePath()->pointAtIndex(0), linePoints.front());
    EXPECT_EQ(byID[2]->mutablePath()->lastPoint(), linePoints.back());

    // An ellipse with points gets the engine's ellipse of its axes, turned once by its rotation: a quarter turn
    // stands it upright.
    ASSERT_EQ(byID[3]->className(), "ZNShapeEllipseModel");
    ASSERT_TRUE(byID[3]->mutablePath() && byID[3]->path());
    const Rect bounds = byID[3]->path()->pathBoundingBox();
    // Half axes of 20 and 10 make an ellipse 40 wide and 20 high. One quarter turn makes it 20 by
    // 40, while a rotation applied twice would bring back 40 by 20. The middle at 200 shows that
    // path() includes the item's position.
    EXPECT_NEAR(bounds.width(), 20, 1e-3);
    EXPECT_NEAR(bounds.height(), 40, 1e-3);
    EXPECT_NEAR(bounds.midX(), 200, 1e-3);

    const auto box = std::dynamic_pointer_cast<ZNShapeTextBoxModel>(byID[4]);
    ASSERT_TRUE(box);
    // Only the size of the stored rectangle survives: its origin (10, 20) gives way to minus half
    // of 80 by 40.
    EXPECT_EQ(box->rect(), (Rect{{-40, -20}, {80, 40}}));
    EXPECT_EQ(box->innerText(), "Label");

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto connection =
            std::dynamic_pointer_cast<ZNShapeConnectionModel>(byID[static_cast<std::uint32_t>(10 + i)]);
        ASSERT_TRUE(connection) << i;
        EXPECT_EQ(connection->shapeType(), 11u);
        EXPECT_EQ(connection->obj1ID(), 3u);
        EXPECT_EQ(connection->obj2ID(), 1u);
        EXPECT_EQ(connection->headArrowStyle(), cases[i].head) << "direction " << cases[i].direction;
        EXPECT_EQ(connection->tailArrowStyle(), cases[i].tail) << "direction " << cases[i].direction;
    }
}

// Old stores may lack any attribute; such items come over with what they have, or not at all, and the document
// still opens.
TEST_F(OldDocumentOpeningTest, ItemsWithNothingStoredStillOpen) {
    {
        LegacyStoreWriter writer(firstGenerationModel(), storePath);
        // Five bare objects are written. The thumb is a picture and not an item, and the polygon
        // is dropped, which leaves the three expected below.
        for (const char* entity : {"PerCircle", "PerEllipse", "PerCustom", "PerPolygon", "Thumb"})
            writer.insert(entity);
        writer.save();
    }
    const auto items = open();
    ASSERT_TRUE(document);
    EXPECT_EQ(items.size(), 3u);  // the polygon of no kind is dropped, as any polygon of an unknown kind
    for (const auto& item : items) {
        EXPECT_TRUE(std::isfinite(item->position().x) && std::isfinite(item->position().y)) << item->className();
        // A scale that was never stored must still come out positive, or the item would have no
        // size.
        EXPECT_GT(item->scale(), 0.0f) << item->className();
    }
}

TEST_F(OldDocumentOpeningTest, AStepWhoseMoveFailsLeavesTheOldStoreReadable) {
    {
        LegacyStoreWriter writer(firstGenerationModel(), storePath);
        writer.firstGenerationItem("PerCircle", Rect{{0, 0}, {10, 10}})->setValueForKey(5.0f, "radius");
        writer.save();
    }
    const auto bytes = base::Files::readFile(storePath, 1 << 24);
    const auto current = SMDocument::managedObjectModel();
    std::string error;
    // The last argument stands in for the step that moves the finished store into place. Returning
    // false makes the migration fail at that point, after which the old bytes must be unchanged
    // and no temporary store left.
    EXPECT_FALSE(migrateStoreAtPath(storePath, documentModelVersions(), *current, &error,
                                    [](const std::string&, const std::string&) { return false; }));
    EXPECT_EQ(base::Files::readFile(storePath, 1 << 24), bytes);
    EXPECT_EQ(temporaryStores(), 0u);
    // The real migration still takes it afterwards.
    EXPECT_EQ(open().size(), 1u);
}

TEST_F(OldDocumentOpeningTest, PointsTooFewForACurveStillGiveAFiniteOutlineOrNone) {
    // A single point, two equal points and no points give a curve no length to work with, where a
    // division by zero would show up as a value that is not finite.
    for (const std::vector<Point>& points :
         {std::vector<Point>{{5, 5}}, std::vector<Point>{{5, 5}, {5, 5}}, std::vector<Point>{}}) {
        LegacyStoreWriter writer(shapeGenerationModel(), path("few.smd"));
        auto custom = writer.shapeItem("Shape", 100, {0, 0});
        custom->setValueForKey(LegacyStoreWriter::pointsArchive(points), "pointsData");
        // The conversion is called directly on the inserted object, so the store need not be saved
        // or opened as a document. No geometry at all is an accepted answer.
        const auto geometry = PointsToPath::geometryOfShape(*custom);
        if (!geometry) continue;
        const ZNMutablePath outline(*geometry);
        for (const auto& element : outline.elements()) {
            for (const Point& p : element.points) {
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << points.size() << " points";
            }
        }
    }
}

using LegacyThumbnailTest = DocumentsFolder;

TEST_F(LegacyThumbnailTest, TheLastThumbOfAVersion10StoreBecomesThePackagesThumbnail) {
    // The pictures differ only in their side length, which is enough to tell which of them became
    // the thumbnail.
    auto pictureOf = [](int side) {
        return gfx::BitmapContext::create(side, side)->makeImage()->pngData().value_or(base::Data{});
    };
    {
        LegacyStoreWriter writer(firstGenerationModel(), path("7.smd"));
        writer.insert("Thumb")->setValueForKey(pictureOf(8), "image");
        writer.insert("Thumb")->setValueForKey(pictureOf(16), "image");
        writer.save();
        // A store whose picture is not one: the store moves, and no thumbnail is made up.
        LegacyStoreWriter broken(firstGenerationModel(), path("8.smd"));
        broken.insert("Thumb")->setValueForKey(base::Data{1, 2, 3}, "image");
        broken.save();
    }
    // Both stores are migrated by one call, so the unreadable picture in 8.smd must not keep
    // either store from moving.
    SMDocument::migrateDataFilesFrom10();
    const auto thumbnail = gfx::Image::fromFile(*SMDocument::filePathForID("7", DocumentFileTypeThumbnail));
    ASSERT_TRUE(thumbnail);
    // 16 is the side of the picture inserted last; 8 would mean that the first had been taken.
    EXPECT_EQ(thumbnail->pixelWidth(), 16);
    EXPECT_TRUE(fs::exists(*SMDocument::filePathForID("8", DocumentFileTypeStore)));
    EXPECT_FALSE(fs::exists(*SMDocument::filePathForID("8", DocumentFileTypeThumbnail)));
}
