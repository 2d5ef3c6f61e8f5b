/*
 * Checks the text forms of points, sizes and rectangles in both directions. Writing is strict,
 * with one braced form and enough digits to restore the same float, while reading accepts loose
 * spacing, missing braces and missing numbers.
 */
#include <gtest/gtest.h>

#include "platform/geometry/GeometryStrings.h"

using namespace geom;

TEST(GeometryStringsTest, WritesBracedForms) {
    EXPECT_EQ(stringFromPoint(Point{1, 2.5f}), "{1, 2.5}");
    EXPECT_EQ(stringFromSize(Size{768, 1024}), "{768, 1024}");
    // Negative zero is written as plain 0, without its sign.
    EXPECT_EQ(stringFromRect(Rect{0, -0.0f, 200, 100}), "{{0, 0}, {200, 100}}");
}

TEST(GeometryStringsTest, FloatsRoundTripExactly) {
    const Point p{71.910113f, 39.263803f};
    EXPECT_EQ(pointFromString(stringFromPoint(p)), p);
    const Rect r{0.1f, 1e-7f, 12345.678f, -3.25f};
    const Rect back = rectFromString(stringFromRect(r));
    // Exact equality on purpose: a writer that rounded to fewer digits would fail here.
    EXPECT_EQ(back.origin, r.origin);
    EXPECT_EQ(back.size, r.size);
}

TEST(GeometryStringsTest, ReadsLeniently) {
    struct Case {
        const char* text;
        Point expected;
    };
    // A number that is missing or cannot be read counts as 0, so "{7}" gives (7, 0) and "garbage"
    // gives (0, 0).
    const Case cases[] = {
        {"{3,4}", {3, 4}}, {"{ 3 ,  4 }", {3, 4}}, {"3 4", {3, 4}},     {"{-1.5, .5}", {-1.5f, 0.5f}},
        {"{7}", {7, 0}},   {"", {0, 0}},           {"garbage", {0, 0}}, {"{1e2, 2}", {100, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pointFromString(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(rectFromString("{{1, 2}, {3, 4}}"), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(sizeFromString("{10,20}"), (Size{10, 20}));
}
