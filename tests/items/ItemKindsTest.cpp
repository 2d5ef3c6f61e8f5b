/*
 * Checks how curves, lines, polygons, text boxes, circles and ellipses build their geometry, and
 * how they answer hits, copies and a trip through their attributes. Items are built from a
 * dictionary source made by shapeSource, or from a frame for text boxes, and are then read back
 * through their getters and paths. The points in a source are relative to the position given
 * beside them, so an expected place on the canvas is the sum of the two. The fixture's document
 * counts commits and has an auto-commit switch, which together show when a copy is saved.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "model/ZNShapeCircleModel.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNShapeTextBoxModel.h"
#include "tests/support/ItemsFixture.h"

using namespace skemo;
using base::Value;
using gfx::PathElementType;

namespace {

using ItemKindsTest = ItemsTest;

struct Element {
    PathElementType type;
    std::vector<geom::Point> points;
};

// Copies just the first pointCount() points of each element, since slots beyond that count do not
// belong to it. The result can then be compared with short literal lists: one point for a line,
// two for a quadratic.
std::vector<Element> elementsOf(const gfx::Path& path) {
    std::vector<Element> out;
    for (const gfx::PathElement& e : path.elements()) {
        out.push_back({e.type, std::vector<geom::Point>(e.points.begin(), e.points.begin() + e.pointCount())});
    }
    return out;
}

// The size check comes first so that the loop cannot index past the shorter list. A failed ASSERT
// returns from this helper alone, so the calling test goes on to its next case.
void expectElements(const gfx::Path& path, const std::vector<Element>& expected) {
    const auto actual = elementsOf(path);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].type, expected[i].type) << "element " << i;
        EXPECT_EQ(actual[i].points, expected[i].points) << "element " << i;
    }
}

}  // namespace

TEST_F(ItemKindsTest, AFreeCurveRunsThroughTheMidpointsOfItsStroke) {
    struct Case {
        std::vector<geom::Point> points;
        std::vector<Element> expected;
    };
    // With four points the path goes straight to the first midpoint (5, 0), then curves to the
    // next midpoint (10, 5) with the stroke point (10, 0) as control, and ends with a line to the
    // last point. Three points leave no second midpoint to curve to, so (10, 0) drops out and a
    // line runs from (5, 0) to (10, 10). Two points give a plain line.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}},
         {{PathElementType::Move, {{0, 0}}}, {PathElementType::Line, {{5, 0}}}, {PathElementType::Line, {{10, 10}}}}},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{PathElementType::Move, {{0, 0}}},
          {PathElementType::Line, {{5, 0}}},
          {PathElementType::Quadratic, {{10, 0}, {10, 5}}},
          {PathElementType::Line, {{0, 10}}}}},
        {{{0, 0}, {4, 2}}, {{PathElementType::Move, {{0, 0}}}, {PathElementType::Line, {{4, 2}}}}},
    };
    for (const Case& c : cases) {
        auto curve = ZNShapeCustomModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, c.points, false)));
        ASSERT_TRUE(curve && curve->originalPath());
        EXPECT_EQ(curve->shapeType(), 100u);
        expectElements(*curve->originalPath(), c.expected);
    }
}

TEST_F(ItemKindsTest, ALineIsHitThroughABandAroundIt) {
    // Set before the line is made because the numbers below depend on it: half of the width, 1, is
    // what the band reaches past each end.
    MainObject::sharedMainObject().setLineWidth(2.0f);
    auto line = ZNShapeLineModel::createWithObject(
        base::DictionarySource(shapeSource({50, 0}, {{-50, 0}, {0, 3}, {50, 0}}, false)));
    EXPECT_EQ(line->start(), geom::Point(0, 0));
    EXPECT_EQ(line->end(), geom::Point(100, 0));
    // The band spans x from -1 to 101 and y from -12 to 12. The middle point (0, 3) leaves no
    // trace, as the band follows the straight line from the first point to the last.
    EXPECT_EQ(line->hitPath()->pathBoundingBox(), geom::Rect(-1, -12, 102, 24));
    // The frame is the band grown by one on each side: -1 becomes -2, and 102 becomes 104.
    EXPECT_EQ(line->frame(), geom::Rect(-2, -13, 104, 26));
    // 11 is inside the half height of 12 and 13 is outside it, while x = 102 lies just past the
    // band's right edge at 101.
    EXPECT_TRUE(line->hitTestForPoint({50, 11}));
    EXPECT_FALSE(line->hitTestForPoint({50, 13}));
    EXPECT_FALSE(line->hitTestForPoint({102, 0}));

    // Turned a quarter, the band turns with it.
    line->setRotation(static_cast<float>(std::numbers::pi / 2));
    // The turn is about the position (50, 0), so the end, 50 to its right, lands 50 along y at
    // (50, 50). The tolerance absorbs the rounding of a float quarter turn.
    EXPECT_NEAR(line->end().x, 50, 1e-3);
    EXPECT_NEAR(line->end().y, 50, 1e-3);
    // The line now stands at x = 50, so 61 is 11 away and still hit. The point (70, 0) lay on the
    // line before the turn but is now 20 away from it.
    EXPECT_TRUE(line->hitTestForPoint({61, 20}));
    EXPECT_FALSE(line->hitTestForPoint({70, 0}));
}

TEST_F(ItemKindsTest, ATriangleIsNotHitInTheCornersOfItsFrame) {
    // On the canvas the corners are (50, 150), (100, 50) and (150, 150), so (55, 55) is inside the
    // frame but far from the slanted left edge.
    auto triangle = ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource({100, 100}, {{-50, 50}, {0, -50}, {50, 50}}, true)));
    EXPECT_TRUE(triangle->hitTestForPoint({100, 110}));
    EXPECT_FALSE(triangle->hitTestForPoint({55, 55}));
    triangle->setInnerText(std::string("label"));
    // Makes sure that the label really has a frame around the centre; without one, the next check
    // would say nothing about labels.
    ASSERT_TRUE(triangle->textFrame().contains({100, 100}));
    // The corner lies in the frame, so the label frame is not asked; it only counts outside the frame.
    EXPECT_FALSE(triangle->hitTestForPoint({55, 55}));
}

TEST_F(ItemKindsTest, ATextBoxFromAFrameGrowsFiveAroundItsLabel) {
    auto box = ZNShapeTextBoxModel::createWithFrame({100, 100, 200, 40});
    ASSERT_TRUE(box);
    // The position is the centre of the given frame, 100 + 200 / 2 and 100 + 40 / 2, and the rect
    // is the same frame measured from that centre.
    EXPECT_EQ(box->position(), geom::Point(200, 120));
    EXPECT_EQ(box->rect(), geom::Rect(-100, -20, 200, 40));
    EXPECT_EQ(box->rectAsString(), std::optional<std::string>("{{-100, -20}, {200, 40}}"));
    EXPECT_EQ(box->shapeType(), 9u);
    EXPECT_EQ(box->fillColor(), gfx::Color::clear());
    EXPECT_EQ(box->strokeColor(), gfx::Color::clear());
    EXPECT_EQ(box->innerText(), std::optional<std::string>(""));
    EXPECT_EQ(box->textAlignment(), 1);
    // The width is 200 plus 5 on each side. The height of 55 is more than 40 + 10, so it cannot be
    // derived from the rect and the margin alone.
    const geom::Rect outline = box->path()->pathBoundingBox();
    EXPECT_EQ(outline.width(), 210.0f);
    EXPECT_EQ(outline.height(), 55.0f);

    box->setInnerText(
        std::string("a label long enough to wrap onto three or four lines of this box, which is 200 wide"));
    // Wrapped text makes the outline taller but never wider than the 210 it had while empty.
    EXPECT_EQ(box->path()->pathBoundingBox().width(), 210.0f);
    EXPECT_GT(box->path()->pathBoundingBox().height(), 55.0f);
}

TEST_F(ItemKindsTest, ATextBoxCopyIsSavedWhateverAutoCommitSays) {
    document->autoCommitOn = false;
    auto box = ZNShapeTextBoxModel::createWithFrame({0, 0, 100, 30});
    auto ellipse = ZNShapeEllipseModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {}, true)));
    // Making items commits nothing here, so each later count comes from a copy.
    EXPECT_EQ(document->commits, 0);
    auto copy = box->copy();
    ASSERT_TRUE(std::dynamic_pointer_cast<ZNShapeTextBoxModel>(copy));
    EXPECT_EQ(document->commits, 1);
    EXPECT_EQ(std::static_pointer_cast<ZNShapeTextBoxModel>(copy)->rect(), box->rect());
    // With auto-commit off, copying an ellipse leaves the count at 1, which shows that the save
    // above belongs to the text box. Once the switch is on, the same call commits too.
    ellipse->copy();
    EXPECT_EQ(document->commits, 1);
    document->autoCommitOn = true;
    ellipse->copy();
    EXPECT_EQ(document->commits, 2);
}

TEST_F(ItemKindsTest, ACircleNeverTurns) {
    base::Dictionary source = shapeSource({10, 10}, {}, true);
    source["radius"] = Value(20.0f);
    auto circle = ZNShapeCircleModel::createWithObject(base::DictionarySource(source));
    EXPECT_EQ(circle->shapeType(), 1u);
    // Taken by value, so that a change made to the circle's path by setRotation would show in the
    // comparison below.
    const gfx::Path before = *circle->path();
    circle->setRotation(1.0f);
    EXPECT_EQ(circle->rotation(), 0.0f);
    EXPECT_EQ(*circle->path(), before);
    EXPECT_EQ(circle->dictionaryRepresentation().at("radius"), Value(20.0f));
}

TEST_F(ItemKindsTest, AnEllipseTakesItsAxesAndMissingOnesStayZero) {
    // The source carries a point and a false flag on purpose: the ellipse must still be closed and
    // have no points, since its shape comes from a and b alone.
    base::Dictionary source = shapeSource({0, 0}, {{1, 1}}, false);
    source["a"] = Value(30.0f);
    source["b"] = Value(10.0f);
    auto ellipse = ZNShapeEllipseModel::createWithObject(base::DictionarySource(source));
    EXPECT_EQ(ellipse->shapeType(), 10u);
    EXPECT_TRUE(ellipse->closed());
    EXPECT_FALSE(ellipse->points());
    // The axes are half extents, so a = 30 and b = 10 give a box of 60 by 20 around the position.
    EXPECT_EQ(ellipse->path()->pathBoundingBox(), geom::Rect(-30, -10, 60, 20));

    auto bare = ZNShapeEllipseModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {}, true)));
    EXPECT_EQ(bare->a(), 0.0f);
    EXPECT_EQ(bare->b(), 0.0f);
}

TEST_F(ItemKindsTest, AnItemMadeFromItsAttributesLooksLikeTheOriginal) {
    const std::vector<geom::Point> stroke{{-40, -10}, {0, 20}, {40, -10}, {10, -30}};
    std::vector<ZNShapeModelObjectPtr> originals{
        ZNShapePolygonModel::createWithObject(base::DictionarySource(shapeSource({300, 200}, stroke, true))),
        ZNShapeCustomModel::createWithObject(base::DictionarySource(shapeSource({120, 80}, stroke, false))),
        ZNShapeLineModel::createWithObject(base::DictionarySource(shapeSource({60, 90}, stroke, false))),
        ZNShapeTextBoxModel::createWithFrame({10, 10, 80, 20}),
    };
    for (const auto& original : originals) {
        original->setFillColor(gfx::Color::rgb(0.2f, 0.4f, 0.6f));
        original->setStrokeColor(gfx::Color::rgb(1, 0, 0));
        original->setInnerText(std::string("copied"));
        // The copy is built from just the class name and the attributes, so whatever is compared
        // below has to be carried by one of those two.
        auto pasted = ZNShapeModelObject::createFromAttributes(original->className(), original->allAttributes());
        ASSERT_TRUE(pasted) << original->className();
        EXPECT_EQ(pasted->className(), original->className());
        EXPECT_EQ(pasted->position(), original->position()) << original->className();
        EXPECT_EQ(pasted->fillColor(), original->fillColor()) << original->className();
        EXPECT_EQ(pasted->strokeColor(), original->strokeColor()) << original->className();
        EXPECT_EQ(pasted->innerText(), original->innerText());
        ASSERT_TRUE(pasted->path()) << original->className();
        // Compares the paths themselves and not the pointers, since each item holds its own.
        EXPECT_EQ(*pasted->path(), *original->path()) << original->className();
        EXPECT_EQ(pasted->frame(), original->frame()) << original->className();
    }
}

TEST_F(ItemKindsTest, OnlyItemClassesAreMadeFromAttributes) {
    auto polygon = ZNShapePolygonModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {{1, 1}}, true)));
    // The attributes come from a valid polygon, so the class name is the one reason left for a
    // refusal. The empty name must be refused as well.
    for (const char* foreign : {"ZNStyle", "SMDocument", "ZNShapeConnection", ""}) {
        EXPECT_FALSE(ZNShapeModelObject::createFromAttributes(foreign, polygon->allAttributes())) << foreign;
    }
}
