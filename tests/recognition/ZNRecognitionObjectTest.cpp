/*
 * Feeds synthetic strokes to the recognizer and checks the model items that come out: their class,
 * geometry, colour, place and effect on undo. The fixture runs a stroke inside an event and reads
 * the result from a recording delegate, while canvas scale, colours and the recognition switch
 * come from the shared main object and must be set before the stroke. The last test stands apart
 * and needs no recognizer: it turns stored segment lists into corner points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/ColorObject.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNStyle.h"
#include "recognition/ZNRecognitionObject.h"
#include "recognition/core/ZNSegment.h"
#include "tests/support/ItemsFixture.h"

using namespace skemo;
using base::Value;

namespace {

// Answers with fixed values so that the results can be predicted: the item takes ID 42, and its z
// position is one above the reported highest, 7 + 1 = 8.
class RecordingDelegate : public recognitionObjectDelegate {
public:
    std::optional<std::uint32_t> newItemID() override { return nextID; }
    float highestZPosition() override { return highest; }
    void shapeProcessed(const std::shared_ptr<ZNShapeModelObject>& item) override { items.push_back(item); }

    std::optional<std::uint32_t> nextID = 42;
    float highest = 7.0f;
    std::vector<std::shared_ptr<ZNShapeModelObject>> items;
};

// A delegate that answers only what it must.
class MinimalDelegate : public recognitionObjectDelegate {
public:
    // With only this overridden, the ID request and the hand-over of the item fall to the base
    // class. The test below expects ID 0 and z position 0 + 1 = 1 from it.
    float highestZPosition() override { return 0.0f; }
};

std::shared_ptr<ZNPointsArray> stroke(const std::vector<geom::Point>& points) {
    return std::make_shared<ZNPointsArray>(points);
}

// A stroke along the outline, a point every few points.
std::vector<geom::Point> along(const std::vector<geom::Point>& corners, float spacing = 6.0f) {
    std::vector<geom::Point> out{corners.front()};
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const geom::Point a = corners[i - 1], b = corners[i];
        // A 200-point side at spacing 6 gives 33 steps of about 6.06 points, so the corners are
        // hit whatever the side's length. The minimum of one step keeps a side shorter than the
        // spacing from dividing by zero.
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / spacing));
        // Starts at 1 because the side's first corner is already in the list, as the end of the
        // side before it or as the initial point.
        for (int k = 1; k <= steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

std::vector<geom::Point> circle(geom::Point centre, float radius, int count = 60) {
    std::vector<geom::Point> out;
    // Runs up to and including count, so the last point falls back on the first and the stroke is
    // closed: 60 gives 61 points, 6 degrees apart.
    for (int i = 0; i <= count; ++i) {
        const double a = 2 * std::numbers::pi * i / count;
        out.push_back(
            {centre.x + radius * static_cast<float>(std::cos(a)), centre.y + radius * static_cast<float>(std::sin(a))});
    }
    return out;
}

class RecognitionObjectTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        recognizer.setDelegate(&delegate);
    }

    // Returns the item only if this stroke delivered exactly one; none and several both give null.
    // Clearing the list first keeps items of earlier strokes out of the count.
    std::shared_ptr<ZNShapeModelObject> recognise(const std::vector<geom::Point>& points) {
        delegate.items.clear();
        inEvent([&] { recognizer.processShapeForPoints(stroke(points)); });
        return delegate.items.size() == 1 ? delegate.items.front() : nullptr;
    }

    MainObject& state() { return MainObject::sharedMainObject(); }

    RecordingDelegate delegate;
    ZNRecognitionObject recognizer{state()};
};

// A closed outline 200 wide and 120 high, with the first corner repeated at the end. Its sides
// give 33, 20, 33 and 20 steps, so 107 points in all.
const std::vector<geom::Point> kRectangle = along({{100, 100}, {300, 100}, {300, 220}, {100, 220}, {100, 100}});

}  // namespace

TEST_F(RecognitionObjectTest, ACircleBecomesAnEllipseWithEqualAxes) {
    auto item = std::dynamic_pointer_cast<ZNShapeEllipseModel>(recognise(circle({200, 200}, 80)));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shapeType(), 10u);
    // The axes must be exactly equal, while the radius itself may be off by a few points from the
    // drawn 80.
    EXPECT_EQ(item->a(), item->b());
    EXPECT_NEAR(item->a(), 80.0f, 4.0f);
    EXPECT_EQ(item->ID(), 42u);
    EXPECT_EQ(item->zPosition(), 8.0f);
    EXPECT_NEAR(item->position().x, 200.0f, 2.0f);
}

TEST_F(RecognitionObjectTest, AnOpenStraightStrokeBecomesAClearLineThatLeavesNoUndoStep) {
    auto item = std::dynamic_pointer_cast<ZNShapeLineModel>(recognise(along({{50, 50}, {250, 60}})));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->fillColor(), gfx::Color::clear());
    EXPECT_FALSE(undo().canUndo());
    // Without this check, registration left switched off would also explain why there is nothing
    // to undo.
    EXPECT_TRUE(undo().isUndoRegistrationEnabled());
    EXPECT_NEAR(item->start().x, 50.0f, 2.0f);
    EXPECT_NEAR(item->end().x, 250.0f, 2.0f);
}

TEST_F(RecognitionObjectTest, AClosedRectangleBecomesAPolygonWithTheDefaultFill) {
    auto item = std::dynamic_pointer_cast<ZNShapePolygonModel>(recognise(kRectangle));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shapeType(), 4u);
    EXPECT_TRUE(item->closed());
    EXPECT_EQ(item->fillColor(), state().fillColor());
    EXPECT_TRUE(undo().canUndo());  // its creation is undoable
    EXPECT_NEAR(item->path()->pathBoundingBox().width(), 200.0f, 6.0f);
}

TEST_F(RecognitionObjectTest, WithRecognitionOffEveryStrokeIsAFreeCurveWithClearedFill) {
    state().setShapeRecognition(false);
    state().setFillColor(gfx::Color::rgb(1, 0, 0, 0.8f));
    for (const auto& points : {kRectangle, circle({200, 200}, 80)}) {
        auto item = std::dynamic_pointer_cast<ZNShapeCustomModel>(recognise(points));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->shapeType(), 100u);
        // Only the alpha is cleared: red at 0.8 becomes red at 0, not the plain clear colour that
        // a recognised line gets.
        EXPECT_EQ(item->fillColor(), gfx::Color::rgb(1, 0, 0, 0.0f));
    }
}

TEST_F(RecognitionObjectTest, TheStageIsMappedIntoDocumentCoordinates) {
    state().setCanvasScale(2.0f);
    state().setCanvasPosition({100, 50});
    // A rectangle about (300, 250) on the stage.
    auto item = recognise(along({{200, 190}, {400, 190}, {400, 310}, {200, 310}, {200, 190}}));
    ASSERT_TRUE(item);
    EXPECT_EQ(recognizer.scale(), 0.5f);
    // The canvas position is taken off and the rest divided by the canvas scale: (300 - 100) / 2 =
    // 100 and (250 - 50) / 2 = 100. The width follows the same scale, 200 / 2 = 100.
    EXPECT_NEAR(recognizer.position().x, 100.0f, 1.0f);
    EXPECT_NEAR(recognizer.position().y, 100.0f, 1.0f);
    EXPECT_EQ(item->scale(), 0.5f);
    EXPECT_NEAR(item->path()->pathBoundingBox().width(), 100.0f, 4.0f);
}

TEST_F(RecognitionObjectTest, StrokesWhoseItemWouldNotHaveAFinitePlaceMakeNoItem) {
    // Near a float's limits the engine refuses the stroke; a finite centre can still leave the range when the
    // canvas is zoomed far out. Neither makes an item.
    constexpr float big = 3.0e38f;
    EXPECT_FALSE(recognise(
        {{-big, -big}, {0, -big}, {big, -big}, {big, 0}, {big, big}, {0, big}, {-big, big}, {-big, 0}, {-big, -big}}));
    state().setCanvasScale(1e-3f);
    // The centre, about 1.5e36, is finite on the stage, but divided by the scale of 1e-3 it
    // becomes 1.5e39, above a float's largest value of about 3.4e38.
    EXPECT_FALSE(recognise({{1e36f, 1e36f}, {1.5e36f, 1e36f}, {2e36f, 1e36f}}));
    // Looks in the document as well, since a null result alone would not rule out an item that was
    // made but not delivered.
    EXPECT_TRUE(document->items.empty());
    state().setCanvasScale(1.0f);
    EXPECT_TRUE(recognise(kRectangle));
}

TEST_F(RecognitionObjectTest, KeyedReadsAnswerWhatTheItemCopies) {
    recognise(kRectangle);
    EXPECT_EQ(recognizer.valueForKey("innerText"), Value(""));
    EXPECT_TRUE(recognizer.valueForKey("seqn").isNil());
    EXPECT_TRUE(recognizer.valueForKey("selected").isNil());
    EXPECT_EQ(recognizer.valueForKey("shapeType"), Value(4u));
    EXPECT_EQ(recognizer.valueForKey("style").asObject<ZNStyle>(), state().style());
}

TEST_F(RecognitionObjectTest, ADelegateWithoutIDsGivesZeroAndTimesChangeNothing) {
    MinimalDelegate minimal;
    recognizer.setDelegate(&minimal);
    // One time for each point, all equal; the same stroke without times must then give the same
    // path.
    const std::vector<double> times(kRectangle.size(), 0.5);
    inEvent([&] { recognizer.processShapeForPoints(stroke(kRectangle), times); });
    EXPECT_EQ(recognizer.ID(), 0u);
    EXPECT_EQ(recognizer.zPosition(), 1.0f);
    const auto timed = recognizer.mutablePath();
    inEvent([&] { recognizer.processShapeForPoints(stroke(kRectangle)); });
    EXPECT_EQ(recognizer.mutablePath(), timed);
    EXPECT_EQ(document->items.size(), 2u);  // neither item was handed over, but both were made

    const std::size_t before = document->items.size();
    // An empty stroke and a null one must both end without making an item.
    recognizer.processShapeForPoints(stroke({}));
    recognizer.processShapeForPoints(nullptr);
    EXPECT_EQ(document->items.size(), before);
}

TEST(RecognitionObjectSegments, OldSegmentListsGiveTheirCornerPoints) {
    base::Array segments;
    for (const auto& [from, to] : std::vector<std::pair<geom::Point, geom::Point>>{
             {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}}) {
        segments.emplace_back(std::make_shared<ZNSegment>(from, to, 0.0f, 10.0f));
    }
    struct Case {
        std::uint32_t type;
        bool closed;
        int expected;  // -1: nothing
    };
    // The three segments chain four corners. An open list gives all four, a closed one gives three
    // because its outline needs no separate end point, and types 7 and 1 give nothing.
    for (const Case& c :
         {Case{2, false, 4}, Case{2, true, 3}, Case{6, false, 4}, Case{7, false, -1}, Case{1, true, -1}}) {
        const auto points = ZNRecognitionObject::pointsFromSegments(segments, c.type, c.closed);
        if (c.expected < 0) {
            EXPECT_FALSE(points) << c.type;
            continue;
        }
        ASSERT_TRUE(points) << c.type;
        EXPECT_EQ(points->length(), c.expected) << c.type;
        if (!c.closed) {
            EXPECT_EQ(points->points().back(), geom::Point(0, 10));
        }
    }
    EXPECT_FALSE(ZNRecognitionObject::pointsFromSegments({}, 2, false));
}
