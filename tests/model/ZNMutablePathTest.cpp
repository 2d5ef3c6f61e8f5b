/*
 * Checks a path held as a list of typed elements in its three forms: the records it is made from,
 * the array of types and point bytes it is saved as, and the drawing path built on demand. Input
 * is handled at two levels. An element of unknown kind or without points is kept but not drawn,
 * while an empty array, too few bytes or an entry that is no dictionary makes the whole form fail
 * and leaves the path untouched.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "model/ZNMutablePath.h"

using geom::Point;
using gfx::PathElement;
using gfx::PathElementType;
using skemo::ZNMutablePath;

namespace {

// All three point slots exist for each kind; those not given keep their default, and the type
// decides how many count.
PathElement element(PathElementType type, std::array<Point, 3> points = {}) { return {type, points}; }

// A move, a line, a quadratic and a cubic curve and a close, with points that are not round in binary.
std::vector<PathElement> everyKind() {
    return {
        element(PathElementType::Move, {Point{0.1f, -0.2f}}),
        element(PathElementType::Line, {Point{10.3f, 1e-7f}}),
        element(PathElementType::Quadratic, {Point{3.5f, 4.25f}, Point{-7.75f, 8.0f}}),
        element(PathElementType::Cubic, {Point{1.0f / 3.0f, 2.0f}, Point{3e30f, -4.0f}, Point{5.0f, 6.125f}}),
        element(PathElementType::Close),
    };
}

// Takes the type as a plain integer so that a test can write kinds the enumeration does not have,
// such as 9. A nil value for the points stands for an element without any.
base::Dictionary entry(std::int64_t type, base::Value points) {
    return base::Dictionary{{"type", base::Value(type)}, {"points", std::move(points)}};
}

}  // namespace

TEST(ZNMutablePathTest, EmptyPathHasNoFormNoPointsAndNoDrawingPath) {
    const ZNMutablePath path;
    EXPECT_EQ(path.length(), 0u);
    EXPECT_FALSE(path.arrayRepresentation().has_value());
    EXPECT_EQ(path.lastPoint(), Point());
    EXPECT_EQ(path.pointAtIndex(0), Point());
    EXPECT_EQ(path.path(), nullptr);
    // An index past the end gives an element of type 4 and a default point instead of failing.
    EXPECT_EQ(path.pathElementAtIndex(0).type, 4);
    EXPECT_EQ(ZNMutablePath(std::span<const PathElement>()).length(), 0u);
}

TEST(ZNMutablePathTest, PointsOfALineAndOfAClosedOutline) {
    const std::vector<PathElement> line = {element(PathElementType::Move, {Point{1, 2}}),
                                           element(PathElementType::Line, {Point{30, 40}})};
    const ZNMutablePath linePath(line);
    EXPECT_EQ(linePath.pointAtIndex(0), Point(1, 2));
    EXPECT_EQ(linePath.lastPoint(), Point(30, 40));
    EXPECT_EQ(linePath.pointAtIndex(2), Point());

    const ZNMutablePath closed(everyKind());
    EXPECT_EQ(closed.length(), 5u);
    // The close has no point; the last point is the first one stored in the cubic before it.
    EXPECT_EQ(closed.lastPoint(), Point(1.0f / 3.0f, 2.0f));
    EXPECT_EQ(closed.pointAtIndex(4), Point());
    EXPECT_EQ(closed.pathElementAtIndex(2).points[1], Point(-7.75f, 8.0f));

    // With nothing before the close to step back to, the last point is the default one.
    const ZNMutablePath onlyClose(std::vector<PathElement>{element(PathElementType::Close)});
    EXPECT_EQ(onlyClose.lastPoint(), Point());
}

TEST(ZNMutablePathTest, ArrayFormRoundTripsBitForBit) {
    const ZNMutablePath original(everyKind());
    const auto array = original.arrayRepresentation();
    ASSERT_TRUE(array.has_value());
    ASSERT_EQ(array->size(), 5u);

    // A point takes 8 bytes, two floats of 4 each, so the cubic with three points has 3 x 8 = 24.
    const std::size_t sizes[] = {8, 8, 16, 24};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(array->at(i)["type"], base::Value(static_cast<int>(i)));
        ASSERT_TRUE(array->at(i)["points"].isData());
        EXPECT_EQ(array->at(i)["points"].asData()->size(), sizes[i]);
    }
    EXPECT_TRUE(array->at(4)["points"].isNil());
    // Little-endian float32: 0.1f is 0x3DCCCCCD.
    const base::Data expected = {0xCD, 0xCC, 0xCC, 0x3D};
    // Only the first four bytes are compared, the x of the move; its y follows in the next four.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), array->at(0)["points"].asData()->begin()));

    const ZNMutablePath copy(*array);
    ASSERT_EQ(copy.length(), original.length());
    for (std::size_t i = 0; i < copy.length(); ++i) {
        const auto a = original.pathElementAtIndex(i), b = copy.pathElementAtIndex(i);
        EXPECT_EQ(a.type, b.type);
        // Only the points that belong to the type are compared. Comparing their bits is stricter
        // than comparing floats, which would let 0 and -0 pass as equal.
        for (unsigned k = 0; k < ZNMutablePath::numberOfPointsForType(a.type); ++k) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.points[k].x), std::bit_cast<std::uint32_t>(b.points[k].x));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.points[k].y), std::bit_cast<std::uint32_t>(b.points[k].y));
        }
    }
    EXPECT_EQ(copy, original);
}

TEST(ZNMutablePathTest, DrawingPathClosesItsSubpathFromEitherSource) {
    const std::vector<PathElement> triangle = {
        element(PathElementType::Move, {Point{0, 0}}), element(PathElementType::Line, {Point{10, 0}}),
        element(PathElementType::Line, {Point{0, 10}}), element(PathElementType::Close)};
    const ZNMutablePath fromRecords(triangle);
    const ZNMutablePath fromArray(*fromRecords.arrayRepresentation());
    // Both ways of making the path must give the same drawing, close included.
    for (const ZNMutablePath* path : {&fromRecords, &fromArray}) {
        const gfx::Path* drawing = path->path();
        ASSERT_NE(drawing, nullptr);
        ASSERT_EQ(drawing->elementCount(), 4u);
        EXPECT_EQ(drawing->elements()[3].type, PathElementType::Close);
        // The corners are (0, 0), (10, 0) and (0, 10), so (2, 2) lies inside because 2 + 2 is less
        // than 10.
        EXPECT_TRUE(drawing->containsPoint({2, 2}));
        // The drawing path is built once and handed out again.
        EXPECT_EQ(path->path(), drawing);
    }
}

TEST(ZNMutablePathTest, UnknownKindsAndMissingPointsStayButDrawNothing) {
    const base::Array array = {
        base::Value(entry(0, base::Value(base::Data(8, 0)))),
        base::Value(entry(1, base::Value())),  // a line without its point
        base::Value(entry(9, base::Value(base::Data(8, 0)))),
        base::Value(entry(1, base::Value(base::Data(8, 0)))),
    };
    const ZNMutablePath path(array);
    ASSERT_EQ(path.length(), 4u);
    EXPECT_FALSE(path.pathElementAtIndex(1).hasPoints);
    // The kind is kept as read, although its 8 point bytes are dropped.
    EXPECT_EQ(path.pathElementAtIndex(2).type, 9);
    EXPECT_FALSE(path.pathElementAtIndex(2).hasPoints);
    // Of the four elements only the first and the last are drawn, while length() still counts them
    // all.
    EXPECT_EQ(path.path()->elementCount(), 2u);
    // Written back, both carry nil for their points.
    const auto written = path.arrayRepresentation();
    EXPECT_TRUE(written->at(1)["points"].isNil());
    EXPECT_TRUE(written->at(2)["points"].isNil());
}

TEST(ZNMutablePathTest, MalformedFormsLeaveThePathAsItWas) {
    ZNMutablePath path(everyKind());
    const ZNMutablePath before = path;
    // In the second form the move is valid but the cubic is one byte short, 23 instead of 24. The
    // move must not be taken over either, so a load has to succeed as a whole before it changes
    // anything.
    const base::Array malformed[] = {
        {},
        // A cubic needs 24 bytes.
        {base::Value(entry(0, base::Value(base::Data(8, 0)))), base::Value(entry(3, base::Value(base::Data(23, 0))))},
        {base::Value(entry(1, base::Value(base::Data(7, 0))))},
        {base::Value("not a dictionary")},
    };
    for (const base::Array& array : malformed) {
        EXPECT_FALSE(path.loadFromArray(array));
        EXPECT_EQ(path, before);
        // The constructor has no way to report failure; the same input leaves it with an empty
        // path.
        EXPECT_EQ(ZNMutablePath(array).length(), 0u);
    }
    // Longer point bytes than needed are fine: the points come from their start.
    EXPECT_TRUE(path.loadFromArray({base::Value(entry(0, base::Value(base::Data(12, 0))))}));
    // A successful load replaces the five elements held before instead of adding to them.
    EXPECT_EQ(path.length(), 1u);
}
