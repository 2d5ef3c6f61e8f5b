/*
 * Checks how stroke points and recognised segments are written to keyed archives and read back.
 * The classes are registered once, before the first test decodes anything. Archives are made in
 * two ways: from a root object, for round trips, or from bare top-level keys, which lets a test
 * inspect single keys or build a damaged list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <span>
#include <string_view>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "recognition/core/RecognitionArchiving.h"
#include "recognition/core/ZNCurve.h"
#include "recognition/core/ZNLine.h"
#include "recognition/core/ZNPointsArray.h"

using base::KeyedArchiver;
using base::KeyedUnarchiver;
using geom::AffineTransform;
using geom::Point;
using geom::Rect;
using skemo::ZNCurve;
using skemo::ZNLine;
using skemo::ZNPointsArray;
using skemo::ZNSegment;

namespace {

class RecognitionArchivingTest : public testing::Test {
protected:
    static void SetUpTestSuite() { skemo::registerRecognitionArchiveClasses(); }

    static base::Data archived(const base::Value& root) {
        // A failed encoding is recorded as a test failure here and yields empty data, so the
        // calling test goes on to its own checks.
        auto data = KeyedArchiver::archivedDataWithRootObject(root);
        EXPECT_TRUE(data.has_value());
        return data.value_or(base::Data{});
    }

    // Decodes the root of an archive made by writing keys at its top level, as an object of class `name` would.
    template <typename Write>
    static base::Data topLevel(Write write) {
        KeyedArchiver coder;
        write(coder);
        return coder.encodedData().value_or(base::Data{});
    }
};

}  // namespace

TEST_F(RecognitionArchivingTest, PointListWritesItsLengthAndOneKeyPerPoint) {
    const Point points[] = {{1, 2}, {3.5f, -4}, {0, 0}};
    const ZNPointsArray list(points);
    const base::Data data = topLevel([&](KeyedArchiver& coder) { list.encodeWithCoder(coder); });
    auto reader = KeyedUnarchiver::create(data);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->decodeInteger("length"), 3);
    EXPECT_EQ(reader->decodePoint("pnt0"), (Point{1, 2}));
    EXPECT_EQ(reader->decodePoint("pnt1"), (Point{3.5f, -4}));
    // The third point is all zeros and is looked up by key, which shows that zero points are
    // written too. The absent pnt3 shows that the keys stop at the length.
    EXPECT_TRUE(reader->containsValueForKey("pnt2"));
    EXPECT_FALSE(reader->containsValueForKey("pnt3"));
}

TEST_F(RecognitionArchivingTest, DecodedPointListComputesItsFrameOnFirstRequest) {
    const Point points[] = {{10, 20}, {-5, 40}, {30, 25}};
    const auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<ZNPointsArray>(
        archived(std::make_shared<ZNPointsArray>(points)), {"ZNPointsArray"});
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->points(), (std::vector<Point>{points, points + 3}));
    // The x values run from -5 to 30 and the y values from 20 to 40, which gives the origin (-5,
    // 20) and the size 35 by 20.
    EXPECT_EQ(decoded->frame(), (Rect{-5, 20, 35, 20}));

    const auto empty = KeyedUnarchiver::unarchivedObjectOfClass<ZNPointsArray>(
        archived(std::make_shared<ZNPointsArray>()), {"ZNPointsArray"});
    // An empty list must come back as an object of length 0; null is kept for archives that are
    // refused.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0);
}

// A length that the keys do not bear out is a damaged archive: nothing is decoded, and it is said once.
TEST_F(RecognitionArchivingTest, DamagedPointListsAreRefused) {
    const auto makeBad = [](std::int64_t length, int keys) {
        return topLevel([&](KeyedArchiver& coder) {
            coder.encodeInteger(length, "length");
            for (int i = 0; i < keys; ++i) coder.encodePoint({float(i), 0}, "pnt" + std::to_string(i));
        });
    };
    // A negative length, a list of three whose pnt2 is absent, and a claim of two billion points
    // with one stored. In the last case, making room by the claimed length alone would ask for
    // gigabytes.
    for (const auto& [length, keys] : {std::pair{-1, 0}, std::pair{3, 2}, std::pair{2000000000, 1}}) {
        auto reader = KeyedUnarchiver::create(makeBad(length, keys));
        ASSERT_NE(reader, nullptr);
        // Capturing starts after the reader is made, so the single line counted below comes from
        // decoding the list.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZNPointsArray::createWithCoder(*reader), nullptr) << length;
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(reader->failed());
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    }
}

// The oldest documents keep mixed lists of segments, lines and curves; migration decodes them, moves them and
// encodes them again, and each keeps its class and its stored values.
TEST_F(RecognitionArchivingTest, SegmentListsKeepTheirClassesThroughMigration) {
    const Point strokePoints[] = {{0, 0}, {5, 8}, {10, 0}};
    // The stored values differ on purpose from what the geometry gives: the line's true angle is
    // about 1.571, not 1.5, and the curve's points span about 18.87, not 19.5. A decoder that
    // recomputed them would be noticed.
    const base::Array stored{
        std::make_shared<ZNSegment>(Point{1, 2}, Point{3, 4}, 0.25f, 3),
        std::make_shared<ZNLine>(Point{0, 0}, Point{0, 10}, 1.5f, 10),
        std::make_shared<ZNCurve>(Point{0, 0}, Point{10, 0}, 0.75f, 10, ZNPointsArray(strokePoints), 19.5f),
    };
    // Neither ZNLine nor ZNCurve is named, yet both must decode, so allowing ZNSegment has to
    // cover them. ZNPointsArray is needed for the points inside the curve.
    static constexpr std::string_view kAllowed[] = {"ZNSegment", "ZNPointsArray"};
    const base::AllowedClasses allowed{std::span<const std::string_view>(kAllowed)};
    auto decoded = KeyedUnarchiver::unarchivedValue(archived(stored), allowed);
    ASSERT_TRUE(decoded && decoded->isArray());
    ASSERT_EQ(decoded->count(), 3u);

    const auto segment = decoded->at(0).asObject<ZNSegment>();
    const auto line = decoded->at(1).asObject<ZNLine>();
    const auto curve = decoded->at(2).asObject<ZNCurve>();
    ASSERT_TRUE(segment && line && curve);
    EXPECT_EQ(segment->className(), "ZNSegment");
    EXPECT_EQ(segment->end(), (Point{3, 4}));
    EXPECT_EQ(segment->angle(), 0.25f);
    EXPECT_EQ(line->angle(), 1.5f);  // decoding sets the stored values, it derives nothing
    EXPECT_EQ(curve->points().points(), (std::vector<Point>{strokePoints, strokePoints + 3}));
    EXPECT_EQ(curve->length(), 19.5f);
    EXPECT_EQ(curve->width(), 10);

    for (const base::Value& v : *decoded->asArray()) {
        // Moves the decoded objects in place through their common base, so encoding the same array
        // again writes the moved values.
        v.asObject<ZNSegment>()->setTransform(AffineTransform::makeTranslation(100, 0));
    }
    auto again = KeyedUnarchiver::unarchivedValue(archived(*decoded), allowed);
    ASSERT_TRUE(again && again->count() == 3);
    // The plain segment at index 0 would start at (101, 2) after the move, so this start shows
    // that the first element was not taken.
    EXPECT_EQ(skemo::lastZNSegment(*again->asArray())->start(), (Point{100, 0}));
    const auto movedCurve = again->at(2).asObject<ZNCurve>();
    ASSERT_NE(movedCurve, nullptr);
    EXPECT_EQ(movedCurve->points().CGPointAtIndex(1), (Point{105, 8}));
    const auto movedLine = again->at(1).asObject<ZNLine>();
    ASSERT_NE(movedLine, nullptr);
    EXPECT_EQ(movedLine->end(), (Point{100, 10}));
    // Moving the line derives its angle anew from its ends, (100, 0) to (100, 10), so the stored
    // 1.5 has given way to a quarter turn.
    EXPECT_FLOAT_EQ(movedLine->angle(), float(std::numbers::pi / 2));
}
